// SPDX-License-Identifier: Apache-2.0
#include "selection/SelectionView.h"

#include "common/Settings.h"
#include "common/SystemColors.h"
#include "support/OwnSettings.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// A display 1440 x 900.
const QSize displaySize(1440, 900);

struct Report {
    std::optional<QRectF> rect;
    bool cancelled;
    friend bool operator==(const Report&, const Report&) = default;
};

struct Fixture {
    QImage backdrop;
    std::unique_ptr<SelectionView> view;
    QList<Report> reports;

    explicit Fixture(QColor desktop = Qt::white) : backdrop(displaySize, QImage::Format_RGB32) {
        init(desktop);
    }
    void init(QColor desktop) {
        backdrop.fill(desktop);
        view = std::make_unique<SelectionView>(displaySize, backdrop);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        QObject::connect(view.get(), &SelectionView::finished, view.get(),
                         [this](std::optional<QRectF> rect, bool cancelled) {
                             reports << Report{rect, cancelled};
                         });
    }
    QImage picture() const { return view->grab().toImage(); }
};

void setDimBackground(std::optional<bool> value) {
    QSettings settings = Settings::store();
    if (value)
        settings.setValue(Settings::DimBackgroundKey, *value);
    else
        settings.remove(Settings::DimBackgroundKey);
}

