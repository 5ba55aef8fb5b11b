// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QRegion>
#include <memory>

class QScreen;
class QWidget;

namespace platform {

// An overlay that the compositor keeps above every window and panel of one display,
// outside the window list, with the keyboard while it is up (Wayland's layer shell). Its
// content is a widget that is never shown as a window of its own: the layer paints it
// at the display's device resolution and hands it the pointer's events as its own.
class OverlayLayer {
public:
    virtual ~OverlayLayer() = default;

    // The content changed in region (its own logical coordinates): paint it again.
    virtual void repaint(const QRegion& region) = 0;
};

class OverlayLayers {
public:
    virtual ~OverlayLayers() = default;

    // Covers screen with content, which must outlive the layer and is resized to the
    // display's size when that differs. Null when that display cannot have one.
    virtual std::unique_ptr<OverlayLayer> create(QWidget& content, const QScreen& screen) = 0;
};

} // namespace platform
