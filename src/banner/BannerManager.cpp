// SPDX-License-Identifier: Apache-2.0
#include "BannerManager.h"

#include "banner/BannerContent.h"
#include "banner/BannerPlacement.h"
#include "banner/BannerState.h"
#include "banner/BannerWindow.h"
#include "common/Log.h"
#include "common/LogContract.h"
#include "platform/BannerSurface.h"

#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTimer>

// Keeps the three arguments for later shows; with no surface, or an empty pointerPosition, each
// show falls back to the window and to QCursor::pos respectively.
BannerManager::BannerManager(std::function<bool()> compositorRunning,
                             platform::BannerSurface* surface,
                             std::function<std::optional<QPoint>()> pointerPosition)
    : compositorRunning(std::move(compositorRunning)), surface(surface),
      pointerPosition(std::move(pointerPosition)) {}

BannerManager::~BannerManager() = default;

void BannerManager::show(const QString& emoji, const QString& message, const QColor& tint) {
    // This is true after any earlier show, even when its timer has already fired, because the
    // timer stays stored; stopping a single-shot timer that already fired does nothing.
    const bool cancellingPrevDismiss = dismissTimer != nullptr;
    if (dismissTimer)
        dismissTimer->stop();
    qCInfo(Log::banner, "%s emoji=%s message=\"%s\" cancellingPendingFadeOut=%d",
           LogContract::BannerShown, emoji.toUtf8().constData(), message.toUtf8().constData(),
           int(cancellingPrevDismiss));

    if (!windowPtr) {
        qCInfo(Log::banner, "creating the banner window (first use)");
        // The window is built on the first show only and then reused, with its own copy of
        // compositorRunning.
        windowPtr = std::make_unique<BannerWindow>(compositorRunning);
    }
    // The state is updated before either path presents, so the picture handed to the surface
    // already shows the new emoji, message and tint.
    windowPtr->update(emoji, message, tint);
    // The window presents itself, with fades, only when there is no surface or the surface
    // declines the banner.
    if (!presentOnSurface(message))
        windowPtr->present();

    // The timer belongs to the manager, so it can never fire once the manager is gone.
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5% early
    // Both the surface and the window are told to go, whichever path showed the banner.
    QObject::connect(timer.get(), &QTimer::timeout, [this] {
        qCInfo(Log::banner, "1.6 s are up: fading out");
        if (surface)
            surface->hide();
        if (windowPtr)
            windowPtr->dismiss();
    });
    // Replacing the old timer destroys it and drops its connection. For example, shows at 0 s and
    // 1.0 s lead to one fade-out, at 2.6 s.
    dismissTimer = std::move(timer);
    dismissTimer->start(dismissDelayMs);
}

// The display the pointer was last seen on: the one where the selection ended.
bool BannerManager::presentOnSurface(const QString& message) {
    if (!surface)
        return false;
    std::optional<QPoint> pointer = pointerPosition ? pointerPosition() : std::nullopt;
    // The pointer position comes from the callback when it has one, else from Qt's own cursor
    // position.
    QScreen* screen = QGuiApplication::screenAt(pointer.value_or(QCursor::pos()));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    // The image is drawn at the screen's pixel ratio: at 2.0 the 260 x 260 banner becomes a 520 x
    // 520 image.
    const bool shown = surface->show(*screen, windowPtr->picture(screen->devicePixelRatio()),
                                     int(BannerPlacement::gapAboveBottom), message);
    qCInfo(Log::banner, "show on a surface of %s: %d", qUtf8Printable(screen->name()), int(shown));
    return shown;
}

void BannerManager::prepare(const QString& emoji, const QString& message, const QColor& tint) {
    // The state, content and image are all throwaway locals; the rendering only warms caches, and
    // nothing is kept.
    BannerState state;
    state.setEmoji(emoji);
    state.setMessage(message);
    state.setTint(tint);
    BannerContent content(&state);
    // The content gets the window's size, so the message wraps at the same width as in a real
    // banner.
    content.resize(BannerWindow::side, BannerWindow::side);
    QImage image(content.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    content.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
}
