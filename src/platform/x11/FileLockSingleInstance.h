// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/SingleInstance.h"

#include <QString>
#include <chrono>

namespace platform::x11 {

// The single slot is an exclusive lock on a file in the user's private runtime
// directory. The kernel drops the lock when the process ends, crash or not, and
// taking it is atomic, so two launches at once leave exactly one.
//
// A relaunch starts the new process while the old one still holds the lock. The old
// process names itself in successorVariable of the new one's environment; the new
// one then waits, for a bounded time, for exactly that process to let go, instead of
// taking it for a running duplicate.
class FileLockSingleInstance : public SingleInstance {
public:
    static constexpr const char* successorVariable = "LETTRIX_RELAUNCH_FROM";

    // path empty: the default per-user lock file.
    explicit FileLockSingleInstance(
        QString path = {}, std::chrono::milliseconds handOverTimeout = std::chrono::seconds(10));
    ~FileLockSingleInstance() override;

    std::optional<pid_t> claim() override;

    static QString defaultPath();

    // The predecessor named in successorVariable, when it holds a plausible pid.
    static std::optional<pid_t> predecessor();

private:
    bool take(int handle);

    QString path;
    std::chrono::milliseconds handOverTimeout;
    int fd = -1;
};

} // namespace platform::x11
