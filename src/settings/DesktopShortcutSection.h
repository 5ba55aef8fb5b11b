// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/DesktopShortcut.h"

#include <QWidget>
#include <optional>

class HotkeyManager;
class QLabel;
class QLineEdit;
class QPushButton;

// The shortcut on a desktop that binds it itself (Wayland), in the desktop's own terms:
// the trigger the desktop holds and a button for its own dialog (shortcuts portal), a
// button that writes Lettrix's key binding into GNOME's settings, the line for sway's
// configuration or the command to bind, each with the recorder to choose the
// combination where Lettrix chooses it. The General page lends it its recorder row and
// hint, and shows sentence() under the field.
class DesktopShortcutSection : public QWidget {
    Q_OBJECT
public:
    DesktopShortcutSection(platform::DesktopShortcut& desktop, HotkeyManager& hotkeyManager,
                           QWidget* recorderRow, QPushButton* reset, QLabel* hint,
                           QWidget* parent = nullptr);

    // What the user should know about the shortcut here: a refusal, a combination the
    // desktop already uses, no key assigned. Nothing when all is well.
    std::optional<QString> sentence() const { return currentSentence; }

    // The row with the trigger the desktop holds, for the page to put where the recorder
    // is; shown and hidden by the section.
    QWidget* fieldRow() const { return portalRow; }
    QLineEdit* triggerField() const { return trigger; }
    QPushButton* configureButton() const { return configure; }
    QLineEdit* bindingLine() const { return line; }
    QPushButton* copyButton() const { return copy; }
    QPushButton* openSettingsButton() const { return openSettings; }
    QLabel* keybindingStatus() const { return status; }
    QPushButton* writeButton() const { return write; }

signals:
    // sentence() or the rows shown changed: the page's height may have too.
    void changed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void showPortal();
    void showKeybinding();
    void showLine(const QString& text);
    void writeKeybinding();
    std::optional<QString> refusalSentence() const;

    platform::DesktopShortcut& desktop;
    HotkeyManager& hotkeyManager;
    QWidget* recorderRow;
    QLabel* hint;

    QWidget* portalRow;
    QLineEdit* trigger;
    QPushButton* configure;
    QWidget* lineRow;
    QLineEdit* line;
    QPushButton* copy;
    QPushButton* openSettings;
    QWidget* keybindingRow;
    QLabel* status;
    QPushButton* write;

    std::optional<QString> currentSentence;
    // Why the last write of the key binding did not happen; cleared by the next change.
    std::optional<QString> writeProblem;
};
