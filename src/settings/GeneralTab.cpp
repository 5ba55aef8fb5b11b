// SPDX-License-Identifier: Apache-2.0
#include "GeneralTab.h"

#include "common/Settings.h"
#include "common/SettingsStatus.h"
#include "hotkey/HotkeyManager.h"
#include "hotkey/ShortcutRecorderField.h"
#include "hotkey/ShortcutRecorderView.h"
#include "settings/CheckboxToggle.h"
#include "settings/DesktopShortcutSection.h"
#include "settings/LaunchAtLoginToggle.h"
#include "settings/SettingsLook.h"
#include "settings/WarningRow.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Adds a titled column to root and returns it for the caller's widgets; spacing applies between
// the title and every row under it.
QVBoxLayout* section(QVBoxLayout* root, const QString& title, int spacing, QWidget* parent) {
    auto* stack = new QVBoxLayout;
    stack->setSpacing(spacing);
    stack->addWidget(SettingsLook::label(title, 13, QFont::Medium, false, parent));
    root->addLayout(stack);
    return stack;
}

} // namespace

GeneralTab::GeneralTab(HotkeyManager& hotkeyManager, platform::LoginItemService& loginItems,
                       platform::DesktopShortcut* desktop, QWidget* parent)
    : QWidget(parent), hotkeyManager(hotkeyManager),
      recorderField(ShortcutRecorderView::create(hotkeyManager, this)),
      recorderRow(new QWidget(this)), reset(new QPushButton(tr("Reset"), this)),
      hintLabel(SettingsLook::label(tr("Click the field and press the key combination you want."),
                                    11, QFont::Normal, true, this)),
      warning(new WarningRow(this)), storeWarning(new WarningRow(this)),
      storedShortcut(new WarningRow(this)),
      dim(new CheckboxToggle(tr("Dim background while selecting"),
                             tr("Darkens the rest of the screen to highlight the selection area."),
                             this)),
      startup(new LaunchAtLoginToggle(loginItems, this)) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 24, 24, 24);
    root->setSpacing(20);

    QVBoxLayout* shortcut = section(root, tr("Keyboard shortcut"), 10, this);
    auto* row = new QHBoxLayout(recorderRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    // Recorder and Reset move into one row widget so the desktop section can show or hide them
    // together.
    recorderField->setParent(recorderRow);
    reset->setParent(recorderRow);
    // Same 200×28 as the desktop section's trigger field, so swapping rows keeps the width.
    recorderField->setFixedSize(200, 28);
    row->addWidget(recorderField, 0, Qt::AlignVCenter);
    row->addWidget(reset, 0, Qt::AlignVCenter);
    row->addStretch(1);
    shortcut->addWidget(recorderRow);
    hintLabel->setWordWrap(true);
    if (desktop) {
        // The section gets the recorder row, Reset and the hint so it can hide the recorder and
        // reword the hint for each way.
        desktopShortcut = new DesktopShortcutSection(*desktop, hotkeyManager, recorderRow, reset,
                                                     hintLabel, this);
        // The desktop's own field stands where the recorder does; the rest follows the hint.
        shortcut->addWidget(desktopShortcut->fieldRow());
        shortcut->addWidget(hintLabel);
        shortcut->addWidget(desktopShortcut);
        // The section's changed may alter sentence(), which feeds the same warning row as
        // registration errors.
        connect(desktopShortcut, &DesktopShortcutSection::changed, this,
                &GeneralTab::showRegistrationError);
    } else {
        shortcut->addWidget(hintLabel);
    }
    // Both warning rows sit under the hint, or under the section when there is one.
    shortcut->addWidget(storedShortcut);
    shortcut->addWidget(warning);

    root->addWidget(SettingsLook::divider(this));

    QVBoxLayout* selection = section(root, tr("Selection"), 8, this);
    selection->addWidget(dim);

    root->addWidget(SettingsLook::divider(this));

    QVBoxLayout* startupSection = section(root, tr("Startup"), 8, this);
    startupSection->addWidget(startup);

    root->addWidget(storeWarning);
    root->addStretch(1);

    // Reset asks the hot-key manager for the default shortcut; the desktop section listens to the
    // same button for its own cleanup.
    connect(reset, &QPushButton::clicked, this,
            [this] { this->hotkeyManager.updateShortcut(Shortcut::defaultShortcut()); });
    connect(&hotkeyManager, &HotkeyManager::registrationErrorChanged, this,
            &GeneralTab::showRegistrationError);
    // Each show call right after its connect fills the row from the current state, so the page is
    // right before any signal arrives.
    showRegistrationError();
    connect(&hotkeyManager, &HotkeyManager::storedShortcutProblemChanged, this,
            &GeneralTab::showStoredShortcutProblem);
    showStoredShortcutProblem(hotkeyManager.storedShortcutProblem());

    // Checked before the connect, so setting the stored value is not written back; every later
    // toggle goes straight to Settings.
    dim->checkBox()->setChecked(Settings::dimBackground());
    connect(dim->checkBox(), &QCheckBox::toggled, this, &Settings::setDimBackground);

    connect(&SettingsStatus::instance(), &SettingsStatus::problemChanged, this,
            &GeneralTab::showStoreProblem);
    showStoreProblem(SettingsStatus::instance().problem());
}

void GeneralTab::showStoredShortcutProblem(const std::optional<QString>& problem) {
    // The message is set only when present; hiding leaves the old text in the row.
    if (problem)
        storedShortcut->setMessage(*problem);
    storedShortcut->setVisible(problem.has_value());
}

void GeneralTab::showStoreProblem(const std::optional<QString>& problem) {
    if (problem)
        storeWarning->setMessage(*problem);
    storeWarning->setVisible(problem.has_value());
}

// An empty sentence still means registration failed, so the row shows even then. Where
// the desktop binds the shortcut, what it made of it comes second.
void GeneralTab::showRegistrationError() {
    std::optional<QString> error = hotkeyManager.registrationError();
    // A registration error comes first; the desktop's sentence is consulted only when there is
    // none.
    if (!error && desktopShortcut)
        error = desktopShortcut->sentence();
    if (error)
        warning->setMessage(*error);
    warning->setVisible(error.has_value());
    // Emitted on every call, changed or not, so the page can recheck its height.
    emit warningToggled();
}
