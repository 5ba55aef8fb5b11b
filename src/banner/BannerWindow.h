#pragma once

#include "BannerState.h"

#include <QWidget>
#include <cstdint>

class BannerWindow : public QWidget {
    Q_OBJECT
public:
    BannerWindow();

    void update(const QString& emoji, const QString& message, const QColor& tint);
    void present();
    void dismiss();

    BannerState* rootState() const { return state; }
    std::uint64_t presentationToken() const { return token; }

private:
    BannerState* state;
    std::uint64_t token = 0;
};
