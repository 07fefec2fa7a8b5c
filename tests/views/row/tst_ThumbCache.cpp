#include "ThumbCache.h"
#include "ViewFixture.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {
// Writes the desktop's thumbnail for `path` as a thumbnailer would, recording `modified`.
void writeDesktopThumbnail(const QString& path, const QColor& colour, qint64 modified)
{
    const QByteArray uri = ThumbCache::thumbnailUri(path);
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/thumbnails/normal/");
    QDir().mkpath(folder);
    QImage thumbnail(128, 96, QImage::Format_RGB32);
    thumbnail.fill(colour);
    thumbnail.setText(QStringLiteral("Thumb::URI"), QString::fromUtf8(uri));
    thumbnail.setText(QStringLiteral("Thumb::MTime"), QString::number(modified));
    QVERIFY(thumbnail.save(folder + QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + ".png"));
}

qint64 modified(const QString& path)
{
    return QFileInfo(path).lastModified().toSecsSinceEpoch();
}

QColor centre(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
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
    void otherFilesHaveNone();
    void theResultIsRememberedAlsoWhenThereIsNone();
    void thumbnailsFollowTheScreensScale();
};

void TestThumbCache::uriAsTheThumbnailCacheNamesFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("uri");

    QTest::newRow("plain") << "/home/ann/photo.png" << QByteArray("file:///home/ann/photo.png");
    QTest::newRow("space and brackets") << "/home/ann/a b[1].png" << QByteArray("file:///home/ann/a%20b%5B1%5D.png");
    QTest::newRow("kept as they are") << "/tmp/!$&'()*+,-.:=@_~.png" << QByteArray("file:///tmp/!$&'()*+,-.:=@_~.png");
    QTest::newRow("escaped") << "/tmp/;#?%\"<>^`{|}.png" << QByteArray("file:///tmp/%3B%23%3F%25%22%3C%3E%5E%60%7B%7C%7D.png");
    QTest::newRow("UTF-8 bytes") << QString::fromUtf8("/tmp/\u00e9t\u00e9.jpg") << QByteArray("file:///tmp/%C3%A9t%C3%A9.jpg");
}

void TestThumbCache::uriAsTheThumbnailCacheNamesFiles()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, uri);
    QCOMPARE(ThumbCache::thumbnailUri(path), uri);
}

void TestThumbCache::aCurrentDesktopThumbnailIsUsed()
{
    ViewFixture fixture;
    // Not a picture, so only the desktop's thumbnail can show it.
    const QString path = fixture.file(QStringLiteral("Documents/letter one.odt"));
    writeDesktopThumbnail(path, Qt::magenta, modified(path));
    const std::optional<QImage> thumbnail = ThumbCache::produce(path, 34, false);
    QVERIFY(thumbnail);
    QCOMPARE(centre(*thumbnail), QColor(Qt::magenta));
    QCOMPARE(thumbnail->width(), 34);
}

void TestThumbCache::aStaleDesktopThumbnailIsPassedOver()
{
    ViewFixture fixture;
    const QString path = fixture.picture(QStringLiteral("Pictures/lake.png"), QSize(300, 200), Qt::darkGreen);
    writeDesktopThumbnail(path, Qt::magenta, modified(path) - 60);
    const std::optional<QImage> thumbnail = ThumbCache::produce(path, 34, true);
    QVERIFY(thumbnail);
    QCOMPARE(centre(*thumbnail), QColor(Qt::darkGreen));
}

void TestThumbCache::picturesAreDecodedBoundedToTwiceTheBox_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("expected");

    // Pictures cover the box: the shorter side fills it, the longer is cropped when drawn.
    QTest::newRow("square") << QSize(300, 300) << QSize(34, 34);
    QTest::newRow("wide") << QSize(400, 200) << QSize(68, 34);
    QTest::newRow("panorama: longer side at most twice the box") << QSize(1000, 100) << QSize(68, 7);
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
        QPdfWriter pdf(path);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&pdf);
        painter.fillRect(painter.viewport(), Qt::blue);
        pdf.newPage();
        painter.fillRect(painter.viewport(), Qt::red);
    }
    const std::optional<QImage> thumbnail = ThumbCache::produce(path, 34, false);
    QVERIFY(thumbnail);
    QCOMPARE(thumbnail->height(), 34);
    QVERIFY(thumbnail->width() < 34);
    QCOMPARE(centre(*thumbnail), QColor(Qt::blue));

    ShelfFiles::write(path, "%PDF-1.4 and then nothing");
    QVERIFY(!ThumbCache::produce(path, 34, false));
}

void TestThumbCache::otherFilesHaveNone()
{
    ViewFixture fixture;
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
    QVERIFY(cache.cached(picture) && !cache.cached(picture)->image.isNull());
    QCOMPARE(cache.cached(picture)->pixelSize, QSize(50, 50));
    QVERIFY(cache.cached(text) && cache.cached(text)->image.isNull());
    QVERIFY(!cache.cached(text)->pixelSize);

    // Remembered by the item: a changed file keeps its thumbnail, a missing one is not asked again.
    QFile::remove(picturePath);
    cache.make(picture, picturePath, 34, 1, true);
    cache.make(text, textPath, 34, 1, false);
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
    cache.make(id, fixture.picture(QStringLiteral("p.png"), QSize(400, 400)), 34, 2, true);
    QVERIFY(ready.wait());
    const QImage thumbnail = cache.cached(id)->image;
    QCOMPARE(thumbnail.size(), QSize(68, 68));
    QCOMPARE(thumbnail.devicePixelRatio(), 2.0);
    QCOMPARE(thumbnail.deviceIndependentSize(), QSizeF(34, 34));
}

QTEST_MAIN(TestThumbCache)
#include "tst_ThumbCache.moc"
