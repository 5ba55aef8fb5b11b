// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/BannerSurface.h"
#include "platform/Clipboard.h"
#include "platform/CursorService.h"
#include "platform/DesktopShortcut.h"
#include "platform/HotkeyService.h"
#include "platform/LoginItemService.h"
#include "platform/OverlayLayer.h"
#include "platform/OverlaySurface.h"
#include "platform/PermissionService.h"
#include "platform/Relauncher.h"
#include "platform/ScreenCapture.h"
#include "platform/ScreenFreezer.h"
#include "platform/SingleInstance.h"

#include <QPoint>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

// Everything the application asks of the desktop beyond what Qt gives it.
struct PlatformServices {
    std::unique_ptr<SingleInstance> singleInstance;
    std::unique_ptr<PermissionService> permission;
    std::unique_ptr<ScreenCapture> screenCapture;
    // Set only where the screen must be pictured before the overlays appear (Wayland).
    std::unique_ptr<ScreenFreezer> freezer;
    std::unique_ptr<CursorService> cursor;
    // What the selection overlays are composed of, in the window system.
    std::unique_ptr<OverlaySurfaces> overlaySurfaces;
    // Set only where the compositor keeps overlays in a layer of their own above every
    // window and panel (Wayland with layer shell); the overlays are windows elsewhere.
    std::unique_ptr<OverlayLayers> overlayLayers;
    // Whether a compositing manager runs now: only then do translucent windows and
    // opacity fades blend with what lies beneath. Asked at every use, since one may
    // start or stop while Lettrix runs.
    std::function<bool()> compositorRunning;
    std::unique_ptr<HotkeyService> hotkeys;
    // Set only where the desktop binds the capture shortcut rather than Lettrix (Wayland).
    std::unique_ptr<DesktopShortcut> desktopShortcut;
    std::unique_ptr<LoginItemService> loginItems;
    std::unique_ptr<Relauncher> relauncher;
    // Set only where Lettrix cannot place a window of its own (Wayland with layer shell).
    std::unique_ptr<BannerSurface> bannerSurface;
    // Whether the window system takes the clipboard only from the client that has the
    // keyboard focus (GNOME on Wayland, where a later write is dropped without a word).
    bool clipboardNeedsFocus = false;
    // Where the pointer was last seen, in virtual-desktop coordinates, where the toolkit
    // cannot know it (it was over surfaces Qt does not own); empty or none: ask Qt.
    std::function<std::optional<QPoint>()> pointerPosition;
    // Where the captured text goes; empty: Qt's clipboard, taking its word for it.
    std::unique_ptr<Clipboard> clipboard;
};

} // namespace platform
