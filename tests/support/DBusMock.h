// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// A D-Bus service played by python3-dbusmock from one of the templates in
// tests/fakes/portal, on the test's private session bus. Started by the constructor
// (which waits until its name is on the bus) and ended by the destructor (which waits
// until the name is gone, so the next one starts clean).
class DBusMock {
public:
    DBusMock(const QString& templateName, const QString& busName,
             const QVariantMap& parameters = {});
    ~DBusMock();
    DBusMock(const DBusMock&) = delete;
    DBusMock& operator=(const DBusMock&) = delete;

    bool isRunning() const { return running; }
    // The calls the service saw, in order, as its template writes them.
    QStringList callLog(const QString& path) const;

private:
    QString busName;
    QProcess process;
    bool running = false;
};
