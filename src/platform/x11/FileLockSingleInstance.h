// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/SingleInstance.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <memory>

namespace platform::x11 {

class InstanceSlot;
class LockFileSlot;
class AbstractSocketSlot;

// The single slot is an exclusive lock on a file in the user's private runtime
// directory. When that file cannot be used (a directory, a link or someone else's file
// in its place, no permission, no directory to make it in), a name in the kernel's
// abstract socket namespace, derived from the file's path, stands in for it, and the
// user is warned; only when neither can be had does Lettrix run unguarded, warned too.
//
// A relaunch starts the new process while the old one still holds the slot. The old
// process names itself in successorVariable of the new one's environment; the new
// one then waits for exactly that process to let go, instead of taking it for a
// running duplicate. It waits as long as that process lives, so that a predecessor
// slow to end never leaves no Lettrix running; past handOverTimeout it says so.
class FileLockSingleInstance : public SingleInstance {
public:
    static constexpr const char* successorVariable = "LETTRIX_RELAUNCH_FROM";

    // What keeps a second instance out once claim() has returned nothing.
    enum class Guard { None, LockFile, AbstractSocket };

    // path empty: the default per-user lock file.
    explicit FileLockSingleInstance(
        QString path = {}, std::chrono::milliseconds handOverTimeout = std::chrono::seconds(10));
    ~FileLockSingleInstance() override;

    std::optional<pid_t> claim() override;
    Guard guard() const { return held; }

    static QString defaultPath();
    // The abstract socket name that stands in for the lock file at path, per user.
    static QByteArray fallbackName(const QString& path);

    // The predecessor named in successorVariable, when it holds a plausible pid.
    static std::optional<pid_t> predecessor();

private:
    std::optional<pid_t> awaitPredecessor(InstanceSlot& slot, Guard guard, pid_t previous);

    QString path;
    std::chrono::milliseconds handOverTimeout;
    std::unique_ptr<LockFileSlot> lockFile;
    std::unique_ptr<AbstractSocketSlot> fallback;
    Guard held = Guard::None;
    bool claimed = false;
};

} // namespace platform::x11
