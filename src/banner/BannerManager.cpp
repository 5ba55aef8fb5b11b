#include "BannerManager.h"

#include "banner/BannerContent.h"
#include "banner/BannerState.h"
#include "banner/BannerWindow.h"
#include "common/Log.h"

#include <QImage>
#include <QTimer>

BannerManager::BannerManager(std::function<bool()> compositorRunning)
    : compositorRunning(std::move(compositorRunning)) {}

BannerManager::~BannerManager() = default;

void BannerManager::show(const QString& emoji, const QString& message, const QColor& tint) {
    const bool cancellingPrevDismiss = dismissTimer != nullptr;
    if (dismissTimer)
        dismissTimer->stop();
    qCInfo(Log::banner, "show emoji=%s message=\"%s\" cancellingPrevDismiss=%d",
           emoji.toUtf8().constData(), message.toUtf8().constData(), int(cancellingPrevDismiss));

    if (!windowPtr) {
        qCInfo(Log::banner, "show: creating BannerWindow (first use)");
        windowPtr = std::make_unique<BannerWindow>(compositorRunning);
    }
    windowPtr->update(emoji, message, tint);
    windowPtr->present();

    // The timer belongs to the manager, so it can never fire once the manager is gone.
    auto timer = std::make_unique<QTimer>();
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer); // a coarse timer may fire up to 5% early
    QObject::connect(timer.get(), &QTimer::timeout, [this] {
        qCInfo(Log::banner, "auto-dismiss timer fired (1.6s elapsed)");
        if (windowPtr)
            windowPtr->dismiss();
    });
    dismissTimer = std::move(timer);
    dismissTimer->start(dismissDelayMs);
}

void BannerManager::prepare(const QString& emoji, const QString& message, const QColor& tint) {
    BannerState state;
    state.setEmoji(emoji);
    state.setMessage(message);
    state.setTint(tint);
    BannerContent content(&state);
    content.resize(BannerWindow::side, BannerWindow::side);
    QImage image(content.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    content.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
}
