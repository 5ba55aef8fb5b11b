// SPDX-License-Identifier: Apache-2.0
#include "platform/KeyPositions.h"
#include "platform/x11/X11HotkeyService.h"
#include "platform/x11/X11Reply.h"
#include "support/OtherXClient.h"
#include "support/X11TestSupport.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

using platform::HotkeyService;
using platform::HotkeyStatus;
using Ref = platform::HotkeyService::Ref;

// Registers HotkeyStatus as a metatype so QTest can use it as a data column in
// refusedRegistrations_data.
Q_DECLARE_METATYPE(HotkeyStatus)
using platform::x11::X11HotkeyService;

namespace {

// The same combination written twice, once as Qt modifiers and once as X core masks. Super is Mod4
// here, as modifiersAsXMasks also expects.
constexpr Qt::KeyboardModifiers ShiftSuperQt{Qt::ShiftModifier | Qt::MetaModifier};
constexpr std::uint16_t ShiftSuper = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4;
// The tests register key position 25 and then check grabs on this keycode, so position 25 must be
// the key that X calls 18.
constexpr xcb_keycode_t NineKeycode = 18; // evdev KEY_9 (10) + 8

// Counts the raw presses of one keycode that reach the application, before any
// other filter sees them.
class PressCounter : public QAbstractNativeEventFilter {
public:
    // Installs itself when constructed and removes itself in the destructor, so a counter on the
    // stack counts only while it is in scope.
    explicit PressCounter(xcb_keycode_t key) : key(key) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~PressCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        // The high bit of response_type marks events sent by another client. Masking it off counts
        // those presses as well.
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) == XCB_KEY_PRESS &&
            reinterpret_cast<xcb_key_press_event_t*>(event)->detail == key)
            ++presses;
        // Returning false passes every event on, so the counter never hides a press from the
        // service.
        return false;
    }
    int presses = 0;

private:
    xcb_keycode_t key;
};

using X11TestSupport::xdotool;

} // namespace

class HotkeyServiceTest : public QObject {
    Q_OBJECT

private:
    // A new service is made in init() and dropped in cleanup(), so no grab or handler carries over
    // from one test to the next.
    std::unique_ptr<X11HotkeyService> service;
    // A second X connection. The tests use it to read modifier state, to hold grabs as another
    // client would, and to check whether a combination is still grabbed.
    OtherXClient other;
    // The modifier bit that Num Lock sets. followsModifierMapChanges moves it to Mod3 and back,
    // and setLocks reads it from here.
    std::uint16_t numLockMask = XCB_MOD_MASK_2;

    // A lock key toggles its state, so xdotool presses it only when the current state differs from
    // the one wanted. QTRY then waits until the server reports the new state.
    void setLocks(bool caps, bool num) {
        const std::uint16_t state = other.modifierState();
        if (bool(state & XCB_MOD_MASK_LOCK) != caps)
            QCOMPARE(xdotool(QStringLiteral("key Caps_Lock")), 0);
        if (bool(state & numLockMask) != num)
            QCOMPARE(xdotool(QStringLiteral("key Num_Lock")), 0);
        QTRY_COMPARE(bool(other.modifierState() & XCB_MOD_MASK_LOCK), caps);
        QTRY_COMPARE(bool(other.modifierState() & numLockMask), num);
    }

private slots:
    void init() { service = std::make_unique<X11HotkeyService>(); }
    // Dropping the service releases its grabs, and the locks are turned off, so the next test
    // starts with no grabs and neither lock on.
    void cleanup() {
        service.reset();
        setLocks(false, false);
    }

    // X compares Caps Lock and Num Lock like any other modifier. A hotkey must therefore fire
    // under each of these four lock states.
    void pressReachesHandler_data() {
        QTest::addColumn<bool>("caps");
        QTest::addColumn<bool>("num");
        QTest::newRow("no locks") << false << false;
        QTest::newRow("Num Lock on") << false << true;
        QTest::newRow("Caps Lock on") << true << false;
        QTest::newRow("both locks on") << true << true;
    }
    void pressReachesHandler() {
        QFETCH(bool, caps);
        QFETCH(bool, num);
        // The service finds Num Lock in the modifier map. With the default map it is Mod2.
        QCOMPARE(service->numLockMask(), numLockMask);
        QList<Ref> pressed;
        // A handler that returns true takes the press; the refs it receives are recorded in order.
        const HotkeyService::Result handler = service->installHandler([&](Ref hotkey) {
            pressed << hotkey;
            return true;
        });
        QCOMPARE(handler.status, HotkeyStatus::Ok);
        QVERIFY(handler.ref != 0);
        // Refs are never 0, because 0 stands for a refused call, and a key's ref must differ from
        // the handler's ref.
        const HotkeyService::Result key = service->registerHotkey(25, ShiftSuperQt);
        QCOMPARE(key.status, HotkeyStatus::Ok);
        QVERIFY(key.ref != 0 && key.ref != handler.ref);
        setLocks(caps, num);

        // Super+9 without Shift is not the combination: it must not count.
        QCOMPARE(xdotool(QStringLiteral("key super+9 shift+super+9")), 0);
        QTRY_COMPARE(pressed.size(), 1);
        QCOMPARE(pressed.first(), key.ref);
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(pressed.size(), 2);

        // Once unregistered, all four lock variants (none, Caps, Num, both) must be free for
        // another client. This shows that registration grabbed each of them.
        service->unregisterHotkey(key.ref);
        for (const int locks : std::initializer_list<int>{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                          XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2})
            QVERIFY(other.isFree(NineKeycode, ShiftSuper | locks));
    }

