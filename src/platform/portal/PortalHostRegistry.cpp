// SPDX-License-Identifier: Apache-2.0
#include "PortalHostRegistry.h"

#include "common/Log.h"
#include "platform/portal/PortalBus.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>

namespace platform {

namespace {
// Starting the portal on first use can take a moment; past this the registration is
// given up and the portal will know Lettrix by the empty id.
constexpr int kRegisterTimeoutMs = 5000;
} // namespace

PortalHostRegistry::PortalHostRegistry(QDBusConnection bus, QString appId, QObject* parent)
    : QObject(parent), bus(bus), appId(std::move(appId)),
      restartWatcher(new QDBusServiceWatcher(portal::kService, bus,
                                             QDBusServiceWatcher::WatchForUnregistration, this)) {
    // A restarted portal has forgotten who this connection is.
    connect(restartWatcher, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        if (!pending)
            registered.reset();
    });
}

PortalHostRegistry::~PortalHostRegistry() = default;

void PortalHostRegistry::whenTried(QObject* context, std::function<void()> then) {
    if (registered) {
        then();
        return;
    }
    waiting.emplace_back(context, std::move(then));
    start();
}

void PortalHostRegistry::tryNow() {
    if (registered)
        return;
    start();
    QDBusPendingCall call = *pending;
    call.waitForFinished();
    finish(call);
}

QString PortalHostRegistry::effectiveAppId() {
    tryNow();
    return *registered ? appId : QString();
}

void PortalHostRegistry::start() {
    if (pending)
        return;
    QDBusMessage message = QDBusMessage::createMethodCall(
        portal::kService, portal::kPath, portal::kRegistryInterface, QStringLiteral("Register"));
    message << appId << QVariantMap();
    pending = bus.asyncCall(message, kRegisterTimeoutMs);
    auto* watcher = new QDBusPendingCallWatcher(*pending, this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* done) {
                done->deleteLater();
                finish(*done);
            });
}

void PortalHostRegistry::finish(const QDBusPendingCall& call) {
    if (registered || !pending)
        return; // already handled by whichever of tryNow() and the watcher came first
    pending.reset();
    registered = !call.isError();
    if (*registered)
        qCInfo(Log::capture, "portal: registered as %s", qPrintable(appId));
    else
        qCInfo(Log::capture, "portal: no host registration (%s); the portal uses the empty app id",
               qPrintable(call.error().message()));
    auto ready = std::move(waiting);
    waiting.clear();
    for (auto& [context, then] : ready)
        if (context)
            then();
}

} // namespace platform
