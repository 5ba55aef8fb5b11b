// SPDX-License-Identifier: Apache-2.0
#include "FileLockSingleInstance.h"

#include "platform/UserRuntimeDirectory.h"

#include <QFile>
#include <cerrno>
#include <climits>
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

} // namespace

FileLockSingleInstance::FileLockSingleInstance(QString path,
                                               std::chrono::milliseconds handOverTimeout)
    : path(path.isEmpty() ? defaultPath() : std::move(path)), handOverTimeout(handOverTimeout) {}

FileLockSingleInstance::~FileLockSingleInstance() {
    if (fd >= 0)
        ::close(fd);
}

QString FileLockSingleInstance::defaultPath() {
    return userRuntimeDirectory() + QStringLiteral("/lettrix.lock");
}

std::optional<pid_t> FileLockSingleInstance::predecessor() {
    const QByteArray value = qgetenv(successorVariable);
    if (value.isEmpty() || value.size() > 10)
        return std::nullopt;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    const long long pid = value.toLongLong();
    if (pid <= 1 || pid > INT_MAX)
        return std::nullopt;
    return pid_t(pid);
}

bool FileLockSingleInstance::take(int handle) {
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0)
        return false;
    fd = handle;
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) < 0) {
        // The pid only names us in the other launch's log line; the lock is what counts.
    }
    return true;
}

std::optional<pid_t> FileLockSingleInstance::claim() {
    if (fd >= 0)
        return std::nullopt;
    const QByteArray file = QFile::encodeName(path);
    // O_NOFOLLOW: a link planted at the path is refused rather than followed.
    int handle = ::open(file.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0)
        return std::nullopt; // cannot coordinate; running twice beats not running at all
    if (take(handle))
        return std::nullopt;

    pid_t other = 0;
    // The holder writes its pid right after locking; give it a moment.
    for (int attempt = 0; attempt < 20 && other == 0; ++attempt) {
        other = readHolder(handle);
        if (other == 0)
            ::usleep(5000);
    }

    // Started by the holder as its replacement: it lets go a moment after our launch.
    // Wait for that process only; anyone else holding the slot is a real duplicate.
    if (const std::optional<pid_t> previous = predecessor(); previous && other == *previous) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + handOverTimeout;
        while (Clock::now() < deadline) {
            ::usleep(10000);
            if (take(handle))
                return std::nullopt;
            const pid_t holder = readHolder(handle);
            if (holder != 0 && holder != *previous) {
                other = holder;
                break;
            }
        }
    }
    ::close(handle);
    return other;
}

} // namespace platform::x11
