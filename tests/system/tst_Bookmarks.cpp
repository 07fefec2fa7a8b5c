/*
 * Makes records of files, then moves, replaces or deletes the files and checks which path
 * Bookmarks::resolve() gives and whether it calls the record stale. A record has to be made while
 * its file is still in place, since it holds the file's device, inode number and, where there is
 * one, birth time. Failed searches are remembered within the process, so the order of the
 * resolve() calls in a test matters. Tests that need reused inode numbers or birth times skip
 * themselves on file systems without them.
 */
#include "Bookmarks.h"
#include "FailedSearches.h"
#include "FileIdentity.h"
#include "InodeSearch.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <thread>

namespace {
// Makes missing parent folders and empties a file that is already there. Failure ends the whole
// program, because a QVERIFY in a helper would leave only the helper and let the test go on.
void write(const QString& path, const QByteArray& bytes = "content")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// rename() keeps the inode number and replaces an existing target in one step, and both matter to
// the tests; QFile::rename() refuses an existing target. It works only within one file system, so
// the temporary folder must share one with the home folder.
void move(const QString& from, const QString& to)
{
    QDir().mkpath(QFileInfo(to).path());
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        qFatal("cannot move %s", qPrintable(from));
}

FileIdentity identityOf(const QString& path)
{
    // The path has to exist, as value() throws when there is no identity.
    return FileIdentity::of(QFile::encodeName(path)).value();
}

// Files get the kernel's coarse clock as their birth time, which ticks every few
// milliseconds; files made after this returns are born later than `path`.
void waitForALaterBirthTime(const QString& path)
{
    // Without a birth time this is 0, and the loop ends after its first reading.
    const qint64 born = identityOf(path).birth.value_or(0);
    timespec now {};
    // An equal time is not enough, because a file made within the same tick would get the same
    // birth time. The seconds are widened before the multiplication, as nanoseconds since 1970
    // need 64 bits.
    do
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
    while (qint64(now.tv_sec) * 1000000000 + now.tv_nsec <= born);
}

// Makes files named `name` with a number in `folder` until one of them gets the inode
// number `inode` again, as ext4 does at once; the path of that file, or nothing.
std::optional<QString> makeFileWithInode(const QString& folder, const QString& name, quint64 inode)
{
    // The names run other.txt, other.txt1, other.txt2 and so on. Files that miss stay where they
    // are, so they keep their numbers and the next attempt gets a different one.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString path = folder + "/" + (attempt ? name + QString::number(attempt) : name);
        write(path, "another file");
        if (identityOf(path).inode == inode)
            return path;
    }
    return std::nullopt;
}

// A record as the program wrote them before it kept birth times.
QByteArray firstVersionRecord(const QString& path)
{
    // The path goes in without JSON escaping, so it must hold no quotes or backslashes.
    const FileIdentity identity = identityOf(path);
    return "{\"v\":1,\"path\":\"" + QFile::encodeName(path) + "\",\"dev\":" + QByteArray::number(identity.device)
        + ",\"ino\":" + QByteArray::number(identity.inode) + "}";
}

// Call this before the file is moved or deleted, since both kinds of record read its identity from
// the disk.
QByteArray recordOf(const QString& path, bool firstVersion)
{
    return firstVersion ? firstVersionRecord(path) : Bookmarks::make(path).value();
}
}

// Every test works in a fresh tree inside the private home folder the test runner gives.
class tst_Bookmarks : public QObject {
    Q_OBJECT

    QString home;
    // The file that init() makes anew for each test, and that many of them record and then move.
    QString old;

private slots:
    void init()
    {
        // Despite its name this is a folder inside the home folder, so it can be deleted as a
        // whole.
        home = QDir::homePath() + "/tree";
        QDir(home).removeRecursively();
        // The trash lies outside the tree and would keep files from earlier rows.
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash").removeRecursively();
        old = home + "/Work/Project/Old/file.txt";
        write(old);
        write(home + "/Work/Project/Old/other.txt");
        write(home + "/Work/Project/Sibling/neighbour.txt");
        write(home + "/Work/Other/Deep/neighbour.txt");
    }

