/*
 * Drops made-up providers on an Intake and checks what ends up on the shelf and in the items
 * folder. Each test gets a new Store and Intake over an emptied home folder. Providers complete on
 * worker threads, so the tests wait until Store::loading() is back at 0 before they look at the
 * shelf. Files under own() are expected to be referenced where they are, while those under
 * temporary() and bare data are expected to be copied into the items folder. Plans are also
 * checked by themselves, from lists of types.
 */
#include "DropProviders.h"
#include "HomeOutsideTemporary.h"
#include "Intake.h"
#include "NativePath.h"
#include "PngBytes.h"
#include "Store.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <fcntl.h>
#include <unistd.h>

namespace {
using Plan = DropPlan;

// Creates the parent folder first, so tests can name nested paths freely. Existing content is
// replaced, and a short write counts as failure.
bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Uses the global pool because cleanup() waits for that same pool to finish.
void onWorker(std::function<void()> work)
{
    QThreadPool::globalInstance()->start(std::move(work));
}

// A provider that loads like a dropped one: its completions come on a worker thread.
DropProvider provider(const QStringList& registered)
{
    DropProvider provider;
    provider.registered = registered;
    return provider;
}

// Takes the path by value, since the load runs after this function returned. The file need not
// exist.
DropProvider fileProvider(const QString& path)
{
    DropProvider p = provider({ "public.file-url" });
    p.loadUrl = [path](DropProvider::UrlCompletion done) { onWorker([=] { done(QUrl::fromLocalFile(path)); }); };
    return p;
}

DropProvider textProvider(const QString& text)
{
    DropProvider p = provider({ "public.utf8-plain-text" });
    p.loadString = [text](DropProvider::StringCompletion done) { onWorker([=] { done(text); }); };
    return p;
}

// Offers plain text as a type without setting loadString, so use it with addresses whose link load
// succeeds.
DropProvider linkProvider(const QString& address)
{
    DropProvider p = provider({ "public.url", "public.plain-text" });
    p.loadUrl = [address](DropProvider::UrlCompletion done) { onWorker([=] { done(QUrl(address)); }); };
    return p;
}

// Data handed over as a temporary file named `given`, with the modification time `modified`.
DropProvider dataProvider(const QString& type, const QByteArray& bytes, std::optional<QString> suggested,
    const QString& given = "Item", std::optional<QDateTime> modified = std::nullopt)
{
    DropProvider p = provider({ type });
    p.suggestedName = suggested;
    p.loadFile = [=](const QString& asked, DropProvider::FileCompletion done) {
        // The temporary folder lives only as long as this job, so whoever receives the path must
        // have copied the file before the completion returns.
        onWorker([=] {
            QTemporaryDir folder;
            const QString path = folder.filePath(given);
            if (asked != type || !write(path, bytes))
                return done(std::nullopt);
            // The time is set after the bytes, because writing stamps the file with the current
            // time. ReadWrite opens it without emptying it.
            if (modified) {
                QFile file(path);
                file.open(QIODevice::ReadWrite);
                file.setFileTime(*modified, QFileDevice::FileModificationTime);
            }
            done(path);
        });
    };
    return p;
}

// Types offered, each with its bytes.
using Types = QList<std::pair<QString, QByteArray>>;

// One thing offered in several types, as browsers offer a picture: each type's bytes, and
// perhaps the address it came from.
DropProvider offering(const Types& types, std::optional<QString> address = std::nullopt)
{
    QStringList registered;
    for (const auto& [type, bytes] : types)
        registered.append(type);
    // The address is registered last, yet its place does not matter to the plan, which ranks by
    // type.
    if (address)
        registered.append("public.url");
    DropProvider p = provider(registered);
    // Answers with the first entry of the asked type that can be written. A type that was not
    // offered gives nothing.
    p.loadFile = [types](const QString& asked, DropProvider::FileCompletion done) {
        onWorker([=] {
            QTemporaryDir folder;
            const QString path = folder.filePath("Item");
            for (const auto& [type, bytes] : types)
                if (type == asked && write(path, bytes))
                    return done(path);
            done(std::nullopt);
        });
    };
    // Set even without an address, so a load always has something to call and completes with
    // nothing.
    p.loadUrl = [address](DropProvider::UrlCompletion done) {
        onWorker([=] { done(address ? std::optional<QUrl>(QUrl(*address)) : std::nullopt); });
    };
    return p;
}

const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>";

// Offers a link, so a plan exists and loading starts, but the load gives nothing. This differs
// from a provider without usable types, which starts no load at all.
DropProvider failingProvider()
{
    DropProvider p = provider({ "public.url" });
    p.loadUrl = [](DropProvider::UrlCompletion done) { onWorker([=] { done(std::nullopt); }); };
    return p;
}

// Hidden entries are listed too, so a leftover with a leading dot would also be counted.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Counts the changes of the model, each of which is one save.
class Saves : public QObject {
public:
    // Starts from the model as it is now, so changes made before this object existed are not
    // counted.
    explicit Saves(Store& store) : store(store), last(store.model())
    {
        // The signal also comes when only the loading count moved, so the model is compared with
        // the last one seen. With this object as context, the connection ends when it is
        // destroyed.
        connect(&store, &Store::changed, this, [this] {
            if (!(this->store.model() == last))
                ++count;
            last = this->store.model();
        });
    }
    int count = 0;

private:
    // Only a reference is kept: the store has to outlive this object.
    Store& store;
    ShelfModel last;
};
}

