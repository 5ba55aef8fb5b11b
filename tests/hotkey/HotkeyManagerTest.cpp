// SPDX-License-Identifier: Apache-2.0
#include "hotkey/HotkeyManager.h"

#include "common/Settings.h"
#include "fakes/FakePlatform.h"
#include "platform/XkbKeymapLayout.h"
#include "platform/x11/X11HotkeyService.h"
#include "platform/x11/X11KeyboardLayout.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Needed so HotkeyStatus can be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(platform::HotkeyStatus)

namespace {

using platform::HotkeyService;
using platform::HotkeyStatus;
constexpr Qt::KeyboardModifiers ShiftSuper{Qt::ShiftModifier | Qt::MetaModifier};
// Key code 122 with Ctrl+Alt; the registration failure test expects it displayed as Ctrl+Alt+F1.
const Shortcut CtrlAltF1{122, Qt::ControlModifier | Qt::AltModifier};
// Key code 40 with Shift+Super; the update test expects it stored as modifierFlagsRaw 1179648 and
// displayed as Shift+Super+K.
const Shortcut ShiftSuperK{40, ShiftSuper};
const QString TakenDefault = QStringLiteral(
    "Shift+Super+9 is already taken by the desktop or another app. Free it up in your "
    "desktop's keyboard shortcut settings, or pick a different combination.");

// Reads the raw settings value, so an absent key gives an invalid QVariant and a bad blob is
// returned unchanged for comparison.
QVariant stored() {
    return Settings::store().value(Settings::ShortcutKey);
}

} // namespace

class HotkeyManagerTest : public QObject {
    Q_OBJECT

private:
    // Replaced with a fresh instance in init(), so registrations, handlers, statuses and taken
    // lists never carry over between tests.
    FakeHotkeyService fake;
    // initTestCase points XDG_CONFIG_HOME here, so Settings::store() writes Lettrix/Lettrix.conf
    // under this directory.
    QTemporaryDir config; // settings of this process only, never the user's

    // The signal's first argument is the new error as std::optional<QString>; an empty optional
    // means the last outcome succeeded.
    static std::optional<QString> lastError(const QSignalSpy& spy) {
        return spy.last().at(0).value<std::optional<QString>>();
    }

private slots:
    void initTestCase() {
        QVERIFY(config.isValid());
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
        // A fixed "us" layout keeps display strings such as Shift+Super+9 the same on every
        // machine.
        platform::setKeyboardLayout(platform::XkbKeymapLayout::fromNames(QStringLiteral("us")));
    }
    void init() {
        // Every test starts with nothing stored, so the manager begins from the default unless the
        // test stores a value.
        Settings::store().remove(Settings::ShortcutKey);
        fake = FakeHotkeyService();
    }

    void firstLaunchUsesTheDefaultAndStoresNothing() {
        HotkeyManager manager(fake);
        QCOMPARE(manager.shortcut(), Shortcut::defaultShortcut());
        QCOMPARE(manager.registrationError(), std::nullopt);
        QVERIFY(fake.handlers.empty()); // creating registers nothing
        // Installing the default must not write it to settings; only updateShortcut stores.
        manager.install(manager.shortcut());
        QVERIFY(!stored().isValid());
        QCOMPARE(fake.registrations.size(), std::size_t(1));
        const auto& r = fake.registrations.begin()->second;
        // The default shortcut reaches the service as key code 25 with Shift and Super.
        QCOMPARE(r.keyCode, 25u);
        QCOMPARE(r.modifiers, ShiftSuper);
    }

    void storedShortcutIsUsed() {
        Settings::store().setValue(Settings::ShortcutKey, CtrlAltF1.toJson());
        HotkeyManager manager(fake);
        QCOMPARE(manager.shortcut(), CtrlAltF1);
    }

