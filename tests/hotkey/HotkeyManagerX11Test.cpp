// SPDX-License-Identifier: Apache-2.0
#include "common/Settings.h"
#include "hotkey/HotkeyManager.h"
#include "platform/x11/X11HotkeyService.h"
#include "platform/x11/X11KeyboardLayout.h"
#include "platform/x11/X11Reply.h"
#include "support/OtherXClient.h"
#include "support/X11TestSupport.h"

#include <QApplication>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

// X modifier masks for Shift and Mod4, the state used when grabbing the default shortcut.
constexpr std::uint16_t ShiftSuper = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4;
constexpr xcb_keycode_t NineKeycode = 18;
const QString TakenDefault = QStringLiteral(
    "Shift+Super+9 is already taken by the desktop or another app. Free it up in your "
    "desktop's keyboard shortcut settings, or pick a different combination.");

using X11TestSupport::xdotool;

} // namespace

class HotkeyManagerX11Test : public QObject {
    Q_OBJECT

private:
    QTemporaryDir config;
    // Declared before manager, so the manager, which uses the service, is destroyed first;
    // cleanup() resets them in the same order.
    std::unique_ptr<platform::x11::X11HotkeyService> service;
    std::unique_ptr<HotkeyManager> manager;
    int triggers = 0;
    // A second X client used to grab keys first, read the modifier state and check whether
    // combinations are free.
    OtherXClient other;

    // Replacing the manager destroys the previous one and its connection; the new one reads
    // whatever settings are stored now.
    void makeManager() {
        manager = std::make_unique<HotkeyManager>(*service);
        connect(manager.get(), &HotkeyManager::triggered, this, [this] { ++triggers; });
    }
    // Toggles Caps Lock and Num Lock only where the current server state differs, then polls until
    // the server reports the wanted state.
    void setLocks(bool caps, bool num) {
        const std::uint16_t state = other.modifierState();
        if (bool(state & XCB_MOD_MASK_LOCK) != caps)
            QCOMPARE(xdotool(QStringLiteral("key Caps_Lock")), 0);
        if (bool(state & XCB_MOD_MASK_2) != num)
            QCOMPARE(xdotool(QStringLiteral("key Num_Lock")), 0);
        QTRY_COMPARE(bool(other.modifierState() & XCB_MOD_MASK_LOCK), caps);
        QTRY_COMPARE(bool(other.modifierState() & XCB_MOD_MASK_2), num);
    }

private slots:
    void initTestCase() {
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        // The real layout, so key names come from the running X server's keymap.
        platform::setKeyboardLayout(std::make_shared<platform::x11::X11KeyboardLayout>());
    }
    void init() {
        Settings::store().remove(Settings::ShortcutKey);
        triggers = 0;
        // A fresh service and manager per test, so no grab or retry survives a test.
        service = std::make_unique<platform::x11::X11HotkeyService>();
        makeManager();
    }
    void cleanup() {
        manager.reset();
        service.reset();
        // Turns both locks off so a lock left on cannot affect the next test.
        setLocks(false, false);
    }

    void pressTriggersOncePerPress_data() {
        QTest::addColumn<bool>("caps");
        QTest::addColumn<bool>("num");
        QTest::newRow("no locks") << false << false;
        QTest::newRow("Num Lock on") << false << true;
        QTest::newRow("Caps Lock on") << true << false;
        QTest::newRow("both on") << true << true;
    }
    void pressTriggersOncePerPress() {
        QFETCH(bool, caps);
        QFETCH(bool, num);
        manager->install(manager->shortcut());
        QCOMPARE(manager->registrationError(), std::nullopt);
        // Locks are set after install, so the grab must already cover every lock combination.
        setLocks(caps, num);
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(triggers, 1);
        // Of these four chords only the last matches exactly, so the count rises by one.
        QCOMPARE(xdotool(QStringLiteral("key super+9 shift+9 shift+super+8 shift+super+9")), 0);
        QTRY_COMPARE(triggers, 2);
        manager->uninstall();
        // Uninstall must release the grab so another client can take it.
        QVERIFY(other.isFree(NineKeycode, ShiftSuper));
    }

    // Another client holds one lock variant of Shift+Super+9: the sentence names the
    // combination, nothing of ours stays grabbed, and a free combination clears it.
    void takenByAnotherClient() {
        // Only the Num Lock variant is held, so installing the other variants must be undone when
        // this one fails.
        QVERIFY(other.grab(NineKeycode, ShiftSuper | XCB_MOD_MASK_2));
        manager->install(manager->shortcut());
        QCOMPARE(manager->registrationError(), std::optional<QString>(TakenDefault));
        OtherXClient probe;
        for (const int locks :
             std::initializer_list<int>{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2})
            QVERIFY(probe.isFree(NineKeycode, ShiftSuper | locks));

        manager->updateShortcut(Shortcut{40, Qt::ShiftModifier | Qt::MetaModifier});
        QCOMPARE(manager->registrationError(), std::nullopt);
        QCOMPARE(xdotool(QStringLiteral("key shift+super+k")), 0);
        QTRY_COMPARE(triggers, 1);
        // Releases the grab so later tests find the key free.
        other.ungrab(NineKeycode, ShiftSuper | XCB_MOD_MASK_2);
    }

