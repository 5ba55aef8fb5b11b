// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/HotkeyService.h"

#include <QObject>
#include <vector>

namespace platform::wayland {

// Hot keys as far as a Wayland client can have them: the compositor gives a client
// the keyboard only while one of its windows has the focus, and has no way for it to
// take a key system-wide. So registered keys fire while a Lettrix window has the
// keyboard (an open selection: Escape, the shortcut again); the shortcut from other
// applications is the desktop's own key binding running `lettrix --capture`.
class WaylandHotkeyService final : public QObject, public HotkeyService {
public:
    WaylandHotkeyService();
    ~WaylandHotkeyService() override;

    Result installHandler(Handler handler) override;
    void removeHandler(Ref handler) override;
    Result registerHotkey(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers) override;
    void unregisterHotkey(Ref hotkey) override;
    // A focused Lettrix window has every key already; nothing more can be taken.
    bool grabKeyboard(WId window) override;
    void releaseKeyboard() override {}

    // A key pressed in a Lettrix surface that Qt does not see (a layer surface of the
    // process's own connection): its XKB keycode and the modifiers held. True when it
    // was a registered key.
    bool keyPressed(std::uint32_t keycode, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Registration {
        Ref ref;
        std::uint32_t keyCode;
        Qt::KeyboardModifiers modifiers;
    };
    struct InstalledHandler {
        Ref ref;
        Handler handler;
    };

    std::vector<Registration> registrations;
    std::vector<InstalledHandler> handlers;
    Ref lastRef = 0;
};

} // namespace platform::wayland
