/*
 * Builds clipboard-style data the way desktop programs offer it and checks the providers that
 * DropProviders makes of it. For each row the formats go into a QMimeData, the providers'
 * registered types and suggested names are compared, and Intake::dropPlan picks a plan from those
 * types. The plan is then carried out through the provider's load functions, so the choice and the
 * data it leads to are tested together. Further tests cover loads of types that are not offered,
 * data that is gone before the load, and the removal of temporary files.
 */
#include "DropProviders.h"
#include "Intake.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QStringEncoder>
#include <QTest>

#include <future>

namespace {
using Formats = QList<QPair<QString, QByteArray>>;
using Plan = DropPlan;

QByteArray pngBytes()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; filling them gives the picture defined content.
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Gives little-endian bytes without a byte order mark, so "hi" becomes 68 00 69 00. Rows that need
// a mark put it in front themselves.
QByteArray utf16(const QString& text)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return encoder.encode(text);
}

// What a provider's load for its plan gives: file URLs, an address, a text or a file's bytes.
QString loaded(const DropProvider& provider, const Plan& plan)
{
    std::promise<QString> result;
    switch (plan.kind) {
    case Plan::FileUrl:
        provider.loadUrl([&](std::optional<QUrl> url) { result.set_value(url ? url->toLocalFile() : "none"); });
        break;
    case Plan::Link:
        provider.loadUrl([&](std::optional<QUrl> url) { result.set_value(url ? url->toString() : "none"); });
        break;
    case Plan::Text:
        provider.loadString([&](std::optional<QString> text) { result.set_value(text.value_or("none")); });
        break;
    case Plan::Copy:
        provider.loadFile(plan.type, [&](std::optional<QString> path) {
            // The file is read inside the completion because it is temporary and may be gone once
            // the completion returns. Hex lets arbitrary bytes be compared as a string.
            QFile file(path.value_or(QString()));
            result.set_value(path && file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toHex()) : "none");
        });
        break;
    default:
        // A plan without a kind has nothing to load, so the promise is left unused.
        return "none";
    }
    // A completion may already have run by now; the promise keeps its value, so taking the future
    // late loses nothing.
    std::future<QString> future = result.get_future();
    // Waiting blocks this thread's event loop, so a completion must come directly or from another
    // thread. One that never comes gives a failed comparison instead of a hang.
    if (future.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
        return "no completion";
    return future.get();
}
}

