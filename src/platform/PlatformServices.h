#pragma once

#include "CursorService.h"
#include "HotkeyService.h"
#include "LoginItemService.h"
#include "PermissionService.h"
#include "Relauncher.h"
#include "ScreenCapture.h"
#include "SingleInstance.h"
#include "WindowSurface.h"

#include <functional>
#include <memory>

namespace platform {

// Everything the application asks of the desktop beyond what Qt gives it.
struct PlatformServices {
    std::unique_ptr<SingleInstance> singleInstance;
    std::unique_ptr<PermissionService> permission;
    std::unique_ptr<ScreenCapture> screenCapture;
    std::unique_ptr<CursorService> cursor;
    // Where the selection overlays paint on a display without a compositor.
    std::unique_ptr<WindowSurfaces> windowSurfaces;
    // Whether a compositing manager runs now (see Compositor.h); asked at every use.
    std::function<bool()> compositorRunning;
    std::unique_ptr<HotkeyService> hotkeys;
    std::unique_ptr<LoginItemService> loginItems;
    std::unique_ptr<Relauncher> relauncher;
};

} // namespace platform
