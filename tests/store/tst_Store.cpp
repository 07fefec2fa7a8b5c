#include "DataFile.h"
#include "SmallFileSystem.h"
#include "Store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

ShelfItem textItem(const QString& text)
{
    ShelfItem item;
    item.id = QUuid::createUuid();
    item.text = text;
    item.name = text;
    return item;
}

ShelfModel changed(ShelfModel model, const QString& text = "x")
{
    model.add({ textItem(text) });
    return model;
}

// Makes a folder that not even root can change, for as long as the guard lives.
class Unwritable {
public:
    explicit Unwritable(const QString& folder) : path(folder)
    {
        if (geteuid() == 0)
            locked = QProcess::execute("chattr", { "+i", path }) == 0;
        else
            locked = QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    ~Unwritable()
    {
        if (geteuid() == 0)
            QProcess::execute("chattr", { "-i", path });
        else
            QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool ok() const { return locked; }

private:
    QString path;
    bool locked = false;
};
}

class TestStore : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString dataFile() const { return dir.filePath("Dovrel.json"); }
    QString items() const { return dir.filePath("Shelf items"); }

private slots:
    void init()
    {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
    }

    void firstLaunchWritesNothingUntilAChange()
    {
        Store store(dataFile(), items());
        QCOMPARE(store.model().shelves.size(), 1);
        QCOMPARE(store.model().shelves[0].name, QString("Shelf"));
        QVERIFY(!store.model().currentID);
        QVERIFY(!QFileInfo::exists(dataFile()));
        QVERIFY(!store.notice());
        store.setModel(changed(store.model()));
        QVERIFY(QFileInfo::exists(dataFile()));
        QCOMPARE(DataFile::read(contents(dataFile()))->shelves[0].items.size(), 1);
    }

    void savesOnlyRealChangesButAlwaysNotifies()
    {
        Store store(dataFile(), items());
        QSignalSpy spy(&store, &Store::changed);
        store.setModel(changed(store.model()));
        QCOMPARE(spy.count(), 1);
        QVERIFY(QFile::remove(dataFile()));
        store.setModel(ShelfModel(store.model()));
        QCOMPARE(spy.count(), 2);
        QVERIFY(!QFileInfo::exists(dataFile()));
        store.setModel(changed(store.model(), "y"));
        QVERIFY(QFileInfo::exists(dataFile()));
    }

