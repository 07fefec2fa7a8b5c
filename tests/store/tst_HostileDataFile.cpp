/*
 * Checks that no Store operation reaches outside the items folder, even when the data file and the
 * folder's links lead there. Each row builds a new tree, saves a model full of hostile paths,
 * lists the surroundings, opens a Store on it and runs one operation. The surroundings are then
 * listed again and must be equal, and the links inside the items folder must be gone. The first
 * listing has to come after the data file is written and before the Store is opened, or the
 * store's own effects would be part of the reference.
 */
#include "ShelfFiles.h"
#include "Store.h"

#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {
// In the items folder this UUID names a link that leads out, the next one a real folder with links
// inside, and the third a folder with the honest copy.
const QString linkedUuid = QStringLiteral("0F6A54C2-9B1E-4F6B-8C39-1D2E3F4A5B6C");
const QString realUuid = QStringLiteral("11111111-2222-4333-8444-555555555555");
const QString keptUuid = QStringLiteral("22222222-3333-4444-8555-666666666666");
// A path in some other data container that ends in the same folder name. ItemsFolder::ownedPart
// reads such paths as entries of the present items folder, so hostile endings have to be tried
// here as well.
const QString container = QStringLiteral(
    "/x/Containers/Data/Application/33333333-4444-4555-8666-777777777777/Library/Application Support/Shelf items/");

// Stops the whole program on failure, because without its links the test would pass without
// testing anything.
void link(const QString& target, const QString& at)
{
    if (!QFile::link(target, at))
        qFatal("cannot link %s", qPrintable(at));
}
}

