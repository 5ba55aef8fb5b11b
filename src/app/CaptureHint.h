// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <optional>

class HotkeyManager;
namespace platform {
class DesktopShortcut;
}

// The key shown beside "Capture Text…": only one that works, in the words of whoever
// holds it. Where the desktop holds the shortcut through its portal, the trigger the
// desktop reports (the user may have changed it there); where Lettrix wrote the desktop's
// key binding, that binding; where the user binds the command in the desktop's own
// settings, Lettrix cannot know the key and names none. Elsewhere the shortcut Lettrix
// registered itself. desktop is null where Lettrix takes the key itself.
std::optional<QString> captureHint(const HotkeyManager& hotkeys,
                                   const platform::DesktopShortcut* desktop);
