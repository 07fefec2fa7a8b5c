#include "Actions.h"
#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <thread>
#include <utility>
#include <unistd.h>

namespace {
// What Python's zipfile sees in an archive, after checking every member's CRC.
const char* const zipReader = R"(
import json, stat, sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
entries = {}
for info in archive.infolist():
    mode = info.external_attr >> 16
    entry = {"utf8": bool(info.flag_bits & 0x800), "mode": mode & 0o7777,
             "kind": "link" if stat.S_ISLNK(mode) else "folder" if info.is_dir() else "file"}
    if not info.is_dir():
        entry["content"] = archive.read(info).decode("utf-8", "replace")
    entries[info.filename] = entry
print(json.dumps({"bad": archive.testzip(), "entries": entries}))
)";

bool write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class ZipArchiveTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString at(const QString& name) const { return dir.filePath(name); }
    QString items() const { return dir.filePath("Shelf items"); }

    // The archive's entries as Python reads them, after `unzip -t` and zipfile's own check
    // have passed.
    static QJsonObject checkedEntries(const QString& archive)
    {
        QProcess unzip;
        unzip.start("unzip", { "-t", "-q", archive });
        if (!unzip.waitForFinished() || unzip.exitCode() != 0)
            qWarning() << "unzip -t:" << unzip.readAll();
        QProcess python;
        python.start("python3", { "-c", zipReader, archive });
        python.waitForFinished();
        const QJsonObject result = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
        if (unzip.exitCode() != 0 || python.exitCode() != 0 || !result.value("bad").isNull())
            return {};
        return result.value("entries").toObject();
    }

    // Nothing but the items folder itself is left: no UUID folder, no partial archive.
    void verifyNothingLeft() const
    {
        QVERIFY(QDir(items()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

private Q_SLOTS:
    void init()
    {
        QDir(items()).removeRecursively();
    }

    void oneFileInAFolderOfItsName()
    {
        QVERIFY(write(at("docs/report.pdf"), "%PDF-1.4 not really"));
        const QStringList paths { at("docs/report.pdf") };
        QCOMPARE(Actions::zipName(paths, "Shelf 2"), QString("report"));

        const std::optional<QString> archive = Actions::zip(paths, "report", items());
        QVERIFY(archive);
        QCOMPARE(QFileInfo(*archive).fileName(), QString("report.zip"));
        QCOMPARE(QFileInfo(*archive).dir().dirName().size(), 36);
        QCOMPARE(QFileInfo(*archive).dir().absolutePath(), QFileInfo(*archive).absolutePath());
        QCOMPARE(QFileInfo(QFileInfo(*archive).path()).dir().absolutePath(), QDir(items()).absolutePath());
        struct stat info;
        QVERIFY(::stat(QFile::encodeName(*archive).constData(), &info) == 0);
        QCOMPARE(info.st_mode & 0777, mode_t(0600));

        const QJsonObject entries = checkedEntries(*archive);
        QCOMPARE(entries.keys(), QStringList({ "report/", "report/report.pdf" }));
        QCOMPARE(entries["report/report.pdf"]["content"].toString(), QString("%PDF-1.4 not really"));
        QCOMPARE(entries["report/"]["kind"].toString(), QString("folder"));
        QCOMPARE(entries["report/"]["mode"].toInt(), 0755);
    }

    void names_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("case differs only") << QStringList { "/x/a.txt", "/y/A.TXT" }
                                           << QStringList { "a.txt", "A 2.TXT" };
        QTest::newRow("counter rises per try") << QStringList { "/a/photo.jpg", "/b/photo.jpg", "/c/Photo.JPG" }
                                               << QStringList { "photo.jpg", "photo 2.jpg", "Photo 3.JPG" };
        QTest::newRow("no extension") << QStringList { "/a/README", "/b/README" }
                                      << QStringList { "README", "README 2" };
        QTest::newRow("dot file") << QStringList { "/a/.profile", "/b/.profile" }
                                  << QStringList { ".profile", ".profile 2" };
        QTest::newRow("folder with trailing slash") << QStringList { "/a/album/", "/b/album" }
                                                    << QStringList { "album", "album 2" };
        QTest::newRow("composed and decomposed accents")
            << QStringList { QString::fromUtf8("/a/caf\u00e9.txt"), QString::fromUtf8("/b/cafe\u0301.txt") }
            << QStringList { QString::fromUtf8("caf\u00e9.txt"), QString::fromUtf8("cafe\u0301 2.txt") };
        QTest::newRow("a numbered name already taken")
            << QStringList { "/a/x.txt", "/b/x 2.txt", "/c/x.txt" }
            << QStringList { "x.txt", "x 2.txt", "x 3.txt" };
    }

    void names()
    {
        QFETCH(QStringList, paths);
        QFETCH(QStringList, names);
        QCOMPARE(ZipArchive::entryNames(paths), names);
    }

    void sameNamesFromDifferentFolders()
    {
        QVERIFY(write(at("x/a.txt"), "lower"));
        QVERIFY(write(at("y/A.TXT"), "upper"));
        const QStringList paths { at("x/a.txt"), at("y/A.TXT") };
        QCOMPARE(Actions::zipName(paths, "Shelf 2"), QString("Shelf 2 (2 items)"));
        const std::optional<QString> archive = Actions::zip(paths, Actions::zipName(paths, "Shelf 2"), items());
        QVERIFY(archive);
        QCOMPARE(QFileInfo(*archive).fileName(), QString("Shelf 2 (2 items).zip"));
        const QJsonObject entries = checkedEntries(*archive);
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
        QVERIFY(QFile::setPermissions(at("album/one.txt"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // Links stay links: neither the file nor the folder they point to is packed.
        QVERIFY(::symlink("../outside/secret.txt", QFile::encodeName(at("album/link-to-file")).constData()) == 0);
        QVERIFY(::symlink(QFile::encodeName(at("outside")).constData(), QFile::encodeName(at("album/link-to-folder")).constData()) == 0);
        QVERIFY(::symlink("nowhere", QFile::encodeName(at("album/dangling")).constData()) == 0);
        // A pipe has nothing to read, and reading it would wait for ever.
        QVERIFY(::mkfifo(QFile::encodeName(at("album/pipe")).constData(), 0600) == 0);

        const std::optional<QString> archive = Actions::zip({ at("album") }, "album", items());
        QVERIFY(archive);
        const QJsonObject entries = checkedEntries(*archive);
        QCOMPARE(entries.keys(), QStringList({ "album/", "album/album/", "album/album/.hidden",
                                     "album/album/dangling", "album/album/deeper/", "album/album/deeper/two.txt",
                                     "album/album/empty/", "album/album/link-to-file", "album/album/link-to-folder",
                                     "album/album/one.txt" }));
        QCOMPARE(entries["album/album/deeper/two.txt"]["content"].toString(), QString("two"));
        QCOMPARE(entries["album/album/empty/"]["kind"].toString(), QString("folder"));
        QCOMPARE(entries["album/album/link-to-file"]["kind"].toString(), QString("link"));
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
        QTest::newRow("slash and colon") << "..a/b:c" << "a-b-c.zip" << "a-b-c";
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
        const std::optional<QString> archive = Actions::zip({ at("gone.txt"), at("kept.txt") }, "two", items());
        QVERIFY(archive);
        QCOMPARE(checkedEntries(*archive).keys(), QStringList({ "two/", "two/kept.txt" }));
    }

    void unreadableFileIsLeftOut()
    {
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
        const std::optional<QString> archive = Actions::zip({ at("first.txt"), at("second.txt") }, "two", items(),
            [&](qint64, qint64) {
                for (const QString& name : std::exchange(deleted, {}))
                    removed = QFile::remove(at(name));
            });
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
        QCOMPARE(QDir(QFileInfo(*archive).path()).entryList(QDir::Files | QDir::Hidden), QStringList { "two.zip" });
    }

    void progressFromAWorkerThread()
    {
        const QByteArray big(3 << 20, 'x');
        QVERIFY(write(at("big/one.bin"), big));
        QVERIFY(write(at("big/two.bin"), big));
        std::optional<QString> archive;
        QList<std::pair<qint64, qint64>> seen;
        std::thread worker([&] {
            archive = Actions::zip({ at("big") }, "big", items(),
                [&](qint64 done, qint64 total) { seen.append({ done, total }); });
        });
        worker.join();
        QVERIFY(archive);
        QVERIFY(seen.size() >= 2);
        QCOMPARE(seen.last(), std::make_pair(qint64(2 * big.size()), qint64(2 * big.size())));
        for (qsizetype i = 1; i < seen.size(); ++i)
            QVERIFY(seen[i].first >= seen[i - 1].first);
        // Packed, not stored: the repeated bytes shrink.
        QVERIFY(QFileInfo(*archive).size() < big.size() / 10);
    }
};

QTEST_GUILESS_MAIN(ZipArchiveTest)
#include "tst_ZipArchive.moc"
