// SPDX-License-Identifier: Apache-2.0
#include "WaylandHotkeyService.h"

#include "platform/KeyPositions.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace platform::wayland {

namespace {

// Only these four modifiers take part in matching. Any other flag, such as Qt::KeypadModifier, is
// masked off both when a key is registered and when it is pressed.
constexpr Qt::KeyboardModifiers counted =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

} // namespace

WaylandHotkeyService::WaylandHotkeyService() {
    // An application-wide filter, so that a press in any Lettrix window reaches eventFilter().
    QCoreApplication::instance()->installEventFilter(this);
}

WaylandHotkeyService::~WaylandHotkeyService() = default;

HotkeyService::Result WaylandHotkeyService::installHandler(Handler handler) {
    // Handlers and hotkeys draw from one counter, so no ref is ever given out twice across the two
    // kinds.
    handlers.push_back(InstalledHandler{++lastRef, std::move(handler)});
    return {HotkeyStatus::Ok, lastRef};
}

void WaylandHotkeyService::removeHandler(Ref handler) {
    std::erase_if(handlers, [handler](const InstalledHandler& h) { return h.ref == handler; });
}

HotkeyService::Result WaylandHotkeyService::registerHotkey(std::uint32_t keyCode,
                                                           Qt::KeyboardModifiers modifiers) {
    // Keys without an evdev code could never match a press, so they are refused here.
    if (!KeyPositions::evdevFor(keyCode))
        return {HotkeyStatus::NoSuchKey, 0};
    registrations.push_back(Registration{++lastRef, keyCode, modifiers & counted});
    return {HotkeyStatus::Ok, lastRef};
}

void WaylandHotkeyService::unregisterHotkey(Ref hotkey) {
    std::erase_if(registrations, [hotkey](const Registration& r) { return r.ref == hotkey; });
}

bool WaylandHotkeyService::grabKeyboard(WId) {
    return false;
}

// Qt's Wayland keys carry the XKB keycode, the evdev code plus 8, whatever the layout.
bool WaylandHotkeyService::eventFilter(QObject* watched, QEvent* event) {
    // Only window objects are looked at, so a press that Qt also hands on to a widget is counted
    // once.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // A held key fires once, not on each repeat.
    if (key->isAutoRepeat())
        return false;
    return keyPressed(key->nativeScanCode(), key->modifiers());
}

bool WaylandHotkeyService::keyPressed(std::uint32_t keycode, Qt::KeyboardModifiers modifiers) {
    // Turns the XKB keycode into the key position that registrations store. Keys it cannot place
    // pass through unhandled.
    const std::optional<std::uint32_t> position = KeyPositions::positionForXKeycode(keycode);
    if (!position)
        return false;
    modifiers &= counted;
    for (const Registration& r : registrations) {
        if (r.keyCode != *position || r.modifiers != modifiers)
            continue;
        // Newest handler first; a handler may remove itself or others as it runs.
        const std::vector<InstalledHandler> offered = handlers;
        for (auto h = offered.rbegin(); h != offered.rend(); ++h) {
            if (h->handler(r.ref))
                return true;
        }
        // A matching key is consumed even when no handler took it, so it never reaches the window.
        return true;
    }
    return false;
}

} // namespace platform::wayland
