#pragma once

#include "FileIdentity.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Looks for a file by its identity near where it used to be: its old folder and that
// folder's subfolders, then each parent folder up to the home folder, then the home
// folder's usual folders and the trash. It stays on the file's device, never follows a
// symbolic link, and reads at most `budget` directory entries.
class InodeSearch {
public:
    static constexpr int entryBudget = 20000;

    explicit InodeSearch(const FileIdentity& identity, int budget = entryBudget);

    // The file's current path, or nothing when it was not found within the budget.
    std::optional<QString> find(const QString& oldPath);

private:
    // Breadth first, so that nearer folders are read before deeper ones.
    bool scanTree(const QByteArray& root);
    // Reads one folder, queueing its unvisited subfolders; true when the file was seen.
    bool scanFolder(const QByteArray& folder, QList<QByteArray>& queue);
    static QList<QString> usualFolders();

    FileIdentity identity;
    // Without birth times, an inode match counts only under the file's old name.
    QByteArray oldName;
    int budget;
    QSet<quint64> visited;
    QByteArray found;
};
