// SPDX-License-Identifier: Apache-2.0
#include "PrivateFile.h"

#include <QFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace PrivateFile {
namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// Writes straight to the descriptor: QFile's buffered write can lose errno on the way
// and report "Unknown error" where the disk was full.
std::optional<QString> writeAll(int fd, const QByteArray& data) {
    const char* next = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, next, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return systemError(errno);
        next += n;
        left -= n;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> write(const QString& path, const QByteArray& data) {
    // QTemporaryFile creates with O_EXCL and mode 0600.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return QStringLiteral("%1: %2").arg(path, file.errorString());
    if (const std::optional<QString> error = writeAll(file.handle(), data))
        return QStringLiteral("%1: %2").arg(path, *error);
    if (std::rename(QFile::encodeName(file.fileName()).constData(),
                    QFile::encodeName(path).constData()) != 0)
        return QStringLiteral("%1: %2").arg(path, systemError(errno));
    file.setAutoRemove(false);
    return std::nullopt;
}

} // namespace PrivateFile
