// SPDX-License-Identifier: Apache-2.0
#include "common/LogContract.h"
#include "common/Settings.h"
#include "e2e/LettrixProcess.h"
#include "platform/x11/X11Reply.h"
#include "support/OtherXClient.h"
#include "support/X11TestSupport.h"

#include <QSettings>
#include <QTest>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// True while some client holds the grab of this key and state.
bool isGrabbed(xcb_keycode_t key, std::uint16_t state) {
    // Opens a separate connection so the probe never shares a grab with the client under test; an
    // error reply to the checked grab means another client already holds this key and state.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const platform::x11::Reply<xcb_generic_error_t> error(xcb_request_check(
        c, xcb_grab_key_checked(c, 0, root, state, key, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)));
    const bool grabbed = bool(error);
    // Disconnecting drops any grab this probe obtained, so a probe that found the key free does
    // not leave it taken.
    xcb_disconnect(c); // gives back a grab we may have got
    return grabbed;
}

} // namespace

// The tray app registers the stored shortcut at launch, or as soon as another program
// holding it at launch lets go, and a real press of it starts a capture.
class AppShortcutTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives the stored settings value (empty for none), the xdotool key spec, the X
    // keycode and modifier state expected in the grab, the display text expected in the log, and
    // whether another client grabs the key before launch.
    void pressStartsACapture_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("keycode");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("display");
        QTest::addColumn<bool>("heldAtLaunch");
        // No stored value, so the app must fall back to its default Shift+Super+9.
        QTest::newRow("default") << QByteArray() << "shift+super+9" << 18
                                 << int(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4) << "Shift+Super+9"
                                 << false;
        // A stored JSON shortcut must override the default; the expected grab for it is X keycode
        // 45 with Control and Mod1, and the log shows Ctrl+Alt+K.
        QTest::newRow("stored") << QByteArray(R"({"keyCode":40,"modifierFlagsRaw":786432})")
                                << "ctrl+alt+k" << 45 << int(XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1)
                                << "Ctrl+Alt+K" << false;
        QTest::newRow("held by another program at launch")
            << QByteArray() << "shift+super+9" << 18 << int(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4)
            << "Shift+Super+9" << true;
    }
    void pressStartsACapture() {
        QFETCH(QByteArray, stored);
        QFETCH(QString, keys);
        QFETCH(int, keycode);
        QFETCH(int, state);
        QFETCH(QString, display);
        QFETCH(bool, heldAtLaunch);

        // Created for every row but only grabs in the held row; while holding the grab it receives
        // the presses the app cannot.
        OtherXClient other;
        if (heldAtLaunch)
            QVERIFY(other.grab(xcb_keycode_t(keycode), std::uint16_t(state)));
        LettrixProcess app;
        // The value is written into the app's own config file before start(), so the app reads it
        // at launch.
        if (!stored.isEmpty()) {
            QSettings settings(app.configDir() + QStringLiteral("/Lettrix/Lettrix.conf"),
                               QSettings::IniFormat);
            settings.setValue(Settings::ShortcutKey, stored);
        }
        QVERIFY(app.start());
        const char* hotkey = "lettrix.hotkey";
        // Waits up to 10 s from the start of the log for the install line naming the expected
        // display text.
        QVERIFY(app.waitFor(LettrixProcess::line(hotkey, LogContract::InstallingShortcut,
                                                 QLatin1Char(' ') + display),
                            0, 10000) >= 0);
        if (heldAtLaunch) {
            QVERIFY(app.waitFor(LettrixProcess::line(hotkey, LogContract::ShortcutRefused), 0,
                                10000) >= 0);
            // While the other client holds the grab, the press must reach it and not the app.
            QCOMPARE(X11TestSupport::run(QStringLiteral("xdotool key ") + keys), 0);
            int seen = 0; // the macro reads its expression twice: count what each read drains
            QTRY_VERIFY((seen += other.pressesReceived()) == 1);
            // Releasing the grab lets the app's periodic retry succeed, hence the longer 15 s wait
            // below.
            other.ungrab(xcb_keycode_t(keycode), std::uint16_t(state));
            // Tried again every few seconds.
            QVERIFY(app.waitFor(LettrixProcess::line(hotkey, LogContract::RegisteredShortcut), 0,
                                15000) >= 0);
        }
        // Polls until the server reports the combination taken by someone; in the held row the
        // other client has let go, so the holder must be the app.
        QTRY_VERIFY(isGrabbed(xcb_keycode_t(keycode), std::uint16_t(state)));
        // No capture may have begun before the real press below.
        QCOMPARE(app.find(LettrixProcess::line("lettrix.app", LogContract::CaptureBegins)), -1);

        QCOMPARE(X11TestSupport::run(QStringLiteral("xdotool key ") + keys), 0);
        const int pressed = app.waitFor(
            LettrixProcess::line(hotkey, LogContract::ShortcutPressed, QLatin1Char(' ') + display),
            0, 10000);
        QVERIFY(pressed >= 0);
        // Searching from the press line's index and requiring a later index proves the capture
        // followed the press.
        QVERIFY(app.waitFor(LettrixProcess::line("lettrix.app", LogContract::CaptureBegins),
                            pressed, 10000) > pressed);
        // A refusal is only acceptable in the held row; on failure the whole log is printed to
        // show what happened.
        QVERIFY2(heldAtLaunch ||
                     app.find(LettrixProcess::line(hotkey, LogContract::ShortcutRefused)) < 0,
                 qPrintable(app.lines().join(QLatin1Char('\n'))));

        app.stop();
        // Stopping the app must give the grab back to the server.
        QTRY_VERIFY(!isGrabbed(xcb_keycode_t(keycode), std::uint16_t(state)));
    }
};

QTEST_GUILESS_MAIN(AppShortcutTest)
#include "AppShortcutTest.moc"
