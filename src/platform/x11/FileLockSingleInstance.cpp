// SPDX-License-Identifier: Apache-2.0
#include "FileLockSingleInstance.h"

#include "common/UserWarning.h"
#include "platform/UserRuntimeDirectory.h"
#include "platform/x11/AbstractSocketSlot.h"
#include "platform/x11/LockFileSlot.h"

#include <QCryptographicHash>
#include <QFile>
#include <cerrno>
#include <climits>
#include <csignal>
#include <unistd.h>

namespace platform::x11 {
namespace {

// Signal 0 sends nothing and only checks that the pid can be addressed; EPERM means the process
// exists under another user, so it counts as alive too, and errno is read only when kill failed.
bool processAlive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

QString quoted(const QString& path) {
    return QLatin1Char('\'') + path + QLatin1Char('\'');
}

} // namespace

// Members are initialised in declaration order, so path is resolved before lockFile and fallback
// read it through this->path, the parameter having been moved from; both slots therefore follow
// the same resolved path.
FileLockSingleInstance::FileLockSingleInstance(QString path,
                                               std::chrono::milliseconds handOverTimeout)
    : path(path.isEmpty() ? defaultPath() : std::move(path)), handOverTimeout(handOverTimeout),
      lockFile(std::make_unique<LockFileSlot>(this->path)),
      fallback(std::make_unique<AbstractSocketSlot>(fallbackName(this->path))) {}

FileLockSingleInstance::~FileLockSingleInstance() = default;

QString FileLockSingleInstance::defaultPath() {
    return userRuntimeDirectory() + QStringLiteral("/lettrix.lock");
}

// Hashing the path and prefixing the effective uid lets launches that share a lock path meet on
// one abstract name, while other users never collide; e.g. uid 1000 gives "lettrix-instance-1000-"
// followed by the first 32 of the 64 hex digits.
QByteArray FileLockSingleInstance::fallbackName(const QString& path) {
    const QByteArray digest =
        QCryptographicHash::hash(QFile::encodeName(path), QCryptographicHash::Sha256).toHex();
    return "lettrix-instance-" + QByteArray::number(::geteuid()) + '-' + digest.left(32);
}

// Accepts only 1 to 10 decimal digits, so toLongLong cannot overflow; "12a", "-5" and "" yield
// nullopt, and "9999999999" passes the length check but is then refused as above INT_MAX, as are 0
// and 1.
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

// Returns nullopt when this process may go on, otherwise the pid of the running duplicate, which
// is 0 when its holder could not be read; a second call never tries again.
std::optional<pid_t> FileLockSingleInstance::claim() {
    if (claimed)
        return std::nullopt;
    // Remembers which way reported Busy, so a wait for the predecessor retries that same slot.
    InstanceSlot* slot = lockFile.get();
    Guard guard = Guard::LockFile;
    InstanceSlot::Attempt attempt = lockFile->take();
    // Only an unusable lock file falls back; Busy on the lock file never consults the abstract
    // socket.
    if (attempt.outcome == InstanceSlot::Attempt::Outcome::Unusable) {
        warnUser(QStringLiteral("the single-instance lock %1 cannot be used (%2); a lock outside "
                                "the file system keeps a second Lettrix out instead")
                     .arg(quoted(path), attempt.problem));
        slot = fallback.get();
        guard = Guard::AbstractSocket;
        attempt = fallback->take();
    }
    switch (attempt.outcome) {
    case InstanceSlot::Attempt::Outcome::Taken:
        claimed = true;
        held = guard;
        return std::nullopt;
    case InstanceSlot::Attempt::Outcome::Unusable:
        // Running twice beats not running at all.
        warnUser(QStringLiteral("no single-instance lock can be had (%1): this Lettrix runs "
                                "without a check for another one")
                     .arg(attempt.problem));
        // Claimed with held left at None, so guard() reports that nothing keeps a duplicate out.
        claimed = true;
        return std::nullopt;
    case InstanceSlot::Attempt::Outcome::Busy:
        break;
    }
    // Started by the holder as its replacement: it lets go once it has ended. Anyone
    // else holding the slot is a real duplicate.
    if (const std::optional<pid_t> previous = predecessor();
        previous && attempt.holder == *previous)
        return awaitPredecessor(*slot, guard, *previous);
    // A holder of 0 never matches a predecessor, which is always above 1, so an unknown holder is
    // reported as a duplicate.
    return attempt.holder;
}

// Polls with no upper bound until the slot is taken, another process is seen holding it, or the
// predecessor is gone; every 10 ms at first, every 100 ms once late.
std::optional<pid_t> FileLockSingleInstance::awaitPredecessor(InstanceSlot& slot, Guard guard,
                                                              pid_t previous) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    bool late = false;
    for (;;) {
        // The late flag makes the timeout warning appear once and switches to the slower poll.
        if (!late && Clock::now() - start >= handOverTimeout) {
            late = true;
            warnUser(QStringLiteral("the Lettrix that started this one (pid %1) has not ended "
                                    "after %2 ms; waiting for it to end")
                         .arg(previous)
                         .arg(handOverTimeout.count()));
        }
        ::usleep(late ? 100000 : 10000);
        // Asked before the slot: a slot still busy once its holder has gone is another's.
        const bool gone = !processAlive(previous);
        const InstanceSlot::Attempt attempt = slot.take();
        using Outcome = InstanceSlot::Attempt::Outcome;
        if (attempt.outcome == Outcome::Taken) {
            claimed = true;
            held = guard;
            return std::nullopt;
        }
        // A holder still unknown (0) is not taken for a stranger; the wait continues.
        if (attempt.outcome == Outcome::Busy && attempt.holder != 0 && attempt.holder != previous)
            return attempt.holder;
        // Because gone was sampled before take(), a slot still busy after the predecessor ended
        // belongs to someone else, whose pid may be 0.
        if (gone) {
            if (attempt.outcome == Outcome::Busy)
                return attempt.holder;
            warnUser(QStringLiteral("the single-instance lock cannot be had after the Lettrix "
                                    "that started this one ended (%1): this Lettrix runs without "
                                    "a check for another one")
                         .arg(attempt.problem));
            claimed = true;
            return std::nullopt;
        }
    }
}

} // namespace platform::x11
