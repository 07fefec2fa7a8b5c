/*
 * Checks what is read from a file for the preview and how the preview window shows it.
 * PreviewContent::read is called directly to test how it tells kinds of file apart and where it
 * stops reading. The Preview window is then driven with keys and steps over a list of files on the
 * shelf. It fills in its content some time after a file is opened, so those tests wait for
 * contentShown before they look for the widgets. Files are real ones, made in the fixture's
 * temporary folder.
 */
#include "FittedPicture.h"
#include "Preview.h"
#include "PreviewContent.h"
#include "ViewFixture.h"

#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

namespace {
// Writes a real PDF with the given number of pages. The file is complete only on return, when the
// painter and then the writer are destroyed, so it must not be read before that.
QString pdf(ViewFixture& fixture, const QString& relative, int pages)
{
    const QString path = fixture.root.filePath(relative);
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        // The writer begins with a page already open, so a new one is started only before the
        // second and later pages: three pages take two calls.
        if (page > 0)
            writer.newPage();
        painter.drawText(200, 200, QStringLiteral("Page %1").arg(page + 1));
    }
    return path;
}

// One file of each kind the preview tells apart.
struct EachKind {
    // The tests unpack this struct by position and all fields are strings, so changing their order
    // would swap files without a compile error.
    QString picture;
    QString document;
    QString text;
    QString folder;
    QString other;
};

EachKind eachKind(ViewFixture& fixture, QSize picture, int pages, const QByteArray& text, const QStringList& inFolder)
{
    EachKind made;
    made.picture = fixture.picture("photo.png", picture);
    made.document = pdf(fixture, "pages.pdf", pages);
    made.text = fixture.file("read me.txt", text);
    made.folder = fixture.root.filePath("folder");
    // A name may contain a folder, as in "zeta/inside.txt", which makes a subfolder too. With an
    // empty list the folder itself is not created.
    for (const QString& name : inFolder)
        fixture.file("folder/" + name);
    // The length is passed because the data begins with a zero byte, at which a plain C string
    // would end and leave the file empty.
    made.other = fixture.file("data.bin", QByteArray("\x00\x01\x02\xff\xfe", 5));
    return made;
}

ShelfItem fileItem(const QString& path)
{
    return ShelfFiles::fileItem(path);
}
}

