/*
 * Runs a FolderWatcher against real directories and checks what reaches the first shelf of the
 * fixture's store. A test makes a folder, saves a bookmark for it in the preferences, starts the
 * watcher, then creates or renames files. Results come later through the event loop, so the tests
 * poll the shelf's item names until they match. Qt Test calls init and cleanup around each test
 * function and data row, so each gets a new watcher and a cleared bookmark.
 */
#include "Bookmarks.h"
#include "FolderWatcher.h"
#include "IntakeFixture.h"
#include "NativePath.h"

#include <QDir>
#include <QFile>
#include "Preferences.h"
#include <QSignalSpy>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {
// True only if the file opens and takes all the bytes. An existing file is truncated, and the
// destructor flushes and closes it on return.
bool write(const QString& path, const QByteArray& bytes = "x")
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

void setBookmark(const QByteArray& bookmark)
{
    Preferences::open().setValue(QStringLiteral("watchFolderBookmark"), bookmark);
}
}

// The watcher on real folders, with the kernel's change notices.
class TestFolderWatcher : public QObject {
    Q_OBJECT

    IntakeFixture fixture { QStringLiteral("folder") };
    std::unique_ptr<FolderWatcher> watcher;

    // With no name the result keeps its trailing slash, which lets a raw file name be appended to
    // it directly.
    QString watched(const QString& name = {}) const { return fixture.home.filePath("Downloads/" + name); }
    QStringList names() const
    {
        QStringList result;
        for (const ShelfItem& item : fixture.store->model().shelves.first().items)
            result.append(item.name);
        return result;
    }

    // The folder has to exist before its bookmark is made. If making it fails, an empty bookmark
    // is stored and the last check reports it. That QVERIFY leaves only this helper, so the
    // calling test still runs on.
    void watch(const QString& folder)
    {
        QDir().mkpath(folder);
        setBookmark(Bookmarks::make(folder).value_or(QByteArray()));
        watcher->start();
        QVERIFY(watcher->isWatching());
    }

private slots:
    void init()
    {
        fixture.open();
        Preferences::open().remove(QStringLiteral("watchFolderBookmark"));
        watcher = std::make_unique<FolderWatcher>(*fixture.intake);
    }

    void cleanup()
    {
        // The watcher was built on a reference to the fixture's intake, so it goes before the
        // fixture closes.
        watcher.reset();
        fixture.close();
    }

    void withoutAFolderNothingIsWatched_data()
    {
        QTest::addColumn<QByteArray>("bookmark");
        QTest::newRow("no bookmark") << QByteArray();
        // The explicit length of 10 keeps the leading zero byte, which would otherwise end the
        // string at once.
        QTest::newRow("not a bookmark") << QByteArray("\x00\x01 garbage", 10);
        QTest::newRow("a folder that is gone") << QByteArray(R"({"v":1,"path":"/nonexistent/Downloads","dev":1,"ino":2})");
    }

    void withoutAFolderNothingIsWatched()
    {
        QFETCH(QByteArray, bookmark);
        // The empty row leaves the key absent instead of storing an empty value.
        if (!bookmark.isEmpty())
            setBookmark(bookmark);
        watcher->start();
        QVERIFY(!watcher->isWatching());
    }

    void newFilesArriveInNameOrder()
    {
        QDir().mkpath(watched());
        QVERIFY(write(watched("already there.txt")));
        QVERIFY(write(watched(".hidden-before")));
        watch(watched());
        QSignalSpy arrived(watcher.get(), &FolderWatcher::arrived);
        QVERIFY(write(watched("b.txt")));
        QVERIFY(write(watched("a.txt")));
        QVERIFY(write(watched("Z.txt")));
        QVERIFY(write(watched(".hidden")));
        // Capital Z (U+005A) sorts before a (U+0061). The two files present before the start and
        // the hidden one must stay out.
        QTRY_COMPARE(names(), (QStringList { "Z.txt", "a.txt", "b.txt" }));
        // Three files, one signal: they were taken in as a single batch.
        QCOMPARE(arrived.count(), 1);
        QCOMPARE(fixture.store->model().shelves.first().items.first().path, watched("Z.txt"));
    }

