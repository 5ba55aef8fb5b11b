#pragma once

#include <QByteArray>
#include <QSettings>
#include <QVariant>

// What Lettrix keeps between runs: the one place that knows the store and the names
// of its keys. Values are read and written at once, so that the next reader (another
// window, the next selection) sees a change immediately.
namespace Settings {

// The keys as the stored file spells them.
inline constexpr char ShortcutKey[] = "LTRX.shortcut";
inline constexpr char DimBackgroundKey[] = "LTRX.dimBackground";
inline constexpr char NoTrayNoticeShownKey[] = "LTRX.noTrayNoticeShown";

// The user's settings file, for organisation and application "Lettrix". The typed
// accessors below are the way in; tests use it to plant stored values of any kind.
QSettings store();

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
