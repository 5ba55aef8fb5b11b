// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "platform/DesktopShortcut.h"

#include <memory>

namespace platform {

class GlobalShortcutsSession;
namespace gnome {
class GnomeCustomKeybinding;
}

// The capture shortcut on a Wayland desktop: bound through the desktop's shortcuts
// portal where it has one that agrees; otherwise by a key binding running the capture
// command, which Lettrix writes into GNOME's settings, gives as a line for sway's
// configuration, or leaves to the user elsewhere.
class PortalDesktopShortcut final : public DesktopShortcut {
    Q_OBJECT
public:
    // The families of desktop whose settings are bound in their own way.
    enum class Family { Gnome, Kde, Sway, Other };
    // From XDG_CURRENT_DESKTOP, a colon-separated list of names.
    static Family familyOf(const QString& currentDesktop);

    // gnome may be null (GNOME's settings are not installed); command is what every
    // binding runs.
    PortalDesktopShortcut(std::shared_ptr<GlobalShortcutsSession> session, Family family,
                          std::unique_ptr<gnome::GnomeCustomKeybinding> gnome, QString command,
                          QObject* parent = nullptr);
    ~PortalDesktopShortcut() override;

    Way way() const override;
    Refusal refusal() const override;
    QString trigger() const override;
    bool canConfigure() const override;
    void configure() override;
    std::optional<Keybinding> keybinding() const override;
    Written writeKeybinding(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers) override;
    bool removeKeybinding() override;
    QString configLine(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers) const override;
    QString command() const override { return captureCommand; }

    // "lettrix --capture" when the lettrix found on PATH is this program, else this
    // program by its full path.
    static QString defaultCommand();

private:
    std::shared_ptr<GlobalShortcutsSession> session;
    const Family family;
    std::unique_ptr<gnome::GnomeCustomKeybinding> gnome;
    const QString captureCommand;
};

} // namespace platform
