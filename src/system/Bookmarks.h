#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Records that find a file again after it was moved or renamed on the same device: the
// path together with the file's identity (device, inode and birth time), as a small JSON
// object. Access needs no permission on this platform: starting it always succeeds.
class Bookmarks {
public:
    struct Resolved {
        QString path;
        // The file was found elsewhere than recorded, or the recorded path now holds
        // another file: a new record should be made.
        bool stale = false;
    };

    // What a record gives without searching for its file.
    struct Quick {
        std::optional<Resolved> resolved;
        // The file is not where it was recorded and only a search, which may read many
        // folders, can tell where it went: resolve() it away from the main thread.
        bool needsSearch = false;
    };

    // A record for the file or folder at `path`, or nothing when it cannot be read.
    static std::optional<QByteArray> make(const QString& path);
    // Where the recorded file is now, or nothing when the bytes are no record or the file
    // cannot be found. May search for a long time. Safe to call from any thread.
    static std::optional<Resolved> resolve(const QByteArray& record);
    // The same as far as it goes without a search: a file at its recorded path, or, when
    // a search for it failed a short while ago, whatever the recorded path holds now.
    static Quick resolveQuickly(const QByteArray& record);

    static bool startAccess(const QString& path);
    static void stopAccess(const QString& path);
};
