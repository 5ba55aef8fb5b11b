// SPDX-License-Identifier: Apache-2.0
#include "SelectionWindow.h"

#include "platform/OverlayLayer.h"
#include "platform/OverlaySurface.h"
#include "selection/SelectionView.h"

#include <QGuiApplication>

namespace {

// A Wayland client cannot keep the keyboard away from a window it shows, nor have keys
// any other way: there the overlay takes the focus, and Escape with it.
bool onWayland() {
    return QGuiApplication::platformName() == QLatin1String("wayland");
}

Qt::WindowFlags overlayFlags() {
    const Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool;
    if (onWayland())
        return flags;
    return flags | Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint;
}

} // namespace

SelectionWindow::SelectionWindow(const DisplayInfo& display, bool translucent,
                                 platform::OverlaySurfaces* surfaces,
                                 const std::function<QImage()>& snapshot,
                                 platform::OverlayLayers* layers)
    : QWidget(nullptr, overlayFlags()), display(display), layers(layers) {
    if (!onWayland())
        setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Lettrix selection"));
    // Translucency needs a compositor; without one the view shows the display as it was.
    if (translucent) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    if (display.screen)
        setScreen(display.screen);
    setGeometry(display.geometry);

    content = new SelectionView(display.geometry.size(), QImage(), this);
    if (surfaces) {
        // Everything on this window is the view's, composed by the window system.
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Painting on screen gives the view a native window of its own, covering this one,
        // with alpha when this one has it.
        if (translucent)
            content->setAttribute(Qt::WA_TranslucentBackground);
        if (!content->paintInto(surfaces->create(content->winId(), translucent, content->veil())))
            setAttribute(Qt::WA_PaintOnScreen, false);
    }
    if (!content->paintsIntoSurface() && !translucent && snapshot)
        content->setBackdrop(snapshot());
    connect(content, &SelectionView::finished, this,
            [this](std::optional<QRectF> rect, bool cancelled) {
                if (rect)
                    rect = toDesktop(*rect);
                emit finished(rect, cancelled);
            });
    connect(content, &SelectionView::resting, this,
            [this](const QRectF& rect) { emit resting(toDesktop(rect)); });
}

SelectionWindow::~SelectionWindow() = default;

void SelectionWindow::present() {
    if (layers && display.screen && !layer) {
        layer = layers->create(*content, *display.screen);
        if (layer) {
            connect(content, &SelectionView::contentChanged, this, [this](const QRegion& region) {
                if (layer)
                    layer->repaint(region);
            });
            return;
        }
    }
    // A Wayland client cannot place a window; a full-screen one goes to the output asked for.
    if (onWayland()) {
        showFullScreen();
        return;
    }
    show();
    raise();
}

void SelectionWindow::settle() {
    content->settle();
    setCursor(Qt::BusyCursor);
}

void SelectionWindow::dismiss() {
    hide();
    layer.reset();
}

// The compositor decides the size of a full-screen window, which can differ from the
// screen's (mutter at scale 2): the view follows the window.
void SelectionWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    content->resize(size());
}

// Painted on screen there is no engine to give; Qt's default answer would warn.
QPaintEngine* SelectionWindow::paintEngine() const {
    return nullptr;
}

QImage SelectionWindow::frozenPixels(const QRectF& rect) const {
    return content->frozenPixels(rect.translated(-display.geometry.topLeft()));
}

// The display's place as it was when the overlay opened: the window stays there, and so
// does what the user saw under the drag, even if the displays change before the release.
QRectF SelectionWindow::toDesktop(const QRectF& viewRect) const {
    return viewRect.normalized().translated(display.geometry.topLeft());
}
