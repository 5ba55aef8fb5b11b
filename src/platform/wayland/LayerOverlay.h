// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/OverlayLayer.h"
#include "platform/wayland/WaylandSeat.h"

#include <QEvent>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <memory>
#include <vector>

class QWidget;

namespace platform::wayland {

class LayerSurface;
class ShmBuffer;
class WaylandConnection;

// One overlay as a surface of the compositor's overlay layer on one output: anchored to
// every edge, over the panels' reserved space, with the keyboard to itself. Its picture
// is drawn here at device resolution and sent in buffers taking turns, each brought
// up to date where it lags behind, at most once per frame of the compositor.
class LayerOverlay final : public OverlayLayer, public WaylandSeat::Client {
public:
    // Null when the output or the layer shell is missing.
    static std::unique_ptr<LayerOverlay> create(std::shared_ptr<WaylandConnection> connection,
                                                QWidget& content, const QScreen& screen);
    ~LayerOverlay() override;

    void repaint(const QRegion& region) override;

    QPoint origin() const override { return geometry.topLeft(); }
    void pointerMoved(QPointF at, Qt::MouseButtons buttons) override;
    void pointerButton(QPointF at, Qt::MouseButton button, bool pressed,
                       Qt::MouseButtons buttons) override;

private:
    struct Buffer {
        std::unique_ptr<ShmBuffer> pixels;
        // Device pixels where it differs from the picture.
        QRegion stale;
    };

    LayerOverlay(std::shared_ptr<WaylandConnection> connection, QWidget& content,
                 const QScreen& screen);
    void configured(QSize logical);
    void frameDone();
    void draw();
    Buffer* freeBuffer();
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons);

    std::shared_ptr<WaylandConnection> connection;
    QPointer<QWidget> content;
    const QRect geometry;
    const int scale;
    std::unique_ptr<LayerSurface> layer;
    // The whole picture, device pixels; the buffers copy from it.
    QImage picture;
    std::vector<Buffer> buffers;
    // Logical, not yet drawn into the picture.
    QRegion pending;
    bool waitingForFrame = false;
};

} // namespace platform::wayland