    // Handlers are called newest first. One that returns true stops the call chain; one that
    // returns false lets the next older handler run.
    void handlersNewestFirst() {
        QStringList calls;
        bool newestTakes = true;
        service->installHandler([&](Ref) {
            calls << QStringLiteral("older");
            return true;
        });
        const Ref newer = service
                              ->installHandler([&](Ref) {
                                  calls << QStringLiteral("newer");
                                  return newestTakes;
                              })
                              .ref;
        QCOMPARE(service->registerHotkey(25, ShiftSuperQt).status, HotkeyStatus::Ok);

        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(calls, QStringList{QStringLiteral("newer")});

        // newestTakes is captured by reference, so changing it changes the newer handler's answer
        // without installing it again.
        newestTakes = false;
        calls.clear();
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(calls, (QStringList{QStringLiteral("newer"), QStringLiteral("older")}));

        // Removing the newer handler must leave the older one installed and still called.
        service->removeHandler(newer);
        calls.clear();
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(calls, QStringList{QStringLiteral("older")});
    }

    // Another client holds only the Caps Lock variant. Ours must fail as "taken" and
    // give back the variants it had already been granted.
    void takenByAnotherClient() {
        // The other client holds only the Caps Lock variant of Shift+Super+9.
        QVERIFY(other.grab(NineKeycode, ShiftSuper | XCB_MOD_MASK_LOCK));
        const HotkeyService::Result refused = service->registerHotkey(25, ShiftSuperQt);
        QCOMPARE(refused.status, HotkeyStatus::Taken);
        // A refused registration gives ref 0 and keeps nothing.
        QCOMPARE(refused.ref, Ref(0));

        // A fresh client checks the three variants that the other client does not hold. None may
        // remain grabbed by the failed registration.
        OtherXClient probe;
        for (const int locks :
             std::initializer_list<int>{0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2})
            QVERIFY2(probe.isFree(NineKeycode, ShiftSuper | locks),
                     qPrintable(QStringLiteral("variant 0x%1 still grabbed").arg(locks, 0, 16)));

        // Once the other client lets go, the combination is ours.
        other.ungrab(NineKeycode, ShiftSuper | XCB_MOD_MASK_LOCK);
        // Retrying the same combination now succeeds. The Caps Lock variant being grabbed again
        // shows that all variants were taken.
        QCOMPARE(service->registerHotkey(25, ShiftSuperQt).status, HotkeyStatus::Ok);
        QVERIFY(!probe.isFree(NineKeycode, ShiftSuper | XCB_MOD_MASK_LOCK));
    }

    // Each row gives the key code of a second registration after position 25 has been registered.
    // 0x34 is a position with no key, 70000 lies beyond every position, and 25 again is a
    // duplicate within the same service.
    void refusedRegistrations_data() {
        QTest::addColumn<std::uint32_t>("keyCode");
        QTest::addColumn<HotkeyStatus>("status");
        QTest::newRow("position without a key") << std::uint32_t(0x34) << HotkeyStatus::NoSuchKey;
        QTest::newRow("beyond every position") << std::uint32_t(70000) << HotkeyStatus::NoSuchKey;
        QTest::newRow("already registered here") << std::uint32_t(25) << HotkeyStatus::Taken;
    }
    void refusedRegistrations() {
        QFETCH(std::uint32_t, keyCode);
        QFETCH(HotkeyStatus, status);
        // Position 25 is registered first in every row, so the "already registered here" row has
        // something to collide with.
        QCOMPARE(service->registerHotkey(25, ShiftSuperQt).status, HotkeyStatus::Ok);
        const HotkeyService::Result second = service->registerHotkey(keyCode, ShiftSuperQt);
        QCOMPARE(second.status, status);
        QCOMPARE(second.ref, Ref(0));
    }

