#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// GNOME's custom shortcuts read and written with the desktop's own `gsettings` tool, in the
// private dconf database on the test's own session bus.
namespace GnomeSettings {
inline const QString mediaKeys = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
inline const QString customSchema = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:");

inline QString gsettings(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("gsettings"), arguments);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
}

// The paths of the custom shortcuts, as gsettings prints the list.
inline QString customList()
{
    return gsettings({ QStringLiteral("get"), mediaKeys, QStringLiteral("custom-keybindings") });
}

inline void resetCustomList()
{
    gsettings({ QStringLiteral("reset"), mediaKeys, QStringLiteral("custom-keybindings") });
}

inline QString custom(const QString& path, const QString& key)
{
    return gsettings({ QStringLiteral("get"), customSchema + path, key });
}
}
