#include "DataFile.h"
#include "SaveKillDocument.h"
#include "Store.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <sys/stat.h>

namespace {
constexpr int kills = 200;
constexpr int longestDelayMicroseconds = 20000;

// What tells one saved file from the next: every atomic save puts a new file in place.
// The change time tells apart two files that happen to reuse an inode number.
struct FileIdentity {
    ino_t inode = 0;
    timespec changed {};

    friend bool operator==(const FileIdentity& a, const FileIdentity& b)
    {
        return a.inode == b.inode && a.changed.tv_sec == b.changed.tv_sec && a.changed.tv_nsec == b.changed.tv_nsec;
    }
};

FileIdentity identity(const QString& file)
{
    struct stat info;
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return {};
    return { info.st_ino, info.st_ctim };
}

std::optional<ShelfModel> readBack(const QString& file)
{
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return std::nullopt;
    return DataFile::read(input.readAll());
}
}

class TestSaveKill : public QObject {
    Q_OBJECT

private slots:
    void killWhileSavingLeavesAWholeDocument();
};

void TestSaveKill::killWhileSavingLeavesAWholeDocument()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("Dovrel.json"));
    const ShelfModel first = SaveKillDocument::make(0);
    const ShelfModel second = SaveKillDocument::make(1);
    QFileSystemWatcher watcher({ folder.path() });
    QSignalSpy folderChanged(&watcher, &QFileSystemWatcher::directoryChanged);

    for (int kill = 1; kill <= kills; ++kill) {
        const QByteArray round = QByteArray("kill ") + QByteArray::number(kill);
        const FileIdentity before = identity(file);
        QProcess child;
        child.start(QStringLiteral(SAVEKILL_CHILD), { file });
        QVERIFY2(child.waitForStarted(), round.constData());

        // Kill only once the child's first save is in place, then at a random moment.
        const QDeadlineTimer deadline(10000);
        while (identity(file) == before || identity(file).inode == 0) {
            QVERIFY2(child.state() == QProcess::Running, (round + " child stopped: " + child.readAllStandardError()).constData());
            QVERIFY2(folderChanged.wait(int(deadline.remainingTime())), (round + " no save seen").constData());
        }
        QThread::usleep(QRandomGenerator::global()->bounded(longestDelayMicroseconds + 1));
        child.kill();
        QVERIFY2(child.waitForFinished(), round.constData());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const std::optional<ShelfModel> model = readBack(file);
        QVERIFY2(model, (round + " left a data file that does not read").constData());
        QVERIFY2(*model == first || *model == second, (round + " left a document that was never saved").constData());
    }
    QVERIFY(QDir(folder.path()).entryList({ QStringLiteral("*.unreadable-*") }).isEmpty());
    // Each child's store removed what the kill before it left; the next load removes the last.
    const Store store(file, folder.filePath(QStringLiteral("Shelf items")), false);
    QCOMPARE(QDir(folder.path()).entryList({ QStringLiteral("Dovrel.json.*") }), QStringList());
}

QTEST_GUILESS_MAIN(TestSaveKill)
#include "tst_SaveKill.moc"
