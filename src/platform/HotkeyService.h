#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Identity of one registered hot key: a four-character signature and a number.
struct HotkeyId {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
    friend bool operator==(const HotkeyId&, const HotkeyId&) = default;
};

// System-wide hot keys. Handlers are installed on the application; a press of any
// registered hot key is offered to the installed handlers, newest first, until one
// reports it handled.
class HotkeyService {
public:
    using Handler = std::function<bool(HotkeyId pressed)>;
    using HandlerRef = std::uint64_t; // 0 is never a valid reference
    using HotKeyRef = std::uint64_t;  // 0 is never a valid reference

    // Status codes keep the values callers already turn into sentences.
    static constexpr int Success = 0;
    static constexpr int HotKeyExists = -9878;  // the combination is held by someone else
    static constexpr int InvalidHotKey = -9879; // no key on this keyboard for that code
    static constexpr int Unavailable = -1;      // no window system to register with

    // Modifier bits of registerHotKey, as the classic event manager numbers them.
    static constexpr std::uint32_t CmdKey = 0x100;
    static constexpr std::uint32_t ShiftKey = 0x200;
    static constexpr std::uint32_t OptionKey = 0x800;
    static constexpr std::uint32_t ControlKey = 0x1000;

    virtual ~HotkeyService() = default;

    virtual int installHandler(Handler handler, HandlerRef* out) = 0;
    virtual void removeHandler(HandlerRef ref) = 0;

    // keyCode is a key-position code (25 = the key carrying 9 on an ANSI keyboard,
    // 53 = Escape); modifiers are the bits above.
    virtual int registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotkeyId id,
                               HotKeyRef* out) = 0;
    virtual void unregisterHotKey(HotKeyRef ref) = 0;
};

} // namespace platform
