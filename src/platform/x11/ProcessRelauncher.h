// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/Relauncher.h"

#include <QString>

namespace platform::x11 {

// Starts this executable again as a detached process that inherits our environment,
// plus the hand-over marker that lets it wait for our single-instance slot.
class ProcessRelauncher : public Relauncher {
public:
    // program empty: the running executable.
    explicit ProcessRelauncher(QString program = {});

    void launchNewInstance(Completion completion) override;

private:
    QString program;
};

} // namespace platform::x11
