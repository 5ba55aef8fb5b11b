// SPDX-License-Identifier: Apache-2.0
#include "UserRuntimeDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <sys/stat.h>

namespace platform {
namespace {

QString resolve() {
    // Qt checks XDG_RUNTIME_DIR (a directory of ours, closed to others) and otherwise
    // makes a private runtime-<user> directory of its own; either is 0700 and ours.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!dir.isEmpty())
        return dir;
    // Even that could not be had (someone else owns it): the user's own cache
    // directory, still never a shared temporary directory.
    dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
          QStringLiteral("/lettrix");
    QDir().mkpath(dir);
    ::chmod(QFile::encodeName(dir).constData(), 0700);
    return dir;
}

} // namespace

QString userRuntimeDirectory() {
    // Resolved once per value of the variable: Qt warns each time it falls back.
    static QByteArray resolvedFor;
    static QString resolved;
    const QByteArray variable = qgetenv("XDG_RUNTIME_DIR");
    if (resolved.isEmpty() || variable != resolvedFor || !QFileInfo(resolved).isDir()) {
        resolvedFor = variable;
        resolved = resolve();
    }
    return resolved;
}

} // namespace platform
