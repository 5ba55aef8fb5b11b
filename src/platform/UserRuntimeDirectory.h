// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>

namespace platform {

// Where the per-user files of the running instance live (its lock, its command socket,
// the last capture): the user's private runtime directory (Qt's runtime location, which
// makes a 0700 directory of the user's own when XDG_RUNTIME_DIR is unset or unusable),
// or the user's own cache directory when even that cannot be had; never a shared
// temporary directory. Created when missing.
QString userRuntimeDirectory();

} // namespace platform
