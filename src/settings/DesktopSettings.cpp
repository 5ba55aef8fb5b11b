// SPDX-License-Identifier: Apache-2.0
#include "DesktopSettings.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <utility>

namespace DesktopSettings {
namespace {

// Desktop name as XDG_CURRENT_DESKTOP spells it → its settings programs, newest first.
const std::pair<const char*, QStringList> kPrograms[] = {
    {"GNOME", {"gnome-control-center"}},
    {"Unity", {"gnome-control-center", "unity-control-center"}},
    {"Budgie", {"budgie-control-center", "gnome-control-center"}},
    {"KDE", {"systemsettings", "systemsettings5"}},
    {"XFCE", {"xfce4-settings-manager"}},
    {"X-Cinnamon", {"cinnamon-settings"}},
    {"Cinnamon", {"cinnamon-settings"}},
    {"MATE", {"mate-control-center"}},
    {"LXQt", {"lxqt-config"}},
    {"Deepin", {"dde-control-center"}},
    {"Pantheon", {"io.elementary.settings", "switchboard"}},
};

} // namespace

// Builds an ordered candidate list and returns the first name the lookup resolves. Example:
// "ubuntu:GNOME" — "ubuntu" matches nothing, "GNOME" adds gnome-control-center, then the whole
// table follows, so a name can repeat and costs only another lookup.
QString program(const QString& currentDesktop,
                const std::function<QString(const QString&)>& findExecutable) {
    // The desktops the session names come first, in its order; then anything known.
    QStringList candidates;
    // SkipEmptyParts drops pieces left by "::" or edge colons; an empty value yields no names,
    // leaving only the table order.
    for (const QString& name : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        for (const auto& [desktop, programs] : kPrograms) {
            // Case-insensitive, so "kde" matches "KDE".
            if (name.compare(QLatin1String(desktop), Qt::CaseInsensitive) == 0)
                candidates << programs;
        }
    }
    // On an unrecognised desktop the first installed program in table order wins.
    for (const auto& [desktop, programs] : kPrograms)
        candidates << programs;
    for (const QString& candidate : std::as_const(candidates)) {
        const QString path = findExecutable(candidate);
        if (!path.isEmpty())
            return path;
    }
    // Empty means no candidate resolved; available() and open() read it as nothing installed.
    return {};
}

namespace {
// Reads the environment and searches the path on every call, so each caller gets the current
// answer, not a cached one.
QString installed() {
    return program(qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
                   [](const QString& name) { return QStandardPaths::findExecutable(name); });
}
} // namespace

bool available() {
    return !installed().isEmpty();
}

void open() {
    const QString path = installed();
    // Started detached, not tied to this process; the result of the start is not read.
    if (!path.isEmpty())
        QProcess::startDetached(path, {});
}

} // namespace DesktopSettings