class TestIntake : public QObject {
    Q_OBJECT

    QTemporaryDir home { QDir::homePath() + "/intake-XXXXXX" };
    // Declared before the intake, which works on it, so that the intake is destroyed first.
    std::unique_ptr<Store> store;
    std::unique_ptr<Intake> intake;
    // A whole second, so that offsets of 0.5 and 1 second are not blurred by a fraction in the
    // file's own time.
    const QDateTime seenTime = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

    QString items() const { return home.filePath("Shelf items"); }
    // Returns the items by value, so a list fetched earlier stays the same when the shelf changes
    // later.
    QList<ShelfItem> shelf() const { return store->model().shelves[store->model().currentIndex()].items; }
    // Files here stand for the user's own documents and are expected to stay where they are.
    QString own(const QString& name) const { return home.filePath("Documents/" + name); }
    // Files here lie under the system's temporary folder, so a drop has to copy them to keep them.
    QString temporary(const QString& name) const { return QDir::tempPath() + "/drop-source/" + name; }

    // The expected value tells whether the drop should start any load. QTRY_COMPARE then runs the
    // event loop until the loading count is 0, so the shelf can be read straight after this call.
    // A failed check leaves this helper only; the calling test goes on.
    void drop(const QList<DropProvider>& providers, bool expected = true)
    {
        QCOMPARE(intake->accept(providers), expected);
        QTRY_COMPARE(store->loading(), 0);
    }

private slots:
    void initTestCase()
    {
        // If the home folder lay under the temporary one, files from own() would count as
        // temporary and be copied instead of referenced.
        QVERIFY(keepHomeOutsideTemporary());
    }

    void init()
    {
        // The store's JSON file and the items folder both lie in here, so this must come before
        // the new Store, which could otherwise start with the previous test's shelf.
        QDir(home.path()).removeRecursively();
        QDir(QDir::tempPath() + "/drop-source").removeRecursively();
        QDir().mkpath(home.path());
        store = std::make_unique<Store>(home.filePath("Dovrel.json"), items());
        intake = std::make_unique<Intake>(*store);
    }

    void cleanup()
    {
        // Jobs still in the pool may call completions that lead back to the intake and the store,
        // so they finish before either is destroyed. The intake goes before the store it refers
        // to.
        QThreadPool::globalInstance()->waitForDone();
        intake.reset();
        store.reset();
    }

