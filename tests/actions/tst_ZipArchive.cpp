/*
 * Tests packing files and folders into ZIP archives, mostly through Actions::zip and once through
 * ZipArchive::entryNames alone. A typical test writes sources into a shared temporary directory,
 * packs them into the items folder, and has the result checked by two independent readers, unzip
 * and Python's zipfile, whose findings come back as JSON. Other tests use the progress callback as
 * a hook, to delete sources or to interrupt the thread in the middle of packing. The items folder
 * is emptied before each test, but the sources stay.
 */
#include "Actions.h"
#include "ZipArchive.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <QThread>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace {
// What Python's zipfile sees in an archive, after checking every member's CRC.
const char* const zipReader = R"(
import hashlib, json, stat, sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
entries = {}
for info in archive.infolist():
    mode = info.external_attr >> 16
    entry = {"utf8": bool(info.flag_bits & 0x800), "mode": mode & 0o7777,
             "kind": "link" if stat.S_ISLNK(mode) else "folder" if info.is_dir() else "file",
             "method": info.compress_type, "size": info.file_size}
    if not info.is_dir() and info.file_size < 1 << 24:
        content = archive.read(info)
        entry["content"] = content.decode("utf-8", "replace")
        entry["sha256"] = hashlib.sha256(content).hexdigest()
    entries[info.filename] = entry
print(json.dumps({"bad": archive.testzip(), "entries": entries}))
)";

