/*
 * Checks what a Store deletes from disk, and what it leaves, when items are removed or discarded,
 * shelves are cleared or deleted, old items expire, or a Store is constructed over an existing
 * items folder. init() makes a new temporary tree; a test then writes real files, saves a model to
 * the data file, builds a Store over both and compares the disk as well as the model. Files have
 * to be in place before construction, because constructing a Store can itself tidy the items
 * folder. storeWith() passes false as the third argument, while the tests of that tidying
 * construct a Store without it.
 */
#include "SetAsideNames.h"
#include "ShelfFiles.h"
#include "Store.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>
#include <unistd.h>

namespace {
// Fixed rather than random, so that a test can write the same text into a set-aside file and
// compare whole listings and results with it.
const QString first = QStringLiteral("0F6A54C2-9B1E-4F6B-8C39-1D2E3F4A5B6C");
const QString second = QStringLiteral("11111111-2222-4333-8444-555555555555");

// A folder bound over another place for as long as it lives, as `mount --bind` does.
class BindMount {
public:
    // The parameter hides the member of the same name, so the body has to say this->target to get
    // the encoded bytes. They are kept because the destructor needs the same path again.
    BindMount(const QString& source, const QString& target) : target(QFile::encodeName(target))
    {
        bound = ::mount(QFile::encodeName(source).constData(), this->target.constData(), nullptr, MS_BIND, nullptr) == 0;
    }
    // MNT_DETACH takes the mount out of the tree at once, even if a file in it is still open. A
    // mount left behind would keep the temporary tree from being removed and lead its removal into
    // the source folder.
    ~BindMount()
    {
        // After a failed mount there is nothing of ours to undo, and unmounting anyway could hit
        // something else mounted at that path.
        if (bound)
            ::umount2(target.constData(), MNT_DETACH);
    }
    bool ok() const { return bound; }

private:
    QByteArray target;
    bool bound = false;
};
}

// Stores over a data file and an items folder in a temporary tree, with real kept copies.
class tst_StoreRemoval : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root;
    // Paths inside root, set again by init(). The data file does not exist until storeWith() or
    // the test itself writes it.
    QString dataFile;
    QString items;
    QString userFile;

    // A kept copy at <items>/<uuid>/<name> and an item for it.
    ShelfItem kept(const QString& uuid, const QString& name = "copy.png")
    {
        // The uuid is the top entry of the items folder and the unit that is deleted, so
        // present(uuid) tells whether this copy is still there. Copying the returned item and
        // changing its id gives a second item for the same file.
        const QString path = items + "/" + uuid + "/" + name;
        ShelfFiles::write(path);
        return ShelfFiles::fileItem(path);
    }

    // The model is saved first because the Store reads it from the data file. After this call the
    // model passed in can still be used for the ids and items the Store began with.
    std::unique_ptr<Store> storeWith(const ShelfModel& model)
    {
        ShelfFiles::save(dataFile, model);
        return std::make_unique<Store>(dataFile, items, false);
    }

    // QFileInfo::exists() follows symbolic links, so a link whose target is gone counts as absent.
    // A test about a link itself has to ask isSymLink() instead.
    bool present(const QString& entry) const { return QFileInfo::exists(items + "/" + entry); }

