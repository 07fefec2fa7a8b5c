#include "Bookmarks.h"

#include "FailedSearches.h"
#include "InodeSearch.h"
#include "JsonWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace {
struct Identity {
    quint64 device = 0;
    quint64 inode = 0;

    friend bool operator==(const Identity&, const Identity&) = default;
};

struct Record {
    QString path;
    Identity identity;
};

std::optional<Identity> identityOf(const QString& path)
{
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Identity { quint64(info.st_dev), quint64(info.st_ino) };
}

// Device and inode numbers are unsigned 64-bit; they travel as the same bits in a signed
// JSON integer so that none loses precision.
std::optional<quint64> unsignedField(const QJsonObject& object, const char* name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    // toInteger gives its default for anything that is not an integer.
    const qint64 number = value.toInteger(0);
    if (number != value.toInteger(1))
        return std::nullopt;
    return quint64(number);
}

std::optional<Record> parse(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue version = object.value(QLatin1String("v"));
    const QJsonValue path = object.value(QLatin1String("path"));
    if (version.toInteger(0) != 1 || !path.isString() || !QDir::isAbsolutePath(path.toString()))
        return std::nullopt;
    const std::optional<quint64> device = unsignedField(object, "dev");
    const std::optional<quint64> inode = unsignedField(object, "ino");
    if (!device || !inode)
        return std::nullopt;
    return Record { path.toString(), { *device, *inode } };
}

FailedSearches& failedSearches()
{
    static FailedSearches failures;
    return failures;
}

std::optional<QString> search(const QByteArray& bytes, const Record& record)
{
    const auto now = FailedSearches::Clock::now();
    if (failedSearches().recent(bytes, now))
        return std::nullopt;
    std::optional<QString> found = InodeSearch(record.identity.device, record.identity.inode).find(record.path);
    if (!found)
        failedSearches().remember(bytes, now);
    return found;
}
}

std::optional<QByteArray> Bookmarks::make(const QString& path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const std::optional<Identity> identity = identityOf(absolute);
    if (!identity)
        return std::nullopt;
    JsonWriter json;
    json.beginObject();
    json.key("v");
    json.integer(1);
    json.key("path");
    json.string(absolute);
    json.key("dev");
    json.integer(qint64(identity->device));
    json.key("ino");
    json.integer(qint64(identity->inode));
    json.endObject();
    return json.take();
}

std::optional<Bookmarks::Resolved> Bookmarks::resolve(const QByteArray& bytes)
{
    const std::optional<Record> record = parse(bytes);
    if (!record)
        return std::nullopt;
    const std::optional<Identity> atPath = identityOf(record->path);
    if (atPath == record->identity)
        return Resolved { record->path, false };
    if (std::optional<QString> found = search(bytes, *record))
        return Resolved { *found, true };
    // An editor that saves by replacing leaves another file at the same path.
    if (atPath)
        return Resolved { record->path, true };
    return std::nullopt;
}

bool Bookmarks::startAccess(const QString&)
{
    return true;
}

void Bookmarks::stopAccess(const QString&)
{
}
