// SPDX-License-Identifier: Apache-2.0
#include "PortalServices.h"

#include "platform/KeyBindingNotation.h"
#include "platform/gnome/GnomeCustomKeybinding.h"
#include "platform/portal/GlobalShortcutsSession.h"
#include "platform/portal/PortalBus.h"
#include "platform/portal/PortalDesktopShortcut.h"
#include "platform/portal/PortalHostRegistry.h"
#include "platform/portal/PortalHotkeyService.h"
#include "platform/portal/PortalPermissionService.h"
#include "platform/portal/PortalScreenFreezer.h"

namespace platform {

PortalServices PortalServices::make(QDBusConnection bus, std::unique_ptr<HotkeyService> inWindow,
                                    const QString& currentDesktop, const QString& captureCommand) {
    // One host registry is shared by every service made here, so the app id is registered with the
    // portal only once for them all.
    auto registry = std::make_shared<PortalHostRegistry>(bus, portal::kAppId);
    PortalServices services;
    services.freezer = std::make_unique<PortalScreenFreezer>(bus, registry);
    services.permission = std::make_unique<PortalPermissionService>(bus, registry);
    // Without an in-window service, only the freezer and the permission service are made; hotkeys
    // and desktopShortcut stay null.
    if (!inWindow)
        return services;

    // The session is shared: the hot key service binds the trigger and hears activations, and the
    // desktop shortcut works through the same session.
    auto session = std::make_shared<GlobalShortcutsSession>(bus, registry);
    const PortalDesktopShortcut::Family family = PortalDesktopShortcut::familyOf(currentDesktop);
    services.hotkeys = std::make_unique<PortalHotkeyService>(
        session, std::move(inWindow),
        family == PortalDesktopShortcut::Family::Kde ? &KeyBindingNotation::plasmaTrigger
                                                     : &KeyBindingNotation::portalTrigger);
    services.desktopShortcut = std::make_unique<PortalDesktopShortcut>(
        session, family,
        family == PortalDesktopShortcut::Family::Gnome ? gnome::GnomeCustomKeybinding::open()
                                                       : nullptr,
        captureCommand.isEmpty() ? PortalDesktopShortcut::defaultCommand() : captureCommand);
    return services;
}

} // namespace platform
