#pragma once

#include <QString>

namespace platform {

// Where the per-user files of the running instance live (its lock, its command socket):
// the user's private runtime directory, or the user's own cache directory without one,
// never a shared temporary directory. Created when missing.
QString userRuntimeDirectory();

} // namespace platform
