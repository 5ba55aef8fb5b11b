// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <functional>
#include <optional>

namespace platform {

// Starts a fresh instance of this application while the current one still runs. The
// new instance does not take the current one for a duplicate; it takes over the
// single slot once the current one has ended.
class Relauncher {
public:
    // Nothing when the new process started, else a readable description.
    using Completion = std::function<void(const std::optional<QString>& error)>;

    virtual ~Relauncher() = default;

    // Returns at once; completion runs once, on the main thread, after the launch
    // has been attempted.
    virtual void launchNewInstance(Completion completion) = 0;
};

} // namespace platform
