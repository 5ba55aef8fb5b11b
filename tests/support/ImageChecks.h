// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QPixmap>
#include <QRect>
#include <cstdlib>

// Questions tests ask of icons and pixmaps: is anything drawn, and in what colour.
namespace ImageChecks {

// Pixels that are not (almost) fully transparent.
inline int visiblePixels(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            count += qAlpha(argb.pixel(x, y)) > 32 ? 1 : 0;
    return count;
}

inline int visiblePixels(const QIcon& icon, int side = 16) {
    return visiblePixels(icon.pixmap(side).toImage());
}

// The most frequent opaque colour, ignoring white and the fading edges.
inline QColor dominantColor(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QMap<QRgb, int> counts;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            if (qAlpha(p) == 255 && (p & 0xFFFFFF) != 0xFFFFFF)
                ++counts[p];
        }
    QRgb best = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return most ? QColor::fromRgba(best) : QColor();
}

// The smallest rectangle holding every pixel where two images of one size differ by more
// than tolerance levels in a colour channel; null when none do or the sizes differ.
inline QRect differenceBounds(const QImage& a, const QImage& b, int tolerance = 0) {
    if (a.size() != b.size())
        return QRect();
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    QRect bounds;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            if (std::abs(qRed(p[col]) - qRed(q[col])) > tolerance ||
                std::abs(qGreen(p[col]) - qGreen(q[col])) > tolerance ||
                std::abs(qBlue(p[col]) - qBlue(q[col])) > tolerance)
                bounds |= QRect(col, row, 1, 1);
    }
    return bounds;
}

} // namespace ImageChecks
