// SPDX-License-Identifier: Apache-2.0
#include "SelectionView.h"

#include "common/Log.h"
#include "common/LogContract.h"
#include "common/Settings.h"
#include "common/SystemColors.h"
#include "platform/OverlaySurface.h"

#include <QCursor>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

using namespace SelectionGeometry;

namespace {

// A pointer still this long with the button down has come to rest: people hold it there a
// moment before they let go.
constexpr int kRestMs = 80;

const QColor veilColor(0, 0, 0, qRound(0.28 * 255));
const QColor haloColor(0, 0, 0, qRound(0.2 * 255));
const QColor coreColor(255, 255, 255, qRound(0.75 * 255));
const QColor badgeColor(0, 0, 0, qRound(0.55 * 255));

bool digitsHaveEqualWidth(const QFont& font) {
    const QFontMetricsF metrics(font);
    const double zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (metrics.horizontalAdvance(QLatin1Char(digit)) != zero)
            return false;
    }
    return true;
}

QFont makeBadgeFont() {
    QFont font = QGuiApplication::font();
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    if (digitsHaveEqualWidth(font))
        return font;
    // The desktop's font has proportional digits; the fixed-pitch one never does.
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(11);
    font.setWeight(QFont::Medium);
    return font;
}

QSizeF measure(const QString& text) {
    const QFontMetricsF metrics(SelectionView::badgeFont());
    return QSizeF(metrics.horizontalAdvance(text), metrics.height());
}

} // namespace

SelectionView::SelectionView(QSize size, QImage backdrop, QWidget* parent)
    : QWidget(parent), dimEnabled(Settings::dimBackground()), restTimer(new QTimer(this)) {
    resize(size);
    restTimer->setSingleShot(true);
    restTimer->setInterval(kRestMs);
    connect(restTimer, &QTimer::timeout, this, [this] {
        if (!settled && startPoint && hasArea(currentRect))
            emit resting(*currentRect);
    });
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // The crosshair is the pointer while selecting; this keeps the arrow away even
    // where the window system cannot hide it.
    setCursor(Qt::BlankCursor);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackdrop(std::move(backdrop));
}

void SelectionView::setBackdrop(QImage image) {
    backdrop = std::move(image);
    if (!backdrop.isNull() && width() > 0)
        backdrop.setDevicePixelRatio(double(backdrop.width()) / width());
}

SelectionView::~SelectionView() = default;

bool SelectionView::paintInto(std::unique_ptr<platform::OverlaySurface> target) {
    if (!target)
        return false;
    surface = std::move(target);
    setAttribute(Qt::WA_PaintOnScreen);
    return true;
}

QColor SelectionView::veil() const {
    return dimEnabled ? veilColor : QColor(Qt::transparent);
}

QImage SelectionView::frozenPixels(const QRectF& viewRect) const {
    if (!surface)
        return {};
    // The device pixels that show the rectangle, as a live capture of it takes them.
    const double scale = devicePixelRatioF();
    const QPointF topLeft = viewRect.topLeft() * scale;
    const QPointF bottomRight = viewRect.bottomRight() * scale;
    const int left = int(std::floor(topLeft.x() + 1e-6));
    const int top = int(std::floor(topLeft.y() + 1e-6));
    const int right = int(std::ceil(bottomRight.x() - 1e-6));
    const int bottom = int(std::ceil(bottomRight.y() - 1e-6));
    const QRect device(QPoint(left, top), QSize(right - left, bottom - top));
    // A part off the display would come back cut; the caller then looks at the screen.
    if (!QRect(QPoint(0, 0), size() * scale).contains(device))
        return {};
    QImage pixels = surface->backdrop(device);
    return pixels.size() == device.size() ? pixels : QImage();
}

// Painted into the surface there is no engine to give; Qt's default answer would warn.
QPaintEngine* SelectionView::paintEngine() const {
    return surface ? nullptr : QWidget::paintEngine();
}

const QFont& SelectionView::badgeFont() {
    static const QFont font = makeBadgeFont();
    return font;
}

SelectionGeometry::Layout SelectionView::layout() const {
    return SelectionGeometry::layout(viewBounds(), currentRect, measure);
}

void SelectionView::settle() {
    settled = true;
    restTimer->stop();
    startPoint.reset();
    currentRect.reset();
    cursorPosition.reset();
    // Through contentChanged too: a view shown in a layer is repainted only on that.
    invalidate(rect());
}

void SelectionView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    setBackdrop(std::move(backdrop));
}

