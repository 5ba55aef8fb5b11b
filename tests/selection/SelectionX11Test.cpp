// SPDX-License-Identifier: Apache-2.0
#include "common/Settings.h"
#include "platform/x11/X11Compositor.h"
#include "platform/x11/X11CursorService.h"
#include "platform/x11/X11HotkeyService.h"
#include "platform/x11/X11OverlaySurfaces.h"
#include "platform/x11/X11Reply.h"
#include "platform/x11/X11ScreenCapture.h"
#include "selection/ScreenSelectionController.h"
#include "selection/SelectionView.h"
#include "selection/SelectionWindow.h"
#include "support/ImageChecks.h"
#include "support/OwnSettings.h"
#include "support/X11TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

// Two RANDR monitors, the first one primary. Built once per layout, and once more with a
// compositing manager running (COMPOSITED).
#if LAYOUT == 1
// The primary sits right of a wider, shorter monitor: not at the root's origin.
const QList<QRect> monitors{QRect(1920, 0, 1080, 1200), QRect(0, 0, 1920, 1080)};
#else
// The primary at the origin, the second one lower down on its right.
const QList<QRect> monitors{QRect(0, 0, 1920, 1080), QRect(1920, 120, 1080, 1080)};
#endif

namespace {

using platform::HotkeyService;
constexpr xcb_keycode_t escapeKeycode = 9;

using X11TestSupport::xdotool;

xcb_connection_t* qtConnection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t rootOf(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

// Another X client, as the desktop or another application would be.
class OtherClient {
public:
    OtherClient() : c(xcb_connect(nullptr, nullptr)), root(rootOf(c)) {}
    ~OtherClient() { xcb_disconnect(c); }
    bool grabKey(xcb_keycode_t key, std::uint16_t state) {
        const platform::x11::Reply<xcb_generic_error_t> error(
            xcb_request_check(c, xcb_grab_key_checked(c, 0, root, state, key, XCB_GRAB_MODE_ASYNC,
                                                      XCB_GRAB_MODE_ASYNC)));
        return !error;
    }
    // Whether the window is on the screen; a destroyed window is not.
    bool isMapped(xcb_window_t window) {
        const platform::x11::Reply<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
        const bool mapped = reply && reply->map_state != XCB_MAP_STATE_UNMAPPED;
        return mapped;
    }
    xcb_window_t focus() {
        const platform::x11::Reply<xcb_get_input_focus_reply_t> reply(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
        const xcb_window_t window = reply ? reply->focus : XCB_NONE;
        return window;
    }

private:
    xcb_connection_t* c;
    xcb_window_t root;
};

// The root-pixel point p in one overlay's view coordinates.
QPointF inView(const SelectionWindow* w, QPoint p) {
    return QPointF(p - w->displayScreen().geometry.topLeft());
}

// What held when the outcome arrived.
struct AtOutcome {
    bool overlaysGone = false;
    int hidesOutstanding = -1;
    bool serverHoldsNoHide = false;
};

} // namespace

class SelectionX11Test : public QObject {
    Q_OBJECT

private:
    OwnSettings ownSettings;
    platform::x11::X11CursorService cursor;
    std::unique_ptr<platform::x11::X11HotkeyService> hotkeys;
    platform::x11::X11ScreenCapture capture;
    platform::x11::X11OverlaySurfaces surfaces;
    std::unique_ptr<ScreenSelectionController> controller;
    QList<xcb_window_t> overlayIds;
    QList<QRectF> selections;
    QList<QImage> selectedPixels;
    int cancels = 0;
    std::optional<AtOutcome> atOutcome;
    OtherClient other;
    QProcess compositor;

    void record() {
        AtOutcome a;
        a.overlaysGone = std::none_of(overlayIds.begin(), overlayIds.end(),
                                      [this](xcb_window_t id) { return other.isMapped(id); });
        a.hidesOutstanding = cursor.outstandingHides();
        // Showing once more must fail: the server holds no hide of ours.
        xcb_connection_t* c = qtConnection();
        const platform::x11::Reply<xcb_generic_error_t> error(
            xcb_request_check(c, xcb_xfixes_show_cursor_checked(c, rootOf(c))));
        a.serverHoldsNoHide = error && error->error_code == XCB_MATCH;
        atOutcome = a;
    }

    // Opens a selection and waits until every overlay is on the screen. The overlays
    // paint into surfaces, as in the application, unless told to paint through Qt.
    void open(bool throughQt = false) {
        controller = std::make_unique<ScreenSelectionController>(
            *hotkeys, cursor, capture, &platform::x11::compositorRunning, DisplaySource::screens(),
            throughQt ? nullptr : &surfaces);
        ScreenSelectionController* c = controller.get();
        QObject::connect(c, &ScreenSelectionController::selected, c,
                         [this](const QRectF& rect, const QImage& pixels) {
                             record();
                             selections << rect;
                             selectedPixels << pixels;
                         });
        QObject::connect(c, &ScreenSelectionController::cancelled, c, [this] {
            record();
            ++cancels;
        });
        controller->begin();
        const QList<SelectionWindow*> windows = controller->overlayWindows();
        QCOMPARE(windows.size(), QGuiApplication::screens().size());
        for (SelectionWindow* w : windows) {
            QCOMPARE(w->view()->paintsIntoSurface(), !throughQt);
            QVERIFY(QTest::qWaitForWindowExposed(w));
            overlayIds << xcb_window_t(w->winId());
        }
        QCOMPARE(cursor.outstandingHides(), windows.size());
    }

    void expectCleanOutcome() {
        QVERIFY(atOutcome);
        QVERIFY(atOutcome->overlaysGone);
        QCOMPARE(atOutcome->hidesOutstanding, 0);
        QVERIFY(atOutcome->serverHoldsNoHide);
        QCOMPARE(int(selections.size()) + cancels, 1);
    }

private slots:
    void initTestCase() {
        QVERIFY(ownSettings.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QLoggingCategory::setFilterRules(QStringLiteral("lettrix.*=true"));
        QCOMPARE(QGuiApplication::screens().size(), 2);
        QCOMPARE(QGuiApplication::primaryScreen()->geometry(), monitors.first());
#if COMPOSITED
        // A compositing manager, as most desktops run: the overlays are translucent.
        compositor.start(QStringLiteral("xcompmgr"), {});
        QVERIFY2(compositor.waitForStarted(), "xcompmgr is missing (run scripts/install-deps)");
        QTRY_VERIFY_WITH_TIMEOUT(platform::x11::compositorRunning(), 10000);
#else
        QVERIFY(!platform::x11::compositorRunning());
#endif
    }
    void cleanupTestCase() {
        compositor.terminate();
        compositor.waitForFinished();
    }
    void init() {
        hotkeys = std::make_unique<platform::x11::X11HotkeyService>();
        overlayIds.clear();
        selections.clear();
        selectedPixels.clear();
        cancels = 0;
        atOutcome.reset();
    }
    void cleanup() {
        controller.reset();
        hotkeys.reset();
        xdotool(QStringLiteral("mouseup 1"));
    }

    void dragGivesTheExactGlobalRectangle_data() {
        QTest::addColumn<QPoint>("from"); // root pixels
        QTest::addColumn<QPoint>("to");
        const QRect primary = monitors[0], second = monitors[1];
        const QPoint p = primary.topLeft() + QPoint(100, 80);
        const QPoint s = second.topLeft() + QPoint(150, 200);
        QTest::newRow("on the primary") << p << p + QPoint(300, 200);
        QTest::newRow("on the second monitor") << s << s + QPoint(400, 500);
        QTest::newRow("up and to the left") << p + QPoint(300, 200) << p;
        // Across the boundary the events keep going to the overlay where the drag began.
        const int boundary = std::max(primary.left(), second.left());
        QTest::newRow("across, left to right")
            << QPoint(boundary - 120, 500) << QPoint(boundary + 180, 700);
        QTest::newRow("across, right to left")
            << QPoint(boundary + 180, 700) << QPoint(boundary - 120, 500);
        QTest::newRow("to the root's corner") << s << QPoint(2999, 1199);
    }
    void dragGivesTheExactGlobalRectangle() {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QCOMPARE(xdotool(QStringLiteral("mousemove %1 %2").arg(from.x()).arg(from.y())), 0);
        open();
        const QPoint mid = (from + to) / 2;
        QCOMPARE(xdotool(QStringLiteral("mousedown 1 mousemove %1 %2 mousemove %3 %4 mouseup 1")
                             .arg(mid.x())
                             .arg(mid.y())
                             .arg(to.x())
                             .arg(to.y())),
                 0);
        QTRY_COMPARE(int(selections.size()) + cancels, 1);
        const QPoint topLeft(std::min(from.x(), to.x()), std::min(from.y(), to.y()));
        const QRectF expected(QPointF(topLeft),
                              QSizeF(std::abs(to.x() - from.x()), std::abs(to.y() - from.y())));
        QCOMPARE(selections, QList<QRectF>{expected});
        expectCleanOutcome();
        // Without a compositor the overlay under the drag holds its display's pixels; a
        // rectangle reaching onto another display, or a translucent overlay, leaves the
        // caller to look at the screen.
        bool onOneMonitor = false;
        for (const QRect& monitor : monitors)
            onOneMonitor = onOneMonitor || QRectF(monitor).contains(expected);
        const bool kept = !COMPOSITED && onOneMonitor;
        QCOMPARE(!selectedPixels.first().isNull(), kept);
        if (kept)
            QCOMPARE(selectedPixels.first().size(), expected.size().toSize());
    }

    void endingsWithoutARectangle_data() {
        QTest::addColumn<QString>("action");
        QTest::newRow("right click") << "click 3";
        QTest::newRow("click without movement") << "click 1";
        QTest::newRow("horizontal drag only") << "mousedown 1 mousemove_relative 300 0 mouseup 1";
        QTest::newRow("right click during a drag")
            << "mousedown 1 mousemove_relative 300 200 click 3 mouseup 1";
        QTest::newRow("Escape") << "key Escape";
        QTest::newRow("Escape twice") << "key Escape Escape";
        // The button stays down (cleanup lets it go): Escape's cancellation is queued,
        // and a release in the same burst of events would come first.
        QTest::newRow("Escape during a drag")
            << "mousedown 1 mousemove_relative 300 200 key Escape";
    }
    void endingsWithoutARectangle() {
        QFETCH(QString, action);
        const QPoint start = monitors[0].center();
        QCOMPARE(xdotool(QStringLiteral("mousemove %1 %2").arg(start.x()).arg(start.y())), 0);
        open();
        QCOMPARE(xdotool(action), 0);
        QTRY_COMPARE(cancels, 1);
        QTest::qWait(150); // a second outcome would follow 80 ms after a second finish
        QVERIFY(selections.isEmpty());
        expectCleanOutcome();
    }

    // Escape is grabbed without modifiers: Shift+Escape goes where it always goes.
    void shiftEscapeDoesNothing() {
        const QPoint start = monitors[0].center();
        QCOMPARE(xdotool(QStringLiteral("mousemove %1 %2").arg(start.x()).arg(start.y())), 0);
        open();
        SelectionWindow* primary = controller->overlayWindows().first();
        const QPoint marker = start + QPoint(37, 23);
        QCOMPARE(
            xdotool(
                QStringLiteral("key shift+Escape mousemove %1 %2").arg(marker.x()).arg(marker.y())),
            0);
        // Events reach us in the server's order: once the move is here, the key would
        // have been too, and a cancellation it queued runs on the next turn.
        QTRY_COMPARE(primary->view()->pointer().value_or(QPointF()), inView(primary, marker));
        QCoreApplication::processEvents();
        QVERIFY(!controller->finished());
        QCOMPARE(xdotool(QStringLiteral("click 3")), 0);
        QTRY_COMPARE(cancels, 1);
        expectCleanOutcome();
    }

    void escapeHeldByAnotherClient() {
        OtherClient holder;
        QVERIFY(holder.grabKey(escapeKeycode, 0));
        open();
        QCOMPARE(xdotool(QStringLiteral("key Escape")), 0);
        QCoreApplication::processEvents();
        QVERIFY(!controller->finished());
        QCOMPARE(xdotool(QStringLiteral("click 3")), 0);
        QTRY_COMPARE(cancels, 1);
        expectCleanOutcome();
    }

    void captureShortcutDuringSelectionCancelsIt() {
        int triggers = 0;
        HotkeyService::Ref shortcut = 0;
        QVERIFY(hotkeys
                    ->installHandler([&](HotkeyService::Ref pressed) {
                        if (pressed != shortcut)
                            return false;
                        ++triggers;
                        return true;
                    })
                    .ok());
        shortcut = hotkeys->registerHotkey(25, Qt::ShiftModifier | Qt::MetaModifier).ref;
        QVERIFY(shortcut != 0);
        open();
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(cancels, 1);
        QCOMPARE(triggers, 0);
        expectCleanOutcome();
        // With the selection over, the shortcut starts captures again.
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(triggers, 1);
    }

    // The overlays take the mouse but never the keyboard focus.
    void focusStaysWithTheApplicationInFront() {
        QWidget editor;
        editor.setWindowTitle(QStringLiteral("editor"));
        editor.setGeometry(QRect(monitors[0].topLeft() + QPoint(50, 50), QSize(300, 200)));
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        editor.activateWindow();
        const xcb_window_t editorId = xcb_window_t(editor.winId());
        QTRY_COMPARE(other.focus(), editorId);

        const QPoint from = monitors[0].topLeft() + QPoint(400, 300);
        QCOMPARE(xdotool(QStringLiteral("mousemove %1 %2").arg(from.x()).arg(from.y())), 0);
        open();
        QCOMPARE(other.focus(), editorId);
        QCOMPARE(xdotool(QStringLiteral("mousedown 1 mousemove_relative 200 100")), 0);
        SelectionView* view = controller->overlayWindows().first()->view();
        QTRY_VERIFY(view->selection() && view->selection()->width() == 200);
        QCOMPARE(other.focus(), editorId);
        QCOMPARE(xdotool(QStringLiteral("mouseup 1")), 0);
        QTRY_COMPARE(selections.size(), 1);
        QCOMPARE(other.focus(), editorId);
    }

    // The crosshair starts at the pointer, wherever it is: on the other display's
    // overlay that position lies outside its bounds.
    void crosshairStartsAtThePointer() {
        const QPoint pointer = monitors[1].topLeft() + QPoint(480, 400);
        QCOMPARE(xdotool(QStringLiteral("mousemove %1 %2").arg(pointer.x()).arg(pointer.y())), 0);
        open();
        for (SelectionWindow* w : controller->overlayWindows())
            QCOMPARE(w->view()->pointer().value_or(QPointF(-1, -1)), inView(w, pointer));
        SelectionWindow* primary = controller->overlayWindows().first();
        QVERIFY(!primary->view()->viewBounds().contains(*primary->view()->pointer()));
        QCOMPARE(xdotool(QStringLiteral("click 3")), 0);
        QTRY_COMPARE(cancels, 1);
    }

    // The overlay composed by the X server shows what Qt paints: the picture of the
    // screen, the veil, the border, the crosshair and the badge, after the first paint
    // and the partial ones of a drag. The server blends the border, crosshair and badge
    // over the veiled picture as pieces painted on transparent, where Qt blends them
    // straight onto it; the two round differently by at most 2 levels per channel at
    // antialiased edges (measured), while a wrong veil, hole or border is off by far more.
    void surfaceShowsWhatQtPaints_data() {
        QTest::addColumn<bool>("dim");
        QTest::newRow("dimmed") << true;
        QTest::newRow("not dimmed") << false;
    }
    void surfaceShowsWhatQtPaints() {
        QFETCH(bool, dim);
        Settings::store().setValue(Settings::DimBackgroundKey, dim);
        // Something under the veil: a black screen would hide most faults.
        const QRect area(monitors[0].topLeft() + QPoint(200, 150), QSize(900, 700));
        QImage colours(area.size(), QImage::Format_RGB32);
        {
            QPainter painter(&colours);
            QLinearGradient gradient(0, 0, area.width(), area.height());
            gradient.setColorAt(0, QColor(250, 40, 10));
            gradient.setColorAt(0.5, QColor(20, 200, 90));
            gradient.setColorAt(1, QColor(30, 60, 240));
            painter.fillRect(colours.rect(), gradient);
        }
        QLabel picture;
        picture.setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        picture.setPixmap(QPixmap::fromImage(colours));
        picture.setGeometry(area);
        picture.show();
        QVERIFY(QTest::qWaitForWindowExposed(&picture));

        const QPoint from = area.topLeft() + QPoint(150, 120);
        const QRectF shotArea(area.adjusted(-40, -40, 40, 40));
        // The picture once nothing is left to paint: the same in three shots in a row (a
        // compositor repaints the screen on its own time).
        auto settled = [&] {
            QImage last;
            int same = 0;
            for (int i = 0; i < 200; ++i) {
                QCoreApplication::processEvents();
                const QImage shot = capture.capture(shotArea).value_or(QImage());
                same = !shot.isNull() && shot == last ? same + 1 : 0;
                if (same == 2)
                    return shot;
                last = shot;
            }
            return QImage();
        };
        QImage shots[2];
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(xdotool(QStringLiteral("mousemove %1 %2").arg(from.x()).arg(from.y())), 0);
            open(i == 0);
            QCOMPARE(xdotool(QStringLiteral("mousedown 1 mousemove_relative 120 90 "
                                            "mousemove_relative 217 131")),
                     0);
            SelectionView* view = controller->overlayWindows().first()->view();
            QTRY_VERIFY(view->selection() && view->selection()->width() == 337);
            shots[i] = settled();
            QVERIFY(!shots[i].isNull());
            // Three equal shots are not proof enough on a busy machine: a compositor can hold
            // an old frame longer than that. The second picture gets time to become the first;
            // a real difference stays and fails below.
            QElapsedTimer settling;
            settling.start();
            while (i == 1 && settling.elapsed() < 10000 &&
                   !ImageChecks::differenceBounds(shots[0], shots[1], 2).isNull())
                shots[1] = settled();
#if !COMPOSITED
            // A window over the hole's edge, the veil and the crosshair, then gone: what
            // it exposed is painted again as it was. Away from the pointer, which holds
            // the drag. (A compositor keeps the overlay's pixels whole: nothing is exposed.)
            {
                const QRect over(from + QPoint(300, 100), QSize(120, 80));
                QWidget cover(nullptr, Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
                cover.setStyleSheet(QStringLiteral("background: magenta"));
                cover.setGeometry(over);
                cover.show();
                QVERIFY(QTest::qWaitForWindowExposed(&cover));
                const QPoint centre = over.center() - shotArea.topLeft().toPoint();
                QTRY_COMPARE(settled().pixelColor(centre), QColor(Qt::magenta));
            }
            QTRY_COMPARE_WITH_TIMEOUT(settled(), shots[i], 10000);
#endif
            QCOMPARE(xdotool(QStringLiteral("mouseup 1")), 0);
            QTRY_COMPARE(selections.size(), i + 1);
            controller.reset();
        }
        // Not the bare picture: the overlay is in it.
        QVERIFY(shots[0] != colours);
        if (!ImageChecks::differenceBounds(shots[0], shots[1], 2).isNull()) {
            // Both pictures, kept where a parallel run of this binary cannot overwrite them.
            QTemporaryDir dir;
            dir.setAutoRemove(false);
            const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
            const QString qt = dir.filePath(tag + QStringLiteral("-qt.png"));
            const QString surface = dir.filePath(tag + QStringLiteral("-surface.png"));
            shots[0].save(qt);
            shots[1].save(surface);
            const QRect diff = ImageChecks::differenceBounds(shots[0], shots[1], 2);
            QFAIL(qPrintable(QStringLiteral("the surface's picture differs from Qt's in %1,%2 "
                                            "%3x%4 of the shot: %5 %6")
                                 .arg(diff.x())
                                 .arg(diff.y())
                                 .arg(diff.width())
                                 .arg(diff.height())
                                 .arg(qt, surface)));
        }
    }

    // Last: it changes the monitors.
    void displayRemovedWhileSelecting() {
        const QPoint start = monitors[0].center();
        QCOMPARE(xdotool(QStringLiteral("mousemove %1 %2").arg(start.x()).arg(start.y())), 0);
        open();
        QCOMPARE(X11TestSupport::run(QStringLiteral("xrandr --delmonitor M1")), 0);
        QTRY_COMPARE(QGuiApplication::screens().size(), 1);
        QCOMPARE(xdotool(QStringLiteral("click 3")), 0);
        QTRY_COMPARE(cancels, 1);
        QTest::qWait(150);
        expectCleanOutcome();
        QVERIFY(X11TestSupport::setMonitors(monitors));
        QTRY_COMPARE(QGuiApplication::screens().size(), 2);
    }
};

int main(int argc, char** argv) {
    if (!X11TestSupport::setMonitors(monitors)) {
        std::fprintf(stderr, "xrandr could not set the monitors\n");
        return 1;
    }
    QApplication app(argc, argv);
    SelectionX11Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "SelectionX11Test.moc"
