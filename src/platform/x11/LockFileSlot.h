// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/x11/InstanceSlot.h"

namespace platform::x11 {

// The slot as an exclusive lock on a regular file of the user's own, which names its
// holder's process id. The kernel drops the lock when the process ends, and taking it
// is atomic, so two launches at once leave exactly one.
class LockFileSlot final : public InstanceSlot {
public:
    explicit LockFileSlot(QString path);
    ~LockFileSlot() override;
    LockFileSlot(const LockFileSlot&) = delete;
    LockFileSlot& operator=(const LockFileSlot&) = delete;

    // Unusable when the path cannot be opened, or is not a regular file of this user
    // (a directory, a link, a FIFO, someone else's file), or cannot be locked.
    Attempt take() override;

private:
    QString path;
    int fd = -1;
    bool held = false;
};

} // namespace platform::x11
