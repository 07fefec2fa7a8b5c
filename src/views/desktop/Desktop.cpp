/*
 * Hands files, addresses and texts over to the desktop through Qt's URL opener, the session bus
 * and the xdg-email command. Revealing a file asks the file manager over D-Bus and falls back to
 * opening the containing folder, either at once when there is no bus or later when the call fails.
 * Icons are found by MIME type and cached for the life of the process. The two mail calls report
 * only that the command started, not what became of the message.
 */
#include "Desktop.h"

#include "Symbols.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>

namespace {
const QString mailProgram = QStringLiteral("xdg-email");

QUrl containingFolder(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absolutePath());
}

QIcon themeIcon(const QMimeType& type)
{
    // The exact type icon is tried before the broader generic one; a name the theme lacks is
    // passed over, so the bundled symbol is used only when both miss.
    for (const QString& name : { type.iconName(), type.genericIconName() })
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    const bool folder = type.inherits(QStringLiteral("inode/directory"));
    return Symbols::own(folder ? QStringLiteral("folder") : QStringLiteral("text-x-generic"));
}
}

bool Desktop::open(const QUrl& url)
{
    return QDesktopServices::openUrl(url);
}

void Desktop::reveal(const QString& path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    // The path travels as a percent-encoded URI, so "a b.txt" is sent as "a%20b.txt".
    call << QStringList { QString::fromUtf8(QUrl::fromLocalFile(path).toEncoded()) } << QString();
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        open(containingFolder(path));
        return;
    }
    // The reply may take up to five seconds, so it is awaited without blocking. The application
    // owns the watcher because nothing here outlives this call.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, path] {
        if (watcher->isError())
            open(containingFolder(path));
        watcher->deleteLater();
    });
}

QIcon Desktop::icon(const QString& path)
{
    // Keyed by type name, so a hundred PNG files cost one theme lookup. There is no lock: call
    // this from the GUI thread only.
    static QHash<QString, QIcon> byType;
    static const QMimeDatabase types;
    // The name alone decides, so drawing a row never reads the file's contents.
    const QMimeType type = QFileInfo(path).isDir() ? types.mimeTypeForName(QStringLiteral("inode/directory"))
                                                    : types.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    auto found = byType.constFind(type.name());
    if (found != byType.constEnd())
        return *found;
    const QIcon icon = themeIcon(type);
    byType.insert(type.name(), icon);
    return icon;
}

bool Desktop::canEmail()
{
    return !QStandardPaths::findExecutable(mailProgram).isEmpty();
}

bool Desktop::emailFile(const QString& path)
{
    return QProcess::startDetached(mailProgram, { QStringLiteral("--attach"), path });
}

bool Desktop::emailText(const QString& text)
{
    return QProcess::startDetached(mailProgram, { QStringLiteral("--body"), text });
}
