// SPDX-License-Identifier: Apache-2.0
#include "SymbolImage.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

namespace {

// Resource path for a symbol name; the name is appended as given, so "gearshape" becomes
// ":/lettrix/symbols/gearshape.svg".
QString resourcePath(const QString& symbol) {
    return QStringLiteral(":/lettrix/symbols/") + symbol + QStringLiteral(".svg");
}

// The drawing with its main colour (written as black) replaced; an invalid colour
// keeps the drawing's own colours.
QByteArray tintedSvg(const QString& path, const QColor& color) {
    // Raw file bytes per path, read once and kept for the process. A file that cannot be opened is
    // cached as empty bytes, so later calls also get empty bytes and render() then yields a null
    // image.
    static QHash<QString, QByteArray> cache;
    auto it = cache.find(path);
    if (it == cache.end()) {
        QFile file(path);
        it = cache.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    // Tinting works on a copy, so the cached text keeps its black for the next colour asked.
    QByteArray svg = *it;
    if (!color.isValid())
        return svg;
    // Every literal "#000000" becomes the colour's "#rrggbb" form; colours written any other way,
    // white details among them, are left as they are.
    svg.replace("#000000", color.name(QColor::HexRgb).toLatin1());
    // The hex form has no alpha, so transparency goes on the root element instead: alpha 102 gives
    // alphaF 0.4 and the text opacity="0.400".
    if (color.alpha() < 255) {
        const QByteArray opacity = QByteArray::number(color.alphaF(), 'f', 3);
        svg.replace("<svg ", "<svg opacity=\"" + opacity + "\" ");
    }
    return svg;
}

// The image starts fully transparent, so whatever the fitted drawing leaves uncovered stays clear.
QImage render(const QByteArray& svg, const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    // Empty or unparsable bytes give a null image, which callers turn into a null pixmap.
    if (!renderer.isValid())
        return {};
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // A drawing without its own size is stretched over the whole target.
    const QSizeF natural =
        renderer.defaultSize().isEmpty() ? QSizeF(size) : QSizeF(renderer.defaultSize());
    // Fits the drawing inside the target and centres it: a 24x16 drawing in a 32x32 image becomes
    // 32x21.33, placed 5.33 pixels from the top.
    QSizeF fitted = natural.scaled(QSizeF(size), Qt::KeepAspectRatio);
    const QRectF target((size.width() - fitted.width()) / 2, (size.height() - fitted.height()) / 2,
                        fitted.width(), fitted.height());
    renderer.render(&painter, target);
    return image;
}

// Draws one of our pictures at whatever size is asked: in its own colours, in a
// fixed colour, or, for a template, in the palette's text colour for the mode.
class SymbolEngine : public QIconEngine {
public:
    enum class Tint { Original, Fixed, Template };

    SymbolEngine(QString path, Tint tint, QColor color = {})
        : path(std::move(path)), tint(tint), color(color) {}

    // Renders at the device's pixel ratio, so a 16x16 rect on a ratio-2 screen is drawn from 32x32
    // pixels.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = scaledPixmap(rect.size(), mode, state, ratio);
        painter->drawPixmap(rect, pm);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // Each call re-tints and renders; only the file bytes are cached, not the pixmaps.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const QSize pixels = (QSizeF(size) * scale).toSize();
        QPixmap pm = QPixmap::fromImage(render(tintedSvg(path, colorFor(mode)), pixels));
        pm.setDevicePixelRatio(scale);
        return pm;
    }

    // Always square, at the shorter side of what was asked.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = qMin(size.width(), size.height());
        return QSize(side, side);
    }

