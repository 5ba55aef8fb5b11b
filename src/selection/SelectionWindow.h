// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "selection/DisplaySource.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class SelectionView;
namespace platform {
class OverlayLayer;
class OverlayLayers;
class OverlaySurfaces;
} // namespace platform

// The overlay over one display while a region is selected: borderless, above every
// other window, bypassing the window manager, and never taking the keyboard focus from
// the application the user was in. Its one content is a SelectionView; what the view
// reports leaves here in Qt's virtual-desktop coordinates.
class SelectionWindow : public QWidget {
    Q_OBJECT

public:
    // translucent: a compositor shows the desktop through the window. The view paints into a
    // surface from surfaces when it gets one, instead of through Qt's backing store: a full-screen
    // store costs several frames before the first picture, while the window system composes the
    // display-sized layers at once. Without either, an opaque window shows snapshot() under the
    // veil (see SelectionView). With layers, the view is shown in a layer of the compositor's
    // above every window instead of this window, which then stays off the screen.
    SelectionWindow(const DisplayInfo& display, bool translucent = true,
                    platform::OverlaySurfaces* surfaces = nullptr,
                    const std::function<QImage()>& snapshot = {},
                    platform::OverlayLayers* layers = nullptr);
    ~SelectionWindow() override;

    // Puts the view on its display, above everything else.
    void present();
    // Stays up after the selection ended, showing the display as it was under a busy
    // pointer, and takes no more input.
    void settle();
    // Takes it off the screen.
    void dismiss();
    // Whether the view is shown in a layer rather than in this window.
    bool onLayer() const { return layer != nullptr; }

    const DisplayInfo& displayScreen() const { return display; }
    SelectionView* view() const { return content; }

    // A rectangle of the view, in virtual-desktop coordinates, with a positive size.
    QRectF toDesktop(const QRectF& viewRect) const;
    // The display's pixels in rect (virtual-desktop coordinates) as they were when the
    // window opened, from the window system's copy under the overlay; null when it keeps
    // none or rect is not wholly on this display.
    QImage frozenPixels(const QRectF& rect) const;

signals:
    // The view's outcome: (rectangle in virtual-desktop coordinates, false), or (none, true).
    void finished(std::optional<QRectF> rect, bool cancelled);
    // The pointer rests while dragging, on rect in virtual-desktop coordinates.
    void resting(const QRectF& rect);

protected:
    QPaintEngine* paintEngine() const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const DisplayInfo display;
    platform::OverlayLayers* const layers;
    SelectionView* content;
    std::unique_ptr<platform::OverlayLayer> layer;
};