class TestDropProviders : public QObject {
    Q_OBJECT

private slots:
    void fromWhatProgramsOffer_data()
    {
        QTest::addColumn<Formats>("formats");
        QTest::addColumn<QList<QStringList>>("registered");
        QTest::addColumn<std::optional<QString>>("suggested");
        QTest::addColumn<Plan>("plan");
        QTest::addColumn<QStringList>("loads");

        const QByteArray png = pngBytes();
        const QString pngHex = QString::fromLatin1(png.toHex());
        const QStringList file = { "public.file-url" };

        // Each address in the list becomes a provider of its own, with %20 decoded to a space in
        // the path. The plain text and the second list add no types and no providers.
        QTest::newRow("file manager, three files")
            << Formats { { "text/uri-list", "file:///home/ann/a.txt\r\nfile:///home/ann/b%20c.pdf\r\nfile:///home/ann/Photos\r\n" },
                   { "text/plain", "/home/ann/a.txt\n/home/ann/b c.pdf\n/home/ann/Photos" },
                   { "application/x-kde4-urilist", "file:///home/ann/a.txt\r\n" } }
            << QList<QStringList> { file, file, file } << std::optional<QString>() << Plan { Plan::FileUrl, {}, false }
            << QStringList { "/home/ann/a.txt", "/home/ann/b c.pdf", "/home/ann/Photos" };
        // Types are registered in the order offered and once each: two formats carry the address,
        // but public.url appears a single time. The picture is chosen over the link, and the
        // promised file name becomes the suggested name.
        QTest::newRow("Firefox, a picture")
            << Formats { { "text/x-moz-url", utf16("https://example.org/img/cat.png\nA cat") },
                   { "text/_moz_htmlcontext", utf16("<html>") }, { "text/_moz_htmlinfo", utf16("0,0") },
                   { "text/uri-list", "https://example.org/img/cat.png" }, { "text/html", "<img src=\"cat.png\">" },
                   { "text/x-moz-url-data", utf16("https://example.org/img/cat.png") }, { "application/x-moz-nativeimage", "" },
                   { "image/png", png }, { "application/x-moz-file-promise-dest-filename", "cat.png" },
                   { "TARGETS", "" }, { "TIMESTAMP", "" } }
            << QList<QStringList> { { "public.url", "text/html", "public.png" } } << std::optional<QString>("cat.png")
            << Plan { Plan::Copy, "public.png", true } << QStringList { pngHex };
        // Firefox names the promised file in UTF-16 without a byte order mark.
        QTest::newRow("Firefox, a picture named in UTF-16")
            << Formats { { "image/png", png }, { "application/x-moz-file-promise-dest-filename", utf16("pic.png") } }
            << QList<QStringList> { { "public.png" } } << std::optional<QString>("pic.png")
            << Plan { Plan::Copy, "public.png", true } << QStringList { pngHex };
        // The bytes FE FF announce big-endian text; read as little-endian, the name would be
        // garbled.
        QTest::newRow("a picture named in UTF-16 with a byte order mark")
            << Formats { { "image/png", png }, { "application/x-moz-file-promise-dest-filename", QByteArray("\xfe\xff", 2) + QStringEncoder(QStringEncoder::Utf16BE).encode(QString("Grüße.png")) } }
            << QList<QStringList> { { "public.png" } } << std::optional<QString>("Grüße.png")
            << Plan { Plan::Copy, "public.png", true } << QStringList { pngHex };
        // The picture comes as application/octet-stream and is registered as public.png because of
        // its content. No file name is offered, so photo.png comes from the address, without its
        // query.
        QTest::newRow("Chromium, a picture")
            << Formats { { "chromium/x-renderer-taint", "" }, { "application/octet-stream", png },
                   { "text/x-moz-url", utf16("https://cdn.example.org/p/photo.png?w=400\nPhoto") },
                   { "text/plain", "https://cdn.example.org/p/photo.png?w=400" }, { "text/html", "<img>" }, { "XdndDirectSave0", "" } }
            << QList<QStringList> { { "public.png", "public.url", "public.plain-text", "text/html" } }
            << std::optional<QString>("photo.png") << Plan { Plan::Copy, "public.png", true } << QStringList { pngHex };
        // Two of the formats stand for UTF-8 text and are registered as one type.
        QTest::newRow("text selection")
            << Formats { { "UTF8_STRING", "Grüße, 世界" }, { "text/plain;charset=utf-8", "Grüße, 世界" }, { "text/plain", "Grüße, 世界" } }
            << QList<QStringList> { { "public.utf8-plain-text", "public.plain-text" } } << std::optional<QString>()
            << Plan { Plan::Text, {}, false } << QStringList { "Grüße, 世界" };
        // No picture is offered, so there is no suggested name, although the address ends in
        // "page".
        QTest::newRow("address bar link")
            << Formats { { "text/x-moz-url", utf16("https://example.org/docs/page\nDocs") },
                   { "text/x-moz-url-desc", utf16("Docs") }, { "text/uri-list", "https://example.org/docs/page" },
                   { "text/_moz_htmlcontext", "" }, { "text/plain", "https://example.org/docs/page" },
                   { "text/html", "<a href=\"https://example.org/docs/page\">Docs</a>" } }
            << QList<QStringList> { { "public.url", "public.plain-text", "text/html" } } << std::optional<QString>()
            << Plan { Plan::Link, {}, false } << QStringList { "https://example.org/docs/page" };
        // Both rich text formats map to one type, and the embedded source format is left out.
        // Plain text is chosen over rich text and HTML.
        QTest::newRow("office rich text")
            << Formats { { "application/x-openoffice-embed-source-xml;windows_formatname=\"Star Embed Source (XML)\"", "PK" },
                   { "text/rtf", "{\\rtf1 hi}" }, { "application/rtf", "{\\rtf1 hi}" }, { "text/html", "<p>hi</p>" },
                   { "text/plain;charset=utf-16", QByteArray("\xff\xfe", 2) + utf16("hi") }, { "text/plain", "hi" } }
            << QList<QStringList> { { "application/rtf", "text/html", "public.utf16-external-plain-text", "public.plain-text" } }
            << std::optional<QString>() << Plan { Plan::Text, {}, false } << QStringList { "hi" };
        // With no text or link beside it, the rich text itself is copied, byte for byte.
        QTest::newRow("rich text alone")
            << Formats { { "application/rtf", "{\\rtf1 hi}" } }
            << QList<QStringList> { { "application/rtf" } } << std::optional<QString>()
            << Plan { Plan::Copy, "application/rtf", false } << QStringList { QString::fromLatin1(QByteArray("{\\rtf1 hi}").toHex()) };
        // The value is the address, a line break and a title; only the first line may reach the
        // URL.
        QTest::newRow("old Netscape link")
            << Formats { { "_NETSCAPE_URL", "https://example.org/a\nA" } }
            << QList<QStringList> { { "public.url" } } << std::optional<QString>()
            << Plan { Plan::Link, {}, false } << QStringList { "https://example.org/a" };
        // No provider is expected, so the loop in the test does not run and the plan and loads go
        // unused.
        QTest::newRow("empty drop") << Formats() << QList<QStringList>() << std::optional<QString>() << Plan {} << QStringList();
        // The bytes 01 02 03 match no known content, so application/octet-stream registers nothing
        // here, unlike the row where it holds a PNG.
        QTest::newRow("only unknown and private formats")
            << Formats { { "application/x-no-such-thing", "x" }, { "x-special/gnome-icon-list", "x" }, { "TARGETS", "" },
                   { "application/x-qt-image", "" }, { "application/octet-stream", "\x01\x02\x03" } }
            << QList<QStringList>() << std::optional<QString>() << Plan {} << QStringList();
    }

