// SPDX-License-Identifier: Apache-2.0
#include "support/PermissionStore.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>

namespace PermissionStore {

QMap<QString, QStringList> screenshotAnswers() {
    const QString store = QStringLiteral("org.freedesktop.impl.portal.PermissionStore");
    QDBusMessage call = QDBusMessage::createMethodCall(
        store, QStringLiteral("/org/freedesktop/impl/portal/PermissionStore"), store,
        QStringLiteral("Lookup"));
    // The store's Lookup takes a table name and an id, and this helper asks for the "screenshot"
    // entry of the "screenshot" table.
    call << QStringLiteral("screenshot") << QStringLiteral("screenshot");
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call);
    // An error reply, for example when no store is on the session bus, yields an empty map.
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    // Only the first reply argument, the answers per app id, is cast.
    return qdbus_cast<QMap<QString, QStringList>>(
        reply.arguments().constFirst().value<QDBusArgument>());
}

} // namespace PermissionStore
