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

    // Text that is already Latin-1 (UUIDs, Base64) is written without a UTF-16 copy, and
    // must come out exactly as its UTF-16 form would.
    void latin1AsUtf16_data()
    {
        QTest::addColumn<QByteArray>("latin1");

        QTest::newRow("Base64 with solidus and plus") << QByteArray("ab/+cd==");
        QTest::newRow("quote, backslash and controls") << QByteArray("\"\\\n\t\x01\x1f");
        QTest::newRow("upper half") << QByteArray("caf\xe9 \xa0\xff");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("across blocks") << QByteArray("/\xe9").repeated(5000);
    }

    void latin1AsUtf16()
    {
        QFETCH(QByteArray, latin1);
        const auto written = [](auto text) {
            JsonWriter json;
            json.beginObject();
            json.key("a");
            json.string(text);
            json.key("b");
            json.boolean(true);
            json.endObject();
            return json.take();
        };
        QCOMPARE(written(QLatin1StringView(latin1)), written(QString::fromLatin1(latin1)));
    }
};

QTEST_GUILESS_MAIN(TestJsonWriter)
#include "tst_JsonWriter.moc"
