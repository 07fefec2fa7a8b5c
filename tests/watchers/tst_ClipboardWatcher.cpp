/*
 * Runs ClipboardWatcher against an X server's clipboard, which xclip or a small helper program
 * owns from a process of its own. A test copies something, lets the timer run or calls check()
 * itself, and then looks at the current shelf, where accepted copies arrive. Pictures are taken
 * asynchronously, so those tests poll, while text and files are compared straight after check().
 * Store, pasteboard and watcher are built anew for each test, and the owner processes are ended
 * after it.
 */
#include "ClipboardWatcher.h"
#include "IntakeFixture.h"
#include "NativePath.h"
#include "Pasteboard.h"
#include "PictureCodec.h"
#include "PngBytes.h"
#include "Preferences.h"
#include "TestPictures.h"
#include "XServer.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QWindow>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Changes the stored preference and does not touch the watcher, as a settings window would.
void setWatching(bool on)
{
    Preferences::open().setValue(QStringLiteral("watchClipboard"), on);
}
}

// The watcher against copies made by other programs on a real X server.
class TestClipboardWatcher : public QObject {
    Q_OBJECT

    IntakeFixture fixture { QStringLiteral("clipboard") };
    // Declared before the watcher, which is built on a reference to it and so has to be destroyed
    // first.
    std::unique_ptr<Pasteboard> pasteboard;
    std::unique_ptr<ClipboardWatcher> watcher;
    // On X11 the owner hands out the data on request, so a process must stay alive for as long as
    // its copy is needed. They are collected here and ended in cleanup().
    QList<QProcess*> owners;

    // Reads the store anew on each call and returns a copy. The polling macros depend on this, as
    // they evaluate their expression again and again.
    QList<ShelfItem> shelf() const { return fixture.store->model().shelves[fixture.store->model().currentIndex()].items; }

    // Starts `program` as the clipboard's owner and waits until the clipboard has changed
    // and holds `expected` as `type`.
    bool ownedBy(const QString& program, const QStringList& arguments, const QString& type, const QByteArray& expected)
    {
        // Taken before the program starts. When the same bytes are copied twice, as in
        // aPictureIsKept(), the data already matches from the first copy and only the count tells
        // that the second has arrived.
        const quint64 before = pasteboard->changeCount();
        auto* owner = new QProcess(this);
        owner->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        owner->start(program, arguments);
        // Listed before the wait, so cleanup() also ends a program that started but never
        // delivered.
        owners.append(owner);
        // The wait runs the event loop, without which Qt would not hear of the new owner.
        return owner->waitForStarted(10000) && QTest::qWaitFor([&] {
            const QMimeData* data = QGuiApplication::clipboard()->mimeData();
            return pasteboard->changeCount() != before && data && data->data(type) == expected;
        }, 10000);
    }

    // Copies `bytes` as `type` with xclip, as a user of a terminal would.
    bool xclip(const QString& type, const QByteArray& bytes)
    {
        // The number of owners grows with each copy, so a test that copies twice uses copied-0 and
        // then copied-1 and does not overwrite the first file.
        const QString file = fixture.home.filePath(QString("copied-%1").arg(owners.size()));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return false;
        // Closing writes out buffered bytes, so xclip finds the file complete.
        out.close();
        // With -quiet xclip stays in the foreground. Otherwise it would go on in a background
        // process that kill() does not reach.
        const QStringList arguments = { "-quiet", "-selection", "clipboard", "-t", type, "-i", file };
        // Qt presents UTF8_STRING under the name text/plain, so the expected bytes are looked up
        // there; other types keep their name.
        return ownedBy("xclip", arguments, type == "UTF8_STRING" ? "text/plain" : type, bytes);
    }

    // Copies several formats at once, as a password manager does: names and values in turn.
    bool otherProgram(const QStringList& formats)
    {
        const QStringList arguments = QStringList { "clipboard" } + formats;
        // Only the first pair is waited for: formats[0] is the type and formats[1] the value it
        // must give. The list therefore needs at least one pair.
        return ownedBy(TEST_BINARY_DIR "/tests/intake/other_program", arguments, formats[0], formats[1].toUtf8());
    }

