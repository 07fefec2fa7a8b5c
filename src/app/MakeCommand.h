#pragma once

#include <QString>
#include <QStringList>

// `dovrel make`: makes a file from files and folders with the shelf's own actions, in the
// calling process and into the items folder, then hands it to the running Dovrel, which
// puts it on the current shelf. On a terminal a line shows how far the work is; Ctrl+C
// stops it and leaves nothing behind.
class MakeCommand {
public:
    // The exit status of a call stopped by Ctrl+C.
    static constexpr int stoppedStatus = 130;

    // `kind` is one of `CommandLine::makeKinds()`, `paths` absolute. Prints the made files'
    // paths and returns 0; 1 with the reason when nothing was made or a path was left out.
    static int run(const QString& kind, const QStringList& paths);

private:
    // The paths `kind` can use, in order; the reason for each other one is printed.
    static QStringList usable(const QString& kind, const QStringList& paths);
    // Runs the action on a thread of its own until it ends or Ctrl+C stops it; the files
    // it made, none when stopped.
    static QStringList make(const QString& kind, const QStringList& sources, const QString& shelfName, bool& stopped);
    // Deletes made files with their folders.
    static void discard(const QStringList& made);
};
