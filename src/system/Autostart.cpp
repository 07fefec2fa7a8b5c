/*
 * Turns starting with the session on or off by writing or deleting one desktop entry in the user's
 * configuration folder. That file's presence is the only state, looked up on disk at each call, so
 * nothing here needs to be kept in step with it. Switching on needs both a path and a valid
 * command line before it touches the disk.
 */
#include "Autostart.h"

#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {
// Inside a quoted argument these four are escaped with a backslash; the value as a whole
// then escapes every backslash again, and "%" would start a field code.
QString quoted(const QString& program)
{
    QString argument;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            argument += u'\\';
        argument += c;
    }
    // Runs after the loop so that the backslashes added there are doubled too: `$` becomes `\$`,
    // then `\\$`, and a single backslash ends up as four.
    argument.replace(u'\\', QStringLiteral("\\\\"));
    argument.replace(u'%', QStringLiteral("%%"));
    return u'"' + argument + u'"';
}
}

std::optional<QString> Autostart::file()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return std::nullopt;
    return config + QStringLiteral("/autostart/dovrel.desktop");
}

bool Autostart::isOn()
{
    const std::optional<QString> entry = file();
    return entry && QFileInfo::exists(*entry);
}

std::optional<QString> Autostart::command(const QString& program)
{
    // A line break in the path would end the Exec line and start another key, so control
    // characters give no command.
    if (program.isEmpty() || std::any_of(program.begin(), program.end(), [](QChar c) { return c.category() == QChar::Other_Control; }))
        return std::nullopt;
    return quoted(program) + QStringLiteral(" --background");
}

bool Autostart::switchOn(const QString& program)
{
    const std::optional<QString> entry = file();
    const std::optional<QString> exec = command(program);
    if (!entry || !exec || !QDir().mkpath(QFileInfo(*entry).path()))
        return false;
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Dovrel\n"
                                        "Comment=Keeps the shelf ready from the start of the session\n"
                                        "Exec=%1\n"
                                        "Icon=app.dovrel.Dovrel\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(*exec);
    return AtomicFile::write(*entry, text.toUtf8());
}

bool Autostart::switchOff()
{
    const std::optional<QString> entry = file();
    // Without a configuration folder or an entry it is already off, which counts as success.
    return !entry || !QFileInfo::exists(*entry) || QFile::remove(*entry);
}
