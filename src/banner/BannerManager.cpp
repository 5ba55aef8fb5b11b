#include "BannerManager.h"

#include "BannerWindow.h"

BannerManager::BannerManager() = default;
BannerManager::~BannerManager() = default;

void BannerManager::show(const QString& emoji, const QString& message, const QColor& tint) {
    if (!windowPtr)
        windowPtr = std::make_unique<BannerWindow>();
    windowPtr->update(emoji, message, tint);
    windowPtr->present();
}
