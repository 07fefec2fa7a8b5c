/*
 * Checks how identifiers, MIME types and file extensions are resolved to a UniformType, and what
 * that type then says about itself. Common types carry "public." identifiers, while other known
 * MIME types serve as their own identifier. An unknown name gives no type, but an unknown
 * extension gives a dynamic one that remembers it. The tests share no state and can run in any
 * order.
 */
#include "UniformType.h"

#include <QTest>

class tst_UniformType : public QObject {
    Q_OBJECT

private slots:
    void byIdentifier_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("identifier");
        QTest::newRow("table identifier") << "public.png" << "public.png";
        QTest::newRow("category") << "public.item" << "public.item";
        QTest::newRow("MIME of a table row") << "image/png" << "public.png";
        // The alias image/heic and the canonical image/heif must both lead to public.heic,
        // whichever of them a program offers.
        QTest::newRow("MIME alias of a table row") << "image/heic" << "public.heic";
        QTest::newRow("canonical MIME of an alias row") << "image/heif" << "public.heic";
        // The parameter matters: with the charset this is UTF-8 text, without it only plain text
        // as in the next row. Cutting names at the semicolon before the lookup would lose that
        // difference.
        QTest::newRow("text with charset") << "text/plain;charset=utf-8" << "public.utf8-plain-text";
        QTest::newRow("bare text") << "text/plain" << "public.plain-text";
        QTest::newRow("browser URL format") << "text/x-moz-url" << "public.url";
        QTest::newRow("folder") << "inode/directory" << "public.folder";
        QTest::newRow("other MIME type") << "application/pdf" << "application/pdf";
        // The alias is replaced by the canonical name, so two names for one format give equal
        // identifiers.
        QTest::newRow("alias of another MIME type") << "application/x-pdf" << "application/pdf";
        QTest::newRow("unknown identifier") << "com.example.nothing" << "";
        QTest::newRow("unknown MIME type") << "application/x-no-such-thing" << "";
        QTest::newRow("empty") << "" << "";
    }

    void byIdentifier()
    {
        QFETCH(QString, name);
        QFETCH(QString, identifier);
        const std::optional<UniformType> type = UniformType::byIdentifier(name);
        QCOMPARE(type ? type->identifier() : QString(), identifier);
        // Looking up a name never invents a type; dynamic types come from byExtension.
        if (type)
            QVERIFY(!type->isDynamic());
    }

    void conforms_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("conforms");
        QTest::newRow("png is image") << "public.png" << "public.image" << true;
        QTest::newRow("png is data") << "public.png" << "public.data" << true;
        QTest::newRow("png is item") << "public.png" << "public.item" << true;
        QTest::newRow("png is not text") << "public.png" << "public.text" << false;
        QTest::newRow("utf8 is plain text") << "public.utf8-plain-text" << "public.plain-text" << true;
        QTest::newRow("utf16 external is text") << "public.utf16-external-plain-text" << "public.text" << true;
        // Conformance runs one way, from the special to the general: UTF-8 text is plain text, but
        // plain text may be in another encoding.
        QTest::newRow("plain text is not utf8") << "public.plain-text" << "public.utf8-plain-text" << false;
        QTest::newRow("folder is directory") << "public.folder" << "public.directory" << true;
        // Folders and files part below public.item, so a check for data keeps folders out.
        QTest::newRow("folder is not data") << "public.folder" << "public.data" << false;
        QTest::newRow("file URL is URL") << "public.file-url" << "public.url" << true;
        QTest::newRow("URL is not file URL") << "public.url" << "public.file-url" << false;
        QTest::newRow("URL is data") << "public.url" << "public.data" << true;
        // A type known only by its MIME name still has to fit into the hierarchy of public types,
        // with data as its general parent.
        QTest::newRow("pdf is data") << "application/pdf" << "public.data" << true;
        QTest::newRow("pdf is not image") << "application/pdf" << "public.image" << false;
        QTest::newRow("pdf is not text") << "application/pdf" << "public.text" << false;
        QTest::newRow("svg is image") << "image/svg+xml" << "public.image" << true;
        // The MIME database makes C source a kind of text/plain, and that parent is what leads to
        // public.text.
        QTest::newRow("C source inherits text") << "text/x-csrc" << "public.text" << true;
        // The parent comes from the MIME database, not from the name: this one ends in "text" but
        // is a zip archive.
        QTest::newRow("open document is a zip") << "application/vnd.oasis.opendocument.text" << "application/zip" << true;
        QTest::newRow("open document is not text") << "application/vnd.oasis.opendocument.text" << "public.text" << false;
    }

    void conforms()
    {
        QFETCH(QString, type);
        QFETCH(QString, to);
        QFETCH(bool, conforms);
        // Both lookups are dereferenced unchecked, so a row may only use names that byIdentifier
        // knows.
        QCOMPARE(UniformType::byIdentifier(type)->conforms(*UniformType::byIdentifier(to)), conforms);
    }

    void byExtension_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("dynamic");
        QTest::newRow("png") << "png" << "public.png" << false;
        QTest::newRow("upper case") << "PNG" << "public.png" << false;
        QTest::newRow("jpg") << "jpg" << "public.jpeg" << false;
        QTest::newRow("heic") << "heic" << "public.heic" << false;
        // An extension says nothing about the encoding, so the result is plain text and not the
        // UTF-8 type.
        QTest::newRow("txt") << "txt" << "public.plain-text" << false;
        QTest::newRow("pdf") << "pdf" << "application/pdf" << false;
        // The identifier is "dyn.ext." followed by the extension, here qqzx.
        QTest::newRow("unknown") << "qqzx" << "dyn.ext.qqzx" << true;
        QTest::newRow("empty") << "" << "" << false;
    }

    void byExtension()
    {
        QFETCH(QString, extension);
        QFETCH(QString, identifier);
        QFETCH(bool, dynamic);
        const std::optional<UniformType> type = UniformType::byExtension(extension);
        QCOMPARE(type ? type->identifier() : QString(), identifier);
        // Without a type there is nothing more to ask, so the dynamic column has no effect in such
        // a row.
        if (!type)
            return;
        QCOMPARE(type->isDynamic(), dynamic);
        // Holds for dynamic types too: without a requested kind, an unknown extension still counts
        // as data.
        QVERIFY(type->conforms(UniformType::data()));
    }

    void dynamicTypeKeepsItsExtension()
    {
        const UniformType type = *UniformType::byExtension("QqZx");
        // The spelling is kept as given, although known extensions are matched regardless of case.
        QCOMPARE(type.preferredFilenameExtension(), QString("QqZx"));
        QVERIFY(!type.conforms(UniformType::image()));
        // A dynamic identifier cannot be turned back into its type by name, so code that needs the
        // type again has to keep the extension.
        QVERIFY(!UniformType::byIdentifier(type.identifier()));
    }

    void knownExtensionOfTheWrongKindIsDynamic()
    {
        // The second argument is the kind the result must conform to. PDF is known but is no
        // image, so the answer is a dynamic image type instead of application/pdf.
        const UniformType type = *UniformType::byExtension("pdf", UniformType::image());
        QVERIFY(type.isDynamic());
        QVERIFY(type.conforms(UniformType::image()));
    }

    void preferredFilenameExtension_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("extension");
        QTest::newRow("png") << "public.png" << "png";
        // The way back is not exact: the extension jpg gives public.jpeg, whose preferred
        // extension is jpeg.
        QTest::newRow("jpeg") << "public.jpeg" << "jpeg";
        QTest::newRow("heic") << "public.heic" << "heic";
        QTest::newRow("utf8 text") << "public.utf8-plain-text" << "txt";
        QTest::newRow("pdf") << "application/pdf" << "pdf";
        // General categories, folders and URLs have no extension, which the comparison below turns
        // into an empty string.
        QTest::newRow("data has none") << "public.data" << "";
        QTest::newRow("folder has none") << "public.folder" << "";
        QTest::newRow("URL has none") << "public.url" << "";
    }

    void preferredFilenameExtension()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, extension);
        QCOMPARE(UniformType::byIdentifier(identifier)->preferredFilenameExtension().value_or(QString()), extension);
    }

    void localizedDescription_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("description");
        QTest::newRow("png") << "public.png" << "PNG image";
        QTest::newRow("pdf") << "application/pdf" << "PDF document";
        QTest::newRow("folder") << "public.folder" << "folder";
        QTest::newRow("category") << "public.image" << "image";
    }

    void localizedDescription()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, description);
        QCOMPARE(UniformType::byIdentifier(identifier)->localizedDescription(), description);
        // A dynamic type has no description, so callers need a text of their own for it. This does
        // not depend on the row.
        QVERIFY(!UniformType::byExtension("qqzx")->localizedDescription());
    }

    void mimeType_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("mime");
        QTest::newRow("png") << "public.png" << "image/png";
        // The charset is part of the answer, so feeding it back to byIdentifier finds the UTF-8
        // type again.
        QTest::newRow("utf8 text") << "public.utf8-plain-text" << "text/plain;charset=utf-8";
        QTest::newRow("file URL") << "public.file-url" << "text/uri-list";
        QTest::newRow("MIME type") << "application/pdf" << "application/pdf";
        // A category covers many formats and so has no single MIME type.
        QTest::newRow("category") << "public.image" << "";
    }

    void mimeType()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, mime);
        QCOMPARE(UniformType::byIdentifier(identifier)->mimeType(), mime);
    }
};

QTEST_GUILESS_MAIN(tst_UniformType)
#include "tst_UniformType.moc"
