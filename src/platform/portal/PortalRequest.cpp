// SPDX-License-Identifier: Apache-2.0
#include "PortalRequest.h"

#include "platform/portal/PortalBus.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

namespace platform {

namespace {

// The portal names a request's object after the caller's unique bus name and the token
// the caller chose: ":1.42" and "t" give .../request/1_42/t.
QString predictedPath(const QDBusConnection& bus, const QString& token) {
    // baseService is the connection's unique name, e.g. ":1.42", which becomes "1_42" after
    // dropping the colon and replacing dots.
    QString sender = bus.baseService();
    if (sender.startsWith(QLatin1Char(':')))
        sender.remove(0, 1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return QStringLiteral("%1/request/%2/%3").arg(portal::kPath, sender, token);
}

QString newToken() {
    // A process-wide count plus eight hex digits of a random 32-bit number, e.g. "lettrix3_"
    // followed by those digits, keeps the tokens of separate requests and runs apart.
    static quint32 counter = 0;
    return QStringLiteral("lettrix%1_%2")
        .arg(++counter)
        .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

} // namespace

PortalRequest::PortalRequest(QDBusConnection bus, QObject* parent) : QObject(parent), bus(bus) {}

PortalRequest::~PortalRequest() {
    stopListening();
}

void PortalRequest::start(const QString& interface, const QString& method,
                          const QVariantList& arguments, QVariantMap options) {
    const QString token = newToken();
    options.insert(QStringLiteral("handle_token"), token);
    // If the Response subscription fails, callFailed is emitted synchronously inside start and the
    // portal method is never called.
    if (!listen(predictedPath(bus, token))) {
        emit callFailed(bus.lastError());
        return;
    }

    QDBusMessage message =
        QDBusMessage::createMethodCall(portal::kService, portal::kPath, interface, method);
    message.setArguments(arguments + QVariantList{options});
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                // deleteLater, not delete, because this lambda runs inside the watcher's own
                // finished signal.
                call->deleteLater();
                const QDBusPendingReply<QDBusObjectPath> reply = *call;
                if (reply.isError()) {
                    stopListening();
                    // done keeps callFailed from following an answered signal that already
                    // arrived.
                    if (!done) {
                        done = true;
                        emit callFailed(reply.error());
                    }
                    return;
                }
                // Portals before the handle_token convention pick their own path.
                const QString handle = reply.value().path();
                // When the returned handle differs from the predicted path, the subscription moves
                // to it; once an answer has arrived, done prevents listening again.
                if (!done && handle != requestPath) {
                    stopListening();
                    listen(handle);
                }
            });
}

bool PortalRequest::listen(const QString& path) {
    requestPath = path;
    return bus.connect(portal::kService, path, portal::kRequestInterface,
                       QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
}

void PortalRequest::stopListening() {
    // An empty path means nothing is subscribed, so calling this a second time, as the destructor
    // may, does nothing.
    if (requestPath.isEmpty())
        return;
    bus.disconnect(portal::kService, requestPath, portal::kRequestInterface,
                   QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    requestPath.clear();
}

void PortalRequest::onResponse(uint response, const QVariantMap& results) {
    // Only the first Response is reported; the subscription is dropped before the signal goes out.
    if (done)
        return;
    done = true;
    stopListening();
    emit answered(response, results);
}

} // namespace platform
