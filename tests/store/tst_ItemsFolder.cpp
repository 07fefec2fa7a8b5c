/*
 * Checks how ItemsFolder chooses names, recognises paths that belong to the items folder and
 * copies files into it. The naming and path functions are tested with tables and need no files,
 * while keepCopy and fingerprint work on real files below one temporary folder. Sources live in
 * its "in" folder, which persists from test to test, whereas the items folder is deleted before
 * every test and row. A test that makes a link in "in" therefore has to remove an earlier one
 * first.
 */
#include "DataFile.h"
#include "ItemsFolder.h"
#include "ShelfFiles.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString uuid = QStringLiteral("0F6A54C2-9B1E-4F6B-8C39-1D2E3F4A5B6C");

// Returns the permission bits of the entry itself, without following a link, and 0 if it cannot be
// examined, which matches none of the expected modes.
mode_t modeOf(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Uses lstat because stat would follow the link and describe its target; a dangling link still
// counts as a link.
bool isLink(const QString& path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 && S_ISLNK(info.st_mode);
}
}

class tst_ItemsFolder : public QObject {
    Q_OBJECT

    QTemporaryDir root;
    QString items;

private slots:
    // Deletes the items folder but does not make it again, so keepCopy also has to cope with a
    // folder that does not exist yet.
    void init()
    {
        items = root.path() + "/Shelf items";
        QDir(items).removeRecursively();
    }