    // The rows belong to plans(), further down. The last value of a plan is true for pictures and
    // false for other data.
    void plans_data()
    {
        QTest::addColumn<QStringList>("registered");
        QTest::addColumn<QStringList>("openInPlace");
        QTest::addColumn<Plan>("plan");

        // The order of the types does not decide: the file URL comes second here and still wins.
        QTest::newRow("file URL beside a picture") << QStringList { "public.png", "public.file-url" } << QStringList() << Plan { Plan::FileUrl, {}, false };
        QTest::newRow("only a picture") << QStringList { "public.png" } << QStringList() << Plan { Plan::Copy, "public.png", true };
        QTest::newRow("picture wins over link") << QStringList { "public.url", "public.png" } << QStringList() << Plan { Plan::Copy, "public.png", true };
        QTest::newRow("picture by MIME name") << QStringList { "image/jpeg" } << QStringList() << Plan { Plan::Copy, "image/jpeg", true };
        QTest::newRow("link wins over text") << QStringList { "public.utf8-plain-text", "public.url" } << QStringList() << Plan { Plan::Link, {}, false };
        QTest::newRow("rich text with plain text") << QStringList { "application/rtf", "public.utf8-plain-text" } << QStringList() << Plan { Plan::Text, {}, false };
        QTest::newRow("only rich text") << QStringList { "application/rtf" } << QStringList() << Plan { Plan::Copy, "application/rtf", false };
        // HTML is offered first, but PDF wins because text-like data ranks below other data.
        QTest::newRow("data before text-like data") << QStringList { "text/html", "application/pdf" } << QStringList() << Plan { Plan::Copy, "application/pdf", false };
        // A type that can be opened in place goes before everything else offered here, and the
        // file is then not treated as a picture.
        QTest::newRow("open in place, even beside a picture") << QStringList { "public.png", "application/pdf" } << QStringList { "application/pdf" } << Plan { Plan::InPlace, "application/pdf", false };
        QTest::newRow("unknown identifiers") << QStringList { "com.apple.flat-rtfd", "x-nothing/at-all", "dyn.ext.zzz" } << QStringList() << Plan {};
        QTest::newRow("nothing offered") << QStringList() << QStringList() << Plan {};
        QTest::newRow("a folder") << QStringList { "public.folder" } << QStringList() << Plan { Plan::Copy, "public.folder", false };
    }

    void everyPlanBestFirst_data()
    {
        QTest::addColumn<QStringList>("registered");
        QTest::addColumn<QList<Plan>>("plans");
        const Plan png { Plan::Copy, "public.png", true };
        const Plan svg { Plan::Copy, "image/svg+xml", true };
        const Plan link { Plan::Link, {}, false };
        const Plan text { Plan::Text, {}, false };
        // The PNG moves ahead although the SVG is offered first; the SVG stays as the second
        // choice.
        QTest::newRow("SVG, then PNG") << QStringList { "image/svg+xml", "public.png" } << QList<Plan> { png, svg };
        QTest::newRow("SVG and its address") << QStringList { "image/svg+xml", "public.url" } << QList<Plan> { svg, link };
        QTest::newRow("picture, link and text") << QStringList { "public.utf8-plain-text", "public.url", "public.png" } << QList<Plan> { png, link, text };
        // Data that is no picture becomes a plan only when there is no link or text, as with the
        // rich text in the rows above.
        QTest::newRow("data only without link or text") << QStringList { "application/pdf" } << QList<Plan> { { Plan::Copy, "application/pdf", false } };
        // A file URL leaves no second choice: the picture beside it is not tried, even if the file
        // cannot be loaded.
        QTest::newRow("file URL alone") << QStringList { "public.png", "public.file-url" } << QList<Plan> { { Plan::FileUrl, {}, false } };
        QTest::newRow("nothing") << QStringList { "x-nothing/at-all" } << QList<Plan>();
    }

    void everyPlanBestFirst()
    {
        QFETCH(QStringList, registered);
        QFETCH(QList<Plan>, plans);
        QCOMPARE(Intake::dropPlans(registered, {}), plans);
    }

