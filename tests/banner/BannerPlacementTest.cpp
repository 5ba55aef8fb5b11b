#include "banner/BannerPlacement.h"

#include <QTest>

using BannerPlacement::DisplayFrames;

Q_DECLARE_METATYPE(std::optional<QPointF>)
Q_DECLARE_METATYPE(DisplayFrames)
Q_DECLARE_METATYPE(std::optional<DisplayFrames>)

namespace {

// Window-system coordinates, y up. The main display has a 25 high bar at its top and
// a 70 high dock at its bottom; a second display stands to its right and a third on top.
const DisplayFrames mainDisplay{QRectF(0, 0, 1440, 900), QRectF(0, 70, 1440, 805)};
const DisplayFrames right{QRectF(1440, 0, 1920, 1080), QRectF(1440, 0, 1920, 1055)};
const DisplayFrames above{QRectF(0, 900, 1440, 900), QRectF(0, 900, 1440, 875)};
const QRectF window(0, 0, 260, 260);

} // namespace

class BannerPlacementTest : public QObject {
    Q_OBJECT

private slots:
    void placement_data() {
        QTest::addColumn<QList<DisplayFrames>>("displays");
        QTest::addColumn<std::optional<DisplayFrames>>("main");
        QTest::addColumn<QPointF>("mouse");
        QTest::addColumn<QRectF>("window");
        QTest::addColumn<std::optional<QPointF>>("origin");

        const QList<DisplayFrames> three{mainDisplay, right, above};
        const std::optional<QPointF> onMain = QPointF(590, 118); // 720 - 130, 70 + 48
        const std::optional<QPointF> onRight = QPointF(2270, 48);
        const std::optional<QPointF> onAbove = QPointF(590, 948);

        QTest::newRow("pointer on the main display")
            << three << std::optional(mainDisplay) << QPointF(700, 400) << window << onMain;
        QTest::newRow("pointer on a secondary display")
            << three << std::optional(mainDisplay) << QPointF(2000, 500) << window << onRight;
        QTest::newRow("pointer on the left and bottom edges: inside")
            << three << std::optional(mainDisplay) << QPointF(0, 0) << window << onMain;
        QTest::newRow("pointer on the right edge: the display to the right")
            << three << std::optional(mainDisplay) << QPointF(1440, 400) << window << onRight;
        QTest::newRow("pointer on the top edge: the display above")
            << three << std::optional(mainDisplay) << QPointF(700, 900) << window << onAbove;
        QTest::newRow("top edge, nothing above: the main display")
            << QList<DisplayFrames>{mainDisplay, right} << std::optional(mainDisplay)
            << QPointF(700, 900) << window << onMain;
        QTest::newRow("right edge of the last display: the main display")
            << three << std::optional(mainDisplay) << QPointF(3360, 500) << window << onMain;
        QTest::newRow("pointer outside every display: the main display")
            << three << std::optional(mainDisplay) << QPointF(-50, -50) << window << onMain;
        QTest::newRow("outside, no main display: the first display")
            << QList<DisplayFrames>{right, mainDisplay} << std::optional<DisplayFrames>()
            << QPointF(-50, -50) << window << onRight;
        QTest::newRow("no displays: stays where it is")
            << QList<DisplayFrames>{} << std::optional<DisplayFrames>() << QPointF(10, 10) << window
            << std::optional<QPointF>();
        QTest::newRow("only the window's width counts")
            << three << std::optional(mainDisplay) << QPointF(700, 400)
            << QRectF(-400, 7000, 100, 30) << std::optional(QPointF(670, 118));

        // Halves round away from zero, on either side of the origin.
        const DisplayFrames odd{QRectF(0, 0, 1001, 800), QRectF(0, 0.5, 1001, 800)};
        const DisplayFrames oddLeft{QRectF(-1001, 0, 1001, 800), QRectF(-1001, -0.5, 1001, 800)};
        QTest::newRow("half rounds up")
            << QList<DisplayFrames>{odd} << std::optional(odd) << QPointF(5, 5) << window
            << std::optional(QPointF(371, 49)); // 370.5, 48.5
        QTest::newRow("negative half rounds down")
            << QList<DisplayFrames>{oddLeft} << std::optional(oddLeft) << QPointF(-5, 5) << window
            << std::optional(QPointF(-631, 48)); // -630.5, 47.5
    }
    void placement() {
        QFETCH(QList<DisplayFrames>, displays);
        QFETCH(std::optional<DisplayFrames>, main);
        QFETCH(QPointF, mouse);
        QFETCH(QRectF, window);
        QFETCH(std::optional<QPointF>, origin);
        QCOMPARE(BannerPlacement::originOnActiveScreen(displays, main, mouse, window), origin);
    }

    // The primary (1080 x 1200) sits right of a 1920 x 1080 display, as in the
    // real-display tests; the window-system origin is the primary's bottom-left corner.
    void conversions_data() {
        QTest::addColumn<QRectF>("qt");
        QTest::addColumn<QRectF>("windowSystem");
        QTest::newRow("the primary") << QRectF(1920, 0, 1080, 1200) << QRectF(0, 0, 1080, 1200);
        QTest::newRow("the secondary")
            << QRectF(0, 0, 1920, 1080) << QRectF(-1920, 120, 1920, 1080);
        QTest::newRow("a banner") << QRectF(830, 772, 260, 260) << QRectF(-1090, 168, 260, 260);
    }
    void conversions() {
        QFETCH(QRectF, qt);
        QFETCH(QRectF, windowSystem);
        const QRectF primary(1920, 0, 1080, 1200);
        QCOMPARE(BannerPlacement::toWindowSystem(qt, primary), windowSystem);
        QCOMPARE(BannerPlacement::fromWindowSystem(windowSystem, primary), qt);
    }

    void pointerInTheTopOrBottomRowBelongsToItsDisplay_data() {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QRectF>("display"); // Qt geometry
        QTest::newRow("primary, top row") << QPoint(2000, 0) << QRectF(1920, 0, 1080, 1200);
        QTest::newRow("primary, bottom row") << QPoint(2000, 1199) << QRectF(1920, 0, 1080, 1200);
        QTest::newRow("primary, first column") << QPoint(1920, 500) << QRectF(1920, 0, 1080, 1200);
        QTest::newRow("secondary, top row") << QPoint(100, 0) << QRectF(0, 0, 1920, 1080);
        QTest::newRow("secondary, last column, bottom row")
            << QPoint(1919, 1079) << QRectF(0, 0, 1920, 1080);
    }
    void pointerInTheTopOrBottomRowBelongsToItsDisplay() {
        QFETCH(QPoint, pixel);
        QFETCH(QRectF, display);
        const QRectF primary(1920, 0, 1080, 1200);
        const QPointF mouse = BannerPlacement::pointerToWindowSystem(pixel, primary);
        const QRectF secondary(0, 0, 1920, 1080);
        for (const QRectF& candidate : {primary, secondary}) {
            const bool inside = BannerPlacement::contains(
                BannerPlacement::toWindowSystem(candidate, primary), mouse);
            QCOMPARE(inside, candidate == display);
        }
    }
};

QTEST_APPLESS_MAIN(BannerPlacementTest)
#include "BannerPlacementTest.moc"
