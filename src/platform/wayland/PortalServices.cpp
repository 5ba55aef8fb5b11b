#include "PortalServices.h"

#include "platform/wayland/PortalBus.h"
#include "platform/wayland/PortalHostRegistry.h"
#include "platform/wayland/PortalPermissionService.h"
#include "platform/wayland/PortalScreenFreezer.h"

namespace platform {

PortalServices PortalServices::make(QDBusConnection bus) {
    auto registry = std::make_shared<PortalHostRegistry>(bus, portal::kAppId);
    PortalServices services;
    services.freezer = std::make_unique<PortalScreenFreezer>(bus, registry);
    services.permission = std::make_unique<PortalPermissionService>(bus, registry);
    return services;
}

} // namespace platform
