#include "SelectionWindow.h"

#include "Coordinates.h"
#include "SelectionView.h"
#include "WindowSurface.h"

#include <QPointer>

namespace {

QRectF frameIn(const DisplayInfo& display, const DisplaySource& displays) {
    const QList<DisplayInfo> list = displays.displays();
    const QRectF primary =
        list.isEmpty() ? QRectF(display.geometry) : QRectF(list.first().geometry);
    return Coordinates::frameOf(display.geometry, primary);
}

} // namespace

SelectionWindow::SelectionWindow(const DisplayInfo& display, const DisplaySource& displays,
                                 QImage backdrop, platform::WindowSurfaces* surfaces)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint |
                           Qt::Tool),
      display(display), displays(displays), frameAtCreation(frameIn(display, displays)) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Lettrix selection"));
    // Translucency needs a compositor; without one the view paints the backdrop instead.
    if (backdrop.isNull()) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    if (display.screen)
        setScreen(display.screen);
    setGeometry(display.geometry);

    const bool opaque = !backdrop.isNull();
    content = new SelectionView(display.geometry.size(), std::move(backdrop), this);
    if (opaque && surfaces) {
        // Everything on this window is the view's, painted into the surface.
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Painting on screen gives the view a native window of its own, covering this one.
        const QSize pixels = (QSizeF(display.geometry.size()) * devicePixelRatioF()).toSize();
        if (!content->paintInto(surfaces->create(content->winId(), pixels)))
            setAttribute(Qt::WA_PaintOnScreen, false);
    }
    QPointer<SelectionWindow> weak(this);
    content->onFinish = [weak](std::optional<QRectF> rect, bool cancelled) {
        if (!weak)
            return;
        if (rect)
            rect = weak->convertToGlobalCG(*rect);
        if (weak->onFinish)
            weak->onFinish(rect, cancelled);
    };
}

// Painted on screen there is no engine to give; Qt's default answer would warn.
QPaintEngine* SelectionWindow::paintEngine() const {
    return nullptr;
}

QRectF SelectionWindow::convertToGlobalCG(const QRectF& localRect) const {
    const QList<DisplayInfo> current = displays.displays();
    if (current.isEmpty()) // no primary to measure against: window-system coordinates
        return Coordinates::toGlobalTopLeft(localRect, frameAtCreation, std::nullopt);
    const QRectF primary = current.first().geometry;
    return Coordinates::toGlobalTopLeft(localRect, Coordinates::frameOf(display.geometry, primary),
                                        primary.height());
}
