/*
 * Resolves type names from two sources, a fixed table of identifiers and Qt's MIME database.
 * `byIdentifier` asks the table first, so a MIME type that has a row always comes out under the
 * row's identifier; equality compares names alone and depends on this. `byExtension` goes from the
 * database's answer through `byIdentifier`, and makes a dynamic type when that does not serve.
 * `conforms` climbs the graph that `parents` yields one step at a time. The table is built on
 * first use and only read afterwards.
 */
#include "UniformType.h"

#include <QHash>
#include <QMimeDatabase>
#include <QSet>

#include <array>

namespace {
// One table entry. Places left out of `mimes` and `parents` are null, so the loops over them test
// each pointer.
struct Row {
    const char* identifier;
    std::array<const char*, 3> mimes; // the first carries the data; the others also name it
    std::array<const char*, 1> parents;
    const char* extension;
    const char* description; // for the categories, which the MIME database does not name
};

// The order matters where rows share a MIME type: "text/uri-list" stands for public.url because
// that row comes before public.file-url, which is reached only by its own identifier. A parent
// named here must have a row of its own, as `standard` does not check it.
const Row rows[] = {
    { "public.item", {}, {}, nullptr, "item" },
    { "public.data", { "application/octet-stream" }, { "public.item" }, nullptr, "data" },
    { "public.directory", {}, { "public.item" }, nullptr, "directory" },
    { "public.folder", { "inode/directory" }, { "public.directory" }, nullptr, nullptr },
    { "public.text", {}, { "public.data" }, nullptr, "text" },
    { "public.plain-text", { "text/plain" }, { "public.text" }, "txt", nullptr },
    { "public.utf8-plain-text", { "text/plain;charset=utf-8" }, { "public.plain-text" }, "txt", nullptr },
    { "public.utf16-external-plain-text", { "text/plain;charset=utf-16" }, { "public.plain-text" }, "txt", nullptr },
    { "public.utf16-plain-text", { "text/plain;charset=utf-16le" }, { "public.plain-text" }, "txt", nullptr },
    { "public.image", {}, { "public.data" }, nullptr, "image" },
    { "public.png", { "image/png" }, { "public.image" }, "png", nullptr },
    { "public.jpeg", { "image/jpeg" }, { "public.image" }, "jpeg", nullptr },
    { "public.heic", { "image/heic", "image/heif" }, { "public.image" }, "heic", nullptr },
    { "public.tiff", { "image/tiff" }, { "public.image" }, "tiff", nullptr },
    { "com.compuserve.gif", { "image/gif" }, { "public.image" }, "gif", nullptr },
    { "org.webmproject.webp", { "image/webp" }, { "public.image" }, "webp", nullptr },
    { "com.microsoft.bmp", { "image/bmp" }, { "public.image" }, "bmp", nullptr },
    { "public.url", { "text/uri-list", "text/x-moz-url", "_NETSCAPE_URL" }, { "public.data" }, nullptr, "URL" },
    { "public.file-url", { "text/uri-list" }, { "public.url" }, nullptr, "file URL" },
};

// Two indexes into `rows`. They hold plain pointers, which stay valid because the array lives as
// long as the program.
struct Table {
    QHash<QString, const Row*> byIdentifier;
    // The first row that names a MIME type is the one it stands for.
    QHash<QString, const Row*> byMime;

    Table()
    {
        for (const Row& row : rows) {
            byIdentifier.insert(QLatin1String(row.identifier), &row);
            for (const char* mime : row.mimes)
                if (mime && !byMime.contains(QLatin1String(mime)))
                    byMime.insert(QLatin1String(mime), &row);
        }
    }
};

const Table& table()
{
    // The language runs this initialisation once even when several threads arrive together, and
    // the const result needs no lock afterwards.
    static const Table instance;
    return instance;
}

const Row* rowFor(const QString& identifier)
{
    // An identifier without a row gives a null pointer, the hash's default value.
    return table().byIdentifier.value(identifier);
}

// The database's type for a name, dropping parameters such as "; charset=utf-8".
QMimeType mimeFor(const QString& name)
{
    return QMimeDatabase().mimeTypeForName(name.section(u';', 0, 0).trimmed());
}
}

// `dynamic` is worked out from the member `extension`, not from the parameter, which has been
// moved from by then. This needs `extension` to stay declared before `dynamic`, as members are
// initialised in the order of declaration.
UniformType::UniformType(QString name, QString dynamicExtension, QList<QString> dynamicParents)
    : name(std::move(name))
    , extension(std::move(dynamicExtension))
    , dynamicParents(std::move(dynamicParents))
    , dynamic(!extension.isEmpty())
{
}

std::optional<UniformType> UniformType::byIdentifier(const QString& identifier)
{
    if (rowFor(identifier))
        return UniformType(identifier);
    // Compares the whole text, parameters included, so "text/plain;charset=utf-8" becomes
    // public.utf8-plain-text and not public.plain-text.
    if (const Row* row = table().byMime.value(identifier))
        return UniformType(QLatin1String(row->identifier));
    const QMimeType mime = QMimeDatabase().mimeTypeForName(identifier);
    if (!mime.isValid())
        return std::nullopt;
    // The database answers an alias with the type's main name, which may have a row even though
    // the alias had none. Without this second look one type could go by two names and compare
    // unequal.
    if (const Row* row = table().byMime.value(mime.name()))
        return UniformType(QLatin1String(row->identifier));
    return UniformType(mime.name());
}

