// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QMargins>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>

struct wl_callback;
struct wl_output;
struct wl_surface;
struct zwlr_layer_surface_v1;

namespace platform::wayland {

class ShmBuffer;
class WaylandConnection;

// A surface in one of the compositor's layers on one output, with the compositor's
// handshake done: the owner hears the size it settled on, when it is ready for the next
// picture, and when it took the surface away.
class LayerSurface {
public:
    struct Placement {
        std::uint32_t layer = 0;  // a zwlr_layer_shell_v1 layer
        std::uint32_t anchor = 0; // zwlr_layer_surface_v1 anchor edges
        // Logical; 0 along an axis anchored at both ends takes the output's extent.
        QSize size{0, 0};
        QMargins margins;
        // -1: drawn over panels and everything they reserve, moving nothing.
        int exclusiveZone = 0;
        std::uint32_t keyboard = 0; // zwlr_layer_surface_v1 keyboard interactivity
        // False: clicks go to whatever lies under the surface.
        bool takesPointer = true;
    };
    struct Listener {
        std::function<void(QSize logical)> configured;
        std::function<void()> frameDone;
        std::function<void()> closed;
    };

    // Null when the compositor has no layers or the output is gone.
    static std::unique_ptr<LayerSurface> create(WaylandConnection& connection, wl_output* output,
                                                const char* name, const Placement& placement,
                                                Listener listener);
    ~LayerSurface();

    LayerSurface(const LayerSurface&) = delete;
    LayerSurface& operator=(const LayerSurface&) = delete;

    wl_surface* surface() const { return wlSurface; }
    bool configured() const { return isConfigured; }
    // Shows buffer, scale device pixels to a logical one; damage in device pixels. Asks to
    // hear frameDone once the compositor wants the next picture.
    void present(ShmBuffer& buffer, int scale, const QRegion& damage);

    // For the protocol listeners.
    void configure(std::uint32_t serial, QSize logical);
    void frame();
    void close();

private:
    explicit LayerSurface(WaylandConnection& connection, Listener listener);

    WaylandConnection& connection;
    Listener listener;
    wl_surface* wlSurface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    wl_callback* frameCallback = nullptr;
    bool isConfigured = false;
};

} // namespace platform::wayland