    // "caf\xE9.txt" in Latin-1: its name arrives and its file is found through its bytes.
    void aNameThatIsNotUtf8Arrives()
    {
        watch(watched());
        // The name is joined as bytes because E9 followed by a dot is not valid UTF-8 and would
        // not survive an ordinary QString conversion.
        const QByteArray bytes = QFile::encodeName(watched()) + "caf\xE9.txt";
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        QTRY_COMPARE(fixture.store->model().shelves.first().items.size(), 1);
        const ShelfItem item = fixture.store->model().shelves.first().items.first();
        QCOMPARE(NativePath::encode(item.path), bytes);
        QCOMPARE(fixture.store->url(item), item.path);
        // QDir, which empties the test folder, skips such names.
        ::unlink(bytes.constData());
    }

    void aDownloadArrivesOnceUnderItsFinalName()
    {
        watch(watched());
        QSignalSpy arrived(watcher.get(), &FolderWatcher::arrived);
        QVERIFY(write(watched("x.crdownload"), "half"));
        QVERIFY(write(watched("y.part"), "half"));
        QVERIFY(write(watched("z.download"), "half"));
        QVERIFY(QFile::rename(watched("x.crdownload"), watched("x.pdf")));
        QTRY_COMPARE(names(), QStringList { "x.pdf" });
        QCOMPARE(arrived.count(), 1);
        // A later arrival shows the unfinished ones were looked at and left out.
        QVERIFY(write(watched("later.txt")));
        QTRY_COMPARE(names(), (QStringList { "later.txt", "x.pdf" }));
    }

    void aRenamedFileArrivesUnderItsNewName()
    {
        QDir().mkpath(watched());
        QVERIFY(write(watched("old name.txt")));
        watch(watched());
        // The file itself is old, but its new name was not there at the start, so it counts as an
        // arrival.
        QVERIFY(QFile::rename(watched("old name.txt"), watched("new name.txt")));
        QTRY_COMPARE(names(), QStringList { "new name.txt" });
    }

    void stoppedOrSwitchedWatchingTakesNothingMore()
    {
        watch(watched());
        QVERIFY(write(watched("before switching.txt")));
        // Another folder is chosen before the look at the first one is due.
        watch(fixture.home.filePath("Screenshots"));
        QVERIFY(write(fixture.home.filePath("Screenshots/shot.png")));
        // Had the first folder still been looked at, its file would be listed here too.
        QTRY_COMPARE(names(), QStringList { "shot.png" });
        watcher->stop();
        QVERIFY(!watcher->isWatching());
    }

    void ordersByCodePointsOfTheComposedForm_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("ordered");
        QTest::newRow("capitals first") << QStringList { "b", "a", "Z" } << QStringList { "Z", "a", "b" };
        // The e and U+0301 compose to U+00E9, which is above f (U+0066); uncomposed, the plain e
        // would come first. The returned name keeps its decomposed spelling.
        QTest::newRow("composed accent after f") << QStringList { QString("e\u0301.txt"), "f.txt" } << QStringList { "f.txt", QString("e\u0301.txt") };
        // In UTF-16 the emoji U+1F600 starts with D83D, below FF21, so comparing units would
        // reverse this pair.
        QTest::newRow("code points, not UTF-16 units")
            << QStringList { QString::fromUtf8("\U0001F600"), QString::fromUtf8("\uFF21") }
            << QStringList { QString::fromUtf8("\uFF21"), QString::fromUtf8("\U0001F600") };
        // 10 precedes 9 because the character 1 is below 9; numeric value plays no part.
        QTest::newRow("digits by character") << QStringList { "10", "9", "1" } << QStringList { "1", "10", "9" };
    }

    void ordersByCodePointsOfTheComposedForm()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, ordered);
        QCOMPARE(FolderWatcher::ordered(names), ordered);
    }
};

QTEST_GUILESS_MAIN(TestFolderWatcher)
#include "tst_FolderWatcher.moc"
