#pragma once

#include "platform/HotkeyService.h"

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

namespace platform::x11 {

// Global hot keys as passive key grabs on the root window. A grab only matches the
// exact modifier state, so every combination is grabbed once per state of Caps Lock
// and Num Lock. Presses arrive through the application's X connection and are taken
// out of Qt's event stream. Without an X connection (offscreen platform) every call
// fails with Unavailable.
class X11HotkeyService final : public HotkeyService, private QAbstractNativeEventFilter {
public:
    X11HotkeyService();
    ~X11HotkeyService() override;

    int installHandler(Handler handler, HandlerRef* out) override;
    void removeHandler(HandlerRef ref) override;
    int registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotkeyId id,
                       HotKeyRef* out) override;
    void unregisterHotKey(HotKeyRef ref) override;

    // X modifier mask of Num Lock as the modifier map had it at the last (re)grab.
    std::uint16_t numLockMask() const { return numLock; }

private:
    struct Grab {
        xcb_keycode_t keycode;
        std::uint16_t modifiers; // core state bits: Shift, Control, Mod1, Mod4
    };
    struct Registration {
        HotKeyRef ref;
        HotkeyId id;
        Grab grab;
        std::vector<std::uint16_t> grabbedStates; // full masks actually held
        bool down = false;                        // pressed and not yet released
        xcb_timestamp_t pressedAt = 0;
        xcb_timestamp_t releasedAt = 0;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void dispatch(HotkeyId id);
    int grab(Registration& registration);
    void ungrab(Registration& registration);
    void regrabAll();
    std::uint16_t readNumLockMask();
    std::vector<std::uint16_t> lockVariants(std::uint16_t modifiers) const;

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    std::uint8_t xkbFirstEvent = 0; // 0 when the server has no XKB
    std::uint16_t numLock = 0;
    bool regrabQueued = false;
    std::unique_ptr<QObject> context; // owns queued work, so none outlives the service

    std::vector<std::pair<HandlerRef, Handler>> handlers; // oldest first
    std::vector<Registration> registrations;
    std::uint64_t nextRef = 1;
};

} // namespace platform::x11
