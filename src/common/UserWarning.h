// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>

// A warning the user must see even with every log channel off (as they are by default):
// on stderr, which a desktop session keeps in its journal. With the app channel's
// warnings on, it goes there instead, once.
void warnUser(const QString& message);
