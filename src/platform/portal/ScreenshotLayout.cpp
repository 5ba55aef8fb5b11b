// SPDX-License-Identifier: Apache-2.0
#include "ScreenshotLayout.h"

#include <cmath>

namespace platform {

namespace {

ScreenshotLayout failure(const QString& why) {
    return ScreenshotLayout{FrozenDesktop{}, why};
}

QString sizeText(qreal width, qreal height) {
    return QStringLiteral("%1x%2").arg(width).arg(height);
}

// The part of whole showing logical, whose edges are placed by rounding so that
// neighbouring displays share their border without a gap or an overlap.
QRect sourceRect(const QRectF& logical, const QPointF& origin, qreal scale) {
    const int left = int(std::lround((logical.left() - origin.x()) * scale));
    const int top = int(std::lround((logical.top() - origin.y()) * scale));
    const int right = int(std::lround((logical.right() - origin.x()) * scale));
    const int bottom = int(std::lround((logical.bottom() - origin.y()) * scale));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace

ScreenshotLayout ScreenshotLayout::split(const QImage& whole,
                                         const std::vector<ScreenPlace>& screens) {
    if (whole.isNull())
        return failure(QStringLiteral("the screenshot is empty"));
    if (screens.empty())
        return failure(QStringLiteral("there is no display to map the screenshot onto"));

    QRectF bounds;
    for (const ScreenPlace& screen : screens)
        bounds = bounds.united(screen.logical);
    if (bounds.isEmpty())
        return failure(QStringLiteral("the displays have no size"));

    // One scale for both directions; a picture whose shape differs from the layout's
    // (a display added or moved meanwhile) cannot be mapped reliably.
    const qreal scale = whole.width() / bounds.width();
    const qreal expectedHeight = bounds.height() * scale;
    if (std::abs(expectedHeight - whole.height()) > std::max<qreal>(1, scale))
        return failure(QStringLiteral("the screenshot (%1) does not fit the display layout (%2)")
                           .arg(sizeText(whole.width(), whole.height()),
                                sizeText(bounds.width(), bounds.height())));

    ScreenshotLayout result;
    for (const ScreenPlace& screen : screens) {
        const QRect source =
            sourceRect(screen.logical, bounds.topLeft(), scale).intersected(whole.rect());
        QImage part = whole.copy(source);
        const QSize device(int(std::lround(screen.logical.width() * screen.devicePixelRatio)),
                           int(std::lround(screen.logical.height() * screen.devicePixelRatio)));
        if (part.size() != device)
            part = part.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        result.desktop.screens.push_back(FrozenScreen{screen.logical, std::move(part)});
    }
    return result;
}

} // namespace platform
