// SPDX-License-Identifier: Apache-2.0
// Prints what keeping the last capture as a file costs: for a wide screen of text, the
// PNG encoding at no compression, at zlib's fastest level (what the app writes) and at
// zlib's default, as time and bytes; then the app's own writer, as the time its caller
// waits on the main thread and the time until the file is on disk.
#include "app/CaptureFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QImageWriter>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Light and dark windows full of text on a desktop-grey backdrop, the size of a wide
// capture that read as 9.5 MB when written uncompressed.
QImage screenOfText() {
    QImage image(3193, 990, QImage::Format_RGB32);
    image.fill(QColor(0x40, 0x40, 0x40));
    QPainter painter(&image);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    painter.setFont(font);
    const QString line = QStringLiteral(
        "The quick brown fox jumps over the lazy dog, 0123456789 times; ship it on Friday.");
    for (int window = 0; window < 4; ++window) {
        const bool dark = window % 2 == 1;
        const QRect frame(20 + window * 790, 30, 760, 930);
        painter.fillRect(frame, dark ? QColor(0x1e, 0x1e, 0x1e) : QColor(0xfa, 0xfa, 0xfa));
        painter.fillRect(frame.adjusted(0, 0, 0, -900), QColor(0x3a, 0x6e, 0xa5));
        painter.setPen(dark ? QColor(0xe0, 0xe0, 0xe0) : QColor(0x20, 0x20, 0x20));
        for (int y = frame.top() + 50; y < frame.bottom() - 10; y += 22)
            painter.drawText(frame.left() + 12, y, line.mid((y / 22) % 9));
    }
    return image;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void encodeRow(const QImage& image, const char* name, int quality) {
    std::vector<double> ms;
    qsizetype bytes = 0;
    for (int run = 0; run < 7; ++run) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setQuality(quality);
        QElapsedTimer timer;
        timer.start();
        writer.write(image);
        ms.push_back(timer.nsecsElapsed() / 1e6);
        bytes = data.size();
    }
    std::printf("  %-22s %8.1f ms  %6.2f MB\n", name, median(ms), bytes / 1e6);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QImage image = screenOfText();
    std::printf("capture of %dx%d (%.1f MB in memory), median of 7 encodings:\n", image.width(),
                image.height(), image.sizeInBytes() / 1e6);
    // Qt's PNG quality picks zlib's level: 100 stores, 85 is level 1, unset is the default.
    encodeRow(image, "no compression", 100);
    encodeRow(image, "fastest level (the app)", 85);
    encodeRow(image, "zlib default", -1);

    CaptureFile file;
    std::vector<double> callerUs;
    std::vector<double> onDiskMs;
    for (int run = 0; run < 7; ++run) {
        QEventLoop loop;
        bool ok = false;
        QObject::connect(&file, &CaptureFile::written, &loop, [&](bool result) {
            ok = result;
            loop.quit();
        });
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        file.write(image);
        callerUs.push_back(timer.nsecsElapsed() / 1e3);
        loop.exec();
        if (!ok) {
            std::puts("bench_capture_file: the capture file was not written");
            return 1;
        }
        onDiskMs.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("the app's writer: the caller waits %.0f us; the file is on disk after %.1f ms "
                "(%lld bytes)\n",
                median(callerUs), median(onDiskMs),
                static_cast<long long>(QFileInfo(CaptureFile::path()).size()));
    return 0;
}
