/*
 * Checks what a drag out of the shelf carries and how it looks, without running a real drag.
 * DragOut::writers turns shelf items into writers, mimeData merges these into one payload, and
 * picture draws their images as a fan. DragOut::start is called just for cases with nothing to
 * drag, where it must refuse. The bar that drags all items is tested apart, with mouse events sent
 * straight to it.
 */
#include "DragAllBar.h"
#include "DragOut.h"
#include "ViewFixture.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QSignalSpy>
#include <QStringDecoder>
#include <QTest>

class TestDragOut : public QObject {
    Q_OBJECT

private slots:
    void eachKindPutsItsOwnData();
    void linksGoAsBrowsersLinksAndText();
    void missingFilesAreLeftOut();
    void nothingToDragGivesNothing();
    void thePicturesFanOutThreePointsApart_data();
    void thePicturesFanOutThreePointsApart();
    void theDragAllBarStartsAfterThreePoints();
};

void TestDragOut::eachKindPutsItsOwnData()
{
    ViewFixture fixture;
    const ShelfItem file = ShelfFiles::fileItem(fixture.file(QStringLiteral("Documents/a b.txt")));
    const ShelfItem text = ShelfFiles::textItem(QStringLiteral("first line\nsecond line"));
    const ShelfItem link = ViewFixture::link(QStringLiteral("https://example.org/page?q=1"));
    // The space in the host and the bad percent escape keep this from being a valid URL, so it
    // must travel as the text it was given.
    const ShelfItem brokenLink = ViewFixture::link(QStringLiteral("http://exa mple.org/%zz"));
    const QList<DragOut::Writer> writers = DragOut::writers({ text, file, link, brokenLink }, fixture.store, Qt::blue);
    QCOMPARE(writers.size(), 4);
    for (const DragOut::Writer& writer : writers)
        QVERIFY(!writer.image.isNull());

    const std::unique_ptr<QMimeData> data = DragOut::mimeData(writers);
    // A file manager given the URI list copies exactly the files.
    QCOMPARE(data->urls(), QList<QUrl> { QUrl::fromLocalFile(file.path) });
    // Text and links are joined in the order of the items; the file between them adds no line of
    // its own.
    QCOMPARE(data->text(), QStringLiteral("first line\nsecond line\nhttps://example.org/page?q=1\nhttp://exa mple.org/%zz"));
    QCOMPARE(data->data(QStringLiteral("x-special/gnome-copied-files")), "copy\n" + QUrl::fromLocalFile(file.path).toEncoded());
    // Nothing of the program's own.
    QCOMPARE(data->formats().size(), 4);
}

void TestDragOut::linksGoAsBrowsersLinksAndText()
{
    ViewFixture fixture;
    const ShelfItem link = ViewFixture::link(QStringLiteral("https://example.org/page?q=1"));
    const ShelfItem text = ShelfFiles::textItem(QStringLiteral("a line"));
    const std::unique_ptr<QMimeData> data = DragOut::mimeData(DragOut::writers({ link, text }, fixture.store, Qt::blue));
    QVERIFY(!data->hasUrls());
    QCOMPARE(data->text(), QStringLiteral("https://example.org/page?q=1\na line"));
    // This format is UTF-16 with the address on one line and its title on the next. The address
    // serves as the title here, so it appears twice.
    QCOMPARE(QStringDecoder(QStringDecoder::Utf16LE).decode(data->data(QStringLiteral("text/x-moz-url"))),
        QStringLiteral("https://example.org/page?q=1\nhttps://example.org/page?q=1"));
    QVERIFY(!data->hasFormat(QStringLiteral("x-special/gnome-copied-files")));
}

