#include "PortalServices.h"

#include "platform/portal/PortalBus.h"
#include "platform/portal/PortalHostRegistry.h"
#include "platform/portal/PortalPermissionService.h"
#include "platform/portal/PortalScreenFreezer.h"

namespace platform {

PortalServices PortalServices::make(QDBusConnection bus) {
    auto registry = std::make_shared<PortalHostRegistry>(bus, portal::kAppId);
    PortalServices services;
    services.freezer = std::make_unique<PortalScreenFreezer>(bus, registry);
    services.permission = std::make_unique<PortalPermissionService>(bus, registry);
    return services;
}

} // namespace platform