    // Qt claims the clipboard with the time of the last X event it saw, which the X server
    // ignores when an earlier test's program copied later; a property change of a window
    // of its own brings Qt a current time.
    bool copyOwn(const QString& text)
    {
        QWindow clock;
        // Creates the native window without showing it; the title needs one to become a property
        // on the server.
        clock.create();
        int tick = 0;
        return QTest::qWaitFor([&] {
            Pasteboard(QGuiApplication::clipboard()).setString(text);
            // Ownership is the proof that the server accepted the claim. Until then each round
            // sets the text again, after the title change of the round before has brought a newer
            // time.
            if (QGuiApplication::clipboard()->ownsClipboard())
                return true;
            clock.setTitle(QString::number(++tick));
            return false;
        }, 10000);
    }

private slots:
    void init()
    {
        fixture.open();
        pasteboard = std::make_unique<Pasteboard>(QGuiApplication::clipboard());
        // The watcher is built but not started, so the timer plays no part unless a test calls
        // start().
        watcher = std::make_unique<ClipboardWatcher>(*pasteboard, *fixture.intake);
        setWatching(true);
    }

    void cleanup()
    {
        for (QProcess* owner : owners) {
            // Killing only asks for the end, so the process is waited for before its object is
            // deleted.
            owner->kill();
            owner->waitForFinished(5000);
            delete owner;
        }
        owners.clear();
        // The watcher goes before the pasteboard and the intake it refers to.
        watcher.reset();
        pasteboard.reset();
        fixture.close();
    }

    void textLandsOnceByTheTimer()
    {
        watcher->start();
        QVERIFY(xclip("UTF8_STRING", "  copied in a terminal \n"));
        // Nobody calls check() here, so this passes only if the timer fires within the macro's
        // default of five seconds.
        QTRY_COMPARE(shelf().size(), 1);
        QCOMPARE(shelf().first().kind, ItemKind::Text);
        // The two leading spaces, the trailing space and the line break are trimmed away.
        QCOMPARE(shelf().first().text, "copied in a terminal");
        // Equals the text as kept, not as first copied. The clipboard did change, since xclip()
        // waits for that, so it is the repeated text that keeps the shelf at one item.
        QVERIFY(xclip("UTF8_STRING", "copied in a terminal"));
        watcher->check();
        QCOMPARE(shelf().size(), 1);
    }

    void whatIsThereAtStartIsNotTaken()
    {
        QVERIFY(xclip("UTF8_STRING", "older copy"));
        // Starting marks the present contents as already seen, so the check that follows finds
        // nothing new.
        watcher->start();
        watcher->check();
        QVERIFY(shelf().isEmpty());
    }

    void aWebAddressIsALink()
    {
        QVERIFY(xclip("UTF8_STRING", "https://example.org/a?b=c"));
        watcher->check();
        QCOMPARE(shelf().size(), 1);
        QCOMPARE(shelf().first().kind, ItemKind::Link);
        // The name is the host alone; path and query are left out of it.
        QCOMPARE(shelf().first().name, "example.org");
    }

    void secretsAreLeftAlone_data()
    {
        QTest::addColumn<QStringList>("formats");
        QTest::addColumn<int>("items");
        // For this hint the value decides: "secret" keeps the text off the shelf, while "public"
        // in the last row lets it through.
        QTest::newRow("password manager hint") << QStringList { "text/plain", "hunter2", "x-kde-passwordManagerHint", "secret" } << 0;
        QTest::newRow("concealed") << QStringList { "text/plain", "hunter2", "org.nspasteboard.ConcealedType", "" } << 0;
        QTest::newRow("transient") << QStringList { "text/plain", "hunter2", "org.nspasteboard.TransientType", "" } << 0;
        QTest::newRow("hint that is not secret") << QStringList { "text/plain", "hunter2", "x-kde-passwordManagerHint", "public" } << 1;
    }

    void secretsAreLeftAlone()
    {
        QFETCH(QStringList, formats);
        QFETCH(int, items);
        QVERIFY(otherProgram(formats));
        watcher->check();
        QCOMPARE(shelf().size(), items);
    }

