#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// File operations for the items and data folders that never follow a symbolic link,
// never cross into another mount (bind mounts included), and never touch anything above
// the folder they are given.
class FileTree {
public:
    // Copies the file, folder or symbolic link (as a link) at `source` to `target`, which
    // must not exist yet. Folders are made owner-only (0700) and files owner read-write
    // (0600, keeping the owner's execute bit); modification times are kept. Pipes, sockets
    // and devices inside a folder are left out; the folder that receives the copy is
    // never copied into itself. False on any failure, leaving what was copied so far.
    static bool copy(const QString& source, const QString& target);
    // The raw names directly inside `folder`; empty when it cannot be listed.
    static QList<QByteArray> entries(const QString& folder);
    // Why nothing inside a folder may be deleted: it is a symbolic link (to someone else's
    // files), or a mount of its own, or holds one (a disk or a folder of elsewhere, bind
    // mounts included, mounted there).
    enum class Refusal { None, Link, Mount };
    // Whether deleting inside `folder` is refused: it is a link, or mounted where it is (on
    // another mount than the folder above it). None for a folder that is missing.
    static Refusal refusal(const QString& folder);
    // Whether deleting the entry `name` directly inside `folder` is refused: besides the
    // folder's own refusal, Mount when the entry or any folder below it is mounted there.
    static Refusal refusal(const QString& folder, const QByteArray& name);
    // Deletes the entry `name` directly inside `folder`: a link or file is unlinked, a
    // folder is emptied first. Nothing is deleted when `folder` itself is a symbolic link
    // or a mount of its own, and no mount inside is crossed. True when it is gone.
    static bool removeEntry(const QString& folder, const QByteArray& name);
    // Deletes `name` directly inside `folder` only when it is a regular file; a link, a
    // folder or anything else stays. True when a file was deleted.
    static bool removeFile(const QString& folder, const QByteArray& name);
};
