// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/HotkeyService.h"
#include "platform/KeyBindingNotation.h"

#include <QMetaObject>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

class GlobalShortcutsSession;

// Hot keys on a desktop that binds shortcuts itself. The capture shortcut (a
// combination with Shift, Control, Alt or Super) is handed to the desktop's shortcuts
// portal, whose presses reach the handlers as that hot key's; the desktop may trigger
// it with another key than the one registered, as the user set it there. The in-window
// service, which sees keys only while a Lettrix window has the keyboard, has the keys
// without a modifier (Escape while selecting), the keyboard itself, and the capture
// combination as well for when the desktop does not take it.
class PortalHotkeyService final : public HotkeyService {
public:
    // How the desktop's portal wants a combination written as its trigger.
    using Notation = QString (*)(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers);

    PortalHotkeyService(std::shared_ptr<GlobalShortcutsSession> session,
                        std::unique_ptr<HotkeyService> inWindow,
                        Notation notation = &KeyBindingNotation::portalTrigger);
    ~PortalHotkeyService() override;

    Result installHandler(Handler handler) override;
    void removeHandler(Ref handler) override;
    // The first combination with a modifier opens the portal's session and asks for it
    // as the shortcut's trigger; Ok means handed over, whatever the desktop answers.
    // Only one such combination is registered at a time.
    Result registerHotkey(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers) override;
    void unregisterHotkey(Ref hotkey) override;
    // The desktop keeps the capture shortcut across keymap changes; the in-window
    // service's keys are the ones a mapping change can touch.
    Ref addMappingObserver(MappingObserver observer) override;
    void removeMappingObserver(Ref observer) override;
    bool grabKeyboard(WId window) override;
    void releaseKeyboard() override;

private:
    void dispatch(Ref pressed);
    bool forwardInWindow(Ref innerPressed);
    // Registers the key with the in-window service, its presses passed on as `ours`.
    HotkeyStatus registerInWindow(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers, Ref ours);

    std::shared_ptr<GlobalShortcutsSession> session;
    std::unique_ptr<HotkeyService> inWindow;
    Notation notation;
    QMetaObject::Connection activation;
    std::vector<std::pair<Ref, Handler>> handlers; // oldest first
    std::optional<Ref> portalHotkey;
    std::map<Ref, Ref> inWindowHotkeys; // ours -> the in-window service's
    std::optional<Ref> inWindowHandler;
    Ref nextRef = 1;
};

} // namespace platform
