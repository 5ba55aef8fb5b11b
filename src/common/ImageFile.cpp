// SPDX-License-Identifier: Apache-2.0
#include "ImageFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace imagefile {

namespace {

const char* const kExpected = "PNG, JPEG, BMP, TIFF or WebP expected";

bool startsWith(const QByteArray& data, const char* magic, qsizetype length, qsizetype offset = 0) {
    return data.size() >= offset + length && memcmp(data.constData() + offset, magic, length) == 0;
}

quint32 bigEndian32(const uchar* p) {
    return qFromBigEndian<quint32>(p);
}

quint32 littleEndian32(const uchar* p) {
    return qFromLittleEndian<quint32>(p);
}

// PNG is a signature and chunks (length, type, data, checksum), the last one IEND.
bool pngCutShort(const QByteArray& data) {
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const qint64 n = data.size();
    qint64 at = 8;
    while (at + 8 <= n) {
        const qint64 length = bigEndian32(p + at);
        if (memcmp(p + at + 4, "IEND", 4) == 0)
            return false;
        at += 12 + length;
    }
    return true;
}

// JPEG is a series of marked segments; after each scan's header come its entropy-coded
// bytes, in which 0xFF is followed by 0x00 or a restart marker. The end-of-image marker
// closes the file; thumbnails with their own lie inside segments and are skipped.
bool jpegCutShort(const QByteArray& data) {
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    const qint64 n = data.size();
    qint64 at = 2;
    while (at + 1 < n) {
        if (p[at] != 0xFF) {
            ++at;
            continue;
        }
        const uchar marker = p[at + 1];
        if (marker == 0xD9)
            return false;
        if (marker == 0xFF) {
            ++at; // fill byte
        } else if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2; // a stuffed byte, or a marker without a length
        } else {
            if (at + 4 > n)
                return true;
            at += 2 + ((qint64(p[at + 2]) << 8) | p[at + 3]);
        }
    }
    return true;
}

// BMP's header gives the file's size, WebP's RIFF header the size after its first 8 bytes.
bool sizedCutShort(const QByteArray& data, qsizetype field, qint64 extra) {
    if (data.size() < field + 4)
        return true;
    const auto* p = reinterpret_cast<const uchar*>(data.constData());
    return data.size() < qint64(littleEndian32(p + field)) + extra;
}

QString formatName(const QByteArray& format) {
    if (format == "png" || format == "bmp")
        return QString::fromLatin1(format.toUpper());
    if (format == "jpeg")
        return QStringLiteral("JPEG");
    if (format == "tiff")
        return QStringLiteral("TIFF");
    return QStringLiteral("WebP");
}

QString systemError(int error) {
    return QString::fromLocal8Bit(strerror(error));
}

// Reads fd to its end, failing past the input limit.
Decoded readAll(int fd, const QString& what) {
    QByteArray data;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const ssize_t got = ::read(fd, chunk.data(), size_t(chunk.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return {{}, QStringLiteral("cannot read: %1").arg(systemError(errno))};
        if (got == 0)
            break;
        data.append(chunk.constData(), got);
        if (data.size() > kMaxInputBytes)
            return {{}, QStringLiteral("input too large")};
    }
    if (data.isEmpty())
        return {{}, QStringLiteral("empty %1").arg(what)};
    return decode(data);
}

} // namespace

QByteArray formatOf(const QByteArray& data) {
    if (startsWith(data, "\x89PNG\r\n\x1a\n", 8))
        return "png";
    if (startsWith(data, "\xff\xd8", 2))
        return "jpeg";
    if (startsWith(data, "BM", 2))
        return "bmp";
    if (startsWith(data, "II*\0", 4) || startsWith(data, "MM\0*", 4))
        return "tiff";
    if (startsWith(data, "RIFF", 4) && startsWith(data, "WEBP", 4, 8))
        return "webp";
    const QByteArray head = data.left(4096).trimmed().toLower();
    if (head.startsWith("<?xml") || head.startsWith("<svg") || head.startsWith("<!doctype svg") ||
        head.contains("<svg"))
        return "svg";
    return {};
}

bool cutShort(const QByteArray& format, const QByteArray& data) {
    if (format == "png")
        return pngCutShort(data);
    if (format == "jpeg")
        return jpegCutShort(data);
    if (format == "bmp")
        return sizedCutShort(data, 2, 0);
    if (format == "webp")
        return sizedCutShort(data, 4, 8);
    return false;
}

Decoded decode(const QByteArray& data) {
    const QByteArray format = formatOf(data);
    if (format == "svg")
        return {{}, QStringLiteral("SVG is not read, only raster images (%1)").arg(kExpected)};
    if (format.isEmpty())
        return {{}, QStringLiteral("not an image (%1)").arg(kExpected)};
    if (!QImageReader::supportedImageFormats().contains(format))
        return {{},
                QStringLiteral("%1 images cannot be read here (Qt has no plugin for them)")
                    .arg(formatName(format))};

    QByteArray bytes = data; // shared, not copied
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // Told the format, the reader asks no other plugin: none but the raster ones ever see
    // the data.
    // Qt's own limit (128 MB by default) would refuse images this reader accepts; it is one
    // for the whole process, and this is the process's one way of reading images.
    QImageReader::setAllocationLimit(int(kMaxDecodedBytes / (1024 * 1024)));
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const bool truncated = cutShort(format, data);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > kMaxDecodedBytes) {
        return {{},
                QStringLiteral("image too large (%1 × %2 pixels)")
                    .arg(size.width())
                    .arg(size.height())};
    }
    QImage image;
    if (!reader.read(&image) || image.isNull() || image.format() == QImage::Format_Invalid) {
        if (truncated)
            return {{}, QStringLiteral("truncated image")};
        return {{}, QStringLiteral("unreadable image (%1)").arg(reader.errorString())};
    }
    return {image, truncated ? QStringLiteral("truncated image") : QString()};
}

Decoded readStream(int fd) {
    return readAll(fd, QStringLiteral("input"));
}

Decoded readFile(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return {{}, QStringLiteral("cannot open: %1").arg(systemError(errno))};
    struct stat status {};
    Decoded decoded;
    if (fstat(fd, &status) != 0) {
        decoded = {{}, QStringLiteral("cannot read: %1").arg(systemError(errno))};
    } else if (S_ISDIR(status.st_mode)) {
        decoded = {{}, QStringLiteral("is a directory")};
    } else if (!S_ISREG(status.st_mode)) {
        decoded = readAll(fd, QStringLiteral("file"));
    } else if (status.st_size == 0) {
        decoded = {{}, QStringLiteral("empty file")};
    } else if (status.st_size > kMaxInputBytes) {
        decoded = {{}, QStringLiteral("file too large")};
    } else {
        decoded = readAll(fd, QStringLiteral("file"));
    }
    ::close(fd);
    return decoded;
}

} // namespace imagefile
