// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/DesktopShortcut.h"
#include "platform/HotkeyService.h"
#include "platform/PermissionService.h"
#include "platform/ScreenFreezer.h"

#include <QDBusConnection>
#include <memory>

namespace platform {

// What the desktop portal provides on Wayland desktops: the picture taken before the
// overlays appear and the permission the desktop keeps for it, and the capture
// shortcut, bound through the shortcuts portal or else by the desktop's own key
// bindings. All share one registration of Lettrix's app id with the portal.
struct PortalServices {
    std::unique_ptr<ScreenFreezer> freezer;
    std::unique_ptr<PermissionService> permission;
    // Made only when make() is given the service for keys of Lettrix's own windows.
    std::unique_ptr<HotkeyService> hotkeys;
    std::unique_ptr<DesktopShortcut> desktopShortcut;

    // currentDesktop is XDG_CURRENT_DESKTOP's value; captureCommand what a desktop's key
    // binding runs (empty: PortalDesktopShortcut::defaultCommand()).
    static PortalServices
    make(QDBusConnection bus = QDBusConnection::sessionBus(),
         std::unique_ptr<HotkeyService> inWindow = {},
         const QString& currentDesktop = QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP")),
         const QString& captureCommand = {});
};

} // namespace platform
