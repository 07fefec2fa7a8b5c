#include "ItemsFolder.h"

#include "Bookmarks.h"
#include "DataFile.h"
#include "FileTree.h"
#include "PathText.h"
#include "UniformType.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <sys/stat.h>

namespace {
Date dateOf(const struct timespec& time)
{
    static const double epoch = Date::fromDateTime(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)).seconds();
    return Date(epoch + double(time.tv_sec) + double(time.tv_nsec) / 1e9);
}

bool knownNameForData(const QString& name, bool picture)
{
    const std::optional<UniformType> type = UniformType::byExtension(PathText::extension(name));
    return type && !type->isDynamic() && (!picture || type->conforms(UniformType::image()));
}
}

std::optional<QString> ItemsFolder::keepCopy(const QString& source, const QString& folder,
    const std::optional<QString>& name, bool coordinated)
{
    // Nothing here makes other programs finish their writes first; an ordinary read serves.
    Q_UNUSED(coordinated);
    const QString holderName = DataFile::uuidText(QUuid::createUuid());
    const QString holder = folder + u'/' + holderName;
    if (!QDir().mkpath(folder) || ::mkdir(QFile::encodeName(holder).constData(), S_IRWXU) != 0)
        return std::nullopt;
    const bool scoped = Bookmarks::startAccess(source);
    const QString fallback = QStringLiteral("Item");
    const QString target = holder + u'/' + cleanName(name.value_or(PathText::lastComponent(source)), fallback);
    std::optional<QString> copy;
    if (FileTree::copy(QDir::cleanPath(source), target))
        copy = target;
    else
        FileTree::removeEntry(folder, QFile::encodeName(holderName));
    if (scoped)
        Bookmarks::stopAccess(source);
    return copy;
}

ShelfItem::Original ItemsFolder::fingerprint(const QString& path, const std::optional<QString>& name)
{
    ShelfItem::Original original { name.value_or(PathText::lastComponent(path)), std::nullopt, std::nullopt };
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return original;
    // Like a file system's own size attribute, a folder has none.
    if (S_ISREG(info.st_mode))
        original.size = qint64(info.st_size);
    original.modified = dateOf(info.st_mtim);
    return original;
}

QString ItemsFolder::fileName(const std::optional<QString>& suggested, const QString& given, const QString& type, bool picture)
{
    QString name = cleanName(suggested.value_or(QString()), QString());
    if (name.isEmpty())
        name = picture ? QStringLiteral("Picture-") + DataFile::uuidText(QUuid::createUuid()).left(6)
                       : cleanName(given, QStringLiteral("Item"));
    if (knownNameForData(name, picture))
        return name;
    if (const std::optional<UniformType> known = UniformType::byIdentifier(type))
        if (const std::optional<QString> extension = known->preferredFilenameExtension())
            name += u'.' + *extension;
    return name;
}

QString ItemsFolder::cleanName(const QString& name, const QString& fallback)
{
    QString clean = name;
    clean.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    clean.replace(u'/', u'-').replace(u':', u'-');
    clean = clean.trimmed();
    qsizetype dots = 0;
    while (dots < clean.size() && clean[dots] == u'.')
        ++dots;
    clean.remove(0, dots);
    return clean.isEmpty() ? fallback : clean;
}

std::optional<QString> ItemsFolder::ownedPart(const QString& path, const QString& folder)
{
    // The items folder inside an application container whose identifier has changed.
    static const QRegularExpression container(
        QStringLiteral("/Containers/Data/Application/[0-9A-Fa-f-]{36}/Library/Application Support/Shelf items/(.+)\\z"),
        QRegularExpression::DotMatchesEverythingOption);
    const QString p = comparablePath(path);
    const QString f = comparablePath(folder) + u'/';
    QString candidate;
    if (p.startsWith(f)) {
        candidate = p.mid(f.size());
    } else {
        const QRegularExpressionMatch match = container.match(p);
        if (!match.hasMatch())
            return std::nullopt;
        candidate = match.captured(1);
    }
    if (!isOwnShape(candidate))
        return std::nullopt;
    return candidate;
}

bool ItemsFolder::isOwnShape(const QString& part)
{
    const QList<QString> pieces = part.split(u'/', Qt::SkipEmptyParts);
    for (const QString& piece : pieces)
        if (piece == QLatin1String(".") || piece == QLatin1String(".."))
            return false;
    if (pieces.size() == 1)
        return true;
    return pieces.size() == 2 && DataFile::readUuid(pieces.first()).has_value();
}

QString ItemsFolder::plainPath(const QString& path)
{
    for (const QLatin1String prefix : { QLatin1String("/private/var/"), QLatin1String("/private/tmp/"), QLatin1String("/private/etc/") })
        if (path.startsWith(prefix))
            return path.mid(8);
    return path;
}

QString ItemsFolder::comparablePath(const QString& path)
{
    return plainPath(QDir::cleanPath(path));
}
