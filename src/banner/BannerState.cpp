// SPDX-License-Identifier: Apache-2.0
#include "BannerState.h"

#include "common/SystemColors.h"

BannerState::BannerState(QObject* parent)
    : QObject(parent), emojiValue(QStringLiteral("✅")), tintValue(SystemColors::green()) {}

// Every assignment publishes, even of an equal value, so a repeated banner redraws.
void BannerState::setEmoji(const QString& value) {
    emojiValue = value;
    emit emojiChanged();
}

void BannerState::setMessage(const QString& value) {
    messageValue = value;
    emit messageChanged();
}

void BannerState::setTint(const QColor& value) {
    tintValue = value;
    emit tintChanged();
}
