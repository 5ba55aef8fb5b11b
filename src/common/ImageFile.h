// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Image files and streams decoded the one checked way the program has: the format is told
// by the content, only raster formats are read (PNG, JPEG, BMP, TIFF, WebP, the last two
// where Qt has the plugin), sizes are checked before any pixel is decoded, and a file cut
// short is said to be so.
namespace imagefile {

// Input larger than this is not a screen image.
inline constexpr qint64 kMaxInputBytes = 256LL * 1024 * 1024;
// Decoded pixels may take this much memory, counted at four bytes a pixel.
inline constexpr qint64 kMaxDecodedBytes = 256LL * 1024 * 1024;

struct Decoded {
    QImage image;    // null when the input is refused
    QString problem; // why it was refused, or why image is incomplete; empty when all is well
};

// The raster format data starts like ("png", "jpeg", "bmp", "tiff", "webp"), "svg" for
// an SVG document, empty for anything else.
QByteArray formatOf(const QByteArray& data);

// Whether data end before the end its format marks (PNG's last chunk, JPEG's end of
// image, the length BMP and WebP give in their headers).
bool cutShort(const QByteArray& format, const QByteArray& data);

// The image data encode. A truncated image that still decodes comes with what could be
// read and the problem "truncated image".
Decoded decode(const QByteArray& data);

// The image in the file at path, a name of bytes as the file system has it. Pipes, FIFOs
// and character devices are read as streams to their end, like regular files.
Decoded readFile(const QByteArray& path);

// The image on the open file descriptor fd, read as a stream to its end; fd stays open.
Decoded readStream(int fd);

} // namespace imagefile
