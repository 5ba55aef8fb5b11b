// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/OverlayLayer.h"

#include <memory>

namespace platform::wayland {

class WaylandConnection;

// Overlays as layer surfaces, where the compositor has the layer shell and a seat.
class LayerOverlays final : public OverlayLayers {
public:
    explicit LayerOverlays(std::shared_ptr<WaylandConnection> connection);

    std::unique_ptr<OverlayLayer> create(QWidget& content, const QScreen& screen) override;

private:
    std::shared_ptr<WaylandConnection> connection;
};

} // namespace platform::wayland
