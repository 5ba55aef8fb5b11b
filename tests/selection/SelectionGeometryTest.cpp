// SPDX-License-Identifier: Apache-2.0
#include "selection/SelectionGeometry.h"

#include <QTest>

using namespace SelectionGeometry;

namespace {

// The display the layouts are computed for, in view coordinates.
const QRectF bounds(0, 0, 1440, 900);
// The badge text of every case measures 55 x 14.
const MeasureText fixedText = [](const QString&) { return QSizeF(55, 14); };

} // namespace

// Pure geometry checks: every text measurement comes from a lambda, so no fonts or windows are
// involved.
class SelectionGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void dragSpansARectangleInEveryDirection_data() {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("down and right on screen")
            << QPointF(100, 100) << QPointF(400, 300) << QRectF(100, 100, 300, 200);
        QTest::newRow("up and left")
            << QPointF(400, 300) << QPointF(100, 100) << QRectF(100, 100, 300, 200);
        QTest::newRow("fractional")
            << QPointF(10.25, 879.5) << QPointF(5.75, 870) << QRectF(5.75, 870, 4.5, 9.5);
        // No clipping to the display: (1000, 800) to (-5000, -89100) spans 6000 × 89900.
        QTest::newRow("far past the edges")
            << QPointF(1000, 800) << QPointF(-5000, -89100) << QRectF(-5000, -89100, 6000, 89900);
        QTest::newRow("no movement") << QPointF(7, 892) << QPointF(7, 892) << QRectF(7, 892, 0, 0);
    }
    void dragSpansARectangleInEveryDirection() {
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(QRectF, rect);
        QCOMPARE(spannedRect(start, end), rect);
    }

    // The hole rounds outward and the label drops fractions: (10.3, 829.3, 100.2, 50.1) has right
    // 110.5 and bottom 879.4, so the hole is (10, 829, 101, 51) and the label reads 100 × 50.
    void holeAndLabel_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRectF>("hole");
        QTest::addColumn<QString>("label");
        QTest::newRow("whole numbers") << QRectF(100, 100, 300, 200) << QRectF(100, 100, 300, 200)
                                       << QStringLiteral("300 × 200");
        QTest::newRow("fractional") << QRectF(10.3, 829.3, 100.2, 50.1) << QRectF(10, 829, 101, 51)
                                    << QStringLiteral("100 × 50");
        // Left of the display and below it.
        QTest::newRow("negative origin")
            << QRectF(-10.5, 902.8, 5.9, 0.4) << QRectF(-11, 902, 7, 2) << QStringLiteral("5 × 0");
        QTest::newRow("above the display")
            << QRectF(3.5, -3.2, 5.9, 0.4) << QRectF(3, -4, 7, 2) << QStringLiteral("5 × 0");
        QTest::newRow("under one point")
            << QRectF(3.1, 896.4, 0.5, 0.5) << QRectF(3, 896, 1, 1) << QStringLiteral("0 × 0");
        // The label must print 1e12 without overflowing an int.
        QTest::newRow("absurdly large")
            << QRectF(0, 900 - 3e9, 1e12, 3e9) << QRectF(0, 900 - 3e9, 1e12, 3e9)
            << QStringLiteral("1000000000000 × 3000000000");
    }
    void holeAndLabel() {
        QFETCH(QRectF, rect);
        QFETCH(QRectF, hole);
        QFETCH(QString, label);
        QCOMPARE(integral(rect), hole);
        QCOMPARE(SelectionGeometry::label(rect), label);
    }

    void badgePlacement_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRectF>("text");
        QTest::addColumn<QRectF>("background");
        // Text starts 20 past the hole's right edge, 400 + 20 = 420, and 4 below its bottom, 300 +
        // 4 = 304; the background pads 4 sideways and 2 up and down.
        QTest::newRow("below, to the right")
            << QRectF(100, 100, 300, 200) << QRectF(420, 304, 55, 14) << QRectF(416, 302, 63, 18);
        // The hole's right edge is 1420 and 1440 > 1440 - 55 - 24: inside the selection instead.
        QTest::newRow("near the right edge")
            << QRectF(1300, 200, 120, 100) << QRectF(1345, 304, 55, 14)
            << QRectF(1341, 302, 63, 18);
        // 890 + 4 + 14 = 908 is past 900 - 4: kept 4 pixels above the bottom.
        QTest::newRow("near the bottom")
            << QRectF(100, 690, 300, 200) << QRectF(420, 882, 55, 14) << QRectF(416, 880, 63, 18);
        // 878 + 4 + 14 = 896 is exactly 900 - 4, so the text sits at 882 without being moved.
        QTest::newRow("exactly at the bottom limit")
            << QRectF(100, 678, 300, 200) << QRectF(420, 882, 55, 14) << QRectF(416, 880, 63, 18);
        // The hole's right edge is 1341: x = 1361 is not beyond 1440 - 55 - 24, so it stays
        // outside.
        QTest::newRow("exactly at the right limit")
            << QRectF(100, 677.5, 1241, 200) << QRectF(1361, 882, 55, 14)
            << QRectF(1357, 880, 63, 18);
        // 1450 is past 1361, so the text is right-aligned inside at 1430 - 20 - 55 = 1355, and 902
        // is clamped to 882.
        QTest::newRow("bottom-right corner")
            << QRectF(1400, 868, 30, 30) << QRectF(1355, 882, 55, 14) << QRectF(1351, 880, 63, 18);
        // Dragged past the left edge: no limit on that side.
        QTest::newRow("past the left edge")
            << QRectF(-400, 300, 300, 100) << QRectF(-80, 404, 55, 14) << QRectF(-84, 402, 63, 18);
    }
    void badgePlacement() {
        QFETCH(QRectF, rect);
        QFETCH(QRectF, text);
        QFETCH(QRectF, background);
        const Layout l = layout(bounds, rect, fixedText);
        QVERIFY(l.badge);
        QCOMPARE(l.badge->text, text);
        QCOMPARE(l.badge->background, background);
        QCOMPARE(Badge::cornerRadius, 3.0);
    }

    // Area needs both width and height above zero; even 0.2 × 0.2 counts.
    void layoutFollowsTheSelection_data() {
        QTest::addColumn<std::optional<QRectF>>("current");
        QTest::addColumn<bool>("selected");
        QTest::newRow("nothing yet") << std::optional<QRectF>() << false;
        QTest::newRow("mouse down, no movement")
            << std::optional<QRectF>(QRectF(5, 895, 0, 0)) << false;
        QTest::newRow("horizontal only") << std::optional<QRectF>(QRectF(5, 895, 300, 0)) << false;
        QTest::newRow("vertical only") << std::optional<QRectF>(QRectF(5, 595, 0, 300)) << false;
        QTest::newRow("a fraction of a point")
            << std::optional<QRectF>(QRectF(5, 894.8, 0.2, 0.2)) << true;
        QTest::newRow("fractional")
            << std::optional<QRectF>(QRectF(10.3, 829.3, 100.2, 50.1)) << true;
    }
    void layoutFollowsTheSelection() {
        QFETCH(std::optional<QRectF>, current);
        QFETCH(bool, selected);
        // Counts calls to the measurer: none without a selection, exactly one with one.
        int measured = 0;
        const Layout l = layout(bounds, current, [&measured](const QString&) {
            ++measured;
            return QSizeF(55, 14);
        });
        QCOMPARE(hasArea(current), selected);
        if (!selected) {
            QVERIFY(!l.border);
            QVERIFY(!l.badge);
            QCOMPARE(l.veil, QList<QRectF>{bounds});
            QCOMPARE(measured, 0);
            return;
        }
        const QRectF hole = integral(*current);
        QCOMPARE(l.border, hole);
        // With a selection the veil list is the bounds followed by the hole, and the border is the
        // rounded-out hole.
        QCOMPARE(l.veil, (QList<QRectF>{bounds, hole}));
        QCOMPARE(l.label, label(*current));
        QCOMPARE(measured, 1);
    }

    // The lines always span the whole bounds, even when the pointer lies outside them.
    void crosshairSpansTheView_data() {
        QTest::addColumn<QPointF>("pointer");
        QTest::newRow("inside") << QPointF(300.5, 699.75);
        QTest::newRow("beyond the right edge, on the next display") << QPointF(2400, 450);
        QTest::newRow("below the bottom") << QPointF(-10, 1200);
    }
    void crosshairSpansTheView() {
        QFETCH(QPointF, pointer);
        QCOMPARE(crosshair(bounds, pointer),
                 (QList<QLineF>{QLineF(0, pointer.y(), 1440, pointer.y()),
                                QLineF(pointer.x(), 0, pointer.x(), 900)}));
        // Without a pointer there are no lines.
        QVERIFY(crosshair(bounds, std::nullopt).isEmpty());
    }
};

QTEST_GUILESS_MAIN(SelectionGeometryTest)
#include "SelectionGeometryTest.moc"
