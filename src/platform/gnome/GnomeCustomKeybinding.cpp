// SPDX-License-Identifier: Apache-2.0
#include "GnomeCustomKeybinding.h"

#include "common/Log.h"
#include "platform/gnome/GnomeAccelerator.h"

#include <QStringList>
#include <gio/gio.h>
#include <vector>

namespace platform::gnome {

// A relocatable gsettings path must end in a slash; the same string is also the entry stored in
// GNOME's list, and it is matched exactly there.
const char* const GnomeCustomKeybinding::kPath =
    "/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/lettrix/";

namespace {

constexpr const char* kMediaKeys = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* kEntrySchema =
    "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr const char* kList = "custom-keybindings";

// Where GNOME keeps its own key bindings; those not installed are passed over.
constexpr const char* kBuiltIn[] = {
    "org.gnome.desktop.wm.keybindings",
    "org.gnome.shell.keybindings",
    "org.gnome.mutter.keybindings",
    "org.gnome.mutter.wayland.keybindings",
    kMediaKeys,
};

// Skips null, so handles that were never filled or failed to load free nothing.
template <typename T, void (*Free)(T*)> struct Deleter {
    void operator()(T* p) const {
        if (p)
            Free(p);
    }
};
// Wrapped because the deleter template needs a function that takes a GSettings pointer, and
// g_object_unref takes a generic pointer.
void unrefObject(GSettings* settings) {
    g_object_unref(settings);
}
using Settings = std::unique_ptr<GSettings, Deleter<GSettings, unrefObject>>;
using Schema = std::unique_ptr<GSettingsSchema, Deleter<GSettingsSchema, g_settings_schema_unref>>;
using SchemaKey =
    std::unique_ptr<GSettingsSchemaKey, Deleter<GSettingsSchemaKey, g_settings_schema_key_unref>>;
using Strings = std::unique_ptr<gchar*, Deleter<gchar*, g_strfreev>>;
using Value = std::unique_ptr<GVariant, Deleter<GVariant, g_variant_unref>>;
void freeText(gchar* text) {
    g_free(text);
}
using Text = std::unique_ptr<gchar, Deleter<gchar, freeText>>;

// Searches the default source and its parents; null when the schema is not installed or there is
// no default source, which lets callers pass it over.
Schema lookup(const char* id) {
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    return Schema(source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr);
}

// Reads the null-terminated string array until its terminator, converting each string from UTF-8.
QStringList listOf(GSettings* settings, const char* key) {
    QStringList list;
    const Strings values(g_settings_get_strv(settings, key));
    for (gchar** v = values.get(); v && *v; ++v)
        list << QString::fromUtf8(*v);
    return list;
}

// The UTF-8 copies are all made before any pointer is taken, and they outlive the call; the array
// ends in the null that g_settings_set_strv expects.
bool setList(GSettings* settings, const char* key, const QStringList& list) {
    std::vector<QByteArray> bytes;
    std::vector<const gchar*> values;
    for (const QString& item : list)
        bytes.push_back(item.toUtf8());
    for (const QByteArray& b : bytes)
        values.push_back(b.constData());
    values.push_back(nullptr);
    return g_settings_set_strv(settings, key, values.data());
}

QString stringOf(GSettings* settings, const char* key) {
    const Text value(g_settings_get_string(settings, key));
    return QString::fromUtf8(value.get());
}

// Opens the relocatable entry schema at a given path; null when that schema is missing.
Settings entryAt(const QString& path) {
    const Schema schema = lookup(kEntrySchema);
    if (!schema)
        return nullptr;
    return Settings(g_settings_new_full(schema.get(), nullptr, path.toUtf8().constData()));
}

// The accelerators a built-in key holds: a list, or one string in older versions.
QStringList acceleratorsOf(GSettings* settings, const char* key) {
    // Values of any other type give an empty list, so such keys never match.
    const Value value(g_settings_get_value(settings, key));
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING))
        return {QString::fromUtf8(g_variant_get_string(value.get(), nullptr))};
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING_ARRAY))
        return listOf(settings, key);
    return {};
}

// The built-in binding of one schema that uses the combination: its description.
QString builtInHolder(const char* schemaId, const GnomeAccelerator& wanted) {
    const Schema schema = lookup(schemaId);
    if (!schema)
        return {};
    // Settings for the schema at its fixed path; every key is read, not only the ones that are
    // known to hold bindings.
    const Settings settings(g_settings_new_full(schema.get(), nullptr, nullptr));
    const Strings keys(g_settings_schema_list_keys(schema.get()));
    for (gchar** key = keys.get(); key && *key; ++key) {
        // The custom-keybindings key holds entry paths rather than accelerators, so it is skipped.
        if (qstrcmp(*key, kList) == 0)
            continue;
        for (const QString& text : acceleratorsOf(settings.get(), *key)) {
            const std::optional<GnomeAccelerator> held = GnomeAccelerator::parse(text);
            if (!held || !held->sameAs(wanted))
                continue;
            const SchemaKey schemaKey(g_settings_schema_get_key(schema.get(), *key));
            const char* summary = g_settings_schema_key_get_summary(schemaKey.get());
            // The first matching key wins; its schema summary names it, and a missing or empty
            // summary falls back to the key's own name.
            return QString::fromUtf8(summary && *summary ? summary : *key);
        }
    }
    return {};
}

} // namespace