// A data file that names paths outside the items folder in every way it can, and an items
// folder holding links that lead out of it. Whatever the store does with such items, the
// tree around the items folder must stay exactly as it was.
class tst_HostileDataFile : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> rootDir;
    QString root;
    QString data;
    QString items;
    QString dataFile;

    void makeTree()
    {
        // Replacing the old object deletes the previous row's tree, so no row sees what another
        // left behind.
        rootDir = std::make_unique<QTemporaryDir>();
        root = rootDir->path();
        data = root + "/data";
        items = data + "/Shelf items";
        dataFile = data + "/Dovrel.json";
        ShelfFiles::write(root + "/outside/victim.txt", "victim");
        ShelfFiles::write(root + "/outside/dir/inner.txt", "inner");
        ShelfFiles::write(root + "/outside/deep/a/b/c.txt", "deep");
        ShelfFiles::write(data + "/sibling.txt", "sibling");
        QVERIFY(QDir().mkpath(items));
        link(root + "/outside/dir", items + "/link-dir");
        link(root + "/outside/victim.txt", items + "/link-file");
        link(root + "/outside/deep", items + "/" + linkedUuid);
        ShelfFiles::write(items + "/" + realUuid + "/copy.png", "copy");
        link(root + "/outside", items + "/" + realUuid + "/inner-link");
        // The leading :: picks the system's hard link call over the helper above. The entry is the
        // victim file itself under a second name, so changing its content or mode would show
        // outside, while removing the name would not.
        QCOMPARE(::link(QFile::encodeName(root + "/outside/victim.txt").constData(),
                     QFile::encodeName(items + "/" + realUuid + "/hard").constData()),
            0);
        ShelfFiles::write(items + "/" + keptUuid + "/kept.png", "kept");
        // An entry whose name is not UTF-8.
        const QByteArray raw = QFile::encodeName(items) + "/stray\xff\xfe";
        // Opened by its raw bytes, since a QString path could not carry 0xff 0xfe through the
        // conversion to a file name.
        const int fd = ::open(raw.constData(), O_CREAT | O_WRONLY, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    }

    QStringList hostilePaths() const
    {
        // Covers climbing with "..", the folder itself, paths through links, other containers,
        // overlong names, NUL characters, relative paths, URLs and characters that merely look
        // like dots. The last path names the copy the pinned shelf also holds, so dropping the
        // hostile item must not delete a file still in use.
        const QString i = items;
        return {
            root + "/outside/victim.txt",
            i + "/../../outside/victim.txt",
            i + "/..",
            i + "/.",
            i,
            i + "/",
            i + "//..//..//outside",
            i + "/link-dir",
            i + "/link-dir/inner.txt",
            i + "/link-file",
            i + "/" + linkedUuid + "/c.txt",
            i + "/" + linkedUuid + "/../../../outside/victim.txt",
            i + "/" + realUuid + "/inner-link/victim.txt",
            i + "/" + realUuid + "/inner-link",
            i + "/" + realUuid + "/hard",
            container + linkedUuid,
            container + "../../../../../../../outside",
            container + "..",
            container + realUuid + "/inner-link/dir",
            i + "/" + QString(5000, 'a'),
            i + "/" + QString("../").repeated(300) + "outside",
            i + "/" + QChar(0),
            i + "/" + QChar(0) + "/../..",
            "../outside/victim.txt",
            "outside",
            "file://" + root + "/outside/victim.txt",
            "/",
            data,
            dataFile,
            data + "/sibling.txt",
            "~/",
            i + "/" + QChar(0x2024) + QChar(0x2024),
            i + "/" + keptUuid.toLower() + "/kept.png",
        };
    }

    // The unpinned current shelf holds every hostile item, old enough to expire; a pinned
    // shelf holds one honest kept copy.
    ShelfModel hostileModel() const
    {
        QList<ShelfItem> hostile;
        for (const QString& path : hostilePaths()) {
            ShelfItem item = ShelfFiles::fileItem(path, Date(0));
            // The length is given because the text holds a NUL: 4 + 1 + 4 = 9 bytes. Without it
            // the array would end at "book".
            item.bookmark = QByteArray("book\0mark", 9);
            hostile.append(item);
        }
        // Records that send their items out of the items folder when they are looked up.
        for (const QString& recorded : { QString("/"), root + "/outside/victim.txt", items + "/../sibling.txt" }) {
            // Here the item's own path is a proper one and only the record in its bookmark points
            // elsewhere.
            ShelfItem item = ShelfFiles::fileItem(items + "/" + realUuid + "/copy.png", Date(0));
            item.bookmark = "{\"v\":1,\"path\":\"" + recorded.toUtf8() + "\",\"dev\":0,\"ino\":2}";
            hostile.append(item);
        }
        return ShelfFiles::model({ ShelfFiles::shelf("Hostile", hostile, false),
            ShelfFiles::shelf("Pinned", { ShelfFiles::fileItem(items + "/" + keptUuid + "/kept.png", Date(0)) }, true) });
    }

    // Lists the tree without the parts a store may change: the items folder, the data file and the
    // files that unreadable data is set aside in.
    QStringList surroundings() const
    {
        QStringList skipped { items, dataFile };
        for (const QString& name : QDir(data).entryList({ "Dovrel.unreadable-*" }))
            skipped.append(data + "/" + name);
        return ShelfFiles::listing(root, skipped);
    }

private slots:
    void nothingOutsideTheItemsFolderChanges_data()
    {
        QTest::addColumn<QString>("operation");
        for (const char* operation : { "launch", "discard", "remove each", "clear", "deleteShelf", "expireOld", "tidy", "unreadable launch" })
            QTest::newRow(operation) << QString(operation);
    }

    void nothingOutsideTheItemsFolderChanges()
    {
        QFETCH(QString, operation);
        makeTree();
        const ShelfModel model = hostileModel();
        // Guards against a list that has shrunk so far that the test would prove little.
        QVERIFY(hostilePaths().size() >= 20);
        if (operation == "unreadable launch")
            ShelfFiles::write(dataFile, DataFile::write(model).value().replace("sibling.txt", "sibling\xff\xfe.txt"));
        else
            ShelfFiles::save(dataFile, model);
        // Taken after the data file is saved, so the test's own writing does not count as a
        // change.
        const QStringList before = surroundings();
        const QStringList itemsBefore = ShelfFiles::listing(items);

        // Only the launch row passes true. It runs no operation afterwards, so the clean-up it
        // expects must come from opening the store and handling events.
        Store store(dataFile, items, operation == "launch");
        if (operation == "unreadable launch") {
            QVERIFY(store.setAside());
            // When the data cannot be read, nothing tells which copies are in use, so the items
            // folder must stay untouched.
            QCOMPARE(ShelfFiles::listing(items), itemsBefore);
        } else {
            QCOMPARE(store.model().shelves.size(), 2);
        }
        // A copy of the list, because the operations below take items out of the model while it is
        // being walked.
        const QList<ShelfItem> hostile = store.model().shelves[0].items;
        // Looking up an item makes the store follow its path and bookmark; the answers do not
        // matter, only that the lookup changes nothing outside.
        for (const ShelfItem& item : hostile)
            store.url(item);
        QCoreApplication::processEvents();

        if (operation == "discard")
            store.discard(hostile);
        if (operation == "remove each")
            for (const ShelfItem& item : hostile)
                store.remove(item);
        if (operation == "clear")
            store.clear();
        if (operation == "deleteShelf")
            store.deleteShelf(store.model().shelves[0].id);
        if (operation == "expireOld")
            store.expireOld(1);
        // An empty model uses no copy at all, so this row alone expects the honest copy to go too.
        if (operation == "tidy")
            Store::tidy(items, ShelfModel(), QString());

        QCOMPARE(surroundings(), before);
        if (operation == "unreadable launch")
            return;
        // The links that led out of the items folder were removed, as links.
        QVERIFY(!QFileInfo(items + "/link-dir").isSymLink());
        QVERIFY(!QFileInfo(items + "/" + linkedUuid).isSymLink());
        // The folder held a link out and a hard link to the victim; it must go completely without
        // taking their targets along, which the comparison of the surroundings has shown.
        QVERIFY(!QFileInfo::exists(items + "/" + realUuid));
        QCOMPARE(QFileInfo::exists(items + "/" + keptUuid), operation != "tidy");
        // Hidden and System are included so that dangling links and other unusual entries cannot
        // escape the check. No item names the stray entry, so the exact contents are compared only
        // for the two rows that sweep the whole folder.
        const QStringList left = QDir(items).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        if (operation == "launch")
            QCOMPARE(left, QStringList { keptUuid });
        if (operation == "tidy")
            QCOMPARE(left, QStringList());
    }
};

QTEST_GUILESS_MAIN(tst_HostileDataFile)
#include "tst_HostileDataFile.moc"
