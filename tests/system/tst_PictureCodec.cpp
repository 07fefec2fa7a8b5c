/*
 * Runs pictures through real files: TestPictures makes an image and saves it in a temporary
 * directory, PictureCodec reads, decodes or encodes it by path, and the result is wrapped as a
 * vips image whose size and corner colours are checked. The directory is the state the tests
 * share. Files are made when a test needs them, so no test relies on another having run first, but
 * a file name used by two tests must mean the same content. Damaged, foreign and missing files go
 * through the same calls and must give an empty optional.
 */
#include "PictureCodec.h"
#include "TestPictures.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <mutex>

using Format = PictureCodec::Format;

// Makes Format a metatype, the form in which addColumn and QFETCH carry values from a table to its
// test.
Q_DECLARE_METATYPE(PictureCodec::Format)

namespace {
// The extension serves as file suffix and as row name, and stays a const char* because newRow
// takes one. A format added here gets rows in both the decoding and the damage tests.
const QList<std::pair<const char*, Format>> everyFormat {
    { "png", Format::Png },
    { "jpg", Format::Jpeg },
    { "heic", Format::Heic },
    { "gif", Format::Gif },
    { "tiff", Format::Tiff },
    { "webp", Format::Webp },
    { "bmp", Format::Bmp },
};

// The limits leave room for lossy formats and scaling, which shift pure colours a little: 240, 20,
// 15 still counts as red, while 200, 0, 0 does not. It reads three entries, so a grey picture must
// not be passed in.
bool isRed(const std::vector<int>& colour)
{
    return colour[0] > 200 && colour[1] < 60 && colour[2] < 60;
}
bool isBlue(const std::vector<int>& colour)
{
    return colour[0] < 60 && colour[1] < 60 && colour[2] > 200;
}

// The pixels must be packed rows of 8-bit channels without padding: 20 by 15 with 3 channels is
// 900 bytes. new_from_memory only points at them, so copy_memory gives the image its own pixels
// and lets it outlive the picture.
vips::VImage imageOf(const PictureCodec::Picture& picture)
{
    return vips::VImage::new_from_memory(const_cast<char*>(picture.pixels.constData()),
        size_t(picture.pixels.size()), picture.size.width(), picture.size.height(), picture.channels,
        VIPS_FORMAT_UCHAR)
        .copy_memory();
}

// vips picks the loader from the content and reads the pixels on demand out of this same buffer,
// so the bytes must stay alive and unchanged as long as the image is used.
vips::VImage imageOf(const QByteArray& bytes)
{
    return vips::VImage::new_from_buffer(bytes.constData(), size_t(bytes.size()), "");
}
} // namespace

class PictureCodecTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString at(const QString& name) const { return dir.filePath(name); }

    // A 40 by 30 quarters picture in the given format, or a skip where it cannot be made.
    QString madeQuarters(const char* extension)
    {
        const QString path = at(QStringLiteral("quarters.") + extension);
        // The file is made once and then reused by later rows and tests, so they must leave it
        // unchanged. An empty path tells the caller that saving failed.
        if (!QFile::exists(path) && !TestPictures::save(TestPictures::quarters(40, 30), path))
            return {};
        return path;
    }