    // Unreadable or hostile stored values: the default, quickly, and the value stays.
    void badStoredValues_data() {
        // Each row is stored raw; the manager must reject it, use the default and leave the stored
        // value untouched.
        QTest::addColumn<QVariant>("value");
        QTest::newRow("not JSON") << QVariant(QByteArray("not json at all"));
        QTest::newRow("missing member") << QVariant(QByteArray(R"({"keyCode":40})"));
        // One past the largest 32-bit unsigned value, so it cannot fit a key code.
        QTest::newRow("out of range")
            << QVariant(QByteArray(R"({"keyCode":4294967296,"modifierFlagsRaw":0})"));
        // A 5000-digit number, which must be rejected rather than overflow.
        QTest::newRow("huge number") << QVariant(QByteArray(R"({"keyCode":1,"modifierFlagsRaw":)") +
                                                 QByteArray(5000, '9') + "}");
        // 200000 levels of nesting, a case where a recursive parser could exhaust the stack.
        QTest::newRow("deep JSON") << QVariant(QByteArray(200000, '[') + QByteArray(200000, ']'));
        // 8 << 20 is 8,388,608 bytes of '{'; the logged load time shows how long rejecting it
        // takes.
        QTest::newRow("megabytes") << QVariant(QByteArray(8 << 20, '{'));
        // The same JSON text as a string instead of a byte array must also count as unreadable.
        QTest::newRow("a string, not data")
            << QVariant(QStringLiteral(R"({"keyCode":40,"modifierFlagsRaw":1179648})"));
        QTest::newRow("a number") << QVariant(42);
        // The recorder never takes a key without one of the four modifiers.
        QTest::newRow("no modifier")
            << QVariant(QByteArray(R"({"keyCode":25,"modifierFlagsRaw":0})"));
        // Only bits that storedForeignBitsDoNotReachTheService shows are stripped, so nothing of
        // the four modifiers remains.
        QTest::newRow("unknown bits only")
            << QVariant(QByteArray(R"({"keyCode":25,"modifierFlagsRaw":)") +
                        QByteArray::number(0x10000 | 0x800000) + "}");
    }
    void badStoredValues() {
        QFETCH(QVariant, value);
        Settings::store().setValue(Settings::ShortcutKey, value);
        const QVariant before = stored();
        QElapsedTimer timer;
        timer.start();
        HotkeyManager manager(fake);
        // Only logged for inspection; no timing is asserted.
        qInfo("loaded in %lld ms", timer.elapsed());
        QCOMPARE(manager.shortcut(), Shortcut::defaultShortcut());
        QVERIFY(manager.storedShortcutProblem());
        // The notice must name the default that replaces the bad value, here Shift+Super+9.
        QVERIFY(
            manager.storedShortcutProblem()->contains(Shortcut::defaultShortcut().displayString()));
        manager.install(manager.shortcut());
        // Installing the fallback does not overwrite what was stored, so the bad value stays for
        // inspection.
        QCOMPARE(stored(), before);

        // Setting a shortcut ends the notice.
        QSignalSpy changed(&manager, &HotkeyManager::storedShortcutProblemChanged);
        manager.updateShortcut(ShiftSuperK);
        QCOMPARE(changed.size(), 1);
        QVERIFY(!manager.storedShortcutProblem());
    }

    void updateStoresAndRegisters() {
        HotkeyManager manager(fake);
        QVERIFY(!manager.storedShortcutProblem()); // nothing stored is no fault
        QStringList order;
        connect(&manager, &HotkeyManager::shortcutChanged, this, [&](const Shortcut& s) {
            // Observers see the new value before it is registered.
            QCOMPARE(s, ShiftSuperK);
            // Records how many registrations the fake holds when observers run; 1 means the
            // previous registration is still there, so shortcutChanged is emitted before the old
            // key is unregistered.
            order << QStringLiteral("changed:%1").arg(fake.registrations.size());
        });
        manager.install(manager.shortcut());
        manager.updateShortcut(ShiftSuperK);
        QCOMPARE(order, QStringList{QStringLiteral("changed:1")});
        QCOMPARE(stored(), QVariant(QByteArray(R"({"keyCode":40,"modifierFlagsRaw":1179648})")));
        // Exactly one registration after the update: the old combination was replaced, not added
        // to.
        QCOMPARE(fake.registrations.size(), std::size_t(1));
        QCOMPARE(fake.registrations.begin()->second.keyCode, 40u);
        QCOMPARE(fake.handlers.size(), std::size_t(1));

        // A second manager over the same store reads the updated shortcut, as the app would after
        // a restart.
        HotkeyManager afterRestart(fake);
        QCOMPARE(afterRestart.shortcut(), ShiftSuperK);
        QVERIFY(QFile::exists(config.filePath(QStringLiteral("Lettrix/Lettrix.conf"))));
    }