    // Taken at start by another client that lets go later: the shortcut is registered
    // by a later try, on the timer or at the next keymap change, and the sentence goes.
    void registeredOnceTheHolderLetsGo_data() {
        QTest::addColumn<bool>("onMappingChange");
        QTest::newRow("on the timer") << false;
        QTest::newRow("on a keymap change") << true;
    }
    void registeredOnceTheHolderLetsGo() {
        QFETCH(bool, onMappingChange);
        using namespace std::chrono_literals;
        // One hour keeps the timer out of the keymap row; 50 ms retries quickly in the timer row.
        manager->setRetryInterval(onMappingChange ? 1h : 50ms);
        QVERIFY(other.grab(NineKeycode, ShiftSuper));
        QSignalSpy errors(manager.get(), &HotkeyManager::registrationErrorChanged);
        manager->install(manager->shortcut());
        QCOMPARE(manager->registrationError(), std::optional<QString>(TakenDefault));
        // The press reaches the other client, which holds the grab, not the manager.
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        int seen = 0; // the macro reads its expression twice: count what each read drains
        QTRY_VERIFY((seen += other.pressesReceived()) == 1);
        QVERIFY(manager->isRetrying());

        other.ungrab(NineKeycode, ShiftSuper);
        if (onMappingChange)
            QCOMPARE(X11TestSupport::run(QStringLiteral("setxkbmap us")), 0);
        QTRY_COMPARE(manager->registrationError(), std::nullopt);
        // One emission for the refusal and one for its clearing, none for silent failed tries.
        QCOMPARE(errors.size(), 2);
        QVERIFY(!manager->isRetrying());
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(triggers, 1);
        // After the release, presses go to the manager only.
        QCOMPARE(other.pressesReceived(), 0);
        QCOMPARE(seen, 1);
    }

    void sameCombinationAgain() {
        manager->install(manager->shortcut());
        manager->updateShortcut(Shortcut::defaultShortcut());
        QCOMPARE(manager->registrationError(), std::nullopt);
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(triggers, 1);
    }

    void storedBlobThatIsNotJson() {
        Settings::store().setValue(Settings::ShortcutKey, QByteArray("\x01\x02 not json"));
        // The manager from init() was built before this value was stored, so a new one must read
        // it.
        makeManager();
        QCOMPARE(manager->shortcut(), Shortcut::defaultShortcut());
        QCOMPARE(manager->shortcut().displayString(), QStringLiteral("Shift+Super+9"));
        manager->install(manager->shortcut());
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(triggers, 1);
        // Installing the default leaves the unreadable blob untouched.
        QCOMPARE(Settings::store().value(Settings::ShortcutKey),
                 QVariant(QByteArray("\x01\x02 not json")));
        manager->updateShortcut(Shortcut{40, Qt::ControlModifier});
        // An update overwrites the blob with JSON; Control alone stores modifierFlagsRaw 262144.
        QCOMPARE(Settings::store().value(Settings::ShortcutKey),
                 QVariant(QByteArray(R"({"keyCode":40,"modifierFlagsRaw":262144})")));
    }

    // Key names come from the server's keymap and follow it when it changes; the hot
    // key keeps working across the change.
    void namesFollowTheServerKeymap() {
        manager->install(manager->shortcut());
        // Under us the expected name for key code 0x10 is Y, under de it is Z.
        QCOMPARE(Shortcut::characterFor(0x10), QStringLiteral("Y"));
        QCOMPARE(X11TestSupport::run(QStringLiteral("setxkbmap de")), 0);
        QTRY_COMPARE(Shortcut::characterFor(0x10), QStringLiteral("Z"));
        QCOMPARE(X11TestSupport::run(QStringLiteral("setxkbmap ru,us")), 0);
        // With ru,us the expected name is Y again.
        QTRY_COMPARE(Shortcut::characterFor(0x10), QStringLiteral("Y"));
        QCOMPARE((Shortcut{40, Qt::ControlModifier | Qt::AltModifier}.displayString()),
                 QStringLiteral("Ctrl+Alt+K"));
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(triggers, 1);
        // Restores the us keymap so later tests see the names they expect.
        QCOMPARE(X11TestSupport::run(QStringLiteral("setxkbmap us")), 0);
        QTRY_COMPARE(Shortcut::characterFor(0x10), QStringLiteral("Y"));
    }
};

QTEST_MAIN(HotkeyManagerX11Test)
#include "HotkeyManagerX11Test.moc"
