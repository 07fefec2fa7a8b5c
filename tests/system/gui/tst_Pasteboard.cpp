/*
 * Tests Pasteboard against the real clipboard of the running platform. Content goes in either
 * through Pasteboard or directly through QClipboard, as another program's would, and is then read
 * back from the other side or through Pasteboard itself. The table in readsContents_data() feeds
 * readsContents(), which checks files, picture, text and secrecy for each row, so a row also
 * states what must not be found.
 */
#include "Pasteboard.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTest>

namespace {
using Formats = QList<QPair<QString, QByteArray>>;

QByteArray encoded(const char* format)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The caller owns the result; the tests hand it to QClipboard::setMimeData(), which takes
// ownership.
QMimeData* mimeData(const Formats& formats)
{
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : formats)
        data->setData(format, bytes);
    return data;
}
}

class TestPasteboard : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and each data row, so no row sees what the
    // previous one left.
    void init()
    {
        QGuiApplication::clipboard()->clear();
    }

    void countsEveryChange()
    {
        Pasteboard pasteboard(QGuiApplication::clipboard());
        const quint64 start = pasteboard.changeCount();
        // Asking for the count must not change it. The later checks ask only for growth, so one
        // change may raise it by more than one.
        QCOMPARE(pasteboard.changeCount(), start);
        pasteboard.setString("one");
        const quint64 afterString = pasteboard.changeCount();
        QVERIFY(afterString > start);
        pasteboard.clearContents();
        QVERIFY(pasteboard.changeCount() > afterString);
        const quint64 afterClear = pasteboard.changeCount();
        // This bypasses Pasteboard, so the count has to follow the clipboard itself and not just
        // Pasteboard's own writes.
        QGuiApplication::clipboard()->setMimeData(mimeData({ { "text/plain", "other program" } }));
        QVERIFY(pasteboard.changeCount() > afterClear);
    }

    void readsContents_data()
    {
        QTest::addColumn<Formats>("formats");
        QTest::addColumn<QStringList>("files");
        // The picture format it offers.
        QTest::addColumn<QString>("picture");
        // A null string in this column or in `picture` means that none is expected.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("secret");

        const QByteArray twoFiles = "file:///home/ann/a%20b.txt\r\nfile:///home/ann/c.pdf\r\n";
        // Two of the formats list the same two files, yet each path is expected once, with %20
        // decoded to a space. The text is expected just as offered.
        QTest::newRow("file manager copy")
            << Formats { { "x-special/gnome-copied-files", "copy\nfile:///home/ann/a%20b.txt\nfile:///home/ann/c.pdf" },
                   { "text/uri-list", twoFiles }, { "text/plain", "/home/ann/a b.txt\n/home/ann/c.pdf" } }
            << QStringList { "/home/ann/a b.txt", "/home/ann/c.pdf" } << QString() << "/home/ann/a b.txt\n/home/ann/c.pdf" << false;
        // The first line names the operation and must not turn into a file, nor may the newline at
        // the end. No text is made up from the paths.
        QTest::newRow("copied files list alone")
            << Formats { { "x-special/gnome-copied-files", "cut\nfile:///tmp/x.png\n" } }
            << QStringList { "/tmp/x.png" } << QString() << QString() << false;
        // The address comes back as text without its line ending.
        QTest::newRow("web addresses are text, not files")
            << Formats { { "text/uri-list", "https://example.org/a.png\r\n" } }
            << QStringList() << QString() << "https://example.org/a.png" << false;
        QTest::newRow("png") << Formats { { "image/png", encoded("PNG") } } << QStringList() << "image/png" << QString() << false;
        QTest::newRow("bmp") << Formats { { "image/bmp", encoded("BMP") } } << QStringList() << "image/bmp" << QString() << false;
        // BMP is offered first here, so the expected PNG shows that preference decides, not the
        // order of the offer.
        QTest::newRow("png first") << Formats { { "image/bmp", encoded("BMP") }, { "image/png", encoded("PNG") } } << QStringList() << "image/png" << QString() << false;
        // The bytes are no real picture: the format is chosen by its name, without decoding.
        QTest::newRow("heic") << Formats { { "image/heic", "bytes" } } << QStringList() << "image/heic" << QString() << false;
        QTest::newRow("a picture the codec does not read") << Formats { { "image/svg+xml", "<svg/>" } } << QStringList() << QString() << QString() << false;
        // Broken data still counts as an offered picture, and the text beside it stays readable.
        QTest::newRow("png that does not decode")
            << Formats { { "image/png", QByteArray("\x89PNG\r\n\x1a\nbroken") }, { "text/plain", "caption" } }
            << QStringList() << "image/png" << "caption" << false;
        QTest::newRow("utf-8 text") << Formats { { "text/plain;charset=utf-8", "Grüße" } } << QStringList() << QString() << "Grüße" << false;
        // Secrecy is only reported: the text can still be read, so callers have to ask isSecret()
        // themselves.
        QTest::newRow("password manager secret")
            << Formats { { "text/plain", "hunter2" }, { "x-kde-passwordManagerHint", "secret" } }
            << QStringList() << QString() << "hunter2" << true;
        // The hint's value counts, not its mere presence.
        QTest::newRow("password hint other than secret")
            << Formats { { "text/plain", "hunter2" }, { "x-kde-passwordManagerHint", "public" } }
            << QStringList() << QString() << "hunter2" << false;
        QTest::newRow("concealed") << Formats { { "text/plain", "x" }, { "org.nspasteboard.ConcealedType", "" } }
                                   << QStringList() << QString() << "x" << true;
        QTest::newRow("concealed, other spelling") << Formats { { "text/plain", "x" }, { "application/x-nspasteboard-concealed-type", "" } }
                                                   << QStringList() << QString() << "x" << true;
        QTest::newRow("transient") << Formats { { "text/plain", "x" }, { "org.nspasteboard.TransientType", "" } }
                                   << QStringList() << QString() << "x" << true;
        QTest::newRow("nothing known") << Formats { { "application/x-unknown", "abc" } } << QStringList() << QString() << QString() << false;
    }

    void readsContents()
    {
        QFETCH(Formats, formats);
        QFETCH(QStringList, files);
        QFETCH(QString, picture);
        QFETCH(QString, text);
        QFETCH(bool, secret);

        // Made before the content is set, so the reads below must reflect a change that came after
        // construction.
        Pasteboard pasteboard(QGuiApplication::clipboard());
        QGuiApplication::clipboard()->setMimeData(mimeData(formats));
        QStringList paths;
        for (const QUrl& url : pasteboard.fileUrls())
            paths.append(url.toLocalFile());
        QCOMPARE(paths, files);
        // value_or() turns a missing value into an empty string, so this cannot tell no format
        // from an empty one; the text check below works the same way.
        QCOMPARE(pasteboard.pictureFormat().value_or(QString()), picture);
        // Bytes are compared only for the expected picture format; rows that expect none skip
        // this.
        for (const auto& [format, bytes] : formats)
            if (format == picture)
                QCOMPARE(pasteboard.bytes(format), bytes);
        QCOMPARE(pasteboard.text().value_or(QString()), text);
        QCOMPARE(pasteboard.isSecret(), secret);
    }

    void writesAFileForFileManagers()
    {
        Pasteboard pasteboard(QGuiApplication::clipboard());
        // The space and the # both need escaping in a URL: an unescaped # would start a fragment
        // and cut the path short.
        const QString path = "/home/ann/My report #1.pdf";
        pasteboard.writeFile(path);
        QCOMPARE(pasteboard.fileUrls(), QList<QUrl> { QUrl::fromLocalFile(path) });
        QCOMPARE(pasteboard.text(), path);
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // Read from the clipboard itself to check the exact bytes: the operation, a newline, then
        // the URL with %20 and %23, and no newline at the end.
        QCOMPARE(data->data("x-special/gnome-copied-files"), "copy\nfile:///home/ann/My%20report%20%231.pdf");
    }

    void clearsThenWritesAString()
    {
        Pasteboard pasteboard(QGuiApplication::clipboard());
        pasteboard.writeFile("/tmp/a.txt");
        pasteboard.clearContents();
        // Checked before the next write, so that it shows the clearing alone removed every format.
        QCOMPARE(pasteboard.formats(), QStringList());
        pasteboard.setString("joined text");
        QCOMPARE(pasteboard.text(), QString("joined text"));
        // The file written earlier must not reappear beside the new text.
        QVERIFY(pasteboard.fileUrls().isEmpty());
    }
};

// This creates the application object, which must exist before the clipboard is used.
QTEST_MAIN(TestPasteboard)
#include "tst_Pasteboard.moc"