    QIconEngine* clone() const override { return new SymbolEngine(path, tint, color); }
    QString key() const override { return QStringLiteral("LettrixSymbol"); }
    bool isNull() override { return !QFile::exists(path); }

private:
    // Original returns an invalid colour, so no tint and no disabled fading apply. Template picks
    // the highlighted text colour for Active and Selected modes and the window text colour
    // otherwise. Disabled then scales alpha by 0.4: an opaque colour ends at opacity 0.400 in
    // tintedSvg.
    QColor colorFor(QIcon::Mode mode) const {
        const QPalette palette = QGuiApplication::palette();
        QColor c;
        if (tint == Tint::Original) {
            return {};
        } else if (tint == Tint::Fixed) {
            c = color;
        } else if (mode == QIcon::Active || mode == QIcon::Selected) {
            c = palette.color(QPalette::Active, QPalette::HighlightedText);
        } else {
            c = palette.color(QPalette::Active, QPalette::WindowText);
        }
        if (mode == QIcon::Disabled)
            c.setAlphaF(c.alphaF() * 0.4);
        return c;
    }

    QString path;
    Tint tint;
    QColor color;
};

} // namespace

namespace SymbolImage {

QIcon icon(const QString& symbol, const QColor& color) {
    if (!QFile::exists(resourcePath(symbol)))
        return {};
    // The resource is checked before the engine is made, so an unknown name gives a null icon
    // rather than one that draws nothing.
    return QIcon(new SymbolEngine(resourcePath(symbol), SymbolEngine::Tint::Fixed, color));
}

QString themeName(const QString& symbol) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("gearshape"), QStringLiteral("preferences-system")},
        {QStringLiteral("xmark.circle"), QStringLiteral("application-exit")},
        {QStringLiteral("lock.shield"), QStringLiteral("security-high")},
        {QStringLiteral("info.circle"), QStringLiteral("help-about")},
    };
    // Unmapped symbols give an empty string, which templateIcon takes as "no theme icon".
    return names.value(symbol);
}

QIcon templateIcon(const QString& symbol) {
    const QString name = themeName(symbol);
    if (!name.isEmpty() && QIcon::hasThemeIcon(name)) {
        const QIcon themed = QIcon::fromTheme(name);
        // A theme of SVG icons without the SVG plugin yields icons that draw nothing.
        if (!themed.pixmap(16).isNull())
            return themed;
    }
    if (!QFile::exists(resourcePath(symbol)))
        return {};
    return QIcon(new SymbolEngine(resourcePath(symbol), SymbolEngine::Tint::Template));
}

// Size in device pixels: side 16 at ratio 2 gives a 32x32 image marked as ratio 2. An unknown
// symbol is not checked here and gives a null pixmap.
QPixmap pixmap(const QString& symbol, int side, const QColor& color, qreal devicePixelRatio) {
    const QSize pixels = (QSizeF(side, side) * devicePixelRatio).toSize();
    QPixmap pm = QPixmap::fromImage(render(tintedSvg(resourcePath(symbol), color), pixels));
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

// SVG files fill the whole box with transparent margins; raster files are scaled to the fitted
// size itself, so their pixmap can be smaller than the box.
QPixmap picture(const QString& path, const QSize& box, qreal devicePixelRatio) {
    const QSize pixels = (QSizeF(box) * devicePixelRatio).toSize();
    QImage image;
    if (path.endsWith(QLatin1String(".svg"), Qt::CaseInsensitive)) {
        // An invalid colour leaves the drawing in its own colours, and the file is cached like the
        // symbols.
        image = render(tintedSvg(path, QColor()), pixels);
    } else {
        QImage raw(path);
        if (!raw.isNull())
            image = raw.scaled(pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (image.isNull())
        return {};
    QPixmap pm = QPixmap::fromImage(image);
    pm.setDevicePixelRatio(devicePixelRatio);
    return pm;
}

QString applicationIconResource() {
    return QStringLiteral(":/lettrix/AppIcon.svg");
}

QIcon applicationIcon() {
    const QString name = QStringLiteral("com.lx.lettrix");
    // The theme icon is used only if it actually draws at 22 pixels, for the same reason as in
    // templateIcon.
    if (QIcon::hasThemeIcon(name)) {
        const QIcon themed = QIcon::fromTheme(name);
        if (!themed.pixmap(22).isNull())
            return themed;
    }
    return QIcon(new SymbolEngine(applicationIconResource(), SymbolEngine::Tint::Original));
}

} // namespace SymbolImage
