// SPDX-License-Identifier: Apache-2.0
#include "InstanceAddress.h"

#include "platform/UserRuntimeDirectory.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace InstanceAddress {
namespace {

// Wraps a path in single quotes so an error message shows exactly where the path begins and ends,
// even when it holds spaces.
QString quoted(const QString& path) {
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

// Turns an errno value into the C library's message, decoded from the local 8-bit encoding.
QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Shared by checkDirectory and prepareDirectory. st must come from lstat, so a symbolic link fails
// the S_ISDIR test instead of being judged by its target. Ownership is compared with the effective
// user id, not the real one.
std::optional<QString> checkOwnedDirectory(const QString& dir, const struct stat& st) {
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("%1 is not a directory").arg(quoted(dir));
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to user id %2, not to you")
            .arg(quoted(dir))
            .arg(st.st_uid);
    return std::nullopt;
}

} // namespace

QString directory() {
    return platform::userRuntimeDirectory() + QStringLiteral("/lettrix");
}

QString socketPath() {
    return directory() + QStringLiteral("/command.socket");
}

std::optional<QString> checkDirectory(const QString& dir) {
    struct stat st {};
    // lstat: a link planted in place of the directory is refused, not followed.
    if (::lstat(QFile::encodeName(dir).constData(), &st) != 0)
        return QStringLiteral("%1: %2").arg(quoted(dir), systemError(errno));
    if (const std::optional<QString> error = checkOwnedDirectory(dir, st))
        return error;
    // The mask 077 covers every group and other permission bit. A directory of mode 0750 fails and
    // is reported as "(mode 0750)": the low twelve bits are printed as four octal digits, padded
    // with zeros.
    if (st.st_mode & 077)
        return QStringLiteral("%1 is open to other users (mode %2)")
            .arg(quoted(dir))
            .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    return std::nullopt;
}

std::optional<QString> prepareDirectory(const QString& dir) {
    const QByteArray name = QFile::encodeName(dir);
    // EEXIST is let through so that an existing directory is checked rather than treated as an
    // error. The 0700 given to mkdir can only be narrowed further by the umask.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("cannot create %1: %2").arg(quoted(dir), systemError(errno));
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return QStringLiteral("%1: %2").arg(quoted(dir), systemError(errno));
    if (const std::optional<QString> error = checkOwnedDirectory(dir, st))
        return error;
    // Ours but opened up by hand: only we could have put anything in it, and every socket
    // in it is checked again before use, so closing it again is enough.
    if ((st.st_mode & 077) && ::chmod(name.constData(), 0700) != 0)
        return QStringLiteral("cannot make %1 private: %2").arg(quoted(dir), systemError(errno));
    // After a possible chmod, runs the full check again, so the answer describes the directory as
    // it now stands.
    return checkDirectory(dir);
}

std::optional<QString> checkSocket(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("%1: %2").arg(quoted(path), systemError(errno));
    if (!S_ISSOCK(st.st_mode))
        return QStringLiteral("%1 is not a socket").arg(quoted(path));
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to user id %2, not to you")
            .arg(quoted(path))
            .arg(st.st_uid);
    return std::nullopt;
}

std::optional<uid_t> peerUid(int fd) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    // SO_PEERCRED gives the credentials the peer had when it connected. A shorter answer is
    // treated like a failure, so callers never read a partly filled struct.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

} // namespace InstanceAddress
