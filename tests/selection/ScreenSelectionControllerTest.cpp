// SPDX-License-Identifier: Apache-2.0
#include "selection/ScreenSelectionController.h"

#include "fakes/FakePlatform.h"
#include "selection/FakeDisplays.h"
#include "selection/SelectionView.h"
#include "selection/SelectionWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QPointer>
#include <QTest>
#include <QTimer>

using platform::HotkeyService;
using platform::HotkeyStatus;

namespace {

// Shift plus Super, the modifiers of the capture shortcut.
constexpr Qt::KeyboardModifiers ShiftSuper{Qt::ShiftModifier | Qt::MetaModifier};

// A controller on fakes, with what it reported and when.
struct Fixture {
    FakeHotkeyService hotkeys;
    FakeCursorService cursor;
    FakeScreenCapture capture;
    // The lambda reads this at each call, so a test may change it after construction and before
    // begin().
    bool compositing = true;
    FakeDisplays displays;
    // Held through a pointer so that tests can destroy the controller in mid-selection. It is
    // declared after the services it refers to, so it is destroyed before them.
    std::unique_ptr<ScreenSelectionController> controller;

    // Every selected rectangle, in the order it arrived.
    QList<QRectF> selections;
    int cancels = 0;
    // Started in report(), so that tests can measure the delay from a view's finish to the
    // outcome.
    QElapsedTimer sinceFinish;

    // The connections use the controller as context, so they go away with it, and a dropped
    // controller can no longer count outcomes.
    explicit Fixture(QList<DisplayInfo> list) : displays(std::move(list)) {
        controller = std::make_unique<ScreenSelectionController>(
            hotkeys, cursor, capture, [this] { return compositing; }, displays);
        ScreenSelectionController* c = controller.get();
        QObject::connect(c, &ScreenSelectionController::selected, c,
                         [this](const QRectF& rect) { selections << rect; });
        QObject::connect(c, &ScreenSelectionController::cancelled, c, [this] { ++cancels; });
    }
    // Selections and cancellations together; each finished selection should produce exactly one.
    int outcomes() const { return int(selections.size()) + cancels; }

    // value() returns null for an index out of range, for example once the overlays are taken
    // down.
    SelectionWindow* window(int i) const { return controller->overlayWindows().value(i); }
    // Reports through the view, as a mouse release or right click would.
    void report(int i, std::optional<QRectF> localRect, bool cancelled) {
        // The timer starts before the emit, because the controller may react during it.
        sinceFinish.start();
        emit window(i)->view()->finished(localRect, cancelled);
    }
    // Searches the fake's registrations for key code 53 with no modifiers, the key these tests
    // press as Escape.
    bool escapeRegistered() const {
        for (const auto& [ref, r] : hotkeys.registrations) {
            if (r.keyCode == 53 && r.modifiers == Qt::NoModifier)
                return true;
        }
        return false;
    }
};

QList<DisplayInfo> threeDisplays() {
    // Display ids 11, 22 and 33. The third lies left of the primary, from y 200 to y 1100.
    return {display(QRect(0, 0, 1920, 1080), 11), display(QRect(1920, 0, 1080, 1200), 22),
            display(QRect(-1440, 200, 1440, 900), 33)};
}

} // namespace

class ScreenSelectionControllerTest : public QObject {
    Q_OBJECT

private slots:
    // Enables every lettrix logging category, so the controller's trace shows in the test log.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("lettrix.*=true")); }

    void beginCoversEveryDisplayAndFinishUndoesIt() {
        Fixture f(threeDisplays());
        f.controller->begin();

        const QList<SelectionWindow*> windows = f.controller->overlayWindows();
        // There is one overlay per display, in display-list order, each on its display's geometry.
        QCOMPARE(windows.size(), 3);
        QList<QPointer<SelectionWindow>> alive;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(windows[i]->isVisible());
            QCOMPARE(windows[i]->geometry(), f.displays.list[i].geometry);
            alive << windows[i];
        }
        // The pointer is hidden once per display, counted by display id.
        QCOMPARE(f.cursor.hides, 3);
        QCOMPARE(f.cursor.hidden, (std::map<std::uint32_t, int>{{11, 1}, {22, 1}, {33, 1}}));
        QVERIFY(f.escapeRegistered());
        // A single handler covers the whole selection.
        QCOMPARE(f.hotkeys.handlers.size(), size_t(1));

