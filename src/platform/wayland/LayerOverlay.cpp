// SPDX-License-Identifier: Apache-2.0
#include "LayerOverlay.h"

#include "common/Log.h"
#include "platform/wayland/LayerSurface.h"
#include "platform/wayland/ShmBuffer.h"
#include "platform/wayland/WaylandConnection.h"
#include "protocols/wlr-layer-shell-unstable-v1.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <wayland-client.h>

namespace platform::wayland {

namespace {

// Two take turns; a third only while the compositor holds on to both.
constexpr std::size_t mostBuffers = 3;

QRegion toPixels(const QRegion& region, int scale) {
    QRegion pixels;
    for (const QRect& r : region)
        pixels |= QRect(r.topLeft() * scale, r.size() * scale);
    return pixels;
}

} // namespace

std::unique_ptr<LayerOverlay> LayerOverlay::create(std::shared_ptr<WaylandConnection> connection,
                                                   QWidget& content, const QScreen& screen) {
    wl_output* output = connection->output(screen.name());
    if (!output || !connection->layerShell() || !connection->seat())
        return nullptr;
    std::unique_ptr<LayerOverlay> overlay(new LayerOverlay(connection, content, screen));
    LayerSurface::Placement placement;
    placement.layer = ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY;
    placement.anchor = ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                       ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT;
    placement.exclusiveZone = -1;
    placement.keyboard = ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE;
    LayerOverlay* self = overlay.get();
    LayerSurface::Listener listener;
    listener.configured = [self](QSize logical) { self->configured(logical); };
    listener.frameDone = [self] { self->frameDone(); };
    listener.closed = [] { qCInfo(Log::selection, "the compositor closed an overlay"); };
    overlay->layer = LayerSurface::create(*connection, output, "lettrix-selection", placement,
                                          std::move(listener));
    if (!overlay->layer)
        return nullptr;
    connection->seat()->follow(overlay->layer->surface(), self);
    return overlay;
}

LayerOverlay::LayerOverlay(std::shared_ptr<WaylandConnection> connection, QWidget& content,
                           const QScreen& screen)
    : connection(std::move(connection)), content(&content), geometry(screen.geometry()),
      scale(std::max(1, int(std::ceil(screen.devicePixelRatio())))) {}

LayerOverlay::~LayerOverlay() {
    if (layer)
        connection->seat()->forget(layer->surface());
    layer.reset();
    buffers.clear();
}

void LayerOverlay::configured(QSize logical) {
    if (logical.isEmpty())
        logical = geometry.size();
    if (!content)
        return;
    if (!picture.isNull() && picture.size() == logical * scale)
        return;
    if (content->size() != logical)
        content->resize(logical);
    picture = QImage(logical * scale, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::black);
    buffers.clear();
    pending = QRegion(QRect(QPoint(), logical));
    draw();
}

void LayerOverlay::repaint(const QRegion& region) {
    pending |= region;
    draw();
}

void LayerOverlay::frameDone() {
    waitingForFrame = false;
    draw();
}

LayerOverlay::Buffer* LayerOverlay::freeBuffer() {
    for (Buffer& b : buffers) {
        if (!b.pixels->busy())
            return &b;
    }
    if (buffers.size() == mostBuffers)
        return nullptr;
    std::unique_ptr<ShmBuffer> pixels = ShmBuffer::create(
        connection->shm(), picture.size(), picture.width() * 4, WL_SHM_FORMAT_XRGB8888);
    if (!pixels)
        return nullptr;
    buffers.push_back(Buffer{std::move(pixels), QRegion(picture.rect())});
    return &buffers.back();
}

// Drawn when the compositor is ready for a picture, not for every change: the pointer
// moves far more often than frames are shown.
void LayerOverlay::draw() {
    if (waitingForFrame || picture.isNull() || !content || pending.isEmpty())
        return;
    Buffer* target = freeBuffer();
    if (!target)
        return;
    pending &= QRect(QPoint(), content->size());
    {
        QPainter painter(&picture);
        content->render(&painter, pending.boundingRect().topLeft(), pending, QWidget::DrawChildren);
    }
    const QRegion damage = toPixels(pending, scale) & picture.rect();
    pending = QRegion();
    for (Buffer& b : buffers)
        b.stale |= damage;
    QImage pixels = target->pixels->view();
    QPainter painter(&pixels);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& r : target->stale)
        painter.drawImage(r, picture, r);
    painter.end();
    layer->present(*target->pixels, scale, target->stale);
    target->stale = QRegion();
    waitingForFrame = true;
}

void LayerOverlay::pointerMoved(QPointF at, Qt::MouseButtons buttons) {
    send(QEvent::MouseMove, at, Qt::NoButton, buttons);
}

void LayerOverlay::pointerButton(QPointF at, Qt::MouseButton button, bool pressed,
                                 Qt::MouseButtons buttons) {
    send(pressed ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at, button, buttons);
}

// The content may end the selection as it handles the event, and this overlay with it:
// nothing of this object is used after the event was sent.
void LayerOverlay::send(QEvent::Type type, QPointF at, Qt::MouseButton button,
                        Qt::MouseButtons buttons) {
    if (!content)
        return;
    QMouseEvent event(type, at, at, QPointF(geometry.topLeft()) + at, button, buttons,
                      connection->seat()->modifiers());
    QCoreApplication::sendEvent(content, &event);
}

} // namespace platform::wayland
