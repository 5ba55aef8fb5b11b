// SPDX-License-Identifier: Apache-2.0
#include "DesktopShortcutSection.h"

#include "hotkey/HotkeyManager.h"
#include "settings/DesktopSettings.h"
#include "settings/SettingsLook.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

using Way = platform::DesktopShortcut::Way;
using Refusal = platform::DesktopShortcut::Refusal;

// Widgets side by side; the one that grows takes the room left, else the room stays
// at the end.
QWidget* row(QWidget* parent, const QList<QWidget*>& widgets, QWidget* grows = nullptr) {
    auto* container = new QWidget(parent);
    auto* layout = new QHBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (QWidget* w : widgets) {
        // Each widget, created under the section, moves into the container so it is owned and laid
        // out there.
        w->setParent(container);
        // Only the widget named as grows gets stretch 1; the others keep their size hint.
        layout->addWidget(w, w == grows ? 1 : 0, Qt::AlignVCenter);
    }
    if (!grows)
        layout->addStretch(1);
    return container;
}

QLineEdit* readOnlyField(QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    // ClickFocus keeps the read-only fields out of the Tab order while a click can still focus
    // them to select text.
    field->setFocusPolicy(Qt::ClickFocus);
    return field;
}

} // namespace

// recorderRow, reset and hint belong to the General page: the section only shows or hides the row,
// rewrites the hint and listens to reset's clicks.
DesktopShortcutSection::DesktopShortcutSection(platform::DesktopShortcut& desktop,
                                               HotkeyManager& hotkeyManager, QWidget* recorderRow,
                                               QPushButton* reset, QLabel* hint, QWidget* parent)
    : QWidget(parent), desktop(desktop), hotkeyManager(hotkeyManager), recorderRow(recorderRow),
      hint(hint), trigger(readOnlyField(this)), configure(new QPushButton(tr("Change…"), this)),
      line(readOnlyField(this)), copy(new QPushButton(tr("Copy"), this)),
      openSettings(new QPushButton(tr("Open Settings"), this)),
      status(SettingsLook::label(QString(), 12, QFont::Normal, false, this)),
      write(new QPushButton(this)) {
    trigger->setFixedSize(200, 28);
    trigger->setAlignment(Qt::AlignCenter);
    line->setMinimumWidth(160);
    status->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Made under the section's parent, not the section, because the page places this row where the
    // recorder stands; the other two rows stay in the section's own layout.
    portalRow = row(parent, {trigger, configure});
    lineRow = row(this, {line, copy, openSettings}, line);
    keybindingRow = row(this, {status, write}, status);
    layout->addWidget(lineRow);
    layout->addWidget(keybindingRow);

    // this-> names the member; the bare name would be the constructor parameter, which the lambda
    // does not capture.
    connect(configure, &QPushButton::clicked, this, [this] { this->desktop.configure(); });
    connect(copy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(line->text()); });
    connect(openSettings, &QPushButton::clicked, this, [] { DesktopSettings::open(); });
    connect(write, &QPushButton::clicked, this, &DesktopShortcutSection::writeKeybinding);
    // Reset gives the default back to the recorder and takes Lettrix's binding out of
    // the desktop's settings.
    connect(reset, &QPushButton::clicked, this, [this] {
        writeProblem.reset();
        if (this->desktop.way() == Way::Keybinding)
            this->desktop.removeKeybinding();
        refresh();
    });
    // Any change from the desktop object redraws; a new shortcut also drops the last write
    // failure, which concerned the previous combination.
    connect(&desktop, &platform::DesktopShortcut::changed, this, &DesktopShortcutSection::refresh);
    connect(&hotkeyManager, &HotkeyManager::shortcutChanged, this, [this] {
        writeProblem.reset();
        refresh();
    });
    // First fill, so rows, hint and sentence are right before the page first reads sentence().
    refresh();
}

void DesktopShortcutSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh(); // the desktop's settings may have changed meanwhile
}

