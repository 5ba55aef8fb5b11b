// SPDX-License-Identifier: Apache-2.0
#include "PortalPermissionService.h"

#include "common/Log.h"
#include "platform/portal/PortalBus.h"
#include "platform/portal/PortalHostRegistry.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QMap>
#include <QStringList>

namespace platform {

namespace {

// The store's table and entry for screenshots, as the Screenshot portal uses them.
const QString kTable = QStringLiteral("screenshot");
const QString kId = QStringLiteral("screenshot");
// Treated as nothing stored: a lookup with this error reads as NotAsked and a reset with it counts
// as done.
const QString kNotFound = QStringLiteral("org.freedesktop.portal.Error.NotFound");

// The page polls once a second; a store that hangs must not freeze it.
constexpr int kStoreTimeoutMs = 1000;

using AppPermissions = QMap<QString, QStringList>;

// Builds a call on the portal's permission store; every store call in this file is sent blocking,
// bounded by kStoreTimeoutMs.
QDBusMessage storeCall(const QString& method, const QVariantList& arguments) {
    QDBusMessage message = QDBusMessage::createMethodCall(portal::kStoreService, portal::kStorePath,
                                                          portal::kStoreInterface, method);
    message.setArguments(arguments);
    return message;
}

// "yes" wins when both answers appear; an empty list, as for an app with no entry, gives NotAsked.
PermissionService::Access accessFrom(const QStringList& answer) {
    if (answer.contains(QStringLiteral("yes")))
        return PermissionService::Access::Allowed;
    if (answer.contains(QStringLiteral("no")))
        return PermissionService::Access::Denied;
    return PermissionService::Access::NotAsked; // nothing stored, or "ask"
}

} // namespace

PortalPermissionService::PortalPermissionService(QDBusConnection bus,
                                                 std::shared_ptr<PortalHostRegistry> registry)
    : bus(bus), registry(std::move(registry)) {
    // Registers the a{sas} map type so that qdbus_cast can unpack the permissions map from the
    // store's Lookup reply.
    qDBusRegisterMetaType<AppPermissions>();
}

bool PortalPermissionService::preflightScreenCapture() {
    // A missing route is told apart; it is no refusal the user could take back.
    return screenCaptureAccess() != Access::Denied;
}

bool PortalPermissionService::requestScreenCapture() {
    return preflightScreenCapture();
}

std::optional<QString> PortalPermissionService::captureUnavailable() {
    // Only a positive answer is cached; after an error the portal is probed again on the next
    // call, so one started later is still found.
    if (screenshotsOffered)
        return std::nullopt;
    QDBusMessage get = QDBusMessage::createMethodCall(
        portal::kService, portal::kPath, portal::kPropertiesInterface, QStringLiteral("Get"));
    // Reading the Screenshot interface's version through the Properties interface is the probe:
    // any non-error reply shows the interface is served.
    get << QString(portal::kScreenshotInterface) << QStringLiteral("version");
    const QDBusMessage reply = bus.call(get, QDBus::Block, kStoreTimeoutMs);
    if (reply.type() != QDBusMessage::ErrorMessage) {
        screenshotsOffered = true; // a portal that answered once stays
        return std::nullopt;
    }
    // A slow or hung portal is no proof that there is none.
    switch (QDBusError(reply).type()) {
    // These errors mean no portal service, object, interface or property; any other error, a
    // timeout included, returns nullopt so that a capture is still tried.
    case QDBusError::ServiceUnknown:
    case QDBusError::NoServer:
    case QDBusError::UnknownInterface:
    case QDBusError::UnknownObject:
    case QDBusError::UnknownProperty:
    case QDBusError::InvalidArgs:
        return QStringLiteral(
            "This desktop offers Lettrix no way to read the screen: it has neither screen "
            "copying nor a Screenshot portal. Install xdg-desktop-portal with this desktop's "
            "portal back end (xdg-desktop-portal-gnome, -kde or -wlr), then start Lettrix again.");
    default:
        return std::nullopt;
    }
}

PermissionService::Access PortalPermissionService::screenCaptureAccess() {
    // Checked before the store, so a session without a Screenshot portal is reported as
    // Unavailable rather than NotAsked.
    if (captureUnavailable())
        return Access::Unavailable;
    const QString app = registry->effectiveAppId();
    const QDBusMessage reply =
        bus.call(storeCall(QStringLiteral("Lookup"), {kTable, kId}), QDBus::Block, kStoreTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        if (reply.errorName() == kNotFound)
            return Access::NotAsked;
        qCInfo(Log::app, "portal permission store: %s", qPrintable(reply.errorMessage()));
        return Access::Unknown;
    }
    // Lookup's first reply argument is the map from app id to answer list; only that argument is
    // read.
    if (reply.arguments().isEmpty())
        return Access::Unknown;
    const auto permissions =
        qdbus_cast<AppPermissions>(reply.arguments().constFirst().value<QDBusArgument>());
    // value() yields an empty list for an app absent from the map, which accessFrom turns into
    // NotAsked.
    return accessFrom(permissions.value(app));
}

bool PortalPermissionService::resetScreenCapture() {
    const QString app = registry->effectiveAppId();
    // DeletePermission drops only this app's answer for the screenshot entry, leaving other apps'
    // answers in place.
    QDBusMessage reply = bus.call(storeCall(QStringLiteral("DeletePermission"), {kTable, kId, app}),
                                  QDBus::Block, kStoreTimeoutMs);
    if (reply.type() == QDBusMessage::ErrorMessage &&
        reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod")) {
        // Stores of the first version cannot delete one app's answer; an empty one reads
        // as not asked.
        reply = bus.call(
            storeCall(QStringLiteral("SetPermission"), {kTable, false, kId, app, QStringList()}),
            QDBus::Block, kStoreTimeoutMs);
    }
    // NotFound counts as success: with nothing stored, the permission already reads as not asked.
    if (reply.type() != QDBusMessage::ErrorMessage || reply.errorName() == kNotFound)
        return true;
    qCWarning(Log::app, "portal permission store: reset failed: %s",
              qPrintable(reply.errorMessage()));
    return false;
}

} // namespace platform
