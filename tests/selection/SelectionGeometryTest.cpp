#include "selection/SelectionGeometry.h"

#include <QTest>

using namespace SelectionGeometry;

namespace {

const QRectF bounds(0, 0, 1440, 900);
// The badge text of every case measures 55 x 14.
const MeasureText fixedText = [](const QString&) { return QSizeF(55, 14); };

} // namespace

class SelectionGeometryTest : public QObject {
    Q_OBJECT

private slots:
    void dragSpansARectangleInEveryDirection_data() {
        QTest::addColumn<QPointF>("start");
        QTest::addColumn<QPointF>("end");
        QTest::addColumn<QRectF>("rect");
        QTest::newRow("down and right on screen")
            << QPointF(100, 800) << QPointF(400, 600) << QRectF(100, 600, 300, 200);
        QTest::newRow("up and left")
            << QPointF(400, 600) << QPointF(100, 800) << QRectF(100, 600, 300, 200);
        QTest::newRow("fractional")
            << QPointF(10.25, 20.5) << QPointF(5.75, 30) << QRectF(5.75, 20.5, 4.5, 9.5);
        QTest::newRow("far past the edges")
            << QPointF(1000, 100) << QPointF(-5000, 90000) << QRectF(-5000, 100, 6000, 89900);
        QTest::newRow("no movement") << QPointF(7, 8) << QPointF(7, 8) << QRectF(7, 8, 0, 0);
    }
    void dragSpansARectangleInEveryDirection() {
        QFETCH(QPointF, start);
        QFETCH(QPointF, end);
        QFETCH(QRectF, rect);
        QCOMPARE(spannedRect(start, end), rect);
    }

    void holeAndLabel_data() {
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<QRectF>("hole");
        QTest::addColumn<QString>("label");
        QTest::newRow("whole numbers") << QRectF(100, 600, 300, 200) << QRectF(100, 600, 300, 200)
                                       << QStringLiteral("300 × 200");
        QTest::newRow("fractional") << QRectF(10.3, 20.6, 100.2, 50.1) << QRectF(10, 20, 101, 51)
                                    << QStringLiteral("100 × 50");
        QTest::newRow("negative origin")
            << QRectF(-10.5, -3.2, 5.9, 0.4) << QRectF(-11, -4, 7, 2) << QStringLiteral("5 × 0");
        QTest::newRow("under one point")
            << QRectF(3.1, 3.1, 0.5, 0.5) << QRectF(3, 3, 1, 1) << QStringLiteral("0 × 0");
        QTest::newRow("absurdly large") << QRectF(0, 0, 1e12, 3e9) << QRectF(0, 0, 1e12, 3e9)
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
        QTest::newRow("below, to the right")
            << QRectF(100, 600, 300, 200) << QRectF(420, 582, 55, 14) << QRectF(416, 580, 63, 18);
        // maxX(I) = 1420 and 1440 > 1440 - 55 - 24: inside the selection instead.
        QTest::newRow("near the right edge")
            << QRectF(1300, 600, 120, 100) << QRectF(1345, 582, 55, 14)
            << QRectF(1341, 580, 63, 18);
        // 10 - 14 - 4 = -8: kept 4 points above the bottom.
        QTest::newRow("near the bottom")
            << QRectF(100, 10, 300, 200) << QRectF(420, 4, 55, 14) << QRectF(416, 2, 63, 18);
        QTest::newRow("exactly at the bottom limit")
            << QRectF(100, 22, 300, 200) << QRectF(420, 4, 55, 14) << QRectF(416, 2, 63, 18);
        // maxX(I) = 1341: x = 1361 is not beyond 1440 - 55 - 24, so it stays outside.
        QTest::newRow("exactly at the right limit")
            << QRectF(100, 22.5, 1241, 200) << QRectF(1361, 4, 55, 14) << QRectF(1357, 2, 63, 18);
        QTest::newRow("bottom-right corner")
            << QRectF(1400, 2, 30, 30) << QRectF(1355, 4, 55, 14) << QRectF(1351, 2, 63, 18);
        // Dragged past the left edge: no limit on that side.
        QTest::newRow("past the left edge")
            << QRectF(-400, 500, 300, 100) << QRectF(-80, 482, 55, 14) << QRectF(-84, 480, 63, 18);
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

    void layoutFollowsTheSelection_data() {
        QTest::addColumn<std::optional<QRectF>>("current");
        QTest::addColumn<bool>("selected");
        QTest::newRow("nothing yet") << std::optional<QRectF>() << false;
        QTest::newRow("mouse down, no movement")
            << std::optional<QRectF>(QRectF(5, 5, 0, 0)) << false;
        QTest::newRow("horizontal only") << std::optional<QRectF>(QRectF(5, 5, 300, 0)) << false;
        QTest::newRow("vertical only") << std::optional<QRectF>(QRectF(5, 5, 0, 300)) << false;
        QTest::newRow("a fraction of a point")
            << std::optional<QRectF>(QRectF(5, 5, 0.2, 0.2)) << true;
        QTest::newRow("fractional")
            << std::optional<QRectF>(QRectF(10.3, 20.6, 100.2, 50.1)) << true;
    }
    void layoutFollowsTheSelection() {
        QFETCH(std::optional<QRectF>, current);
        QFETCH(bool, selected);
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
        QCOMPARE(l.veil, (QList<QRectF>{bounds, hole}));
        QCOMPARE(l.label, label(*current));
        QCOMPARE(measured, 1);
    }

    void crosshairSpansTheView_data() {
        QTest::addColumn<QPointF>("pointer");
        QTest::newRow("inside") << QPointF(300.5, 200.25);
        QTest::newRow("beyond the right edge, on the next display") << QPointF(2400, 450);
        QTest::newRow("below the bottom") << QPointF(-10, -300);
    }
    void crosshairSpansTheView() {
        QFETCH(QPointF, pointer);
        QCOMPARE(crosshair(bounds, pointer),
                 (QList<QLineF>{QLineF(0, pointer.y(), 1440, pointer.y()),
                                QLineF(pointer.x(), 0, pointer.x(), 900)}));
        QVERIFY(crosshair(bounds, std::nullopt).isEmpty());
    }

    void widgetBoundaryFlipsY() {
        // A widget 900 high: its top-left pixel row is view y 900, its bottom edge y 0.
        QCOMPARE(fromWidget(QPointF(100, 100), 900), QPointF(100, 800));
        QCOMPARE(fromWidget(QPointF(0, 900), 900), QPointF(0, 0));
        QCOMPARE(toWidget(QRectF(100, 600, 300, 200), 900), QRectF(100, 100, 300, 200));
        QCOMPARE(toWidget(QLineF(0, 450.5, 1440, 450.5), 900), QLineF(0, 449.5, 1440, 449.5));
    }

    void describeForTheLog() {
        QCOMPARE(describe(QRectF(10.5, -3, 300, 200)), QByteArray("(10.5, -3, 300, 200)"));
    }
};

QTEST_GUILESS_MAIN(SelectionGeometryTest)
#include "SelectionGeometryTest.moc"
