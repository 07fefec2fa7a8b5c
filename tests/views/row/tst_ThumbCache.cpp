/*
 * Checks where thumbnails come from, what size they get and how they are kept. Most tests call
 * `ThumbCache::produce`, which returns an image or nothing, and tell by colour whether it came
 * from the desktop's cache, a camera's embedded thumbnail or the file itself. Others look at the
 * files it leaves in the desktop's cache folder. The last two use a ThumbCache object, where
 * `make` works in the background, `ready` reports the end and `cached` gives the result by the
 * item's id.
 */
#include "CameraJpeg.h"
#include "DesktopThumbnails.h"
#include "ThumbCache.h"
#include "ViewFixture.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <sys/stat.h>

namespace {
// Writes the desktop's thumbnail for `path` as a thumbnailer would, recording `modified`.
void writeDesktopThumbnail(const QString& path, const QColor& colour, qint64 modified)
{
    // The URI does two jobs: its MD5 in hex is the thumbnail's file name, and it is stored in the
    // PNG's text beside the modification time. A reader finds the thumbnail by the first and
    // judges by the second whether it is still current.
    const QByteArray uri = DesktopThumbnails::uri(path);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails/normal/");
    QDir().mkpath(folder);
    QImage thumbnail(128, 96, QImage::Format_RGB32);
    thumbnail.fill(colour);
    thumbnail.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(uri));
    thumbnail.setText(QStringLiteral("Thumb::MTime"), QString::number(modified));
    // A failed save marks the test as failed but returns only from this helper, so the test that
    // called it goes on.
    QVERIFY(thumbnail.save(folder + QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + ".png"));
}

// In whole seconds, the unit in which a thumbnail records the time.
qint64 modified(const QString& path)
{
    return QFileInfo(path).lastModified().toSecsSinceEpoch();
}

QColor centre(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The colour of a JPEG's flat area, by its strongest channel: R, G, B, or K for black.
char colourLetter(const QColor& colour)
{
    const int strongest = std::max({ colour.red(), colour.green(), colour.blue() });
    // JPEG compression shifts colours a little, so black is recognised by a generous limit and not
    // by exact zeros.
    if (strongest < 80)
        return 'K';
    return strongest == colour.red() ? 'R' : strongest == colour.green() ? 'G' : 'B';
}

// The four quarters' colours, top row then bottom row, then those just past the middle of
// the top, right, bottom and left edges, where bars would show.
QString quarters(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    // The quarters are read at their middles, away from the borders where JPEG colours run into
    // each other; the edge points lie three pixels past the middle for the same reason. The final
    // 0 ends the string.
    const char seen[] = { colourLetter(image.pixelColor(w / 4, h / 4)), colourLetter(image.pixelColor(3 * w / 4, h / 4)), '/',
        colourLetter(image.pixelColor(w / 4, 3 * h / 4)), colourLetter(image.pixelColor(3 * w / 4, 3 * h / 4)), ' ',
        colourLetter(image.pixelColor(w / 2 + 3, 0)), colourLetter(image.pixelColor(w - 1, h / 2 + 3)),
        colourLetter(image.pixelColor(w / 2 + 3, h - 1)), colourLetter(image.pixelColor(0, h / 2 + 3)), 0 };
    return QString::fromLatin1(seen);
}

// A camera's 3:2 photograph, green, stored as 600 by 400 with `orientation` in its EXIF
// data, and its 160 by 120 thumbnail: the picture red in the top-left quarter and blue
// elsewhere, between black bars, as cameras fill a 4:3 thumbnail.
QString cameraPhoto(const QString& path, int orientation)
{
    QImage picture(600, 400, QImage::Format_RGB32);
    // Green occurs nowhere in the embedded thumbnail, so one look at the colours tells which of
    // the two images was used.
    picture.fill(Qt::green);
    QImage thumbnail(160, 120, QImage::Format_RGB32);
    thumbnail.fill(Qt::black);
    QPainter painter(&thumbnail);
    // A 3:2 picture 160 wide is about 107 high, which leaves a bar of 6 rows above and 7 below.
    // The red area is half as wide and half as high, 80 by 53.
    painter.fillRect(0, 6, 160, 107, Qt::blue);
    painter.fillRect(0, 6, 80, 53, Qt::red);
    // Painting has to be finished before the image is encoded.
    painter.end();
    ShelfFiles::write(path, CameraJpeg::make(picture, thumbnail, orientation));
    return path;
}

QString cacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails");
}

