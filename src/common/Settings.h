// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QVariant>

// What Lettrix keeps between runs: the one place that knows the store and the names
// of its keys. The file is read once, at the first use; a change is kept in memory at
// once (the next reader sees it) and written through, with a failure reported by
// SettingsStatus. A file that is not a regular file is never opened.
namespace Settings {

// The keys as the stored file spells them.
inline constexpr char ShortcutKey[] = "LTRX.shortcut";
inline constexpr char DimBackgroundKey[] = "LTRX.dimBackground";
inline constexpr char NoTrayNoticeShownKey[] = "LTRX.noTrayNoticeShown";

// The user's settings file, for organisation and application "Lettrix". The typed
// accessors below are the way in; tests use it to plant stored values of any kind,
// which the next accessor reads afresh.
QSettings store();

// Where the settings file is, without opening it.
QString fileName();

// Forgets what was read, so that the next accessor reads the file again.
void reload();

// The stored shortcut exactly as it is, of whatever type; invalid when there is none.
QVariant shortcut();
void setShortcut(const QByteArray& json);

// Whether the screen is veiled while selecting; on unless the user turned it off.
bool dimBackground();
void setDimBackground(bool dim);

// Whether the notice about a missing tray was shown once already.
bool noTrayNoticeShown();
void setNoTrayNoticeShown();

} // namespace Settings
