#pragma once

#include "PlatformServices.h"

namespace platform {

// The real services of an X11 desktop session. Needs a QGuiApplication.
PlatformServices makeDesktopServices();

} // namespace platform
