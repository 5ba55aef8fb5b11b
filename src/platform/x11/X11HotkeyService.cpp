// SPDX-License-Identifier: Apache-2.0
#include "X11HotkeyService.h"

#include "common/Log.h"
#include "platform/KeyPositions.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11Reply.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb_keysyms.h>

namespace platform::x11 {
namespace {

constexpr std::uint16_t MeaningfulMods =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
constexpr xcb_keysym_t NumLockKeysym = 0xff7f;
// Presses of a held key closer together than this are the keyboard's auto-repeat.
constexpr xcb_timestamp_t RepeatWindowMs = 1000;

// The XKB event codes that say the keymap or the modifier map changed.
constexpr std::uint8_t XkbNewKeyboardNotify = 0;
constexpr std::uint8_t XkbMapNotify = 1;

} // namespace

std::uint16_t X11HotkeyService::xModifiers(Qt::KeyboardModifiers modifiers) {
    std::uint16_t mask = 0;
    if (modifiers & Qt::ShiftModifier)
        mask |= XCB_MOD_MASK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        mask |= XCB_MOD_MASK_CONTROL;
    if (modifiers & Qt::AltModifier)
        mask |= XCB_MOD_MASK_1;
    if (modifiers & Qt::MetaModifier)
        mask |= XCB_MOD_MASK_4;
    return mask;
}

X11HotkeyService::X11HotkeyService() : connection(x11::connection()) {
    if (!connection || xcb_connection_has_error(connection)) {
        connection = nullptr;
        return;
    }
    root = rootWindow();
    const char name[] = "XKEYBOARD";
    Reply<xcb_query_extension_reply_t> xkb(xcb_query_extension_reply(
        connection, xcb_query_extension(connection, std::strlen(name), name), nullptr));
    if (xkb && xkb->present)
        xkbFirstEvent = xkb->first_event;
    numLock = readNumLockMask();
    context = std::make_unique<QObject>();
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11HotkeyService::~X11HotkeyService() {
    if (!connection)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    releaseKeyboard();
    for (Registration& r : registrations)
        ungrab(r);
}

HotkeyService::Result X11HotkeyService::installHandler(Handler handler) {
    if (!connection)
        return {HotkeyStatus::Unavailable};
    const Ref ref = nextRef++;
    handlers.emplace_back(ref, std::move(handler));
    return {HotkeyStatus::Ok, ref};
}

void X11HotkeyService::removeHandler(Ref ref) {
    std::erase_if(handlers, [ref](const auto& h) { return h.first == ref; });
}

HotkeyService::Result X11HotkeyService::registerHotkey(std::uint32_t keyCode,
                                                       Qt::KeyboardModifiers modifiers) {
    if (!connection)
        return {HotkeyStatus::Unavailable};
    const std::optional<std::uint32_t> keycode = KeyPositions::xKeycodeFor(keyCode);
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (!keycode || *keycode < setup->min_keycode || *keycode > setup->max_keycode)
        return {HotkeyStatus::NoSuchKey};

    Registration registration;
    registration.grab = {xcb_keycode_t(*keycode), xModifiers(modifiers)};
    for (const Registration& r : registrations) {
        if (r.grab.keycode == registration.grab.keycode &&
            r.grab.modifiers == registration.grab.modifiers)
            return {HotkeyStatus::Taken};
    }
    if (const HotkeyStatus status = grab(registration); status != HotkeyStatus::Ok)
        return {status};
    registration.ref = nextRef++;
    const Ref ref = registration.ref;
    registrations.push_back(std::move(registration));
    return {HotkeyStatus::Ok, ref};
}

void X11HotkeyService::unregisterHotkey(Ref ref) {
    const auto it = std::find_if(registrations.begin(), registrations.end(),
                                 [ref](const Registration& r) { return r.ref == ref; });
    if (it == registrations.end())
        return;
    ungrab(*it);
    registrations.erase(it);
}

HotkeyService::Ref X11HotkeyService::addMappingObserver(MappingObserver observer) {
    const Ref ref = nextRef++;
    mappingObservers.emplace_back(ref, std::move(observer));
    return ref;
}

void X11HotkeyService::removeMappingObserver(Ref ref) {
    std::erase_if(mappingObservers, [ref](const auto& o) { return o.first == ref; });
}

// An active grab: while it lasts the server activates no passive key grab, neither
// another client's nor ours, and reports every key to the grabbing window.
bool X11HotkeyService::grabKeyboard(WId window) {
    if (!connection || window == 0)
        return false;
    releaseKeyboard();
    const Reply<xcb_grab_keyboard_reply_t> reply(xcb_grab_keyboard_reply(
        connection,
        xcb_grab_keyboard(connection, 1, xcb_window_t(window), XCB_CURRENT_TIME,
                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    keyboardGrabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    if (!keyboardGrabbed)
        qCWarning(Log::hotkey, "could not take the keyboard for recording: status %d",
                  reply ? int(reply->status) : -1);
    return keyboardGrabbed;
}

void X11HotkeyService::releaseKeyboard() {
    if (!keyboardGrabbed)
        return;
    xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
    // A round trip: when recording has ended, the keyboard is free for everyone.
    Reply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    keyboardGrabbed = false;
}

std::vector<std::uint16_t> X11HotkeyService::lockVariants(std::uint16_t modifiers) const {
    std::vector<std::uint16_t> variants;
    for (const std::uint16_t locks : {std::uint16_t(0), std::uint16_t(XCB_MOD_MASK_LOCK), numLock,
                                      std::uint16_t(XCB_MOD_MASK_LOCK | numLock)}) {
        const std::uint16_t state = modifiers | locks;
        if (std::find(variants.begin(), variants.end(), state) == variants.end())
            variants.push_back(state);
    }
    return variants;
}

// Sends every variant first and then collects the answers, one round trip in all.
// When any variant is refused, the ones that were granted are released again, so a
// failed registration leaves nothing behind.
HotkeyStatus X11HotkeyService::grab(Registration& registration) {
    const std::vector<std::uint16_t> variants = lockVariants(registration.grab.modifiers);
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint16_t state : variants) {
        cookies.push_back(xcb_grab_key_checked(connection, 0, root, state,
                                               registration.grab.keycode, XCB_GRAB_MODE_ASYNC,
                                               XCB_GRAB_MODE_ASYNC));
    }
    HotkeyStatus status = HotkeyStatus::Ok;
    std::vector<std::uint16_t> held;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        Reply<xcb_generic_error_t> error(xcb_request_check(connection, cookies[i]));
        if (!error) {
            held.push_back(variants[i]);
            continue;
        }
        HotkeyStatus variantStatus = HotkeyStatus::Refused;
        if (error->error_code == XCB_ACCESS)
            variantStatus = HotkeyStatus::Taken;
        else if (error->error_code == XCB_VALUE)
            variantStatus = HotkeyStatus::NoSuchKey;
        // "Taken" says the most to the user, so it wins over other refusals.
        if (status == HotkeyStatus::Ok || variantStatus == HotkeyStatus::Taken)
            status = variantStatus;
    }
    if (status != HotkeyStatus::Ok) {
        for (const std::uint16_t state : held)
            xcb_ungrab_key(connection, registration.grab.keycode, root, state);
        xcb_flush(connection);
        registration.grabbedStates.clear();
        return status;
    }
    registration.grabbedStates = std::move(held);
    return HotkeyStatus::Ok;
}

void X11HotkeyService::ungrab(Registration& registration) {
    for (const std::uint16_t state : registration.grabbedStates)
        xcb_ungrab_key(connection, registration.grab.keycode, root, state);
    registration.grabbedStates.clear();
    registration.down = false;
    xcb_flush(connection);
}

// Num Lock's modifier is whichever of Mod1-Mod5 the modifier map binds a Num_Lock key
// to; most keymaps use Mod2, but nothing guarantees it.
std::uint16_t X11HotkeyService::readNumLockMask() {
    std::unique_ptr<xcb_key_symbols_t, decltype(&xcb_key_symbols_free)> symbols(
        xcb_key_symbols_alloc(connection), &xcb_key_symbols_free);
    if (!symbols)
        return 0;
    Reply<xcb_keycode_t> numLockKeys(xcb_key_symbols_get_keycode(symbols.get(), NumLockKeysym));
    if (!numLockKeys)
        return 0;
    Reply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr));
    if (!map)
        return 0;
    const xcb_keycode_t* keys = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    std::uint16_t mask = 0;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t key = keys[modifier * perModifier + i];
            if (key == XCB_NO_SYMBOL)
                continue;
            for (const xcb_keycode_t* k = numLockKeys.get(); *k != XCB_NO_SYMBOL; ++k) {
                if (*k == key)
                    mask |= std::uint16_t(1u << modifier);
            }
        }
    }
    // A Num Lock bound to one of the modifiers that make up shortcuts would make
    // every grab ambiguous; ignore it then.
    return mask & ~(MeaningfulMods | XCB_MOD_MASK_LOCK);
}

