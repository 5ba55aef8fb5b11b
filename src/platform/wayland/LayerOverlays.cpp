// SPDX-License-Identifier: Apache-2.0
#include "LayerOverlays.h"

#include "platform/wayland/LayerOverlay.h"

namespace platform::wayland {

LayerOverlays::LayerOverlays(std::shared_ptr<WaylandConnection> connection)
    : connection(std::move(connection)) {}

std::unique_ptr<OverlayLayer> LayerOverlays::create(QWidget& content, const QScreen& screen) {
    return LayerOverlay::create(connection, content, screen);
}

} // namespace platform::wayland