    void escapeWithoutModifiersOnly() {
        QList<Ref> pressed;
        service->installHandler([&](Ref hotkey) {
            pressed << hotkey;
            return true;
        });
        QCOMPARE(service->registerHotkey(platform::KeyPositions::Escape, Qt::NoModifier).status,
                 HotkeyStatus::Ok);
        // Shift+Escape does not match a hotkey registered with no modifiers, so only the plain
        // Escape is recorded.
        QCOMPARE(xdotool(QStringLiteral("key shift+Escape Escape")), 0);
        QTRY_COMPARE(pressed.size(), 1);
        QCOMPARE(xdotool(QStringLiteral("key Escape")), 0);
        QTRY_COMPARE(pressed.size(), 2);
    }

    // Holding the combination down makes the keyboard repeat it; that is one press.
    void autoRepeatIsOnePress() {
        // Counts every press of the 9 key that reaches the application, auto-repeats included,
        // next to the handler's own count.
        PressCounter raw(NineKeycode);
        int pressed = 0;
        service->installHandler([&](Ref) {
            ++pressed;
            return true;
        });
        QCOMPARE(service->registerHotkey(25, ShiftSuperQt).status, HotkeyStatus::Ok);
        // The keyboard repeats after a 200 ms delay at 30 presses per second. Holding the key for
        // 0.6 s therefore gives about (600 − 200) / 1000 × 30 = 12 repeats.
        QCOMPARE(X11TestSupport::run(QStringLiteral("xset r rate 200 30")), 0);
        QCOMPARE(
            xdotool(QStringLiteral("keydown shift+super+9 sleep 0.6 keyup 9 keyup super+shift")),
            0);
        // The raw count must show that repeats arrived, while the handler still sees a single
        // press.
        QTRY_VERIFY(raw.presses > 2);
        QCOMPARE(pressed, 1);
        // And a fresh press after the release counts again.
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(pressed, 2);
    }

    // Num Lock moved to another modifier: the grabs follow the modifier map.
    void followsModifierMapChanges() {
        int pressed = 0;
        service->installHandler([&](Ref) {
            ++pressed;
            return true;
        });
        QCOMPARE(service->registerHotkey(25, ShiftSuperQt).status, HotkeyStatus::Ok);
        // Moves Num_Lock from mod2 to mod3. The service must notice the new modifier map and
        // report the new mask on its own.
        QCOMPARE(X11TestSupport::run(QStringLiteral(
                     "xmodmap -e 'remove mod2 = Num_Lock' -e 'add mod3 = Num_Lock'")),
                 0);
        QTRY_COMPARE(service->numLockMask(), std::uint16_t(XCB_MOD_MASK_3));
        // The test's copy of the mask is updated too, so setLocks toggles and checks the bit Num
        // Lock now sets.
        numLockMask = XCB_MOD_MASK_3;
        setLocks(false, true);
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(pressed, 1);

        // Num Lock is turned off while numLockMask still names Mod3, the bit it really sets at
        // this point, before the map is moved back.
        setLocks(false, false);
        QCOMPARE(X11TestSupport::run(QStringLiteral(
                     "xmodmap -e 'remove mod3 = Num_Lock' -e 'add mod2 = Num_Lock'")),
                 0);
        // Restored before the wait, so cleanup's setLocks checks Mod2 again.
        numLockMask = XCB_MOD_MASK_2;
        QTRY_COMPARE(service->numLockMask(), std::uint16_t(XCB_MOD_MASK_2));
    }

    // Qt's modifiers become the core X masks once, at this edge; the rest drop.
    void modifiersAsXMasks_data() {
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("mask");
        QTest::newRow("none") << Qt::KeyboardModifiers() << 0;
        QTest::newRow("shift super") << ShiftSuperQt << int(ShiftSuper);
        QTest::newRow("control") << Qt::KeyboardModifiers(Qt::ControlModifier)
                                 << int(XCB_MOD_MASK_CONTROL);
        QTest::newRow("alt is Mod1")
            << Qt::KeyboardModifiers(Qt::AltModifier) << int(XCB_MOD_MASK_1);
        QTest::newRow("all four") << (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                      Qt::MetaModifier)
                                  << int(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL |
                                         XCB_MOD_MASK_1 | XCB_MOD_MASK_4);
        // Keypad and group switch have no core X mask and are dropped, leaving only Meta as Mod4.
        QTest::newRow("keypad and group switch drop")
            << (Qt::MetaModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier)
            << int(XCB_MOD_MASK_4);
    }
    void modifiersAsXMasks() {
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, mask);
        QCOMPARE(int(X11HotkeyService::xModifiers(modifiers)), mask);
    }

    // Every position in the key table must be grabbable with Control+Alt+Shift. Each one is
    // unregistered right away, so it cannot block later positions.
    void everyKeyOfTheTableCanBeGrabbed() {
        for (const auto& k : platform::KeyPositions::all()) {
            const HotkeyService::Result key = service->registerHotkey(
                k.position, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
            QCOMPARE(key.status, HotkeyStatus::Ok);
            service->unregisterHotkey(key.ref);
        }
    }
};

QTEST_MAIN(HotkeyServiceTest)
#include "HotkeyServiceTest.moc"
