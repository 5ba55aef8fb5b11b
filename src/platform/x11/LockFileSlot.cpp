// SPDX-License-Identifier: Apache-2.0
#include "LockFileSlot.h"

#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::x11 {
namespace {

// The pid the holder wrote after locking, or 0 when none could be read yet.
pid_t readHolder(int handle) {
    char buffer[32] = {};
    const ssize_t n = ::pread(handle, buffer, sizeof buffer - 1, 0);
    if (n <= 0)
        return 0;
    buffer[n] = '\0';
    return pid_t(std::strtol(buffer, nullptr, 10));
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

LockFileSlot::LockFileSlot(QString path) : path(std::move(path)) {}

LockFileSlot::~LockFileSlot() {
    if (fd >= 0)
        ::close(fd);
}

InstanceSlot::Attempt LockFileSlot::take() {
    if (held)
        return Attempt::taken();
    if (fd < 0) {
        // O_NOFOLLOW: a link planted at the path is refused rather than followed.
        // O_NONBLOCK: a FIFO planted there must not stall the start.
        const int handle = ::open(QFile::encodeName(path).constData(),
                                  O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        if (handle < 0) {
            // What O_NOFOLLOW refuses reads as "too many levels of symbolic links".
            return Attempt::unusable(errno == ELOOP ? QStringLiteral("it is a symbolic link")
                                                    : systemError(errno));
        }
        struct stat st {};
        QString problem;
        if (::fstat(handle, &st) != 0)
            problem = systemError(errno);
        else if (!S_ISREG(st.st_mode))
            problem = QStringLiteral("not a regular file");
        // Another user who can open the file could hold its lock and keep Lettrix out.
        else if (st.st_uid != ::geteuid())
            problem = QStringLiteral("it belongs to user id %1").arg(st.st_uid);
        if (!problem.isEmpty()) {
            ::close(handle);
            return Attempt::unusable(problem);
        }
        fd = handle;
    }

    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        held = true;
        const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
        if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) < 0) {
            // The pid only names us in another launch's log line; the lock is what counts.
        }
        return Attempt::taken();
    }
    if (errno != EWOULDBLOCK)
        return Attempt::unusable(QStringLiteral("cannot lock it: ") + systemError(errno));

    // The holder writes its pid right after locking; give it a moment.
    pid_t holder = readHolder(fd);
    for (int attempt = 0; attempt < 20 && holder == 0; ++attempt) {
        ::usleep(5000);
        holder = readHolder(fd);
    }
    return Attempt::busy(holder);
}

} // namespace platform::x11