    void cleanName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clean");
        // The spaces and dots in front are dropped, then the colon and the slash each become a
        // hyphen.
        QTest::newRow("spaces, dots, colon and slash") << "  ..a:b/c.txt" << "a-b-c.txt";
        QTest::newRow("only dots") << "..." << "Item";
        // A slash is replaced, not trimmed, so something is left and the fallback "Item" is not
        // used.
        QTest::newRow("one slash") << "/" << "-";
        QTest::newRow("line breaks around") << "\n\tname\r\n" << "name";
        QTest::newRow("dots inside stay") << "a..b" << "a..b";
        QTest::newRow("empty") << "" << "Item";
        // Only the two leading dots go; each slash becomes a hyphen, so the result is a single
        // harmless-looking component, "-etc-passwd".
        QTest::newRow("dot dot slash") << "../etc/passwd" << "-etc-passwd";
        // The length of 14 keeps the NUL bytes, one after each of the 7 letters of "pic.png";
        // dropping them gives back the readable name.
        QTest::newRow("UTF-16 read as UTF-8") << QString::fromUtf8(QByteArray("p\0i\0c\0.\0p\0n\0g\0", 14)) << "pic.png";
        // The literal is split after \x01 because a hex escape takes every hex digit that follows,
        // so "\x01b" would be one character.
        QTest::newRow("control characters inside") << "a\x01" "b\x7f\tc\x1b.txt" << "abc.txt";
    }

    void cleanName()
    {
        QFETCH(QString, name);
        QFETCH(QString, clean);
        QCOMPARE(ItemsFolder::cleanName(name, "Item"), clean);
    }

    void fileName_data()
    {
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<QString>("pattern");
        // The six hex digits differ from call to call, which is why this table holds patterns
        // instead of plain names.
        QTest::newRow("picture without a name") << "" << "x" << "public.png" << true << "Picture-[0-9A-F]{6}\\.png";
        QTest::newRow("jpeg name kept") << "photo.jpg" << "x" << "public.jpeg" << true << "photo\\.jpg";
        QTest::newRow("text gets txt") << "notes" << "x" << "public.utf8-plain-text" << false << "notes\\.txt";
        QTest::newRow("unknown extension gets a proper one") << "data.qqzx" << "x" << "application/pdf" << false << "data\\.qqzx\\.pdf";
        // With the same name and type as the next row, only the picture flag differs: a picture
        // must end in a picture extension, so ".png" is added, while plain data keeps the known
        // ".pdf".
        QTest::newRow("non-picture extension for a picture") << "scan.pdf" << "x" << "public.png" << true << "scan\\.pdf\\.png";
        QTest::newRow("known extension for data") << "scan.pdf" << "x" << "public.png" << false << "scan\\.pdf";
        QTest::newRow("given name when none suggested") << "" << "Report: final" << "public.plain-text" << false << "Report- final\\.txt";
        // "..." cleans to nothing and the given name is empty, so the last resort is used.
        QTest::newRow("fallback") << "..." << "" << "public.data" << false << "Item";
        QTest::newRow("unknown type adds nothing") << "blob" << "x" << "com.example.none" << false << "blob";
        QTest::newRow("suggested name is cleaned") << "a/b:c.png" << "x" << "public.png" << true << "a-b-c\\.png";
    }

    void fileName()
    {
        QFETCH(QString, suggested);
        QFETCH(QString, given);
        QFETCH(QString, type);
        QFETCH(bool, picture);
        QFETCH(QString, pattern);
        // An empty column stands for "no name suggested", as the table cannot hold a missing
        // value.
        const QString name = ItemsFolder::fileName(suggested.isEmpty() ? std::nullopt : std::optional(suggested), given, type, picture);
        // \A and \z tie the pattern to the whole name; unlike $, \z does not let a trailing line
        // break through.
        QVERIFY2(QRegularExpression("\\A" + pattern + "\\z").match(name).hasMatch(), qPrintable(name));
    }

    // Two shapes are accepted: a single name, or a UUID folder with one name in it. Repeated and
    // trailing slashes do not count as components, while "." and ".." are refused wherever they
    // stand.
    void isOwnShape_data()
    {
        QTest::addColumn<QString>("part");
        QTest::addColumn<bool>("own");
        QTest::newRow("UUID folder and name") << uuid + "/photo.png" << true;
        QTest::newRow("lower-case UUID") << uuid.toLower() + "/photo.png" << true;
        QTest::newRow("name alone") << "photo.png" << true;
        QTest::newRow("UUID alone") << uuid << true;
        QTest::newRow("repeated slashes") << uuid + "//photo.png/" << true;
        QTest::newRow("not a UUID and a name") << "folder/photo.png" << false;
        // The UUID has to be written with its hyphens to count as a holder folder.
        QTest::newRow("UUID without hyphens") << QString(uuid).remove('-') + "/photo.png" << false;
        QTest::newRow("three components") << uuid + "/a/b" << false;
        QTest::newRow("dot dot") << ".." << false;
        QTest::newRow("UUID and dot dot") << uuid + "/.." << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("only slashes") << "//" << false;
    }

    void isOwnShape()
    {
        QFETCH(QString, part);
        QFETCH(bool, own);
        QCOMPARE(ItemsFolder::isOwnShape(part), own);
    }

    void ownedPart_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("part");
        const QString container = "/Users/ann/Library/Containers/Data/Application/" + uuid + "/Library/Application Support/Shelf items/";
        QTest::newRow("kept copy") << "/d/Shelf items/" + uuid + "/a.png" << "/d/Shelf items" << uuid + "/a.png";
        QTest::newRow("folder with slash") << "/d/Shelf items/a.png" << "/d/Shelf items/" << "a.png";
        // The two paths spell the same place differently, with and without /private, and must
        // still match.
        QTest::newRow("private var") << "/private/var/folders/x/Shelf items/a.png" << "/var/folders/x/Shelf items" << "a.png";
        // The ".." is resolved before comparing, which leaves /d/a.png, outside the folder.
        QTest::newRow("dot dot out") << "/d/Shelf items/../a.png" << "/d/Shelf items" << "";
        QTest::newRow("dot dot back in") << "/d/x/../Shelf items/a.png" << "/d/Shelf items" << "a.png";
        QTest::newRow("the folder itself") << "/d/Shelf items" << "/d/Shelf items" << "";
        // Comparing the beginning of the text is not enough: the folder's name has to end where
        // the path has a slash.
        QTest::newRow("similar name") << "/d/Shelf items2/a.png" << "/d/Shelf items" << "";
        QTest::newRow("too deep") << "/d/Shelf items/" + uuid + "/a/b.png" << "/d/Shelf items" << "";
        QTest::newRow("elsewhere") << "/home/ann/a.png" << "/d/Shelf items" << "";
        // The container has nothing in common with the present folder, yet its UUID and name are
        // taken over, so items recorded under an earlier location are still found.
        QTest::newRow("old container") << container + uuid + "/a.png" << "/d/Shelf items" << uuid + "/a.png";
        QTest::newRow("old container too deep") << container + uuid + "/a/b.png" << "/d/Shelf items" << "";
        QTest::newRow("relative") << "Shelf items/a.png" << "/d/Shelf items" << "";
        const QString moved = "/home/olduser/.local/share/Dovrel/Shelf items/";
        QTest::newRow("moved data folder") << moved + uuid + "/a.png" << "/d/Shelf items" << uuid + "/a.png";
        QTest::newRow("moved data folder, no UUID") << moved + "notes/a.png" << "/d/Shelf items" << "";
        // Below a moved data folder only the full UUID and name shape counts. A single name is
        // accepted directly in the present folder but is too weak a sign here.
        QTest::newRow("moved data folder, one component") << moved + "a.png" << "/d/Shelf items" << "";
        QTest::newRow("moved data folder too deep") << moved + uuid + "/a/b.png" << "/d/Shelf items" << "";
        // Ending in "Shelf items" does not suffice either; the folder above it matters.
        QTest::newRow("another program's folder") << "/home/ann/Other/Shelf items/" + uuid + "/a.png" << "/d/Shelf items" << "";
    }

    void ownedPart()
    {
        QFETCH(QString, path);
        QFETCH(QString, folder);
        QFETCH(QString, part);
        // A path that is not owned gives no value, which the table writes as an empty string.
        QCOMPARE(ItemsFolder::ownedPart(path, folder).value_or(QString()), part);
    }

    void plainPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("plain");
        QTest::newRow("var") << "/private/var/x" << "/var/x";
        QTest::newRow("tmp") << "/private/tmp/x" << "/tmp/x";
        QTest::newRow("etc") << "/private/etc/x" << "/etc/x";
        QTest::newRow("other private") << "/private/home/x" << "/private/home/x";
        // The prefix is removed only when something follows it.
        QTest::newRow("private var alone") << "/private/var" << "/private/var";
        QTest::newRow("ordinary") << "/home/x" << "/home/x";
    }

    void plainPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, plain);
        QCOMPARE(ItemsFolder::plainPath(path), plain);
    }

    void keepsAFileOwnerOnly()
    {
        const QString source = root.path() + "/in/report.txt";
        ShelfFiles::write(source, "report");
        // The source is readable by others, so the 0600 checked below cannot simply have been
        // inherited.
        QVERIFY(QFile::setPermissions(source, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        // The first entry is the access time, the second the modification time. The odd
        // nanoseconds show whether the copy keeps more than whole seconds.
        struct timespec times[2] = { { 1000000000, 0 }, { 1000000000, 123456789 } };
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), times, 0), 0);

        const std::optional<QString> copy = ItemsFolder::keepCopy(source, items, std::nullopt, true);
        QVERIFY(copy);
        const QString holder = QFileInfo(*copy).path();
        QCOMPARE(QFileInfo(*copy).fileName(), QString("report.txt"));
        QCOMPARE(QFileInfo(holder).path(), items);
        QVERIFY(DataFile::readUuid(QFileInfo(holder).fileName()));
        // readUuid does not show how the name is written, so the upper case is checked separately.
        QCOMPARE(QFileInfo(holder).fileName(), QFileInfo(holder).fileName().toUpper());
        QCOMPARE(ShelfFiles::read(*copy), QByteArray("report"));
        QCOMPARE(modeOf(holder), mode_t(0700));
        QCOMPARE(modeOf(*copy), mode_t(0600));
        // Name, size and modification time must all agree, so the copy has to take over the
        // source's time as well.
        QCOMPARE(ItemsFolder::fingerprint(*copy), ItemsFolder::fingerprint(source));
    }

    void keepsAWholeFolder()
    {
        const QString source = root.path() + "/in/Project";
        ShelfFiles::write(source + "/a.txt", "a");
        ShelfFiles::write(source + "/sub/deeper/b.txt", "b");
        ShelfFiles::write(source + "/run.sh", "#!/bin/sh");
        QVERIFY(QFile::setPermissions(source + "/run.sh", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ExeOther));
        // A relative link, which after copying should lead to the copied a.txt and not back to the
        // source.
        QVERIFY(QFile::link("a.txt", source + "/link-to-a"));
        // Nothing exists at this target, so the copy has to be made from the link itself without
        // following it.
        QVERIFY(QFile::link(root.path() + "/outside", source + "/link-out"));
        // Opening a pipe for reading waits for a writer, so a copy that treated it as a file could
        // hang; it has to be left out.
        QCOMPARE(::mkfifo(QFile::encodeName(source + "/pipe").constData(), 0600), 0);

        const std::optional<QString> copy = ItemsFolder::keepCopy(source, items, QString("Renamed"), false);
        QVERIFY(copy);
        QCOMPARE(QFileInfo(*copy).fileName(), QString("Renamed"));
        QCOMPARE(ShelfFiles::read(*copy + "/sub/deeper/b.txt"), QByteArray("b"));
        QCOMPARE(modeOf(*copy), mode_t(0700));
        QCOMPARE(modeOf(*copy + "/sub"), mode_t(0700));
        QCOMPARE(modeOf(*copy + "/a.txt"), mode_t(0600));
        // The owner's right to run the script is kept, while the one for others is dropped.
        QCOMPARE(modeOf(*copy + "/run.sh"), mode_t(0700));
        QVERIFY(isLink(*copy + "/link-to-a"));
        QCOMPARE(QFile::symLinkTarget(*copy + "/link-to-a"), *copy + "/a.txt");
        QVERIFY(isLink(*copy + "/link-out"));
        QVERIFY(!QFileInfo::exists(*copy + "/pipe"));
    }

    // A kept link would dangle once relative or once its target goes: what it points to is kept.
    void keepsWhatALinkPointsTo_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("absolute") << root.path() + "/in/target.txt";
        QTest::newRow("relative") << "target.txt";
    }

    void keepsWhatALinkPointsTo()
    {
        QFETCH(QString, target);
        ShelfFiles::write(root.path() + "/in/target.txt", "target");
        const QString link = root.path() + "/in/link.txt";
        // Making a link fails where an entry already exists, and the previous row left one here.
        QFile::remove(link);
        QVERIFY(QFile::link(target, link));
        const std::optional<QString> copy = ItemsFolder::keepCopy(link, items, std::nullopt, false);
        QVERIFY(copy);
        QVERIFY(!isLink(*copy));
        // The copy has the link's name but the content of its target.
        QCOMPARE(QFileInfo(*copy).fileName(), QString("link.txt"));
        QCOMPARE(ShelfFiles::read(*copy), QByteArray("target"));
    }

    void longNamesAreCut_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kept");
        const QString kanji(100, QChar(0x6F22));
        // Names are limited to 255 bytes of UTF-8, not characters. This character takes 3 bytes,
        // and ".png" leaves 251, so 83 of them fit: 249 + 4 = 253 bytes.
        QTest::newRow("304 bytes of CJK") << kanji + ".png" << kanji.left(83) + ".png";
        QTest::newRow("300 bytes without extension") << QString(300, u'a') << QString(255, u'a');
        // Each letter is an e and a combining accent, 1 + 2 bytes. After 83 of them 2 bytes are
        // left, enough for a bare e, but the cut must not part a letter from its accent.
        QTest::newRow("accents stay on their letters") << QString("e\u0301").repeated(100) + ".txt" << QString("e\u0301").repeated(83) + ".txt";
        // The extension alone exceeds the limit, so the name is cut at the end like one without an
        // extension: 2 + 253 = 255 bytes.
        QTest::newRow("an extension too long to keep") << "a." + QString(300, u'b') << "a." + QString(253, u'b');
        QTest::newRow("255 bytes") << QString(251, u'c') + ".png" << QString(251, u'c') + ".png";
    }

    void longNamesAreCut()
    {
        QFETCH(QString, name);
        QFETCH(QString, kept);
        // The source has a short name because the file system could not hold the long ones; they
        // are passed as the wanted name.
        const QString source = root.path() + "/in/short.png";
        ShelfFiles::write(source, "picture");
        const std::optional<QString> copy = ItemsFolder::keepCopy(source, items, name, false);
        QVERIFY(copy);
        QCOMPARE(QFileInfo(*copy).fileName(), kept);
        QCOMPARE(ShelfFiles::read(*copy), QByteArray("picture"));
    }

    // The copy is made inside the very folder being copied. Without leaving out its own holder,
    // the walk would keep finding what it has just written.
    void keepingAFolderThatHoldsTheItemsFolder()
    {
        const QString source = root.path() + "/whole";
        const QString inner = source + "/Shelf items";
        ShelfFiles::write(source + "/a.txt", "a");
        QVERIFY(QDir().mkpath(inner));
        const std::optional<QString> copy = ItemsFolder::keepCopy(source, inner, std::nullopt, false);
        QVERIFY(copy);
        QCOMPARE(ShelfFiles::read(*copy + "/a.txt"), QByteArray("a"));
        // The copy holds the items folder, but not the copy being made inside it.
        const QString holder = QFileInfo(*copy).path();
        QVERIFY(!QFileInfo::exists(*copy + "/Shelf items/" + QFileInfo(holder).fileName()));
    }

    void twoCopiesOfTheSameNameGetTwoFolders()
    {
        const QString source = root.path() + "/in/same.txt";
        ShelfFiles::write(source);
        const QString first = ItemsFolder::keepCopy(source, items, std::nullopt, false).value();
        const QString second = ItemsFolder::keepCopy(source, items, std::nullopt, false).value();
        QVERIFY(first != second);
        QCOMPARE(QFileInfo(first).fileName(), QFileInfo(second).fileName());
    }

    void failedCopyLeavesNothing_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::newRow("missing source") << "/no/such/file" << "";
        QTest::newRow("a device") << "/dev/null" << "";
        // A placeholder that the test replaces with the path of a link it makes itself.
        QTest::newRow("a link to nothing") << "@link" << "";
    }

    void failedCopyLeavesNothing()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        if (source == "@link") {
            source = root.path() + "/in/link.txt";
            QFile::remove(source);
            // The folder may not exist yet when this test is run on its own.
            QVERIFY(QDir().mkpath(root.path() + "/in"));
            QVERIFY(QFile::link("gone.txt", source));
        }
        QVERIFY(!ItemsFolder::keepCopy(source, items, name.isEmpty() ? std::nullopt : std::optional(name), false));
        // The holder folder must be gone too, not just the file that could not be copied.
        QVERIFY(QDir(items).isEmpty());
    }

    void fingerprint()
    {
        const QString file = root.path() + "/in/size.bin";
        ShelfFiles::write(file, QByteArray(1234, 'x'));
        // UTIME_OMIT leaves the access time alone. Date counts from 978307200 seconds after the
        // Unix epoch, so 100 seconds and 500000000 nanoseconds more read back as 100.5.
        struct timespec times[2] = { { 0, UTIME_OMIT }, { 978307200 + 100, 500000000 } };
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
        const ShelfItem::Original original = ItemsFolder::fingerprint(file);
        QCOMPARE(original.name, QString("size.bin"));
        QCOMPARE(original.size, qint64(1234));
        QCOMPARE(original.modified, Date(100.5));
        QCOMPARE(ItemsFolder::fingerprint(file, QString("other")).name, QString("other"));

        const ShelfItem::Original folder = ItemsFolder::fingerprint(root.path() + "/in");
        // A folder has no size of its own to compare, but it does have a modification time.
        QVERIFY(!folder.size);
        QVERIFY(folder.modified);

        // A missing file is no error: the name comes from the path, and the values that need the
        // file stay unset.
        const ShelfItem::Original missing = ItemsFolder::fingerprint(root.path() + "/gone.txt");
        QCOMPARE(missing.name, QString("gone.txt"));
        QVERIFY(!missing.size && !missing.modified);
    }
};

QTEST_GUILESS_MAIN(tst_ItemsFolder)
#include "tst_ItemsFolder.moc"
