/*
 * Finds out which items-folder entries an unreadable data file still names, and remembers the
 * answer. mentioned compares the file's size and modification time with those in the memo beside
 * it and returns the remembered names on a match; otherwise scan reads the file piece by piece and
 * the result is written to the memo. Names shaped like UUIDs are spotted by their dashes and
 * looked up in the set, while other names are searched for one by one.
 */
#include "SetAsideNames.h"

#include "AtomicFile.h"
#include "NativePath.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstring>

namespace {
constexpr qint64 pieceSize = 1024 * 1024;
constexpr qsizetype uuidLength = 36;

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isUuidAt(const char* text)
{
    for (qsizetype i = 0; i < uuidLength; ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !isHex(text[i]))
            return false;
    }
    return true;
}

// Kept copies' folders are named by UUIDs: each UUID in the text is looked up, so the
// pass costs the same for any number of them.
void findUuids(const QByteArray& text, const QSet<QString>& entries, QSet<QString>& found)
{
    const char* begin = text.constData();
    const char* end = begin + text.size();
    // The first dash of a UUID has eight digits before it, so a candidate starts eight bytes
    // before each dash found. For a UUID starting at 0, the dash at 8 gives start 0 and matches;
    // the dash at 13 gives start 5 and fails.
    for (const char* dash = begin + 8; dash < end; ++dash) {
        dash = static_cast<const char*>(std::memchr(dash, '-', size_t(end - dash)));
        if (!dash)
            return;
        const char* start = dash - 8;
        if (end - start >= uuidLength && isUuidAt(start)) {
            const QString name = QString::fromLatin1(start, uuidLength);
            if (entries.contains(name))
                found.insert(name);
        }
    }
}

struct Stamp {
    qint64 size = -1;
    qint64 modified = -1;
    friend bool operator==(const Stamp&, const Stamp&) = default;
};

Stamp stampOf(const QString& file)
{
    const QFileInfo info(file);
    return { info.size(), info.lastModified().toMSecsSinceEpoch() };
}

std::optional<QStringList> remembered(const QString& memo, const Stamp& stamp)
{
    QFile input(memo);
    if (!input.open(QIODevice::ReadOnly) || input.size() > pieceSize)
        return std::nullopt;
    const QJsonObject object = QJsonDocument::fromJson(input.readAll()).object();
    // A memo that is no JSON or has no size reads as size -1, which no file has, so it counts as
    // not remembered.
    if (Stamp { qint64(object.value(QLatin1String("size")).toDouble(-1)), qint64(object.value(QLatin1String("modified")).toDouble(-1)) } != stamp)
        return std::nullopt;
    QStringList names;
    for (const QJsonValue& name : object.value(QLatin1String("names")).toArray())
        names.append(name.toString());
    return names;
}

void remember(const QString& memo, const Stamp& stamp, const QStringList& names)
{
    const QJsonObject object { { QLatin1String("size"), double(stamp.size) }, { QLatin1String("modified"), double(stamp.modified) },
        { QLatin1String("names"), QJsonArray::fromStringList(names) } };
    AtomicFile::write(memo, QJsonDocument(object).toJson(QJsonDocument::Compact), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
}

QStringList SetAsideNames::mentioned(const QString& file, const QSet<QString>& entries)
{
    // Taken before the scan: if the file changes while it is read, the memo carries the old stamp
    // and the next launch scans again.
    const Stamp stamp = stampOf(file);
    const QString memo = rememberedFile(file);
    if (const std::optional<QStringList> names = remembered(memo, stamp))
        return *names;
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    const QStringList names = scan(input, entries);
    // When it cannot be remembered, the next launch scans again: slower, never wrong.
    if (input.error() == QFileDevice::NoError)
        remember(memo, stamp, names);
    return names;
}

QStringList SetAsideNames::scan(QIODevice& input, const QSet<QString>& entries)
{
    QList<QByteArray> others;
    qsizetype longest = uuidLength;
    for (const QString& entry : entries) {
        const QByteArray name = NativePath::encode(entry);
        if (name.size() != uuidLength || !isUuidAt(name.constData()))
            others.append(name);
        longest = std::max(longest, name.size());
    }
    QSet<QString> found;
    // Each piece starts with the end of the one before, so no name is cut in two.
    QByteArray text;
    while (true) {
        const QByteArray piece = input.read(pieceSize);
        // An empty read is the end or an error; mentioned tells the two apart by input.error().
        if (piece.isEmpty())
            break;
        // One byte less than the longest name is carried over, 35 for UUIDs alone. A shorter name
        // lying wholly in that part is met twice, which the set absorbs.
        text = text.right(longest - 1) + piece;
        findUuids(text, entries, found);
        for (const QByteArray& other : std::as_const(others))
            if (text.contains(other))
                found.insert(NativePath::decode(other));
    }
    QStringList names = found.values();
    names.sort();
    return names;
}

QString SetAsideNames::rememberedFile(const QString& file)
{
    const QFileInfo info(file);
    return info.dir().filePath(u'.' + info.fileName() + QStringLiteral(".names"));
}