    // A stored shortcut with bits beyond the four modifiers registers just the four.
    void storedForeignBitsDoNotReachTheService() {
        // 0x120000 alone is what ShiftSuperK stores; the other bits, including the full low 16,
        // must be stripped before registering.
        Settings::store().setValue(Settings::ShortcutKey,
                                   QByteArray(R"({"keyCode":25,"modifierFlagsRaw":)") +
                                       QByteArray::number(0x120000 | 0x10000 | 0x800000 | 0xFFFF) +
                                       "}");
        HotkeyManager manager(fake);
        manager.install(manager.shortcut());
        QCOMPARE(fake.registrations.begin()->second.modifiers, ShiftSuper);
        // Foreign bits are not reported as an error either.
        QCOMPARE(manager.registrationError(), std::nullopt);
    }

    void pressesTriggerLaterOnTheMainThread() {
        HotkeyManager manager(fake);
        int triggers = 0;
        connect(&manager, &HotkeyManager::triggered, this, [&] {
            QCOMPARE(QThread::currentThread(), qApp->thread());
            ++triggers;
        });
        manager.install(manager.shortcut());
        // press() returning true means some handler consumed the press.
        QVERIFY(fake.press(25, ShiftSuper));
        QVERIFY(fake.press(25, ShiftSuper));
        QCOMPARE(triggers, 0); // not from inside the handler
        // The triggers are posted, so they arrive once the event loop runs inside QTRY_COMPARE.
        QTRY_COMPARE(triggers, 2);
    }

    // While a shortcut is being recorded the hot key is the recorder's: a press that
    // still arrives (a window system without a keyboard grab, or a refused one) does
    // not trigger. The keyboard is asked for and given back; presses trigger again.
    void recordingSuspendsTheHotkey_data() {
        // WId 0 stands for no native window, in which case no keyboard is requested.
        QTest::addColumn<WId>("window");
        QTest::addColumn<bool>("grantable");
        QTest::newRow("keyboard taken") << WId(42) << true;
        QTest::newRow("keyboard refused") << WId(42) << false;
        QTest::newRow("no native window") << WId(0) << true;
    }
    void recordingSuspendsTheHotkey() {
        QFETCH(WId, window);
        QFETCH(bool, grantable);
        // When false, the fake refuses the keyboard request, so no window holds the keyboard.
        fake.keyboardGrantable = grantable;
        HotkeyManager manager(fake);
        int triggers = 0;
        connect(&manager, &HotkeyManager::triggered, this, [&] { ++triggers; });
        manager.install(manager.shortcut());

        manager.beginRecording(window);
        QVERIFY(manager.isRecording());
        // The fake records which window holds the keyboard; it stays 0 when refused or when there
        // is no native window.
        QCOMPARE(fake.keyboardHolder, grantable ? window : WId(0));
        QVERIFY(fake.press(25, ShiftSuper));
        // Flushes any trigger that might have been posted, so the zero count is meaningful.
        QCoreApplication::processEvents();
        QCOMPARE(triggers, 0);

        manager.endRecording();
        QVERIFY(!manager.isRecording());
        // Ending recording always gives the keyboard back, leaving no holder.
        QCOMPARE(fake.keyboardHolder, WId(0));
        QVERIFY(fake.press(25, ShiftSuper));
        QTRY_COMPARE(triggers, 1);
    }

    void destructionWhileRecordingGivesTheKeyboardBack() {
        {
            HotkeyManager manager(fake);
            manager.beginRecording(7);
            QCOMPARE(fake.keyboardHolder, WId(7));
        }
        // The destructor ended the recording and released window 7's keyboard.
        QCOMPARE(fake.keyboardHolder, WId(0));
    }

    // Presses of hot keys that are not ours are swallowed without a trigger.
    void otherHotkeysIgnored() {
        HotkeyManager manager(fake);
        QSignalSpy triggers(&manager, &HotkeyManager::triggered);
        manager.install(manager.shortcut());
        // Registered straight on the fake, outside the manager, so the manager's handler sees a
        // ref it does not own.
        const HotkeyService::Ref other = fake.registerHotkey(40, Qt::ControlModifier).ref;
        // The press counts as consumed even though it produces no trigger.
        QVERIFY(fake.pressRef(other));
        QVERIFY(fake.press(25, ShiftSuper)); // queued after anything the first press queued
        QTRY_COMPARE(triggers.size(), 1);
        // A further event pass confirms the foreign press queued nothing that arrives late.
        QCoreApplication::processEvents();
        QCOMPARE(triggers.size(), 1);
    }

