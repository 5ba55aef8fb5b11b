// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QWidget>

class CheckboxToggle;
class DesktopShortcutSection;
class HotkeyManager;
class LaunchAtLoginToggle;
class QLabel;
class QPushButton;
class ShortcutRecorderField;
class WarningRow;

namespace platform {
class DesktopShortcut;
class LoginItemService;
} // namespace platform

// The capture shortcut (recorder, "Reset", a hint and why registering it failed),
// dimming of the screen while selecting, and starting at login. Every shortcut change
// goes through the hot-key manager, which stores and registers it. Where the desktop
// binds the shortcut itself (desktop given), a section in the desktop's own terms joins
// the recorder, and the row under the field also says what the desktop made of it.
class GeneralTab : public QWidget {
    Q_OBJECT
public:
    GeneralTab(HotkeyManager& hotkeyManager, platform::LoginItemService& loginItems,
               platform::DesktopShortcut* desktop = nullptr, QWidget* parent = nullptr);

    ShortcutRecorderField* recorder() const { return recorderField; }
    QPushButton* resetButton() const { return reset; }
    QLabel* hint() const { return hintLabel; }
    WarningRow* warningRow() const { return warning; }
    // Shown while the settings cannot be kept (refused file, failed save).
    WarningRow* storeWarningRow() const { return storeWarning; }
    // Shown while a stored shortcut could not be used and the default stands in.
    WarningRow* storedShortcutRow() const { return storedShortcut; }
    CheckboxToggle* dimToggle() const { return dim; }
    LaunchAtLoginToggle* launchAtLogin() const { return startup; }
    // Null unless the desktop binds the shortcut.
    DesktopShortcutSection* desktopSection() const { return desktopShortcut; }

signals:
    // The warning row or the desktop's section changed: the page's height may have too.
    void warningToggled();

private:
    void showRegistrationError();
    void showStoreProblem(const std::optional<QString>& problem);
    void showStoredShortcutProblem(const std::optional<QString>& problem);

    HotkeyManager& hotkeyManager;
    ShortcutRecorderField* recorderField;
    QWidget* recorderRow;
    QPushButton* reset;
    QLabel* hintLabel;
    WarningRow* warning;
    WarningRow* storeWarning;
    WarningRow* storedShortcut;
    DesktopShortcutSection* desktopShortcut = nullptr;
    CheckboxToggle* dim;
    LaunchAtLoginToggle* startup;
};