// Grabs are made by keycode, which a mapping change leaves alone; what it can move is
// Num Lock's modifier, and then every lock variant has to be grabbed anew.
void X11HotkeyService::regrabAll() {
    const std::uint16_t newMask = readNumLockMask();
    if (newMask == numLock)
        return;
    for (Registration& r : registrations)
        ungrab(r);
    numLock = newMask;
    for (Registration& r : registrations) {
        if (const HotkeyStatus status = grab(r); status != HotkeyStatus::Ok)
            qCWarning(Log::hotkey, "re-grab after a keyboard mapping change failed: %s",
                      describe(status));
    }
    qCDebug(Log::hotkey, "Num Lock moved to mask 0x%x: %d hot key(s) grabbed again",
            unsigned(numLock), int(registrations.size()));
}

// An observer may register hot keys or remove observers while it runs.
void X11HotkeyService::notifyMappingObservers() {
    const auto snapshot = mappingObservers;
    for (const auto& [ref, observer] : snapshot) {
        const bool present = std::any_of(mappingObservers.begin(), mappingObservers.end(),
                                         [ref](const auto& o) { return o.first == ref; });
        if (present)
            observer();
    }
}

void X11HotkeyService::dispatch(Ref pressed) {
    // A handler may remove itself or others while it runs: work on a copy, and skip
    // the ones that are gone by the time their turn comes.
    const auto snapshot = handlers;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        const Ref ref = it->first;
        const bool installed = std::any_of(handlers.begin(), handlers.end(),
                                           [ref](const auto& h) { return h.first == ref; });
        if (installed && it->second(pressed))
            return;
    }
}

