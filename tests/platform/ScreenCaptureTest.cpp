// SPDX-License-Identifier: Apache-2.0
#include "platform/x11/X11ScreenCapture.h"
#include "support/PatternWindow.h"
#include "support/X11TestSupport.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

// Monitors: the primary (1080 x 1200) sits right of a 1920 x 1080 secondary, so the
// primary is not at the root's origin. Rectangles are in the virtual desktop, which is the
// root window at a device pixel ratio of 1.
class ScreenCaptureTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PatternWindow> window;
    const QRect windowRect{1700, 100, 500, 300}; // root pixels, across both monitors

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(1920, 0, 1080, 1200));
        window = std::make_unique<PatternWindow>(windowRect);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void capturesRealPixels_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("on the primary") << QRectF(2020, 150, 120, 80);
        QTest::newRow("on the secondary") << QRectF(1720, 120, 90, 60);
        QTest::newRow("across both") << QRectF(1770, 110, 300, 200);
        QTest::newRow("one pixel") << QRectF(1930, 110, 1, 1);
    }
    void capturesRealPixels() {
        QFETCH(QRectF, rect);
        platform::x11::X11ScreenCapture capture;
        const QRect inWindow = rect.toRect().translated(-windowRect.topLeft());
        const QImage expected = window->image.copy(inWindow);
        // The window's first paint reaches the server a little after it is exposed.
        QTRY_VERIFY_WITH_TIMEOUT(capture.capture(rect).value_or(QImage()) == expected, 5000);
        const std::optional<QImage> image = capture.capture(rect);
        QVERIFY(image);
        QCOMPARE(image->size(), rect.size().toSize());
        QCOMPARE(image->format(), QImage::Format_RGB32);
    }

    void outsideTheScreenGivesNothing_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("empty") << QRectF(10, 10, 0, 0);
        QTest::newRow("far away") << QRectF(50000, 50000, 100, 100);
        QTest::newRow("negative size") << QRectF(10, 10, -5, 10);
    }
    void outsideTheScreenGivesNothing() {
        QFETCH(QRectF, rect);
        platform::x11::X11ScreenCapture capture;
        QVERIFY(!capture.capture(rect));
    }

    void partlyOutsideIsClipped() {
        platform::x11::X11ScreenCapture capture;
        // Root is 3000 x 1200; 100 pixels of this rectangle lie beyond its right edge.
        const std::optional<QImage> image = capture.capture(QRectF(2900, 0, 200, 50));
        QVERIFY(image);
        QCOMPARE(image->size(), QSize(100, 50));
    }
};

int main(int argc, char** argv) {
    if (!X11TestSupport::setMonitors({QRect(1920, 0, 1080, 1200), QRect(0, 0, 1920, 1080)})) {
        fprintf(stderr, "xrandr could not set the monitors\n");
        return 1;
    }
    QApplication app(argc, argv);
    ScreenCaptureTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ScreenCaptureTest.moc"