// Creates the parent folders first, because QFile does not, and reports a short write as failure.
bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
// Bytes that do not compress, like those of pictures and video.
QByteArray noise(qsizetype size)
{
    // The size must be a multiple of 4: 300000 bytes are filled as 75000 numbers, while a
    // remainder would stay uninitialised. The size is also the seed, so equal sizes give equal
    // bytes.
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator(size).fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Words that compress as documents do.
QByteArray words(int seed, qsizetype size)
{
    QByteArray bytes;
    for (int n = 0; bytes.size() < size; ++n)
        bytes += "line " + QByteArray::number(n * seed) + " of file " + QByteArray::number(seed) + '\n';
    // The last line usually overshoots, and the tests rely on the exact size.
    bytes.truncate(size);
    return bytes;
}

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// ZIP's numbers for the methods.
constexpr int stored = 0;
constexpr int deflated = 8;

// A file that cannot be opened gives empty bytes, just as an empty file does, so compare the
// result with content that is not empty.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class ZipArchiveTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

public:
    // The object is constructed before QTest starts running its functions, so the limit is in
    // place in time. 900000 milliseconds are 15 minutes.
    ZipArchiveTest()
    {
        // Packing and checking 4 GiB takes minutes on a busy machine.
        qputenv("QTEST_FUNCTION_TIMEOUT", "900000");
    }

private:

    QString at(const QString& name) const { return dir.filePath(name); }
    QString items() const { return dir.filePath("Shelf items"); }

    // The archive's entries as Python reads them, after `unzip -t` and zipfile's own check
    // have passed.
    static QJsonObject checkedEntries(const QString& archive)
    {
        QProcess unzip;
        unzip.start("unzip", { "-t", "-q", archive });
        // Archives of several GiB take a while.
        if (!unzip.waitForFinished(-1) || unzip.exitCode() != 0)
            qWarning() << "unzip -t:" << unzip.readAll();
        QProcess python;
        python.start("python3", { "-c", zipReader, archive });
        python.waitForFinished(-1);
        const QJsonObject result = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        // testzip returns None when every CRC matches, which arrives here as a JSON null. If
        // Python printed nothing usable, "bad" is undefined rather than null, so that counts as a
        // failure too. The empty object then makes the caller's comparison of keys or contents
        // fail.
        if (unzip.exitCode() != 0 || python.exitCode() != 0 || !result.value("bad").isNull())
            return {};
        return result.value("entries").toObject();
    }

    // Nothing but the items folder itself is left: no UUID folder, no partial archive.
    void verifyNothingLeft() const
    {
        // A folder that does not exist lists nothing either, so this holds whether or not packing
        // got as far as creating it.
        QVERIFY(QDir(items()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

private Q_SLOTS:
    // QTest calls this before each test function and each data row. It clears only the archives;
    // sources written by earlier tests remain, so a test for a missing file needs a name that no
    // other test writes.
    void init()
    {
        QDir(items()).removeRecursively();
    }

    void oneFileInAFolderOfItsName()
    {
        QVERIFY(write(at("docs/report.pdf"), "%PDF-1.4 not really"));
        const QStringList paths { at("docs/report.pdf") };
        // A single path gives its file name without the extension; the shelf name passed along is
        // not used.
        QCOMPARE(Actions::zipName(paths, "Shelf 2"), QString("report"));

        const std::optional<QString> archive = Actions::zip(paths, "report", items());
        QVERIFY(archive);
        QCOMPARE(QFileInfo(*archive).fileName(), QString("report.zip"));
        // 36 characters is the length of a UUID without braces: 32 hexadecimal digits and 4
        // hyphens. Each archive lies in such a folder of its own, directly under the items folder.
        QCOMPARE(QFileInfo(*archive).dir().dirName().size(), 36);
        QCOMPARE(QFileInfo(*archive).dir().absolutePath(), QFileInfo(*archive).absolutePath());
        QCOMPARE(QFileInfo(QFileInfo(*archive).path()).dir().absolutePath(), QDir(items()).absolutePath());
        struct stat info;
        QVERIFY(::stat(QFile::encodeName(*archive).constData(), &info) == 0);
        // Only the owner may read the archive, whatever the permissions of the files packed in it.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));

        const QJsonObject entries = checkedEntries(*archive);
        // QJsonObject returns its keys sorted, so expected lists here are in sorted order, not in
        // the order of packing.
        QCOMPARE(entries.keys(), QStringList({ "report/", "report/report.pdf" }));
        QCOMPARE(entries["report/report.pdf"]["content"].toString(), QString("%PDF-1.4 not really"));
        QCOMPARE(entries["report/"]["kind"].toString(), QString("folder"));
        QCOMPARE(entries["report/"]["mode"].toInt(), 0755);
    }

    void names_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("names");
        // Names are compared without regard to case, yet each keeps its own spelling, and the
        // number goes before the extension.
        QTest::newRow("case differs only") << QStringList { "/x/a.txt", "/y/A.TXT" }
                                           << QStringList { "a.txt", "A 2.TXT" };
        // The third name clashes with photo.jpg, and its first try, "Photo 2.JPG", clashes with
        // the second result, so it ends up with 3.
        QTest::newRow("counter rises per try") << QStringList { "/a/photo.jpg", "/b/photo.jpg", "/c/Photo.JPG" }
                                               << QStringList { "photo.jpg", "photo 2.jpg", "Photo 3.JPG" };
        QTest::newRow("no extension") << QStringList { "/a/README", "/b/README" }
                                      << QStringList { "README", "README 2" };
        // The leading dot does not start an extension, so the number goes at the end instead of in
        // front of ".profile".
        QTest::newRow("dot file") << QStringList { "/a/.profile", "/b/.profile" }
                                  << QStringList { ".profile", ".profile 2" };
        QTest::newRow("folder with trailing slash") << QStringList { "/a/album/", "/b/album" }
                                                    << QStringList { "album", "album 2" };
        // One name has é as a single character, the other as e with a combining accent. They count
        // as the same name, but the result keeps each one's own characters.
        QTest::newRow("composed and decomposed accents")
            << QStringList { QString::fromUtf8("/a/caf\u00e9.txt"), QString::fromUtf8("/b/cafe\u0301.txt") }
            << QStringList { QString::fromUtf8("caf\u00e9.txt"), QString::fromUtf8("cafe\u0301 2.txt") };
        // The number 2 is taken by a file that is really called that, so the third path moves on
        // to 3.
        QTest::newRow("a numbered name already taken")
            << QStringList { "/a/x.txt", "/b/x 2.txt", "/c/x.txt" }
            << QStringList { "x.txt", "x 2.txt", "x 3.txt" };
    }

    void names()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, names);
        // The paths need not exist: the names are worked out from the strings alone.
        QCOMPARE(ZipArchive::entryNames(paths), names);
    }

    void sameNamesFromDifferentFolders()
    {
        QVERIFY(write(at("x/a.txt"), "lower"));
        QVERIFY(write(at("y/A.TXT"), "upper"));
        const QStringList paths { at("x/a.txt"), at("y/A.TXT") };
        // Several paths have no single name to offer, so the shelf's name is used with the count.
        QCOMPARE(Actions::zipName(paths, "Shelf 2"), QString("Shelf 2 (2 items)"));
        const std::optional<QString> archive = Actions::zip(paths, Actions::zipName(paths, "Shelf 2"), items());
        QVERIFY(archive);
        QCOMPARE(QFileInfo(*archive).fileName(), QString("Shelf 2 (2 items).zip"));
        const QJsonObject entries = checkedEntries(*archive);
        // Capitals sort before small letters, which puts "A 2.TXT" first although it was packed
        // second.
        QCOMPARE(entries.keys(), QStringList({ "Shelf 2 (2 items)/", "Shelf 2 (2 items)/A 2.TXT", "Shelf 2 (2 items)/a.txt" }));
        QCOMPARE(entries["Shelf 2 (2 items)/a.txt"]["content"].toString(), QString("lower"));
        QCOMPARE(entries["Shelf 2 (2 items)/A 2.TXT"]["content"].toString(), QString("upper"));
    }

    void folderWithItsContents()
    {
        QVERIFY(write(at("album/one.txt"), "one"));
        QVERIFY(write(at("album/deeper/two.txt"), "two"));
        QVERIFY(write(at("album/.hidden"), "hidden"));
        QVERIFY(QDir().mkpath(at("album/empty")));
        QVERIFY(write(at("outside/secret.txt"), "not to be packed"));
        // These bits make 0700, which differs from what a new file gets, so the check of the mode
        // below shows that permissions are carried over.
        QVERIFY(QFile::setPermissions(at("album/one.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // Links stay links: neither the file nor the folder they point to is packed.
        QVERIFY(::symlink("../outside/secret.txt", QFile::encodeName(at("album/link-to-file")).constData()) == 0);
        QVERIFY(::symlink(QFile::encodeName(at("outside")).constData(), QFile::encodeName(at("album/link-to-folder")).constData()) == 0);
        QVERIFY(::symlink("nowhere", QFile::encodeName(at("album/dangling")).constData()) == 0);
        // A pipe has nothing to read, and reading it would wait for ever.
        QVERIFY(::mkfifo(QFile::encodeName(at("album/pipe")).constData(), 0600) == 0);

        // The folder appears twice in the entry names: the outer "album/" comes from the archive's
        // name, the inner one is the packed folder itself.
        const std::optional<QString> archive = Actions::zip({ at("album") }, "album", items());
        QVERIFY(archive);
        const QJsonObject entries = checkedEntries(*archive);
        // Hidden files, empty folders and dangling links are all listed; of what was created in
        // the folder only the pipe is missing.
        QCOMPARE(entries.keys(), QStringList({ "album/", "album/album/", "album/album/.hidden",
                                     "album/album/dangling", "album/album/deeper/", "album/album/deeper/two.txt",
                                     "album/album/empty/", "album/album/link-to-file", "album/album/link-to-folder",
                                     "album/album/one.txt" }));
        QCOMPARE(entries["album/album/deeper/two.txt"]["content"].toString(), QString("two"));
        QCOMPARE(entries["album/album/empty/"]["kind"].toString(), QString("folder"));
        QCOMPARE(entries["album/album/link-to-file"]["kind"].toString(), QString("link"));
        // The content of a link entry is its target exactly as written, so a relative target stays
        // relative.
        QCOMPARE(entries["album/album/link-to-file"]["content"].toString(), QString("../outside/secret.txt"));
        QCOMPARE(entries["album/album/link-to-folder"]["kind"].toString(), QString("link"));
        QCOMPARE(entries["album/album/dangling"]["content"].toString(), QString("nowhere"));
        QCOMPARE(entries["album/album/one.txt"]["mode"].toInt(), 0700);

        // unzip restores the links as links.
        QProcess unzip;
        unzip.start("unzip", { "-q", *archive, "-d", at("unpacked") });
        QVERIFY(unzip.waitForFinished() && unzip.exitCode() == 0);
        QVERIFY(QFileInfo(at("unpacked/album/album/link-to-folder")).isSymLink());
        QCOMPARE(contentOf(at("unpacked/album/album/deeper/two.txt")), QByteArray("two"));
    }

    void pickedLinkStaysALink()
    {
        // The link is passed as a path of its own here rather than found inside a folder, and it
        // must not be followed in that case either.
        QVERIFY(write(at("real.txt"), "real"));
        QVERIFY(::symlink("real.txt", QFile::encodeName(at("alias.txt")).constData()) == 0);
        const std::optional<QString> archive = Actions::zip({ at("alias.txt") }, "alias", items());
        QVERIFY(archive);
        const QJsonObject entries = checkedEntries(*archive);
        QCOMPARE(entries["alias/alias.txt"]["kind"].toString(), QString("link"));
        QCOMPARE(entries["alias/alias.txt"]["content"].toString(), QString("real.txt"));
    }

    void namesFlaggedUtf8()
    {
        // The emoji lies outside the 16-bit range, so it takes two units in a QString and four
        // bytes in UTF-8; the accented letters take two bytes each.
        const QString name = QString::fromUtf8("Gr\u00fc\u00dfe \U0001F600.txt");
        QVERIFY(write(at(name), "hello"));
        const std::optional<QString> archive = Actions::zip({ at(name) }, QString::fromUtf8("Entw\u00fcrfe"), items());
        QVERIFY(archive);
        const QJsonObject entries = checkedEntries(*archive);
        const QString inner = QString::fromUtf8("Entw\u00fcrfe/") + name;
        QVERIFY(entries.contains(inner));
        QVERIFY(entries[inner]["utf8"].toBool());
        QVERIFY(entries[QString::fromUtf8("Entw\u00fcrfe/")]["utf8"].toBool());
    }

    void namesAreCleaned_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("root");
        // The leading dots are dropped and the slash and colon become hyphens, so "..a/b:c" gives
        // "a-b-c" for both the file and the folder inside.
        QTest::newRow("slash and colon") << "..a/b:c" << "a-b-c.zip" << "a-b-c";
        // With only blanks and dots there is nothing to keep. The file and the folder inside then
        // fall back to different names; the folder's is also the name of the items folder used
        // here.
        QTest::newRow("nothing left") << " .. " << "Item.zip" << "Shelf items";
    }

    void namesAreCleaned()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QFETCH(QString, root);
        QVERIFY(write(at("plain.txt"), "plain"));
        const std::optional<QString> archive = Actions::zip({ at("plain.txt") }, name, items());
        QVERIFY(archive);
        QCOMPARE(QFileInfo(*archive).fileName(), file);
        QVERIFY(checkedEntries(*archive).contains(root + "/plain.txt"));
    }

    void whatCannotBeReadIsLeftOut()
    {
        QVERIFY(write(at("kept.txt"), "kept"));
        // One missing path does not fail the whole call: the archive is made from what remains.
        const std::optional<QString> archive = Actions::zip({ at("gone.txt"), at("kept.txt") }, "two", items());
        QVERIFY(archive);
        QCOMPARE(checkedEntries(*archive).keys(), QStringList({ "two/", "two/kept.txt" }));
    }

    void unreadableFileIsLeftOut()
    {
        // Permissions do not stop the superuser from reading, so the locked file would be packed
        // and the test would fail.
        if (::geteuid() == 0)
            QSKIP("the superuser reads every file");
        QVERIFY(write(at("locked.txt"), "locked"));
        QVERIFY(write(at("open.txt"), "open"));
        QVERIFY(QFile::setPermissions(at("locked.txt"), QFileDevice::WriteOwner));
        const std::optional<QString> archive = Actions::zip({ at("locked.txt"), at("open.txt") }, "two", items());
        QVERIFY(archive);
        QCOMPARE(checkedEntries(*archive).keys(), QStringList({ "two/", "two/open.txt" }));
    }

    void nothingToPackLeavesNothing()
    {
        QVERIFY(QDir().mkpath(items()));
        // Paths that are all missing and an empty list have the same outcome: no archive, and no
        // folder left behind for one.
        QVERIFY(!Actions::zip({ at("gone.txt"), at("also gone") }, "none", items()));
        QVERIFY(!Actions::zip({}, "none", items()));
        verifyNothingLeft();
    }

    // Files are read only when the archive is written: one deleted meanwhile is left out and
    // the archive made from the rest; when none is left, nothing is.
    void fileDeletedWhileWritingIsLeftOut_data()
    {
        QTest::addColumn<QStringList>("deleted");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("one of two") << QStringList { "second.txt" } << QStringList { "two/", "two/first.txt" };
        QTest::newRow("both") << QStringList { "first.txt", "second.txt" } << QStringList();
    }

    void fileDeletedWhileWritingIsLeftOut()
    {
        QFETCH(QStringList, deleted);
        QFETCH(QStringList, entries);
        QVERIFY(write(at("first.txt"), "first"));
        QVERIFY(write(at("second.txt"), "second"));
        bool removed = false;
        // The progress callback serves as the moment for deleting: by its first call the sources
        // have been found but not yet read into the archive.
        const std::optional<QString> archive = Actions::zip({ at("first.txt"), at("second.txt") }, "two", items(),
            [&](qint64, qint64) {
                // exchange hands over the list and leaves it empty, so later calls of the callback
                // delete nothing.
                for (const QString& name : std::exchange(deleted, {}))
                    removed = QFile::remove(at(name));
            });
        // Guards against a pass without a deletion, for instance if the callback were never
        // called.
        QVERIFY(removed);
        if (entries.isEmpty()) {
            QVERIFY(!archive);
            verifyNothingLeft();
            return;
        }
        QVERIFY(archive);
        const QJsonObject packed = checkedEntries(*archive);
        QCOMPARE(packed.keys(), entries);
        QCOMPARE(packed["two/first.txt"]["content"].toString(), QString("first"));
        // The archive is alone in its folder, so no partial file is left beside it.
        QCOMPARE(QDir(QFileInfo(*archive).path()).entryList(QDir::Files | QDir::Hidden), QStringList { "two.zip" });
    }

    // What is compressed already is stored, judged by type or by a trial of its first
    // block; the rest is compressed. Every entry reads back as it was written.
    void methodByContent_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("method");
        QTest::newRow("text") << "notes.txt" << words(1, 300000) << deflated;
        QTest::newRow("small text") << "tiny.txt" << QByteArray("just a few words, shorter than a block") << deflated;
        // The extension says nothing about the content here, so only the trial can show that
        // compression gains nothing.
        QTest::newRow("noise by trial") << "data.bin" << noise(300000) << stored;
        // The content would compress well, so storing it shows that the type decides before any
        // trial, and that the extension's case does not matter.
        QTest::newRow("picture by type") << "photo.JPG" << words(2, 300000) << stored;
        // There is nothing to compress, so the entry is stored although text files are otherwise
        // deflated.
        QTest::newRow("empty") << "empty.txt" << QByteArray() << stored;
    }

    void methodByContent()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(int, method);
        QVERIFY(write(at("kinds/" + name), content));
        const std::optional<QString> archive = Actions::zip({ at("kinds/" + name) }, "kinds", items());
        QVERIFY(archive);
        const QJsonObject entry = checkedEntries(*archive)["kinds/" + name].toObject();
        QCOMPARE(entry["method"].toInt(), method);
        QCOMPARE(entry["size"].toInteger(), content.size());
        // The hash is compared because the reader's decoded text replaces bytes that are not
        // UTF-8, which would hide differences in the noise.
        QCOMPARE(entry["sha256"].toString(), sha256(content));
        // Permissions are carried over from the source, so this expects a umask under which new
        // files get 0644.
        QCOMPARE(entry["mode"].toInt(), 0644);
    }

    // Files compressed in batches on every core land in their own entries, in order.
    void manyFilesCompressedAcrossBatches()
    {
        QStringList expected { "many/", "many/many/" };
        for (int n = 0; n < 60; ++n) {
            // Two digits with a leading zero, so 7 becomes "07" and the sorted keys follow the
            // order of the loop.
            const QString name = QString("many/%1.txt").arg(n, 2, 10, QChar('0'));
            // Each file has its own seed and its own length, so contents that landed in the wrong
            // entry would not match. The seed starts at 1 because 0 would repeat one line
            // throughout.
            QVERIFY(write(at(name), words(n + 1, 100000 + n)));
            expected.append("many/" + name);
        }
        // A stored file among the compressed ones. Its name sorts after the digits, so it is
        // expected last.
        QVERIFY(write(at("many/video.mp4"), noise(200000)));
        expected.append("many/many/video.mp4");
        const std::optional<QString> archive = Actions::zip({ at("many") }, "many", items());
        QVERIFY(archive);
        const QJsonObject entries = checkedEntries(*archive);
        QCOMPARE(entries.keys(), expected);
        for (int n = 0; n < 60; ++n) {
            const QJsonObject entry = entries[QString("many/many/%1.txt").arg(n, 2, 10, QChar('0'))].toObject();
            QCOMPARE(entry["sha256"].toString(), sha256(words(n + 1, 100000 + n)));
            QCOMPARE(entry["method"].toInt(), deflated);
        }
        QCOMPARE(entries["many/many/video.mp4"]["method"].toInt(), stored);
        QCOMPARE(QDir(QFileInfo(*archive).path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList { "many.zip" });
    }

    // A name inside a folder that is not UTF-8 keeps its bytes and is not flagged UTF-8;
    // readers show it in the old code page, where 0xE9 is a theta.
    void namesThatAreNotUtf8KeepTheirBytes()
    {
        QVERIFY(QDir().mkpath(at("old")));
        // The path is built as bytes and opened with the system call, because a lone 0xE9 is not
        // valid UTF-8 and would not survive as a QString.
        const QByteArray latin1 = QFile::encodeName(at("old")) + "/caf\xe9.txt";
        const int descriptor = ::open(latin1.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        QVERIFY(descriptor >= 0);
        QCOMPARE(::write(descriptor, "coffee", 6), ssize_t(6));
        ::close(descriptor);
        // The folder is passed rather than the file, so that packing meets the name while reading
        // the directory.
        const std::optional<QString> archive = Actions::zip({ at("old") }, "old", items());
        QVERIFY(archive);
        const QJsonObject entries = checkedEntries(*archive);
        const QString shown = QString::fromUtf8("old/old/caf\u0398.txt");
        QVERIFY2(entries.contains(shown), qPrintable(entries.keys().join(", ")));
        QVERIFY(!entries[shown]["utf8"].toBool());
        QCOMPARE(entries[shown]["content"].toString(), QString("coffee"));
    }

    // More than 4 GiB needs Zip64: a stored file of that size, sparse here, and a
    // compressed one after it, whose entry starts beyond 4 GiB.
    void largerThanFourGiB()
    {
        // 4 GiB plus 1 MiB, or 4296015872 bytes, is just beyond what a 32-bit size field can hold.
        constexpr qint64 large = (qint64(4) << 30) + (1 << 20);
        // The sparse source takes almost no room, but the archive stores every byte of it, so the
        // full size plus 1 GiB to spare must be free.
        if (QStorageInfo(dir.path()).bytesAvailable() < large + (qint64(1) << 30))
            QSKIP("the temporary file system has no room for an archive of 4 GiB");
        QVERIFY(QDir().mkpath(at("large")));
        QFile big(at("large/a-video.mp4"));
        // resize extends the file without writing its zeros.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize(large));
        big.close();
        const QByteArray notes = words(3, 200000);
        QVERIFY(write(at("large/b-notes.txt"), notes));
        const std::optional<QString> archive = Actions::zip({ at("large") }, "large", items());
        QVERIFY(archive);
        QVERIFY(QFileInfo(*archive).size() > large);
        const QJsonObject entries = checkedEntries(*archive);
        // The reader script returns no content for files of 16 MiB or more, so only size and
        // method are compared here; the CRC has been checked by then.
        QCOMPARE(entries["large/large/a-video.mp4"]["size"].toInteger(), large);
        // Zeros would compress to almost nothing, but the .mp4 type has them stored, which is what
        // makes the archive itself exceed 4 GiB.
        QCOMPARE(entries["large/large/a-video.mp4"]["method"].toInt(), stored);
        QCOMPARE(entries["large/large/b-notes.txt"]["sha256"].toString(), sha256(notes));
        QCOMPARE(entries["large/large/b-notes.txt"]["method"].toInt(), deflated);
        // Frees the 4 GiB at once, for the tests that follow.
        QFile::remove(*archive);
    }

    // A thread asked to stop, as `dovrel make` asks on Ctrl+C, leaves no archive, whether
    // asked while files are compressed or while the archive is written.
    void stoppingLeavesNothing_data()
    {
        QTest::addColumn<bool>("whileWriting");
        QTest::newRow("while compressing") << false;
        QTest::newRow("while writing") << true;
    }

    void stoppingLeavesNothing()
    {
        QFETCH(bool, whileWriting);
        QVERIFY(write(at("stop/notes.txt"), words(4, 2 << 20)));
        QVERIFY(write(at("stop/video.mp4"), noise(4 << 20)));
        std::optional<QString> archive;
        bool asked = false;
        // The work runs in a QThread because requestInterruption acts on one; the callback runs in
        // that same thread and so asks it to stop from within.
        const std::unique_ptr<QThread> worker(QThread::create([&] {
            archive = Actions::zip({ at("stop") }, "stop", items(), [&](qint64 done, qint64) {
                // Picks the moment: the first row asks at a call with nothing done yet, the second
                // at the first call where done is above 0. It asks only once.
                if (!asked && (done > 0) == whileWriting) {
                    QThread::currentThread()->requestInterruption();
                    asked = true;
                }
            });
        }));
        worker->start();
        // archive and asked are written by the worker, so they may be read only after this wait.
        QVERIFY(worker->wait());
        // Without a request the test would prove nothing about stopping.
        QVERIFY(asked);
        QVERIFY(!archive);
        verifyNothingLeft();
    }

    void progressFromAWorkerThread()
    {
        const QByteArray big(3 << 20, 'x');
        QVERIFY(write(at("big/one.bin"), big));
        QVERIFY(write(at("big/two.bin"), big));
        std::optional<QString> archive;
        QList<std::pair<qint64, qint64>> seen;
        // A plain std::thread, so packing must not depend on the main thread or an event loop. The
        // list is filled there and read only after join.
        std::thread worker([&] {
            archive = Actions::zip({ at("big") }, "big", items(),
                [&](qint64 done, qint64 total) { seen.append({ done, total }); });
        });
        worker.join();
        QVERIFY(archive);
        QVERIFY(seen.size() >= 2);
        // Progress counts source bytes, not packed ones: two files of 3145728 bytes must end at
        // 6291456 of 6291456, however small the archive is.
        QCOMPARE(seen.last(), std::make_pair(qint64(2 * big.size()), qint64(2 * big.size())));
        for (qsizetype i = 1; i < seen.size(); ++i)
            QVERIFY(seen[i].first >= seen[i - 1].first);
        // Packed, not stored: the repeated bytes shrink.
        QVERIFY(QFileInfo(*archive).size() < big.size() / 10);
    }
};

// Packing needs no window system, so these tests run without a display.
QTEST_GUILESS_MAIN(ZipArchiveTest)
#include "tst_ZipArchive.moc"
