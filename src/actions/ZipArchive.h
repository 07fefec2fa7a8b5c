#pragma once

#include "PictureCodec.h"

#include <QString>
#include <QStringList>

// Writes ZIP archives straight from the files they hold, never copying them first and
// never holding the archive in memory.
class ZipArchive {
public:
    // Each path's name inside the archive's folder: its own, or, where that is taken in any
    // case, its name without extension, a space, a counter from 2 and its extension.
    static QStringList entryNames(const QStringList& paths);

    // Writes the archive `archive` holding the folder `root` as its single top-level entry,
    // with `paths` inside under their entry names: folders with their contents, symbolic
    // links as links (never followed), names flagged as UTF-8. What cannot be read is left
    // out. False, with no file left at `archive`, when nothing could be packed or the
    // archive could not be written whole, or when the calling thread is asked to stop
    // (`QThread::requestInterruption`). `progress` counts the bytes of the files.
    static bool write(const QString& archive, const QString& root, const QStringList& paths,
        const PictureCodec::Progress& progress = {});
};
