// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QColor>
#include <QPoint>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class BannerWindow;
class QTimer;
namespace platform {
class BannerSurface;
}

// Shows the outcome of a capture in a short-lived banner: the latest call's
// content, on the display under the pointer, fading out 1.6 s after the latest call.
class BannerManager {
public:
    static constexpr int dismissDelayMs = 1600;

    // compositorRunning is handed to the window (see BannerWindow). With a surface (a
    // window system where Lettrix cannot place its own windows) the banner is shown
    // through it, without fades, and the window only draws it. pointerPosition says where
    // the pointer was last seen where Qt cannot know (it was over surfaces Qt does not own).
    explicit BannerManager(std::function<bool()> compositorRunning,
                           platform::BannerSurface* surface = nullptr,
                           std::function<std::optional<QPoint>()> pointerPosition = {});
    ~BannerManager();

    void show(const QString& emoji, const QString& message, const QColor& tint);

    // Draws such a banner once off screen, so that the fonts, the emoji and the text
    // shaping the first real banner needs are loaded while nobody waits for them.
    static void prepare(const QString& emoji, const QString& message, const QColor& tint);

    // Empty until the first show; then the one window reused for every banner.
    BannerWindow* window() const { return windowPtr.get(); }

private:
    bool presentOnSurface(const QString& message);

    std::function<bool()> compositorRunning;
    platform::BannerSurface* const surface;
    std::function<std::optional<QPoint>()> pointerPosition;
    std::unique_ptr<BannerWindow> windowPtr;
    // The pending auto-dismissal. Each show replaces it; it stays stored after firing.
    std::unique_ptr<QTimer> dismissTimer;
};