    void writesOwnerOnly()
    {
        Store store(dataFile(), items());
        store.setModel(changed(store.model()));
        const auto permissions = QFile::permissions(dataFile());
        QCOMPARE(permissions & (QFileDevice::ReadOwner | QFileDevice::WriteOwner), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(permissions & 0x00FF, QFileDevice::Permissions());
    }

    void defaultDataFolderIsOwnerOnly()
    {
        const auto file = Store::defaultFile();
        QVERIFY(file);
        QVERIFY(file->startsWith(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))));
        QVERIFY(file->endsWith("/Dovrel/Dovrel.json"));
        const auto permissions = QFile::permissions(QFileInfo(*file).path());
        QCOMPARE(permissions & 0x00FF, QFileDevice::Permissions());
        QVERIFY(Store::itemsFolder().endsWith("/Dovrel/Shelf items"));
        QVERIFY(QFileInfo(Store::itemsFolder()).isDir());
    }

    void emptyDocumentsReadAsOneDefaultShelf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("{}") << QByteArray("{}");
        QTest::newRow("no shelves") << QByteArray(R"({"shelves":[]})");
    }

    void emptyDocumentsReadAsOneDefaultShelf()
    {
        QFETCH(QByteArray, bytes);
        write(dataFile(), bytes);
        Store store(dataFile(), items());
        QCOMPARE(store.model().shelves.size(), 1);
        QVERIFY(store.model().shelves[0].items.isEmpty());
        QVERIFY(!store.notice());
    }

    void emptiesUnpinnedShelvesButLeavesTheFileUntilAChange()
    {
        ShelfModel model;
        model.shelves[0].pinned = true;
        model.shelves[0].items = { textItem("kept") };
        model.newShelf();
        model.shelves[1].items = { textItem("dropped") };
        const QByteArray bytes = *DataFile::write(model);
        write(dataFile(), bytes);

        Store store(dataFile(), items());
        QCOMPARE(store.model().shelves[0].items.size(), 1);
        QVERIFY(store.model().shelves[1].items.isEmpty());
        QCOMPARE(contents(dataFile()), bytes);

        Store keeping(dataFile(), items(), false);
        QCOMPARE(keeping.model().shelves[1].items.size(), 1);
    }

    void setsAnUndecodableFileAside()
    {
        write(dataFile(), "{not json");
        const QDateTime before = QDateTime::currentDateTime();
        Store store(dataFile(), items());
        QVERIFY(store.setAside());
        const QString name = QFileInfo(*store.setAside()).fileName();
        QVERIFY2(QRegularExpression(R"(^Dovrel\.unreadable-\d{4}-\d\d-\d\d-\d{6}(-\d+)?\.json$)").match(name).hasMatch(), qPrintable(name));
        QVERIFY(name.contains(QLocale::c().toString(before, "yyyy-MM-dd")) || name.contains(QLocale::c().toString(QDateTime::currentDateTime(), "yyyy-MM-dd")));
        QCOMPARE(contents(*store.setAside()), QByteArray("{not json"));
        QVERIFY(!QFileInfo::exists(dataFile()));
        QVERIFY(!store.saveBlocked());
        QCOMPARE(*store.notice(), QString("Your earlier shelves could not be opened. A copy was kept as \u201C%1\u201D, so nothing in it is lost.").arg(name));
        store.setModel(changed(store.model()));
        QVERIFY(DataFile::read(contents(dataFile())));
        QCOMPARE(contents(*store.setAside()), QByteArray("{not json"));
    }

    void putAsideNumbersCopiesWithTheSameStamp()
    {
        const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
        for (const char* expected : { "Dovrel.unreadable-2026-03-04-050607.json", "Dovrel.unreadable-2026-03-04-050607-2.json",
                 "Dovrel.unreadable-2026-03-04-050607-3.json" }) {
            write(dataFile(), expected);
            const auto moved = Store::putAside(dataFile(), now);
            QVERIFY(moved);
            QCOMPARE(QFileInfo(*moved).fileName(), QString(expected));
            QCOMPARE(contents(*moved), QByteArray(expected));
        }
    }

    void putAsideAlwaysEndsInJson()
    {
        const QString odd = dir.filePath("state.data");
        write(odd, "x");
        const auto moved = Store::putAside(odd, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        QVERIFY(moved);
        QCOMPARE(QFileInfo(*moved).fileName(), QString("state.unreadable-2026-01-02-030405.json"));
    }

    void anUnmovableUnreadableFileIsNeverTouched()
    {
        write(dataFile(), "{broken");
        Unwritable guard(dir.path());
        if (!guard.ok())
            QSKIP("cannot make a folder read-only here");
        Store store(dataFile(), items());
        QVERIFY(!store.setAside());
        QVERIFY(store.saveBlocked());
        QCOMPARE(*store.notice(), QString("Changes can't be saved right now. Your earlier shelves could not be read, so they are left exactly as they were."));
        store.setModel(changed(store.model()));
        QVERIFY(!store.saveFailed());
        QCOMPARE(contents(dataFile()), QByteArray("{broken"));
    }

    void aDataFileThatIsNotAFileBlocksSaving_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("folder") << "folder";
        QTest::newRow("pipe") << "pipe";
    }

    void aDataFileThatIsNotAFileBlocksSaving()
    {
        QFETCH(QString, kind);
        if (kind == "folder")
            QVERIFY(QDir().mkdir(dataFile()));
        else
            QCOMPARE(QProcess::execute("mkfifo", { dataFile() }), 0);
        Store store(dataFile(), items());
        QVERIFY(store.saveBlocked());
        store.setModel(changed(store.model()));
        QCOMPARE(QFileInfo(dataFile()).isDir(), kind == "folder");
        QVERIFY(QFileInfo::exists(dataFile()));
    }

    // A data file that is a link to nothing is a first launch; the save makes the file.
    void aDanglingLinkAsDataFile_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("savedAt");
        QTest::newRow("into a folder that exists") << "synced/Dovrel.json" << "synced/Dovrel.json";
        QTest::newRow("into a folder that is gone") << "gone/Dovrel.json" << "Dovrel.json";
    }

    void aDanglingLinkAsDataFile()
    {
        QFETCH(QString, target);
        QFETCH(QString, savedAt);
        QVERIFY(QDir().mkpath(dir.filePath("synced")));
        QVERIFY(QFile::link(dir.filePath(target), dataFile()));
        Store store(dataFile(), items());
        QVERIFY(!store.saveBlocked());
        QVERIFY(!store.notice());
        store.setModel(changed(store.model()));
        QVERIFY(!store.saveFailed());
        QCOMPARE(DataFile::read(contents(dir.filePath(savedAt)))->shelves[0].items.size(), 1);
    }

    void aFailedSaveIsReportedAndRetried()
    {
        const QString folder = dir.filePath("sub");
        QVERIFY(QDir().mkpath(folder));
        Store store(folder + "/Dovrel.json", items());
        QVERIFY(QDir(folder).removeRecursively());
        store.setModel(changed(store.model(), "a"));
        QVERIFY(store.saveFailed());
        QCOMPARE(*store.notice(), QString("Changes can't be saved right now. Check that there is free space on this device."));
        QVERIFY(QDir().mkpath(folder));
        QSignalSpy spy(&store, &Store::changed);
        store.setModel(changed(store.model(), "b"));
        QVERIFY(!store.saveFailed());
        QVERIFY(!store.notice());
        QCOMPARE(DataFile::read(contents(folder + "/Dovrel.json"))->shelves[0].items.size(), 2);
        QCOMPARE(spy.count(), 2);
    }

    // A shelf large enough to be saved on the worker: the last of quick changes reaches the
    // file, a failure is told once the save ends, and the store waits for its save when it goes.
    void aLargeShelfIsSavedInTheBackground()
    {
        const QString folder = dir.filePath("sub");
        const QString file = folder + "/Dovrel.json";
        QVERIFY(QDir().mkpath(folder));
        ShelfModel large;
        for (qsizetype i = 0; i < Store::backgroundSaveItems; ++i)
            large.shelves[0].items.append(textItem(QString::number(i)));
        {
            Store store(file, items(), false);
            store.setModel(large);
            store.setModel(changed(large, "a"));
            store.setModel(changed(changed(large, "a"), "b"));
            store.finishSaves();
            QCOMPARE(DataFile::read(contents(file))->shelves[0].items.size(), Store::backgroundSaveItems + 2);

            QVERIFY(QDir(folder).removeRecursively());
            QSignalSpy spy(&store, &Store::changed);
            store.setModel(large);
            QTRY_VERIFY(store.saveFailed());
            QCOMPARE(*store.notice(), QString("Changes can't be saved right now. Check that there is free space on this device."));
            QCOMPARE(spy.count(), 2);

            QVERIFY(QDir().mkpath(folder));
            store.setModel(changed(large, "c"));
        }
        QCOMPARE(DataFile::read(contents(file))->shelves[0].items.size(), Store::backgroundSaveItems + 1);
    }

    // Decoding costs several times the file's size in memory: a huge file is not read.
    void aHugeDataFileIsSetAsideUnread()
    {
        write(dataFile(), "{}" + QByteArray(DataFile::sizeLimit, ' '));
        Store store(dataFile(), items());
        QVERIFY(store.setAside());
        QCOMPARE(QFileInfo(*store.setAside()).size(), DataFile::sizeLimit + 2);
        QVERIFY(!QFileInfo::exists(dataFile()));
    }

    // Small files wait in the save's buffer until it is committed; large ones are written at once.
    void aFullDiskKeepsTheOldDataFile_data()
    {
        QTest::addColumn<int>("items");

        QTest::newRow("small file") << 3;
        QTest::newRow("file over the write buffer") << 400;
    }

    void aFullDiskKeepsTheOldDataFile()
    {
        QFETCH(int, items);
        SmallFileSystem disk;
        if (!disk.whyNot().isEmpty())
            QSKIP(qPrintable(disk.whyNot()));
        const QString file = disk.filePath("Dovrel.json");
        {
            Store first(file, disk.filePath("Shelf items"), false);
            ShelfModel model = first.model();
            for (int i = 0; i < items; ++i)
                model = changed(model, QString("item %1").arg(i));
            first.setModel(model);
            QVERIFY(!first.saveFailed());
        }
        const QByteArray before = contents(file);
        QVERIFY(!before.isEmpty());

        Store store(file, disk.filePath("Shelf items"), false);
        QVERIFY(disk.fill());
        store.setModel(changed(store.model(), QString(100, 'y')));
        QVERIFY(store.saveFailed());
        QCOMPARE(*store.notice(), QString("Changes can't be saved right now. Check that there is free space on this device."));
        QCOMPARE(contents(file), before);
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({ ".filler", "Dovrel.json" }));

        QVERIFY(disk.makeRoom());
        store.setModel(changed(store.model(), "z"));
        QVERIFY(!store.saveFailed());
        QCOMPARE(DataFile::read(contents(file))->shelves[0].items.size(), items + 2);
    }

    void loadingRemovesOnlyLeftoverSaveTemporaries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("removed");
        QTest::newRow("temporary") << "Dovrel.json.qZbTfL" << "file" << true;
        QTest::newRow("set aside") << "Dovrel.unreadable-2026-03-04-050607.json" << "file" << false;
        QTest::newRow("five letters") << "Dovrel.json.qZbTf" << "file" << false;
        QTest::newRow("seven letters") << "Dovrel.json.qZbTfLd" << "file" << false;
        QTest::newRow("another file's temporary") << "Other.json.qZbTfL" << "file" << false;
        QTest::newRow("link") << "Dovrel.json.qZbTfL" << "link" << false;
        QTest::newRow("folder") << "Dovrel.json.qZbTfL" << "folder" << false;
    }

    void loadingRemovesOnlyLeftoverSaveTemporaries()
    {
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        const QByteArray saved = *DataFile::write(changed(ShelfModel()));
        write(dataFile(), saved);
        const QString path = dir.filePath(name);
        const QString target = dir.filePath("target");
        write(target, "target");
        if (kind == "file")
            write(path, "{\"shelves\":[");
        else if (kind == "link")
            QVERIFY(QFile::link(target, path));
        else
            QVERIFY(QDir().mkpath(path + "/inside"));

        Store store(dataFile(), items(), false);
        QCOMPARE(QFileInfo(path).exists() || QFileInfo(path).isSymLink(), !removed);
        QCOMPARE(QFileInfo(path).isSymLink(), kind == "link");
        QCOMPARE(QFileInfo(path + "/inside").isDir(), kind == "folder");
        QCOMPARE(contents(target), QByteArray("target"));
        QCOMPARE(contents(dataFile()), saved);
        QCOMPARE(store.model().shelves[0].items.size(), 1);
    }

    void noFileKeepsEverythingInMemory()
    {
        Store store(std::nullopt, items());
        store.setModel(changed(store.model()));
        QCOMPARE(store.model().shelves[0].items.size(), 1);
        QVERIFY(!store.notice());
        QVERIFY(!store.saveFailed());
    }

    void loadingNeverGoesBelowZero()
    {
        Store store(std::nullopt, items());
        store.endLoading();
        QCOMPARE(store.loading(), 0);
        store.beginLoading();
        store.beginLoading();
        store.endLoading();
        QCOMPARE(store.loading(), 1);
    }

    void hidingTheNoticeIsPublished()
    {
        Store store(std::nullopt, items());
        QSignalSpy spy(&store, &Store::changed);
        store.hideNotice();
        store.hideNotice();
        QVERIFY(store.noticeHidden());
        QCOMPARE(spy.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestStore)
#include "tst_Store.moc"
