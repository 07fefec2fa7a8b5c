/*
 * Checks the mail link Support builds, first decoded into its parts and then as the encoded text a
 * mail program receives. The last test ties the call without arguments to the one with an explicit
 * address and version, so the checks made on the latter hold for both.
 */
#include "CommandLine.h"
#include "Support.h"

#include <QTest>
#include <QUrlQuery>

// The feature-request mail link.
class tst_Support : public QObject {
    Q_OBJECT

private slots:
    void mail_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("closing");
        QTest::newRow("version") << "help@example.org" << "2.5.1" << "(Dovrel 2.5.1, Linux)";
        QTest::newRow("no version") << "help@example.org" << "" << "(Dovrel , Linux)";
        // Left raw, '&' and '=' would split the query and '#' would start a fragment, cutting the
        // body short.
        QTest::newRow("version with delimiters") << "a+b@example.org" << "1.0+git&x=y#z" << "(Dovrel 1.0+git&x=y#z, Linux)";
    }

    void mail()
    {
        QFETCH(QString, address);
        QFETCH(QString, version);
        QFETCH(QString, closing);
        const QUrl url = Support::featureRequestURL(address, version);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), "mailto");
        QCOMPARE(url.path(), address);
        const QUrlQuery query(url);
        QCOMPARE(query.queryItems(QUrl::FullyDecoded),
            (QList<std::pair<QString, QString>> { { "subject", "Dovrel: a feature I would like" },
                { "body", "What I would like Dovrel to do:\n\n\n\n" + closing } }));
    }

    // Mail programs differ in what they decode; only unreserved characters go as they are.
    void everythingElseIsEncoded()
    {
        const QByteArray encoded = Support::featureRequestURL("help@example.org", "1.0+git").toEncoded();
        // Without a '?', indexOf gives -1 and this keeps the whole link, whose ':' then fails the
        // check below.
        const QByteArray query = encoded.mid(encoded.indexOf('?') + 1);
        for (const char c : query)
            QVERIFY2(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%=&").contains(c), query);
        QVERIFY(query.contains("%0A%0A%0A%0A"));
        QVERIFY(query.contains("1.0%2Bgit"));
        QVERIFY(query.startsWith("subject=Dovrel%3A%20a%20feature"));
    }

    void buildsOwnAddressAndVersion()
    {
        const QUrl url = Support::featureRequestURL();
        QVERIFY(url.path().contains('@'));
        // Drops the first word and keeps the rest: "name 2.5.1" gives "2.5.1".
        const QString version = CommandLine::version().trimmed().section(' ', 1);
        QVERIFY(!version.isEmpty());
        QCOMPARE(url, Support::featureRequestURL(url.path(), version));
    }
};

QTEST_GUILESS_MAIN(tst_Support)
#include "tst_Support.moc"
