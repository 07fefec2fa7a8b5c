#include "JsonWriter.h"

#include <QTest>

// Long strings are escaped in blocks of a few thousand code units; what crosses a block's
// end must come out as if the string were written in one piece.
class TestJsonWriter : public QObject {
    Q_OBJECT

private slots:
    void longString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("expected");

        const QString emoji = QString::fromUtf8("\U0001F600");
        for (int before : { 4094, 4095, 4096, 8191 }) {
            QTest::addRow("pair after %d units", before)
                << QString(before, u'a') + emoji << QByteArray(before, 'a') + emoji.toUtf8();
        }
        QTest::newRow("escaped solidus across blocks") << QString(9000, u'/') << QByteArray("\\/").repeated(9000);
        QTest::newRow("six-byte escapes across blocks") << QString(9000, QChar(1)) << QByteArray("\\u0001").repeated(9000);
        QTest::newRow("lone surrogate at a block's end")
            << QString(4095, u'a') + QChar(0xD800) + u'b' << QByteArray(4095, 'a') + "\\ud800b";
        QTest::newRow("three-byte characters across blocks")
            << QString(5000, QChar(0x20AC)) << QString(5000, QChar(0x20AC)).toUtf8();
    }

    void longString()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, expected);
        JsonWriter json;
        json.beginArray();
        json.string(text);
        json.integer(1);
        json.endArray();
        QCOMPARE(json.take(), "[\"" + expected + "\",1]");
    }
};

QTEST_GUILESS_MAIN(TestJsonWriter)
#include "tst_JsonWriter.moc"
