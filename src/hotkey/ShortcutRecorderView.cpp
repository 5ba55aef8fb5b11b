#include "ShortcutRecorderView.h"

#include "hotkey/HotkeyManager.h"
#include "hotkey/ShortcutRecorderField.h"

#include <QPointer>

namespace ShortcutRecorderView {

ShortcutRecorderField* create(HotkeyManager& manager, QWidget* parent) {
    auto* field = new ShortcutRecorderField(parent);
    field->setShortcut(manager.shortcut());
    QPointer<HotkeyManager> weak(&manager);
    field->onShortcutCaptured = [weak](const Shortcut& shortcut) {
        if (weak)
            weak->updateShortcut(shortcut);
    };
    QObject::connect(&manager, &HotkeyManager::shortcutChanged, field,
                     &ShortcutRecorderField::setShortcut);
    return field;
}

} // namespace ShortcutRecorderView
