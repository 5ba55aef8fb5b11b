// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>

class AppDelegate;

// Without a tray host Lettrix has no icon, and its menu (Settings, Quit) is out of
// reach. Say so on every start; on the first start without a tray, also open the
// settings window with a sentence on how to come back to it.
namespace NoTrayNotice {

QString text();

// Call once the launch is done.
void check(AppDelegate& delegate);

} // namespace NoTrayNotice
