// SPDX-License-Identifier: Apache-2.0
#include "banner/BannerPlacement.h"

#include <QTest>

using BannerPlacement::DisplayFrames;

// The QTest data columns hold these types, so they must be registered as metatypes.
Q_DECLARE_METATYPE(std::optional<QPointF>)
Q_DECLARE_METATYPE(DisplayFrames)
Q_DECLARE_METATYPE(std::optional<DisplayFrames>)

namespace {

// Virtual-desktop coordinates. The main display has a 25 high bar at its top and a 70
// high dock at its bottom; a second display stands to its right, bottoms aligned, and a
// third on top.
const DisplayFrames mainDisplay{QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 805)};
// Bottoms aligned with the main display: y runs from -180 to 900; its usable area starts 25 lower
// and has no dock.
const DisplayFrames right{QRectF(1440, -180, 1920, 1080), QRectF(1440, -155, 1920, 1055)};
// Spans y -900 to 0, directly above the main display, with a 25 high bar at its top.
const DisplayFrames above{QRectF(0, -900, 1440, 900), QRectF(0, -875, 1440, 875)};
const QSizeF window(260, 260);

} // namespace

class BannerPlacementTest : public QObject {
    Q_OBJECT

private slots:
    // The pointer is a pixel, named by its top-left corner.
    void placement_data() {
        QTest::addColumn<QList<DisplayFrames>>("displays");
        QTest::addColumn<std::optional<DisplayFrames>>("main");
        QTest::addColumn<QPointF>("pointer");
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<std::optional<QPointF>>("topLeft");

        const QList<DisplayFrames> three{mainDisplay, right, above};
        // The banner is centred horizontally on the usable area and its bottom sits 48 above that
        // area's bottom: on the right display 2400 - 130 = 2270 and 900 - 48 - 260 = 592; above, 0
        // - 308 = -308.
        const std::optional<QPointF> onMain = QPointF(590, 522); // 720 - 130, 830 - 48 - 260
        const std::optional<QPointF> onRight = QPointF(2270, 592);
        const std::optional<QPointF> onAbove = QPointF(590, -308);

        QTest::newRow("pointer on the main display")
            << three << std::optional(mainDisplay) << QPointF(700, 499) << window << onMain;
        QTest::newRow("pointer on a secondary display")
            << three << std::optional(mainDisplay) << QPointF(2000, 399) << window << onRight;
        // Column 0 and row 899 lie inside the main display's 0..900 span, so that pixel still
        // counts as on it.
        QTest::newRow("pointer in the left column and bottom row: inside")
            << three << std::optional(mainDisplay) << QPointF(0, 899) << window << onMain;
        // Pixel x 1440 belongs to the right display, not to the main display whose last column is
        // 1439.
        QTest::newRow("pointer just past the right edge: the display to the right")
            << three << std::optional(mainDisplay) << QPointF(1440, 499) << window << onRight;
        QTest::newRow("pointer just past the top edge: the display above")
            << three << std::optional(mainDisplay) << QPointF(700, -1) << window << onAbove;
        QTest::newRow("past the top edge, nothing above: the main display")
            << QList<DisplayFrames>{mainDisplay, right} << std::optional(mainDisplay)
            << QPointF(700, -1) << window << onMain;
        // The right display covers x 1440 up to 3359, so pixel 3360 lies on no display and the
        // main display is used.
        QTest::newRow("right edge of the last display: the main display")
            << three << std::optional(mainDisplay) << QPointF(3360, 399) << window << onMain;
        QTest::newRow("pointer outside every display: the main display")
            << three << std::optional(mainDisplay) << QPointF(-50, 949) << window << onMain;
        // Without a main display, the first display in the list is used; here that is the right
        // one.
        QTest::newRow("outside, no main display: the first display")
            << QList<DisplayFrames>{right, mainDisplay} << std::optional<DisplayFrames>()
            << QPointF(-50, 949) << window << onRight;
        QTest::newRow("no displays: stays where it is")
            << QList<DisplayFrames>{} << std::optional<DisplayFrames>() << QPointF(10, 889)
            << window << std::optional<QPointF>();
        // With a 100 × 30 window: 720 - 50 = 670 and 830 - 48 - 30 = 752.
        QTest::newRow("the window's size counts")
            << three << std::optional(mainDisplay) << QPointF(700, 499) << QSizeF(100, 30)
            << std::optional(QPointF(670, 752));

        // Halves round away from zero, on either side of the origin.
        const DisplayFrames odd{QRectF(0, 0, 1001, 800), QRectF(0, -0.5, 1001, 800)};
        // The usable area is offset by half a pixel, so both the centre and the bottom land on
        // halves.
        const DisplayFrames oddLeft{QRectF(-1001, 0, 1001, 800), QRectF(-1001, 0.5, 1001, 800)};
        QTest::newRow("half rounds up")
            << QList<DisplayFrames>{odd} << std::optional(odd) << QPointF(5, 794) << window
            << std::optional(QPointF(371, 492)); // 370.5, 491.5
        QTest::newRow("negative half rounds down")
            << QList<DisplayFrames>{oddLeft} << std::optional(oddLeft) << QPointF(-5, 794) << window
            << std::optional(QPointF(-631, 493)); // -630.5, 492.5

        // The primary (1080 x 1200) sits right of a 1920 x 1080 display, as in the
        // real-display tests: the primary need not be at the root's origin.
        const DisplayFrames primary{QRectF(1920, 0, 1080, 1200), QRectF(1920, 0, 1080, 1200)};
        const DisplayFrames secondary{QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1080)};
        // 1920 + 540 - 130 = 2330 and 1200 - 308 = 892.
        QTest::newRow("the primary right of the origin")
            << QList<DisplayFrames>{primary, secondary} << std::optional(primary)
            << QPointF(2000, 500) << window << std::optional(QPointF(2330, 892));
        // 960 - 130 = 830 and 1080 - 308 = 772, although the display that holds the pointer is not
        // the main one.
        QTest::newRow("the display at the origin, not primary")
            << QList<DisplayFrames>{primary, secondary} << std::optional(primary)
            << QPointF(100, 500) << window << std::optional(QPointF(830, 772));
    }
    void placement() {
        QFETCH(QList<DisplayFrames>, displays);
        QFETCH(std::optional<DisplayFrames>, main);
        QFETCH(QPointF, pointer);
        QFETCH(QSizeF, window);
        QFETCH(std::optional<QPointF>, topLeft);
        QCOMPARE(BannerPlacement::topLeftOnActiveScreen(displays, main, pointer, window), topLeft);
    }

    void pointerInTheTopOrBottomRowBelongsToItsDisplay_data() {
        QTest::addColumn<QPoint>("pixel");
        QTest::addColumn<QRectF>("display");
        QTest::newRow("primary, top row") << QPoint(2000, 0) << QRectF(1920, 0, 1080, 1200);
        QTest::newRow("primary, bottom row") << QPoint(2000, 1199) << QRectF(1920, 0, 1080, 1200);
        // Column 1920 is also the right edge of the secondary display's rectangle, yet the pixel
        // belongs only to the primary.
        QTest::newRow("primary, first column") << QPoint(1920, 500) << QRectF(1920, 0, 1080, 1200);
        QTest::newRow("secondary, top row") << QPoint(100, 0) << QRectF(0, 0, 1920, 1080);
        QTest::newRow("secondary, last column, bottom row")
            << QPoint(1919, 1079) << QRectF(0, 0, 1920, 1080);
    }
    void pointerInTheTopOrBottomRowBelongsToItsDisplay() {
        QFETCH(QPoint, pixel);
        QFETCH(QRectF, display);
        const QRectF primary(1920, 0, 1080, 1200);
        const QRectF secondary(0, 0, 1920, 1080);
        // Each pixel must belong to exactly one of the two displays, and to the expected one.
        for (const QRectF& candidate : {primary, secondary})
            QCOMPARE(BannerPlacement::contains(candidate, pixel), candidate == display);
    }
};

// No application object is needed, because placement is plain geometry on the values passed in.
QTEST_APPLESS_MAIN(BannerPlacementTest)
#include "BannerPlacementTest.moc"
