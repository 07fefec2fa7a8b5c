/*
 * Encodes a picture of four pixels with PngWriter and reads it back with Qt's PNG reader, so that
 * another implementation judges the pixels, the alpha channel and the text entries. Each data row
 * names one pixel format, and the result is compared with the picture already converted to it.
 */
#include "PngWriter.h"

#include <QBuffer>
#include <QImageReader>
#include <QTest>

namespace {
// Four pixels of the format: red, half-transparent green, clear, and grey.
QImage picture(QImage::Format format)
{
    // ARGB32 holds all four colours exactly. The conversion may change them: RGB32 drops the
    // alpha, and Grayscale8 turns red into a grey.
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixelColor(0, 0, QColor(255, 0, 0));
    image.setPixelColor(1, 0, QColor(0, 255, 0, 128));
    image.setPixelColor(0, 1, QColor(0, 0, 0, 0));
    image.setPixelColor(1, 1, QColor(90, 90, 90));
    return image.convertToFormat(format);
}

QImage read(QByteArray png)
{
    // The buffer works on the array it is given, and the by-value parameter lives until the read
    // is done.
    QBuffer buffer(&png);
    QImageReader reader(&buffer, "png");
    return reader.read();
}
}

class TestPngWriter : public QObject {
    Q_OBJECT

private slots:
    void keepsPixelsAndTexts_data();
    void keepsPixelsAndTexts();
    void nothingForNoImage();
};

void TestPngWriter::keepsPixelsAndTexts_data()
{
    QTest::addColumn<int>("format");
    QTest::newRow("opaque") << int(QImage::Format_RGB32);
    QTest::newRow("transparent") << int(QImage::Format_ARGB32);
    QTest::newRow("premultiplied, as thumbnails are drawn") << int(QImage::Format_ARGB32_Premultiplied);
    QTest::newRow("grey") << int(QImage::Format_Grayscale8);
    QTest::newRow("eight bits a channel") << int(QImage::Format_RGBA8888);
}

void TestPngWriter::keepsPixelsAndTexts()
{
    QFETCH(int, format);
    const QImage image = picture(QImage::Format(format));
    const QByteArray png = PngWriter::encode(image, { { "Thumb::URI", "file:///home/ann/a%20b.jpg" }, { "Thumb::MTime", "1700000000" } });
    QVERIFY(png.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage back = read(png);
    QCOMPARE(back.size(), image.size());
    QCOMPARE(back.hasAlphaChannel(), image.hasAlphaChannel());
    // rgba() gives plain eight-bit channels for both images, so the reader may choose another
    // format than the one written.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            QCOMPARE(back.pixelColor(x, y).rgba(), image.pixelColor(x, y).rgba());
    QCOMPARE(back.text(QStringLiteral("Thumb::URI")), QStringLiteral("file:///home/ann/a%20b.jpg"));
    QCOMPARE(back.text(QStringLiteral("Thumb::MTime")), QStringLiteral("1700000000"));
}

void TestPngWriter::nothingForNoImage()
{
    // Texts alone must not make a file.
    QVERIFY(PngWriter::encode(QImage(), { { "Thumb::MTime", "1" } }).isEmpty());
}

QTEST_GUILESS_MAIN(TestPngWriter)
#include "tst_PngWriter.moc"
