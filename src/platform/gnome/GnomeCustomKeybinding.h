// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <memory>
#include <optional>

struct _GSettings;

namespace platform::gnome {

// Lettrix's own entry among GNOME's custom keyboard shortcuts, which the settings daemon
// runs as commands (the media-keys plugin's custom-keybindings in gsettings), under a
// path of its own so that it is told apart from the user's entries and removed alone.
class GnomeCustomKeybinding {
public:
    // Null when GNOME's media-keys settings are not installed.
    static std::unique_ptr<GnomeCustomKeybinding> open();
    ~GnomeCustomKeybinding();
    GnomeCustomKeybinding(const GnomeCustomKeybinding&) = delete;
    GnomeCustomKeybinding& operator=(const GnomeCustomKeybinding&) = delete;

    // The accelerator of Lettrix's entry; nothing when GNOME's list does not hold it.
    std::optional<QString> binding() const;
    // What else in GNOME's settings uses the accelerator: the name of another custom
    // shortcut or the description of a built-in one; empty when nothing does.
    QString holderOf(const QString& accelerator) const;

    // Makes Lettrix's entry run command on accelerator, listed once. False when GNOME's
    // settings cannot be written.
    bool write(const QString& name, const QString& command, const QString& accelerator);
    // Takes Lettrix's entry out of the list and clears it.
    bool remove();

    static const char* const kPath;

private:
    explicit GnomeCustomKeybinding(_GSettings* mediaKeys);

    _GSettings* mediaKeys;
};

} // namespace platform::gnome
