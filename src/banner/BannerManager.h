#pragma once

#include <QColor>
#include <QString>
#include <memory>

class BannerWindow;

// Shows the outcome of a capture in a short-lived banner.
class BannerManager {
public:
    BannerManager();
    ~BannerManager();

    void show(const QString& emoji, const QString& message, const QColor& tint);

    // Empty until the first show; then the one window reused for every banner.
    BannerWindow* window() const { return windowPtr.get(); }

private:
    std::unique_ptr<BannerWindow> windowPtr;
};
