// SPDX-License-Identifier: Apache-2.0
#include "app/AppDelegate.h"
#include "app/TrayMenu.h"
#include "fakes/FakePlatform.h"
#include "fakes/FakeRecognizer.h"
#include "hotkey/HotkeyManager.h"
#include "selection/ScreenSelectionController.h"
#include "settings/SettingsView.h"
#include "support/ImageChecks.h"
#include "support/OwnSettings.h"
#include "support/X11TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Two monitors that main sets through xrandr before the application starts: a 1920 × 1080 one at
// the origin and a taller 1080 × 1200 one to its right, so the right one's centre is (2460, 600).
const QRect kLeft(0, 0, 1920, 1080), kRight(1920, 0, 1080, 1200);

// A launched delegate on fakes.
struct Fixture {
    // Declared before the delegate, so it is destroyed after it; the tests still read the fake hot
    // keys, permission and relauncher through it after take() has handed the services over.
    FakePlatform fakes;
    std::unique_ptr<AppDelegate> delegate;

    explicit Fixture(bool permissionGranted = true) {
        // Set before the delegate starts, so launch already sees it; false leaves a permission
        // watcher running, which quitReleasesEverything relies on.
        fakes.permission->granted = permissionGranted;
        delegate = std::make_unique<AppDelegate>(fakes.take(), std::make_unique<FakeRecognizer>());
        // A refused launch aborts the whole test run rather than one test.
        if (!delegate->start())
            qFatal("launch refused");
    }

    QList<QAction*> items() const { return delegate->menu()->menu()->actions(); }
    // Compares only the text before the first tab, so "Capture Text…\tShift+Super+9" still matches
    // "Capture Text…" whatever hint is shown.
    QAction* item(const QString& title) const {
        for (QAction* a : items())
            if (a->text().section(QLatin1Char('\t'), 0, 0) == title)
                return a;
        return nullptr;
    }
    // The hint the capture item shows after a tab.
    QString captureKeys() const {
        // Empty when the label has no tab, which is how a missing hint shows.
        return delegate->menu()->captureItem()->text().section(QLatin1Char('\t'), 1);
    }
};

// Counts every top-level SettingsView, so reopening the window can be shown not to make a second
// one.
int settingsWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        n += qobject_cast<SettingsView*>(w) ? 1 : 0;
    return n;
}

} // namespace

class TrayIconTest : public QObject {
    Q_OBJECT

private:
    OwnSettings ownSettings;
    QTemporaryDir config;

private slots:
    // Test mode for standard paths and XDG_CONFIG_HOME in a temporary directory keep every
    // Fixture's settings away from the real user's files.
    void initTestCase() {
        QVERIFY(ownSettings.isValid());
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        // Relies on the two monitors main set up.
        QCOMPARE(QGuiApplication::screens().size(), 2);
    }

    void trayIconCarriesTheMenu() {
        Fixture f;
        QSystemTrayIcon* tray = f.delegate->trayIcon();
        QVERIFY(tray);
        QCOMPARE(tray->toolTip(), QStringLiteral("Lettrix"));
        // At 22 px, more than 30 visible pixels shows that the icon is not blank.
        QVERIFY(ImageChecks::visiblePixels(tray->icon(), 22) > 30);
        QVERIFY(tray->isVisible()); // docks as soon as a tray is there
        QCOMPARE(tray->contextMenu(), f.delegate->menu()->menu());
        // Seven actions, separators included.
        QCOMPARE(f.items().size(), 7);
        QVERIFY(f.item("Capture Text…") && f.item("Settings…") && f.item("Quit Lettrix"));
    }

