// SPDX-License-Identifier: Apache-2.0
#include "SettingsStatus.h"

#include "common/UserWarning.h"

SettingsStatus& SettingsStatus::instance() {
    static SettingsStatus status;
    return status;
}

void SettingsStatus::report(const std::optional<QString>& problem) {
    // A problem equal to the current one neither warns nor signals again, so repeated failing
    // saves warn only once.
    if (problem == current)
        return;
    current = problem;
    if (problem)
        warnUser(*problem);
    emit problemChanged(problem);
}
