#pragma once

#include "ShelfItem.h"

#include <QString>

#include <optional>

// The rules of the items folder: how kept copies are made and named, and which paths
// are the program's own. A kept copy lies in a folder of its own named by a new UUID:
// <items folder>/<UUID>/<cleaned name>.
class ItemsFolder {
public:
    // The result of keeping something: the copy, and the fingerprint of the file it was
    // made from (absent for copies made from data).
    struct Kept {
        QString path;
        std::optional<ShelfItem::Original> original;
    };

    // Copies `source` (a file or a whole folder; a symbolic link is followed, while links
    // inside a folder stay links) into a new UUID folder of `folder`, named `name` or else
    // after the source, shortened to the file system's limit. `coordinated` asks for a read
    // that waits for other writers; here it is an ordinary read. Blocks; may run on any
    // thread.
    static std::optional<QString> keepCopy(const QString& source, const QString& folder,
        const std::optional<QString>& name, bool coordinated);
    // Name, size and modification time; whatever cannot be read is absent. Two
    // fingerprints match by DuplicateIndex::sameOriginal.
    static ShelfItem::Original fingerprint(const QString& path, const std::optional<QString>& name = std::nullopt);
    // The name for data that arrives without a file, given its type identifier.
    static QString fileName(const std::optional<QString>& suggested, const QString& given, const QString& type, bool picture);
    // A name safe to use as one path component: no "/" or ":", no control characters or
    // NUL, no surrounding white space, no leading dots; `fallback` when nothing is left.
    static QString cleanName(const QString& name, const QString& fallback);
    // `name` cut at a character boundary to at most `limit` bytes on disk, keeping its
    // extension.
    static QString fittedName(const QString& name, qsizetype limit);
    // The part of `path` inside the items folder `folder` when it has one of the two
    // shapes the program writes; nothing otherwise.
    static std::optional<QString> ownedPart(const QString& path, const QString& folder);
    // One component, or a UUID folder and one component; never ".", ".." or deeper.
    static bool isOwnShape(const QString& part);
    // Without the "/private" in front of /private/var/, /private/tmp/ and /private/etc/.
    static QString plainPath(const QString& path);
    // `path` with "." and ".." and repeated separators resolved, then plain: the form in
    // which paths are compared.
    static QString comparablePath(const QString& path);
};
