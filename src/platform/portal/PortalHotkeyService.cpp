// SPDX-License-Identifier: Apache-2.0
#include "PortalHotkeyService.h"

#include "platform/KeyBindingNotation.h"
#include "platform/portal/GlobalShortcutsSession.h"

#include <QObject>

namespace platform {

namespace {
// Only these four modifiers decide where a combination goes: registerHotkey masks every other bit
// off, so a key with Qt::KeypadModifier alone counts as having no modifier and stays with the
// in-window service.
constexpr Qt::KeyboardModifiers kShortcutModifiers{Qt::ShiftModifier | Qt::ControlModifier |
                                                   Qt::AltModifier | Qt::MetaModifier};
} // namespace

PortalHotkeyService::PortalHotkeyService(std::shared_ptr<GlobalShortcutsSession> session,
                                         std::unique_ptr<HotkeyService> inWindow, Notation notation)
    : session(std::move(session)), inWindow(std::move(inWindow)), notation(notation) {
    // The activated signal carries no key, so every desktop activation is dispatched as the single
    // portal hot key; once unregisterHotkey clears portalHotkey, activations are dropped here.
    activation = QObject::connect(this->session.get(), &GlobalShortcutsSession::activated, [this] {
        if (portalHotkey)
            dispatch(*portalHotkey);
    });
}

PortalHotkeyService::~PortalHotkeyService() {
    // The lambda captures this, so the connection is cut first; then each key registered with the
    // in-window service and the one forwarding handler are handed back to it.
    QObject::disconnect(activation);
    for (const auto& [ours, theirs] : inWindowHotkeys)
        inWindow->unregisterHotkey(theirs);
    if (inWindowHandler)
        inWindow->removeHandler(*inWindowHandler);
}

HotkeyService::Result PortalHotkeyService::installHandler(Handler handler) {
    // Handlers and hot keys draw from the same counter, so a handler's Ref never equals a hot
    // key's within this object.
    const Ref ref = nextRef++;
    handlers.emplace_back(ref, std::move(handler));
    return {HotkeyStatus::Ok, ref};
}

void PortalHotkeyService::removeHandler(Ref handler) {
    // An unknown Ref removes nothing; because dispatch iterates a copy, erasing here while a press
    // is dispatched does not disturb that loop.
    std::erase_if(handlers, [handler](const auto& entry) { return entry.first == handler; });
}

HotkeyService::Result PortalHotkeyService::registerHotkey(std::uint32_t keyCode,
                                                          Qt::KeyboardModifiers modifiers) {
    modifiers &= kShortcutModifiers;
    // Example: Escape with no modifier is registered only in-window; Control+Shift+S goes to the
    // desktop's shortcuts portal.
    if (!modifiers) {
        // nextRef is only read here, so a failed in-window registration uses up no Ref; the
        // counter advances only once the registration succeeded.
        const Ref ref = nextRef;
        const HotkeyStatus status = registerInWindow(keyCode, modifiers, ref);
        if (status != HotkeyStatus::Ok)
            return {status, 0};
        ++nextRef;
        return {HotkeyStatus::Ok, ref};
    }
    // A second combination with a modifier is refused as Taken until the first is unregistered.
    if (portalHotkey)
        return {HotkeyStatus::Taken, 0};
    const QString trigger = notation(keyCode, modifiers);
    // An empty trigger means the notation has no name for this key; nothing is bound and no Ref is
    // taken.
    if (trigger.isEmpty())
        return {HotkeyStatus::NoSuchKey, 0};
    session->bind(trigger);
    portalHotkey = nextRef++;
    // A press that reaches a Lettrix window was not taken by the desktop (no binding
    // there, or none yet): it counts as well, so the shortcut pressed again while
    // selecting cancels. The desktop's own presses never reach the window.
    registerInWindow(keyCode, modifiers, *portalHotkey);
    return {HotkeyStatus::Ok, *portalHotkey};
}

HotkeyStatus PortalHotkeyService::registerInWindow(std::uint32_t keyCode,
                                                   Qt::KeyboardModifiers modifiers, Ref ours) {
    // The forwarding handler is installed on the first in-window registration, shared by all of
    // them and removed only by the destructor; a failed key registration leaves it installed.
    if (!inWindowHandler) {
        const Result handler =
            inWindow->installHandler([this](Ref pressed) { return forwardInWindow(pressed); });
        if (!handler.ok())
            return handler.status;
        inWindowHandler = handler.ref;
    }
    const Result registered = inWindow->registerHotkey(keyCode, modifiers);
    if (registered.ok())
        inWindowHotkeys.emplace(ours, registered.ref);
    return registered.status;
}

void PortalHotkeyService::unregisterHotkey(Ref hotkey) {
    // The desktop keeps its binding for the session; its presses are dropped now.
    if (portalHotkey == hotkey)
        portalHotkey.reset();
    // A key that never got an in-window registration has no entry here, so only the portal Ref is
    // cleared for it.
    const auto found = inWindowHotkeys.find(hotkey);
    if (found == inWindowHotkeys.end())
        return;
    inWindow->unregisterHotkey(found->second);
    inWindowHotkeys.erase(found);
}

HotkeyService::Ref PortalHotkeyService::addMappingObserver(MappingObserver observer) {
    return inWindow->addMappingObserver(std::move(observer));
}

void PortalHotkeyService::removeMappingObserver(Ref observer) {
    inWindow->removeMappingObserver(observer);
}

bool PortalHotkeyService::grabKeyboard(WId window) {
    return inWindow->grabKeyboard(window);
}

void PortalHotkeyService::releaseKeyboard() {
    inWindow->releaseKeyboard();
}

// Maps the in-window service's Ref back to ours by a linear search over the map's values; false
// when the press belongs to none of our keys.
bool PortalHotkeyService::forwardInWindow(Ref innerPressed) {
    for (const auto& [ours, theirs] : inWindowHotkeys) {
        if (theirs == innerPressed) {
            dispatch(ours);
            return true;
        }
    }
    return false;
}

// Newest handler first; a handler may remove itself or others while it runs.
void PortalHotkeyService::dispatch(Ref pressed) {
    // Since the copy is taken before the loop, a handler installed during dispatch is not offered
    // this press, and one removed during it still is.
    const auto offered = handlers;
    for (auto it = offered.rbegin(); it != offered.rend(); ++it) {
        // The first handler, newest first, that returns true consumes the press; older handlers
        // never see it.
        if (it->second(pressed))
            return;
    }
}

} // namespace platform
