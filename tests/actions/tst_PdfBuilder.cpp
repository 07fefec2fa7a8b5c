/*
 * Tests making one PDF out of pictures and documents by reading the result back with qpdf. Tests
 * write their sources to a temporary folder, most make the document through checkedPdf(), which
 * also runs the qpdf program on it, and pagesOf() turns the file into plain Page values to
 * compare. Pictures that can go in unchanged are checked byte for byte, the others by size and by
 * sample pixels. Failures must leave neither a result nor a temporary spool file, so init() starts
 * each row with an empty output folder.
 */
#include "Actions.h"
#include "PdfBuilder.h"
#include "TestPictures.h"

// Has to stand before the first qpdf header. With 4, qpdf leaves out its old PointerHolder type
// and uses std::shared_ptr, which bytesOf() takes.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

namespace {
// One page of a made document, as a reader sees it.
struct Page {
    // Width and height of the media box, in PDF points. This is filled in for every page; the
    // picture fields below stay empty unless the page holds exactly one image.
    QSizeF size;
    // How the picture is stored: "/DCTDecode" is JPEG data, "/FlateDecode" is losslessly
    // compressed pixels.
    QString filter;
    QSize imageSize;
    // The stream as it lies in the file, still compressed; for a JPEG that is the JPEG file
    // itself.
    QByteArray raw;
    // Uncompressed pixels, row by row from the top. Filled for "/FlateDecode" pictures alone, so a
    // JPEG page leaves it empty.
    QByteArray pixels;
    // The transparency from the picture's "/SMask", uncompressed: 255 is opaque, 0 is clear. Empty
    // if the picture has none.
    QByteArray mask;
    // The name of the colour space, or the first name of its array.
    QString colourSpace;
    // The ICC profile of an ICCBased colour space, and its number of channels.
    QByteArray profile;
    int profileChannels = 0;
};

QByteArray bytesOf(const std::shared_ptr<Buffer>& buffer)
{
    // Makes a copy, so the result stays valid after qpdf releases the buffer.
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

QList<Page> pagesOf(const QString& path)
{
    QPDF pdf;
    // Throws when the file cannot be read as a PDF, so callers first check that a document was
    // made.
    pdf.processFile(QFile::encodeName(path).constData());
    QList<Page> pages;
    for (QPDFPageObjectHelper& helper : QPDFPageDocumentHelper(pdf).getAllPages()) {
        Page page;
        const QPDFObjectHandle::Rectangle box = helper.getMediaBox().getArrayAsRectangle();
        // The box is given by two corners and need not start at 0, 0, so the size is their
        // difference.
        page.size = QSizeF(box.urx - box.llx, box.ury - box.lly);
        const std::map<std::string, QPDFObjectHandle> images = helper.getImages();
        // Pages taken over from makeDocument() hold drawings and no image. They pass through here
        // with just their size, which is what the tests compare for them.
        if (images.size() == 1) {
            QPDFObjectHandle image = images.begin()->second;
            QPDFObjectHandle dictionary = image.getDict();
            page.filter = QString::fromStdString(dictionary.getKey("/Filter").getName());
            page.imageSize = QSize(dictionary.getKey("/Width").getIntValueAsInt(), dictionary.getKey("/Height").getIntValueAsInt());
            page.raw = bytesOf(image.getRawStreamData());
            QPDFObjectHandle space = dictionary.getKey("/ColorSpace");
            // An ICC colour space is an array of the name "/ICCBased" and the profile's stream,
            // whereas "/DeviceRGB" is a bare name. After the profile is taken out, `space` is
            // reduced to the name so that getName() works for both forms.
            if (space.isArray() && space.getArrayNItems() == 2 && space.getArrayItem(1).isStream()) {
                QPDFObjectHandle profile = space.getArrayItem(1);
                // This level undoes general compression such as Flate but does not decode JPEG
                // data, which is why `pixels` below is read for "/FlateDecode" alone.
                page.profile = bytesOf(profile.getStreamData(qpdf_dl_generalized));
                page.profileChannels = profile.getDict().getKey("/N").getIntValueAsInt();
                space = space.getArrayItem(0);
            }
            page.colourSpace = QString::fromStdString(space.getName());
            if (page.filter == "/FlateDecode")
                page.pixels = bytesOf(image.getStreamData(qpdf_dl_generalized));
            if (dictionary.hasKey("/SMask"))
                page.mask = bytesOf(dictionary.getKey("/SMask").getStreamData(qpdf_dl_generalized));
        }
        pages.append(page);
    }
    return pages;
}

// Lets a test compare the number, order and size of the pages in one step.
QList<QSizeF> sizesOf(const QList<Page>& pages)
{
    QList<QSizeF> sizes;
    for (const Page& page : pages)
        sizes.append(page.size);
    return sizes;
}

// A document of empty pages of the given sizes, each with a drawing of its own.
bool makeDocument(const QString& path, const QList<int>& sides)
{
    QPDF pdf;
    pdf.emptyPDF();
    QPDFPageDocumentHelper pages(pdf);
    for (int side : sides) {
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(0, 0, side, side)));
        // Scattered lines that do not compress away, so each page holds data of its own.
        std::string drawing;
        // Seeding with the side gives pages of different sizes different drawings without a random
        // source.
        quint32 random = quint32(side);
        // The product wraps at 32 bits, as unsigned arithmetic does, and the remainder keeps
        // coordinates within the page. For side 100 the first value is 100 * 1664525 + 1013904223
        // = 1180356723, which gives 23. The side must not be 0.
        const auto next = [&] { return std::to_string((random = random * 1664525u + 1013904223u) % quint32(side)); };
        for (int line = 0; line < 4000; ++line)
            drawing += next() + " " + next() + " m " + next() + " 0 l S\n";
        // Each line of the drawing moves to a point, draws to the bottom edge and strokes. The
        // page refers to this stream, so its data lies apart from the page object in the file.
        page.replaceKey("/Contents", pdf.newStream(drawing));
        // `false` appends the page at the end, so the pages follow the order of `sides`.
        pages.addPage(QPDFPageObjectHelper(pdf.makeIndirectObject(page)), false);
    }
    // The writer keeps the name's pointer until it writes.
    const QByteArray name = QFile::encodeName(path);
    QPDFWriter writer(pdf, name.constData());
    writer.write();
    return QFile::exists(path);
}

