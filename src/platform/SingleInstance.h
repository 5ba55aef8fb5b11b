// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <optional>
#include <sys/types.h>

namespace platform {

// One running Lettrix per user. The claim lasts as long as the process that holds it
// and disappears with it, however it ends.
class SingleInstance {
public:
    virtual ~SingleInstance() = default;

    // Claims the single slot. Returns nothing when this process now holds it, or the
    // process id of the instance that does.
    virtual std::optional<pid_t> claim() = 0;
};

} // namespace platform
