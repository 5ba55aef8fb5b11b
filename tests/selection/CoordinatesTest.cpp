#include "selection/Coordinates.h"

#include "selection/FakeDisplays.h"
#include "selection/SelectionView.h"
#include "selection/SelectionWindow.h"

#include <QApplication>
#include <QTest>

namespace {

// Qt geometry (y down from the top of the root) of a display given by its window-system
// frame (y up from the bottom of the primary), for a primary of this height at (0, 0).
QRect qtGeometry(const QRectF& frame, double primaryHeight) {
    return QRectF(frame.x(), primaryHeight - frame.y() - frame.height(), frame.width(),
                  frame.height())
        .toRect();
}

} // namespace

class CoordinatesTest : public QObject {
    Q_OBJECT

private slots:
    void frameFromQtGeometry_data() {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QRect>("primary");
        QTest::addColumn<QRectF>("frame");
        const QRect primary(0, 0, 1920, 1080);
        QTest::newRow("the primary itself") << primary << primary << QRectF(0, 0, 1920, 1080);
        QTest::newRow("right, bottoms aligned")
            << QRect(1920, -360, 2560, 1440) << primary << QRectF(1920, 0, 2560, 1440);
        QTest::newRow("above") << QRect(0, -1080, 1920, 1080) << primary
                               << QRectF(0, 1080, 1920, 1080);
        QTest::newRow("left, lower")
            << QRect(-1440, -20, 1440, 900) << primary << QRectF(-1440, 200, 1440, 900);
        // The primary need not sit at the root's origin.
        QTest::newRow("primary right of a taller one")
            << QRect(0, 0, 1920, 1200) << QRect(1920, 0, 1080, 1080)
            << QRectF(-1920, -120, 1920, 1200);
    }
    void frameFromQtGeometry() {
        QFETCH(QRect, geometry);
        QFETCH(QRect, primary);
        QFETCH(QRectF, frame);
        QCOMPARE(Coordinates::frameOf(geometry, primary), frame);
    }

    // The displays' window-system frames and the expected results are the cases of the
    // documentation, unchanged.
    void toGlobalTopLeft_data() {
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QRectF>("local");
        QTest::addColumn<QRectF>("global");
        QTest::newRow("on the primary")
            << QRectF(0, 0, 1920, 1080) << QRectF(100, 200, 300, 150) << QRectF(100, 730, 300, 150);
        QTest::newRow("right display, top-left corner")
            << QRectF(1920, 0, 2560, 1440) << QRectF(0, 1340, 100, 100)
            << QRectF(1920, -360, 100, 100);
        QTest::newRow("display above")
            << QRectF(0, 1080, 1920, 1080) << QRectF(0, 0, 10, 10) << QRectF(0, -10, 10, 10);
        QTest::newRow("display to the left, whole")
            << QRectF(-1440, 200, 1440, 900) << QRectF(0, 0, 1440, 900)
            << QRectF(-1440, -20, 1440, 900);
        QTest::newRow("fractions stay")
            << QRectF(0, 0, 1920, 1080) << QRectF(10.5, 900.25, 30.5, 40.75)
            << QRectF(10.5, 139.0, 30.5, 40.75);
    }
    void toGlobalTopLeft() {
        QFETCH(QRectF, frame);
        QFETCH(QRectF, local);
        QFETCH(QRectF, global);
        QCOMPARE(Coordinates::toGlobalTopLeft(local, frame, 1080.0), global);
    }

    // The same cases through an overlay window, which reads the display list itself.
    void windowConverts_data() { toGlobalTopLeft_data(); }
    void windowConverts() {
        QFETCH(QRectF, frame);
        QFETCH(QRectF, local);
        QFETCH(QRectF, global);
        const DisplayInfo primary = display(QRect(0, 0, 1920, 1080), 1);
        FakeDisplays displays({primary, display(qtGeometry(frame, 1080), 2)});
        SelectionWindow window(displays.list.last(), displays);
        QCOMPARE(window.convertToGlobalCG(local), global);

        std::optional<QRectF> reported;
        window.onFinish = [&reported](std::optional<QRectF> rect, bool cancelled) {
            QVERIFY(!cancelled);
            reported = rect;
        };
        window.view()->onFinish(local, false);
        QCOMPARE(reported, std::optional<QRectF>(global));
    }

    void negativeSizeIsMadePositive() {
        QCOMPARE(Coordinates::toGlobalTopLeft(QRectF(100, 200, -300, -150),
                                              QRectF(0, 0, 1920, 1080), 1080.0),
                 QRectF(100, 730, 300, 150));
    }

    void withoutDisplaysTheRectangleStaysInWindowSystemCoordinates() {
        FakeDisplays displays(
            {display(QRect(0, 0, 1920, 1080), 1), display(QRect(1920, -360, 2560, 1440), 2)});
        SelectionWindow window(displays.list.last(), displays);
        displays.list.clear();
        QCOMPARE(window.convertToGlobalCG(QRectF(0, 1340, 100, 100)), QRectF(1920, 1340, 100, 100));
    }

    // The rectangle follows the primary as it is when the view reports.
    void primaryChangedWhileSelecting() {
        FakeDisplays displays(
            {display(QRect(0, 0, 1920, 1080), 1), display(QRect(1920, 0, 1080, 1200), 2)});
        SelectionWindow window(displays.list.last(), displays);
        std::swap(displays.list.first(), displays.list.last());
        // Top-left point of the second display is now the origin.
        QCOMPARE(window.convertToGlobalCG(QRectF(0, 1100, 50, 100)), QRectF(0, 0, 50, 100));
    }
};

QTEST_MAIN(CoordinatesTest)
#include "CoordinatesTest.moc"
