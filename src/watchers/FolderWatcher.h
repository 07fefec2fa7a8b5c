#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Intake;

// Puts the files that arrive in the folder chosen in the settings on the shelf, leaving out
// unfinished downloads and hidden files.
class FolderWatcher : public QObject {
    Q_OBJECT

public:
    // How long after a change the folder is looked at, so a file being written can settle.
    static constexpr int lookDelayMilliseconds = 1200;

    explicit FolderWatcher(Intake& intake, QObject* parent = nullptr);
    ~FolderWatcher() override;

    // The watcher of the running program's intake.
    static FolderWatcher& shared();

    // Watches the folder of the "watchFolderBookmark" setting, if there is one; the files
    // in it now are never added.
    void start();
    void stop();
    bool isWatching() const { return source != nullptr; }

    // The names of `names` in the order they are added: by the code points of their
    // composed form, so "Z" comes before "a".
    static QStringList ordered(QStringList names);

signals:
    // New files were put on the shelf.
    void arrived();

private:
    void changed();
    void look(const QString& lookedAt);
    static QSet<QString> list(const QString& folder);

    Intake& intake;
    std::unique_ptr<QFileSystemWatcher> source;
    std::optional<QString> folder;
    // Access to `folder` was granted and is held until stop().
    bool scoped = false;
    QSet<QString> known;
};