void TestDragOut::missingFilesAreLeftOut()
{
    ViewFixture fixture;
    const ShelfItem present = ShelfFiles::fileItem(fixture.file(QStringLiteral("here.txt")));
    const ShelfItem missing = ShelfFiles::fileItem(fixture.root.filePath(QStringLiteral("gone.txt")));
    const QList<DragOut::Writer> writers = DragOut::writers({ missing, present }, fixture.store, Qt::blue);
    // The missing file is dropped when the writers are built, so mimeData never meets it.
    QCOMPARE(writers.size(), 1);
    QCOMPARE(DragOut::mimeData(writers)->urls(), QList<QUrl> { QUrl::fromLocalFile(present.path) });
}

void TestDragOut::nothingToDragGivesNothing()
{
    ViewFixture fixture;
    QWidget source;
    const ShelfItem missing = ShelfFiles::fileItem(fixture.root.filePath(QStringLiteral("gone.txt")));
    // The item list isn't empty here, but nothing is left once the missing file is dropped; the
    // next call starts with no items at all.
    QVERIFY(!DragOut::start(&source, { missing }, fixture.store));
    QVERIFY(!DragOut::start(&source, {}, fixture.store));
}

void TestDragOut::thePicturesFanOutThreePointsApart_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("side");

    QTest::newRow("one") << 1 << 1.0 << 32;
    // The side is 32 + 3 * (pictures - 1): three give 32 + 6 = 38, and 500 are cut to ten, which
    // gives 32 + 27 = 59.
    QTest::newRow("three") << 3 << 1.0 << 38;
    // The side is in points, so it stays 38 while the pixmap has 76 pixels.
    QTest::newRow("three at scale 2") << 3 << 2.0 << 38;
    QTest::newRow("five hundred: the first ten shown") << 500 << 1.0 << 59;
}

void TestDragOut::thePicturesFanOutThreePointsApart()
{
    QFETCH(int, items);
    QFETCH(qreal, scale);
    QFETCH(int, side);
    QList<DragOut::Writer> writers(items);
    for (DragOut::Writer& writer : writers) {
        QPixmap square(32, 32);
        square.fill(Qt::red);
        writer.image = QIcon(square);
    }
    const QPixmap picture = DragOut::picture(writers, scale);
    QCOMPARE(picture.deviceIndependentSize(), QSizeF(side, side));
    QCOMPARE(picture.devicePixelRatio(), scale);
    // The image counts in pixels, so points are multiplied by the scale: at scale 2 the corner
    // (37, 37) is read at (74, 74), inside the last square, which covers 12 to 75.
    const QImage image = picture.toImage();
    // The last item's picture ends at the far corner; beyond the fan nothing is drawn.
    QCOMPARE(image.pixelColor(QPoint(side - 1, side - 1) * scale), QColor(Qt::red));
    // A single picture fills the whole square and has no empty corner. With three, the top right
    // point (37, 0) lies right of the first square and above the others.
    if (items > 1)
        QCOMPARE(image.pixelColor(QPoint(side - 1, 0) * scale).alpha(), 0);
}

void TestDragOut::theDragAllBarStartsAfterThreePoints()
{
    DragAllBar bar;
    bar.resize(200, DragAllBar::barHeight);
    bar.setCount(3);
    QSignalSpy dragged(&bar, &DragAllBar::dragRequested);
    const auto send = [&bar](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        // A move has no button that caused it; the one held down is passed in `buttons`, as in
        // Qt's real events.
        QMouseEvent event(type, at, bar.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
    };
    send(QEvent::MouseButtonPress, QPointF(50, 15), Qt::LeftButton);
    // Exactly three points from the press is still a click; the fourth, at 54, starts the drag.
    send(QEvent::MouseMove, QPointF(53, 15), Qt::LeftButton);
    QCOMPARE(dragged.size(), 0);
    send(QEvent::MouseMove, QPointF(54, 15), Qt::LeftButton);
    QCOMPARE(dragged.size(), 1);
    // The button is still down, and moving further must not ask for a second drag.
    send(QEvent::MouseMove, QPointF(80, 15), Qt::LeftButton);
    QCOMPARE(dragged.size(), 1);
}

QTEST_MAIN(TestDragOut)
#include "tst_DragOut.moc"