void SelectionView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A Wayland client learns where the pointer is only once it moves over its surface.
    if (QGuiApplication::platformName() == QLatin1String("wayland"))
        return;
    // The pointer may be on another display; its position then lies outside this view.
    const std::optional<QPointF> before = cursorPosition;
    cursorPosition = mapFromGlobal(QCursor::pos(screen())).toPointF();
    updateCrosshairLayer(before);
}

void SelectionView::mousePressEvent(QMouseEvent* event) {
    if (settled)
        return;
    if (event->button() == Qt::RightButton) {
        qCInfo(Log::selection, "right button pressed — cancelling");
        emit finished(std::nullopt, true);
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF p = event->position();
    const std::optional<QPointF> pointerBefore = cursorPosition;
    const std::optional<QRectF> rectBefore = currentRect;
    startPoint = p;
    cursorPosition = p;
    currentRect = QRectF(p, QSizeF(0, 0));
    qCDebug(Log::selection, "press at %s",
            qPrintable(QString::asprintf("(%.0f,%.0f)", p.x(), p.y())));
    updateCrosshairLayer(pointerBefore);
    updateSelectionLayers(rectBefore);
}

// With the left button down the selection follows the pointer; otherwise only the crosshair.
void SelectionView::mouseMoveEvent(QMouseEvent* event) {
    if (settled)
        return;
    const bool dragging = event->buttons() & Qt::LeftButton;
    if (dragging && !startPoint)
        return;
    const QPointF p = event->position();
    const std::optional<QPointF> pointerBefore = cursorPosition;
    const std::optional<QRectF> rectBefore = currentRect;
    cursorPosition = p;
    if (dragging)
        currentRect = spannedRect(*startPoint, p);
    updateCrosshairLayer(pointerBefore);
    if (dragging) {
        updateSelectionLayers(rectBefore);
        restTimer->start();
    }
}

void SelectionView::mouseReleaseEvent(QMouseEvent* event) {
    if (settled || event->button() != Qt::LeftButton)
        return;
    // Cleared first: whoever receives the outcome may take the window off the screen.
    startPoint.reset();
    restTimer->stop();
    if (hasArea(currentRect)) {
        qCInfo(Log::selection).nospace()
            << LogContract::SelectionReleased << " rect=" << *currentRect;
        emit finished(currentRect, false);
    } else {
        qCInfo(Log::selection, "release with an empty selection — cancelling");
        emit finished(std::nullopt, true);
    }
}

// Only the strips under the old and the new lines are repainted: on a 4K display a
// full repaint per pointer movement would cost more than a frame.
void SelectionView::updateCrosshairLayer(const std::optional<QPointF>& before) {
    invalidate(crosshairRegion(before) | crosshairRegion(cursorPosition));
}

void SelectionView::invalidate(const QRegion& region) {
    if (surface)
        changed |= region;
    update(region);
    emit contentChanged(region);
}

// The veil changes only where one hole covers and the other does not; border and
// badge are repainted where they were and where they are now.
void SelectionView::updateSelectionLayers(const std::optional<QRectF>& before) {
    QRegion dirty = QRegion(holeInWidget(before)).xored(QRegion(holeInWidget(currentRect)));
    dirty |= decorationRegion(before);
    dirty |= decorationRegion(currentRect);
    invalidate(dirty);
}

QRegion SelectionView::crosshairRegion(const std::optional<QPointF>& at) const {
    QRegion region;
    for (const QLineF& line : crosshair(viewBounds(), at)) {
        // Room for the 2-pixel halo and its antialiasing on either side.
        region |= QRectF(line.p1(), line.p2()).normalized().adjusted(-2, -2, 2, 2).toAlignedRect();
    }
    return region & rect();
}

QRect SelectionView::holeInWidget(const std::optional<QRectF>& rect) const {
    if (!hasArea(rect))
        return QRect();
    return integral(*rect).toAlignedRect();
}

QRegion SelectionView::decorationRegion(const std::optional<QRectF>& rect) const {
    const Layout l = SelectionGeometry::layout(viewBounds(), rect, measure);
    QRegion region;
    if (l.border) {
        const QRect hole = l.border->toAlignedRect();
        region |= QRegion(hole.adjusted(-2, -2, 2, 2)).subtracted(hole.adjusted(2, 2, -2, -2));
    }
    if (l.badge)
        region |= l.badge->background.toAlignedRect().adjusted(-1, -1, 1, 1);
    return region & this->rect();
}

void SelectionView::paintEvent(QPaintEvent* event) {
    if (!paintedOnce) {
        paintedOnce = true;
        qCDebug(Log::selection, "%s", LogContract::OverlayPainted);
    }
    if (!surface) {
        QPainter painter(this);
        paint(painter, event->region());
        return;
    }
    paintSurface(event->region());
}

namespace {

QRegion toPixels(const QRegion& region, double scale) {
    if (scale == 1.0)
        return region;
    QRegion pixels;
    for (const QRect& r : region)
        pixels |= QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale)
                      .toAlignedRect();
    return pixels;
}

QRegion fromPixels(const QRegion& pixels, double scale) {
    if (scale == 1.0)
        return pixels;
    QRegion region;
    for (const QRect& r : pixels)
        region |= QRectF(r.x() / scale, r.y() / scale, r.width() / scale, r.height() / scale)
                      .toAlignedRect();
    return region;
}

} // namespace

