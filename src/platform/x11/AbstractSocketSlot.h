// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/x11/InstanceSlot.h"

#include <QByteArray>
#include <optional>

namespace platform::x11 {

// The slot as a name in the kernel's abstract socket namespace, which needs no file and
// no directory: it serves when the lock file cannot be had. Binding the name is atomic
// and the kernel frees it when the process ends. Who holds it is read from /proc: the
// socket bound to the name, and the process of this user with that socket open. A
// name no process of this user holds is another user's, and not ours to wait for.
class AbstractSocketSlot final : public InstanceSlot {
public:
    explicit AbstractSocketSlot(QByteArray name);
    ~AbstractSocketSlot() override;
    AbstractSocketSlot(const AbstractSocketSlot&) = delete;
    AbstractSocketSlot& operator=(const AbstractSocketSlot&) = delete;

    Attempt take() override;

private:
    std::optional<Attempt> askHolder();

    QByteArray name;
    int fd = -1;
    // The holder found last, kept while the same socket holds the name.
    unsigned long holderSocket = 0;
    pid_t holderPid = 0;
};

} // namespace platform::x11