class TestPreview : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Numbers in names sort by value under a real locale's collation.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void whatIsRead()
    {
        ViewFixture fixture;
        const auto [picture, document, text, folder, other] = eachKind(fixture, QSize(3000, 1000), 2,
            "first line\nsecond line\n", { "b.txt", "a10.txt", "a9.txt", "zeta/inside.txt" });
        const QString damaged = fixture.file("damaged.pdf", "%PDF-1.4\n garbage");
        const QString pictureNamedPdf = fixture.picture("picture.png", QSize(40, 30));
        QVERIFY(QFile::rename(pictureNamedPdf, fixture.root.filePath("picture.pdf")));

        PreviewContent read = PreviewContent::read(picture, 1024);
        QCOMPARE(read.kind, PreviewContent::Kind::Picture);
        // The longer side is brought down to the limit of 1024 and the other follows: 1000 * 1024
        // / 3000 = 341.3, so 341.
        QCOMPARE(read.picture.size(), QSize(1024, 341));

        read = PreviewContent::read(document, 1024);
        QCOMPARE(read.kind, PreviewContent::Kind::Pages);
        QCOMPARE(read.pageCount, 2);
        QCOMPARE(read.pageSizes.size(), 2);
        // A5 pages are upright, so the sizes have come through with width and height the right way
        // round.
        QVERIFY(read.pageSizes[0].height() > read.pageSizes[0].width());

        read = PreviewContent::read(text, 1024);
        QCOMPARE(read.kind, PreviewContent::Kind::Text);
        QCOMPARE(read.text, QString("first line\nsecond line\n"));
        QVERIFY(!read.cut);

        read = PreviewContent::read(folder, 1024);
        QCOMPARE(read.kind, PreviewContent::Kind::Folder);
        // Subfolders come first and end in a slash, then files, with a9 before a10 because numbers
        // sort by value. What is inside zeta is not listed.
        QCOMPARE(read.entries, QStringList({ "zeta/", "a9.txt", "a10.txt", "b.txt" }));

        QCOMPARE(PreviewContent::read(other, 1024).kind, PreviewContent::Kind::Other);
        // A PDF header is not enough: a document that can't be opened falls back to the plain
        // kind.
        QCOMPARE(PreviewContent::read(damaged, 1024).kind, PreviewContent::Kind::Other);
        // The PNG was renamed to end in .pdf and is still a picture, so the content decides and
        // not the name. A file that is gone gives the plain kind rather than an error.
        QCOMPARE(PreviewContent::read(fixture.root.filePath("picture.pdf"), 1024).kind, PreviewContent::Kind::Picture);
        QCOMPARE(PreviewContent::read(fixture.root.filePath("gone.png"), 1024).kind, PreviewContent::Kind::Other);
    }

    void readingIsBounded()
    {
        ViewFixture fixture;
        // One byte per character, so the number of characters read can be compared directly with
        // the byte limit.
        const QString text = fixture.file("big.txt", QByteArray(PreviewContent::textBytes + 100, 'x'));
        PreviewContent read = PreviewContent::read(text, 1024);
        QVERIFY(read.cut);
        QCOMPARE(read.text.size(), PreviewContent::textBytes);

        QVERIFY(QDir().mkpath(fixture.root.filePath("many")));
        // Runs up to and including the limit, which makes one entry too many and forces the list
        // to be cut.
        for (int i = 0; i <= PreviewContent::folderEntries; ++i)
            QVERIFY(QFile(fixture.root.filePath(QStringLiteral("many/%1").arg(i))).open(QIODevice::WriteOnly));
        read = PreviewContent::read(fixture.root.filePath("many"), 1024);
        QVERIFY(read.cut);
        QCOMPARE(read.entries.size(), PreviewContent::folderEntries);

        read = PreviewContent::read(pdf(fixture, "long.pdf", PreviewContent::pageLimit + 1), 1024);
        QVERIFY(read.cut);
        // The count still tells the true length of the document, one above the limit, while sizes
        // are kept only up to the limit.
        QCOMPARE(read.pageCount, PreviewContent::pageLimit + 1);
        QCOMPARE(read.pageSizes.size(), PreviewContent::pageLimit);
    }

    void stepsOnlyThroughListedFileItems()
    {
        ViewFixture fixture;
        const QString first = fixture.picture("first.png", QSize(40, 30));
        const QString second = fixture.file("second.txt", "text");
        const QString hidden = fixture.file("hidden.txt", "a search hides it");
        // Of these five only the two existing files can be previewed; the note, the link and the
        // missing file drop out. The hidden file is on the shelf but not in the list given, so it
        // must not turn up either.
        const QList<ShelfItem> listed { ShelfFiles::textItem("a note"), fileItem(first), ViewFixture::link("https://example.org"),
            fileItem(fixture.root.filePath("missing.txt")), fileItem(second) };
        fixture.put(listed + QList<ShelfItem> { fileItem(hidden) });

        Preview preview(fixture.store);
        preview.quickLook(second, listed);
        QCOMPARE(preview.list(), QStringList({ first, second }));
        QCOMPARE(preview.current(), second);
        QTest::keyClick(&preview, Qt::Key_Right);
        // Stepping stops at either end instead of going round: Right on the last file and Left on
        // the first change nothing.
        QCOMPARE(preview.current(), second);
        QTest::keyClick(&preview, Qt::Key_Left);
        QCOMPARE(preview.current(), first);
        QTest::keyClick(&preview, Qt::Key_Left);
        QCOMPARE(preview.current(), first);
        QTest::keyClick(&preview, Qt::Key_Right);
        QCOMPARE(preview.current(), second);
    }

    void aFileOutsideTheListIsShownAlone()
    {
        ViewFixture fixture;
        const QString path = fixture.file("alone.txt");
        Preview preview(fixture.store);
        preview.open(path, { fixture.file("other.txt") });
        // The file asked for is not in the given list, so that list is dropped altogether and
        // there is nothing to step to.
        QCOMPARE(preview.list(), QStringList(path));
    }

    void spaceOrEscapeCloses_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Space") << int(Qt::Key_Space);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }

    void spaceOrEscapeCloses()
    {
        QFETCH(int, key);
        ViewFixture fixture;
        Preview preview(fixture.store);
        preview.open(fixture.file("a.txt"), {});
        QVERIFY(preview.isVisible());
        // The key goes to the preview itself, as it would when the window has the focus.
        QTest::keyClick(&preview, Qt::Key(key));
        QVERIFY(!preview.isVisible());
    }

    void showsEachKind()
    {
        ViewFixture fixture;
        const auto [picture, document, text, folder, other] = eachKind(fixture, QSize(300, 200), 3, "hello", { "inside.txt" });
        Preview preview(fixture.store);
        QSignalSpy shown(&preview, &Preview::contentShown);
        // The order of this list is the order of the steps below: picture, document, text, folder,
        // other.
        preview.open(picture, { picture, document, text, folder, other });

        // Opening returns before the content is there, so each open or step is followed by a wait
        // for the signal.
        QVERIFY(shown.wait());
        auto* fitted = preview.findChild<FittedPicture*>("content");
        QVERIFY(fitted);
        // A picture smaller than the window's needs is kept at its own 300 by 200.
        QCOMPARE(fitted->image().size(), QSize(300, 200));

        preview.step(1);
        QVERIFY(shown.wait());
        QCOMPARE(shown.last().first().toString(), document);
        // One widget for each of the three pages. The page images can come later than the signal,
        // so both the number and the images are waited for.
        QTRY_COMPARE(preview.findChildren<FittedPicture*>().size(), 3);
        for (FittedPicture* page : preview.findChildren<FittedPicture*>())
            QTRY_VERIFY(!page->image().isNull());

        preview.step(1);
        QVERIFY(shown.wait());
        QCOMPARE(preview.findChild<QPlainTextEdit*>()->toPlainText(), QString("hello"));

        preview.step(1);
        QVERIFY(shown.wait());
        QCOMPARE(preview.findChild<QListWidget*>()->item(0)->text(), QString("inside.txt"));

        preview.step(1);
        QVERIFY(shown.wait());
        auto* open = preview.findChild<QPushButton*>("open");
        // A file that can't be shown inside the window gets a button to open it and some details
        // instead.
        QVERIFY(open && open->isEnabled());
        QVERIFY(!preview.findChild<QLabel*>("details")->text().isEmpty());
    }

    void aSteppedAwayFileDoesNotReplaceTheCurrentOne()
    {
        ViewFixture fixture;
        // Twenty pages give the reader more work than the short text, and the step away follows at
        // once, before anything could be shown.
        const QString slow = pdf(fixture, "slow.pdf", 20);
        const QString quick = fixture.file("quick.txt", "quick");
        Preview preview(fixture.store);
        QSignalSpy shown(&preview, &Preview::contentShown);
        preview.open(slow, { slow, quick });
        preview.step(1);
        // Everything read for either file has reached the window.
        QTRY_VERIFY(!shown.isEmpty());
        // Lets every background read finish, then delivers what it posted to this thread, so a
        // late result for the PDF would have been handled by now.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        // Only the text file may have been announced, and no page widgets may be left from the
        // PDF.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().first().toString(), quick);
        QVERIFY(preview.findChildren<FittedPicture*>().isEmpty());
    }
};

QTEST_MAIN(TestPreview)
#include "tst_Preview.moc"
