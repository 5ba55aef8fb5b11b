// SPDX-License-Identifier: Apache-2.0
#include "UserWarning.h"

#include "common/Log.h"

#include <cstdio>

// Exactly one of the two outputs takes the message, never both.
void warnUser(const QString& message) {
    if (Log::app().isWarningEnabled()) {
        qCWarning(Log::app, "%s", qUtf8Printable(message));
        return;
    }
    std::fprintf(stderr, "lettrix: warning: %s\n", qUtf8Printable(message));
}
