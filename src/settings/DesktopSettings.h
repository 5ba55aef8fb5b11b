// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <functional>

// The desktop's own settings application, for the places where the user has to
// change something outside Lettrix.
namespace DesktopSettings {

// The settings program to start on the desktop named by currentDesktop (the value of
// XDG_CURRENT_DESKTOP, a colon-separated list), given a lookup that answers a
// program's full path or nothing; empty when no known program is installed.
QString program(const QString& currentDesktop,
                const std::function<QString(const QString&)>& findExecutable);

// Whether this desktop's settings program is installed.
bool available();

// Starts that program, if there is one. Whether it started is not reported.
void open();

} // namespace DesktopSettings