private Q_SLOTS:
    void everyFormatDecodes_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<Format>("format");
        for (const auto& [extension, format] : everyFormat)
            QTest::newRow(extension) << QString(extension) << format;
    }

    void everyFormatDecodes()
    {
        QFETCH(QString, extension);
        QFETCH(Format, format);
        // This has to come before madeQuarters, since without an encoder the file could not be
        // saved and the test would fail instead of being skipped.
        if (format == Format::Heic && !PictureCodec::canEncode(Format::Heic))
            QSKIP("no HEIC encoder to make the picture with");
        // The temporary from toLatin1 lives until the end of this statement, long enough for the
        // pointer into it.
        const QString path = madeQuarters(extension.toLatin1().constData());
        QVERIFY(!path.isEmpty());

        const std::optional<PictureCodec::Header> header = PictureCodec::header(path);
        QVERIFY(header);
        QCOMPARE(header->format, format);
        QCOMPARE(header->size, QSize(40, 30));
        QCOMPARE(PictureCodec::pixelSize(path), QSize(40, 30));

        // The bound applies to the longer side: 40 becomes 20, a factor of 0.5, and 30 becomes 15.
        const std::optional<PictureCodec::Picture> picture = PictureCodec::decode(path, 20);
        QVERIFY(picture);
        QCOMPARE(picture->size, QSize(20, 15));
        const vips::VImage image = imageOf(*picture);
        // Both points lie two pixels in from opposite corners, (0, 0) and (19, 14), well away from
        // the middle, where scaling mixes the colours of neighbouring quarters.
        QVERIFY(isRed(TestPictures::colourAt(image, 2, 2)));
        QVERIFY(isBlue(TestPictures::colourAt(image, 17, 12)));
    }

    // Orientation 6: the stored picture is turned a quarter clockwise to stand upright, so
    // its top-left corner ends up top-right.
    void sidewaysPictureComesOutUpright()
    {
        const QString path = at("sideways.jpg");
        QVERIFY(TestPictures::save(TestPictures::quarters(40, 30), path, 6));
        const std::optional<PictureCodec::Header> header = PictureCodec::header(path);
        QVERIFY(header);
        QCOMPARE(header->orientation, 6);
        // The size is the stored one, before turning, so it differs from the 30 by 40 of the
        // decoded picture below. Code that lays out a picture from pixelSize has to take the
        // orientation into account.
        QCOMPARE(PictureCodec::pixelSize(path), QSize(40, 30));

        const std::optional<PictureCodec::Picture> picture = PictureCodec::decode(path, std::nullopt);
        QVERIFY(picture);
        QCOMPARE(picture->size, QSize(30, 40));
        const vips::VImage image = imageOf(*picture);
        // A clockwise turn moves stored (x, y) to (29 - y, x), so the red at (2, 2) lands on (27,
        // 2), and (2, 2) now shows what was stored at (2, 27). A turn the wrong way would put the
        // red at (2, 37).
        QVERIFY(isRed(TestPictures::colourAt(image, 27, 2)));
        QVERIFY(isBlue(TestPictures::colourAt(image, 2, 2)));

        // Encoding has to turn the pixels just as decoding does, and must then not pass the old
        // orientation on, or a viewer would turn the picture twice.
        const std::optional<QByteArray> jpeg = PictureCodec::encode(path, Format::Jpeg, std::nullopt, 0.85);
        QVERIFY(jpeg);
        const vips::VImage written = imageOf(*jpeg);
        QCOMPARE(QSize(written.width(), written.height()), QSize(30, 40));
        // Upright pixels with no orientation left to be applied a second time.
        QVERIFY(!written.get_typeof(VIPS_META_ORIENTATION) || written.get_int(VIPS_META_ORIENTATION) == 1);
        QVERIFY(isRed(TestPictures::colourAt(written, 27, 2)));
    }

    // Whatever the stored colours, a decoded picture is 8-bit sRGB or grey.
    void colourKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("channels");
        QTest::newRow("sRGB profile") << "profile.png" << 3;
        // Four inks are stored, yet three channels are expected, so the channel count follows the
        // converted picture and not the file.
        QTest::newRow("CMYK") << "cmyk.jpg" << 3;
        QTest::newRow("16-bit") << "deep.png" << 3;
        QTest::newRow("grey") << "grey.png" << 1;
        QTest::newRow("grey with alpha") << "grey-alpha.png" << 2;
    }

    void colourKinds()
    {
        QFETCH(QString, name);
        QFETCH(int, channels);
        // Only this row asks for alpha. The two grey entries below use the same conversion and
        // differ just in whether this image has an alpha band.
        const vips::VImage quarters = TestPictures::quarters(40, 30, name == "grey-alpha.png");
        // All five images are set up for every row, which costs little because vips computes
        // pixels only when an image is saved or read. The transform from sRGB to sRGB leaves the
        // colours as they are but attaches a profile to the file.
        const QMap<QString, vips::VImage> stored {
            { "profile.png", quarters.icc_transform("srgb", vips::VImage::option()->set("input_profile", "srgb")) },
            { "cmyk.jpg", quarters.colourspace(VIPS_INTERPRETATION_CMYK) },
            { "deep.png", quarters.colourspace(VIPS_INTERPRETATION_RGB16) },
            { "grey.png", quarters.colourspace(VIPS_INTERPRETATION_B_W) },
            { "grey-alpha.png", quarters.colourspace(VIPS_INTERPRETATION_B_W) },
        };
        QVERIFY(TestPictures::save(stored[name], at(name)));

        const std::optional<PictureCodec::Picture> picture = PictureCodec::decode(at(name), std::nullopt);
        QVERIFY(picture);
        QCOMPARE(picture->size, QSize(40, 30));
        QCOMPARE(picture->channels, channels);
        // The grey rows have no red or blue to tell apart, so for them size and channel count are
        // all that is checked.
        if (channels == 3) {
            const vips::VImage image = imageOf(*picture);
            const std::vector<int> red = TestPictures::colourAt(image, 2, 2);
            const std::vector<int> blue = TestPictures::colourAt(image, 36, 26);
            // A trip through CMYK dulls pure colours, so the channels are compared with each other
            // instead of with fixed limits. A red of 200, 40, 50 passes, because 200 is more than
            // 50 + 120.
            QVERIFY2(red[0] > red[2] + 120, qPrintable(QString("red %1 %2 %3").arg(red[0]).arg(red[1]).arg(red[2])));
            QVERIFY2(blue[2] > blue[0] + 60, qPrintable(QString("blue %1 %2 %3").arg(blue[0]).arg(blue[1]).arg(blue[2])));
        }
    }

    void bounds_data()
    {
        QTest::addColumn<QSize>("stored");
        QTest::addColumn<std::optional<int>>("maxSide");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("landscape to 1600") << QSize(4000, 3000) << std::optional<int>(1600) << QSize(1600, 1200);
        // The exact height is 4000 * 4000 / 6000 = 2666.67, which must come out as 2667 and not be
        // cut to 2666.
        QTest::newRow("6000 by 4000 to 4000") << QSize(6000, 4000) << std::optional<int>(4000) << QSize(4000, 2667);
        // Here the height is the longer side: 1800 becomes 800, and 900 * 800 / 1800 gives 400. A
        // bound on the width alone would leave the picture too tall.
        QTest::newRow("portrait to 800") << QSize(900, 1800) << std::optional<int>(800) << QSize(400, 800);
        QTest::newRow("smaller is not enlarged") << QSize(800, 600) << std::optional<int>(1600) << QSize(800, 600);
        QTest::newRow("no bound") << QSize(1234, 567) << std::optional<int>() << QSize(1234, 567);
    }

    void bounds()
    {
        QFETCH(QSize, stored);
        QFETCH(std::optional<int>, maxSide);
        QFETCH(QSize, expected);
        // The size is part of the name, so the rows do not overwrite each other's pictures.
        const QString path = at(QStringLiteral("bounds-%1x%2.jpg").arg(stored.width()).arg(stored.height()));
        QVERIFY(TestPictures::save(TestPictures::quarters(stored.width(), stored.height()), path));
        const std::optional<PictureCodec::Picture> picture = PictureCodec::decode(path, maxSide);
        QVERIFY(picture);
        QCOMPARE(picture->size, expected);
        // Encoding must arrive at the same size as decoding for the same bound, including the
        // rounding, so one expected value serves both.
        const std::optional<QByteArray> png = PictureCodec::encode(path, Format::Png, maxSide, 1);
        QVERIFY(png);
        const vips::VImage written = imageOf(*png);
        QCOMPARE(QSize(written.width(), written.height()), expected);
    }

    void encodesEachWritableFormat_data()
    {
        QTest::addColumn<Format>("format");
        QTest::addColumn<QString>("loader");
        QTest::newRow("jpeg") << Format::Jpeg << "jpegload_buffer";
        QTest::newRow("png") << Format::Png << "pngload_buffer";
        QTest::newRow("heic") << Format::Heic << "heifload_buffer";
    }

    void encodesEachWritableFormat()
    {
        QFETCH(Format, format);
        QFETCH(QString, loader);
        // Whether a format can be written may depend on the machine, so a missing encoder skips
        // the row instead of failing it.
        if (!PictureCodec::canEncode(format))
            QSKIP("no encoder for this format here");
        const QString source = madeQuarters("png");
        QVERIFY(!source.isEmpty());
        const std::optional<QByteArray> bytes = PictureCodec::encode(source, format, std::nullopt, 0.9);
        QVERIFY(bytes);
        const vips::VImage written = imageOf(*bytes);
        // vips notes in the image which loader recognised the bytes. This proves that the
        // requested format was really written, which a matching size and colours would not.
        QCOMPARE(QString(written.get_string(VIPS_META_LOADER)), loader);
        QCOMPARE(QSize(written.width(), written.height()), QSize(40, 30));
        QVERIFY(isRed(TestPictures::colourAt(written, 3, 3)));
        QVERIFY(isBlue(TestPictures::colourAt(written, 36, 26)));
    }

    // These four formats can be read, as the decoding test shows, so the refusal concerns writing
    // alone. canEncode and encode must agree, because a caller may ask the first to decide whether
    // to try the second.
    void readOnlyFormatsCannotBeWritten()
    {
        for (Format format : { Format::Gif, Format::Tiff, Format::Webp, Format::Bmp }) {
            QVERIFY(!PictureCodec::canEncode(format));
            QVERIFY(!PictureCodec::encode(madeQuarters("png"), format, std::nullopt, 0.85));
        }
    }

    void qualityChangesTheSize()
    {
        const QString source = at("photo.png");
        // A detailed picture is needed here: flat quarters would compress to a small file at
        // either quality.
        QVERIFY(TestPictures::save(TestPictures::photo(300, 200), source));
        const std::optional<QByteArray> low = PictureCodec::encode(source, Format::Jpeg, std::nullopt, 0.2);
        const std::optional<QByteArray> high = PictureCodec::encode(source, Format::Jpeg, std::nullopt, 0.95);
        QVERIFY(low && high);
        // The high quality must take more than twice the space: against 10 kB at 0.2, a file of 20
        // kB at 0.95 is not enough. A quality that was ignored would give equal sizes.
        QVERIFY(low->size() * 2 < high->size());
    }

    void transparency()
    {
        const QString source = at("clear.png");
        QVERIFY(TestPictures::save(TestPictures::quarters(40, 30, true), source));

        const std::optional<PictureCodec::Picture> picture = PictureCodec::decode(source, std::nullopt);
        QVERIFY(picture);
        QCOMPARE(picture->channels, 4);
        QVERIFY(picture->hasAlpha());

        const std::optional<QByteArray> png = PictureCodec::encode(source, Format::Png, std::nullopt, 0.85);
        QVERIFY(png);
        const vips::VImage keptAlpha = imageOf(*png);
        QCOMPARE(keptAlpha.bands(), 4);
        // The point lies in the bottom right quarter, which the third argument of quarters made
        // clear; band 3 is alpha, and 0 means fully transparent.
        QCOMPARE(int(keptAlpha.getpoint(36, 26)[3]), 0);

        // JPEG has no transparency: the clear quarter is laid on white.
        const std::optional<QByteArray> jpeg = PictureCodec::encode(source, Format::Jpeg, std::nullopt, 0.85);
        QVERIFY(jpeg);
        const std::vector<int> corner = TestPictures::colourAt(imageOf(*jpeg), 36, 26);
        // White would be 255, and the margin down to 240 allows for JPEG loss. Alpha that was
        // simply dropped would show whatever colour lies under the clear pixels.
        QVERIFY(corner[0] > 240 && corner[1] > 240 && corner[2] > 240);
    }

    void whatIsNotAPictureGivesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("text named png") << "text.png" << QByteArray("just some words\n");
        QTest::newRow("empty file") << "empty.jpg" << QByteArray();
        // vips can load PDF and SVG when built with support for them, so these rows check that the
        // codec itself limits what it accepts, whatever the installed library can do.
        QTest::newRow("pdf") << "paper.pdf"
                             << QByteArray("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                                           "2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
                                           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 50 50]>>endobj\n"
                                           "trailer<</Root 1 0 R>>\n%%EOF\n");
        QTest::newRow("svg") << "drawing.svg"
                             << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>");
        // Formats the general loader knows but the shelf does not.
        QTest::newRow("portable pixmap") << "pixels.ppm" << QByteArray("P6\n2 1\n255\n\xff\0\0\0\0\xff", 16);
        QTest::newRow("number matrix") << "numbers.mat" << QByteArray("2 2\n1 2\n3 4\n");
    }

    void whatIsNotAPictureGivesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = at(name);
        QVERIFY(TestPictures::write(path, bytes));
        // Names such as text.png promise a picture, so the decision has to rest on the content.
        // All four calls must agree and report failure through an empty optional, not through an
        // exception, which would end the test.
        QVERIFY(!PictureCodec::header(path));
        QVERIFY(!PictureCodec::pixelSize(path));
        QVERIFY(!PictureCodec::decode(path, 100));
        QVERIFY(!PictureCodec::encode(path, Format::Png, std::nullopt, 0.85));
    }

    void missingFileGivesNothing()
    {
        QVERIFY(!PictureCodec::pixelSize(at("gone.png")));
        QVERIFY(!PictureCodec::decode(at("gone.png"), 100));
        QVERIFY(!PictureCodec::encode(at("gone.png"), Format::Jpeg, std::nullopt, 0.85));
    }

    // A BMP of 48 MB whose size is read with 64 MB to spare: decoding it would need more
    // than twice that.
    void bmpSizeIsReadFromItsHeader()
    {
        const QString path = at("large.bmp");
        QVERIFY(TestPictures::save(TestPictures::quarters(4000, 4000), path));
        // The reading runs in a process of its own, so the limit of 64 MB does not bind the test,
        // which has just built a picture of 4000 * 4000 * 3 = 48,000,000 bytes.
        QProcess reader;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // One malloc arena, so that the limit measures the reading and not the threads.
        environment.insert("MALLOC_ARENA_MAX", "1");
        reader.setProcessEnvironment(environment);
        // Errors of the reader go straight to the test's own output, while its standard output
        // stays captured for the comparison below.
        reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        reader.start(TEST_BINARY_DIR "/tests/system/size_under_limit", { path, "64" });
        QVERIFY(reader.waitForFinished(60000));
        QCOMPARE(reader.exitStatus(), QProcess::NormalExit);
        QCOMPARE(reader.readAllStandardOutput().trimmed(), QByteArray("4000x4000"));
        // Frees the 48 MB early; if a check above fails, the file stays until the temporary
        // directory is removed.
        QFile::remove(path);
    }

    void bmpHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        // Builds the start of a BMP file: "BM" and 12 more bytes make the 14-byte file header,
        // then come the info header's size at offset 14 and the width at offset 18. The fields
        // after that depend on the kind of header, and no pixels follow.
        const auto header = [](quint32 infoSize, qint32 width, qint32 height, quint16 planes, quint16 bits) {
            QByteArray bytes("BM");
            bytes += QByteArray(12, '\0');
            // Appends a value just as it lies in memory, so the caller must have put it in
            // little-endian order, and its type decides how many bytes are written.
            const auto put = [&](auto value) { bytes += QByteArray(reinterpret_cast<const char*>(&value), sizeof value); };
            put(qToLittleEndian(infoSize));
            // The old 12-byte header stores width and height in 16 bits each, the later ones in 32
            // signed bits. Planes therefore start at offset 22 here and at 26 otherwise.
            if (infoSize == 12) {
                put(qToLittleEndian(quint16(width)));
                put(qToLittleEndian(quint16(height)));
            } else {
                put(qToLittleEndian(width));
                put(qToLittleEndian(height));
            }
            put(qToLittleEndian(planes));
            put(qToLittleEndian(bits));
            // Zeros stand for the remaining header fields. A plain header ends at 14 + 40 = 54 of
            // the 70 bytes, whereas one of 124 bytes is left incomplete and must still yield its
            // size.
            return bytes + QByteArray(40, '\0');
        };
        QTest::newRow("rows from the bottom") << header(40, 300, 200, 1, 24) << QSize(300, 200);
        // A negative height says that the rows are stored from the top down; the picture is still
        // 200 high.
        QTest::newRow("rows from the top") << header(124, 300, -200, 1, 32) << QSize(300, 200);
        QTest::newRow("old core header") << header(12, 64, 48, 1, 8) << QSize(64, 48);
        QTest::newRow("no width") << header(40, 0, 200, 1, 24) << QSize();
        QTest::newRow("two planes") << header(40, 300, 200, 2, 24) << QSize();
        QTest::newRow("odd bit count") << header(40, 300, 200, 1, 7) << QSize();
        QTest::newRow("unknown header") << header(20, 300, 200, 1, 24) << QSize();
        // These 22 bytes end where the height would begin.
        QTest::newRow("cut short") << QByteArray("BM").append(20, '\0') << QSize();
    }

    void bmpHeaders()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const QString path = at("header.bmp");
        QVERIFY(TestPictures::write(path, bytes));
        const std::optional<QSize> read = PictureCodec::pixelSize(path);
        // A default QSize is -1 by -1, which no picture has, so it can stand for "no size" in the
        // table.
        QCOMPARE(read.value_or(QSize()), size);
    }

    void bracketsInANameAreNotLoadOptions_data()
    {
        QTest::addColumn<QString>("name");
        // vips reads a trailing [..] in a file name as loader options and would look for shot.png
        // here. The codec must treat the whole name as the name of the file.
        QTest::newRow("ends in brackets") << "shot.png[shrink=2]";
        QTest::newRow("brackets without extension") << "shot[2]";
        QTest::newRow("empty brackets") << "shot[]";
    }

    void bracketsInANameAreNotLoadOptions()
    {
        QFETCH(QString, name);
        // QFile::copy does not overwrite and returns false when the target exists, so each row
        // needs a name of its own.
        QVERIFY(QFile::copy(madeQuarters("png"), at(name)));
        QCOMPARE(PictureCodec::pixelSize(at(name)), QSize(40, 30));
        const std::optional<PictureCodec::Picture> picture = PictureCodec::decode(at(name), std::nullopt);
        QVERIFY(picture);
        QCOMPARE(picture->size, QSize(40, 30));
    }

    // A small corpus of damaged copies of every format: nothing crashes, and a picture cut
    // in half decodes to nothing rather than to a half-grey picture.
    void damagedPictures_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("cut");
        for (const auto& [extension, format] : everyFormat) {
            QTest::addRow("%s truncated", extension) << QString(extension) << true;
            QTest::addRow("%s bit-flipped", extension) << QString(extension) << false;
        }
    }

    void damagedPictures()
    {
        QFETCH(QString, extension);
        QFETCH(bool, cut);
        if (extension == "heic" && !PictureCodec::canEncode(Format::Heic))
            QSKIP("no HEIC encoder to make the picture with");
        const QString whole = at("photo-for-damage." + extension);
        // Both rows of a format damage copies of the same intact file, which the first of them to
        // run creates.
        if (!QFile::exists(whole))
            QVERIFY(TestPictures::save(TestPictures::photo(120, 90), whole));
        const QByteArray bytes = TestPictures::read(whole);
        const QString damaged = at(QStringLiteral("damaged-%1.%2").arg(cut ? "cut" : "flipped", extension));
        QVERIFY(TestPictures::write(damaged, cut ? TestPictures::truncated(bytes) : TestPictures::bitFlipped(bytes)));

        // The result is ignored on purpose of the check: a damaged file may still have a readable
        // header, and what counts is that the call returns.
        PictureCodec::header(damaged);
        const std::optional<PictureCodec::Picture> picture = PictureCodec::decode(damaged, 60);
        const std::optional<QByteArray> jpeg = PictureCodec::encode(damaged, Format::Jpeg, 60, 0.85);
        // With flipped bits either outcome is acceptable, since the damage may hit pixels or
        // structure. A file cut in half has lost picture data for certain, so both calls must
        // refuse it.
        if (cut) {
            QVERIFY(!picture);
            QVERIFY(!jpeg);
        }
    }

    void encodingReportsProgressToTheEnd()
    {
        const QString source = madeQuarters("png");
        // The callback may be called from a thread other than the test's, so the list is guarded
        // while encoding runs. It is read without the lock once encode has returned.
        std::mutex guard;
        QList<std::pair<qint64, qint64>> seen;
        const std::optional<QByteArray> bytes = PictureCodec::encode(source, Format::Jpeg, std::nullopt, 0.85,
            [&](qint64 done, qint64 total) {
                const std::lock_guard lock(guard);
                seen.append({ done, total });
            });
        QVERIFY(bytes);
        QVERIFY(!seen.isEmpty());
        // The last report must be complete, 100 of 100, or a progress bar fed by it would stop
        // short; how many reports come before is left open.
        QCOMPARE(seen.last(), std::make_pair(qint64(100), qint64(100)));
    }
};

// Starts the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(PictureCodecTest)
#include "tst_PictureCodec.moc"