// qpdf --check finds no fault; with `damagedPicture`, it may warn about the data of a JPEG
// that went in as it is, damaged as it came.
bool passesQpdfCheck(const QString& path, bool damagedPicture = false)
{
    QProcess check;
    check.start("qpdf", { "--check", path });
    // Also false when the qpdf program cannot be started, so these tests need it installed and on
    // the path.
    if (!check.waitForFinished() || check.exitStatus() != QProcess::NormalExit)
        return false;
    // qpdf exits with 3 when it found warnings but no errors, and with 2 on errors. Only a warning
    // about undecodable stream data can be excused; a structural error fails even with
    // `damagedPicture`.
    const bool onlyPictureData = check.exitCode() == 3 && check.readAllStandardError().contains("error decoding stream data");
    return check.exitCode() == 0 || (damagedPicture && onlyPictureData);
}

bool isRedAt(const Page& page, int x, int y)
{
    // Three bytes a pixel, rows from the top: in a picture 300 wide, the pixel at 280, 10 starts
    // at byte (10 * 300 + 280) * 3 = 9840. The page must have its `pixels` filled, and the point
    // must lie inside the picture, since nothing is checked here.
    const auto* rgb = reinterpret_cast<const unsigned char*>(page.pixels.constData()) + (y * page.imageSize.width() + x) * 3;
    return rgb[0] > 200 && rgb[1] < 60 && rgb[2] < 60;
}
} // namespace

class PdfBuilderTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

    QString at(const QString& name) const { return dir.filePath(name); }
    QString items() const { return dir.filePath("Shelf items"); }

    // Makes the document and checks that it is a sound PDF.
    std::optional<QString> checkedPdf(const QStringList& paths, bool damagedPicture = false)
    {
        const std::optional<QString> made = Actions::pdf(paths, items());
        if (made && !passesQpdfCheck(*made, damagedPicture)) {
            // A failed check is returned like a document that was not made, so the caller's
            // QVERIFY covers both; the warning in the log tells them apart.
            qWarning("qpdf --check failed");
            return std::nullopt;
        }
        return made;
    }

    void verifyNothingLeft() const
    {
        // Hidden entries and folders count as well, so an unfinished file or an empty folder left
        // behind is noticed.
        QVERIFY(QDir(items()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        verifyNoSpoolLeft();
    }

    // The pictures' data waits in a temporary file only while a document is made.
    static void verifyNoSpoolLeft()
    {
        // The spool file lies in the system's temporary folder, outside `dir`, so emptying the
        // output folder would not remove it.
        QVERIFY(QDir::temp().entryList({ "dovrel-pdf-*" }, QDir::Files | QDir::Hidden).isEmpty());
    }

private Q_SLOTS:
    void init()
    {
        QDir(items()).removeRecursively();
        QVERIFY(QDir().mkpath(items()));
    }

    void names_data()
    {
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("name");
        QTest::newRow("one picture") << QStringList { "/a/scan.jpg" } << "scan";
        // Only the last extension is removed, so the dot inside "notes.v2" stays.
        QTest::newRow("one document") << QStringList { "/a/notes.v2.pdf" } << "notes.v2";
        // With several files, even from different folders, the name carries their number instead
        // of one of their names.
        QTest::newRow("three files") << QStringList { "/a/x.png", "/b/y.pdf", "/c/z.jpg" } << "Pictures (3)";
    }

    void names()
    {
        QFETCH(QStringList, paths);
        QFETCH(QString, name);
        QCOMPARE(Actions::pdfName(paths), name);
    }

    // A JPEG that needs neither scaling nor turning goes in byte for byte.
    void jpegGoesInAsItIs_data()
    {
        QTest::addColumn<bool>("grey");
        QTest::newRow("colour") << false;
        QTest::newRow("grey") << true;
    }

    void jpegGoesInAsItIs()
    {
        QFETCH(bool, grey);
        const vips::VImage quarters = TestPictures::quarters(1600, 1200);
        // The conversion to black and white leaves one channel, so the second row stores a grey
        // JPEG. It must go in unchanged just as the colour one does.
        QVERIFY(TestPictures::save(grey ? quarters.colourspace(VIPS_INTERPRETATION_B_W) : quarters, at("scan.jpg")));
        const std::optional<QString> made = checkedPdf({ at("scan.jpg") });
        QVERIFY(made);
        QCOMPARE(QFileInfo(*made).fileName(), QString("scan.pdf"));
        const QList<Page> pages = pagesOf(*made);
        QCOMPARE(pages.size(), 1);
        // One pixel becomes one point, so the page has the picture's own numbers.
        QCOMPARE(pages[0].size, QSizeF(1600, 1200));
        QCOMPARE(pages[0].filter, QString("/DCTDecode"));
        // The bytes match the whole file, which rules out a picture that was decoded and
        // compressed again with the same look.
        QCOMPARE(pages[0].raw, TestPictures::read(at("scan.jpg")));
    }

    // A wide-gamut photo keeps its profile: without it a reader takes its colours for sRGB.
    void jpegKeepsItsColourProfile_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::newRow("Display P3") << "p3";
        QTest::newRow("none") << QString();
    }

    void jpegKeepsItsColourProfile()
    {
        QFETCH(QString, profile);
        vips::VImage photo = TestPictures::quarters(400, 300);
        // The test picture carries no profile of its own, so it is read as sRGB and converted to
        // the profile vips knows by this name. The result carries that profile, which the JPEG
        // then stores.
        if (!profile.isEmpty())
            photo = photo.icc_transform(profile.toLatin1().constData(),
                vips::VImage::option()->set("input_profile", "srgb")->set("embedded", false));
        QVERIFY(TestPictures::save(photo, at("photo.jpg")));
        const std::optional<PictureCodec::Header> header = PictureCodec::header(at("photo.jpg"));
        QVERIFY(header);
        // Checks the test's own source: the file must hold a profile in the converted row and none
        // in the other, or the comparisons below would prove nothing.
        QCOMPARE(header->iccProfile.isEmpty(), profile.isEmpty());

        const std::optional<QString> made = checkedPdf({ at("photo.jpg") });
        QVERIFY(made);
        const QList<Page> pages = pagesOf(*made);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].filter, QString("/DCTDecode"));
        if (profile.isEmpty()) {
            QCOMPARE(pages[0].colourSpace, QString("/DeviceRGB"));
            return;
        }
        QCOMPARE(pages[0].colourSpace, QString("/ICCBased"));
        // A profile stream has to state its number of channels, three for RGB.
        QCOMPARE(pages[0].profileChannels, 3);
        QCOMPARE(pages[0].profile, header->iccProfile);
    }

    void picturesThenEveryPageOfADocument()
    {
        QVERIFY(TestPictures::save(TestPictures::quarters(300, 200), at("wide.png")));
        QVERIFY(TestPictures::save(TestPictures::quarters(200, 300), at("tall.jpg")));
        QVERIFY(makeDocument(at("three.pdf"), { 100, 110, 120 }));
        const QStringList paths { at("wide.png"), at("tall.jpg"), at("three.pdf") };
        const std::optional<QString> made = checkedPdf(paths);
        QVERIFY(made);
        // The number in the name counts the three files, not the five pages that come out of them.
        QCOMPARE(QFileInfo(*made).fileName(), QString("Pictures (3).pdf"));
        // Pages follow the order of the paths, and a document's pages keep their own order. The
        // differing sizes are what identify them here.
        QCOMPARE(sizesOf(pagesOf(*made)), QList<QSizeF>({ { 300, 200 }, { 200, 300 }, { 100, 100 }, { 110, 110 }, { 120, 120 } }));
        verifyNoSpoolLeft();
    }

    void largePictureIsScaledTo4000()
    {
        QVERIFY(TestPictures::save(TestPictures::quarters(6000, 4000), at("large.jpg")));
        const std::optional<QString> made = checkedPdf({ at("large.jpg") });
        QVERIFY(made);
        const QList<Page> pages = pagesOf(*made);
        QCOMPARE(pages.size(), 1);
        // The longer side goes from 6000 to 4000, so the other becomes 4000 * 4000 / 6000 =
        // 2666.7, rounded to 2667.
        QCOMPARE(pages[0].size, QSizeF(4000, 2667));
        QCOMPARE(pages[0].imageSize, QSize(4000, 2667));
        // A scaled picture can no longer use the original JPEG data, so its new pixels are stored
        // losslessly.
        QCOMPARE(pages[0].filter, QString("/FlateDecode"));
        QVERIFY(isRedAt(pages[0], 100, 100));
        // A point in the opposite corner must not be red, so a page filled with one colour does
        // not pass.
        QVERIFY(!isRedAt(pages[0], 3900, 2600));
    }

    // Stored sideways (orientation 6): the page stands upright, its stored top-left corner
    // now at the top right.
    void sidewaysPictureGivesAnUprightPage()
    {
        QVERIFY(TestPictures::save(TestPictures::quarters(400, 300), at("sideways.jpg"), 6));
        const std::optional<QString> made = checkedPdf({ at("sideways.jpg") });
        QVERIFY(made);
        const QList<Page> pages = pagesOf(*made);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages[0].size, QSizeF(300, 400));
        QCOMPARE(pages[0].filter, QString("/FlateDecode"));
        // 360000 bytes: three for each pixel, with no transparency mixed in.
        QCOMPARE(pages[0].pixels.size(), 300 * 400 * 3);
        // The red corner moves from the top left to the top right, so x = 280 of 300 is red and x
        // = 10 is not. A picture that was only resized to fit would fail here.
        QVERIFY(isRedAt(pages[0], 280, 10));
        QVERIFY(!isRedAt(pages[0], 10, 10));
    }

    void transparencyIsKept()
    {
        QVERIFY(TestPictures::save(TestPictures::quarters(40, 30, true), at("clear.png")));
        const std::optional<QString> made = checkedPdf({ at("clear.png") });
        QVERIFY(made);
        const QList<Page> pages = pagesOf(*made);
        QCOMPARE(pages.size(), 1);
        // Colour and transparency are stored apart: 3600 bytes of colour and 1200 of mask, one for
        // each pixel.
        QCOMPARE(pages[0].pixels.size(), 40 * 30 * 3);
        QCOMPARE(pages[0].mask.size(), 40 * 30);
        QCOMPARE(quint8(pages[0].mask[0]), quint8(255));
        // Byte 29 * 40 + 39 = 1199 is the last one, the bottom right pixel. It is fully clear
        // while the first is opaque, so an inverted or reordered mask is caught.
        QCOMPARE(quint8(pages[0].mask[29 * 40 + 39]), quint8(0));
    }

    void pdfThatIsReallyAPicture()
    {
        QVERIFY(TestPictures::save(TestPictures::quarters(40, 30), at("picture.png")));
        // Renaming changes the extension and leaves PNG content. The file must be recognised by
        // what it holds, not by its name.
        QVERIFY(QFile::rename(at("picture.png"), at("fake.pdf")));
        const std::optional<QString> made = checkedPdf({ at("fake.pdf") });
        QVERIFY(made);
        // The result may have the source's name, since it is made below the items folder and not
        // beside the source.
        QCOMPARE(QFileInfo(*made).fileName(), QString("fake.pdf"));
        QCOMPARE(sizesOf(pagesOf(*made)), QList<QSizeF>({ { 40, 30 } }));
    }

    void nothingUsableMakesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("damaged document") << "broken.pdf" << QByteArray("%PDF-1.4\n%%garbage only\n");
        // The structure is well formed and yet has no page, so the failure has to come from the
        // page count and not from reading the file.
        QTest::newRow("document without pages") << "empty.pdf"
                                                << QByteArray("%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n"
                                                              "2 0 obj<</Type/Pages/Kids[]/Count 0>>endobj\n"
                                                              "trailer<</Root 1 0 R>>\n%%EOF\n");
        QTest::newRow("text") << "notes.txt" << QByteArray("no pages here");
    }

    void nothingUsableMakesNothing()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QVERIFY(TestPictures::write(at(name), bytes));
        // The second path does not exist, so neither entry gives a page: one that is present but
        // unusable and one that is missing.
        QVERIFY(!Actions::pdf({ at(name), at("missing.png") }, items()));
        verifyNothingLeft();
    }

    // Damaged copies of a document and of every picture format, each followed by a sound
    // picture: nothing crashes, the damaged file gives what it still can, and the sound
    // picture is the last page of a valid document. A JPEG cut short neither goes in as it
    // is nor decodes.
    void damagedFilesAreSkipped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("cut");
        for (const char* name : { "doc.pdf", "photo.png", "photo.jpg", "photo.heic", "photo.gif", "photo.tiff", "photo.webp", "photo.bmp" }) {
            QTest::addRow("%s truncated", name) << QString(name) << true;
            QTest::addRow("%s bit-flipped", name) << QString(name) << false;
        }
    }

    void damagedFilesAreSkipped()
    {
        QFETCH(QString, name);
        QFETCH(bool, cut);
        if (name.endsWith(".heic") && !PictureCodec::canEncode(PictureCodec::Format::Heic))
            QSKIP("no HEIC encoder to make the picture with");
        const QString whole = at("whole-" + name);
        // The cut and the flipped row share one sound original, which stays in `dir` between rows,
        // so it is made just once.
        if (!QFile::exists(whole))
            QVERIFY(name.endsWith(".pdf") ? makeDocument(whole, { 100, 110, 120 })
                                          : TestPictures::save(TestPictures::photo(120, 90), whole));
        const QByteArray bytes = TestPictures::read(whole);
        // The original name comes last, as in "damaged-cut-photo.png", so the damaged copy keeps
        // its extension.
        const QString damaged = at(QStringLiteral("damaged-%1-%2").arg(cut ? "cut" : "flipped", name));
        QVERIFY(TestPictures::write(damaged, cut ? TestPictures::truncated(bytes) : TestPictures::bitFlipped(bytes)));
        QVERIFY(TestPictures::save(TestPictures::quarters(40, 30), at("sound.png")));

        // A JPEG that still reads goes in as it is, whatever its data holds.
        const std::optional<QString> made = checkedPdf({ damaged, at("sound.png") }, name.endsWith(".jpg"));
        QVERIFY(made);
        const QList<Page> pages = pagesOf(*made);
        QVERIFY(!pages.isEmpty());
        // Comparing the last page holds however many pages the damaged file still gave.
        QCOMPARE(pages.last().size, QSizeF(40, 30));
        // A shortened picture gives no page, leaving the sound one alone. A shortened document may
        // still yield some pages, and a picture with flipped bits may still decode, so their
        // counts are left open.
        if (cut && !name.endsWith(".pdf"))
            QCOMPARE(pages.size(), 1);
    }

    void progressFromAWorkerThread()
    {
        QVERIFY(TestPictures::save(TestPictures::quarters(40, 30), at("a.png")));
        QVERIFY(TestPictures::save(TestPictures::quarters(30, 40), at("b.jpg")));
        std::optional<QString> made;
        QList<std::pair<qint64, qint64>> seen;
        std::thread worker([&] {
            made = Actions::pdf({ at("a.png"), at("b.jpg") }, items(),
                [&](qint64 done, qint64 total) { seen.append({ done, total }); });
        });
        worker.join();
        QVERIFY(made);
        using Steps = QList<std::pair<qint64, qint64>>;
        // Two files give a total of three: one step for each file and a last one for finishing the
        // document.
        QCOMPARE(seen, Steps({ { 1, 3 }, { 2, 3 }, { 3, 3 } }));
    }

    // A document whose pages cannot be read back while the new one is written leaves
    // nothing behind.
    void documentThatCannotBeFinishedLeavesNothing()
    {
        QVERIFY(makeDocument(at("source.pdf"), { 100, 110, 120 }));
        const qint64 size = QFileInfo(at("source.pdf")).size();
        const std::optional<QString> made = Actions::pdf({ at("source.pdf") }, items(), [&](qint64 done, qint64 total) {
            // At the last step but one the source has been taken in, but writing is still to come.
            // qpdf reads stream data from the source when it is needed, so shortening the file now
            // makes that reading fail. The drawings in makeDocument() compress badly, so the cut
            // removes data the pages need.
            if (done == total - 1)
                QFile::resize(at("source.pdf"), size / 4);
        });
        QVERIFY(!made);
        // Covers the spool file too, which must go even though the failure comes late.
        verifyNothingLeft();
    }
};

// Making and checking documents needs no display, so a QCoreApplication is enough; it also serves
// QProcess in passesQpdfCheck().
QTEST_GUILESS_MAIN(PdfBuilderTest)
#include "tst_PdfBuilder.moc"