    // A type that gives nothing falls through to the next: a PNG beside an SVG is kept; an
    // SVG alone is kept as it is; a picture that does not decode gives its address.
    void undecodableTypesFallThrough_data()
    {
        QTest::addColumn<Types>("types");
        QTest::addColumn<std::optional<QString>>("address");
        QTest::addColumn<ItemKind>("kind");
        QTest::addColumn<QString>("namePattern");
        QTest::addColumn<QByteArray>("content");

        const QByteArray png = pngBytes();
        QTest::newRow("SVG, then PNG") << Types { { "image/svg+xml", svg }, { "public.png", png } } << std::optional<QString>()
                                       << ItemKind::File << "^Picture-[0-9A-F]{6}\\.png$" << png;
        QTest::newRow("SVG alone") << Types { { "image/svg+xml", svg } } << std::optional<QString>()
                                   << ItemKind::File << "^Picture-[0-9A-F]{6}\\.svg$" << svg;
        QTest::newRow("SVG and its address") << Types { { "image/svg+xml", svg } } << std::optional<QString>("https://example.org/logo.svg")
                                             << ItemKind::File << "^Picture-[0-9A-F]{6}\\.svg$" << svg;
        // The bytes begin with a PNG signature but hold no image, so decoding fails and the link,
        // named after its host, is added instead.
        QTest::newRow("damaged PNG and its address") << Types { { "public.png", "\x89PNG\r\n\x1a\n cut" } } << std::optional<QString>("https://example.org/a.png")
                                                     << ItemKind::Link << "^example\\.org$" << QByteArray();
    }

    void undecodableTypesFallThrough()
    {
        QFETCH(Types, types);
        QFETCH(std::optional<QString>, address);
        QFETCH(ItemKind, kind);
        QFETCH(QString, namePattern);
        QFETCH(QByteArray, content);

        drop({ offering(types, address) });
        QCOMPARE(shelf().size(), 1);
        const ShelfItem item = shelf().first();
        QCOMPARE(item.kind, kind);
        QVERIFY2(QRegularExpression(namePattern).match(item.name).hasMatch(), qPrintable(item.name));
        // Copies kept for the types that lost are gone again.
        QCOMPARE(entries(items()).size(), kind == ItemKind::File ? 1 : 0);
        if (kind == ItemKind::File) {
            QFile file(item.path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
    }

    // A browser hands an SVG over as bytes named only by their content, beside its address.
    void svgFromABrowserIsKept()
    {
        QMimeData data;
        // Neither the format nor a file name says what this is. The kind comes from the bytes, and
        // the name logo.svg from the last part of the address.
        data.setData("application/octet-stream", svg);
        data.setData("text/uri-list", "https://example.org/img/logo.svg\r\n");
        drop(DropProviders::from(data));
        QCOMPARE(shelf().size(), 1);
        QCOMPARE(shelf().first().name, "logo.svg");
        QFile file(shelf().first().path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), svg);
    }

    // A picture already on the shelf settles the drop: its address is not added instead.
    void aKnownPictureDoesNotFallThroughToItsAddress()
    {
        // Both drops use one fixed time, so name, size and modification time agree and the second
        // picture is recognised.
        const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-60);
        drop({ dataProvider("public.png", pngBytes(), QString("cat.png"), "Item", when) });
        DropProvider again = dataProvider("public.png", pngBytes(), QString("cat.png"), "Item", when);
        // Gives the second drop a link to fall back on. If a known picture counted as a failed
        // load, an item named example.org would appear beside cat.png.
        again.registered.append("public.url");
        again.loadUrl = [](DropProvider::UrlCompletion done) { onWorker([=] { done(QUrl("https://example.org/cat.png")); }); };
        drop({ again });
        QCOMPARE(shelf().size(), 1);
        QCOMPARE(shelf().first().name, "cat.png");
    }

    void plans()
    {
        QFETCH(QStringList, registered);
        QFETCH(QStringList, openInPlace);
        QFETCH(Plan, plan);
        QCOMPARE(Intake::dropPlan(registered, openInPlace), plan);
    }