    void aPictureIsKept()
    {
        QVERIFY(xclip("image/png", pngBytes()));
        watcher->check();
        QTRY_COMPARE(shelf().size(), 1);
        const ShelfItem item = shelf().first();
        QCOMPARE(item.name, "Copied picture.png");
        // A copied picture has no file to point to, so it is written into the store's own folder.
        QVERIFY(item.path.startsWith(fixture.home.filePath("Shelf items/")));
        QVERIFY(!item.original);
        QCOMPARE(QImage(item.path).size(), QSize(5, 4));
        // Each copy of a picture is a new file.
        QVERIFY(xclip("image/png", pngBytes()));
        watcher->check();
        QTRY_COMPARE(shelf().size(), 2);
    }

    // Beyond what the toolkit's own picture reader allows (6000 by 6000 needs 144 MB there),
    // and large enough that the owner sends it in pieces.
    void aLargePictureIsKeptAsItIs()
    {
        // 600 by 600 enlarged ten times gives 6000 by 6000, which at 4 bytes a pixel makes the 144
        // million bytes. The nearest kernel just repeats pixels.
        const vips::VImage large = TestPictures::photo(600, 600).resize(10, vips::VImage::option()->set("kernel", VIPS_KERNEL_NEAREST));
        const QString path = fixture.home.filePath("large.png");
        QVERIFY(TestPictures::save(large, path));
        const QByteArray bytes = TestPictures::read(path);
        // Guards the test itself: a picture that compressed well could be too small to be sent in
        // pieces.
        QVERIFY(bytes.size() > 1024 * 1024);
        QVERIFY(xclip("image/png", bytes));
        watcher->check();
        // Handling this many pixels can take far longer than the usual five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(shelf().size(), 1, 60000);
        QCOMPARE(shelf().first().name, "Copied picture.png");
        // Compares the file's bytes, not its pixels, so a PNG that was decoded and encoded again
        // would not pass.
        QCOMPARE(TestPictures::read(shelf().first().path), bytes);
    }

