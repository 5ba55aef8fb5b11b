// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/BannerSurface.h"

#include <cstdint>
#include <memory>

struct wl_surface;
struct zwlr_layer_surface_v1;

namespace platform::wayland {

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

    // For the protocol listener.
    void configured(std::uint32_t serial);
    void closed();

private:
    void attach();

    std::shared_ptr<WaylandConnection> connection;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    std::unique_ptr<ShmBuffer> buffer;
    int scale = 1;
    bool isConfigured = false;
};

} // namespace platform::wayland