// Takes over the caller's GSettings reference; the destructor releases it.
GnomeCustomKeybinding::GnomeCustomKeybinding(GSettings* mediaKeys) : mediaKeys(mediaKeys) {}

GnomeCustomKeybinding::~GnomeCustomKeybinding() {
    g_object_unref(mediaKeys);
}

// Needs the media-keys schema, the entry schema and the list key all present; one missing means
// null, not a half-working object.
std::unique_ptr<GnomeCustomKeybinding> GnomeCustomKeybinding::open() {
    const Schema schema = lookup(kMediaKeys);
    if (!schema || !lookup(kEntrySchema) || !g_settings_schema_has_key(schema.get(), kList))
        return nullptr;
    return std::unique_ptr<GnomeCustomKeybinding>(
        new GnomeCustomKeybinding(g_settings_new_full(schema.get(), nullptr, nullptr)));
}

std::optional<QString> GnomeCustomKeybinding::binding() const {
    // An entry that exists at the path but is missing from the list is treated as no binding.
    if (!listOf(mediaKeys, kList).contains(QLatin1String(kPath)))
        return std::nullopt;
    const Settings entry = entryAt(QLatin1String(kPath));
    return entry ? std::optional(stringOf(entry.get(), "binding")) : std::nullopt;
}

// An accelerator that does not parse has no holder.
QString GnomeCustomKeybinding::holderOf(const QString& accelerator) const {
    const std::optional<GnomeAccelerator> wanted = GnomeAccelerator::parse(accelerator);
    if (!wanted)
        return {};
    // Custom entries are checked first, in list order, with Lettrix's own path skipped; then the
    // built-in schemas are checked in kBuiltIn order. The first match is returned.
    for (const QString& path : listOf(mediaKeys, kList)) {
        if (path == QLatin1String(kPath))
            continue;
        const Settings entry = entryAt(path);
        const std::optional<GnomeAccelerator> held =
            entry ? GnomeAccelerator::parse(stringOf(entry.get(), "binding")) : std::nullopt;
        if (held && held->sameAs(*wanted)) {
            const QString name = stringOf(entry.get(), "name");
            // An unnamed custom shortcut is described by its command instead.
            return name.isEmpty() ? stringOf(entry.get(), "command") : name;
        }
    }
    for (const char* schema : kBuiltIn) {
        const QString holder = builtInHolder(schema, *wanted);
        if (!holder.isEmpty())
            return holder;
    }
    return {};
}

bool GnomeCustomKeybinding::write(const QString& name, const QString& command,
                                  const QString& accelerator) {
    const Settings entry = entryAt(QLatin1String(kPath));
    if (!entry)
        return false;
    // The fields are written in order, and the first failure stops the rest.
    bool ok = g_settings_set_string(entry.get(), "name", name.toUtf8().constData()) &&
              g_settings_set_string(entry.get(), "command", command.toUtf8().constData()) &&
              g_settings_set_string(entry.get(), "binding", accelerator.toUtf8().constData());
    QStringList list = listOf(mediaKeys, kList);
    // The path is appended only after all three fields are written and only when it is absent, so
    // repeated writes list it once.
    if (ok && !list.contains(QLatin1String(kPath))) {
        list << QLatin1String(kPath);
        ok = setList(mediaKeys, kList, list);
    }
    // Flushes pending writes even after a failure, so whatever did get written reaches the
    // settings store.
    g_settings_sync();
    if (!ok)
        qCWarning(Log::hotkey, "GNOME's keyboard shortcuts could not be written");
    return ok;
}

bool GnomeCustomKeybinding::remove() {
    QStringList list = listOf(mediaKeys, kList);
    bool ok = true;
    // Removes every copy of the path; the list is rewritten only when it held one.
    if (list.removeAll(QLatin1String(kPath)) > 0) {
        ok = setList(mediaKeys, kList, list);
    }
    // The fields are reset even when the list could not be rewritten, but the result reports only
    // the list write.
    if (const Settings entry = entryAt(QLatin1String(kPath))) {
        for (const char* key : {"name", "command", "binding"})
            g_settings_reset(entry.get(), key);
    }
    g_settings_sync();
    return ok;
}

} // namespace platform::gnome
