// SPDX-License-Identifier: Apache-2.0
#pragma once

class HotkeyManager;
class QWidget;
class ShortcutRecorderField;

// The recorder as the settings page uses it: a field that always shows the manager's
// current shortcut (except while recording) and hands every captured combination to
// the manager's updateShortcut. The field belongs to parent.
namespace ShortcutRecorderView {
ShortcutRecorderField* create(HotkeyManager& manager, QWidget* parent = nullptr);
}