mode_t permissions(const QString& path)
{
    struct stat info {};
    // The mask drops the file type and keeps the permission bits. A path that can't be read gives
    // 0, which equals none of the expected modes.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}
}

class TestThumbCache : public QObject {
    Q_OBJECT

private slots:
    void uriAsTheThumbnailCacheNamesFiles_data();
    void uriAsTheThumbnailCacheNamesFiles();
    void aCurrentDesktopThumbnailIsUsed();
    void aStaleDesktopThumbnailIsPassedOver();
    void picturesAreDecodedBoundedToTwiceTheBox_data();
    void picturesAreDecodedBoundedToTwiceTheBox();
    void aPdfShowsItsFirstPageFittingTheBox();
    void cameraThumbnailsAreUsedUpright_data();
    void cameraThumbnailsAreUsedUpright();
    void madeThumbnailsAreCachedForTheDesktop_data();
    void madeThumbnailsAreCachedForTheDesktop();
    void otherFilesHaveNone();
    void theResultIsRememberedAlsoWhenThereIsNone();
    void thumbnailsFollowTheScreensScale();
};

void TestThumbCache::uriAsTheThumbnailCacheNamesFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("uri");

    QTest::newRow("plain") << "/home/ann/photo.png" << QByteArray("file:///home/ann/photo.png");
    // Brackets are escaped, unlike the round ones in the next row.
    QTest::newRow("space and brackets") << "/home/ann/a b[1].png" << QByteArray("file:///home/ann/a%20b%5B1%5D.png");
    QTest::newRow("kept as they are") << "/tmp/!$&'()*+,-.:=@_~.png" << QByteArray("file:///tmp/!$&'()*+,-.:=@_~.png");
    QTest::newRow("escaped") << "/tmp/;#?%\"<>^`{|}.png" << QByteArray("file:///tmp/%3B%23%3F%25%22%3C%3E%5E%60%7B%7C%7D.png");
    // Each é is two bytes in UTF-8, and each byte is escaped by itself: %C3%A9.
    QTest::newRow("UTF-8 bytes") << QString::fromUtf8("/tmp/\u00e9t\u00e9.jpg") << QByteArray("file:///tmp/%C3%A9t%C3%A9.jpg");
}

void TestThumbCache::uriAsTheThumbnailCacheNamesFiles()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, uri);
    // Compared byte for byte, as the thumbnail's file name is a hash of this string: even %5b in
    // place of %5B would lead to another file.
    QCOMPARE(DesktopThumbnails::uri(path), uri);
}

void TestThumbCache::aCurrentDesktopThumbnailIsUsed()
{
    ViewFixture fixture;
    // Not a picture, so only the desktop's thumbnail can show it.
    const QString path = fixture.file(QStringLiteral("Documents/letter one.odt"));
    // Records the file's own modification time, which is what makes the thumbnail current.
    writeDesktopThumbnail(path, Qt::magenta, modified(path));
    const std::optional<QImage> thumbnail = ThumbCache::produce(path, 34, false);
    QVERIFY(thumbnail);
    QCOMPARE(centre(*thumbnail), QColor(Qt::magenta));
    // The stored thumbnail is 128 by 96. For a file that is not a picture it is fitted into the
    // box, so its longer side becomes 34.
    QCOMPARE(thumbnail->width(), 34);
}

