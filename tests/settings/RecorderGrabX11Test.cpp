// SPDX-License-Identifier: Apache-2.0
#include "common/Settings.h"
#include "fakes/FakePlatform.h"
#include "hotkey/HotkeyManager.h"
#include "hotkey/Shortcut.h"
#include "hotkey/ShortcutRecorderField.h"
#include "platform/x11/X11HotkeyService.h"
#include "platform/x11/X11KeyboardLayout.h"
#include "platform/x11/X11Reply.h"
#include "settings/GeneralTab.h"
#include "settings/WarningRow.h"
#include "support/OtherXClient.h"
#include "support/OwnSettings.h"
#include "support/X11TestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <xcb/xcb.h>

namespace {

// Keycode the other client grabs with Control and Mod1 in initTestCase; the first test presses the
// same combination through xdotool, and with the us layout it shows as Ctrl+Alt+J.
constexpr xcb_keycode_t KeycodeJ = 44;
constexpr std::uint32_t PositionJ = 38, PositionK = 40;
constexpr Qt::KeyboardModifiers ControlAlt{Qt::ControlModifier | Qt::AltModifier};

using X11TestSupport::xdotool;

} // namespace

// The recorder on a real X server, with the real hot-key service, while another
// client holds Ctrl+Alt+J on the root window.
class RecorderGrabX11Test : public QObject {
    Q_OBJECT

private:
    OwnSettings settings;
    FakeLoginItemService loginItems;
    // Rebuilt in init and destroyed in cleanup; the manager is built on a reference to the service
    // and the tab on a reference to the manager, so each must outlive the next.
    std::unique_ptr<platform::x11::X11HotkeyService> service;
    std::unique_ptr<HotkeyManager> manager;
    std::unique_ptr<GeneralTab> tab;
    // Holds its grab for the whole run, because it grabs once in initTestCase.
    OtherXClient other;
    // Counts HotkeyManager::triggered emissions; init resets it so each test starts from zero.
    int triggers = 0;

    ShortcutRecorderField* field() const { return tab->recorder(); }

    // Recording starts on the click, but focus arrives through the event loop, hence QTRY;
    // keyboardFree turning false shows our side now holds the keyboard, so presses reach the field
    // instead of the other client's grab.
    void startRecording() {
        QTest::mouseClick(field(), Qt::LeftButton);
        QVERIFY(field()->isRecording());
        QTRY_VERIFY(field()->hasFocus());
        QVERIFY(manager->isRecording());
        QVERIFY(!other.keyboardFree()); // ours now
    }

private slots:
    void initTestCase() {
        QVERIFY(settings.isValid());
        // The layout is fixed before the keyboard layout object is installed, so keycodes and
        // display names match the expectations below.
        QCOMPARE(X11TestSupport::run(QStringLiteral("setxkbmap us")), 0);
        platform::setKeyboardLayout(std::make_shared<platform::x11::X11KeyboardLayout>());
        QVERIFY(other.grab(KeycodeJ, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
    }
    void init() {
        Settings::store().remove(Settings::ShortcutKey);
        triggers = 0;
        service = std::make_unique<platform::x11::X11HotkeyService>();
        manager = std::make_unique<HotkeyManager>(*service);
        connect(manager.get(), &HotkeyManager::triggered, this, [this] { ++triggers; });
        // The stored key was removed just above, so this installs the manager's fallback shortcut,
        // which keyboardGivenBack expects to equal Shortcut::defaultShortcut and to fire on
        // Shift+Super+9.
        manager->install(manager->shortcut());
        QCOMPARE(manager->registrationError(), std::nullopt);
        tab = std::make_unique<GeneralTab>(*manager, loginItems);
        tab->show();
        tab->activateWindow();
        // The field can only take focus in an active window, which startRecording waits for.
        QVERIFY(QTest::qWaitForWindowActive(tab.get()));
        // The count is read and thrown away, so the checks against zero see only this test's
        // presses.
        other.pressesReceived(); // forget what earlier tests left
    }
    void cleanup() {
        // Reverse of construction order, so nothing is left referring to a destroyed object.
        tab.reset();
        manager.reset();
        service.reset();
    }

    // The combination another client holds reaches the field: it is shown, stored,
    // and the warning says it cannot be registered. The keyboard is free afterwards.
    void recordsACombinationAnotherClientHolds() {
        startRecording();
        QCOMPARE(xdotool(QStringLiteral("key ctrl+alt+j")), 0);
        QTRY_VERIFY(!field()->isRecording());
        QCOMPARE(field()->text(), QStringLiteral("Ctrl+Alt+J"));
        QCOMPARE(manager->shortcut(), (Shortcut{PositionJ, ControlAlt}));
        QCOMPARE(Settings::shortcut().toByteArray(), (Shortcut{PositionJ, ControlAlt}.toJson()));
        // isVisibleTo rather than isVisible, so the check holds for the row's place in the tab
        // regardless of the window's own state.
        QVERIFY(tab->warningRow()->isVisibleTo(tab.get()));
        QVERIFY(
            tab->warningRow()->message().startsWith(QStringLiteral("Ctrl+Alt+J is already taken")));
        QCOMPARE(other.pressesReceived(), 0);
        QVERIFY(!manager->isRecording());
        QVERIFY(other.keyboardFree());
    }

    // Lettrix's own shortcut pressed while recording is recorded, not a capture.
    void ownShortcutIsRecorded() {
        // Registers Ctrl+Alt+K as the live hot key before recording starts.
        manager->updateShortcut(Shortcut{PositionK, ControlAlt});
        startRecording();
        QCOMPARE(xdotool(QStringLiteral("key ctrl+alt+k")), 0);
        QTRY_VERIFY(!field()->isRecording());
        QCOMPARE(field()->text(), QStringLiteral("Ctrl+Alt+K"));
        QCOMPARE(manager->registrationError(), std::nullopt);
        // Delivers anything already queued, so a triggered emission from the press could not slip
        // past the zero check.
        QCoreApplication::processEvents();
        QCOMPARE(triggers, 0);

        // And it works again once recording is over.
        QCOMPARE(xdotool(QStringLiteral("key ctrl+alt+k")), 0);
        // Recording has ended and the shortcut is registered again, so the same press now fires
        // exactly once.
        QTRY_COMPARE(triggers, 1);
    }

    // However recording ends, the keyboard is given back and the hot key works.
    void keyboardGivenBack_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "escape";
        QTest::newRow("focus to another widget") << "focus";
        QTest::newRow("window hidden") << "hide";
    }
    void keyboardGivenBack() {
        QFETCH(QString, how);
        startRecording();
        if (how == u"escape") {
            QCOMPARE(xdotool(QStringLiteral("key Escape")), 0);
        } else if (how == u"focus") {
            // Moving focus away from the field is one of the three ways recording must end.
            tab->resetButton()->setFocus(Qt::TabFocusReason);
        } else {
            tab->hide();
        }
        QTRY_VERIFY(!field()->isRecording());
        QVERIFY(!manager->isRecording());
        QVERIFY(other.keyboardFree());
        // None of the three endings changes the assigned shortcut.
        QCOMPARE(manager->shortcut(), Shortcut::defaultShortcut());
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(triggers, 1);
    }
};

QTEST_MAIN(RecorderGrabX11Test)
#include "RecorderGrabX11Test.moc"
