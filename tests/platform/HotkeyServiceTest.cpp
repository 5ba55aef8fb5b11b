#include "platform/KeyPositions.h"
#include "platform/x11/X11HotkeyService.h"
#include "support/X11TestSupport.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

using platform::HotkeyId;
using platform::HotkeyService;
using platform::x11::X11HotkeyService;

namespace {

constexpr std::uint32_t ShiftCmd = HotkeyService::ShiftKey | HotkeyService::CmdKey;
constexpr std::uint16_t ShiftSuper = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_4;
constexpr xcb_keycode_t NineKeycode = 18; // evdev KEY_9 (10) + 8
const HotkeyId CaptureId{0x4C545258, 1};  // "LTRX", 1

// Another X client: a connection of its own, as a desktop or another app would hold.
class OtherClient {
public:
    OtherClient() : c(xcb_connect(nullptr, nullptr)) {
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    ~OtherClient() { xcb_disconnect(c); }

    // True when the server granted the grab.
    bool grab(xcb_keycode_t key, std::uint16_t state) {
        xcb_generic_error_t* error =
            xcb_request_check(c, xcb_grab_key_checked(c, 0, root, state, key, XCB_GRAB_MODE_ASYNC,
                                                      XCB_GRAB_MODE_ASYNC));
        std::free(error);
        return error == nullptr;
    }
    void ungrab(xcb_keycode_t key, std::uint16_t state) {
        xcb_ungrab_key(c, key, root, state);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // sync
    }
    // Probes a grab and gives it back at once: true when nobody else holds it.
    bool isFree(xcb_keycode_t key, std::uint16_t state) {
        const bool granted = grab(key, state);
        if (granted)
            ungrab(key, state);
        return granted;
    }
    std::uint16_t modifierState() {
        xcb_query_pointer_reply_t* reply =
            xcb_query_pointer_reply(c, xcb_query_pointer(c, root), nullptr);
        const std::uint16_t mask = reply ? reply->mask : 0;
        std::free(reply);
        return mask;
    }

private:
    xcb_connection_t* c;
    xcb_window_t root;
};

// Counts the raw presses of one keycode that reach the application, before any
// other filter sees them.
class PressCounter : public QAbstractNativeEventFilter {
public:
    explicit PressCounter(xcb_keycode_t key) : key(key) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~PressCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        auto* event = static_cast<xcb_generic_event_t*>(message);
        if ((event->response_type & ~0x80) == XCB_KEY_PRESS &&
            reinterpret_cast<xcb_key_press_event_t*>(event)->detail == key)
            ++presses;
        return false;
    }
    int presses = 0;

private:
    xcb_keycode_t key;
};

int xdotool(const QString& args) {
    return X11TestSupport::run(QStringLiteral("xdotool ") + args);
}

} // namespace

class HotkeyServiceTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<X11HotkeyService> service;
    OtherClient other;
    std::uint16_t numLockMask = XCB_MOD_MASK_2;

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
    void cleanup() {
        service.reset();
        setLocks(false, false);
    }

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
        QCOMPARE(service->numLockMask(), numLockMask);
        QList<HotkeyId> pressed;
        HotkeyService::HandlerRef handler = 0;
        QCOMPARE(service->installHandler(
                     [&](HotkeyId id) {
                         pressed << id;
                         return true;
                     },
                     &handler),
                 HotkeyService::Success);
        QVERIFY(handler != 0);
        HotkeyService::HotKeyRef key = 0;
        QCOMPARE(service->registerHotKey(25, ShiftCmd, CaptureId, &key), HotkeyService::Success);
        QVERIFY(key != 0);
        setLocks(caps, num);

        // Super+9 without Shift is not the combination: it must not count.
        QCOMPARE(xdotool(QStringLiteral("key super+9 shift+super+9")), 0);
        QTRY_COMPARE(pressed.size(), 1);
        QCOMPARE(pressed.first(), CaptureId);
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(pressed.size(), 2);

        service->unregisterHotKey(key);
        for (const int locks : std::initializer_list<int>{0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                                                          XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2})
            QVERIFY(other.isFree(NineKeycode, ShiftSuper | locks));
    }

    void handlersNewestFirst() {
        QStringList calls;
        bool newestTakes = true;
        HotkeyService::HandlerRef older = 0, newer = 0;
        service->installHandler(
            [&](HotkeyId) {
                calls << QStringLiteral("older");
                return true;
            },
            &older);
        service->installHandler(
            [&](HotkeyId) {
                calls << QStringLiteral("newer");
                return newestTakes;
            },
            &newer);
        HotkeyService::HotKeyRef key = 0;
        QCOMPARE(service->registerHotKey(25, ShiftCmd, CaptureId, &key), HotkeyService::Success);

        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(calls, QStringList{QStringLiteral("newer")});

        newestTakes = false;
        calls.clear();
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(calls, (QStringList{QStringLiteral("newer"), QStringLiteral("older")}));

        service->removeHandler(newer);
        calls.clear();
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(calls, QStringList{QStringLiteral("older")});
    }

    // Another client holds only the Caps Lock variant. Ours must fail as "taken" and
    // give back the variants it had already been granted.
    void takenByAnotherClient() {
        QVERIFY(other.grab(NineKeycode, ShiftSuper | XCB_MOD_MASK_LOCK));
        HotkeyService::HotKeyRef key = 99;
        QCOMPARE(service->registerHotKey(25, ShiftCmd, CaptureId, &key),
                 HotkeyService::HotKeyExists);
        QCOMPARE(key, HotkeyService::HotKeyRef(0));

        OtherClient probe;
        for (const int locks :
             std::initializer_list<int>{0, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2})
            QVERIFY2(probe.isFree(NineKeycode, ShiftSuper | locks),
                     qPrintable(QStringLiteral("variant 0x%1 still grabbed").arg(locks, 0, 16)));

        // Once the other client lets go, the combination is ours.
        other.ungrab(NineKeycode, ShiftSuper | XCB_MOD_MASK_LOCK);
        QCOMPARE(service->registerHotKey(25, ShiftCmd, CaptureId, &key), HotkeyService::Success);
        QVERIFY(!probe.isFree(NineKeycode, ShiftSuper | XCB_MOD_MASK_LOCK));
    }

    void refusedRegistrations_data() {
        QTest::addColumn<std::uint32_t>("keyCode");
        QTest::addColumn<int>("status");
        QTest::newRow("position without a key")
            << std::uint32_t(0x34) << HotkeyService::InvalidHotKey;
        QTest::newRow("beyond every position")
            << std::uint32_t(70000) << HotkeyService::InvalidHotKey;
        QTest::newRow("already registered here")
            << std::uint32_t(25) << HotkeyService::HotKeyExists;
    }
    void refusedRegistrations() {
        QFETCH(std::uint32_t, keyCode);
        QFETCH(int, status);
        HotkeyService::HotKeyRef first = 0, second = 0;
        QCOMPARE(service->registerHotKey(25, ShiftCmd, CaptureId, &first), HotkeyService::Success);
        QCOMPARE(service->registerHotKey(keyCode, ShiftCmd, HotkeyId{1, 2}, &second), status);
        QCOMPARE(second, HotkeyService::HotKeyRef(0));
    }

    void escapeWithoutModifiersOnly() {
        QList<HotkeyId> pressed;
        HotkeyService::HandlerRef handler = 0;
        service->installHandler(
            [&](HotkeyId id) {
                pressed << id;
                return true;
            },
            &handler);
        HotkeyService::HotKeyRef key = 0;
        const HotkeyId escapeId{0x4C545258, 1};
        QCOMPARE(service->registerHotKey(platform::KeyPositions::Escape, 0, escapeId, &key),
                 HotkeyService::Success);
        QCOMPARE(xdotool(QStringLiteral("key shift+Escape Escape")), 0);
        QTRY_COMPARE(pressed.size(), 1);
        QCOMPARE(xdotool(QStringLiteral("key Escape")), 0);
        QTRY_COMPARE(pressed.size(), 2);
    }

    // Holding the combination down makes the keyboard repeat it; that is one press.
    void autoRepeatIsOnePress() {
        PressCounter raw(NineKeycode);
        int pressed = 0;
        HotkeyService::HandlerRef handler = 0;
        service->installHandler(
            [&](HotkeyId) {
                ++pressed;
                return true;
            },
            &handler);
        HotkeyService::HotKeyRef key = 0;
        QCOMPARE(service->registerHotKey(25, ShiftCmd, CaptureId, &key), HotkeyService::Success);
        QCOMPARE(X11TestSupport::run(QStringLiteral("xset r rate 200 30")), 0);
        QCOMPARE(
            xdotool(QStringLiteral("keydown shift+super+9 sleep 0.6 keyup 9 keyup super+shift")),
            0);
        QTRY_VERIFY(raw.presses > 2);
        QCOMPARE(pressed, 1);
        // And a fresh press after the release counts again.
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(pressed, 2);
    }

    // Num Lock moved to another modifier: the grabs follow the modifier map.
    void followsModifierMapChanges() {
        int pressed = 0;
        HotkeyService::HandlerRef handler = 0;
        service->installHandler(
            [&](HotkeyId) {
                ++pressed;
                return true;
            },
            &handler);
        HotkeyService::HotKeyRef key = 0;
        QCOMPARE(service->registerHotKey(25, ShiftCmd, CaptureId, &key), HotkeyService::Success);
        QCOMPARE(X11TestSupport::run(QStringLiteral(
                     "xmodmap -e 'remove mod2 = Num_Lock' -e 'add mod3 = Num_Lock'")),
                 0);
        QTRY_COMPARE(service->numLockMask(), std::uint16_t(XCB_MOD_MASK_3));
        numLockMask = XCB_MOD_MASK_3;
        setLocks(false, true);
        QCOMPARE(xdotool(QStringLiteral("key shift+super+9")), 0);
        QTRY_COMPARE(pressed, 1);

        setLocks(false, false);
        QCOMPARE(X11TestSupport::run(QStringLiteral(
                     "xmodmap -e 'remove mod3 = Num_Lock' -e 'add mod2 = Num_Lock'")),
                 0);
        numLockMask = XCB_MOD_MASK_2;
        QTRY_COMPARE(service->numLockMask(), std::uint16_t(XCB_MOD_MASK_2));
    }

    void everyKeyOfTheTableCanBeGrabbed() {
        for (const auto& k : platform::KeyPositions::all()) {
            HotkeyService::HotKeyRef key = 0;
            QCOMPARE(service->registerHotKey(k.position,
                                             HotkeyService::ControlKey | HotkeyService::OptionKey |
                                                 HotkeyService::ShiftKey,
                                             HotkeyId{1, k.position}, &key),
                     HotkeyService::Success);
            service->unregisterHotKey(key);
        }
    }
};

QTEST_MAIN(HotkeyServiceTest)
#include "HotkeyServiceTest.moc"
