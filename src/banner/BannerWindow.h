// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "banner/BannerState.h"

#include <QWidget>
#include <cstdint>
#include <functional>

class BannerContent;
class QPropertyAnimation;

// The banner's window: a 260 x 260 borderless, click-through window above normal
// windows that never takes focus. It shows BannerContent, places itself on the
// display under the pointer, and fades in and out. Each presentation bumps
// presentationToken; a fade-out only takes the window off screen when no newer
// presentation began while it ran.
class BannerWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int side = 260;
    static constexpr int fadeInMs = 180;
    static constexpr int fadeOutMs = 250;

    // compositorRunning is asked at every presentation: opacity fades and
    // translucency need a compositing manager, and one may come or go at any time.
    // Empty counts as none.
    explicit BannerWindow(std::function<bool()> compositorRunning);

    using QWidget::update;
    // Emoji, then message, then tint; the content repaints with the new values.
    void update(const QString& emoji, const QString& message, const QColor& tint);
    void present();
    void dismiss();
    // The banner as it would show, drawn at this many pixels per logical pixel.
    QImage picture(double devicePixelRatio) const;

    BannerState* rootState() const { return state; }
    BannerContent* hosting() const { return content; }
    std::uint64_t presentationToken() const { return token; }

signals:
    // A presentation began: the window is on screen and fading in.
    void presented(quint64 token);
    // The fade-out of the presentation `token` began.
    void fadeOutStarted(quint64 token);
    // The fade-out of `token` ended and took the window off screen.
    void hidden(quint64 token);
    // The fade-out of `token` ended while the newer presentation `current` owns the
    // window, which stays.
    void keptForNewerBanner(quint64 token, quint64 current);

private:
    void positionOnActiveScreen();
    void applyCompositing(bool on);
    // Animates the window opacity to target (or sets it at once without a compositor)
    // and then runs completion. A fade started while another runs supersedes it:
    // the old one stops where it is and its completion runs right away.
    void runFade(double target, int durationMs, std::function<void()> completion);
    void endFade();

    std::function<bool()> compositorRunning;
    BannerState* state;
    BannerContent* content;
    QPropertyAnimation* fade;
    std::function<void()> fadeCompletion;
    std::uint64_t fadeGeneration = 0;
    std::uint64_t token = 0;
    bool compositing = true;
};
