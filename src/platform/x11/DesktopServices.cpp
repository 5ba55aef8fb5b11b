// SPDX-License-Identifier: Apache-2.0
#include "DesktopServices.h"

#include "platform/x11/AutostartLoginItemService.h"
#include "platform/x11/FileLockSingleInstance.h"
#include "platform/x11/GrantedPermissionService.h"
#include "platform/x11/ProcessRelauncher.h"
#include "platform/x11/X11Compositor.h"
#include "platform/x11/X11Connection.h"
#include "platform/x11/X11CursorService.h"
#include "platform/x11/X11HotkeyService.h"
#include "platform/x11/X11KeyboardLayout.h"
#include "platform/x11/X11OverlaySurfaces.h"
#include "platform/x11/X11ScreenCapture.h"

namespace platform {

// Fills the services of an X11 session; unlike the Wayland set, it assigns no freezer, clipboard
// or banner surface, so those members keep what PlatformServices gives them by default.
PlatformServices makeDesktopServices() {
    // Without an X connection the system's default keymap names keys instead.
    if (x11::connection())
        setKeyboardLayout(std::make_shared<x11::X11KeyboardLayout>());
    PlatformServices services;
    services.singleInstance = std::make_unique<x11::FileLockSingleInstance>();
    // No capture permission is asked for under X11.
    services.permission = std::make_unique<x11::GrantedPermissionService>();
    services.screenCapture = std::make_unique<x11::X11ScreenCapture>();
    services.cursor = std::make_unique<x11::X11CursorService>();
    services.overlaySurfaces = std::make_unique<x11::X11OverlaySurfaces>();
    // A plain function, called whenever a caller asks whether a compositor is running.
    services.compositorRunning = &x11::compositorRunning;
    services.hotkeys = std::make_unique<x11::X11HotkeyService>();
    services.loginItems = std::make_unique<x11::AutostartLoginItemService>();
    services.relauncher = std::make_unique<x11::ProcessRelauncher>();
    return services;
}

} // namespace platform
