// SPDX-License-Identifier: Apache-2.0
#include "support/DBusMock.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QJsonDocument>
#include <QTest>

namespace {

// Asks the bus daemon whether the name has an owner; an error reply yields false.
bool onBus(const QString& name) {
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
}

} // namespace

DBusMock::DBusMock(const QString& templateName, const QString& busName,
                   const QVariantMap& parameters)
    : busName(busName) {
    const QString templatePath = QStringLiteral(LETTRIX_PORTAL_FAKES "/%1.py").arg(templateName);
    // The service's errors appear in the test output; its standard output is discarded.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    // Debian's Python, which has the dbusmock module.
    process.start(
        QStringLiteral("/usr/bin/python3"),
        {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--session"),
         QStringLiteral("--template"), templatePath, QStringLiteral("--parameters"),
         QString::fromUtf8(QJsonDocument::fromVariant(parameters).toJson(QJsonDocument::Compact))});
    // Waits up to 20 seconds, stopping early if the process exits; the final onBus tells a real
    // start from an early exit.
    running = process.waitForStarted() &&
              QTest::qWaitFor(
                  [&] { return onBus(busName) || process.state() != QProcess::Running; }, 20000) &&
              onBus(busName);
}

// Terminates, and kills after 5 seconds if needed, then waits for the name to leave the bus so the
// next instance can take it.
DBusMock::~DBusMock() {
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished();
        }
    }
    (void)QTest::qWaitFor([&] { return !onBus(busName); }, 5000);
}

QStringList DBusMock::callLog(const QString& path) const {
    const QDBusMessage reply = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
        busName, path, QStringLiteral("com.lx.lettrix.Test"), QStringLiteral("CallLog")));
    // On an error or empty reply, the one-line list carries the error message, so a failed
    // comparison shows why.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {QStringLiteral("(no call log: %1)").arg(reply.errorMessage())};
    return reply.arguments().constFirst().toStringList();
}
