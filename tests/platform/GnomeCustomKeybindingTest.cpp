// SPDX-License-Identifier: Apache-2.0
// Lettrix's own entry among GNOME's custom keyboard shortcuts, written, found in use and
// removed in GSettings' memory back end: the user's real settings are never touched, and
// the user's own entries in the same list stay as they were.

#include "platform/gnome/GnomeCustomKeybinding.h"

#include "platform/gnome/GnomeAccelerator.h"

#include <QTest>
#include <gio/gio.h>

using platform::gnome::GnomeAccelerator;
using platform::gnome::GnomeCustomKeybinding;

namespace {

const char* const kMediaKeys = "org.gnome.settings-daemon.plugins.media-keys";
const char* const kEntry = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
// Path of the entry the user is taken to have made. The test expects Lettrix's own
// GnomeCustomKeybinding::kPath to be a different path, because after a write both paths are in the
// list.
const QString kUsersPath =
    QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/custom0/");

// Returns the current list of entry paths. g_settings_get_strv hands back a NULL-terminated array
// that the caller owns, so each string is copied into Qt before the array is freed.
QStringList customList() {
    GSettings* settings = g_settings_new(kMediaKeys);
    gchar** values = g_settings_get_strv(settings, "custom-keybindings");
    QStringList list;
    for (gchar** v = values; *v; ++v)
        list << QString::fromUtf8(*v);
    g_strfreev(values);
    g_object_unref(settings);
    return list;
}

// Replaces the whole list of entry paths. bytes holds the UTF-8 copies, so the pointers in values
// stay valid until g_settings_set_strv has run. The pointers are taken only after bytes has
// stopped growing.
void setCustomList(const QStringList& list) {
    GSettings* settings = g_settings_new(kMediaKeys);
    std::vector<QByteArray> bytes;
    std::vector<const gchar*> values;
    for (const QString& s : list)
        bytes.push_back(s.toUtf8());
    for (const QByteArray& b : bytes)
        values.push_back(b.constData());
    // g_settings_set_strv reads the array up to this NULL, which is how it knows the count.
    values.push_back(nullptr);
    g_settings_set_strv(settings, "custom-keybindings", values.data());
    g_object_unref(settings);
}

// Reads one string key of the entry stored at path. A key that was never set, or was reset, reads
// as the schema's default.
QString entryValue(const QString& path, const char* key) {
    GSettings* entry = g_settings_new_with_path(kEntry, path.toUtf8().constData());
    gchar* value = g_settings_get_string(entry, key);
    const QString text = QString::fromUtf8(value);
    g_free(value);
    g_object_unref(entry);
    return text;
}

// An entry the user made in GNOME's settings.
void addUsersEntry(const QString& name, const QString& binding) {
    // Sets the three keys of the user's entry, then adds its path to the list so the entry counts
    // as one of GNOME's custom shortcuts.
    GSettings* entry = g_settings_new_with_path(kEntry, kUsersPath.toUtf8().constData());
    g_settings_set_string(entry, "name", name.toUtf8().constData());
    g_settings_set_string(entry, "command", "gnome-terminal");
    g_settings_set_string(entry, "binding", binding.toUtf8().constData());
    g_object_unref(entry);
    // The list is read, extended and written back, so any paths already in it are kept.
    setCustomList(customList() << kUsersPath);
}

// Run through init() before every test function and data row. The memory back end keeps values for
// the whole process, so both entries are reset and the list is emptied to start each test from the
// schema defaults.
void resetAll() {
    for (const QString& path : {kUsersPath, QString::fromLatin1(GnomeCustomKeybinding::kPath)}) {
        GSettings* entry = g_settings_new_with_path(kEntry, path.toUtf8().constData());
        for (const char* key : {"name", "command", "binding"})
            g_settings_reset(entry, key);
        g_object_unref(entry);
    }
    setCustomList({});
}

} // namespace

class GnomeCustomKeybindingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Before GIO picks its back end: this process's settings live in memory only.
        qputenv("GSETTINGS_BACKEND", "memory");
        // An empty result means the schemas could not be opened, and the whole run stops with this
        // message.
        QVERIFY2(GnomeCustomKeybinding::open(), "gnome-settings-daemon-common is needed");
    }
    void init() { resetAll(); }

    void writesOneEntryOfItsOwn() {
        // The user's entry goes in first, so the test can show that Lettrix's entry is added
        // beside it and does not replace it.
        addUsersEntry(QStringLiteral("Terminal"), QStringLiteral("<Primary><Alt>t"));
        const auto gnome = GnomeCustomKeybinding::open();
        // Only the user's entry exists yet, and binding() must not report it as Lettrix's own.
        QCOMPARE(gnome->binding(), std::nullopt);

        QVERIFY(gnome->write(QStringLiteral("Capture Text (Lettrix)"),
                             QStringLiteral("lettrix --capture"),
                             QStringLiteral("<Shift><Super>9")));
        QVERIFY(gnome->write(QStringLiteral("Capture Text (Lettrix)"),
                             QStringLiteral("lettrix --capture"), QStringLiteral("<Control>F1")));
        const QString own = QString::fromLatin1(GnomeCustomKeybinding::kPath);
        // The user's path stays first and Lettrix's path is appended after it.
        QCOMPARE(customList(), (QStringList{kUsersPath, own}));
        QCOMPARE(gnome->binding(), QStringLiteral("<Control>F1"));
        QCOMPARE(entryValue(own, "command"), QStringLiteral("lettrix --capture"));
        QCOMPARE(entryValue(own, "name"), QStringLiteral("Capture Text (Lettrix)"));

        // remove() must take Lettrix's path out of the list and reset its keys, so reading its
        // binding afterwards gives an empty string.
        QVERIFY(gnome->remove());
        QCOMPARE(gnome->binding(), std::nullopt);
        QCOMPARE(customList(), QStringList{kUsersPath});
        QCOMPARE(entryValue(own, "binding"), QString());
        // The user's entry is as the user left it.
        QCOMPARE(entryValue(kUsersPath, "binding"), QStringLiteral("<Primary><Alt>t"));
        QVERIFY(gnome->remove()); // nothing left to remove
    }

    // Each row gives an accelerator and the name of the entry expected to hold it. An empty holder
    // means the combination is free.
    void findsWhatHoldsACombination_data() {
        QTest::addColumn<QString>("accelerator");
        QTest::addColumn<QString>("holder");
        // "<Control><Alt>T" must match the stored "<Primary><Alt>t". Primary therefore counts as
        // Control, and the letter's case must not matter.
        QTest::newRow("the user's entry, written another way") << "<Control><Alt>T"
                                                               << "Terminal";
        // holderOf also looks beyond the custom list: GNOME's own binding for Alt+F4 is expected
        // to be found by its name.
        QTest::newRow("GNOME's own binding") << "<Alt>F4"
                                             << "Close window";
        QTest::newRow("free") << "<Shift><Super>9"
                              << "";
        // F4 held with Alt does not make F4 with Super taken. The modifiers must match exactly.
        QTest::newRow("same key, other modifiers") << "<Super>F4"
                                                   << "";
    }
    void findsWhatHoldsACombination() {
        QFETCH(QString, accelerator);
        QFETCH(QString, holder);
        addUsersEntry(QStringLiteral("Terminal"), QStringLiteral("<Primary><Alt>t"));
        const auto gnome = GnomeCustomKeybinding::open();
        // Lettrix's entry is written with the very accelerator being asked about. In the "free"
        // row, that entry is the only one that holds it.
        QVERIFY(gnome->write(QStringLiteral("Capture Text (Lettrix)"),
                             QStringLiteral("lettrix --capture"), accelerator));
        // Lettrix's own entry never stands in its own way.
        QCOMPARE(gnome->holderOf(accelerator), holder);
    }

    // Each row gives a GNOME accelerator string, whether it parses, and the Qt modifiers and key
    // name expected.
    void readsAccelerators_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("key");
        QTest::newRow("plain") << "<Shift><Super>9" << true
                               << (Qt::ShiftModifier | Qt::MetaModifier) << "9";
        // The older names are read as today's modifiers: Primary as Control and Mod1 as Alt.
        QTest::newRow("old names") << "<Primary><Mod1>Delete" << true
                                   << (Qt::ControlModifier | Qt::AltModifier) << "Delete";
        QTest::newRow("no modifier") << "Print" << true << Qt::KeyboardModifiers() << "Print";
        QTest::newRow("disabled") << "" << false << Qt::KeyboardModifiers() << "";
        // A modifier with no Qt counterpart fails the whole parse; it is not silently dropped.
        QTest::newRow("a modifier Lettrix never uses")
            << "<Hyper>x" << false << Qt::KeyboardModifiers() << "";
        QTest::newRow("unclosed") << "<Shift" << false << Qt::KeyboardModifiers() << "";
    }
    void readsAccelerators() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, key);
        const std::optional<GnomeAccelerator> parsed = GnomeAccelerator::parse(text);
        QCOMPARE(parsed.has_value(), valid);
        // Modifiers and key are compared only for rows that parse, because an invalid row has no
        // value to read.
        if (valid) {
            QCOMPARE(parsed->modifiers, modifiers);
            QCOMPARE(parsed->key, key);
        }
    }
};

QTEST_GUILESS_MAIN(GnomeCustomKeybindingTest)
#include "GnomeCustomKeybindingTest.moc"
