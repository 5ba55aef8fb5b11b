// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/PlatformServices.h"

namespace platform {

// The real services of an X11 desktop session, and the keyboard layout key names
// come from. Needs a QGuiApplication.
PlatformServices makeDesktopServices();

} // namespace platform
