// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/BannerSurface.h"

#include <memory>

namespace platform::wayland {

class LayerSurface;
class ShmBuffer;
class WaylandConnection;

// The banner as a layer surface in the compositor's overlay layer: anchored to the
// bottom of its output, no keyboard, an empty input region, so it never takes the focus
// from the window the user works in, and shows where it is told to.
class LayerBannerSurface final : public BannerSurface {
public:
    explicit LayerBannerSurface(std::shared_ptr<WaylandConnection> connection);
    ~LayerBannerSurface() override;

    bool show(const QScreen& screen, const QImage& image, int bottomMargin,
              const QString& words) override;
    void hide() override;

private:
    void configured();

    std::shared_ptr<WaylandConnection> connection;
    std::unique_ptr<LayerSurface> layer;
    std::unique_ptr<ShmBuffer> buffer;
    int scale = 1;
    bool shown = false;
};

} // namespace platform::wayland