    // The capture item shows the hot-key manager's shortcut from the start and follows
    // every change on a later turn of the main loop.
    void captureItemFollowsTheShortcut_data() {
        QTest::addColumn<quint32>("keyCode");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Ctrl+Alt+K")
            << 40u << (Qt::ControlModifier | Qt::AltModifier) << "Ctrl+Alt+K";
        QTest::newRow("Alt+F1") << 122u << Qt::KeyboardModifiers(Qt::AltModifier) << "Alt+F1";
        QTest::newRow("F13") << 0x69u << Qt::KeyboardModifiers(Qt::ControlModifier) << "Ctrl+F13";
        // Held by another program, so never registered: no hint.
        QTest::newRow("taken") << 38u << (Qt::ControlModifier | Qt::AltModifier) << "";
    }
    void captureItemFollowsTheShortcut() {
        QFETCH(quint32, keyCode);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, shown);
        Fixture f;
        // An empty expectation marks the row whose combination the fake hot-key service reports as
        // already taken, registered before the update so that it fails.
        if (shown.isEmpty())
            f.fakes.hotkeys->taken.push_back({keyCode, modifiers});
        // The default shortcut's hint is present as soon as the delegate has started, with no
        // event-loop turn.
        QCOMPARE(f.captureKeys(), "Shift+Super+9"); // applied at subscription
        f.delegate->hotkeys().updateShortcut(Shortcut{keyCode, modifiers});
        // Right after the update the old hint remains; QTRY_COMPARE then spins the event loop
        // until the new one (or none) arrives.
        QCOMPARE(f.captureKeys(), "Shift+Super+9"); // delivered later, not from within
        QTRY_COMPARE(f.captureKeys(), shown);
        // Going back to the default restores the hint, even after a failed registration emptied
        // it.
        f.delegate->hotkeys().updateShortcut(Shortcut::defaultShortcut());
        QTRY_COMPARE(f.captureKeys(), "Shift+Super+9");
    }

    void captureItemStartsACapture() {
        Fixture f;
        f.item("Capture Text…")->trigger();
        ScreenSelectionController* controller = f.delegate->currentSelection();
        QVERIFY(controller);
        // A second trigger while a selection is open must keep the same controller rather than
        // start another.
        f.item("Capture Text…")->trigger(); // refused while one is open
        QCOMPARE(f.delegate->currentSelection(), controller);
        // Emitting cancelled must clear the delegate's current selection.
        emit controller->cancelled();
        QVERIFY(!f.delegate->currentSelection());
    }

    // One settings window, made on first use and shown again afterwards with the page
    // that was chosen last; fixed at 480 × 360 and centred on the screen in use.
    void settingsWindowIsMadeOnce_data() {
        QTest::addColumn<QRect>("screen");
        QTest::newRow("pointer on the primary screen") << kLeft;
        QTest::newRow("pointer on the other screen") << kRight;
    }
    void settingsWindowIsMadeOnce() {
        QFETCH(QRect, screen);
        Fixture f;
        QCursor::setPos(screen.center());
        // The pointer move reaches the X server asynchronously, so wait until it is reported back.
        QTRY_COMPARE(QCursor::pos(), screen.center());
        QVERIFY(!f.delegate->settings());
        f.item("Settings…")->trigger();
        SettingsView* window = f.delegate->settings();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(window->windowTitle(), QStringLiteral("Lettrix — Settings"));
        QCOMPARE(window->size(), QSize(480, 360));
        QCOMPARE(window->minimumSize(), window->maximumSize()); // not resizable
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(window->isWindow());
        const QScreen* shownOn = QGuiApplication::screenAt(screen.center());
        // Centred on the available area of the screen under the pointer, not on the primary
        // screen.
        QCOMPARE(window->geometry().center(), shownOn->availableGeometry().center());
        QCOMPARE(window->selection(), SettingsView::Tab::General);

        // The chosen page must survive closing and reopening the window.
        window->setSelection(SettingsView::Tab::About);
        window->close();
        QTRY_VERIFY(!window->isVisible());
        f.item("Settings…")->trigger();
        QCOMPARE(f.delegate->settings(), window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->selection(), SettingsView::Tab::About);
        QCOMPARE(settingsWindows(), 1);
    }

    // Quitting runs the normal termination: the hot key is released and a running
    // permission watcher stops.
    void quitReleasesEverything_data() {
        QTest::addColumn<bool>("permissionGranted");
        QTest::newRow("permission granted") << true;
        QTest::newRow("watcher running") << false;
    }
    void quitReleasesEverything() {
        QFETCH(bool, permissionGranted);
        Fixture f(permissionGranted);
        QCOMPARE(f.delegate->isWatchingScreenRecording(), !permissionGranted);
        QCOMPARE(f.fakes.hotkeys->registrations.size(), size_t(1));
        // Queued so that the trigger runs inside the exec below; quitting must end that loop with
        // code 0.
        QTimer::singleShot(0, f.delegate.get(), [&] { f.item("Quit Lettrix")->trigger(); });
        QTimer safetyNet;
        // Ends the loop with 1 after 5 s, so a quit that never finishes fails the QCOMPARE instead
        // of hanging.
        safetyNet.callOnTimeout([] { QCoreApplication::exit(1); });
        safetyNet.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
        // After quitting the fake shows no hot-key registration or handler, no watcher and no
        // relaunch.
        QVERIFY(f.fakes.hotkeys->registrations.empty());
        QVERIFY(f.fakes.hotkeys->handlers.empty());
        QVERIFY(!f.delegate->isWatchingScreenRecording());
        QCOMPARE(f.fakes.relauncher->launches, 0);
    }
};

int main(int argc, char** argv) {
    // The monitors must exist before QApplication is made, so that it sees both screens from the
    // start.
    if (!X11TestSupport::setMonitors({kLeft, kRight})) {
        fprintf(stderr, "xrandr could not set the monitors\n");
        return 1;
    }
    QApplication app(argc, argv);
    TrayIconTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TrayIconTest.moc"
