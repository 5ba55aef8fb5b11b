// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/ScreenFreezer.h"
#include "platform/portal/ScreenshotLayout.h"

#include <QDBusConnection>
#include <QPointer>
#include <chrono>
#include <functional>
#include <memory>

class QTimer;

namespace platform {

class PortalHostRegistry;
class PortalRequest;

// Pictures the desktop through the Screenshot portal, without asking the user to pick
// anything: the road on Wayland desktops that offer no screencopy (GNOME, KDE). The
// first request may wait on the desktop's one-time permission dialog; past the answer
// timeout the request is given up, and a picture that arrives later is still removed.
class PortalScreenFreezer : public ScreenFreezer {
    Q_OBJECT
public:
    using ScreenLayout = std::function<std::vector<ScreenPlace>()>;

    // layout defaults to Qt's screens, read when the picture arrives.
    PortalScreenFreezer(QDBusConnection bus, std::shared_ptr<PortalHostRegistry> registry,
                        std::chrono::milliseconds answerTimeout = std::chrono::seconds(10),
                        ScreenLayout layout = {}, QObject* parent = nullptr);
    ~PortalScreenFreezer() override;

    // While a picture is under way, another call waits for that one's outcome.
    void freeze() override;

    static std::vector<ScreenPlace> qtScreens();

private:
    void request();
    void onAnswer(uint response, const QVariantMap& results);
    void onTimeout();
    void finish(const QString& failure, const FrozenDesktop& desktop = {});

    QDBusConnection bus;
    std::shared_ptr<PortalHostRegistry> registry;
    const std::chrono::milliseconds answerTimeout;
    ScreenLayout layout;
    QTimer* deadline;
    QPointer<PortalRequest> current;
};

} // namespace platform
