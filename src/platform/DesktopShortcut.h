// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QObject>
#include <QString>
#include <Qt>
#include <cstdint>
#include <optional>

namespace platform {

// On desktops where Lettrix cannot take a key system-wide itself (Wayland), the desktop
// binds the capture shortcut: through its shortcuts portal, or by running the capture
// command from a key binding in its own settings. This says which way it is here, and
// what can be done about it from Lettrix's settings.
class DesktopShortcut : public QObject {
    Q_OBJECT
public:
    enum class Way {
        Asking,     // the desktop's shortcuts portal is being asked
        Portal,     // the desktop holds the shortcut: trigger(), configure()
        Keybinding, // Lettrix writes a key binding into the desktop's settings (GNOME)
        ConfigLine, // the user adds configLine() to the compositor's configuration (sway)
        Command,    // the user binds command() in the desktop's own settings
    };
    // Why a desktop with a shortcuts portal is not bound through it.
    enum class Refusal {
        None,
        Declined, // the user turned the shortcut down in the desktop's dialog
        Refused,  // the portal refused or failed
    };

    // Lettrix's key binding as the desktop's settings hold it.
    struct Keybinding {
        QString accelerator; // in the desktop's own notation
        // The key's position and the modifiers, when the current layout has that key.
        std::optional<std::uint32_t> keyCode;
        Qt::KeyboardModifiers modifiers;
    };

    // The outcome of writing the key binding.
    struct Written {
        enum class Status { Ok, Taken, Failed };
        Status status = Status::Ok;
        // Taken: what already uses the combination, in the desktop's words. Failed: why.
        QString detail;
    };

    using QObject::QObject;

    virtual Way way() const = 0;
    virtual Refusal refusal() const = 0;

    // Portal: how the desktop says the shortcut is pressed; empty when it assigned none.
    virtual QString trigger() const = 0;
    // Portal: whether the desktop's own dialog for the shortcut can be opened, and opens it.
    virtual bool canConfigure() const = 0;
    virtual void configure() = 0;

    // Keybinding: Lettrix's own binding in the desktop's settings, if there is one.
    virtual std::optional<Keybinding> keybinding() const = 0;
    // Keybinding: makes Lettrix's own binding run command() on this combination; a
    // combination the desktop already uses for something else is left alone (Taken).
    virtual Written writeKeybinding(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers) = 0;
    // Keybinding: removes Lettrix's own binding; true when it is gone (or was never there).
    virtual bool removeKeybinding() = 0;

    // ConfigLine: the configuration line that binds this combination to command().
    virtual QString configLine(std::uint32_t keyCode, Qt::KeyboardModifiers modifiers) const = 0;

    // The command every binding runs: it reaches the running instance.
    virtual QString command() const = 0;

signals:
    // way(), refusal(), trigger() or keybinding() changed.
    void changed();
};

} // namespace platform
