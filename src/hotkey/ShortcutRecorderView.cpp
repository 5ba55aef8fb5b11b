// SPDX-License-Identifier: Apache-2.0
#include "ShortcutRecorderView.h"

#include "hotkey/HotkeyManager.h"
#include "hotkey/ShortcutRecorderField.h"

#include <QWindow>

namespace ShortcutRecorderView {

ShortcutRecorderField* create(HotkeyManager& manager, QWidget* parent) {
    auto* field = new ShortcutRecorderField(parent);
    field->setShortcut(manager.shortcut());
    QObject::connect(field, &ShortcutRecorderField::shortcutCaptured, &manager,
                     &HotkeyManager::updateShortcut);
    QObject::connect(&manager, &HotkeyManager::shortcutChanged, field,
                     &ShortcutRecorderField::setShortcut);
    // The manager outlives the field (it is the application's), so the field's last
    // word, from its destructor, still reaches it.
    QObject::connect(field, &ShortcutRecorderField::recordingChanged, &manager,
                     [field, &manager](bool recording) {
                         if (!recording) {
                             manager.endRecording();
                             return;
                         }
                         const QWindow* window = field->window()->windowHandle();
                         manager.beginRecording(window ? window->winId() : 0);
                     });
    return field;
}

} // namespace ShortcutRecorderView