void TestThumbCache::aStaleDesktopThumbnailIsPassedOver()
{
    ViewFixture fixture;
    const QString path = fixture.picture(QStringLiteral("Pictures/lake.png"), QSize(300, 200), Qt::darkGreen);
    // Recorded a minute too early, as if the picture had been changed since. Magenta would mean
    // the old thumbnail was used, dark green that the picture itself was read.
    writeDesktopThumbnail(path, Qt::magenta, modified(path) - 60);
    const std::optional<QImage> thumbnail = ThumbCache::produce(path, 34, true);
    QVERIFY(thumbnail);
    QCOMPARE(centre(*thumbnail), QColor(Qt::darkGreen));
}

void TestThumbCache::picturesAreDecodedBoundedToTwiceTheBox_data()
{
    QTest::addColumn<QSize>("picture");
    // The size for a box of 34. A picture of 400 by 200 covers it at 68 by 34, just within twice
    // the box. One of 1000 by 100 would need 340 by 34, so its width is held to 68 and its height
    // falls short of the box.
    QTest::addColumn<QSize>("expected");

    // Pictures cover the box: the shorter side fills it, the longer is cropped when drawn.
    QTest::newRow("square") << QSize(300, 300) << QSize(34, 34);
    QTest::newRow("wide") << QSize(400, 200) << QSize(68, 34);
    // Decoded at the desktop cache's 128 pixels first, then brought to the box.
    QTest::newRow("panorama: longer side at most twice the box") << QSize(1000, 100) << QSize(68, 6);
    QTest::newRow("small: never enlarged") << QSize(20, 10) << QSize(20, 10);
}

void TestThumbCache::picturesAreDecodedBoundedToTwiceTheBox()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, expected);
    ViewFixture fixture;
    const QString path = fixture.picture(QStringLiteral("Pictures/p.png"), picture);
    const std::optional<QImage> thumbnail = ThumbCache::produce(path, 34, true);
    QVERIFY(thumbnail);
    QCOMPARE(thumbnail->size(), expected);
}

void TestThumbCache::aPdfShowsItsFirstPageFittingTheBox()
{
    ViewFixture fixture;
    const QString path = fixture.root.filePath(QStringLiteral("report.pdf"));
    {
        // The inner block ends the painter and then the writer, so the PDF is complete on disk
        // before it is read.
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&pdf);
        painter.fillRect(painter.viewport(), Qt::blue);
        pdf.newPage();
        // A second colour, so that showing the wrong page would be noticed.
        painter.fillRect(painter.viewport(), Qt::red);
    }
    const std::optional<QImage> thumbnail = ThumbCache::produce(path, 34, false);
    QVERIFY(thumbnail);
    // An A4 page is fitted whole and not cropped: 34 high and about 24 wide.
    QCOMPARE(thumbnail->height(), 34);
    QVERIFY(thumbnail->width() < 34);
    QCOMPARE(centre(*thumbnail), QColor(Qt::blue));

    // Replaced later: the thumbnail cached for the old one no longer counts.
    ShelfFiles::write(path, "%PDF-1.4 and then nothing");
    // Thumbnails record whole seconds, so a rewrite within the same second could look unchanged.
    // Moving the time five seconds ahead makes the difference certain.
    QFile replaced(path);
    QVERIFY(replaced.open(QIODevice::ReadWrite)
        && replaced.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
    replaced.close();
    // The new content can't be drawn, so any image here would have to be the old one from the
    // cache.
    QVERIFY(!ThumbCache::produce(path, 34, false));
}

void TestThumbCache::cameraThumbnailsAreUsedUpright_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<int>("pixels");
    // What `quarters` reads. Upright, red is at the top left: "RB/BB", with blue at all four edge
    // points. A K at an edge would mean that a black bar was left in.
    QTest::addColumn<QString>("seen");
    QTest::addColumn<bool>("portrait");

    QTest::newRow("upright") << 1 << 34 << "RB/BB BBBB" << false;
    // Half a turn takes red to the bottom right, so the points just past the middle of the right
    // and bottom edges are red as well.
    QTest::newRow("turned half") << 3 << 34 << "BB/BR BRRB" << false;
    QTest::newRow("turned right (6)") << 6 << 34 << "BR/BB RBBB" << true;
    QTest::newRow("turned left (8)") << 8 << 34 << "BB/RB BBBR" << true;
    QTest::newRow("at twice the scale") << 6 << 68 << "BR/BB RBBB" << true;
    // Without its bars the thumbnail's shorter side is 107, enough for 34 and 68 but not for 120,
    // so the green photograph is decoded instead.
    QTest::newRow("smaller than the box: the picture itself") << 6 << 120 << "GG/GG GGGG" << true;
}