// The window system lays down the display-sized layers; only the border, the crosshair
// and the badge are painted here, into pieces no larger than their part of dirty. Qt asks
// for paints it would serve from its backing store (a whole one when the window appears,
// another when the server reports it exposed, usually by then already painted over): only
// what this view's changes or the window system call for is painted again.
void SelectionView::paintSurface(const QRegion& requested) {
    QRegion dirty = rect();
    if (paintedWhole)
        dirty = requested & (changed | fromPixels(surface->takeExposed(), devicePixelRatioF()));
    paintedWhole = true;
    changed -= dirty;
    if (dirty.isEmpty())
        return;
    const double scale = devicePixelRatioF();
    // Settled, the whole view is uncovered: the display as it was, or nothing.
    const QRect hole = settled ? rect() : dimEnabled ? veilHole() : QRect();
    surface->restore(toPixels(dirty - hole, scale));
    if (!hole.isEmpty())
        surface->uncover(toPixels(dirty & hole, scale));
    const QRegion chrome =
        dirty & (crosshairRegion(cursorPosition) | decorationRegion(currentRect));
    for (const QRect& r : chrome) {
        const QRect pixels =
            QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale)
                .toAlignedRect();
        QImage piece(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        piece.setDevicePixelRatio(scale);
        piece.fill(Qt::transparent);
        QPainter painter(&piece);
        painter.translate(-r.topLeft());
        painter.setClipRect(r);
        paintChrome(painter);
        painter.end();
        surface->blend(piece, pixels.topLeft());
    }
    surface->flush();
}

// The hole in the veil, as pixels: it has whole-number edges.
QRect SelectionView::veilHole() const {
    const Layout l = layout();
    return l.border ? l.border->toAlignedRect() : QRect();
}

void SelectionView::paint(QPainter& painter, const QRegion& dirty) const {
    // A translucent window's backing store comes cleared to transparent; an opaque one
    // shows the picture of the display taken before the overlay appeared.
    if (!backdrop.isNull()) {
        const double scale = backdrop.devicePixelRatio();
        for (const QRect& r : dirty) {
            const QRectF source(r.x() * scale, r.y() * scale, r.width() * scale,
                                r.height() * scale);
            painter.drawImage(QRectF(r), backdrop, source);
        }
    }

    if (dimEnabled && !settled) {
        // The even-odd veil of bounds and hole.
        for (const QRect& r : dirty - veilHole())
            painter.fillRect(r, veilColor);
    }

    paintChrome(painter);
}

// The border, the crosshair and the badge, over whatever lies under them.
void SelectionView::paintChrome(QPainter& painter) const {
    const Layout l = layout();
    painter.setRenderHint(QPainter::Antialiasing);
    if (l.border) {
        QPen pen(dimEnabled ? QColor(Qt::white) : SystemColors::blue(), dimEnabled ? 1.0 : 1.5);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(*l.border);
    }

    const QList<QLineF> lines = crosshair(viewBounds(), cursorPosition);
    if (!lines.isEmpty()) {
        // One path for both lines, so the translucent halo is not doubled where they cross.
        QPainterPath path;
        for (const QLineF& line : lines) {
            path.moveTo(line.p1());
            path.lineTo(line.p2());
        }
        QPen halo(haloColor, 2.0, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.strokePath(path, halo);
        QPen core(coreColor, 0.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.strokePath(path, core);
    }

    if (l.badge) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(badgeColor);
        painter.drawRoundedRect(l.badge->background, Badge::cornerRadius, Badge::cornerRadius);
        painter.setFont(badgeFont());
        painter.setPen(Qt::white);
        painter.drawText(l.badge->text, Qt::AlignLeft | Qt::AlignTop, l.label);
    }
}
