#include "FileLockSingleInstance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

FileLockSingleInstance::FileLockSingleInstance(QString path)
    : path(path.isEmpty() ? defaultPath() : std::move(path)) {}

FileLockSingleInstance::~FileLockSingleInstance() {
    if (fd >= 0)
        ::close(fd);
}

// Per user: the runtime directory is private to its owner; without one the lock lives
// in the user's own cache directory, never in a shared temporary directory.
QString FileLockSingleInstance::defaultPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString dir;
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        dir = runtime;
    } else {
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
              QStringLiteral("/lettrix");
        QDir().mkpath(dir);
    }
    return dir + QStringLiteral("/lettrix.lock");
}

std::optional<pid_t> FileLockSingleInstance::claim() {
    if (fd >= 0)
        return std::nullopt;
    const QByteArray file = QFile::encodeName(path);
    // O_NOFOLLOW: a link planted at the path is refused rather than followed.
    int handle = ::open(file.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (handle < 0)
        return std::nullopt; // cannot coordinate; running twice beats not running at all
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        pid_t other = 0;
        char buffer[32] = {};
        // The holder writes its pid right after locking; give it a moment.
        for (int attempt = 0; attempt < 20 && other == 0; ++attempt) {
            const ssize_t n = ::pread(handle, buffer, sizeof buffer - 1, 0);
            if (n > 0) {
                buffer[n] = '\0';
                other = pid_t(std::strtol(buffer, nullptr, 10));
            }
            if (other == 0)
                ::usleep(5000);
        }
        ::close(handle);
        return other;
    }
    fd = handle;
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    if (::ftruncate(fd, 0) == 0 && ::pwrite(fd, pid.constData(), size_t(pid.size()), 0) < 0) {
        // The pid only names us in the other launch's log line; the lock is what counts.
    }
    return std::nullopt;
}

} // namespace platform
