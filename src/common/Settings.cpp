// SPDX-License-Identifier: Apache-2.0
#include "Settings.h"

#include "common/SettingsStatus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>

namespace Settings {
namespace {

// The values as read at the first use, and every change since: the file is read
// once, so a huge or slow file never stands between the shortcut and the selection.
struct Snapshot {
    bool loaded = false;
    bool refused = false;
    QHash<QString, QVariant> values;
};

Snapshot& snapshot() {
    static Snapshot s;
    return s;
}

QSettings open() {
    return QSettings(QStringLiteral("Lettrix"), QStringLiteral("Lettrix"));
}

// Where QSettings keeps a user's files, wherever QSettings::setPath or the environment
// put them. Asking QSettings for its own file name would read the file; a probe under
// a name nobody uses tells the folder without touching ours.
QString userFolder() {
    const QSettings probe(QStringLiteral(".lettrix-path-probe"), QStringLiteral("probe"));
    return QFileInfo(QFileInfo(probe.fileName()).absolutePath()).absolutePath();
}

// Why the files must not be opened at all: QSettings reads whatever is there (ours, and
// the organisation-wide Lettrix.conf beside our folder), and a FIFO in place of either
// would block start-up for good. A missing file is fine: it is made when saving.
std::optional<QString> refusal() {
    const QString folder = userFolder();
    for (const QString& path : {fileName(), folder + QStringLiteral("/Lettrix.conf")}) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode))
            continue;
        return QStringLiteral("%1 is not a regular file; Lettrix runs on its default settings "
                              "and keeps changes only until it quits.")
            .arg(QDir::toNativeSeparators(path));
    }
    return std::nullopt;
}

QString describe(QSettings::Status status, const QString& path) {
    const QString where = QDir::toNativeSeparators(path);
    if (status == QSettings::FormatError)
        return QStringLiteral("%1 could not be read; Lettrix runs on its default settings.")
            .arg(where);
    return QStringLiteral("Settings could not be saved to %1; changes last only until "
                          "Lettrix quits.")
        .arg(where);
}

void load() {
    Snapshot& s = snapshot();
    if (s.loaded)
        return;
    s.loaded = true;
    s.values.clear();
    if (const std::optional<QString> why = refusal()) {
        s.refused = true;
        SettingsStatus::instance().report(why);
        return;
    }
    s.refused = false;
    const QSettings settings = open();
    for (const QString& key : settings.allKeys())
        s.values.insert(key, settings.value(key));
    if (settings.status() != QSettings::NoError)
        SettingsStatus::instance().report(describe(settings.status(), settings.fileName()));
    else
        SettingsStatus::instance().report(std::nullopt);
}

QVariant read(const char* key) {
    load();
    return snapshot().values.value(QLatin1String(key));
}

void write(const char* key, const QVariant& value) {
    load();
    Snapshot& s = snapshot();
    s.values.insert(QLatin1String(key), value); // the running app goes on with it either way
    if (s.refused)
        return;
    QSettings settings = open();
    settings.setValue(QLatin1String(key), value);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        SettingsStatus::instance().report(describe(settings.status(), settings.fileName()));
        return;
    }
    SettingsStatus::instance().report(std::nullopt);
}

} // namespace

QString fileName() {
    return userFolder() + QStringLiteral("/Lettrix/Lettrix.conf");
}

QSettings store() {
    snapshot().loaded = false; // whatever is changed through it is read again
    return open();
}

void reload() {
    snapshot().loaded = false;
}

QVariant shortcut() {
    return read(ShortcutKey);
}

void setShortcut(const QByteArray& json) {
    write(ShortcutKey, json);
}

bool dimBackground() {
    const QVariant dim = read(DimBackgroundKey);
    return dim.isValid() ? dim.toBool() : true;
}

void setDimBackground(bool dim) {
    write(DimBackgroundKey, dim);
}

bool noTrayNoticeShown() {
    return read(NoTrayNoticeShownKey).toBool();
}

void setNoTrayNoticeShown() {
    write(NoTrayNoticeShownKey, true);
}

} // namespace Settings