bool X11HotkeyService::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & ~0x80;

    if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE) {
        // Press and release share one layout.
        auto* key = reinterpret_cast<xcb_key_press_event_t*>(event);
        if (key->event != root)
            return false;
        const std::uint16_t state = key->state & MeaningfulMods;
        for (Registration& r : registrations) {
            if (r.grab.keycode != key->detail)
                continue;
            if (type == XCB_KEY_RELEASE) {
                // The modifiers may already be up by now; the key alone says whose it is.
                if (!r.down)
                    continue;
                r.down = false;
                r.releasedAt = key->time;
                return true;
            }
            if (r.grab.modifiers != state)
                continue;
            // Holding the keys down repeats the press: either as presses without a
            // release in between, or as a release and a press with the same time.
            const bool repeat = (r.down && key->time - r.pressedAt < RepeatWindowMs) ||
                                (r.releasedAt != 0 && r.releasedAt == key->time);
            r.down = true;
            r.pressedAt = key->time;
            if (!repeat)
                dispatch(r.ref); // r may be gone after this
            return true;
        }
        return false;
    }

    const bool mappingChanged =
        type == XCB_MAPPING_NOTIFY ||
        (xkbFirstEvent != 0 && type == xkbFirstEvent &&
         (reinterpret_cast<const std::uint8_t*>(event)[1] == XkbNewKeyboardNotify ||
          reinterpret_cast<const std::uint8_t*>(event)[1] == XkbMapNotify));
    if (mappingChanged && !regrabQueued) {
        // One change arrives as a burst of notifications; grab again once, after them.
        regrabQueued = true;
        QTimer::singleShot(0, context.get(), [this] {
            regrabQueued = false;
            regrabAll();
            notifyMappingObservers();
        });
    }
    return false;
}

} // namespace platform::x11
