// SPDX-License-Identifier: Apache-2.0
#include "WaylandServices.h"

#include "platform/QtClipboard.h"
#include "platform/portal/NotificationBannerSurface.h"
#include "platform/portal/PortalServices.h"
#include "platform/wayland/LayerBannerSurface.h"
#include "platform/wayland/LayerOverlays.h"
#include "platform/wayland/PointerCursorService.h"
#include "platform/wayland/ScreencopyFreezer.h"
#include "platform/wayland/WaylandClipboard.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandHotkeyService.h"
#include "platform/wayland/WaylandSeat.h"
#include "platform/x11/AutostartLoginItemService.h"
#include "platform/x11/FileLockSingleInstance.h"
#include "platform/x11/GrantedPermissionService.h"
#include "platform/x11/ProcessRelauncher.h"

#include <QPointer>

namespace platform {

PlatformServices makeWaylandServices() {
    PlatformServices services;
    services.singleInstance = std::make_unique<x11::FileLockSingleInstance>();
    // The capture shortcut through the desktop (its shortcuts portal, or its own key
    // bindings running `lettrix --capture`); keys of Lettrix's own windows in the window.
    auto inWindow = std::make_unique<wayland::WaylandHotkeyService>();
    wayland::WaylandHotkeyService* windowKeys = inWindow.get();
    PortalServices portal =
        PortalServices::make(QDBusConnection::sessionBus(), std::move(inWindow));
    services.hotkeys = std::move(portal.hotkeys);
    services.desktopShortcut = std::move(portal.desktopShortcut);
    std::shared_ptr<wayland::WaylandConnection> connection = wayland::WaylandConnection::open();
    // At its first window, frameless overlays included, Qt asks whether it could draw
    // title bars itself, and loads the OpenGL driver to answer: 50 MB with a software
    // renderer, for a question that does not arise where the compositor draws them. Qt
    // reads this once, so it is set before any window is shown.
    if (connection && connection->drawsTitleBars() &&
        !qEnvironmentVariableIsSet("QT_WAYLAND_DISABLE_WINDOWDECORATION"))
        qputenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1");
    // Screen copying in process where the compositor offers it (wlroots desktops): fast,
    // and no permission to ask; elsewhere the desktop's Screenshot portal.
    if (connection && connection->screencopy()) {
        services.freezer = std::make_unique<wayland::ScreencopyFreezer>(connection);
        services.permission = std::make_unique<x11::GrantedPermissionService>();
    } else {
        services.freezer = std::move(portal.freezer);
        services.permission = std::move(portal.permission);
    }
    if (connection && connection->layerShell())
        services.bannerSurface = std::make_unique<wayland::LayerBannerSurface>(connection);
    else
        services.bannerSurface = NotificationBannerSurface::make();
    // Overlays above every window and panel, kept out of the window list, where the
    // compositor has layers; full-screen windows elsewhere (GNOME), which a compositor
    // may treat as any other window.
    if (connection && connection->layerShell() && connection->seat()) {
        wayland::WaylandSeat* seat = connection->seat();
        // The keys reach the same registrations as keys in Lettrix's windows. The
        // connection may outlive the hot-key service as the services are taken down.
        seat->setKeyHandler(
            [windowKeys = QPointer(windowKeys)](std::uint32_t keycode, Qt::KeyboardModifiers held) {
                if (windowKeys)
                    windowKeys->keyPressed(keycode, held);
            });
        services.overlayLayers = std::make_unique<wayland::LayerOverlays>(connection);
        // The overlays had the input, so the text goes to the clipboard the same way.
        services.clipboard = wayland::WaylandClipboard::create(connection);
        services.pointerPosition = [connection] { return connection->seat()->lastPointer(); };
    }
    // Elsewhere through Qt's, which asks the compositor whether it took the text.
    if (!services.clipboard)
        services.clipboard = std::make_unique<QtClipboard>(true);
    services.cursor = std::make_unique<wayland::PointerCursorService>();
    // mutter and kwin take the clipboard only from the focused client; wlroots desktops,
    // the ones that offer screencopy, take it with the serial of the drag's release.
    services.clipboardNeedsFocus = !(connection && connection->screencopy());
    // The overlays show the frozen picture, painted by Qt: the compositor is never asked
    // to show the live screen through them.
    services.compositorRunning = [] { return false; };
    services.loginItems = std::make_unique<x11::AutostartLoginItemService>();
    services.relauncher = std::make_unique<x11::ProcessRelauncher>();
    return services;
}

} // namespace platform
