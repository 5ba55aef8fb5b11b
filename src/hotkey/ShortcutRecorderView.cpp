#include "ShortcutRecorderView.h"

#include "hotkey/HotkeyManager.h"
#include "hotkey/ShortcutRecorderField.h"

namespace ShortcutRecorderView {

ShortcutRecorderField* create(HotkeyManager& manager, QWidget* parent) {
    auto* field = new ShortcutRecorderField(parent);
    field->setShortcut(manager.shortcut());
    QObject::connect(field, &ShortcutRecorderField::shortcutCaptured, &manager,
                     &HotkeyManager::updateShortcut);
    QObject::connect(&manager, &HotkeyManager::shortcutChanged, field,
                     &ShortcutRecorderField::setShortcut);
    return field;
}

} // namespace ShortcutRecorderView
