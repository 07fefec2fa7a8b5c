/*
 * Feeds texts to Classify and checks the item or address that comes back. Each table function
 * fills rows that the test of the same name fetches one at a time, so a new case is a new row. The
 * classification rows cover what makes a text a link, which part becomes the name and which text
 * is stored. The other tests check the encoded form of an address and that equal texts still give
 * separate items.
 */
#include "Classify.h"

#include <QTest>

class TestClassify : public QObject {
    Q_OBJECT

private slots:
    void classifies_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("some");
        QTest::addColumn<ItemKind>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");

        // Two letters show where the name is cut: left(60) is 40 a's and 20 b's, while the stored
        // text keeps all 100 letters and the second line.
        const QString hundred = QString(40, 'a') + QString(60, 'b');
        QTest::newRow("web address in spaces") << "  https://example.org/a?b=c \n" << true << ItemKind::Link << "example.org" << "https://example.org/a?b=c";
        QTest::newRow("scheme in capitals") << "HTTPS://example.org/" << true << ItemKind::Link << "example.org" << "HTTPS://example.org/";
        QTest::newRow("ftp with a host") << "ftp://files.example.org/x" << true << ItemKind::Link << "files.example.org" << "ftp://files.example.org/x";
        // A mail address has no host to be named after, so the whole address is the name.
        QTest::newRow("mail address") << "mailto:ann@example.org" << true << ItemKind::Link << "mailto:ann@example.org" << "mailto:ann@example.org";
        // Read as a browser's address bar reads them, not refused as strict parsing does.
        QTest::newRow("bar in a query") << "https://example.org/search?q=a|b" << true << ItemKind::Link << "example.org" << "https://example.org/search?q=a|b";
        QTest::newRow("braces in a query") << "https://grafana.example.org/d/x?var-host={a,b}" << true << ItemKind::Link << "grafana.example.org" << "https://grafana.example.org/d/x?var-host={a,b}";
        QTest::newRow("caret in a path") << "https://example.org/a^b" << true << ItemKind::Link << "example.org" << "https://example.org/a^b";
        QTest::newRow("space inside") << "https://example.org/a b" << true << ItemKind::Text << "https://example.org/a b" << "https://example.org/a b";
        QTest::newRow("tab inside") << "https://example.org/\tb" << true << ItemKind::Text << "https://example.org/\tb" << "https://example.org/\tb";
        QTest::newRow("ftp without a host") << "ftp:" << true << ItemKind::Text << "ftp:" << "ftp:";
        // Without "//" the rest parses as a path, so the host is empty and the text is not taken
        // as a link.
        QTest::newRow("host only after //") << "http:example.org" << true << ItemKind::Text << "http:example.org" << "http:example.org";
        QTest::newRow("file address") << "file:///etc/hosts" << true << ItemKind::Text << "file:///etc/hosts" << "file:///etc/hosts";
        QTest::newRow("other scheme with host") << "ssh://example.org" << true << ItemKind::Text << "ssh://example.org" << "ssh://example.org";
        QTest::newRow("no scheme") << "example.org" << true << ItemKind::Text << "example.org" << "example.org";
        QTest::newRow("invalid address") << "http://exa%zzmple.org" << true << ItemKind::Text << "http://exa%zzmple.org" << "http://exa%zzmple.org";
        QTest::newRow("three lines") << "first\n\nsecond\nthird" << true << ItemKind::Text << "first" << "first\n\nsecond\nthird";
        // Trimming comes before storing, so the blank lines and the indent are missing from the
        // stored text as well as from the name.
        QTest::newRow("leading blank lines") << "\n\n  first" << true << ItemKind::Text << "first" << "first";
        QTest::newRow("long first line") << hundred + "\nmore" << true << ItemKind::Text << hundred.left(60) << hundred + "\nmore";
        // The name holds both lines here, whereas a bare \n ends it, as in the row with three
        // lines.
        QTest::newRow("CR LF is not split") << "a\r\nb" << true << ItemKind::Text << "a\r\nb" << "a\r\nb";
        // With false in the second column the test stops before the kind, name and text, so those
        // values only fill the row.
        QTest::newRow("only spaces and breaks") << " \n\t\r\n " << false << ItemKind::Text << QString() << QString();
        QTest::newRow("empty") << "" << false << ItemKind::Text << QString() << QString();
    }

    void classifies()
    {
        QFETCH(QString, text);
        QFETCH(bool, some);
        QFETCH(ItemKind, kind);
        QFETCH(QString, name);
        QFETCH(QString, stored);

        const std::optional<ShelfItem> item = Classify::item(text);
        QCOMPARE(item.has_value(), some);
        // Reading through an empty optional is undefined, so rows that expect no item end here.
        if (!item)
            return;
        QCOMPARE(item->kind, kind);
        QCOMPARE(item->name, name);
        QCOMPARE(item->text, stored);
        QVERIFY(item->path.isEmpty());
        QVERIFY(!item->bookmark && !item->original);
    }

    void addressesArePercentEncoded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("bar") << "https://example.org/search?q=a|b" << "https://example.org/search?q=a%7Cb";
        QTest::newRow("braces") << "https://example.org/d?var-host={a,b}" << "https://example.org/d?var-host=%7Ba,b%7D";
        QTest::newRow("caret") << "https://example.org/a^b" << "https://example.org/a%5Eb";
        // An escape already present must stay as it is; encoding its percent sign again would give
        // %257C.
        QTest::newRow("already encoded") << "https://example.org/a%7Cb" << "https://example.org/a%7Cb";
    }

    // What a link gives when it is opened or dragged out.
    void addressesArePercentEncoded()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        const std::optional<QUrl> url = Classify::address(text);
        QVERIFY(url);
        QCOMPARE(url->toString(QUrl::FullyEncoded), encoded);
    }

    void everyItemIsNew()
    {
        const auto a = Classify::item("same");
        const auto b = Classify::item("same");
        // Items made from the same text can be told apart only by id, so the ids must differ.
        QVERIFY(!a->id.isNull());
        QVERIFY(a->id != b->id);
        // The times are in seconds; the margin of 5 allows for a slow run between making the item
        // and this check.
        QVERIFY(qAbs(a->added.seconds() - Date::now().seconds()) < 5);
    }
};

QTEST_GUILESS_MAIN(TestClassify)
#include "tst_Classify.moc"