    void everyPictureFormatIsTakenAsPng_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("extension");
        QTest::newRow("JPEG") << "image/jpeg" << "jpg";
        QTest::newRow("TIFF") << "image/tiff" << "tiff";
        QTest::newRow("WebP") << "image/webp" << "webp";
        QTest::newRow("HEIC") << "image/heic" << "heic";
        QTest::newRow("BMP") << "image/bmp" << "bmp";
    }

    void everyPictureFormatIsTakenAsPng()
    {
        QFETCH(QString, type);
        QFETCH(QString, extension);
        // The encoder is needed only to make the source picture, so its absence skips the row and
        // is no failure.
        if (extension == "heic" && !PictureCodec::canEncode(PictureCodec::Format::Heic))
            QSKIP("no HEIC encoder to make the picture with");
        const QString path = fixture.home.filePath("copied." + extension);
        QVERIFY(TestPictures::save(TestPictures::quarters(40, 30), path));
        QVERIFY(xclip(type, TestPictures::read(path)));
        watcher->check();
        QTRY_COMPARE(shelf().size(), 1);
        const ShelfItem item = shelf().first();
        QCOMPARE(item.name, "Copied picture.png");
        // Reads the format from the file itself, since the .png in the name would prove nothing.
        // The size must still be 40 by 30.
        const std::optional<PictureCodec::Header> header = PictureCodec::header(item.path);
        QVERIFY(header);
        QCOMPARE(header->format, PictureCodec::Format::Png);
        QCOMPARE(header->size, QSize(40, 30));
    }

    void aPictureThatDoesNotDecodeGivesItsText()
    {
        const QString broken = fixture.home.filePath("broken.png");
        QVERIFY(TestPictures::write(broken, "not a picture"));
        QVERIFY(otherProgram({ "text/plain", "caption", "image/png", "@" + broken }));
        watcher->check();
        // Polled because the text is taken only after the picture offered beside it has failed to
        // decode.
        QTRY_COMPARE(shelf().size(), 1);
        QCOMPARE(shelf().first().text, "caption");
        QVERIFY(QDir(fixture.home.filePath("Shelf items")).isEmpty());
    }

    void aPictureThatDoesNotDecodeAddsNothing()
    {
        // The length is 8 bytes of correct PNG signature plus 11 of " not really". The data looks
        // like a PNG until it is decoded.
        QVERIFY(xclip("image/png", QByteArray("\x89PNG\r\n\x1a\n not really", 19)));
        watcher->check();
        // No item will arrive to wait for, so the end of the attempt is awaited. Checking the
        // shelf sooner would pass without testing anything.
        QTRY_VERIFY(!watcher->isTakingPicture());
        QVERIFY(shelf().isEmpty());
        QVERIFY(QDir(fixture.home.filePath("Shelf items")).isEmpty());
    }

    void filesLandInOrder()
    {
        const QString first = fixture.home.filePath("first file.txt");
        const QString second = fixture.home.filePath("second.pdf");
        // Encoding turns the space of "first file.txt" into %20 and the format ends each line with
        // CR and LF, so both must be undone for the paths to match.
        const QByteArray list = QUrl::fromLocalFile(first).toEncoded() + "\r\n" + QUrl::fromLocalFile(second).toEncoded() + "\r\n";
        QVERIFY(xclip("text/uri-list", list));
        watcher->check();
        QCOMPARE(shelf().size(), 2);
        QCOMPARE(shelf()[0].path, first);
        QCOMPARE(shelf()[1].path, second);
        QCOMPARE(shelf()[0].kind, ItemKind::File);
    }

    // "caf\xE9.txt" in Latin-1, copied as a URL escaping those bytes.
    void aFileNameThatIsNotUtf8IsFound()
    {
        const QByteArray bytes = QFile::encodeName(fixture.home.path()) + "/caf\xE9.txt";
        // Opened by its raw bytes, because a QString path might not reproduce the lone \xE9.
        // O_EXCL makes the call fail if the name already exists.
        const int fd = ::open(bytes.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
        // Slashes are kept and the odd byte becomes %E9, so the name travels as caf%E9.txt.
        QVERIFY(xclip("text/uri-list", "file://" + bytes.toPercentEncoding("/") + "\r\n"));
        watcher->check();
        QCOMPARE(shelf().size(), 1);
        QCOMPARE(NativePath::encode(shelf().first().path), bytes);
        QCOMPARE(fixture.store->url(shelf().first()), shelf().first().path);
        // QDir, which empties the test folder, skips such names.
        ::unlink(bytes.constData());
    }

    void switchedOnLaterTakesOnlyNewCopies()
    {
        setWatching(false);
        QVERIFY(xclip("UTF8_STRING", "while off"));
        // A check made while switched off passes over this copy. After switching on it counts as
        // old, so the next check leaves it alone too.
        watcher->check();
        setWatching(true);
        watcher->check();
        QVERIFY(shelf().isEmpty());
        QVERIFY(xclip("UTF8_STRING", "after switching on"));
        watcher->check();
        QCOMPARE(shelf().size(), 1);
        QCOMPARE(shelf().first().text, "after switching on");
    }

    void longTextIsIgnored_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("items");
        // The limit is inclusive: 100000 is kept, one more is not. The last row has 200000 UTF-16
        // units and is still kept, so the length is counted in characters as a reader sees them.
        QTest::newRow("100000 characters") << QString(100000, 'x') << 1;
        QTest::newRow("100001 characters") << QString(100001, 'x') << 0;
        // Two code points, one character.
        QTest::newRow("100000 accented characters") << QString("e\u0301").repeated(100000) << 1;
    }

    void longTextIsIgnored()
    {
        QFETCH(QString, text);
        QFETCH(int, items);
        QVERIFY(xclip("UTF8_STRING", text.toUtf8()));
        watcher->check();
        QCOMPARE(shelf().size(), items);
    }

    void ownCopiesCountAsChanges()
    {
        fixture.intake->addText("already here");
        QVERIFY(copyOwn("already here"));
        // The change is reported through the event loop, so the count is awaited before check()
        // relies on it.
        QTRY_VERIFY(pasteboard->changeCount() > 0);
        watcher->check();
        // The change is noticed, but its text is already on the shelf and is not added twice.
        QCOMPARE(shelf().size(), 1);
        QVERIFY(copyOwn("/home/ann/a.txt\n/home/ann/b.txt"));
        watcher->check();
        // Two lines that look like file paths arrive as one text item, since they were copied as
        // text and not as files.
        QCOMPARE(shelf().size(), 2);
        QCOMPARE(shelf().first().kind, ItemKind::Text);
    }
};

DOVREL_X11_TEST_MAIN(QGuiApplication, TestClipboardWatcher)
#include "tst_ClipboardWatcher.moc"
