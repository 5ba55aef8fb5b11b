// SPDX-License-Identifier: Apache-2.0
// libFuzzer target for the image reading lettrix-ocr and the application share: format by
// content, structure checks, size checks and Qt's raster decoders behind them.
//
//   fuzz_image_file -write-seeds=DIR    writes small valid images to start from
//   fuzz_image_file [libFuzzer options] CORPUS_DIR...

#include "common/ImageFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

QImage sample(QImage::Format format) {
    QImage image(48, 20, format);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(4, 4, 3, 12, Qt::black);
    painter.fillRect(10, 9, 8, 3, Qt::black);
    painter.fillRect(22, 4, 3, 12, Qt::darkBlue);
    return image;
}

// One small image of each readable format and a few pixel layouts.
void writeSeeds(const QString& directory) {
    QDir().mkpath(directory);
    const QImage::Format formats[] = {QImage::Format_RGB32, QImage::Format_ARGB32,
                                      QImage::Format_Grayscale8, QImage::Format_Mono};
    int count = 0;
    for (const QByteArray& format : QImageWriter::supportedImageFormats()) {
        if (format != "png" && format != "jpeg" && format != "bmp" && format != "tiff" &&
            format != "webp")
            continue;
        for (const QImage::Format pixels : formats) {
            QFile file(QStringLiteral("%1/seed-%2.%3")
                           .arg(directory)
                           .arg(++count)
                           .arg(QString::fromLatin1(format)));
            if (file.open(QIODevice::WriteOnly))
                sample(pixels).save(&file, format.constData());
        }
    }
    printf("%d seeds written to %s\n", count, qPrintable(directory));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Plugins are found through the application's library paths.
    static QCoreApplication app(*argc, *argv);
    for (int i = 1; i < *argc; ++i) {
        if (strncmp((*argv)[i], "-write-seeds=", 13) == 0) {
            writeSeeds(QString::fromLocal8Bit((*argv)[i] + 13));
            exit(0);
        }
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const imagefile::Decoded decoded = imagefile::decode(bytes);
    // A refusal always says why, and an image always has pixels.
    if (decoded.image.isNull() && decoded.problem.isEmpty())
        abort();
    if (!decoded.image.isNull() && decoded.image.format() == QImage::Format_Invalid)
        abort();
    return 0;
}