    void emptyOrUnusableDropsStartNothing()
    {
        drop({}, false);
        // One provider has an unknown type and the other has none; neither gives a plan, so
        // accept() returns false and the loading count stays at 0.
        drop({ provider({ "x-nothing/at-all" }), provider({}) }, false);
        QCOMPARE(store->loading(), 0);
        QVERIFY(shelf().isEmpty());
    }

    void aDropAddsTogetherInOrderWithOneSave()
    {
        QVERIFY(write(own("a.txt"), "a"));
        Saves saves(*store);
        QVERIFY(intake->accept({ fileProvider(own("a.txt")), textProvider("  some text \n"), linkProvider("https://example.org/x"), failingProvider() }));
        // All four providers count, including the one that will fail. The check relies on results
        // being handed back through the event loop, which does not run until the next line.
        QCOMPARE(store->loading(), 4);
        QTRY_COMPARE(store->loading(), 0);
        const QList<ShelfItem> added = shelf();
        // The failing provider leaves no gap: the other three keep the order in which they were
        // dropped.
        QCOMPARE(added.size(), 3);
        QCOMPARE(added[0].kind, ItemKind::File);
        QCOMPARE(added[0].path, own("a.txt"));
        QVERIFY(added[0].bookmark.has_value());
        QVERIFY(!added[0].original);
        QCOMPARE(added[1].kind, ItemKind::Text);
        QCOMPARE(added[1].text, "some text");
        QCOMPARE(added[2].kind, ItemKind::Link);
        QCOMPARE(added[2].name, "example.org");
        QCOMPARE(saves.count, 1);
        // A referenced file, a text and a link need no copy, so even the items folder has not been
        // created.
        QVERIFY(!QFileInfo::exists(items()));
    }

    void tenThousandFilesOneSave()
    {
        QStringList paths;
        QList<DropProvider> providers;
        for (int i = 0; i < 10000; ++i) {
            paths.append(own(QString("many/%1.txt").arg(i)));
            providers.append(fileProvider(paths.last()));
        }
        // Only the first file exists on disk; the other 9999 paths are added all the same.
        QVERIFY(write(paths.first(), "first"));
        Saves saves(*store);
        // Counts every signal, while Saves counts only those with a changed model. Three are
        // expected: loading rises, the items are added, loading falls.
        QSignalSpy notices(store.get(), &Store::changed);
        drop(providers);
        QCOMPARE(saves.count, 1);
        // Loading rises and falls once for the whole drop, not once per file.
        QCOMPARE(notices.count(), 3);
        const QList<ShelfItem> items = shelf();
        QCOMPARE(items.size(), 10000);
        QCOMPARE(items.first().path, paths.first());
        QCOMPARE(items.last().path, paths.last());
    }

