// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QLatin1StringView>

// Where the desktop portal and the store of the user's answers live on the session bus.
namespace platform::portal {

inline constexpr QLatin1StringView kService{"org.freedesktop.portal.Desktop"};
inline constexpr QLatin1StringView kPath{"/org/freedesktop/portal/desktop"};
inline constexpr QLatin1StringView kRequestInterface{"org.freedesktop.portal.Request"};
inline constexpr QLatin1StringView kScreenshotInterface{"org.freedesktop.portal.Screenshot"};
inline constexpr QLatin1StringView kRegistryInterface{"org.freedesktop.host.portal.Registry"};
inline constexpr QLatin1StringView kGlobalShortcutsInterface{
    "org.freedesktop.portal.GlobalShortcuts"};
inline constexpr QLatin1StringView kPropertiesInterface{"org.freedesktop.DBus.Properties"};

inline constexpr QLatin1StringView kStoreService{"org.freedesktop.impl.portal.PermissionStore"};
inline constexpr QLatin1StringView kStorePath{"/org/freedesktop/impl/portal/PermissionStore"};
inline constexpr QLatin1StringView kStoreInterface{"org.freedesktop.impl.portal.PermissionStore"};

// Lettrix's application id, the basename of its desktop entry.
inline constexpr QLatin1StringView kAppId{"com.lx.lettrix"};

} // namespace platform::portal