// Shows the rows for the current way, fills texts per way, then settles the sentence: the refusal
// first, the portal's no-key sentence over it, and a write failure over both. changed is emitted
// on every call so the page can relayout.
void DesktopShortcutSection::refresh() {
    const Way way = desktop.way();
    // The recorder and the portal row exclude each other: in Asking and Portal the desktop picks
    // the combination, so the recorder is hidden.
    recorderRow->setVisible(way != Way::Asking && way != Way::Portal);
    portalRow->setVisible(way == Way::Asking || way == Way::Portal);
    lineRow->setVisible(way == Way::ConfigLine || way == Way::Command);
    keybindingRow->setVisible(way == Way::Keybinding);
    currentSentence = refusalSentence();

    // Read once so every text below describes the same combination.
    const Shortcut shortcut = hotkeyManager.shortcut();
    switch (way) {
    case Way::Asking:
        trigger->setText(tr("Asking the desktop…"));
        configure->hide();
        hint->setText(tr("Lettrix asks the desktop to bind its shortcut."));
        break;
    case Way::Portal:
        showPortal();
        break;
    case Way::Keybinding:
        hint->setText(tr("Click the field and press the combination you want, then add it to "
                         "GNOME's keyboard shortcuts."));
        showKeybinding();
        break;
    case Way::ConfigLine:
        hint->setText(tr("Click the field and press the combination you want. sway binds it "
                         "with this line: add it to ~/.config/sway/config and reload sway."));
        // The line is rebuilt from the current key code and modifiers, so a newly recorded
        // combination changes it on the next refresh.
        showLine(desktop.configLine(shortcut.keyCode, shortcut.modifiers));
        openSettings->hide();
        break;
    case Way::Command:
        hint->setText(tr("Click the field and press the combination you want, then bind %1 to "
                         "this command in your desktop's keyboard settings.")
                          .arg(shortcut.displayString()));
        showLine(desktop.command());
        // Shown only when a settings program for this desktop is installed; hidden for the sway
        // line above.
        openSettings->setVisible(DesktopSettings::available());
        break;
    }
    // A write failure outranks the refusal and portal sentences set above.
    if (writeProblem)
        currentSentence = writeProblem;
    emit changed();
}

void DesktopShortcutSection::showPortal() {
    const QString held = desktop.trigger();
    // An empty trigger means the desktop bound no key.
    trigger->setText(held.isEmpty() ? tr("No key assigned") : held);
    configure->setVisible(desktop.canConfigure());
    hint->setText(desktop.canConfigure()
                      ? tr("The desktop keeps this shortcut. Change… opens its own dialog for it.")
                      : tr("The desktop keeps this shortcut. Change it in the desktop's keyboard "
                           "shortcut settings, where Lettrix's Capture Text is listed."));
    // Overrides the refusal sentence set in refresh(); the write failure still overrides this.
    if (held.isEmpty())
        currentSentence = tr("The desktop assigned no key to Capture Text, perhaps because %1 is "
                             "taken. Choose one in the desktop's shortcut settings.")
                              .arg(hotkeyManager.shortcut().displayString());
}

void DesktopShortcutSection::showKeybinding() {
    const Shortcut shortcut = hotkeyManager.shortcut();
    const std::optional<platform::DesktopShortcut::Keybinding> held = desktop.keybinding();
    // No binding and a binding with an empty accelerator both count as none.
    if (!held || held->accelerator.isEmpty()) {
        status->setText(tr("GNOME has no shortcut for Lettrix yet."));
        write->setText(tr("Add to GNOME"));
        write->show();
        return;
    }
    // The write button stays only while GNOME's binding differs from the recorded shortcut.
    const bool same = held->keyCode == shortcut.keyCode && held->modifiers == shortcut.modifiers;
    // With a known key code the binding is worded like the recorder's shortcut; otherwise the raw
    // accelerator text is shown.
    const QString words = held->keyCode ? Shortcut{*held->keyCode, held->modifiers}.displayString()
                                        : held->accelerator;
    status->setText(tr("GNOME runs %1 on %2.").arg(desktop.command(), words));
    write->setText(tr("Use %1 Instead").arg(shortcut.displayString()));
    write->setVisible(!same);
}

void DesktopShortcutSection::showLine(const QString& text) {
    line->setText(text);
    // Cursor at 0 so a long line shows its beginning, not its end.
    line->setCursorPosition(0);
}

void DesktopShortcutSection::writeKeybinding() {
    using Status = platform::DesktopShortcut::Written::Status;
    const Shortcut shortcut = hotkeyManager.shortcut();
    const platform::DesktopShortcut::Written written =
        desktop.writeKeybinding(shortcut.keyCode, shortcut.modifiers);
    // Taken and Failed keep their reason in writeProblem, because refresh() rebuilds
    // currentSentence from scratch and would otherwise drop it.
    switch (written.status) {
    case Status::Ok:
        writeProblem.reset();
        break;
    case Status::Taken:
        writeProblem = tr("%1 is already used in GNOME for “%2”. Pick another combination.")
                           .arg(shortcut.displayString(), written.detail);
        break;
    case Status::Failed:
        writeProblem = tr("GNOME did not take the shortcut: %1.").arg(written.detail);
        break;
    }
    // refresh() rereads the binding, so the status and button show what the write left.
    refresh();
}

std::optional<QString> DesktopShortcutSection::refusalSentence() const {
    switch (desktop.refusal()) {
    case Refusal::None:
        return std::nullopt;
    case Refusal::Declined:
        return tr("The desktop's shortcut dialog was declined, so Lettrix needs a key binding "
                  "of the desktop's own instead.");
    case Refusal::Refused:
        return tr("The desktop refused Lettrix's shortcut, so Lettrix needs a key binding of the "
                  "desktop's own instead.");
    }
    // Reached only for a value outside the listed cases.
    return std::nullopt;
}
