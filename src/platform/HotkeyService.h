// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <Qt>
#include <QtGui/qwindowdefs.h>
#include <cstdint>
#include <functional>

namespace platform {

// How a request to the hot-key service ended.
enum class HotkeyStatus {
    Ok,
    Taken,       // the combination is held by the desktop or another application
    NoSuchKey,   // no key on this keyboard sits at that position
    Unavailable, // no window system to register with
    Refused,     // the window system turned it down for another reason
};

// A word or two for logs.
const char* describe(HotkeyStatus status);

// System-wide hot keys. Handlers are installed on the application; a press of any
// registered hot key is offered to the installed handlers, newest first, until one
// reports it handled.
class HotkeyService {
public:
    using Ref = std::uint64_t; // names a handler or a hot key; 0 never does
    // Offered a press of the hot key `pressed`; answers whether it took it.
    using Handler = std::function<bool(Ref pressed)>;
    // Told that the keyboard mapping changed.
    using MappingObserver = std::function<void()>;

    // The outcome of a request, with what it made when it succeeded.
    struct Result {
        HotkeyStatus status = HotkeyStatus::Ok;
        Ref ref = 0; // 0 unless status is Ok
        bool ok() const { return status == HotkeyStatus::Ok; }
    };

    virtual ~HotkeyService() = default;

    virtual Result installHandler(Handler handler) = 0;
    virtual void removeHandler(Ref handler) = 0;

    // keyCode is a key position (KeyPositions.h: 25 = the key carrying 9 on an ANSI
    // keyboard, 53 = Escape). Of the modifiers only Shift, Control, Alt and Meta (the
    // Super key) count; the combination then matches whatever the lock keys are.
    virtual Result registerHotkey(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers) = 0;
    virtual void unregisterHotkey(Ref hotkey) = 0;

    // Observers are called on the main thread once after each change of the keyboard
    // mapping (a burst of notifications counts once), after the service has adjusted
    // its own grabs: a combination that was refused before may be free now. A service
    // that learns of no such change keeps these: its observers are never called.
    virtual Ref addMappingObserver(MappingObserver) { return 0; }
    virtual void removeMappingObserver(Ref) {}

    // Takes the whole keyboard for one of Lettrix's windows, so that every combination
    // reaches it, also those another program holds as its hot keys (and Lettrix's
    // own, which do not fire meanwhile). False when the window system refused, e.g.
    // because another program holds the keyboard.
    virtual bool grabKeyboard(WId window) = 0;
    // Gives the keyboard back; nothing when it is not held.
    virtual void releaseKeyboard() = 0;
};

} // namespace platform