    void resolvesAfterAMove_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("stale");
        QTest::addColumn<bool>("firstVersion");
        QTest::newRow("not moved") << "tree/Work/Project/Old/file.txt" << false << false;
        QTest::newRow("renamed in place") << "tree/Work/Project/Old/renamed.txt" << true << false;
        QTest::newRow("into a subfolder") << "tree/Work/Project/Old/Sub/Deeper/file.txt" << true << false;
        QTest::newRow("to a sibling folder") << "tree/Work/Project/Sibling/file.txt" << true << false;
        QTest::newRow("to a cousin folder") << "tree/Work/Other/Deep/file.txt" << true << false;
        QTest::newRow("to the home folder") << "file.txt" << true << false;
        QTest::newRow("to the documents folder") << "Documents/Later/file.txt" << true << false;
        QTest::newRow("to the trash") << "@trash/file.txt" << true << false;
        QTest::newRow("record without birth time, not moved") << "tree/Work/Project/Old/file.txt" << false << true;
        QTest::newRow("record without birth time, to a sibling folder") << "tree/Work/Project/Sibling/file.txt" << true << true;
        QTest::newRow("record without birth time, to the documents folder") << "Documents/file.txt" << true << true;
    }

    void resolvesAfterAMove()
    {
        QFETCH(QString, target);
        QFETCH(bool, stale);
        QFETCH(bool, firstVersion);
        const QByteArray record = recordOf(old, firstVersion);
        const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Trash/files";
        // mid(6) cuts off "@trash" but keeps the slash, so "@trash/file.txt" becomes
        // Trash/files/file.txt in the data folder. Other targets count from the home folder, which
        // lets rows leave the tree.
        const QString destination = target.startsWith("@trash/") ? trash + target.mid(6) : QDir::homePath() + "/" + target;
        if (destination != old)
            move(old, destination);
        const std::optional<Bookmarks::Resolved> resolved = Bookmarks::resolve(record);
        QVERIFY(resolved);
        QCOMPARE(resolved->path, destination);
        QCOMPARE(resolved->stale, stale);
        // The home and documents folders are not cleared by init(), so a file moved there has to
        // go now.
        QFile::remove(destination);
    }

    void resolvesInAWideTree()
    {
        // The 300 folders with one inner folder each put 600 more folders near the recorded place.
        // The search has to get through them within its default budget.
        const QByteArray record = Bookmarks::make(old).value();
        for (int i = 0; i < 300; ++i)
            QVERIFY(QDir().mkpath(home + QString("/Work/Project/Wide%1/inner").arg(i)));
        const QString target = home + "/Work/Project/Wide299/inner/file.txt";
        move(old, target);
        QCOMPARE(Bookmarks::resolve(record)->path, target);
    }

    void resolvesAMovedFolder()
    {
        // A folder keeps its inode number when renamed, so its record is followed like that of a
        // file. The new place is one level higher, beside Project.
        const QString folder = home + "/Work/Project/Old";
        const QByteArray record = Bookmarks::make(folder).value();
        move(folder, home + "/Work/Moved");
        const std::optional<Bookmarks::Resolved> resolved = Bookmarks::resolve(record);
        QVERIFY(resolved);
        QCOMPARE(resolved->path, home + "/Work/Moved");
        QVERIFY(resolved->stale);
    }

    void replacedFileIsStaleAtItsPath()
    {
        const QByteArray record = Bookmarks::make(old).value();
        // What editors do when they save: write a new file, then rename it over the old one.
        write(old + ".new", "new content");
        // Both files exist until this rename, so the new one has a different inode number. The
        // recorded path still wins, and only the stale mark tells that the file behind it has
        // changed.
        move(old + ".new", old);
        const std::optional<Bookmarks::Resolved> resolved = Bookmarks::resolve(record);
        QVERIFY(resolved);
        QCOMPARE(resolved->path, old);
        QVERIFY(resolved->stale);
    }

    // An inode number freed by a deletion or an editor's save is given to the next new file.
    void freedInodeIsNotTakenForTheFile_data()
    {
        QTest::addColumn<bool>("editorSave");
        QTest::addColumn<bool>("firstVersion");
        QTest::newRow("deleted, another file made beside it") << false << false;
        QTest::newRow("saved by an editor that then makes its lock file") << true << false;
        QTest::newRow("deleted, record without birth time") << false << true;
        QTest::newRow("saved by an editor, record without birth time") << true << true;
    }

    void freedInodeIsNotTakenForTheFile()
    {
        QFETCH(bool, editorSave);
        QFETCH(bool, firstVersion);
        const QString folder = home + "/Work/Project/Old";
        const QString notes = folder + "/notes.txt";
        write(notes);
        // Read now, because the number cannot be asked for once the file is gone.
        const quint64 inode = identityOf(notes).inode;
        const QByteArray record = recordOf(notes, firstVersion);
        // The file that gets the number next must be born later than the notes. Device and inode
        // will be equal, so the birth time is what tells the two apart in a record that holds one.
        waitForALaterBirthTime(notes);
        if (editorSave) {
            write(notes + ".new", "new content");
            // Replacing the notes frees their inode number for the file made below.
            move(notes + ".new", notes);
        } else {
            QVERIFY(QFile::remove(notes));
        }
        const std::optional<QString> reused = makeFileWithInode(folder, editorSave ? ".~lock.notes.txt#" : "other.txt", inode);
        if (!reused)
            QSKIP("this file system does not hand out a freed inode number again");

        const std::optional<Bookmarks::Resolved> resolved = Bookmarks::resolve(record);
        // After a save there is still a file at the recorded path, and that is the answer. After a
        // deletion the only match is the other file with the reused number, and it must not be
        // returned.
        if (editorSave) {
            QVERIFY(resolved);
            QCOMPARE(resolved->path, notes);
            QVERIFY(resolved->stale);
        } else {
            // The condition in the message keeps an empty result from being dereferenced.
            QVERIFY2(!resolved, qPrintable(resolved ? resolved->path : QString()));
        }
    }

    void recordHoldsTheBirthTime()
    {
        const QJsonObject record = QJsonDocument::fromJson(Bookmarks::make(old).value()).object();
        QCOMPARE(record.value("v").toInteger(), 2);
        const std::optional<qint64> birth = identityOf(old).birth;
        if (!birth)
            QSKIP("this file system keeps no birth times");
        // Nanoseconds since 1970 are about 1.7e18, more than the 2^53 up to which a double is
        // exact, so the value is read as an integer.
        QCOMPARE(record.value("btime").toInteger(), *birth);
    }

    void failsForFilesOutOfReach_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("deleted") << false;
        QTest::newRow("behind a symbolic link") << true;
    }

    void failsForFilesOutOfReach()
    {
        QFETCH(bool, linked);
        const QByteArray record = Bookmarks::make(old).value();
        const QTemporaryDir outside;
        if (linked) {
            move(old, outside.path() + "/file.txt");
            // The file can now be reached as Old/link/file.txt, so resolving fails only if the
            // search does not follow links.
            QVERIFY(QFile::link(outside.path(), home + "/Work/Project/Old/link"));
        } else {
            QVERIFY(QFile::remove(old));
        }
        QVERIFY(!Bookmarks::resolve(record));
    }

    void failedSearchIsNotRepeatedAtOnce()
    {
        const QByteArray record = Bookmarks::make(old).value();
        const QTemporaryDir outside;
        move(old, outside.path() + "/file.txt");
        QVERIFY(!Bookmarks::resolve(record));
        // A search would find the file in this folder, as resolvesAfterAMove() shows. The next
        // call still fails, because the failure just before it is remembered.
        move(outside.path() + "/file.txt", home + "/Work/Project/Sibling/file.txt");
        QVERIFY(!Bookmarks::resolve(record));
        // Back at the recorded place it is found without a search.
        move(home + "/Work/Project/Sibling/file.txt", old);
        QCOMPARE(Bookmarks::resolve(record)->path, old);
    }

    void failedSearchesAreRememberedFor30Seconds()
    {
        FailedSearches failures;
        // The time is passed in by hand, so the test covers half a minute without waiting.
        const auto start = FailedSearches::Clock::now();
        QVERIFY(!failures.recent("a", start));
        failures.remember("a", start);
        QVERIFY(failures.recent("a", start + std::chrono::seconds(29)));
        QVERIFY(!failures.recent("b", start));
        // The limit itself is already too late: 29 seconds count as recent, 30 do not.
        QVERIFY(!failures.recent("a", start + std::chrono::seconds(30)));
        // Remembering another key must not bring the expired one back.
        failures.remember("b", start + std::chrono::seconds(31));
        QVERIFY(!failures.recent("a", start + std::chrono::seconds(31)));
    }

    void searchStopsAtItsBudget()
    {
        const QString folder = home + "/Wide";
        for (int i = 0; i < 50; ++i)
            write(folder + QString("/f%1").arg(i));
        const QString target = folder + "/f49";
        const FileIdentity identity = identityOf(target);
        // Neither this file nor its folder exists, so the answer has to come from the search and
        // not from the path.
        const QString gone = folder + "/gone/x";
        QCOMPARE(InodeSearch(identity).find(gone), target);
        // A budget of 10 is meant to run out among the 50 files before f49 is reached.
        QVERIFY(!InodeSearch(identity, 10).find(gone));
        FileIdentity elsewhere = identity;
        // Inode numbers are unique only within one device, so the same number on another device is
        // no match.
        ++elsewhere.device;
        QVERIFY(!InodeSearch(elsewhere).find(gone));
    }

    void resolvesFromManyThreads()
    {
        QList<QByteArray> records;
        for (int i = 0; i < 8; ++i) {
            const QString path = home + QString("/Many/f%1").arg(i);
            write(path);
            records.append(Bookmarks::make(path).value());
            // With every file gone each call must fail, so any success below means that the
            // threads disturbed one another or a wrong file was taken.
            QFile::remove(path);
        }
        std::atomic<int> found = 0;
        std::vector<std::thread> threads;
        // Each thread gets its own copy of a record but shares the counter by reference, so all
        // must be joined before the function ends. Eight threads with 20 calls each make 160
        // calls.
        for (const QByteArray& record : records)
            threads.emplace_back([&, record] {
                for (int i = 0; i < 20; ++i)
                    found += Bookmarks::resolve(record).has_value();
            });
        for (std::thread& thread : threads)
            thread.join();
        QCOMPARE(found.load(), 0);
    }

    void recordsThatAreNotOurs_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Built without the home member, which is still empty if this test runs alone, since data
        // functions run before init(). The file does exist during the test, so a record accepted
        // by mistake would resolve to it.
        const QByteArray path = QFile::encodeName(QDir::homePath() + "/tree/Work/Project/Old/file.txt");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the text holds zero bytes and would otherwise end after
        // "book".
        QTest::newRow("not JSON") << QByteArray("book\0\0\0\0mark", 12);
        QTest::newRow("a later version") << "{\"v\":3,\"path\":\"" + path + "\",\"dev\":1,\"ino\":1}";
        QTest::newRow("birth time as text") << "{\"v\":2,\"path\":\"" + path + "\",\"dev\":1,\"ino\":1,\"btime\":\"1\"}";
        QTest::newRow("relative path") << QByteArray("{\"v\":1,\"path\":\"tree/file.txt\",\"dev\":1,\"ino\":1}");
        QTest::newRow("no inode") << "{\"v\":1,\"path\":\"" + path + "\",\"dev\":1}";
        QTest::newRow("inode as text") << "{\"v\":1,\"path\":\"" + path + "\",\"dev\":1,\"ino\":\"1\"}";
        QTest::newRow("inode as fraction") << "{\"v\":1,\"path\":\"" + path + "\",\"dev\":1,\"ino\":1.5}";
        QTest::newRow("array") << QByteArray("[1]");
    }

    void recordsThatAreNotOurs()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!Bookmarks::resolve(bytes));
    }

    void recordOfTheRootEnds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("root") << "/";
        QTest::newRow("above the root") << "/../..";
    }

    void recordOfTheRootEnds()
    {
        QFETCH(QString, path);
        // The root is its own parent and /../.. leads there too, so a walk up the folders has to
        // notice the end. The path comes back as it was written, not shortened to a slash.
        const QByteArray record = "{\"v\":1,\"path\":\"" + path.toUtf8() + "\",\"dev\":0,\"ino\":2}";
        const std::optional<Bookmarks::Resolved> resolved = Bookmarks::resolve(record);
        QVERIFY(resolved);
        QCOMPARE(resolved->path, path);
        QVERIFY(resolved->stale);
    }

    void makingNeedsAFile()
    {
        QVERIFY(!Bookmarks::make(home + "/missing"));
        // QJsonObject writes its keys in sorted order and would not put v first, so this beginning
        // depends on how the record is put together.
        QVERIFY(Bookmarks::make(old)->startsWith("{\"v\":2,\"path\":"));
    }

    void accessIsAlwaysGranted()
    {
        QVERIFY(Bookmarks::startAccess(old));
        Bookmarks::stopAccess(old);
    }
};

QTEST_GUILESS_MAIN(tst_Bookmarks)
#include "tst_Bookmarks.moc"