    void fromWhatProgramsOffer()
    {
        QFETCH(Formats, formats);
        QFETCH(QList<QStringList>, registered);
        QFETCH(std::optional<QString>, suggested);
        QFETCH(Plan, plan);
        QFETCH(QStringList, loads);

        QMimeData data;
        for (const auto& [format, bytes] : formats)
            data.setData(format, bytes);
        const QList<DropProvider> providers = DropProviders::from(data);
        // A failed QCOMPARE returns from the test, so the loop below can index the expected lists
        // by provider.
        QCOMPARE(providers.size(), registered.size());
        for (qsizetype i = 0; i < providers.size(); ++i) {
            QCOMPARE(providers[i].registered, registered[i]);
            QVERIFY(providers[i].openInPlace.isEmpty());
            QCOMPARE(providers[i].suggestedName, suggested);
            QCOMPARE(Intake::dropPlan(providers[i].registered, providers[i].openInPlace), plan);
            QCOMPARE(loaded(providers[i], plan), loads[i]);
        }
    }

    // A load for something not offered must still call its completion, with nothing in it. Were it
    // to stay silent, loaded() would give "no completion" instead of "none".
    void loadsGiveNothingForWhatIsNotOffered()
    {
        QMimeData data;
        data.setData("text/uri-list", "file:///home/ann/a.txt\r\n");
        const DropProvider file = DropProviders::from(data).first();
        QCOMPARE(loaded(file, { Plan::Text, {}, false }), "none");
        QCOMPARE(loaded(file, { Plan::Copy, "public.png", true }), "none");
        data.clear();
        data.setData("image/png", pngBytes());
        const DropProvider picture = DropProviders::from(data).first();
        QCOMPARE(loaded(picture, { Plan::Link, {}, false }), "none");
        QCOMPARE(loaded(picture, { Plan::Copy, "public.jpeg", true }), "none");
    }

    // The provider outlives the data it was made from. Its load must then complete with nothing,
    // which shows that it neither kept a copy of the bytes nor reads the deleted object.
    void dataIsReadWhenTheLoadStarts()
    {
        auto data = std::make_unique<QMimeData>();
        data->setData("image/png", pngBytes());
        const DropProvider provider = DropProviders::from(*data).first();
        data.reset();
        QCOMPARE(loaded(provider, { Plan::Copy, "public.png", true }), "none");
    }

    void temporaryFilesAreRemoved()
    {
        QMimeData data;
        data.setData("application/pdf", "%PDF-1.4");
        const DropProvider provider = DropProviders::from(data).first();
        std::promise<QString> path;
        // Passes on the path alone, without opening the file, so that the checks below can watch
        // it disappear.
        provider.loadFile("application/pdf", [&](std::optional<QString> file) { path.set_value(file.value_or(QString())); });
        const QString given = path.get_future().get();
        QVERIFY(!given.isEmpty());
        // Removal may come some time after the completion returned, hence the repeated checks,
        // first for the file and then for the folder that held it.
        QTRY_VERIFY(!QFileInfo::exists(given));
        QTRY_VERIFY(!QFileInfo::exists(QFileInfo(given).path()));
    }
};

QTEST_MAIN(TestDropProviders)
#include "tst_DropProviders.moc"