std::optional<UniformType> UniformType::byExtension(const QString& extension)
{
    return byExtension(extension, data());
}

std::optional<UniformType> UniformType::byExtension(const QString& extension, const UniformType& conformingTo)
{
    // A slash would make the made-up file name below a path, with something else as its last part.
    if (extension.isEmpty() || extension.contains(u'/'))
        return std::nullopt;
    // Matching by extension looks at the name alone, so no such file need exist.
    const QMimeType match = QMimeDatabase().mimeTypeForFile(QStringLiteral("file.") + extension, QMimeDatabase::MatchExtension);
    // The default type is the database's answer for an unknown extension. A known type that does
    // not conform is passed over too: "png" asked to conform to public.text gives the dynamic type
    // "dyn.ext.png" with public.text as its parent.
    if (!match.isDefault())
        if (std::optional<UniformType> known = byIdentifier(match.name()); known && known->conforms(conformingTo))
            return known;
    // The name is in lower case, so "ABC" and "abc" give equal types, while `extension` keeps the
    // spelling it was given. The parent is not part of the name and so plays no part in equality.
    return UniformType(QStringLiteral("dyn.ext.") + extension.toLower(), extension, { conformingTo.identifier() });
}

UniformType UniformType::standard(const char* identifier)
{
    // Nothing is looked up here. The identifier must be one of the table's, or the type would be
    // treated as a MIME name.
    return UniformType(QLatin1String(identifier));
}

UniformType UniformType::item() { return standard("public.item"); }
UniformType UniformType::data() { return standard("public.data"); }
UniformType UniformType::directory() { return standard("public.directory"); }
UniformType UniformType::folder() { return standard("public.folder"); }
UniformType UniformType::text() { return standard("public.text"); }
UniformType UniformType::plainText() { return standard("public.plain-text"); }
UniformType UniformType::image() { return standard("public.image"); }
UniformType UniformType::url() { return standard("public.url"); }
UniformType UniformType::fileUrl() { return standard("public.file-url"); }

// Gives the direct parents only. Names that `byIdentifier` does not know are left out.
QList<UniformType> UniformType::parents() const
{
    QList<UniformType> result;
    if (dynamic) {
        for (const QString& parent : dynamicParents)
            if (std::optional<UniformType> type = byIdentifier(parent))
                result.append(*type);
        return result;
    }
    if (const Row* row = rowFor(name)) {
        for (const char* parent : row->parents)
            if (parent)
                result.append(standard(parent));
        return result;
    }
    // A type of the MIME database: what it inherits there, and the category of its media type.
    for (const QString& parent : mimeFor(name).parentMimeTypes())
        if (std::optional<UniformType> type = byIdentifier(parent))
            result.append(*type);
    if (name.startsWith(QLatin1String("image/")))
        result.append(image());
    // Added to every database type, so each of them reaches public.data, and public.item through
    // it, even when the database lists no parents.
    result.append(data());
    return result;
}

// Walks up the parents from this type, which conforms to itself. For public.png and public.data it
// visits public.png, public.image and then public.data, where it stops with true.
bool UniformType::conforms(const UniformType& to) const
{
    QList<UniformType> pending { *this };
    QSet<QString> seen { name };
    while (!pending.isEmpty()) {
        const UniformType type = pending.takeLast();
        if (type == to)
            return true;
        for (const UniformType& parent : type.parents())
            if (!seen.contains(parent.name)) {
                // Marked when queued, so a type reached along two ways is visited once, and a loop
                // among the parents could not keep the walk going.
                seen.insert(parent.name);
                pending.append(parent);
            }
    }
    return false;
}

std::optional<QString> UniformType::preferredFilenameExtension() const
{
    if (dynamic)
        return extension;
    if (const Row* row = rowFor(name)) {
        // A row has the last word: public.folder has no extension here, and the database is not
        // asked for one.
        if (row->extension)
            return QString::fromLatin1(row->extension);
        return std::nullopt;
    }
    const QString suffix = mimeFor(name).preferredSuffix();
    if (suffix.isEmpty())
        return std::nullopt;
    return suffix;
}

std::optional<QString> UniformType::localizedDescription() const
{
    if (dynamic)
        return std::nullopt;
    const Row* row = rowFor(name);
    if (row && row->description)
        return QString::fromLatin1(row->description);
    // A row without a description must have a first MIME type, since that is what is looked up
    // here. `mimeFor` cuts "text/plain;charset=utf-8" down to "text/plain", the name the database
    // has.
    const QString comment = mimeFor(row ? QString::fromLatin1(row->mimes[0]) : name).comment();
    if (comment.isEmpty())
        return std::nullopt;
    return comment;
}

QString UniformType::mimeType() const
{
    if (dynamic)
        return {};
    if (const Row* row = rowFor(name))
        return row->mimes[0] ? QString::fromLatin1(row->mimes[0]) : QString();
    // A type that is neither dynamic nor in the table was made from a MIME name, so its name is
    // the answer.
    return name;
}
