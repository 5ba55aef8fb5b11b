// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/PlatformServices.h"

namespace platform {

// The real services of a Wayland session. Needs a QGuiApplication on Qt's wayland
// platform. The screen is pictured before the overlays appear (see ScreenFreezer);
// where the compositor offers no way to do so, freezer stays null.
PlatformServices makeWaylandServices();

} // namespace platform
