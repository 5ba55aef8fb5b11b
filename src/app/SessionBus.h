// SPDX-License-Identifier: Apache-2.0
#pragma once

// Without a session bus, the D-Bus library would start one of its own the first time
// anything asks for it (the tray icon, the platform theme, accessibility), and that bus
// stays after Lettrix ends. With no bus configured, this tells the library there is none.
// Call before the application object exists.
namespace SessionBus {

void noneUnlessConfigured();

} // namespace SessionBus
