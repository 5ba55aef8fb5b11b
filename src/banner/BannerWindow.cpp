// SPDX-License-Identifier: Apache-2.0
#include "BannerWindow.h"

#include "banner/BannerContent.h"
#include "banner/BannerPlacement.h"
#include "common/Log.h"
#include "common/LogContract.h"

#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>

// The window starts at opacity 0 with compositing assumed on, which matches the content's default,
// so the first present with a compositor leaves the mask untouched.
BannerWindow::BannerWindow(std::function<bool()> compositorRunning)
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint |
                           Qt::Tool | Qt::WindowTransparentForInput),
      compositorRunning(std::move(compositorRunning)), state(new BannerState(this)),
      content(new BannerContent(state, this)),
      fade(new QPropertyAnimation(this, "windowOpacity", this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setWindowTitle(QStringLiteral("Lettrix"));
    setFixedSize(side, side);
    content->setGeometry(0, 0, side, side);
    setWindowOpacity(0.0);
    // When the animation ends on its own, endFade runs the pending completion.
    connect(fade, &QAbstractAnimation::finished, this, &BannerWindow::endFade);
}

void BannerWindow::update(const QString& emoji, const QString& message, const QColor& tint) {
    state->setEmoji(emoji);
    state->setMessage(message);
    state->setTint(tint);
}

void BannerWindow::present() {
    // The token is bumped before the fade starts, so a fade-out whose completion runs afterwards
    // sees a newer token and keeps the window.
    ++token;
    const bool wasVisible = isVisible();
    // An empty compositorRunning is treated as no compositor.
    applyCompositing(compositorRunning && compositorRunning());
    positionOnActiveScreen();
    // A window that is still visible fades in from its current opacity; for example, from 0.4
    // partway through a fade-out, it rises back to 1 without blinking.
    if (!wasVisible)
        setWindowOpacity(0.0);
    show();
    raise();
    qCInfo(Log::banner, "%s token=%llu wasVisible=%d alphaBefore=%f at=(%d, %d)",
           LogContract::BannerPresented, static_cast<unsigned long long>(token), int(wasVisible),
           windowOpacity(), x(), y());
    emit presented(token);
    // Ending the running fade-out here runs its completion at once; the token has already moved
    // on, so it emits keptForNewerBanner and does not hide the window.
    runFade(1.0, fadeInMs, {});
}

QImage BannerWindow::picture(double devicePixelRatio) const {
    // The picture always shows the translucent panel with its shadow, whatever the compositor
    // state.
    content->setTranslucent(true);
    // At a pixel ratio of 1.5 the image is 390 x 390 pixels.
    QImage image(QSize(side, side) * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    content->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void BannerWindow::dismiss() {
    // The token is captured now so the completion can tell whether present ran while the fade was
    // underway.
    const std::uint64_t dismissal = token;
    qCInfo(Log::banner, "fade-out begins token=%llu alphaBefore=%f",
           static_cast<unsigned long long>(dismissal), windowOpacity());
    emit fadeOutStarted(dismissal);
    // The completion belongs to the window and never outlives it.
    runFade(0.0, fadeOutMs, [this, dismissal] {
        if (token == dismissal) {
            qCInfo(Log::banner, "%s token=%llu", LogContract::BannerHidden,
                   static_cast<unsigned long long>(dismissal));
            hide();
            emit hidden(dismissal);
        } else {
            qCInfo(Log::banner, "%s (token %llu → current %llu)", LogContract::BannerKept,
                   static_cast<unsigned long long>(dismissal),
                   static_cast<unsigned long long>(token));
            emit keptForNewerBanner(dismissal, token);
        }
    });
}

void BannerWindow::runFade(double target, int durationMs, std::function<void()> completion) {
    endFade();
    fadeCompletion = std::move(completion);
    // The generation lets a queued call that belongs to a superseded fade see the mismatch and
    // leave the newer fade alone.
    const std::uint64_t generation = ++fadeGeneration;
    if (compositing) {
        fade->setDuration(durationMs);
        fade->setStartValue(windowOpacity());
        fade->setEndValue(target);
        fade->start();
        return;
    }
    // Nothing would blend the steps, so the fade ends at once; its completion still
    // comes from the event loop, as at the end of a real fade.
    setWindowOpacity(target);
    QMetaObject::invokeMethod(
        this,
        [this, generation] {
            if (generation == fadeGeneration)
                endFade();
        },
        Qt::QueuedConnection);
}

void BannerWindow::endFade() {
    fade->stop();
    // The completion is cleared before it runs, so it runs at most once, even if it starts another
    // fade.
    if (std::function<void()> done = std::exchange(fadeCompletion, nullptr))
        done();
}

void BannerWindow::applyCompositing(bool on) {
    // The mask is rebuilt only when compositing turns on or off.
    if (on == compositing)
        return;
    compositing = on;
    content->setTranslucent(on);
    if (on) {
        clearMask();
        return;
    }
    // Without a compositor the transparent corners would show as black: cut the
    // window to the panel's outline instead, so the desktop shows around it.
    QBitmap shape(size());
    // In a mask bitmap, color0 is cut away and color1 is kept, so only the panel's outline stays
    // on screen.
    shape.fill(Qt::color0);
    QPainter painter(&shape);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::color1);
    painter.drawPath(content->panelPath());
    painter.end();
    setMask(shape);
}

void BannerWindow::positionOnActiveScreen() {
    // Without a primary screen the window keeps its current position.
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    const auto framesOf = [](const QScreen* screen) {
        return BannerPlacement::DisplayFrames{screen->geometry(), screen->availableGeometry()};
    };

    // The primary display leads the list, as in the window system's own order.
    QList<BannerPlacement::DisplayFrames> displays{framesOf(primary)};
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary)
            displays.append(framesOf(screen));
    }
    const std::optional<QPointF> topLeft =
        BannerPlacement::topLeftOnActiveScreen(displays, framesOf(primary), QCursor::pos(), size());
    if (topLeft)
        move(topLeft->toPoint());
}
