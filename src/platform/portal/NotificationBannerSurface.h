// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/BannerSurface.h"

#include <QDBusConnection>
#include <QObject>
#include <memory>

namespace platform {

// The banner as a desktop notification (org.freedesktop.Notifications), for Wayland
// desktops without layer shell (GNOME): there a window of Lettrix's own would be placed
// where the compositor likes and take the keyboard focus from the application the user
// copied from, so that the paste that follows goes nowhere. The desktop shows the words
// where it shows notifications; the notification is transient and is withdrawn when the
// banner would fade.
class NotificationBannerSurface : public QObject, public BannerSurface {
    Q_OBJECT
public:
    // Null when nothing on bus shows notifications.
    static std::unique_ptr<NotificationBannerSurface>
    make(QDBusConnection bus = QDBusConnection::sessionBus());

    bool show(const QScreen& screen, const QImage& image, int bottomMargin,
              const QString& words) override;
    void hide() override;

private:
    explicit NotificationBannerSurface(QDBusConnection bus);
    void close(uint id);

    QDBusConnection bus;
    // The notification on show, once the desktop has numbered it; how many were asked
    // for, so that a late answer knows whether it is still the latest; and whether the
    // latest was withdrawn.
    uint shownId = 0;
    int generation = 0;
    bool hidden = true;
};

} // namespace platform
