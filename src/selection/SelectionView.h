// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "selection/SelectionGeometry.h"

#include <QFont>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <optional>

namespace platform {
class OverlaySurface;
}

// The content of one overlay: covers a whole display, draws the veil with its hole,
// the selection's border, a crosshair through the pointer and the size badge, and turns
// the mouse into an outcome. Everything it reports is in its own widget coordinates,
// which cover the display: origin at the display's top-left corner, y down.
class SelectionView : public QWidget {
    Q_OBJECT

public:
    // backdrop: what the display showed just before the overlay appeared, painted under
    // the veil when no compositor can make the window translucent; null otherwise.
    SelectionView(QSize size, QImage backdrop, QWidget* parent = nullptr);
    ~SelectionView() override;

    // From now on paints into surface, which the window system composes for the window
    // this view fills, instead of through Qt's backing store: the bottom layer (the
    // display as it was, or nothing) and the veil there, the rest as small pieces over them.
    // The window must paint on screen. False, and nothing changes, when surface is null.
    bool paintInto(std::unique_ptr<platform::OverlaySurface> surface);
    // What lies over the display outside the selection: the veil, or nothing.
    QColor veil() const;
    bool paintsIntoSurface() const { return surface != nullptr; }
    // The pixels of viewRect at the display's resolution as the window system keeps them
    // under the surface: the display as it was when the view opened. Null without a
    // surface, or with one that keeps no such picture (a translucent one).
    QImage frozenPixels(const QRectF& viewRect) const;
    // What to paint under the veil when there is no surface and no compositor.
    void setBackdrop(QImage backdrop);
    // The selection is over but the window stays up a while: from now on the view shows
    // the display as it was, without veil or marks, and ignores the mouse.
    void settle();

    std::optional<QPointF> dragStart() const { return startPoint; }
    std::optional<QRectF> selection() const { return currentRect; }
    std::optional<QPointF> pointer() const { return cursorPosition; }
    bool dimsBackground() const { return dimEnabled; }
    QRectF viewBounds() const { return QRectF(QPointF(0, 0), QSizeF(size())); }
    SelectionGeometry::Layout layout() const;

    // Monospaced digits, 11 px, medium weight, so the badge does not jitter while the
    // numbers change.
    static const QFont& badgeFont();

signals:
    // (rectangle, false) when a rectangle is committed, (none, true) on cancellation.
    // May come more than once; the controller keeps only the first.
    void finished(std::optional<QRectF> rect, bool cancelled);
    // The pointer has rested on a rectangle while dragging: likely the one it lets go of.
    void resting(const QRectF& rect);
    // The picture changed in region: for a layer that paints the view without showing it
    // as a window (see platform::OverlayLayer), where Qt's own updates do not reach.
    void contentChanged(const QRegion& region);

protected:
    QPaintEngine* paintEngine() const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paint(QPainter& painter, const QRegion& dirty) const;
    void paintChrome(QPainter& painter) const;
    void paintSurface(const QRegion& requested);
    QRect veilHole() const;
    void invalidate(const QRegion& region);
    void updateCrosshairLayer(const std::optional<QPointF>& before);
    void updateSelectionLayers(const std::optional<QRectF>& before);

    QRegion crosshairRegion(const std::optional<QPointF>& at) const;
    QRegion decorationRegion(const std::optional<QRectF>& rect) const;
    QRect holeInWidget(const std::optional<QRectF>& rect) const;

    std::optional<QPointF> startPoint;
    std::optional<QRectF> currentRect;
    std::optional<QPointF> cursorPosition;
    const bool dimEnabled;
    bool settled = false;
    QTimer* restTimer;
    QImage backdrop;
    std::unique_ptr<platform::OverlaySurface> surface;
    // What this view's own changes invalidated and the surface does not show yet, and
    // whether it has been painted whole once.
    QRegion changed;
    bool paintedWhole = false;
    bool paintedOnce = false; // logged, for drivers that time the overlay's appearance
};