bool near(QColor actual, QColor expected, int tolerance = 3) {
    return std::abs(actual.red() - expected.red()) <= tolerance &&
           std::abs(actual.green() - expected.green()) <= tolerance &&
           std::abs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace

Q_DECLARE_METATYPE(std::optional<QRectF>)

class SelectionViewTest : public QObject {
    Q_OBJECT

private:
    OwnSettings ownSettings;

private slots:
    void initTestCase() {
        QVERIFY(ownSettings.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("lettrix.*=true"));
    }
    void init() { setDimBackground(std::nullopt); }
    void cleanupTestCase() { setDimBackground(std::nullopt); }

    void dimBackgroundPreference_data() {
        QTest::addColumn<std::optional<bool>>("stored");
        QTest::addColumn<bool>("dim");
        QTest::newRow("absent") << std::optional<bool>() << true;
        QTest::newRow("true") << std::optional<bool>(true) << true;
        QTest::newRow("false") << std::optional<bool>(false) << false;
    }
    void dimBackgroundPreference() {
        QFETCH(std::optional<bool>, stored);
        QFETCH(bool, dim);
        setDimBackground(stored);
        QCOMPARE(Settings::dimBackground(), dim);
        Fixture f;
        QCOMPARE(f.view->dimsBackground(), dim);
        // Read once per view: a change while selecting waits for the next selection.
        setDimBackground(!dim);
        QCOMPARE(f.view->dimsBackground(), dim);
    }

    void dragCommitsTheRectangleInWidgetCoordinates() {
        Fixture f;
        QTest::mousePress(f.view.get(), Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(f.view->dragStart().value_or(QPointF(-1, -1)), QPointF(100, 100));
        QCOMPARE(f.view->selection().value_or(QRectF()), QRectF(100, 100, 0, 0));
        QTest::mouseMove(f.view.get(), QPoint(250, 200));
        QTest::mouseMove(f.view.get(), QPoint(400, 300));
        QCOMPARE(f.view->selection().value_or(QRectF()), QRectF(100, 100, 300, 200));
        QCOMPARE(f.view->pointer().value_or(QPointF(-1, -1)), QPointF(400, 300));
        QCOMPARE(f.view->layout().label, QStringLiteral("300 × 200"));
        QVERIFY(f.reports.isEmpty());
        QTest::mouseRelease(f.view.get(), Qt::LeftButton, {}, QPoint(400, 300));
        QCOMPARE(f.reports, (QList<Report>{Report{QRectF(100, 100, 300, 200), false}}));
        QVERIFY(!f.view->dragStart());
        // The drawing stays as it was.
        QCOMPARE(f.view->selection().value_or(QRectF()), QRectF(100, 100, 300, 200));
    }

    void dragPastTheEdgesIsNotClipped() {
        Fixture f;
        QTest::mousePress(f.view.get(), Qt::LeftButton, {}, QPoint(1400, 50));
        // Beyond the display, where the events keep coming while the button is down.
        QTest::mouseMove(f.view.get(), QPoint(-600, 3000));
        QTest::mouseRelease(f.view.get(), Qt::LeftButton, {}, QPoint(-600, 3000));
        QCOMPARE(f.reports, (QList<Report>{Report{QRectF(-600, 50, 2000, 2950), false}}));
    }

    void releasesThatCancel_data() {
        QTest::addColumn<QPoint>("to");
        QTest::newRow("click without movement") << QPoint(100, 100);
        QTest::newRow("horizontal only") << QPoint(400, 100);
        QTest::newRow("vertical only") << QPoint(100, 400);
    }
    void releasesThatCancel() {
        QFETCH(QPoint, to);
        Fixture f;
        QTest::mousePress(f.view.get(), Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(f.view.get(), to);
        // No border and no badge while the rectangle has no area.
        QVERIFY(!f.view->layout().border);
        QVERIFY(!f.view->layout().badge);
        QTest::mouseRelease(f.view.get(), Qt::LeftButton, {}, to);
        QCOMPARE(f.reports, (QList<Report>{Report{std::nullopt, true}}));
    }

    void rightClickCancelsInAnyState() {
        Fixture f;
        QTest::mouseClick(f.view.get(), Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(f.reports, (QList<Report>{Report{std::nullopt, true}}));

        // In the middle of a drag: at once; the release that follows reports again.
        QTest::mousePress(f.view.get(), Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(f.view.get(), QPoint(400, 300));
        QTest::mousePress(f.view.get(), Qt::RightButton, {}, QPoint(400, 300));
        QCOMPARE(f.reports.size(), 2);
        QCOMPARE(f.reports.last(), (Report{std::nullopt, true}));
        QVERIFY(f.view->dragStart()); // a right click leaves the drag as it is
        QTest::mouseRelease(f.view.get(), Qt::RightButton, {}, QPoint(400, 300));
        QTest::mouseRelease(f.view.get(), Qt::LeftButton, {}, QPoint(400, 300));
        QCOMPARE(f.reports.size(), 3);
        QCOMPARE(f.reports.last(), (Report{QRectF(100, 100, 300, 200), false}));
    }

    void otherButtonsAreIgnored() {
        Fixture f;
        QTest::mouseClick(f.view.get(), Qt::MiddleButton, {}, QPoint(10, 10));
        QVERIFY(f.reports.isEmpty());
        QVERIFY(!f.view->selection());
    }

    void movesOnlyMoveTheCrosshair() {
        Fixture f;
        QTest::mouseMove(f.view.get(), QPoint(30, 40));
        QCOMPARE(f.view->pointer().value_or(QPointF(-1, -1)), QPointF(30, 40));
        QVERIFY(!f.view->selection());
        QVERIFY(f.reports.isEmpty());
    }

    // A drag whose button went down elsewhere does not start a selection here.
    void dragWithoutMouseDownIsIgnored() {
        Fixture f;
        QTest::mouseMove(f.view.get(), QPoint(31, 41));
        QMouseEvent drag(QEvent::MouseMove, QPointF(300, 300),
                         f.view->mapToGlobal(QPointF(300, 300)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(f.view.get(), &drag);
        QCOMPARE(f.view->pointer().value_or(QPointF(-1, -1)), QPointF(31, 41));
        QVERIFY(!f.view->selection());
    }

    // What the user sees, over a white desktop: veil, hole, border, crosshair, badge.
    void drawing_data() {
        QTest::addColumn<bool>("dim");
        QTest::newRow("veiled") << true;
        QTest::newRow("without veil") << false;
    }
    void drawing() {
        QFETCH(bool, dim);
        setDimBackground(dim);
        Fixture f;
        QTest::mousePress(f.view.get(), Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(f.view.get(), QPoint(400, 300));
        const QImage image = f.picture();

        // Black at alpha 0.28 over white.
        const QColor veil = dim ? QColor(184, 184, 184) : QColor(Qt::white);
        QVERIFY(near(image.pixelColor(50, 50), veil));
        QVERIFY(near(image.pixelColor(1000, 800), veil));
        // The hole shows the desktop as it is.
        QVERIFY(near(image.pixelColor(250, 150), Qt::white));
        // The border straddles the hole's left edge at x = 100: white 1.0 over the veil
        // outside it, system blue 1.5 without the veil.
        const QColor outside = image.pixelColor(99, 150);
        if (dim) {
            QVERIFY2(outside.red() > 210 && outside.red() == outside.blue(),
                     qPrintable(outside.name()));
        } else {
            const QColor blue = SystemColors::blue();
            QVERIFY2(outside.blue() > outside.red() + 100 &&
                         near(image.pixelColor(100, 150), blue, 70),
                     qPrintable(image.pixelColor(100, 150).name()));
        }
        // The crosshair runs through the pointer (400, 300) across the whole display:
        // a dark halo on either side of a light core.
        // The lines sit on the pixel edges at x = 400 and y = 300 (widget), so the 2-pixel
        // halo covers the pixels on both sides.
        for (const QPoint p : {QPoint(1300, 299), QPoint(1300, 300), QPoint(700, 299),
                               QPoint(399, 850), QPoint(400, 850), QPoint(400, 10)})
            QVERIFY2(image.pixelColor(p).red() < veil.red() - 10,
                     qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        QVERIFY(near(image.pixelColor(1300, 297), veil));
        QVERIFY(near(image.pixelColor(397, 850), veil));
        // The badge sits below the selection's right edge: text frame at x 420.
        const SelectionGeometry::Layout layout = f.view->layout();
        QVERIFY(layout.badge);
        QCOMPARE(layout.badge->text.x(), 420.0);
        const QRect badge = layout.badge->background.toRect();
        QVERIFY2(badge.top() >= 300 + 2,
                 qPrintable(QString::number(badge.top()))); // below the lower edge
        // Black at alpha 0.55 over whatever lies beneath.
        QVERIFY(near(image.pixelColor(badge.left() + 2, badge.center().y()),
                     QColor::fromRgbF(veil.redF() * 0.45, veil.redF() * 0.45, veil.redF() * 0.45),
                     4));
    }

    // Settled, kept up for the clipboard, the view shows the desktop bare, tells a layer
    // (which repaints only what contentChanged names) to repaint all of it, and takes no
    // more input.
    void settledViewShowsTheDesktopBare() {
        setDimBackground(true);
        Fixture f;
        QTest::mousePress(f.view.get(), Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(f.view.get(), QPoint(400, 300));
        QSignalSpy changed(f.view.get(), &SelectionView::contentChanged);
        f.view->settle();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed[0][0].value<QRegion>(), QRegion(QRect(QPoint(), displaySize)));
        const QImage image = f.picture();
        for (const QPoint p : {QPoint(50, 50), QPoint(250, 150), QPoint(400, 300)})
            QVERIFY(near(image.pixelColor(p), Qt::white));
        QTest::mousePress(f.view.get(), Qt::RightButton, {}, QPoint(500, 500));
        QTest::mousePress(f.view.get(), Qt::LeftButton, {}, QPoint(500, 500));
        QTest::mouseRelease(f.view.get(), Qt::LeftButton, {}, QPoint(600, 600));
        QVERIFY(f.reports.isEmpty());
    }

    // Where windows are translucent nothing but the veil covers the desktop.
    void translucentViewPaintsOnlyTheVeil() {
        SelectionView view(displaySize, QImage());
        QImage image(displaySize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image);
        QCOMPARE(image.pixelColor(700, 450).alpha(), 71);
        QCOMPARE(image.pixelColor(700, 450).red(), 0);
    }

    void badgeFontHasEqualDigits() {
        const QFont& font = SelectionView::badgeFont();
        QCOMPARE(font.pixelSize(), 11);
        const QFontMetricsF metrics(font);
        for (const char digit : QByteArray("123456789"))
            QCOMPARE(metrics.horizontalAdvance(QLatin1Char(digit)), metrics.horizontalAdvance('0'));
    }
};

QTEST_MAIN(SelectionViewTest)
#include "SelectionViewTest.moc"