    void temporaryFileIsKeptOnce()
    {
        QVERIFY(write(temporary("report.pdf"), "%PDF-1.4 report"));
        drop({ fileProvider(temporary("report.pdf")) });
        QCOMPARE(shelf().size(), 1);
        const ShelfItem kept = shelf().first();
        QVERIFY(kept.path.startsWith(items() + "/"));
        QCOMPARE(kept.name, "report.pdf");
        QVERIFY(kept.original.has_value());
        QCOMPARE(kept.original->name, "report.pdf");
        // "%PDF-1.4 report" is 8 + 1 + 6 = 15 bytes, the size of the source file.
        QCOMPARE(kept.original->size, 15);
        QFile copy(kept.path);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), "%PDF-1.4 report");

        // Created after the first drop, so it counts the second one alone. That drop finds the
        // same name, size and time on the shelf and must leave neither an item, a copy nor a save.
        Saves saves(*store);
        drop({ fileProvider(temporary("report.pdf")) });
        QCOMPARE(shelf().size(), 1);
        QCOMPARE(entries(items()).size(), 1);
        QCOMPARE(saves.count, 0);
    }

    void temporaryRelativeLinkIsKeptAsItsFile()
    {
        QVERIFY(write(temporary("report.pdf"), "%PDF-1.4 report"));
        // The target is relative, so a copy of the link itself would point to a missing report.pdf
        // beside it in the items folder. The copy has to be made of the file behind the link.
        QVERIFY(QFile::link("report.pdf", temporary("link.pdf")));
        drop({ fileProvider(temporary("link.pdf")) });
        QCOMPARE(shelf().size(), 1);
        const ShelfItem kept = shelf().first();
        QVERIFY(kept.path.startsWith(items() + "/"));
        QVERIFY(!QFileInfo(kept.path).isSymLink());
        QFile copy(kept.path);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), "%PDF-1.4 report");
    }

    // "caf\xE9.txt" in Latin-1, as a file manager offers it: a URL escaping those bytes.
    void aDroppedNameThatIsNotUtf8IsFound()
    {
        QVERIFY(QDir().mkpath(own("")));
        const QByteArray bytes = QFile::encodeName(own("")) + "caf\xE9.txt";
        // The name is created from raw bytes, because a lone E9 is not valid UTF-8 and could be
        // changed on its way through a QString. O_EXCL makes the call fail if the file is already
        // there.
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        // Slashes are left alone so that the path keeps its parts, while the byte E9 becomes %E9.
        const QUrl url = QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"));
        DropProvider dropped = provider({ "public.file-url" });
        dropped.loadUrl = [url](DropProvider::UrlCompletion done) { onWorker([=] { done(url); }); };
        drop({ dropped });
        QCOMPARE(shelf().size(), 1);
        // Compares bytes, not strings: the stored path must lead back to exactly the name on disk.
        QCOMPARE(NativePath::encode(shelf().first().path), bytes);
        QCOMPARE(store->url(shelf().first()), shelf().first().path);
        // QDir, which empties the test folder, skips such names.
        ::unlink(bytes.constData());
    }

    void temporaryFileThatCannotBeCopiedIsReferenced()
    {
        // An items folder that is a file cannot hold copies.
        QVERIFY(write(home.filePath("blocked"), "not a folder"));
        // A second store with its own JSON file, since the one from init() has a usable items
        // folder.
        Store blocked(home.filePath("other.json"), home.filePath("blocked"));
        Intake blockedIntake(blocked);
        QVERIFY(write(temporary("note.txt"), "n"));
        QVERIFY(blockedIntake.accept({ fileProvider(temporary("note.txt")) }));
        QTRY_COMPARE(blocked.loading(), 0);
        const QList<ShelfItem> items = blocked.model().shelves.first().items;
        QCOMPARE(items.size(), 1);
        // When copying fails the item is still added, with the temporary path itself.
        QCOMPARE(items.first().path, temporary("note.txt"));
    }

    void picturesAreKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<std::optional<QString>>("suggested");
        QTest::addColumn<QString>("namePattern");

        QTest::newRow("no name") << pngBytes() << std::optional<QString>() << "^Picture-[0-9A-F]{6}\\.png$";
        QTest::newRow("suggested name") << pngBytes() << std::optional<QString>("cat.png") << "^cat\\.png$";
        QTest::newRow("suggested name without extension") << pngBytes() << std::optional<QString>("cat") << "^cat\\.png$";
        // Slashes turn into dashes and leading dots are dropped: "../../etc/x.png" becomes
        // "..-..-etc-x.png" and then "-..-etc-x.png". The name can therefore not lead out of the
        // item's folder.
        QTest::newRow("suggested name of a path") << pngBytes() << std::optional<QString>("../../etc/x.png") << "^-\\.\\.-etc-x\\.png$";
        // An empty pattern means that nothing may be added. The suggested name ends in .png, but
        // the content decides.
        QTest::newRow("bytes that are no picture") << QByteArray("<html>not a picture</html>") << std::optional<QString>("cat.png") << QString();
        QTest::newRow("empty") << QByteArray() << std::optional<QString>() << QString();
    }

    void picturesAreKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(std::optional<QString>, suggested);
        QFETCH(QString, namePattern);

        const bool added = !namePattern.isEmpty();
        drop({ dataProvider("public.png", bytes, suggested) });
        QCOMPARE(shelf().size(), added ? 1 : 0);
        // Checked for refused data too: a copy made before the refusal must not stay behind.
        QCOMPARE(entries(items()).size(), added ? 1 : 0);
        if (!added)
            return;
        const ShelfItem item = shelf().first();
        QVERIFY2(QRegularExpression(namePattern).match(item.name).hasMatch(), qPrintable(item.name));
        // Each copy lies in a folder of its own whose name has 36 characters, so equal file names
        // do not collide.
        QCOMPARE(QFileInfo(item.path).dir().dirName().size(), 36);
        QCOMPARE(QFileInfo(item.path).dir().absolutePath(), QFileInfo(items() + "/" + entries(items()).first()).absoluteFilePath());
        QVERIFY(item.original.has_value());
        // The original carries the name the item got, not "Item", the name of the temporary file.
        // A later drop of the same picture is compared with it.
        QCOMPARE(item.original->name, item.name);
    }

    void richTextIsKeptAsAFile()
    {
        drop({ dataProvider("application/rtf", "{\\rtf1 hello}", std::nullopt) });
        QCOMPARE(shelf().size(), 1);
        // With no suggested name, the type supplies the extension; the Picture name with six hex
        // digits is for pictures only.
        QCOMPARE(shelf().first().name, "Item.rtf");
    }

    void samePictureAgain_data()
    {
        QTest::addColumn<double>("apart");
        QTest::addColumn<int>("items");
        QTest::newRow("0.5 seconds apart") << 0.5 << 1;
        QTest::newRow("1 second apart") << 1.0 << 2;
    }

    void samePictureAgain()
    {
        QFETCH(double, apart);
        QFETCH(int, items);
        const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-60);
        drop({ dataProvider("public.png", pngBytes(), QString("cat.png"), "Item", when) });
        // 0.5 becomes 500 milliseconds and 1.0 becomes 1000. Times less than one second apart
        // count as the same file, exactly one second does not.
        drop({ dataProvider("public.png", pngBytes(), QString("cat.png"), "Item", when.addMSecs(qint64(apart * 1000))) });
        QCOMPARE(shelf().size(), items);
        // Needs this-> because the fetched column "items" hides the method of that name.
        QCOMPARE(entries(this->items()).size(), items);
    }

    void addFilesPutsTheFirstOnTop()
    {
        Saves saves(*store);
        // Neither file exists, so the items get no bookmark but are added by path all the same.
        intake->addFiles({ own("first.txt"), own("second.txt") });
        QCOMPARE(shelf().size(), 2);
        QCOMPARE(shelf()[0].name, "first.txt");
        QCOMPARE(shelf()[1].name, "second.txt");
        QVERIFY(!shelf()[1].bookmark);
        intake->addFiles({ own("second.txt") });
        QCOMPARE(shelf().size(), 2);
        // The second call names a path the shelf already holds, so it changes nothing and the
        // count stays at one.
        QCOMPARE(saves.count, 1);
    }

    void addCopiesDeletesTheCopyOfARefusedItem()
    {
        QVERIFY(write(temporary("a.txt"), "a"));
        // Both copies are given the same original, which is what makes the shelf refuse one of
        // them.
        const ShelfItem::Original original = ItemsFolder::fingerprint(temporary("a.txt"));
        const auto first = ItemsFolder::keepCopy(temporary("a.txt"), items(), std::nullopt, false);
        const auto second = ItemsFolder::keepCopy(temporary("a.txt"), items(), std::nullopt, false);
        QVERIFY(first && second);
        intake->addCopies({ { *first, original }, { *second, original } });
        QCOMPARE(shelf().size(), 1);
        const QString kept = shelf().first().path;
        // Either copy may win; what matters is that the item points to the one still on disk.
        QVERIFY(kept == *first || kept == *second);
        QVERIFY(QFileInfo::exists(kept));
        // Compares folder names, so the refused copy has to be gone together with the folder made
        // for it.
        QCOMPARE(entries(items()), QStringList { QFileInfo(QFileInfo(kept).path()).fileName() });
    }

    void addTextSkipsWhatTheShelfHolds()
    {
        intake->addText("hello");
        // Trimmed, this equals the text already there; the next one is empty after trimming.
        // Neither adds an item.
        intake->addText(" hello\n");
        intake->addText(" \n ");
        QCOMPARE(shelf().size(), 1);
    }

    void addData_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("picture") << "png" << "Copied picture" << "Copied picture.png";
        QTest::newRow("no extension") << "" << "notes" << "notes";
        // Dropping the leading dots leaves nothing, so the name falls back to "Item".
        QTest::newRow("only dots") << "" << "..." << "Item";
        QTest::newRow("slashes") << "zip" << "a/b:c" << "a-b-c.zip";
        // The character takes 3 bytes in UTF-8, so 100 of them and ".png" make 304 bytes. Cut to
        // 83 it is 249 + 4 = 253 bytes; 84 would give 256, above the usual limit of 255 for a file
        // name. Whole characters are cut, and the extension is kept.
        QTest::newRow("name of 304 bytes") << "png" << QString(100, QChar(0x6F22)) << QString(83, QChar(0x6F22)) + ".png";
    }

    void addData()
    {
        QFETCH(QString, ext);
        QFETCH(QString, name);
        QFETCH(QString, fileName);
        intake->addData("bytes", ext, name);
        QCOMPARE(shelf().size(), 1);
        const ShelfItem item = shelf().first();
        QCOMPARE(item.name, fileName);
        // The bytes came from no file, so there is no original to recognise them by later.
        QVERIFY(!item.original);
        const QStringList folders = entries(items());
        QCOMPARE(folders.size(), 1);
        QCOMPARE(item.path, items() + "/" + folders.first() + "/" + fileName);
        QFile file(item.path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), "bytes");
        // The mask covers the owner, user, group and other bits, so this also checks that group
        // and others have no access.
        QCOMPARE(file.permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
    }

    void addDataWithoutAnItemsFolderAddsNothing()
    {
        QVERIFY(write(home.filePath("blocked"), "not a folder"));
        Store blocked(home.filePath("other.json"), home.filePath("blocked"));
        Intake(blocked).addData("bytes", "png", "Copied picture");
        // A temporary file could still be referenced when copying fails, but bare bytes have no
        // path to fall back on, so no item is added.
        QVERIFY(blocked.model().shelves.first().items.isEmpty());
    }

    void alreadyKept_data()
    {
        QTest::addColumn<QList<ShelfItem::Original>>("known");
        QTest::addColumn<bool>("kept");
        const Date modified = Date::fromDateTime(seenTime);
        QTest::newRow("nothing known") << QList<ShelfItem::Original>() << false;
        QTest::newRow("same") << QList<ShelfItem::Original> { { "seen.txt", 5, modified } } << true;
        QTest::newRow("other size") << QList<ShelfItem::Original> { { "seen.txt", 6, modified } } << false;
        QTest::newRow("other name") << QList<ShelfItem::Original> { { "seen.md", 5, modified } } << false;
        // The first entry differs in name and the second matches, so the whole list has to be
        // searched.
        QTest::newRow("0.5 seconds apart") << QList<ShelfItem::Original> { { "seen.md", 5, modified }, { "seen.txt", 5, modified.addingSeconds(0.5) } } << true;
        QTest::newRow("1 second apart") << QList<ShelfItem::Original> { { "seen.txt", 5, modified.addingSeconds(1.0) } } << false;
    }

    void alreadyKept()
    {
        QFETCH(QList<ShelfItem::Original>, known);
        QFETCH(bool, kept);
        QVERIFY(write(temporary("seen.txt"), "12345"));
        QFile file(temporary("seen.txt"));
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Comes after write(), which would otherwise leave the current time on the file. The
        // content stays at 5 bytes, the size in the matching rows.
        QVERIFY(file.setFileTime(seenTime, QFileDevice::FileModificationTime));
        QCOMPARE(Intake::alreadyKept(temporary("seen.txt"), known), kept);
    }
};

QTEST_MAIN(TestIntake)
#include "tst_Intake.moc"
