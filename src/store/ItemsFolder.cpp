#include "ItemsFolder.h"

#include "Bookmarks.h"
#include "DataFile.h"
#include "FileTree.h"
#include "NativePath.h"
#include "PathText.h"
#include "UniformType.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBoundaryFinder>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

namespace {
Date dateOf(const struct timespec& time)
{
    static const double epoch = Date::fromDateTime(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)).seconds();
    return Date(epoch + double(time.tv_sec) + double(time.tv_nsec) / 1e9);
}

// The part of `path` inside an items folder the program used before: inside an application
// container whose identifier has changed, or in a data folder that has moved since (a
// renamed home, a changed XDG_DATA_HOME, a copied profile), where only a UUID folder and
// its one entry count.
std::optional<QString> partInEarlierFolder(const QString& path)
{
    static const QRegularExpression earlier[] = {
        QRegularExpression(QStringLiteral("/Containers/Data/Application/[0-9A-Fa-f-]{36}/Library/Application Support/Shelf items/(.+)\\z"),
            QRegularExpression::DotMatchesEverythingOption),
        QRegularExpression(QStringLiteral("/Dovrel/Shelf items/([^/]+/[^/]+)\\z"), QRegularExpression::DotMatchesEverythingOption),
    };
    // Most paths are the user's own files; the patterns need not look at them.
    if (!path.contains(u"/Shelf items/"))
        return std::nullopt;
    for (const QRegularExpression& location : earlier)
        if (const QRegularExpressionMatch match = location.match(path); match.hasMatch())
            return match.captured(1);
    return std::nullopt;
}

// The longest file name, in bytes, that `folder` can hold.
qsizetype nameLimit(const QString& folder)
{
    const long limit = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? qsizetype(limit) : NAME_MAX;
}

// A kept link would point nowhere from the items folder once relative or once its target
// goes, so a link stands for its target; a dangling one for nothing, failing the copy.
QString linkTarget(const QString& source)
{
    const QFileInfo info(source);
    return info.isSymLink() ? info.canonicalFilePath() : QDir::cleanPath(source);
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
    const QString fileName = cleanName(name.value_or(PathText::lastComponent(source)), fallback);
    const QString target = holder + u'/' + fittedName(fileName, nameLimit(holder));
    std::optional<QString> copy;
    if (FileTree::copy(linkTarget(source), target))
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
    if (::stat(NativePath::encode(path).constData(), &info) != 0)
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

QString ItemsFolder::fittedName(const QString& name, qsizetype limit)
{
    if (NativePath::encode(name).size() <= limit)
        return name;
    const QString extension = PathText::extension(name);
    QString tail = extension.isEmpty() ? QString() : u'.' + extension;
    if (NativePath::encode(tail).size() >= limit)
        tail.clear();
    const QString stem = name.left(name.size() - tail.size());
    const qsizetype room = limit - NativePath::encode(tail).size();
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, stem);
    qsizetype cut = 0;
    for (qsizetype next = characters.toNextBoundary(); next > 0 && NativePath::encode(stem.left(next)).size() <= room;
         next = characters.toNextBoundary())
        cut = next;
    return stem.left(cut) + tail;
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
    const QString p = comparablePath(path);
    const QString f = comparablePath(folder) + u'/';
    const std::optional<QString> candidate = p.startsWith(f) ? p.mid(f.size()) : partInEarlierFolder(p);
    if (!candidate || !isOwnShape(*candidate))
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
