#pragma once

#include "platform/PermissionService.h"
#include "platform/ScreenFreezer.h"

#include <QDBusConnection>
#include <memory>

namespace platform {

// What the desktop portal provides on Wayland desktops without screencopy: the picture
// taken before the overlays appear and the permission the desktop keeps for it. Both
// share one registration of Lettrix's app id with the portal.
struct PortalServices {
    std::unique_ptr<ScreenFreezer> freezer;
    std::unique_ptr<PermissionService> permission;

    static PortalServices make(QDBusConnection bus = QDBusConnection::sessionBus());
};

} // namespace platform
