// SPDX-License-Identifier: Apache-2.0
#include "LayerBannerSurface.h"

#include "common/Log.h"
#include "platform/wayland/ShmBuffer.h"
#include "platform/wayland/WaylandConnection.h"
#include "protocols/wlr-layer-shell-unstable-v1.h"

#include <QPainter>
#include <QScreen>
#include <cmath>
#include <wayland-client.h>

namespace platform::wayland {

namespace {

const zwlr_layer_surface_v1_listener layerListener = {
    [](void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t, uint32_t) {
        static_cast<LayerBannerSurface*>(data)->configured(serial);
    },
    [](void* data, zwlr_layer_surface_v1*) { static_cast<LayerBannerSurface*>(data)->closed(); },
};

wl_output* outputNamed(const WaylandConnection& connection, const QString& name) {
    for (const WaylandConnection::Output& output : connection.outputs()) {
        if (output.name == name)
            return output.output;
    }
    return nullptr;
}

} // namespace

LayerBannerSurface::LayerBannerSurface(std::shared_ptr<WaylandConnection> connection)
    : connection(std::move(connection)) {}

LayerBannerSurface::~LayerBannerSurface() {
    hide();
}

bool LayerBannerSurface::show(const QScreen& screen, const QImage& image, int bottomMargin,
                              const QString& /*words: the image says them*/) {
    hide();
    wl_output* output = outputNamed(*connection, screen.name());
    if (!output || !connection->layerShell() || !connection->compositor() || image.isNull())
        return false;
    scale = std::max(1, int(std::ceil(screen.devicePixelRatio())));
    const QSize logical = (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
    buffer = ShmBuffer::create(connection->shm(), logical * scale, logical.width() * scale * 4,
                               WL_SHM_FORMAT_ARGB8888);
    if (!buffer)
        return false;
    QImage pixels = buffer->view();
    pixels.fill(Qt::transparent);
    QPainter painter(&pixels);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(), pixels.size()), image);
    painter.end();

    surface = wl_compositor_create_surface(connection->compositor());
    // An empty input region: clicks go to whatever lies under the banner.
    wl_region* nothing = wl_compositor_create_region(connection->compositor());
    wl_surface_set_input_region(surface, nothing);
    wl_region_destroy(nothing);
    layer =
        zwlr_layer_shell_v1_get_layer_surface(connection->layerShell(), surface, output,
                                              ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "lettrix-banner");
    zwlr_layer_surface_v1_add_listener(layer, &layerListener, this);
    zwlr_layer_surface_v1_set_size(layer, uint32_t(logical.width()), uint32_t(logical.height()));
    zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM);
    zwlr_layer_surface_v1_set_margin(layer, 0, 0, bottomMargin, 0);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layer, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    // The first commit, without a picture, asks the compositor for its configure.
    wl_surface_commit(surface);
    connection->flush();
    return true;
}

void LayerBannerSurface::configured(std::uint32_t serial) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    if (!isConfigured) {
        isConfigured = true;
        attach();
    }
    connection->flush();
}

void LayerBannerSurface::attach() {
    wl_surface_set_buffer_scale(surface, scale);
    wl_surface_attach(surface, buffer->buffer(), 0, 0);
    wl_surface_damage(surface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(surface);
}

void LayerBannerSurface::closed() {
    qCInfo(Log::banner, "the compositor closed the banner surface");
    hide();
}

void LayerBannerSurface::hide() {
    if (layer)
        zwlr_layer_surface_v1_destroy(layer);
    if (surface)
        wl_surface_destroy(surface);
    layer = nullptr;
    surface = nullptr;
    buffer.reset();
    isConfigured = false;
    connection->flush();
}

} // namespace platform::wayland