private slots:
    void init()
    {
        // Qt Test calls init() before each test function and each data row. Assigning the new
        // folder destroys the previous QTemporaryDir, which deletes the last test's tree.
        root = std::make_unique<QTemporaryDir>();
        dataFile = root->path() + "/Dovrel.json";
        items = root->path() + "/Shelf items";
        userFile = root->path() + "/Documents/mine.txt";
        ShelfFiles::write(userFile, "mine");
        QVERIFY(QDir().mkpath(items));
    }

    void removingAUserFileLeavesIt()
    {
        // The path lies outside the items folder, which is what makes this the user's own file:
        // the item goes from the shelf, the file stays.
        const ShelfItem item = ShelfFiles::fileItem(userFile);
        auto store = storeWith(ShelfFiles::model({ ShelfFiles::shelf("A", { item }, true) }));
        store->remove(item);
        QCOMPARE(ShelfFiles::read(userFile), QByteArray("mine"));
        QVERIFY(store->shelf().items.isEmpty());
    }

    void keptCopyGoesWithItsLastItem()
    {
        const ShelfItem a = kept(first);
        // Same file, different id: two items on two shelves that share one kept copy.
        ShelfItem b = a;
        b.id = QUuid::createUuid();
        auto store = storeWith(ShelfFiles::model({ ShelfFiles::shelf("A", { a }, true), ShelfFiles::shelf("B", { b }, true) }));
        QSignalSpy changes(store.get(), &Store::changed);
        store->remove(a);
        // Shelf B still has an item for the copy, so the first removal changes only the model. The
        // second removal takes the last item and the folder with it. Each removal signals once,
        // whether or not anything is deleted from disk.
        QVERIFY(present(first));
        QCOMPARE(changes.count(), 1);
        store->remove(b);
        QVERIFY(!present(first));
        QCOMPARE(changes.count(), 2);
        // Only the copy's own folder goes; the items folder stays even when that leaves it empty.
        QVERIFY(QFileInfo(items).isDir());
    }

    void removeReleasesTheItem()
    {
        const ShelfItem item = kept(first);
        auto store = storeWith(ShelfFiles::model({ ShelfFiles::shelf("A", { item }, true) }));
        // Asking for the URL is also the setup: it puts the item among the opened ones, which
        // removal has to undo.
        QVERIFY(store->url(item));
        store->remove(item);
        QVERIFY(store->opened().isEmpty());
    }

    void discardOfItemsNeverAdded()
    {
        // Three items, two copies: onShelf is in the model, duplicate has a copy no shelf uses,
        // and sameCopy has a new id but points at the file of onShelf. Discarding the last two may
        // delete only the copy of duplicate.
        const ShelfItem onShelf = kept(first);
        ShelfItem duplicate = kept(second);
        ShelfItem sameCopy = onShelf;
        sameCopy.id = QUuid::createUuid();
        auto store = storeWith(ShelfFiles::model({ ShelfFiles::shelf("A", { onShelf }, true) }));
        store->discard({ duplicate, sameCopy });
        QVERIFY(!present(second));
        QVERIFY(present(first));
        QCOMPARE(store->shelf().items.size(), 1);
    }

    void symbolicLinkInTheItemsFolderGoesAsALink()
    {
        QTemporaryDir outside;
        ShelfFiles::write(outside.path() + "/keep.txt", "keep");
        QVERIFY(QFile::link(outside.path(), items + "/" + first));
        // The item's path runs through the link, so its top entry is the link. Deleting that entry
        // recursively through the link would empty the folder outside.
        const ShelfItem item = ShelfFiles::fileItem(items + "/" + first + "/keep.txt");
        auto store = storeWith(ShelfFiles::model({ ShelfFiles::shelf("A", { item }, true) }));
        store->remove(item);
        // isSymLink() looks at the entry itself, not its target, so this shows that the link is
        // gone while the next check shows that its target was not entered.
        QVERIFY(!QFileInfo(items + "/" + first).isSymLink());
        QCOMPARE(ShelfFiles::read(outside.path() + "/keep.txt"), QByteArray("keep"));
    }

    void clearKeepsSharedCopiesAndTheShelf()
    {
        const ShelfItem shared = kept(first);
        const ShelfItem own = kept(second);
        // A second item for the copy of shared, on a shelf that is not cleared; it alone keeps
        // that copy on disk.
        ShelfItem elsewhere = shared;
        elsewhere.id = QUuid::createUuid();
        ShelfModel model = ShelfFiles::model({ ShelfFiles::shelf("Work", { shared, own, ShelfFiles::textItem("t") }, true),
            ShelfFiles::shelf("Other", { elsewhere }, false) });
        auto store = storeWith(model);
        QVERIFY(store->url(own));
        store->clear();
        QVERIFY(present(first));
        QVERIFY(!present(second));
        QVERIFY(store->opened().isEmpty());
        QCOMPARE(store->shelf().name, QString("Work"));
        QVERIFY(store->shelf().pinned);
        QVERIFY(store->shelf().items.isEmpty());
        QCOMPARE(store->model().shelves[1].items.size(), 1);
        // The cleared model is already in the data file when clear() returns, with no further call
        // to save it.
        QCOMPARE(ShelfFiles::load(dataFile), store->model());
    }

    void deletingTheOnlyShelf()
    {
        const ShelfItem item = kept(first);
        const ShelfModel model = ShelfFiles::model({ ShelfFiles::shelf("Only", { item, ShelfFiles::fileItem(userFile) }, true) });
        auto store = storeWith(model);
        store->deleteShelf(model.shelves[0].id);
        QVERIFY(!present(first));
        QCOMPARE(ShelfFiles::read(userFile), QByteArray("mine"));
        QCOMPARE(store->model().shelves.size(), 1);
        // A shelf always remains: deleting the only one puts an empty-handed newcomer in its
        // place, with a new id and the default name, not the old shelf emptied.
        QVERIFY(store->model().shelves[0].id != model.shelves[0].id);
        QCOMPARE(store->shelf().name, QString("Shelf"));
    }

    void deletingAnUnknownShelfDeletesNothing()
    {
        const ShelfItem item = kept(first);
        auto store = storeWith(ShelfFiles::model({ ShelfFiles::shelf("A", { item }, true) }));
        // A new random id matches no shelf, so neither the model nor the disk may change, even
        // though there is only one shelf to choose.
        store->deleteShelf(QUuid::createUuid());
        QVERIFY(present(first));
        QCOMPARE(store->model().shelves.size(), 1);
    }

    void launchTidiesStrayEntries()
    {
        const ShelfItem pinned = kept(first);
        // Shelf U is not pinned, so its items are dropped at launch and no longer protect their
        // copy, although the data file lists them.
        const ShelfItem emptied = kept(second);
        ShelfFiles::write(items + "/stray.txt");
        ShelfFiles::write(items + "/22222222-3333-4444-8555-666666666666/left.png");
        ShelfFiles::write(items + "/" + first + "/extra.txt");
        ShelfFiles::save(dataFile, ShelfFiles::model({ ShelfFiles::shelf("P", { pinned }, true), ShelfFiles::shelf("U", { emptied }, false) }));
        Store store(dataFile, items);
        // Of the four top entries only the pinned item's folder is left. Hidden is included in the
        // listing so that an overlooked dot file would fail the comparison too.
        QCOMPARE(QDir(items).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList { first });
        // Tidying decides by top entry: a folder that is still needed keeps everything in it, even
        // files no item mentions.
        QVERIFY(QFileInfo::exists(items + "/" + first + "/extra.txt"));
        // The file still lists the emptied items until the next change.
        QCOMPARE(ShelfFiles::load(dataFile).shelves[1].items.size(), 1);
    }

    // The user's photos reached through the items folder: a link to them, the items folder
    // mounted over them, or a folder of them mounted inside it. Neither the launch's tidying
    // nor removing an item deletes them, and the notice says why nothing was tidied.
    void theUsersFilesInsideAreLeft_data()
    {
        // "link" replaces the items folder by a link, an empty text mounts over it, and other
        // values are the mount's place below it. The %1 in the notice is filled in by the test,
        // because the folder's path is known only then.
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("told");
        const QString link = "Copies Dovrel no longer needs were not deleted: its folder “%1” is a link to "
                             "another folder, so Dovrel deletes nothing there and your files in it stay as they are.";
        const QString mount = "Copies Dovrel no longer needs were not deleted: another drive or folder is mounted "
                              "in its folder “%1”, so Dovrel deletes nothing there and your files in it stay as they are.";
        QTest::newRow("items folder is a link") << "link" << link;
        QTest::newRow("items folder is a bind mount") << "" << mount;
        QTest::newRow("bind mount as a kept copy's folder") << second << mount;
        QTest::newRow("bind mount inside a kept copy's folder") << second + "/Photos" << mount;
    }

    void theUsersFilesInsideAreLeft()
    {
        QFETCH(QString, how);
        QFETCH(QString, told);
        const QString photos = root->path() + "/Photos";
        ShelfFiles::write(photos + "/holiday.jpg", "holiday");
        // The photos get a folder named like a kept copy, so that with the link or the mount over
        // the items folder the item's path below leads to a user's file.
        ShelfFiles::write(photos + "/" + second + "/b.jpg", "b");
        const QStringList before = ShelfFiles::listing(photos);
        std::unique_ptr<BindMount> bound;
        if (how == "link") {
            // A link cannot be created where a folder already stands.
            QVERIFY(QDir(items).removeRecursively());
            QVERIFY(QFile::link(photos, items));
        } else {
            // Only the rows that mount are skipped; the link row runs for every user.
            if (::geteuid() != 0)
                QSKIP("bind mounts need root");
            const QString place = how.isEmpty() ? items : items + "/" + how;
            QVERIFY(QDir().mkpath(place));
            bound = std::make_unique<BindMount>(photos, place);
            QVERIFY(bound->ok());
        }
        const ShelfItem item = ShelfFiles::fileItem(items + "/" + second + "/b.jpg");
        auto store = storeWith(ShelfFiles::model({ ShelfFiles::shelf("U", { item }, false) }));
        // The first Store has written the data file, so this one launches over the same state and
        // meets the link or mount. Both Stores are declared after bound and are therefore
        // destroyed before the unmount.
        Store launched(dataFile, items);
        QCOMPARE(launched.notice().value_or("nothing told"), told.arg(items));
        store->remove(item);
        // One listing covers both deletions, the launch's and the removal's, since it was taken
        // before either Store existed.
        QCOMPARE(ShelfFiles::listing(photos), before);
    }

    // Nothing is told where tidying may go ahead, even with nothing to tidy.
    void aPlainItemsFolderTellsNothing()
    {
        ShelfFiles::write(items + "/" + first + "/a.png");
        // The saved model has no item for the copy, so tidying deletes it; that shows the missing
        // notice does not come from tidying being skipped.
        ShelfFiles::save(dataFile, ShelfModel());
        Store store(dataFile, items);
        QVERIFY(!present(first));
        QVERIFY(!store.notice());
    }

    void launchKeepsWhatASetAsideFileMentions()
    {
        ShelfFiles::write(items + "/" + first + "/a.png");
        ShelfFiles::write(items + "/" + second + "/b.png");
        // The text is not valid JSON, so the UUID can only be found as plain text. Neither copy is
        // in the model; the mention alone separates the one kept from the one deleted.
        ShelfFiles::write(root->path() + "/Dovrel.unreadable-2024-01-02-030405.json", "{ broken " + first.toUtf8());
        ShelfFiles::save(dataFile, ShelfModel());
        Store store(dataFile, items);
        QVERIFY(present(first));
        QVERIFY(!present(second));
    }

    void nothingIsTidiedWhenReadingFails_data()
    {
        QTest::addColumn<bool>("folderInstead");
        QTest::newRow("undecodable, set aside") << false;
        QTest::newRow("cannot be read") << true;
    }

    void nothingIsTidiedWhenReadingFails()
    {
        QFETCH(bool, folderInstead);
        ShelfFiles::write(items + "/" + first + "/a.png");
        // A folder at the data file's path exists but cannot be read as a file, whereas broken
        // JSON can be read but not decoded. Only the second is set aside. In both cases the needed
        // copies are unknown, so none may be deleted.
        if (folderInstead)
            QVERIFY(QDir().mkpath(dataFile));
        else
            ShelfFiles::write(dataFile, "{ not json");
        Store store(dataFile, items);
        QVERIFY(present(first));
        QCOMPARE(store.setAside().has_value(), !folderInstead);
    }

    void customDataFileLeavesTheDefaultItemsFolder()
    {
        const QString defaultItem = Store::itemsFolder() + "/" + first + "/a.png";
        ShelfFiles::write(defaultItem);
        ShelfFiles::save(dataFile, ShelfModel());
        // The items folder is left to its default while the data file is not the default one. This
        // model says nothing about the copies there, so they must not be judged by it.
        Store store(dataFile);
        QVERIFY(QFileInfo::exists(defaultItem));
        // The default folder is outside the temporary tree, so init() does not clear it for the
        // next test.
        QDir(Store::itemsFolder() + "/" + first).removeRecursively();
    }

    void defaultDataFileTidiesTheDefaultItemsFolder()
    {
        // The counterpart of the previous test: with the default data file, the default items
        // folder is tidied.
        const QString stray = Store::itemsFolder() + "/" + first;
        ShelfFiles::write(stray + "/a.png");
        ShelfFiles::save(Store::defaultFile().value(), ShelfModel());
        Store store(Store::defaultFile());
        QVERIFY(!QFileInfo::exists(stray));
        QFile::remove(Store::defaultFile().value());
    }

    void setAsideText()
    {
        // Three entries to look for. The first UUID is written after 1,048,576 - 10 spaces, so 10
        // of its 36 characters end the first mebibyte and 26 begin the next; a search of each
        // piece alone would miss it.
        ShelfFiles::write(items + "/" + first + "/a.png");
        ShelfFiles::write(items + "/" + second + "/b.png");
        ShelfFiles::write(items + "/stray.txt");
        // Across the end of the first piece read.
        ShelfFiles::write(root->path() + "/Dovrel.unreadable-2024-01-01-000000.json", QByteArray(1024 * 1024 - 10, ' ') + first.toUtf8());
        // The byte FF never occurs in valid UTF-8, so one bad byte must not hide the names after
        // it.
        ShelfFiles::write(root->path() + "/Dovrel.unreadable-2024-01-01-000000-2.json", QByteArray("tw\xffo stray.txt"));
        // The name starts with another data file's base name, so its mention of the second UUID
        // must not count.
        ShelfFiles::write(root->path() + "/Other.unreadable-2024-01-01-000000.json", second.toUtf8());
        QVERIFY(QDir().mkpath(root->path() + "/Dovrel.unreadable-folder"));
        const QString text = Store::setAsideText(dataFile, items);
        // One name per line, and the order is compared too: the entry from the file ending in -2
        // comes first. The folder with a matching name adds nothing.
        QCOMPARE(text.split(u'\n'), (QStringList { "stray.txt", first }));
        QCOMPARE(Store::setAsideText(root->path() + "/none/Dovrel.json", items), QString());
    }

    void aSetAsideFileIsReadOnce()
    {
        ShelfFiles::write(items + "/" + first + "/a.png");
        ShelfFiles::write(items + "/" + second + "/b.png");
        const QString setAside = root->path() + "/Dovrel.unreadable-2024-01-01-000000.json";
        ShelfFiles::write(setAside, "{ broken " + first.toUtf8());
        QCOMPARE(Store::setAsideText(dataFile, items), first);
        // The call above has left this file behind with its result. Swapping the UUID in it makes
        // a remembered answer differ from a freshly read one.
        const QString memo = SetAsideNames::rememberedFile(setAside);
        // What was found is used as it was remembered, without reading the file again.
        ShelfFiles::write(memo, ShelfFiles::read(memo).replace(first.toUtf8(), second.toUtf8()));
        QCOMPARE(Store::setAsideText(dataFile, items), second);
        // A file that changed since is read again.
        ShelfFiles::write(setAside, "{ broken again " + first.toUtf8());
        QCOMPARE(Store::setAsideText(dataFile, items), first);
    }

    void expiryRemovesEachItemInTurn()
    {
        // Taken once and passed to expireOld(), so that ages are exact: with a limit of 1 hour,
        // items from 7,200 seconds ago are too old and the fresh one has age zero.
        const Date now = Date::now();
        const Date old = now.addingSeconds(-2 * 3600);
        ShelfItem a = kept(first);
        ShelfItem b = ShelfFiles::fileItem(userFile, old);
        ShelfItem c = ShelfFiles::textItem("old", old);
        ShelfItem fresh = ShelfFiles::textItem("fresh", now);
        a.added = old;
        ShelfItem pinnedCopy = kept(second);
        pinnedCopy.added = old;
        ShelfItem sharedWithPinned = pinnedCopy;
        sharedWithPinned.id = QUuid::createUuid();
        auto store = storeWith(ShelfFiles::model({ ShelfFiles::shelf("U", { a, b, fresh, c, sharedWithPinned }, false),
            ShelfFiles::shelf("P", { pinnedCopy }, true) }));
        // Opened before the expiry so that the check of opened() can tell released items from the
        // pinned one, which must stay open.
        for (const ShelfItem& item : { a, b, pinnedCopy })
            QVERIFY(store->url(item));
        QSignalSpy changes(store.get(), &Store::changed);

        store->expireOld(1, now);
        // Four of the five items on shelf U are old, and each is removed with its own signal. The
        // pinned shelf's item is just as old but does not expire.
        QCOMPARE(changes.count(), 4);
        QCOMPARE(store->model().shelves[0].items, QList<ShelfItem> { fresh });
        QCOMPARE(store->model().shelves[1].items, QList<ShelfItem> { pinnedCopy });
        QCOMPARE(store->opened().keys(), QList<QUuid> { pinnedCopy.id });
        QVERIFY(!present(first));
        // sharedWithPinned is gone, but the pinned item still uses the same copy.
        QVERIFY(present(second));
        QCOMPARE(ShelfFiles::read(userFile), QByteArray("mine"));
        QCOMPARE(ShelfFiles::load(dataFile), store->model());
    }

    void expiryWithoutAnIntervalDoesNothing_data()
    {
        QTest::addColumn<double>("hours");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("negative") << -1.0;
        // Every ordered comparison with NaN is false, so a test for hours <= 0 alone would let it
        // through.
        QTest::newRow("not a number") << qQNaN();
    }

    void expiryWithoutAnIntervalDoesNothing()
    {
        QFETCH(double, hours);
        // Old and on a shelf that is not pinned, so only the unusable interval can keep it.
        const ShelfItem item = ShelfFiles::textItem("old", Date(0));
        auto store = storeWith(ShelfFiles::model({ ShelfFiles::shelf("U", { item }, false) }));
        QSignalSpy changes(store.get(), &Store::changed);
        store->expireOld(hours);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(store->shelf().items.size(), 1);
    }

    void topEntry_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<QString>("entry");
        QTest::newRow("UUID and name") << first + "/a.png" << first;
        QTest::newRow("name") << "a.png" << "a.png";
        QTest::newRow("leading slash") << "/a.png" << "a.png";
        // With no name to find, the text comes back unchanged rather than empty.
        QTest::newRow("only slashes") << "//" << "//";
    }

    void topEntry()
    {
        QFETCH(QString, part);
        QFETCH(QString, entry);
        QCOMPARE(Store::topEntry(part), entry);
    }
};

// Runs with a QCoreApplication, so no display is needed. The moc output is included below because
// the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(tst_StoreRemoval)
#include "tst_StoreRemoval.moc"