    // An open selection installs its Escape handler later; it sees the press first.
    void laterHandlerWins() {
        HotkeyManager manager(fake);
        QSignalSpy triggers(&manager, &HotkeyManager::triggered);
        manager.install(manager.shortcut());
        int escapes = 0;
        // Installed after the manager's handler, so it runs first and, by returning true, consumes
        // the press before the manager sees it.
        const HotkeyService::Ref escape = fake.installHandler([&](HotkeyService::Ref) {
                                                  ++escapes;
                                                  return true;
                                              })
                                              .ref;
        QVERIFY(fake.press(25, ShiftSuper));
        QCOMPARE(escapes, 1);
        fake.removeHandler(escape);
        QVERIFY(fake.press(25, ShiftSuper));
        // Only the second press, made after the Escape handler was removed, triggers.
        QTRY_COMPARE(triggers.size(), 1);
        QCOMPARE(escapes, 1);
    }

    void registrationFailures_data() {
        QTest::addColumn<HotkeyStatus>("installStatus");
        QTest::addColumn<HotkeyStatus>("registerStatus");
        QTest::addColumn<Shortcut>("shortcut");
        QTest::addColumn<QString>("sentence");
        // False only when installing the handler itself fails, so nothing stays installed.
        QTest::addColumn<bool>("handlerInstalled");
        QTest::newRow("taken") << HotkeyStatus::Ok << HotkeyStatus::Taken
                               << Shortcut::defaultShortcut() << TakenDefault << true;
        QTest::newRow("no such key")
            << HotkeyStatus::Ok << HotkeyStatus::NoSuchKey << CtrlAltF1
            << QStringLiteral("Ctrl+Alt+F1 isn't a valid shortcut the system can register.")
            << true;
        QTest::newRow("refused")
            << HotkeyStatus::Ok << HotkeyStatus::Refused << ShiftSuperK
            << QStringLiteral("Couldn't register Shift+Super+K: the window system refused it.")
            << true;
        QTest::newRow("handler refused")
            << HotkeyStatus::Unavailable << HotkeyStatus::Ok << ShiftSuperK
            << QStringLiteral(
                   "Couldn't register Shift+Super+K: there is no window system to register it "
                   "with.")
            << false;
    }
    void registrationFailures() {
        QFETCH(HotkeyStatus, installStatus);
        QFETCH(HotkeyStatus, registerStatus);
        QFETCH(Shortcut, shortcut);
        QFETCH(QString, sentence);
        QFETCH(bool, handlerInstalled);
        HotkeyManager manager(fake);
        QSignalSpy triggers(&manager, &HotkeyManager::triggered);
        // The first install succeeds, so there is a previous registration for the failing update
        // to remove.
        manager.install(manager.shortcut());
        QCOMPARE(fake.registrations.size(), std::size_t(1));

        // From now on the fake answers every install or register with these statuses.
        fake.installStatus = installStatus;
        fake.registerStatus = registerStatus;
        QSignalSpy errors(&manager, &HotkeyManager::registrationErrorChanged);
        manager.updateShortcut(shortcut);
        // A failed shortcut is still kept and stored, only the error sentence reports the failure.
        QCOMPARE(manager.shortcut(), shortcut); // kept, and stored, although it failed
        QCOMPARE(stored(), QVariant(shortcut.toJson()));
        QCOMPARE(manager.registrationError(), std::optional<QString>(sentence));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(lastError(errors), std::optional<QString>(sentence));
        // The previous combination is gone.
        QVERIFY(fake.registrations.empty());
        QCOMPARE(fake.handlers.size(), std::size_t(handlerInstalled ? 1 : 0));
        // Nothing is registered, so no handler consumes the press and press() returns false.
        QVERIFY(!fake.press(25, ShiftSuper));

        // A successful install afterwards clears the sentence.
        fake.installStatus = fake.registerStatus = HotkeyStatus::Ok;
        manager.updateShortcut(Shortcut::defaultShortcut());
        QCOMPARE(manager.registrationError(), std::nullopt);
        QCOMPARE(errors.size(), 2);
        QCOMPARE(lastError(errors), std::nullopt);
        QVERIFY(fake.press(25, ShiftSuper));
        QTRY_COMPARE(triggers.size(), 1);
    }

