/*
 * Reads and writes GNOME's custom keybindings through GSettings. holder() looks for the shortcut
 * that uses the keys, first among the custom bindings and then among the window manager's; state()
 * and takenBy() interpret its answer, and set() and remove() change settings only after asking
 * state(). Accelerators are compared in the form normalized() gives them, since the same keys can
 * be spelled in several ways.
 */
#include "GnomeShortcut.h"

#include <QStringList>

// GLib names a field `signals`, which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

#include <memory>

namespace {
const char* const mediaKeys = "org.gnome.settings-daemon.plugins.media-keys";
const char* const customBinding = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
const char* const windowKeys = "org.gnome.desktop.wm.keybindings";
const char* const listKey = "custom-keybindings";

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using Settings = std::unique_ptr<GSettings, Unref>;

// Has to be asked before g_settings_new(), which ends the program when the schema is not
// installed.
bool schemaInstalled(const char* id)
{
    GSettingsSchemaSource* source = g_settings_schema_source_get_default();
    GSettingsSchema* schema = source ? g_settings_schema_source_lookup(source, id, TRUE) : nullptr;
    if (schema)
        g_settings_schema_unref(schema);
    return schema != nullptr;
}

Settings settings(const char* id)
{
    return Settings(schemaInstalled(id) ? g_settings_new(id) : nullptr);
}

Settings customAt(const QString& path)
{
    // This schema has no fixed path, since each custom binding lives at its own; the path must
    // begin and end with a slash.
    return Settings(g_settings_new_with_path(customBinding, path.toUtf8().constData()));
}

QString text(GSettings* settings, const char* key)
{
    gchar* value = g_settings_get_string(settings, key);
    const QString result = QString::fromUtf8(value);
    g_free(value);
    return result;
}

QStringList list(GSettings* settings, const char* key)
{
    gchar** values = g_settings_get_strv(settings, key);
    QStringList result;
    for (gchar** value = values; *value; ++value)
        result.append(QString::fromUtf8(*value));
    g_strfreev(values);
    return result;
}

void setList(GSettings* settings, const char* key, const QStringList& values)
{
    // Owns the UTF-8 text that the pointers below refer to, so it must live until the settings
    // call returns.
    QList<QByteArray> bytes;
    for (const QString& value : values)
        bytes.append(value.toUtf8());
    std::vector<const gchar*> pointers;
    for (const QByteArray& value : bytes)
        pointers.push_back(value.constData());
    // GLib finds the end of the array by this null, so an empty list is still passed as one null
    // pointer.
    pointers.push_back(nullptr);
    g_settings_set_strv(settings, key, pointers.data());
}

// The same keys however they are written: "<Primary><Alt>d", "<Alt><Ctrl>D".
QString normalized(const QString& accelerator)
{
    QStringList modifiers;
    QString rest = accelerator.trimmed();
    while (rest.startsWith(u'<') && rest.contains(u'>')) {
        // "<Primary><Alt>D" gives "control" and "alt", which sort and join to "alt+control+d", the
        // same as for "<Alt><Ctrl>d".
        QString modifier = rest.mid(1, rest.indexOf(u'>') - 1).toLower();
        if (modifier == QLatin1String("primary") || modifier == QLatin1String("ctrl") || modifier == QLatin1String("ctl"))
            modifier = QStringLiteral("control");
        modifiers.append(modifier);
        rest = rest.mid(rest.indexOf(u'>') + 1);
    }
    modifiers.sort();
    modifiers.removeDuplicates();
    return modifiers.join(u'+') + u'+' + rest.toLower();
}
}

const QString GnomeShortcut::path = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/dovrel/");

GnomeShortcut::GnomeShortcut(QString name, QString binding, QString command)
    : name(std::move(name))
    , binding(std::move(binding))
    , command(std::move(command))
{
}

GnomeShortcut::State GnomeShortcut::state() const
{
    // A substring test, because the variable may list several names, as in "ubuntu:GNOME".
    if (!qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("GNOME")) || !schemaInstalled(mediaKeys)
        || !schemaInstalled(customBinding))
        return State::Unavailable;
    const std::optional<Holder> found = holder();
    if (!found)
        return State::Free;
    return found->ours ? State::Set : State::Taken;
}

QString GnomeShortcut::takenBy() const
{
    const std::optional<Holder> found = holder();
    return found && !found->ours ? found->name : QString();
}

// Dovrel's binding counts as its own only where it was put and while it still runs the
// command; the user may have changed it since.
std::optional<GnomeShortcut::Holder> GnomeShortcut::holder() const
{
    const QString keys = normalized(binding);
    const Settings media = settings(mediaKeys);
    if (!media)
        return std::nullopt;
    for (const QString& at : list(media.get(), listKey)) {
        const Settings custom = customAt(at);
        // The first entry with these keys decides. One at another path counts as foreign even if
        // it runs the same command.
        if (normalized(text(custom.get(), "binding")) == keys)
            return Holder { at == path && text(custom.get(), "command") == command, text(custom.get(), "name") };
    }
    if (const Settings window = settings(windowKeys)) {
        GSettingsSchema* schema = nullptr;
        // The property comes back with a reference of its own, released below once the key names
        // have been read.
        g_object_get(window.get(), "settings-schema", &schema, nullptr);
        gchar** keyNames = g_settings_schema_list_keys(schema);
        std::optional<Holder> found;
        for (gchar** key = keyNames; *key && !found; ++key) {
            GVariant* value = g_settings_get_value(window.get(), *key);
            // list() may only be used on a string array; asking GSettings for one from a key of
            // another type is an error.
            if (g_variant_is_of_type(value, G_VARIANT_TYPE_STRING_ARRAY)) {
                for (const QString& accelerator : list(window.get(), *key))
                    if (normalized(accelerator) == keys)
                        found = Holder { false, QString::fromUtf8(*key) };
            }
            g_variant_unref(value);
        }
        g_strfreev(keyNames);
        g_settings_schema_unref(schema);
        return found;
    }
    return std::nullopt;
}

bool GnomeShortcut::set()
{
    const State now = state();
    // Calling this again while the binding is in place succeeds without writing; taken keys or a
    // desktop other than GNOME give false.
    if (now != State::Free)
        return now == State::Set;
    const Settings media = settings(mediaKeys);
    QStringList paths = list(media.get(), listKey);
    // Dovrel's entry given other keys since is the user's now.
    if (paths.contains(path))
        return false;
    const Settings custom = customAt(path);
    g_settings_set_string(custom.get(), "name", name.toUtf8().constData());
    g_settings_set_string(custom.get(), "command", command.toUtf8().constData());
    g_settings_set_string(custom.get(), "binding", binding.toUtf8().constData());
    // The path joins the list after its three values are set, so that the list does not name an
    // entry still without keys or command.
    setList(media.get(), listKey, paths << path);
    // Waits for the pending writes, which would otherwise be lost if the process ended soon after.
    g_settings_sync();
    // Reads the settings back, so a write that was refused gives false.
    return state() == State::Set;
}

void GnomeShortcut::remove()
{
    // An entry whose keys or command were changed is no longer Set, and so stays.
    if (state() != State::Set)
        return;
    const Settings media = settings(mediaKeys);
    QStringList paths = list(media.get(), listKey);
    paths.removeAll(path);
    setList(media.get(), listKey, paths);
    const Settings custom = customAt(path);
    for (const char* key : { "name", "command", "binding" })
        g_settings_reset(custom.get(), key);
    g_settings_sync();
}
