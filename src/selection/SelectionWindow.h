#pragma once

#include "DisplaySource.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <optional>

class SelectionView;
namespace platform {
class WindowSurfaces;
}

// The overlay over one display while a region is selected: borderless, above every
// other window, bypassing the window manager, and never taking the keyboard focus from
// the application the user was in. Its one content is a SelectionView; what the view
// reports leaves here in global top-left coordinates.
class SelectionWindow : public QWidget {
public:
    // backdrop: see SelectionView. displays is read again at every conversion, so that
    // the rectangle follows the primary display as it is now. With a backdrop, the view
    // paints into a surface from surfaces when it gets one, instead of through Qt's
    // backing store: a fresh full-screen store costs several frames before the first
    // picture, a surface reused from the last selection almost nothing.
    SelectionWindow(const DisplayInfo& display, const DisplaySource& displays, QImage backdrop = {},
                    platform::WindowSurfaces* surfaces = nullptr);

    // (rectangle in global top-left coordinates, false), or (none, true).
    std::function<void(std::optional<QRectF>, bool)> onFinish;

    const DisplayInfo& displayScreen() const { return display; }
    SelectionView* view() const { return content; }

    QRectF convertToGlobalCG(const QRectF& localRect) const;

protected:
    QPaintEngine* paintEngine() const override;

private:
    const DisplayInfo display;
    const DisplaySource& displays;
    const QRectF frameAtCreation;
    SelectionView* content;
};