    // A refusal that can pass by itself is tried again, on a keymap change and every
    // few seconds, without a word while it keeps failing; the sentence goes once a try
    // succeeds. A key that does not exist or a missing window system is not retried.
    void refusalsThatMayPassAreRetried_data() {
        QTest::addColumn<HotkeyStatus>("installStatus");
        QTest::addColumn<HotkeyStatus>("registerStatus");
        // With a mapping-change row the retry interval is set to one hour so only keymap changes
        // can cause tries.
        QTest::addColumn<bool>("onMappingChange"); // else on the timer
        QTest::addColumn<bool>("retried");
        QTest::newRow("taken, on the timer")
            << HotkeyStatus::Ok << HotkeyStatus::Taken << false << true;
        QTest::newRow("taken, on a keymap change")
            << HotkeyStatus::Ok << HotkeyStatus::Taken << true << true;
        QTest::newRow("refused, on the timer")
            << HotkeyStatus::Ok << HotkeyStatus::Refused << false << true;
        QTest::newRow("no such key")
            << HotkeyStatus::Ok << HotkeyStatus::NoSuchKey << false << false;
        QTest::newRow("no window system")
            << HotkeyStatus::Unavailable << HotkeyStatus::Ok << false << false;
    }
    void refusalsThatMayPassAreRetried() {
        QFETCH(HotkeyStatus, installStatus);
        QFETCH(HotkeyStatus, registerStatus);
        QFETCH(bool, onMappingChange);
        QFETCH(bool, retried);
        using namespace std::chrono_literals;
        fake.installStatus = installStatus;
        fake.registerStatus = registerStatus;
        HotkeyManager manager(fake);
        // 10 ms lets the timer run several tries within the QTRY timeout.
        manager.setRetryInterval(onMappingChange ? 1h : 10ms);
        QSignalSpy triggers(&manager, &HotkeyManager::triggered);
        QSignalSpy errors(&manager, &HotkeyManager::registrationErrorChanged);
        manager.install(manager.shortcut());
        // The first failure is published once; later failed tries stay silent.
        QCOMPARE(errors.size(), 1);
        QVERIFY(manager.registrationError());
        QCOMPARE(manager.isRetrying(), retried);
        // A keymap observer exists only while retrying, and is removed when retrying stops.
        QCOMPARE(fake.mappingObservers.size(), std::size_t(retried ? 1 : 0));
        if (!retried)
            return;

        const int calls = fake.registerCalls;
        if (onMappingChange) {
            fake.changeMapping();
            fake.changeMapping();
            // Each keymap change causes exactly one register call.
            QCOMPARE(fake.registerCalls, calls + 2);
        } else {
            // At least three timer tries within the default QTRY timeout.
            QTRY_VERIFY(fake.registerCalls >= calls + 3);
        }
        QCOMPARE(errors.size(), 1);
        QVERIFY(!fake.press(25, ShiftSuper));

        fake.registerStatus = HotkeyStatus::Ok;
        if (onMappingChange)
            fake.changeMapping();
        QTRY_COMPARE(manager.registrationError(), std::nullopt);
        QCOMPARE(errors.size(), 2);
        QVERIFY(!manager.isRetrying());
        // Success ends retrying and removes the keymap observer.
        QVERIFY(fake.mappingObservers.empty());
        QCOMPARE(fake.registrations.size(), std::size_t(1));
        QVERIFY(fake.press(25, ShiftSuper));
        QTRY_COMPARE(triggers.size(), 1);
    }

    // Retrying belongs to the shortcut that was refused: another shortcut, uninstalling
    // or the manager's end stop it.
    void retryingEndsWithItsShortcut() {
        using namespace std::chrono_literals;
        // The fake answers Taken for any combination in this list, here the default.
        fake.taken.push_back({25u, ShiftSuper});
        {
            HotkeyManager manager(fake);
            manager.setRetryInterval(1h);
            manager.install(manager.shortcut());
            QVERIFY(manager.isRetrying());
            // A free shortcut registers at once, so retrying for the old one stops.
            manager.updateShortcut(ShiftSuperK);
            QVERIFY(!manager.isRetrying());
            QVERIFY(fake.mappingObservers.empty());

            fake.taken.push_back({40u, ShiftSuper});
            manager.install(manager.shortcut());
            QVERIFY(manager.isRetrying());
            manager.uninstall();
            QVERIFY(!manager.isRetrying());
            QVERIFY(fake.mappingObservers.empty());
            // After uninstall a keymap change must not register anything.
            fake.changeMapping();
            QVERIFY(fake.registrations.empty());

            // Installing a taken shortcut again starts retrying anew; the scope's end must then
            // remove the observer.
            manager.install(manager.shortcut());
            QCOMPARE(fake.mappingObservers.size(), std::size_t(1));
        }
        QVERIFY(fake.mappingObservers.empty());
    }