void TestThumbCache::cameraThumbnailsAreUsedUpright()
{
    QFETCH(int, orientation);
    QFETCH(int, pixels);
    QFETCH(QString, seen);
    QFETCH(bool, portrait);
    ViewFixture fixture;
    const QString path = cameraPhoto(fixture.root.filePath(QStringLiteral("DCIM/IMG_0001.JPG")), orientation);
    const std::optional<QImage> thumbnail = ThumbCache::produce(path, pixels, true);
    QVERIFY(thumbnail);
    QCOMPARE(quarters(*thumbnail), seen);
    QCOMPARE(thumbnail->width() < thumbnail->height(), portrait);
    // The shorter side fills the box whichever way the photograph is turned.
    QCOMPARE(std::min(thumbnail->width(), thumbnail->height()), pixels);
}

void TestThumbCache::madeThumbnailsAreCachedForTheDesktop_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QSize>("size");

    // The longer side is brought to 128 and the other follows: 300 by 200 gives 85, and an A4 page
    // below gives 90. The camera's picture is stored already turned, hence 85 by 128.
    QTest::newRow("picture") << "lake.png" << "normal" << QSize(128, 85);
    QTest::newRow("camera's thumbnail, upright") << "IMG_0002.JPG" << "normal" << QSize(85, 128);
    QTest::newRow("PDF") << "report.pdf" << "normal" << QSize(90, 128);
    // At 20 by 10 the picture is smaller than what the cache would store, so nothing is written;
    // the empty folder name stands for that.
    QTest::newRow("picture smaller than the cache's sizes") << "icon.png" << "" << QSize();
}

void TestThumbCache::madeThumbnailsAreCachedForTheDesktop()
{
    QFETCH(QString, name);
    QFETCH(QString, folder);
    QFETCH(QSize, size);
    ViewFixture fixture;
    // Other tests leave thumbnails here, and the listing below has to match exactly, so the folder
    // is emptied first. This also shows that the folders are made again when needed.
    QDir(cacheFolder()).removeRecursively();
    const QString path = fixture.root.filePath(name);
    if (name == "lake.png")
        fixture.picture(name, QSize(300, 200));
    else if (name == "icon.png")
        fixture.picture(name, QSize(20, 10));
    else if (name.endsWith(".JPG"))
        cameraPhoto(path, 6);
    else {
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&pdf);
        painter.fillRect(painter.viewport(), Qt::blue);
    }
    // The box is only 34, yet the cached file is expected at 128: what is stored for the desktop
    // does not depend on the size asked for.
    QVERIFY(ThumbCache::produce(path, 34, name.endsWith(".pdf") ? false : true));

    if (folder.isEmpty()) {
        // Not even an empty folder may be made when there is nothing to store.
        QVERIFY(!QFileInfo::exists(cacheFolder()));
        return;
    }
    const QByteArray uri = DesktopThumbnails::uri(path);
    const QString cached = cacheFolder() + '/' + folder + '/'
        + QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + ".png";
    // Nothing else, no temporary left behind.
    QCOMPARE(QDir(cacheFolder() + '/' + folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList { QFileInfo(cached).fileName() });
    // Folders and file are open to their owner alone, as thumbnails show what is in private files.
    QCOMPARE(permissions(cacheFolder()), mode_t(0700));
    QCOMPARE(permissions(cacheFolder() + '/' + folder), mode_t(0700));
    QCOMPARE(permissions(cached), mode_t(0600));
    QFile file(cached);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The first eight bytes are the PNG signature; the format is checked by content and not by the
    // file's name.
    QVERIFY(file.read(8) == QByteArray("\x89PNG\r\n\x1a\n"));
    const QImage image = QImageReader(cached, "png").read();
    QCOMPARE(image.size(), size);
    // The same two texts that `writeDesktopThumbnail` sets. Without them other programs could not
    // tell which file the thumbnail belongs to or whether it is current.
    QCOMPARE(image.text("Thumb::URI").toUtf8(), uri);
    QCOMPARE(image.text("Thumb::MTime"), QString::number(modified(path)));
}

