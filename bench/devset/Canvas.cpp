// SPDX-License-Identifier: Apache-2.0
#include "Canvas.h"

#include <QPainterPath>
#include <cmath>

QFont pixelFont(const QString& family, int pixelSize, bool bold) {
    QFont f(family);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// The image has logical size times scale in device pixels, and its device pixel ratio is set to
// scale, so the painter takes logical coordinates. For 800x600 at scale 2 the image is 1600x1200,
// and a fill at (10,10) lands on device pixel (20,20). The painter lives in a unique_ptr so that
// finish() can end it.
Canvas::Canvas(QSize logical, int scale, const QColor& background)
    : image(logical * scale, QImage::Format_RGB32) {
    image.setDevicePixelRatio(scale);
    image.fill(background);
    paint = std::make_unique<QPainter>(&image);
    paint->setRenderHint(QPainter::Antialiasing);
    paint->setRenderHint(QPainter::TextAntialiasing);
}

// A radius of zero or less takes the plain rectangle path. Otherwise the rectangle is rounded with
// that radius in both directions.
void Canvas::fill(const QRect& rect, const QColor& color, int radius) {
    if (radius <= 0) {
        paint->fillRect(rect, color);
        return;
    }
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    paint->fillPath(path, color);
}

// Returns the pen position just after the text, so a row can be laid out by chaining text(),
// more() and silent() calls on the returned x.
int Canvas::silent(int x, int y, const QString& text, const QFont& font, const QColor& color) {
    paint->setFont(font);
    paint->setPen(color);
    paint->drawText(x, y, text);
    return x + QFontMetrics(font).horizontalAdvance(text);
}

int Canvas::text(int x, int y, const QString& text, const QFont& font, const QColor& color) {
    lines << text;
    return silent(x, y, text, font, color);
}

// If no line exists yet, this starts one. text("Name") followed by more("Alice") gives the truth
// line "Name Alice".
int Canvas::more(int x, int y, const QString& text, const QFont& font, const QColor& color) {
    if (lines.isEmpty())
        lines << text;
    else
        lines.last() += QLatin1Char(' ') + text;
    return silent(x, y, text, font, color);
}

void Canvas::centred(const QRect& rect, const QString& text, const QFont& font, const QColor& color,
                     bool continues) {
    // continues only joins when a line already exists. On an empty truth it starts the first line.
    if (continues && !lines.isEmpty())
        lines.last() += QLatin1Char(' ') + text;
    else
        lines << text;
    paint->setFont(font);
    paint->setPen(color);
    paint->drawText(rect, Qt::AlignCenter, text);
}

void Canvas::checkbox(int x, int y, int size, bool checked, const QColor& accent) {
    // save() and restore() keep this method's pen and brush from changing later drawing. The same
    // pairing appears in the other furniture methods.
    paint->save();
    if (checked) {
        fill(QRect(x, y, size, size), accent, 3);
        // The pen is at least 1.5 wide. For size 14 it is 14/7 = 2.0.
        QPen pen(Qt::white, std::max(1.5, size / 7.0));
        paint->setPen(pen);
        paint->drawPolyline(QPolygonF({QPointF(x + size * 0.22, y + size * 0.52),
                                       QPointF(x + size * 0.42, y + size * 0.72),
                                       QPointF(x + size * 0.78, y + size * 0.3)}));
    } else {
        paint->setPen(QPen(QColor(0x88, 0x88, 0x88), 1.2));
        paint->setBrush(Qt::white);
        // The half-pixel offset and size - 1 keep the stroke inside the size-by-size box.
        paint->drawRoundedRect(QRectF(x + 0.5, y + 0.5, size - 1, size - 1), 3, 3);
    }
    paint->restore();
}

void Canvas::radio(int x, int y, int size, bool selected, const QColor& accent) {
    paint->save();
    paint->setPen(QPen(selected ? accent : QColor(0x88, 0x88, 0x88), 1.2));
    paint->setBrush(Qt::white);
    paint->drawEllipse(QRectF(x + 0.5, y + 0.5, size - 1, size - 1));
    if (selected) {
        paint->setPen(Qt::NoPen);
        paint->setBrush(accent);
        const double d = size * 0.5;
        // The dot is half the size, centred. For size 16, d is 8 and sits 4 in from each side.
        paint->drawEllipse(QRectF(x + (size - d) / 2, y + (size - d) / 2, d, d));
    }
    paint->restore();
}

void Canvas::chevron(int x, int y, int size, const QColor& color) {
    paint->save();
    paint->setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    paint->drawPolyline(
        QPolygonF({QPointF(x, y + size * 0.35), QPointF(x + size * 0.5, y + size * 0.75),
                   QPointF(x + size, y + size * 0.35)}));
    paint->restore();
}

void Canvas::toggle(int x, int y, int height, bool on, const QColor& accent) {
    // Integer width: height 20 gives 36. The knob is height - 4 = 16, inset 2, so when on it sits
    // at x + 36 - 16 - 2 = x + 18.
    const int width = height * 9 / 5;
    fill(QRect(x, y, width, height), on ? accent : QColor(0xbb, 0xbb, 0xbb), height / 2);
    paint->save();
    paint->setPen(Qt::NoPen);
    paint->setBrush(Qt::white);
    const double knob = height - 4;
    paint->drawEllipse(QRectF(on ? x + width - knob - 2 : x + 2, y + 2, knob, knob));
    paint->restore();
}

void Canvas::separator(int x0, int x1, int y, const QColor& color) {
    paint->fillRect(QRect(x0, y, x1 - x0, 1), color);
}

void Canvas::avatar(int x, int y, int size, const QColor& color) {
    paint->save();
    paint->setPen(Qt::NoPen);
    paint->setBrush(color);
    paint->drawEllipse(QRectF(x, y, size, size));
    // A head and shoulders in white.
    paint->setBrush(QColor(255, 255, 255, 220));
    paint->drawEllipse(QRectF(x + size * 0.35, y + size * 0.18, size * 0.3, size * 0.3));
    // Chord angles are in sixteenths of a degree, so 0 to 180*16 keeps the upper half of the
    // ellipse as the shoulders.
    paint->drawChord(QRectF(x + size * 0.18, y + size * 0.55, size * 0.64, size * 0.6), 0,
                     180 * 16);
    paint->restore();
}

void Canvas::gear(int x, int y, int size, const QColor& color) {
    paint->save();
    paint->setPen(Qt::NoPen);
    paint->setBrush(color);
    const QPointF c(x + size / 2.0, y + size / 2.0);
    QPolygonF teeth;
    // Sixteen vertices every 22.5 degrees alternate between radius 0.5 and 0.38 of size, giving
    // eight teeth around a white hole of radius 0.15 of size.
    for (int i = 0; i < 16; ++i) {
        const double a = i * M_PI / 8;
        const double r = (i % 2 == 0 ? 0.5 : 0.38) * size;
        teeth << c + QPointF(r * std::cos(a), r * std::sin(a));
    }
    paint->drawPolygon(teeth);
    paint->setBrush(Qt::white);
    paint->drawEllipse(c, size * 0.15, size * 0.15);
    paint->restore();
}

void Canvas::pill(const QRect& rect, const QColor& color) {
    // A radius of half the height makes both ends fully round.
    fill(rect, color, rect.height() / 2);
}

void Canvas::cross(int x, int y, int size, const QColor& color) {
    paint->save();
    paint->setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap));
    paint->drawLine(QPointF(x, y), QPointF(x + size, y + size));
    paint->drawLine(QPointF(x + size, y), QPointF(x, y + size));
    paint->restore();
}

void Canvas::outline(const QRect& rect, const QColor& color, int radius) {
    paint->save();
    paint->setPen(QPen(color, 1));
    paint->setBrush(Qt::NoBrush);
    paint->drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    paint->restore();
}

Screen Canvas::finish(const QString& name, const QString& family) {
    // Ending the painter first makes the copy hold every stroke. No drawing method may be called
    // afterwards, since paint is then null. The ratio is reset to 1 so the returned image's size
    // is in device pixels.
    paint.reset();
    QImage out = image;
    out.setDevicePixelRatio(1);
    return {name, family, out, lines.join(QLatin1Char('\n'))};
}
