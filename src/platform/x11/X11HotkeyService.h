// SPDX-License-Identifier: Apache-2.0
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
// out of Qt's event stream. Shortcuts arrive in Qt's terms and become X keycodes and
// modifier masks here. Without an X connection (offscreen platform) every call fails
// with Unavailable.
class X11HotkeyService final : public HotkeyService, private QAbstractNativeEventFilter {
public:
    X11HotkeyService();
    ~X11HotkeyService() override;

    Result installHandler(Handler handler) override;
    void removeHandler(Ref handler) override;
    Result registerHotkey(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers) override;
    void unregisterHotkey(Ref hotkey) override;
    Ref addMappingObserver(MappingObserver observer) override;
    void removeMappingObserver(Ref observer) override;
    bool grabKeyboard(WId window) override;
    void releaseKeyboard() override;

    // The X modifier mask for these modifiers: Shift, Control, Mod1 (Alt), Mod4 (Super).
    static std::uint16_t xModifiers(Qt::KeyboardModifiers modifiers);

    // X modifier mask of Num Lock as the modifier map had it at the last (re)grab.
    std::uint16_t numLockMask() const { return numLock; }

private:
    struct Grab {
        xcb_keycode_t keycode;
        std::uint16_t modifiers; // core state bits: Shift, Control, Mod1, Mod4
    };
    struct Registration {
        Ref ref;
        Grab grab;
        std::vector<std::uint16_t> grabbedStates; // full masks actually held
        bool down = false;                        // pressed and not yet released
        xcb_timestamp_t pressedAt = 0;
        xcb_timestamp_t releasedAt = 0;
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void dispatch(Ref pressed);
    HotkeyStatus grab(Registration& registration);
    void ungrab(Registration& registration);
    void regrabAll();
    void notifyMappingObservers();
    std::uint16_t readNumLockMask();
    std::vector<std::uint16_t> lockVariants(std::uint16_t modifiers) const;

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    std::uint8_t xkbFirstEvent = 0; // 0 when the server has no XKB
    std::uint16_t numLock = 0;
    bool regrabQueued = false;
    bool keyboardGrabbed = false;
    std::unique_ptr<QObject> context; // owns queued work, so none outlives the service

    std::vector<std::pair<Ref, Handler>> handlers; // oldest first
    std::vector<std::pair<Ref, MappingObserver>> mappingObservers;
    std::vector<Registration> registrations;
    std::uint64_t nextRef = 1;
};

} // namespace platform::x11
