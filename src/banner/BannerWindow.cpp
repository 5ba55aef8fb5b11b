#include "BannerWindow.h"

BannerWindow::BannerWindow() : state(new BannerState(this)) {}

void BannerWindow::update(const QString& emoji, const QString& message, const QColor& tint) {
    state->setEmoji(emoji);
    state->setMessage(message);
    state->setTint(tint);
}

void BannerWindow::present() { ++token; }

void BannerWindow::dismiss() {}
