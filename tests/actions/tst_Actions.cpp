/*
 * Tests the naming, conversion and size functions of Actions, plus a PDF made on a full disk,
 * against real files in a temporary folder. Source pictures are written directly into that folder,
 * while results go to its "Shelf items" subfolder, which init() empties before each test row.
 * Successful conversions are opened again with vips to check content, size and orientation; failed
 * ones must leave the output folder empty. Rows that depend on a HEIC encoder or a small file
 * system are skipped where there is none.
 */
#include "Actions.h"
#include "ItemsFolder.h"
#include "SmallFileSystem.h"
#include "TestPictures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <mutex>
#include <thread>

namespace {
ShelfItem fileItem(const QString& path)
{
    ShelfItem item;
    item.kind = ItemKind::File;
    item.path = path;
    return item;
}

ShelfItem textItem(ItemKind kind, const QString& text)
{
    ShelfItem item;
    item.kind = kind;
    item.text = text;
    return item;
}

vips::VImage imageAt(const QString& path)
{
    // vips takes a file name as bytes, so the path goes through Qt's file name encoding. A file it
    // cannot open raises a C++ exception instead of giving an empty image.
    return vips::VImage::new_from_file(QFile::encodeName(path).constData());
}
} // namespace

class ActionsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString at(const QString& name) const { return dir.filePath(name); }
    QString items() const { return dir.filePath("Shelf items"); }

    void verifyNothingLeft() const
    {
        // Hidden entries count too, so a leftover temporary file with a leading dot fails the
        // test. A QVERIFY in a helper returns from the helper alone: the test is marked as failed,
        // but its caller goes on.
        QVERIFY(QDir(items()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

private Q_SLOTS:
    void init()
    {
        // Runs before every data row as well. Sources in `dir` stay from row to row; only the
        // results are cleared.
        QDir(items()).removeRecursively();
        QVERIFY(QDir().mkpath(items()));
    }

    // Conversion takes pictures by their extension; PDF pages come from pictures and PDFs.
    void usableItems_data()
    {
        QTest::addColumn<ShelfItem>("item");
        QTest::addColumn<bool>("convertible");
        QTest::addColumn<bool>("page");
        // These paths are not created by the test, so the answers rest on the item's kind and the
        // extension, whose case does not matter.
        QTest::newRow("png") << fileItem("/a/logo.png") << true << true;
        QTest::newRow("upper-case jpeg") << fileItem("/a/IMG_1.JPEG") << true << true;
        QTest::newRow("heic") << fileItem("/a/IMG_2.HEIC") << true << true;
        QTest::newRow("tif is not in the list") << fileItem("/a/notes.tif") << false << false;
        QTest::newRow("pdf") << fileItem("/a/scan.PDF") << false << true;
        QTest::newRow("folder") << fileItem("/a/album") << false << false;
        // The kind decides first: text that happens to look like a picture's name is still not a
        // picture.
        QTest::newRow("text") << textItem(ItemKind::Text, "photo.png") << false << false;
        QTest::newRow("link") << textItem(ItemKind::Link, "https://example.org/a.pdf") << false << false;
    }

    void usableItems()
    {
        QFETCH(ShelfItem, item);
        QFETCH(bool, convertible);
        QFETCH(bool, page);
        QCOMPARE(item.isImage(), convertible);
        QCOMPARE(Actions::canBePages(item), page);
    }

    void convertedNames_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("format");
        QTest::addColumn<std::optional<int>>("maxSide");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("to JPEG") << "/a/IMG_1.HEIC" << "jpeg" << std::optional<int>() << "IMG_1" << "jpg";
        // The ending is the same for 1600 and 800: it tells that a limit was given, not which one.
        QTest::newRow("smaller 1600") << "/a/IMG_1.HEIC" << "jpeg" << std::optional<int>(1600) << "IMG_1 small" << "jpg";
        QTest::newRow("smaller 800") << "/a/IMG_1.HEIC" << "jpeg" << std::optional<int>(800) << "IMG_1 small" << "jpg";
        QTest::newRow("to PNG") << "/a/logo.png" << "png" << std::optional<int>() << "logo" << "png";
        QTest::newRow("to HEIC") << "/a/photo.jpg" << "heic" << std::optional<int>() << "photo" << "heic";
        // A format without a special case is its own extension, whereas "jpeg" becomes "jpg".
        QTest::newRow("other format text") << "/a/photo.jpg" << "webp" << std::optional<int>() << "photo" << "webp";
    }

    void convertedNames()
    {
        QFETCH(QString, source);
        QFETCH(QString, format);
        QFETCH(std::optional<int>, maxSide);
        QFETCH(QString, name);
        QFETCH(QString, extension);
        QCOMPARE(Actions::convertedName(source, maxSide), name);
        QCOMPARE(Actions::convertedExtension(format), extension);
    }

    void convertsInANewUuidFolder_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("loader");
        QTest::newRow("to JPEG") << "jpeg" << "logo.jpg" << "jpegload";
        QTest::newRow("to PNG beside the source's own name") << "png" << "logo.png" << "pngload";
        QTest::newRow("to HEIC") << "heic" << "logo.heic" << "heifload";
    }

    void convertsInANewUuidFolder()
    {
        QFETCH(QString, format);
        QFETCH(QString, file);
        QFETCH(QString, loader);
        if (format == "heic" && !PictureCodec::canEncode(PictureCodec::Format::Heic))
            QSKIP("no HEIC encoder here");
        // The source has transparent parts, which JPEG cannot store, so the first row also covers
        // dropping them.
        QVERIFY(TestPictures::save(TestPictures::quarters(40, 30, true), at("logo.png")));
        const std::optional<QString> made = Actions::convert(at("logo.png"), format, std::nullopt, 0.85, items());
        QVERIFY(made);
        QCOMPARE(QFileInfo(*made).fileName(), file);
        const std::optional<QString> part = ItemsFolder::ownedPart(*made, items());
        QVERIFY(part);
        // The part below the items folder is one folder and one file, as in "<uuid>/logo.jpg". The
        // folder of its own is what lets the PNG row keep the name "logo.png" without a clash.
        QCOMPARE(part->split('/').size(), 2);
        QVERIFY(ItemsFolder::isOwnShape(*part));
        struct stat info;
        QVERIFY(::stat(QFile::encodeName(*made).constData(), &info) == 0);
        // The mask removes the file type bits and leaves the permissions: read and write for the
        // owner, nothing for group and others.
        QCOMPARE(info.st_mode & 0777, mode_t(0600));
        const vips::VImage image = imageAt(*made);
        // vips picks its loader by looking at the content, so a file with merely the right
        // extension would not pass.
        QCOMPARE(QString(image.get_string(VIPS_META_LOADER)), loader);
        QCOMPARE(QSize(image.width(), image.height()), QSize(40, 30));
        QCOMPARE(Actions::pixelSize(*made), QSize(40, 30));
    }

    // What an action makes on a full disk is no file at all, never an empty or cut-off one.
    void aFullDiskMakesNothing_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("converted picture") << "convert";
        QTest::newRow("PDF") << "pdf";
    }

    void aFullDiskMakesNothing()
    {
        QFETCH(QString, action);
        SmallFileSystem disk;
        if (!disk.whyNot().isEmpty())
            QSKIP(qPrintable(disk.whyNot()));
        QVERIFY(TestPictures::save(TestPictures::quarters(40, 30), at("logo.png")));
        const QString folder = disk.filePath("Shelf items");
        QVERIFY(QDir().mkpath(folder));
        // The folder has to exist before the disk is filled, or its creation could fail first and
        // the action would not be tested.
        QVERIFY(disk.fill());
        const std::optional<QString> made = action == "pdf"
            ? Actions::pdf({ at("logo.png") }, folder)
            : Actions::convert(at("logo.png"), "jpeg", std::nullopt, 0.85, folder);
        QCOMPARE(made, std::nullopt);
        // The listing includes folders, so the one made for the result has to be gone as well, not
        // just the file.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void smallerPictures_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("landscape") << QSize(4000, 3000) << 1 << QSize(1600, 1200);
        // Orientation 6 shows the stored 4000 x 3000 as 3000 x 4000. The longer side is limited to
        // 1600, a factor of 0.4, which gives 1200 x 1600.
        QTest::newRow("portrait stored sideways") << QSize(4000, 3000) << 6 << QSize(1200, 1600);
    }

    void smallerPictures()
    {
        QFETCH(QSize, stored);
        QFETCH(int, orientation);
        QFETCH(QSize, expected);
        QVERIFY(TestPictures::save(TestPictures::quarters(stored.width(), stored.height()), at("photo.jpg"), orientation));
        // The size is reported as stored, before the orientation is applied, so both rows expect
        // 4000 x 3000 here.
        QCOMPARE(Actions::pixelSize(at("photo.jpg")), stored);
        const std::optional<QString> made = Actions::convert(at("photo.jpg"), "jpeg", 1600, 0.85, items());
        QVERIFY(made);
        QCOMPARE(QFileInfo(*made).fileName(), QString("photo small.jpg"));
        const vips::VImage image = imageAt(*made);
        QCOMPARE(QSize(image.width(), image.height()), expected);
        // Upright: after a quarter turn clockwise the stored top-left corner is top-right.
        const int redX = orientation == 6 ? expected.width() - 10 : 10;
        // The red quarter is sampled ten pixels in from its corner: at x = 10 for the landscape
        // row, at x = 1200 - 10 = 1190 for the turned one.
        QVERIFY(TestPictures::colourAt(image, redX, 10)[0] > 200);
        QCOMPARE(Actions::pixelSize(*made), expected);
    }

    void sourceNamesAreCleaned()
    {
        QVERIFY(TestPictures::save(TestPictures::quarters(40, 30), at(".a:b.png")));
        const std::optional<QString> made = Actions::convert(at(".a:b.png"), "jpeg", std::nullopt, 0.85, items());
        QVERIFY(made);
        // The leading dot is dropped, so the result is not a hidden file, and the colon becomes a
        // hyphen: ".a:b" turns into "a-b".
        QCOMPARE(QFileInfo(*made).fileName(), QString("a-b.jpg"));
    }

    void whatCannotBeConvertedLeavesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("format");
        QTest::newRow("deleted from disk") << "gone.png" << QByteArray() << "jpeg";
        QTest::newRow("not a picture") << "words.png" << QByteArray("some words") << "jpeg";
        // "cut" is a marker for the test below, not the content of the file. The row with no bytes
        // writes no file at all.
        QTest::newRow("cut in half") << "half.png" << QByteArray("cut") << "png";
    }

    void whatCannotBeConvertedLeavesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, format);
        if (bytes == "cut") {
            // A sound PNG is made first and then shortened, so the file begins as a real picture
            // and fails later than plain text does.
            QVERIFY(TestPictures::save(TestPictures::photo(120, 90), at("whole.png")));
            QVERIFY(TestPictures::write(at(name), TestPictures::truncated(TestPictures::read(at("whole.png")))));
        } else if (!bytes.isEmpty()) {
            QVERIFY(TestPictures::write(at(name), bytes));
        }
        QVERIFY(!Actions::convert(at(name), format, std::nullopt, 0.85, items()));
        // The size of the shortened picture may still be readable from its header, so either
        // answer is accepted there. The missing file and the text must give none.
        QVERIFY(!Actions::pixelSize(at(name)) || bytes == "cut");
        verifyNothingLeft();
    }

    void heicWithoutEncoderMakesNothing()
    {
        // The counterpart of the HEIC row above: on a given system one of the two runs and the
        // other is skipped.
        if (PictureCodec::canEncode(PictureCodec::Format::Heic))
            QSKIP("this system has a HEIC encoder");
        QVERIFY(TestPictures::save(TestPictures::quarters(40, 30), at("logo.png")));
        QVERIFY(!Actions::convert(at("logo.png"), "heic", std::nullopt, 0.85, items()));
        verifyNothingLeft();
    }

    void progressFromAWorkerThread()
    {
        QVERIFY(TestPictures::save(TestPictures::photo(800, 600), at("photo.png")));
        std::optional<QString> made;
        std::mutex guard;
        QList<std::pair<qint64, qint64>> seen;
        std::thread worker([&] {
            made = Actions::convert(at("photo.png"), "jpeg", 400, 0.85, items(), [&](qint64 done, qint64 total) {
                // The lock keeps the list whole even if progress is reported from several threads.
                // After join() the main thread reads `seen` and `made` without it.
                const std::lock_guard lock(guard);
                seen.append({ done, total });
            });
        });
        worker.join();
        QVERIFY(made);
        QVERIFY(!seen.isEmpty());
        // Only the last report is fixed, at 100 of 100; how many come before it is left open.
        QCOMPARE(seen.last(), std::make_pair(qint64(100), qint64(100)));
    }
};

// Runs on a QCoreApplication, so no display is needed. The include below brings in the moc output
// that a Q_OBJECT class declared in a .cpp file needs.
QTEST_GUILESS_MAIN(ActionsTest)
#include "tst_Actions.moc"
