// SPDX-License-Identifier: Apache-2.0
#include "fakes/FakePlatform.h"
#include "selection/FakeDisplays.h"
#include "selection/ScreenSelectionController.h"
#include "selection/SelectionView.h"
#include "selection/SelectionWindow.h"

#include <QApplication>
#include <QTest>

// A rectangle the view reports, in its widget coordinates, leaves the overlay in Qt's
// virtual-desktop coordinates. The displays are laid out around a 1920 x 1080 primary at
// the root's origin unless a row says otherwise.
class CoordinatesTest : public QObject {
    Q_OBJECT

private:
    // What the controller reports for a rectangle the view of display `index` commits.
    static std::optional<QRectF> reportedThroughController(FakeDisplays& displays, int index,
                                                           const QRectF& viewRect,
                                                           const std::function<void()>& between) {
        FakeHotkeyService hotkeys;
        FakeCursorService cursor;
        FakeScreenCapture capture;
        ScreenSelectionController controller(
            hotkeys, cursor, capture, [] { return true; }, displays);
        std::optional<QRectF> reported;
        QObject::connect(&controller, &ScreenSelectionController::selected, &controller,
                         [&reported](const QRectF& rect) { reported = rect; });
        controller.begin();
        SelectionWindow* window = controller.overlayWindows().value(index);
        if (!window)
            return std::nullopt;
        between();
        emit window->view()->finished(viewRect, false);
        if (!QTest::qWaitFor([&reported] { return reported.has_value(); }))
            return std::nullopt;
        return reported;
    }

private slots:
    void viewToDesktop_data() {
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QRectF>("view");
        QTest::addColumn<QRectF>("desktop");
        // A display's whole view lands on its place in the desktop.
        QTest::newRow("the primary itself")
            << QRect(0, 0, 1920, 1080) << QRectF(0, 0, 1920, 1080) << QRectF(0, 0, 1920, 1080);
        QTest::newRow("right, bottoms aligned")
            << QRect(1920, -360, 2560, 1440) << QRectF(0, 0, 2560, 1440)
            << QRectF(1920, -360, 2560, 1440);
        QTest::newRow("above") << QRect(0, -1080, 1920, 1080) << QRectF(0, 0, 1920, 1080)
                               << QRectF(0, -1080, 1920, 1080);
        QTest::newRow("left, lower") << QRect(-1440, -20, 1440, 900) << QRectF(0, 0, 1440, 900)
                                     << QRectF(-1440, -20, 1440, 900);
        // The primary (1920, 0, 1080, 1080) need not sit at the root's origin.
        QTest::newRow("primary right of a taller one")
            << QRect(0, 0, 1920, 1200) << QRectF(0, 0, 1920, 1200) << QRectF(0, 0, 1920, 1200);

        // Parts of a display.
        QTest::newRow("on the primary")
            << QRect(0, 0, 1920, 1080) << QRectF(100, 730, 300, 150) << QRectF(100, 730, 300, 150);
        QTest::newRow("right display, top-left corner")
            << QRect(1920, -360, 2560, 1440) << QRectF(0, 0, 100, 100)
            << QRectF(1920, -360, 100, 100);
        QTest::newRow("display above, bottom-left corner")
            << QRect(0, -1080, 1920, 1080) << QRectF(0, 1070, 10, 10) << QRectF(0, -10, 10, 10);
        QTest::newRow("display to the left, whole")
            << QRect(-1440, -20, 1440, 900) << QRectF(0, 0, 1440, 900)
            << QRectF(-1440, -20, 1440, 900);
        QTest::newRow("fractions stay")
            << QRect(0, 0, 1920, 1080) << QRectF(10.5, 139.0, 30.5, 40.75)
            << QRectF(10.5, 139.0, 30.5, 40.75);
        // Corners given the other way round span the same area.
        QTest::newRow("negative size is made positive")
            << QRect(0, 0, 1920, 1080) << QRectF(100, 1030, -300, -150)
            << QRectF(-200, 880, 300, 150);
    }
    void viewToDesktop() {
        QFETCH(QRect, geometry);
        QFETCH(QRectF, view);
        QFETCH(QRectF, desktop);
        SelectionWindow window(display(geometry, 2));
        QCOMPARE(window.toDesktop(view), desktop);

        // The same through the view's report.
        std::optional<QRectF> reported;
        QObject::connect(&window, &SelectionWindow::finished, &window,
                         [&reported](std::optional<QRectF> rect, bool cancelled) {
                             QVERIFY(!cancelled);
                             reported = rect;
                         });
        emit window.view()->finished(view, false);
        QCOMPARE(reported, std::optional<QRectF>(desktop));
    }

    // The displays change between the overlays opening and the release: the rectangle
    // stays where the user saw it.
    void displaysChangeWhileSelecting_data() {
        QTest::addColumn<QRect>("second"); // right of the primary
        QTest::addColumn<bool>("clear");   // every display goes, or the second becomes primary
        QTest::addColumn<QRectF>("view");
        QTest::addColumn<QRectF>("desktop");
        QTest::newRow("no displays left") << QRect(1920, -360, 2560, 1440) << true
                                          << QRectF(0, 0, 100, 100) << QRectF(1920, -360, 100, 100);
        QTest::newRow("the other display becomes primary")
            << QRect(1920, 0, 1080, 1200) << false << QRectF(0, 0, 50, 100)
            << QRectF(1920, 0, 50, 100);
    }
    void displaysChangeWhileSelecting() {
        QFETCH(QRect, second);
        QFETCH(bool, clear);
        QFETCH(QRectF, view);
        QFETCH(QRectF, desktop);
        FakeDisplays displays({display(QRect(0, 0, 1920, 1080), 1), display(second, 2)});
        const auto change = [&displays, clear] {
            if (clear)
                displays.list.clear();
            else
                std::swap(displays.list.first(), displays.list.last());
        };
        QCOMPARE(reportedThroughController(displays, 1, view, change),
                 std::optional<QRectF>(desktop));
    }
};

QTEST_MAIN(CoordinatesTest)
#include "CoordinatesTest.moc"
