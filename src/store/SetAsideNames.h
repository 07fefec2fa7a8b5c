#pragma once

#include <QIODevice>
#include <QSet>
#include <QString>
#include <QStringList>

// Which entries of the items folder a data file set aside as unreadable still mentions,
// so that restoring it later finds its kept copies. The file is read once, in pieces, and
// what was found is remembered in a hidden file beside it: later launches read neither it
// again nor more than a piece of it at a time. Memory stays within one piece (1 MiB) and
// the names of the entries.
class SetAsideNames {
public:
    // The names among `entries` that the set-aside file `file` mentions.
    static QStringList mentioned(const QString& file, const QSet<QString>& entries);
    // One pass over `input`: the names among `entries` that occur in it.
    static QStringList scan(QIODevice& input, const QSet<QString>& entries);
    // Where the result for `file` is remembered.
    static QString rememberedFile(const QString& file);
};
