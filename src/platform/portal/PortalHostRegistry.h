// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class QDBusServiceWatcher;

namespace platform {

// Tells the desktop portal once, before any other portal call on this connection, which
// application this is, so that what the user grants is kept for Lettrix itself. Portals
// without the host registry (older than 1.19.4) know every unsandboxed program by the
// empty app id; that is normal, not an error. Shared by everything that talks to the
// portal, since a second registration on one connection is refused.
class PortalHostRegistry : public QObject {
    Q_OBJECT
public:
    PortalHostRegistry(QDBusConnection bus, QString appId, QObject* parent = nullptr);
    ~PortalHostRegistry() override;

    // Runs then on context's thread once registration has been tried, at once when it
    // was. then is dropped when context is destroyed first.
    void whenTried(QObject* context, std::function<void()> then);
    // The same, waiting for the answer; for callers that must answer now.
    void tryNow();

    bool tried() const { return registered.has_value(); }
    // The id the portal files this application's permissions under.
    QString effectiveAppId();

private:
    void start();
    void finish(const QDBusPendingCall& call);

    QDBusConnection bus;
    const QString appId;
    std::optional<bool> registered;
    std::optional<QDBusPendingCall> pending;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
    QDBusServiceWatcher* restartWatcher;
};

} // namespace platform
