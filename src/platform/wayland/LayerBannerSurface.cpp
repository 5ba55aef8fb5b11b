// SPDX-License-Identifier: Apache-2.0
#include "LayerBannerSurface.h"

#include "common/Log.h"
#include "platform/wayland/LayerSurface.h"
#include "platform/wayland/ShmBuffer.h"
#include "platform/wayland/WaylandConnection.h"
#include "protocols/wlr-layer-shell-unstable-v1.h"

#include <QPainter>
#include <QScreen>
#include <cmath>
#include <wayland-client.h>

namespace platform::wayland {

LayerBannerSurface::LayerBannerSurface(std::shared_ptr<WaylandConnection> connection)
    : connection(std::move(connection)) {}

LayerBannerSurface::~LayerBannerSurface() {
    hide();
}

bool LayerBannerSurface::show(const QScreen& screen, const QImage& image, int bottomMargin,
                              const QString& /*words: the image says them*/) {
    hide();
    wl_output* output = connection->output(screen.name());
    if (!output || image.isNull())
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

    LayerSurface::Placement placement;
    placement.layer = ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY;
    placement.anchor = ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM;
    placement.size = logical;
    placement.margins = QMargins(0, 0, 0, bottomMargin);
    placement.keyboard = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE;
    placement.takesPointer = false;
    LayerSurface::Listener listener;
    listener.configured = [this](QSize) { configured(); };
    // It shows nothing from then on; the surface goes with the next show or hide.
    listener.closed = [] { qCInfo(Log::banner, "the compositor closed the banner surface"); };
    layer =
        LayerSurface::create(*connection, output, "lettrix-banner", placement, std::move(listener));
    if (!layer)
        buffer.reset();
    return layer != nullptr;
}

void LayerBannerSurface::configured() {
    if (shown)
        return;
    shown = true;
    layer->present(*buffer, scale, QRegion(QRect(QPoint(), buffer->view().size())));
}

void LayerBannerSurface::hide() {
    layer.reset();
    buffer.reset();
    shown = false;
}

} // namespace platform::wayland
