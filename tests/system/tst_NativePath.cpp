/*
 * Checks that file names, which are raw bytes, survive a trip through QString and back, also when
 * they come from a URL. A byte that is not part of valid UTF-8 is expected as the lone surrogate
 * 0xDC00 plus the byte, 0xE9 as 0xDCE9, so that encode can restore it exactly.
 */
#include "NativePath.h"

#include <QTest>

class tst_NativePath : public QObject {
    Q_OBJECT

private slots:
    void namesGoToTextAndBack_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("/home/ann/a.txt") << "/home/ann/a.txt";
        QTest::newRow("UTF-8") << QByteArray("/caf\xC3\xA9 \xF0\x9F\x93\x84") << QString::fromUtf8("/caf\xC3\xA9 \xF0\x9F\x93\x84");
        QTest::newRow("Latin-1") << QByteArray("/caf\xE9.txt") << QString("/caf") + QChar(0xDCE9) + ".txt";
        QTest::newRow("overlong") << QByteArray("\xC0\x80") << QString(QChar(0xDCC0)) + QChar(0xDC80);
        // These bytes would spell U+D800, which strict UTF-8 forbids, so each byte is kept by
        // itself.
        QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << QString(QChar(0xDCED)) + QChar(0xDCA0) + QChar(0xDC80);
        QTest::newRow("cut short") << QByteArray("a\xE2\x82") << QString("a") + QChar(0xDCE2) + QChar(0xDC82);
        QTest::newRow("above U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << QString(QChar(0xDCF4)) + QChar(0xDC90) + QChar(0xDC80) + QChar(0xDC80);
    }

    void namesGoToTextAndBack()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(NativePath::decode(bytes), text);
        QCOMPARE(NativePath::encode(text), bytes);
    }

    void localPathOfAUrl_data()
    {
        QTest::addColumn<QByteArray>("url");
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("escaped Latin-1") << QByteArray("file:///tmp/caf%E9.txt") << QByteArray("/tmp/caf\xE9.txt");
        QTest::newRow("escaped UTF-8 and space") << QByteArray("file:///tmp/caf%C3%A9%20x") << QByteArray("/tmp/caf\xC3\xA9 x");
        QTest::newRow("not a file") << QByteArray("https://example.org/a") << QByteArray();
    }

    void localPathOfAUrl()
    {
        QFETCH(QByteArray, url);
        QFETCH(QByteArray, path);
        // Comparing bytes shows that %E9 is unescaped to the single byte 0xE9 and not replaced; a
        // URL that is no file must give an empty path.
        QCOMPARE(NativePath::encode(NativePath::localPath(QUrl::fromEncoded(url))), path);
    }
};

QTEST_GUILESS_MAIN(tst_NativePath)
#include "tst_NativePath.moc"
