// SPDX-License-Identifier: Apache-2.0
#include "LayerSurface.h"

#include "platform/wayland/ShmBuffer.h"
#include "platform/wayland/WaylandConnection.h"
#include "protocols/wlr-layer-shell-unstable-v1.h"

#include <wayland-client.h>

namespace platform::wayland {

namespace {

const zwlr_layer_surface_v1_listener layerListener = {
    [](void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height) {
        static_cast<LayerSurface*>(data)->configure(serial, QSize(int(width), int(height)));
    },
    [](void* data, zwlr_layer_surface_v1*) { static_cast<LayerSurface*>(data)->close(); },
};

const wl_callback_listener frameListener = {
    [](void* data, wl_callback*, uint32_t) { static_cast<LayerSurface*>(data)->frame(); },
};

} // namespace

std::unique_ptr<LayerSurface> LayerSurface::create(WaylandConnection& connection, wl_output* output,
                                                   const char* name, const Placement& placement,
                                                   Listener listener) {
    if (!output || !connection.layerShell() || !connection.compositor())
        return nullptr;
    std::unique_ptr<LayerSurface> s(new LayerSurface(connection, std::move(listener)));
    s->wlSurface = wl_compositor_create_surface(connection.compositor());
    if (!placement.takesPointer) {
        wl_region* nothing = wl_compositor_create_region(connection.compositor());
        wl_surface_set_input_region(s->wlSurface, nothing);
        wl_region_destroy(nothing);
    }
    s->layer = zwlr_layer_shell_v1_get_layer_surface(connection.layerShell(), s->wlSurface, output,
                                                     placement.layer, name);
    zwlr_layer_surface_v1_add_listener(s->layer, &layerListener, s.get());
    zwlr_layer_surface_v1_set_size(s->layer, uint32_t(placement.size.width()),
                                   uint32_t(placement.size.height()));
    zwlr_layer_surface_v1_set_anchor(s->layer, placement.anchor);
    const QMargins& m = placement.margins;
    zwlr_layer_surface_v1_set_margin(s->layer, m.top(), m.right(), m.bottom(), m.left());
    zwlr_layer_surface_v1_set_exclusive_zone(s->layer, placement.exclusiveZone);
    zwlr_layer_surface_v1_set_keyboard_interactivity(s->layer, placement.keyboard);
    // The first commit, without a picture, asks the compositor for its configure.
    wl_surface_commit(s->wlSurface);
    connection.send();
    return s;
}

LayerSurface::LayerSurface(WaylandConnection& connection, Listener listener)
    : connection(connection), listener(std::move(listener)) {}

LayerSurface::~LayerSurface() {
    if (frameCallback)
        wl_callback_destroy(frameCallback);
    if (layer)
        zwlr_layer_surface_v1_destroy(layer);
    if (wlSurface)
        wl_surface_destroy(wlSurface);
    connection.send();
}

void LayerSurface::configure(std::uint32_t serial, QSize logical) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    isConfigured = true;
    if (listener.configured)
        listener.configured(logical);
    connection.send();
}

void LayerSurface::present(ShmBuffer& buffer, int scale, const QRegion& damage) {
    if (!frameCallback) {
        frameCallback = wl_surface_frame(wlSurface);
        wl_callback_add_listener(frameCallback, &frameListener, this);
    }
    wl_surface_set_buffer_scale(wlSurface, scale);
    wl_surface_attach(wlSurface, buffer.buffer(), 0, 0);
    buffer.attached();
    for (const QRect& r : damage)
        wl_surface_damage_buffer(wlSurface, r.x(), r.y(), r.width(), r.height());
    wl_surface_commit(wlSurface);
    connection.send();
}

void LayerSurface::frame() {
    wl_callback_destroy(frameCallback);
    frameCallback = nullptr;
    if (listener.frameDone)
        listener.frameDone();
}

void LayerSurface::close() {
    if (listener.closed)
        listener.closed();
}

} // namespace platform::wayland