    void takenByAnotherApplication() {
        // Only the K combination is taken, so the default installs and the update fails.
        fake.taken.push_back({40u, ShiftSuper});
        HotkeyManager manager(fake);
        manager.install(manager.shortcut());
        manager.updateShortcut(ShiftSuperK);
        QCOMPARE(
            manager.registrationError(),
            std::optional<QString>(QStringLiteral(
                "Shift+Super+K is already taken by the desktop or another app. Free it up in your "
                "desktop's keyboard shortcut settings, or pick a different combination.")));
        // The failed update also removed the previously registered default.
        QVERIFY(fake.registrations.empty());
    }

    // The error is published on every assignment, also when it stays absent.
    void everyOutcomeIsPublished() {
        HotkeyManager manager(fake);
        QSignalSpy errors(&manager, &HotkeyManager::registrationErrorChanged);
        QSignalSpy shortcuts(&manager, &HotkeyManager::shortcutChanged);
        manager.install(manager.shortcut());
        // Installing twice publishes twice, even though the error stays absent both times.
        manager.install(manager.shortcut());
        manager.updateShortcut(manager.shortcut());
        QCOMPARE(errors.size(), 3);
        // install() emits no shortcutChanged; updateShortcut() emits it even for an unchanged
        // value.
        QCOMPARE(shortcuts.size(), 1);
        QCOMPARE(lastError(errors), std::nullopt);
        manager.uninstall(); // not an outcome of a registration
        QCOMPARE(errors.size(), 3);
    }

    // Re-registering the same combination works because the old one goes first.
    void sameCombinationAgain() {
        HotkeyManager manager(fake);
        manager.install(manager.shortcut());
        // Would fail as Taken if the new registration came before the old one was removed.
        manager.updateShortcut(Shortcut::defaultShortcut());
        QCOMPARE(manager.registrationError(), std::nullopt);
        QCOMPARE(fake.registrations.size(), std::size_t(1));
        QCOMPARE(fake.handlers.size(), std::size_t(1));
    }

    void uninstallAndDestructionLeaveNothing() {
        {
            HotkeyManager manager(fake);
            manager.install(manager.shortcut());
            manager.uninstall();
            QVERIFY(fake.registrations.empty());
            QVERIFY(fake.handlers.empty());
            // A second uninstall on nothing installed is a no-op.
            manager.uninstall(); // twice is harmless
            manager.install(manager.shortcut());
        }
        // Destruction after a reinstall removes both registration and handler.
        QVERIFY(fake.registrations.empty());
        QVERIFY(fake.handlers.empty());
    }

    // Without an X server (offscreen platform) the real backend refuses cleanly and
    // the refusal reaches the user as a sentence.
    void withoutAnXServer() {
        // The real backend, exercised under a platform without an X server.
        platform::x11::X11HotkeyService x11;
        HotkeyManager manager(x11);
        manager.install(manager.shortcut());
        QCOMPARE(manager.registrationError(),
                 std::optional<QString>(QStringLiteral("Couldn't register Shift+Super+9: there is "
                                                       "no window system to register it with.")));
        // Without a server the service returns Unavailable and ref 0.
        const HotkeyService::Result key = x11.registerHotkey(25, ShiftSuper);
        QCOMPARE(key.status, HotkeyStatus::Unavailable);
        QCOMPARE(key.ref, HotkeyService::Ref(0));
        // Unregistering a ref that was never handed out must be tolerated.
        x11.unregisterHotkey(1);
        x11.removeHandler(1);
        manager.uninstall();

        platform::x11::X11KeyboardLayout layout;
        // With no server the layout names no key and returns an empty string.
        QCOMPARE(layout.keyText(10), QString());
    }

    // A press queued just before the manager goes away does nothing afterwards.
    void triggerAfterDestructionIsDropped() {
        int triggers = 0;
        {
            HotkeyManager manager(fake);
            connect(&manager, &HotkeyManager::triggered, this, [&] { ++triggers; });
            manager.install(manager.shortcut());
            // The press is posted as a trigger but not yet delivered when the manager goes away.
            QVERIFY(fake.press(25, ShiftSuper));
        }
        // Delivers whatever was queued; the destroyed manager must emit nothing.
        QCoreApplication::processEvents();
        QCOMPARE(triggers, 0);
    }
};

QTEST_MAIN(HotkeyManagerTest)
#include "HotkeyManagerTest.moc"