        // The bottom-left corner of the display left of the primary, whose bottom edge is
        // 1100 below the primary's top.
        f.report(2, QRectF(0, 850, 100, 50), false);

        // Taken down at once; the outcome follows later.
        QVERIFY(f.controller->overlayWindows().isEmpty());
        // The windows are hidden but not yet deleted; the QPointer list follows their later
        // release.
        for (SelectionWindow* w : windows)
            QVERIFY(!w->isVisible());
        QCOMPARE(f.cursor.shows, 3);
        QCOMPARE(f.cursor.hidden, (std::map<std::uint32_t, int>{{11, 0}, {22, 0}, {33, 0}}));
        QVERIFY(f.hotkeys.registrations.empty());
        QVERIFY(f.hotkeys.handlers.empty());
        // Teardown is immediate, but the outcome is not delivered during the view's emit.
        QCOMPARE(f.outcomes(), 0);

        QTRY_COMPARE(f.outcomes(), 1);
        // The outcome arrives no sooner than 80 ms after the finish.
        QVERIFY(f.sinceFinish.elapsed() >= 80);
        // The view rect (0, 850) on the display at (-1440, 200) becomes (-1440, 200 + 850 = 1050).
        QCOMPARE(f.selections, QList<QRectF>{QRectF(-1440, 1050, 100, 50)});
        // The panels are released too.
        QTRY_VERIFY(
            std::none_of(alive.begin(), alive.end(), [](const auto& w) { return bool(w); }));
    }

    void displayWithoutIdentifierStillGetsAnOverlay() {
        Fixture f({display(QRect(0, 0, 1920, 1080), 5), display(QRect(1920, 0, 800, 600), {}),
                   display(QRect(2720, 0, 800, 600), 7)});
        f.controller->begin();
        QCOMPARE(f.controller->overlayWindows().size(), 3);
        // The display with no id gets an overlay, but the pointer is hidden only on the two
        // displays with ids.
        QCOMPARE(f.cursor.hides, 2);
        QCOMPARE(f.cursor.hidden, (std::map<std::uint32_t, int>{{5, 1}, {7, 1}}));
        f.report(1, std::nullopt, true);
        QCOMPARE(f.cursor.shows, 2);
        QCOMPARE(f.cursor.hidden, (std::map<std::uint32_t, int>{{5, 0}, {7, 0}}));
        QTRY_COMPARE(f.cancels, 1);
    }

    // The display list may change between begin and finish; the pointer is shown again
    // exactly where it was hidden.
    void displayRemovedWhileSelectingKeepsTheCursorBalanced() {
        Fixture f(threeDisplays());
        f.controller->begin();
        // Display 33 leaves the list and 44 arrives. The pointer is still shown on 33 and never
        // touched on 44, because the controller uses the ids it hid on.
        f.displays.list.removeLast();
        f.displays.list.append(display(QRect(3000, 0, 800, 600), 44));
        f.report(0, QRectF(10, 10, 20, 20), false);
        QCOMPARE(f.cursor.hidden, (std::map<std::uint32_t, int>{{11, 0}, {22, 0}, {33, 0}}));
        QCOMPARE(f.cursor.hides, f.cursor.shows);
        QTRY_COMPARE(f.outcomes(), 1);
    }

    void oneOutcomeWhateverEndsTheSelection_data() {
        QTest::addColumn<QString>("sequence");
        QTest::addColumn<int>("selections");
        QTest::addColumn<int>("cancels");
        // w = a window reports a rectangle, r = a window reports a cancellation,
        // e = Escape pressed (handled on the next turn of the event loop).
        QTest::newRow("two windows report") << "ww" << 1 << 0;
        // The first report decides the outcome, and later ones are ignored.
        QTest::newRow("release, then a right click") << "wr" << 1 << 0;
        QTest::newRow("right click, then the release") << "rw" << 0 << 1;
        QTest::newRow("Escape") << "e" << 0 << 1;
        // A second Escape in the same turn adds no second cancellation.
        QTest::newRow("Escape twice quickly") << "ee" << 0 << 1;
        // Escape is only queued, so the window's report, delivered in the same turn, decides
        // first.
        QTest::newRow("Escape queued, a window reports first") << "ew" << 1 << 0;
    }
    void oneOutcomeWhateverEndsTheSelection() {
        QFETCH(QString, sequence);
        QFETCH(int, selections);
        QFETCH(int, cancels);
        Fixture f(threeDisplays());
        f.controller->begin();
        const QList<SelectionWindow*> windows = f.controller->overlayWindows();
        // All steps fire in one turn of the event loop, before any queued work runs.
        for (const QChar step : sequence) {
            if (step == QLatin1Char('e')) {
                // press() returns whether some installed handler took the key.
                f.hotkeys.press(53, Qt::NoModifier);
            } else {
                // A window already taken down can still deliver a late report.
                emit windows[1]->view()->finished(step == QLatin1Char('w')
                                                      ? std::optional<QRectF>(QRectF(1, 2, 3, 4))
                                                      : std::nullopt,
                                                  step == QLatin1Char('r'));
            }
        }
        QTRY_COMPARE(f.outcomes(), 1);
        QTest::qWait(150); // a second outcome would come 80 ms after a second finish
        QCOMPARE(int(f.selections.size()), selections);
        QCOMPARE(f.cancels, cancels);
    }

    void captureShortcutDuringSelectionCancelsIt() {
        Fixture f(threeDisplays());
        // The capture shortcut, registered for the life of the process by an older handler.
        int triggers = 0;
        HotkeyService::Ref shortcut = 0;
        f.hotkeys.installHandler([&](HotkeyService::Ref pressed) {
            if (pressed != shortcut)
                return false;
            ++triggers;
            return true;
        });
        // A ref of 0 would mean the registration failed.
        shortcut = f.hotkeys.registerHotkey(25, ShiftSuper).ref;
        QVERIFY(shortcut != 0);

        f.controller->begin();
        // During the selection the controller's handler takes this press as a cancellation. The
        // older handler never sees it, so triggers stays 0.
        QVERIFY(f.hotkeys.press(25, ShiftSuper));
        QTRY_COMPARE(f.cancels, 1);
        QCOMPARE(triggers, 0);
        QVERIFY(f.selections.isEmpty());

        // Once the selection is over, the shortcut triggers captures again.
        QVERIFY(f.hotkeys.press(25, ShiftSuper));
        // The controller's handler was removed when the selection finished, so the press reaches
        // the older handler.
        QCOMPARE(triggers, 1);
    }

    void ownerDroppingTheControllerBeforeTheOutcomeSilencesIt() {
        Fixture f(threeDisplays());
        f.controller->begin();
        // The report and Escape both come before the controller is dropped, in the same turn.
        f.report(0, QRectF(10, 10, 20, 20), false);
        f.hotkeys.press(53, Qt::NoModifier);
        f.controller.reset();
        // This waits well past the 80 ms outcome delay.
        QTest::qWait(200); // well past the 80 ms
        QCOMPARE(f.outcomes(), 0);
    }

    void escapeQueuedAndOwnerGoneDoesNothing() {
        Fixture f(threeDisplays());
        f.controller->begin();
        QVERIFY(f.hotkeys.press(53, Qt::NoModifier));
        f.controller.reset(); // the queued cancellation must not reach a dead controller
        QTest::qWait(150);
        QCOMPARE(f.outcomes(), 0);
        // The pointer shown once for every hide.
        QCOMPARE(f.cursor.hides, f.cursor.shows);
    }

    // The capture flow may drop a controller that never finished.
    void droppedUnfinishedControllerTakesEverythingDown() {
        Fixture f(threeDisplays());
        f.controller->begin();
        QList<QPointer<SelectionWindow>> windows;
        for (SelectionWindow* w : f.controller->overlayWindows())
            windows << w;
        // Destroying an unfinished controller deletes the overlays at once, since the QPointers
        // are null without waiting. It also shows the pointer again and removes its hotkeys.
        f.controller.reset();
        for (const auto& w : windows)
            QVERIFY(!w);
        QCOMPARE(f.cursor.hides, 3);
        QCOMPARE(f.cursor.shows, 3);
        QVERIFY(f.hotkeys.registrations.empty());
        QVERIFY(f.hotkeys.handlers.empty());
        QTest::qWait(150);
        QCOMPARE(f.outcomes(), 0);
    }

    void escapeHandlerRefused() {
        Fixture f(threeDisplays());
        // When the fake refuses the handler, the controller registers no Escape either.
        f.hotkeys.installStatus = HotkeyStatus::Refused;
        f.controller->begin();
        QVERIFY(f.hotkeys.handlers.empty());
        QVERIFY(f.hotkeys.registrations.empty());
        // With no handler installed, nobody takes the press.
        QVERIFY(!f.hotkeys.press(53, Qt::NoModifier));
        // A right click still ends it.
        f.report(0, std::nullopt, true);
        QTRY_COMPARE(f.cancels, 1);
    }

    void escapeAlreadyTaken() {
        Fixture f(threeDisplays());
        // Escape is preset as taken, so its registration fails, but the controller's handler stays
        // installed.
        f.hotkeys.taken.push_back({53, Qt::NoModifier});
        f.controller->begin();
        QVERIFY(!f.escapeRegistered());
        QCOMPARE(f.hotkeys.handlers.size(), size_t(1)); // stays until finish
        f.report(0, std::nullopt, true);
        QVERIFY(f.hotkeys.handlers.empty());
        QTRY_COMPARE(f.cancels, 1);
    }

    void noDisplaysEndsOnlyByEscape() {
        // With no displays there are no overlays and no hidden pointer; only Escape can finish.
        Fixture f({});
        f.controller->begin();
        QVERIFY(f.controller->overlayWindows().isEmpty());
        QCOMPARE(f.cursor.hides, 0);
        QVERIFY(f.hotkeys.press(53, Qt::NoModifier));
        QTRY_COMPARE(f.cancels, 1);
        // No shows follow, because nothing was hidden.
        QCOMPARE(f.cursor.shows, 0);
    }

    void dragFarBeyondTheDisplayIsReportedUnclipped() {
        Fixture f(threeDisplays());
        f.controller->begin();
        // Display 0 sits at the desktop origin, so view and desktop coordinates are equal and
        // nothing is clipped to the display.
        f.report(0, QRectF(-5000.5, -3920.25, 90000, 12000.25), false);
        QTRY_COMPARE(f.outcomes(), 1);
        QCOMPARE(f.selections, QList<QRectF>{QRectF(-5000.5, -3920.25, 90000, 12000.25)});
    }

    void withoutCompositorEachOverlayShowsItsDisplay() {
        // The primary is not at the root's origin: each display is captured where it is.
        Fixture f({display(QRect(1920, 0, 1080, 1200), 1), display(QRect(0, 0, 1920, 1080), 2)});
        // Without compositing, each overlay paints a captured picture of its display instead of
        // being translucent.
        f.compositing = false;
        f.capture.fill = QColor(10, 200, 30);
        f.controller->begin();
        // One capture request per display, in list order, each for that display's own geometry.
        QCOMPARE(f.capture.requests,
                 (QList<QRectF>{QRectF(1920, 0, 1080, 1200), QRectF(0, 0, 1920, 1080)}));
        for (SelectionWindow* w : f.controller->overlayWindows())
            QVERIFY(!w->testAttribute(Qt::WA_TranslucentBackground));
        // Inside a selection the display shows through unveiled.
        SelectionView* view = f.window(1)->view();
        // Disconnecting finished lets the drag run without ending the selection.
        QObject::disconnect(view, &SelectionView::finished, nullptr, nullptr);
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(view, QPoint(300, 300));
        // (200, 200) lies inside the dragged rectangle from (100, 100) to (300, 300), so the
        // captured fill shows there unveiled.
        QCOMPARE(view->grab().toImage().pixelColor(200, 200), QColor(10, 200, 30));
    }

    void withCompositorNothingIsCaptured() {
        Fixture f(threeDisplays());
        f.controller->begin();
        // With the default compositing on, the overlays need no capture.
        QVERIFY(f.capture.requests.isEmpty());
        for (SelectionWindow* w : f.controller->overlayWindows())
            QVERIFY(w->testAttribute(Qt::WA_TranslucentBackground));
    }

    // Where the clipboard goes only to the focused client, the overlay the rectangle was
    // drawn on stays up, unveiled and deaf, until its taker lets it go.
    void focusKeptOnlyAfterASelectionWhereAsked_data() {
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("kept");
        QTest::newRow("selected") << true << false << true;
        QTest::newRow("cancelled") << true << true << false;
        QTest::newRow("not asked") << false << false << false;
    }
    void focusKeptOnlyAfterASelectionWhereAsked() {
        QFETCH(bool, asked);
        QFETCH(bool, cancelled);
        QFETCH(bool, kept);
        Fixture f(threeDisplays());
        f.compositing = false;
        f.capture.fill = QColor(10, 200, 30);
        // This must be asked before begin().
        if (asked)
            f.controller->keepFocusAfterSelection();
        f.controller->begin();
        const QList<SelectionWindow*> windows = f.controller->overlayWindows();
        // The drag happens on overlay 1, so that overlay is the one that can be kept.
        QPointer<SelectionWindow> source = windows[1];
        QPointer<SelectionWindow> other = windows[0];
        SelectionView* view = source->view();
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(view, QPoint(300, 300));
        if (cancelled)
            QTest::mouseClick(view, Qt::RightButton, {}, QPoint(300, 300));
        else
            QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(300, 300));

        QTRY_COMPARE(f.outcomes(), 1);
        QCOMPARE(f.selections.size(), cancelled ? 0 : 1);
        // The caller takes ownership. It is null unless focus keeping was asked and the selection
        // succeeded.
        std::unique_ptr<SelectionWindow> keeper = f.controller->takeFocusKeeper();
        QCOMPARE(bool(keeper), kept);
        // The other overlays are released later, hence the QTRY.
        QTRY_VERIFY(!other);
        if (!kept) {
            QTRY_VERIFY(!source);
            return;
        }
        QCOMPARE(keeper.get(), source.data());
        QVERIFY(keeper->isVisible());
        // A busy pointer signals that the kept overlay is only waiting.
        QCOMPARE(keeper->cursor().shape(), Qt::BusyCursor);
        // The display as it was everywhere: no veil, no border, no crosshair, no badge,
        // and a new drag draws none.
        QTest::mousePress(view, Qt::LeftButton, {}, QPoint(400, 400));
        QTest::mouseMove(view, QPoint(600, 600));
        const QImage shown = view->grab().toImage();
        // The points lie inside and outside both the old and the new drag rectangles, and all must
        // show the bare capture.
        for (const QPoint p : {QPoint(50, 50), QPoint(100, 100), QPoint(200, 200), QPoint(300, 300),
                               QPoint(500, 500), QPoint(600, 600)})
            QCOMPARE(shown.pixelColor(p), QColor(10, 200, 30));
        QVERIFY(!view->selection());
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(600, 600));
        // The kept overlay is deaf, so a release adds no second outcome.
        QCOMPARE(f.outcomes(), 1);
    }

    // Cropped from a picture taken before the overlays, the outcome waits for nothing: it
    // comes before a timer of half the usual wait that starts with the release.
    void outcomeAtOnceWhereNothingIsWaitedFor() {
        Fixture f(threeDisplays());
        // This must be asked before begin().
        f.controller->reportAtOnce();
        f.controller->begin();
        f.report(0, QRectF(10, 10, 100, 50), false);
        // Even at once, the outcome is not emitted within the view's finish; it comes from the
        // event loop.
        QCOMPARE(f.outcomes(), 0); // still from the event loop
        bool timerFired = false;
        bool timerFirst = false;
        // 40 ms is half of the usual 80 ms wait. PreciseTimer keeps the timer close to its
        // interval.
        QTimer::singleShot(40, Qt::PreciseTimer, [&] {
            timerFired = true;
            // Records whether the outcome was still missing when the timer fired.
            timerFirst = f.outcomes() == 0;
        });
        QTRY_VERIFY(timerFired);
        QVERIFY(!timerFirst);
        QCOMPARE(f.outcomes(), 1);
        QCOMPARE(f.selections, QList<QRectF>{QRectF(10, 10, 100, 50)});
    }

    void overlaysNeverTakeTheFocus() {
        Fixture f(threeDisplays());
        f.controller->begin();
        for (SelectionWindow* w : f.controller->overlayWindows()) {
            const Qt::WindowFlags flags = w->windowFlags();
            // These flags together keep the overlays above everything, unframed and outside window
            // management, without taking the keyboard focus.
            QVERIFY(flags & Qt::WindowDoesNotAcceptFocus);
            QVERIFY(flags & Qt::X11BypassWindowManagerHint);
            QVERIFY(flags & Qt::WindowStaysOnTopHint);
            QVERIFY(flags & Qt::FramelessWindowHint);
            QCOMPARE(w->windowType(), Qt::Tool);
            // Shown without activation, so the previously focused window keeps the focus.
            QVERIFY(w->testAttribute(Qt::WA_ShowWithoutActivating));
            QVERIFY(!w->isActiveWindow());
        }
    }
};

// QTEST_MAIN here builds a QApplication, which the overlay widgets need.
QTEST_MAIN(ScreenSelectionControllerTest)
#include "ScreenSelectionControllerTest.moc"
