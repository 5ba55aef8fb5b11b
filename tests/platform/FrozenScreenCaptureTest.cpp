// SPDX-License-Identifier: Apache-2.0
// Cropping a selection out of a picture of the whole desktop: logical rectangles onto
// each display's device pixels, at scale 1 and 2, and across displays of both.
#include "platform/FrozenScreenCapture.h"

#include <QtTest>

using platform::FrozenDesktop;
using platform::FrozenScreen;
using platform::FrozenScreenCapture;

namespace {

constexpr int firstMark = 50;
constexpr int secondMark = 200;

// Red and green give the device pixel's column and row (modulo 256), blue the display.
QImage pattern(QSize size, int mark) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, mark);
    }
    return image;
}

// The lane's layout: 1280x800 at scale 1, then 960x540 logical at scale 2.
FrozenDesktop desktop() {
    FrozenDesktop d;
    d.screens.push_back({QRectF(0, 0, 1280, 800), pattern(QSize(1280, 800), firstMark)});
    d.screens.push_back({QRectF(1280, 0, 960, 540), pattern(QSize(1920, 1080), secondMark)});
    return d;
}

QRgb device(int x, int y, int mark) {
    return qRgb(x % 256, y % 256, mark);
}

} // namespace

class FrozenScreenCaptureTest : public QObject {
    Q_OBJECT
private slots:
    // Within one display the crop is that display's own pixels, unscaled.
    void oneDisplay_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("topLeft");
        QTest::addColumn<QRgb>("bottomRight");
        QTest::newRow("scale 1") << QRectF(10, 20, 30, 40) << QSize(30, 40)
                                 << device(10, 20, firstMark) << device(39, 59, firstMark);
        QTest::newRow("scale 2") << QRectF(1290, 10, 30, 40) << QSize(60, 80)
                                 << device(20, 20, secondMark) << device(79, 99, secondMark);
        QTest::newRow("scale 2, half-pixel edges")
            << QRectF(1280.5, 0.5, 10, 10) << QSize(20, 20) << device(1, 1, secondMark)
            << device(20, 20, secondMark);
        QTest::newRow("fractional at scale 1 takes every pixel it touches")
            << QRectF(10.5, 20.5, 5, 5) << QSize(6, 6) << device(10, 20, firstMark)
            << device(15, 25, firstMark);
        QTest::newRow("bottom-right corner of the scaled display")
            << QRectF(2230, 530, 10, 10) << QSize(20, 20) << device(1900, 1060, secondMark)
            << device(1919, 1079, secondMark);
    }
    void oneDisplay() {
        QFETCH(QRectF, rect);
        QFETCH(QSize, size);
        QFETCH(QRgb, topLeft);
        QFETCH(QRgb, bottomRight);
        FrozenScreenCapture capture(desktop());
        const std::optional<QImage> image = capture.capture(rect);
        QVERIFY(image);
        QCOMPARE(image->size(), size);
        QCOMPARE(image->pixel(0, 0), topLeft);
        QCOMPARE(image->pixel(size.width() - 1, size.height() - 1), bottomRight);
    }

    // Across displays the crop has the highest scale, each part from its own display;
    // what lies on no display is black.
    void acrossDisplays_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("inFirst");
        QTest::addColumn<QPoint>("inSecond");
        QTest::addColumn<QPoint>("onNone");
        QTest::newRow("first into second") << QRectF(1240, 100, 80, 20) << QSize(160, 40)
                                           << QPoint(10, 10) << QPoint(150, 10) << QPoint(-1, -1);
        QTest::newRow("second down past its bottom")
            << QRectF(1250, 500, 60, 100) << QSize(120, 200) << QPoint(10, 150) << QPoint(100, 20)
            << QPoint(100, 150);
    }
    void acrossDisplays() {
        QFETCH(QRectF, rect);
        QFETCH(QSize, size);
        QFETCH(QPoint, inFirst);
        QFETCH(QPoint, inSecond);
        QFETCH(QPoint, onNone);
        FrozenScreenCapture capture(desktop());
        const std::optional<QImage> image = capture.capture(rect);
        QVERIFY(image);
        QCOMPARE(image->size(), size);
        QCOMPARE(qBlue(image->pixel(inFirst)), firstMark);
        QCOMPARE(qBlue(image->pixel(inSecond)), secondMark);
        if (onNone.x() >= 0)
            QCOMPARE(image->pixel(onNone), qRgb(0, 0, 0));
        // The scale-1 part is enlarged, not shifted: its pixel shows the first display's
        // column under it.
        const int column = int(rect.x() + inFirst.x() / 2.0) % 256;
        QVERIFY(qAbs(qRed(image->pixel(inFirst)) - column) <= 1);
    }

    void nothingToCrop_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("empty") << QRectF(10, 10, 0, 30);
        QTest::newRow("right of every display") << QRectF(3000, 0, 10, 10);
        QTest::newRow("below the scaled display") << QRectF(1300, 600, 10, 10);
    }
    void nothingToCrop() {
        QFETCH(QRectF, rect);
        FrozenScreenCapture capture(desktop());
        QVERIFY(!capture.capture(rect));
    }
};

QTEST_MAIN(FrozenScreenCaptureTest)
#include "FrozenScreenCaptureTest.moc"
