// SPDX-License-Identifier: Apache-2.0
#include "BannerContent.h"

#include "banner/BannerState.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace {

// The panel's fill over a compositor: thick enough that the desktop behind it
// never competes with the message.
constexpr double translucentFillAlpha = 0.92;

// Continuous corners: each corner curve begins this many radii from the corner
// and passes through the apex of the circular arc of the same radius.
constexpr double cornerExtent = 1.28;
constexpr double arcApex =
    1.0 - 0.70710678118654752; // distance of a quarter circle's middle from both edges, in radii

} // namespace

BannerContent::BannerContent(BannerState* state, QWidget* parent)
    : QWidget(parent), bannerState(state) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const auto repaint = [this] { QWidget::update(); };
    connect(state, &BannerState::emojiChanged, this, repaint);
    connect(state, &BannerState::messageChanged, this, repaint);
    connect(state, &BannerState::tintChanged, this, repaint);
}

QFont BannerContent::emojiFont() const {
    QFont f = font();
    // The first of these that is installed wins; without any, font fallback still
    // finds some face with the glyph.
    f.setFamilies({QStringLiteral("Noto Color Emoji"), QStringLiteral("Twemoji"),
                   QStringLiteral("JoyPixels"), font().family()});
    f.setPixelSize(int(emojiPixelSize));
    f.setWeight(QFont::Normal);
    return f;
}

QFont BannerContent::messageFont() const {
    QFont f = font();
    f.setPixelSize(int(messagePixelSize));
    f.setWeight(QFont::DemiBold);
    return f;
}

QColor BannerContent::fillColor() const {
    return palette().color(QPalette::Window);
}

void BannerContent::setTranslucent(bool value) {
    if (translucent == value)
        return;
    translucent = value;
    QWidget::update();
}

void BannerContent::layoutMessage(QTextLayout& text, double width) const {
    QTextOption option(Qt::AlignHCenter);
    // Words wrap; a word longer than the line breaks inside it rather than overflow.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    text.setTextOption(option);
    text.setFont(messageFont());
    text.setCacheEnabled(true);
    text.beginLayout();
    double y = 0;
    for (QTextLine line = text.createLine(); line.isValid(); line = text.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    text.endLayout();
}

BannerContent::Layout BannerContent::layout() const {
    Layout l;
    l.panel = QRectF(rect()).adjusted(margin, margin, -margin, -margin);

    const QFontMetricsF emojiMetrics(emojiFont());
    const QSizeF emojiSize(emojiMetrics.horizontalAdvance(bannerState->emoji()),
                           emojiMetrics.height());

    QSizeF messageSize;
    const QString message = bannerState->message();
    if (!message.isEmpty()) {
        const double width = std::max(0.0, l.panel.width() - 2 * messagePadding);
        QTextLayout text(message);
        layoutMessage(text, width);
        l.messageLines = text.lineCount();
        for (int i = 0; i < text.lineCount(); ++i)
            l.widestLine = std::max(l.widestLine, text.lineAt(i).naturalTextWidth());
        messageSize = QSizeF(width, text.boundingRect().height());
    }

    const double groupHeight =
        emojiSize.height() + (message.isEmpty() ? 0 : spacing + messageSize.height());
    const double top = l.panel.center().y() - groupHeight / 2;
    l.emoji = QRectF(l.panel.center().x() - emojiSize.width() / 2, top, emojiSize.width(),
                     emojiSize.height());
    if (!message.isEmpty())
        l.message = QRectF(QPointF(l.panel.left() + messagePadding, l.emoji.bottom() + spacing),
                           messageSize);
    return l;
}

QPainterPath BannerContent::continuousRoundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    const double extent = std::min({radius * cornerExtent, rect.width() / 2, rect.height() / 2});
    if (extent <= 0) {
        path.addRect(rect);
        return path;
    }
    // Control points on the edges, placed so that the curve's middle meets the
    // circular arc's middle: B(1/2) = (P0 + 3 P1 + 3 P2 + P3) / 8.
    const double apex = std::min(radius * arcApex, extent / 2);
    const double control = std::max(0.0, (8 * apex - extent) / 3);
    const double l = rect.left(), t = rect.top(), r = rect.right(), b = rect.bottom();

    path.moveTo(l + extent, t);
    path.lineTo(r - extent, t);
    path.cubicTo(r - control, t, r, t + control, r, t + extent);
    path.lineTo(r, b - extent);
    path.cubicTo(r, b - control, r - control, b, r - extent, b);
    path.lineTo(l + extent, b);
    path.cubicTo(l + control, b, l, b - control, l, b - extent);
    path.lineTo(l, t + extent);
    path.cubicTo(l, t + control, l + control, t, l + extent, t);
    path.closeSubpath();
    return path;
}

QPainterPath BannerContent::panelPath() const {
    return continuousRoundedRect(layout().panel, cornerRadius);
}

void BannerContent::paintShadow(QPainter& painter, const QPainterPath& panel) const {
    // Layers that grow into the margin, each faint, so together they fade out
    // towards the window's edge; a pixel lower than the panel, as if lit from above.
    painter.save();
    QPainterPath outside;
    outside.addRect(rect());
    painter.setClipPath(outside.subtracted(panel));
    const QRectF bounds = panel.boundingRect();
    for (int k = 1; k <= int(margin); ++k) {
        const QRectF grown = bounds.adjusted(-k, -k + 1, k, k + 1);
        painter.fillPath(continuousRoundedRect(grown, cornerRadius + k), QColor(0, 0, 0, 9));
    }
    painter.restore();
}

void BannerContent::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Layout l = layout();
    const QPainterPath panel = continuousRoundedRect(l.panel, cornerRadius);

    if (translucent) {
        paintShadow(painter, panel);
        QColor fill = fillColor();
        fill.setAlphaF(translucentFillAlpha);
        painter.fillPath(panel, fill);
    } else {
        // Every pixel the window's shape lets through is covered, so no edge pixel
        // is left half transparent (and black) where nothing blends.
        painter.fillRect(rect(), fillColor());
    }

    // The border lies wholly inside the panel: its outline is inset by half the line.
    QColor border = bannerState->tint();
    border.setAlphaF(borderOpacity);
    QPen pen(border, borderWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    const double inset = borderWidth / 2;
    painter.strokePath(
        continuousRoundedRect(l.panel.adjusted(inset, inset, -inset, -inset), cornerRadius - inset),
        pen);

    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(emojiFont());
    painter.drawText(l.emoji, Qt::AlignCenter, bannerState->emoji());

    if (!l.message.isEmpty()) {
        QTextLayout text(bannerState->message());
        layoutMessage(text, l.message.width());
        text.draw(&painter, l.message.topLeft());
    }
}
