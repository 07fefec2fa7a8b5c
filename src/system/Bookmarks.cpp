/*
 * Turns a path into a small JSON record and the record back into a path. make() stores the
 * identity of what the path holds now; resolveQuickly() compares that identity with what the
 * recorded path holds later, and resolve() runs an InodeSearch when the comparison fails. Searches
 * that find nothing go into one process-wide table keyed by the record's bytes, which decides
 * whether resolveQuickly() asks for another search.
 */
#include "Bookmarks.h"

#include "FailedSearches.h"
#include "FileIdentity.h"
#include "InodeSearch.h"
#include "JsonWriter.h"
#include "NativePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Records written before birth times were kept have version 1; they still resolve.
constexpr int currentVersion = 2;

struct Record {
    QString path;
    FileIdentity identity;
};

// Device and inode numbers are unsigned 64-bit; they travel as the same bits in a signed
// JSON integer so that none loses precision.
std::optional<qint64> integerField(const QJsonObject& object, const char* name)
{
    const QJsonValue value = object.value(QLatin1String(name));
    // toInteger gives its default for anything that is not an integer.
    const qint64 number = value.toInteger(0);
    // A missing or non-integer value gives 0 in one call and 1 in the other, so the two differ; a
    // stored 0 gives 0 twice and is accepted.
    if (number != value.toInteger(1))
        return std::nullopt;
    return number;
}

std::optional<Record> parse(const QByteArray& bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const qint64 version = object.value(QLatin1String("v")).toInteger(0);
    const QJsonValue path = object.value(QLatin1String("path"));
    if (version < 1 || version > currentVersion || !path.isString() || !QDir::isAbsolutePath(path.toString()))
        return std::nullopt;
    const std::optional<qint64> device = integerField(object, "dev");
    const std::optional<qint64> inode = integerField(object, "ino");
    if (!device || !inode)
        return std::nullopt;
    Record record { path.toString(), { quint64(*device), quint64(*inode), std::nullopt } };
    // Version 2 may lack a birth time, but one that is present and malformed rejects the record
    // instead of weakening the identity check.
    if (version >= 2 && object.contains(QLatin1String("btime"))) {
        record.identity.birth = integerField(object, "btime");
        if (!record.identity.birth)
            return std::nullopt;
    }
    return record;
}

FailedSearches& failedSearches()
{
    static FailedSearches failures;
    return failures;
}

std::optional<FileIdentity> identityAt(const QString& path)
{
    return FileIdentity::of(NativePath::encode(path));
}
}

std::optional<QByteArray> Bookmarks::make(const QString& path)
{
    // Links are not resolved, so a link is recorded as itself, as its identity is; "/a/b/../c"
    // becomes "/a/c".
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const std::optional<FileIdentity> identity = identityAt(absolute);
    if (!identity)
        return std::nullopt;
    JsonWriter json;
    json.beginObject();
    json.key("v");
    json.integer(currentVersion);
    json.key("path");
    json.string(absolute);
    json.key("dev");
    json.integer(qint64(identity->device));
    json.key("ino");
    json.integer(qint64(identity->inode));
    if (identity->birth) {
        json.key("btime");
        json.integer(*identity->birth);
    }
    json.endObject();
    return json.take();
}

Bookmarks::Quick Bookmarks::resolveQuickly(const QByteArray& bytes)
{
    const std::optional<Record> record = parse(bytes);
    if (!record)
        return {};
    const std::optional<FileIdentity> atPath = identityAt(record->path);
    // Passing true lets device and inode suffice when a birth time is missing.
    if (atPath && record->identity.isHeldBy(*atPath, true))
        return { Resolved { record->path, false }, false };
    // This comes before the replacement is accepted: the original may have been moved away and
    // another file put in its place.
    if (!failedSearches().recent(bytes, FailedSearches::Clock::now()))
        return { std::nullopt, true };
    // An editor that saves by replacing leaves another file at the same path.
    if (atPath)
        return { Resolved { record->path, true }, false };
    return {};
}

std::optional<Bookmarks::Resolved> Bookmarks::resolve(const QByteArray& bytes)
{
    const Quick quick = resolveQuickly(bytes);
    if (!quick.needsSearch)
        return quick.resolved;
    // The dereference holds because needsSearch is set only after these same bytes were parsed.
    const Record record = *parse(bytes);
    if (std::optional<QString> found = InodeSearch(record.identity).find(record.path))
        return Resolved { *found, true };
    // Remembered even when a replacement is returned below, so resolveQuickly() can give that
    // answer itself for the next 30 seconds.
    failedSearches().remember(bytes, FailedSearches::Clock::now());
    if (identityAt(record.path))
        return Resolved { record.path, true };
    return std::nullopt;
}

bool Bookmarks::startAccess(const QString&)
{
    return true;
}

void Bookmarks::stopAccess(const QString&)
{
}
