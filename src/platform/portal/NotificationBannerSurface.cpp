// SPDX-License-Identifier: Apache-2.0
#include "NotificationBannerSurface.h"

#include "common/Log.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// How long the desktop may show it if it is never withdrawn (the banner's time).
constexpr int kExpireMs = 1600;
// The answer is awaited only at start; a desktop that hangs must not hold Lettrix up.
constexpr int kProbeTimeoutMs = 1000;

QDBusMessage call(const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    message.setArguments(arguments);
    return message;
}

} // namespace

std::unique_ptr<NotificationBannerSurface> NotificationBannerSurface::make(QDBusConnection bus) {
    if (!bus.isConnected())
        return nullptr;
    // Owned now, or started on the first notification.
    const QDBusMessage reply =
        bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                QStringLiteral("/org/freedesktop/DBus"),
                                                QStringLiteral("org.freedesktop.DBus"),
                                                QStringLiteral("ListActivatableNames")),
                 QDBus::Block, kProbeTimeoutMs);
    const bool activatable = reply.type() == QDBusMessage::ReplyMessage &&
                             reply.arguments().value(0).toStringList().contains(kService);
    if (!activatable && !bus.interface()->isServiceRegistered(kService)) {
        qCInfo(Log::banner, "no notification service on the session bus");
        return nullptr;
    }
    return std::unique_ptr<NotificationBannerSurface>(new NotificationBannerSurface(bus));
}

NotificationBannerSurface::NotificationBannerSurface(QDBusConnection bus) : bus(std::move(bus)) {}

bool NotificationBannerSurface::show(const QScreen&, const QImage&, int, const QString& words) {
    QVariantMap hints;
    // Gone from the desktop's list of notifications once shown: it is news of a moment.
    hints.insert(QStringLiteral("transient"), true);
    hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("com.lx.lettrix"));
    const QDBusMessage notify =
        call(QStringLiteral("Notify"),
             {QStringLiteral("Lettrix"), shownId, QStringLiteral("com.lx.lettrix"), words,
              QString(), QStringList(), hints, kExpireMs});
    const int shown = ++generation;
    hidden = false;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(notify), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, shown](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusPendingReply<uint> reply = *w;
                if (reply.isError()) {
                    qCWarning(Log::banner, "notification refused: %s",
                              qUtf8Printable(reply.error().message()));
                    return;
                }
                const uint id = reply.value();
                if (shown == generation && !hidden) {
                    shownId = id;
                    return;
                }
                // Hidden meanwhile, or a later banner is on its way: this one goes, unless
                // the later one replaces this very notification.
                if (shown != generation && id == shownId)
                    return;
                if (id == shownId)
                    shownId = 0;
                close(id);
            });
    return true;
}

void NotificationBannerSurface::hide() {
    hidden = true;
    if (shownId)
        close(std::exchange(shownId, 0));
}

void NotificationBannerSurface::close(uint id) {
    bus.asyncCall(call(QStringLiteral("CloseNotification"), {id}));
}

} // namespace platform
