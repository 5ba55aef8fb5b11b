#pragma once

#include <QWidget>

class CheckboxToggle;
class HotkeyManager;
class LaunchAtLoginToggle;
class QLabel;
class QPushButton;
class ShortcutRecorderField;
class WarningRow;

namespace platform {
class LoginItemService;
}

// The capture shortcut (recorder, "Reset", a hint and why registering it failed),
// dimming of the screen while selecting, and starting at login. Every shortcut change
// goes through the hot-key manager, which stores and registers it.
class GeneralTab : public QWidget {
    Q_OBJECT
public:
    GeneralTab(HotkeyManager& hotkeyManager, platform::LoginItemService& loginItems,
               QWidget* parent = nullptr);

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

signals:
    // The warning row appeared or went: the page's height changed.
    void warningToggled();

private:
    void showRegistrationError(const std::optional<QString>& error);
    void showStoreProblem(const std::optional<QString>& problem);
    void showStoredShortcutProblem(const std::optional<QString>& problem);

    HotkeyManager& hotkeyManager;
    ShortcutRecorderField* recorderField;
    QPushButton* reset;
    QLabel* hintLabel;
    WarningRow* warning;
    WarningRow* storeWarning;
    WarningRow* storedShortcut;
    CheckboxToggle* dim;
    LaunchAtLoginToggle* startup;
};
