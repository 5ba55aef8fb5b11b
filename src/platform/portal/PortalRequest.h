// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QDBusConnection>
#include <QDBusError>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace platform {

// One portal method call whose answer comes later, as the Response signal of a Request
// object. The signal is listened for on the path the portal will give the request
// before the call goes out, so that an answer sent straight away is not lost.
class PortalRequest : public QObject {
    Q_OBJECT
public:
    explicit PortalRequest(QDBusConnection bus, QObject* parent = nullptr);
    ~PortalRequest() override;

    // Calls interface.method(arguments..., options) on the portal, options carrying the
    // request's handle_token.
    void start(const QString& interface, const QString& method, const QVariantList& arguments,
               QVariantMap options);
    QString path() const { return requestPath; }

signals:
    // response: 0 done, 1 cancelled by the user, 2 ended another way.
    void answered(uint response, const QVariantMap& results);
    void callFailed(const QDBusError& error);

private slots:
    void onResponse(uint response, const QVariantMap& results);

private:
    bool listen(const QString& path);
    void stopListening();

    QDBusConnection bus;
    QString requestPath;
    bool done = false;
};

} // namespace platform
