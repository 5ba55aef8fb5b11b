#pragma once

#include "SingleInstance.h"

#include <QString>

namespace platform {

// The single slot is an exclusive lock on a file in the user's private runtime
// directory. The kernel drops the lock when the process ends, crash or not, and
// taking it is atomic, so two launches at once leave exactly one.
class FileLockSingleInstance : public SingleInstance {
public:
    // path empty: the default per-user lock file.
    explicit FileLockSingleInstance(QString path = {});
    ~FileLockSingleInstance() override;

    std::optional<pid_t> claim() override;

    static QString defaultPath();

private:
    QString path;
    int fd = -1;
};

} // namespace platform
