// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QPoint>
#include <QPointF>
#include <Qt>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

struct wl_keyboard;
struct wl_pointer;
struct wl_seat;
struct wl_surface;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform::wayland {

// The pointer and the keyboard of the compositor's seat, as this connection's own surfaces
// receive them: each surface that takes input names a client here, which hears the
// pointer while it is over that surface (or dragged from it). Keys go to one key handler,
// since a client only gets keys while one of its surfaces has the keyboard.
class WaylandSeat {
public:
    class Client {
    public:
        virtual ~Client() = default;
        // Where the surface's top-left corner lies in Qt's virtual-desktop coordinates.
        virtual QPoint origin() const = 0;
        // at: logical, the surface's own coordinates, beyond its bounds in a drag that
        // left it. buttons: those held after the change.
        virtual void pointerMoved(QPointF at, Qt::MouseButtons buttons) = 0;
        virtual void pointerButton(QPointF at, Qt::MouseButton button, bool pressed,
                                   Qt::MouseButtons buttons) = 0;
    };
    // The key's XKB keycode (evdev code + 8) and the modifiers held with it.
    using KeyHandler = std::function<void(std::uint32_t keycode, Qt::KeyboardModifiers)>;

    explicit WaylandSeat(wl_seat* seat);
    ~WaylandSeat();

    WaylandSeat(const WaylandSeat&) = delete;
    WaylandSeat& operator=(const WaylandSeat&) = delete;

    wl_seat* handle() const { return seat; }
    // The serial of the last input event this connection's surfaces received: what the
    // compositor asks for before it hands over the clipboard.
    std::optional<std::uint32_t> lastSerial() const { return serial; }

    void follow(wl_surface* surface, Client* client);
    void forget(wl_surface* surface);
    void setKeyHandler(KeyHandler handler) { keyHandler = std::move(handler); }
    // The modifiers held now, when a surface of this connection has the keyboard.
    Qt::KeyboardModifiers modifiers() const { return held; }
    // Where the pointer was last seen over a surface of this connection, in virtual-desktop
    // coordinates.
    std::optional<QPoint> lastPointer() const { return lastSeen; }

    // For the protocol listeners.
    void capabilities(std::uint32_t capabilities);
    void pointerEntered(std::uint32_t serial, wl_surface* surface, QPointF at);
    void pointerLeft(wl_surface* surface);
    void pointerMoved(QPointF at);
    void pointerButton(std::uint32_t serial, std::uint32_t button, bool pressed);
    void keymap(int fd, std::uint32_t size);
    void key(std::uint32_t serial, std::uint32_t key, bool pressed);
    void modifierState(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                       std::uint32_t group);

private:
    Client* clientOf(wl_surface* surface) const;
    void noteSeen(Client* client, QPointF at);

    wl_seat* seat;
    wl_pointer* pointer = nullptr;
    wl_keyboard* keyboard = nullptr;
    xkb_context* context = nullptr;
    xkb_keymap* keys = nullptr;
    xkb_state* state = nullptr;
    std::map<wl_surface*, Client*> clients;
    KeyHandler keyHandler;
    // The surface the pointer is over, or was pressed on while buttons are held.
    wl_surface* pointerFocus = nullptr;
    QPointF pointerAt;
    Qt::MouseButtons buttons;
    Qt::KeyboardModifiers held;
    std::optional<QPoint> lastSeen;
    std::optional<std::uint32_t> serial;
};

} // namespace platform::wayland