void TestThumbCache::otherFilesHaveNone()
{
    ViewFixture fixture;
    // Three different ways to end with nothing: a type that has no thumbnail, content that can't
    // be decoded, and a file that does not exist.
    QVERIFY(!ThumbCache::produce(fixture.file(QStringLiteral("notes.txt")), 34, false));
    // A picture's name on something that is no picture.
    QVERIFY(!ThumbCache::produce(fixture.file(QStringLiteral("fake.png"), "not a picture"), 34, true));
    QVERIFY(!ThumbCache::produce(fixture.root.filePath(QStringLiteral("gone.png")), 34, true));
}

void TestThumbCache::theResultIsRememberedAlsoWhenThereIsNone()
{
    ViewFixture fixture;
    ThumbCache cache;
    QSignalSpy ready(&cache, &ThumbCache::ready);
    const QUuid picture = QUuid::createUuid();
    const QUuid text = QUuid::createUuid();
    const QString picturePath = fixture.picture(QStringLiteral("p.png"), QSize(50, 50));
    const QString textPath = fixture.file(QStringLiteral("t.txt"));

    QVERIFY(!cache.cached(picture));
    cache.make(picture, picturePath, 34, 1, true);
    cache.make(text, textPath, 34, 1, false);
    // Asked again while under way: no second job.
    cache.make(picture, picturePath, 34, 1, true);
    QTRY_COMPARE(ready.size(), 2);
    // An entry exists for both items once they are done. An empty image in it means that the file
    // was tried and has no thumbnail, which differs from no entry at all.
    QVERIFY(cache.cached(picture) && !cache.cached(picture)->image.isNull());
    QCOMPARE(cache.cached(picture)->pixelSize, QSize(50, 50));
    QVERIFY(cache.cached(text) && cache.cached(text)->image.isNull());
    QVERIFY(!cache.cached(text)->pixelSize);

    // Remembered by the item: a changed file keeps its thumbnail, a missing one is not asked again.
    QFile::remove(picturePath);
    cache.make(picture, picturePath, 34, 1, true);
    cache.make(text, textPath, 34, 1, false);
    // Waiting for the jobs is not enough, since their results may still be queued as events. Only
    // after those are handled does a count of 2 prove that nothing was made again.
    cache.waitForDone();
    QCoreApplication::processEvents();
    QCOMPARE(ready.size(), 2);
    QVERIFY(!cache.cached(picture)->image.isNull());
}

void TestThumbCache::thumbnailsFollowTheScreensScale()
{
    ViewFixture fixture;
    ThumbCache cache;
    QSignalSpy ready(&cache, &ThumbCache::ready);
    const QUuid id = QUuid::createUuid();
    // A box of 34 at a scale of 2 needs 68 pixels. The image carries the scale with it, so it
    // still measures 34 by 34 when drawn.
    cache.make(id, fixture.picture(QStringLiteral("p.png"), QSize(400, 400)), 34, 2, true);
    QVERIFY(ready.wait());
    const QImage thumbnail = cache.cached(id)->image;
    QCOMPARE(thumbnail.size(), QSize(68, 68));
    QCOMPARE(thumbnail.devicePixelRatio(), 2.0);
    QCOMPARE(thumbnail.deviceIndependentSize(), QSizeF(34, 34));
}

QTEST_MAIN(TestThumbCache)
#include "tst_ThumbCache.moc"
