/*
 * Checks how DataFile turns a ShelfModel into JSON bytes and back. expectedModel() and
 * expected.json hold the same data in two forms, so writing the one must give the other byte for
 * byte, and reading must give the model back. The other tests feed read() short inline documents:
 * gaps are filled with defaults, some forms outside strict JSON are accepted, and wrong values
 * make the whole read fail. An unreadable "original" is the exception, as it costs just that
 * field.
 */
#include "DataFile.h"

#include <QFile>
#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
// TEST_DATA is a string literal set by the build, joined to the slash at compile time. A file that
// cannot be opened aborts the run, since no comparison would mean anything without it.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(TEST_DATA "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// A malformed text gives the null UUID instead of an error, so a typo in a constant shows up as a
// failed comparison.
QUuid uuid(const char* text)
{
    return QUuid::fromString(QLatin1String(text));
}

// The model that data/expected.json holds, built by hand.
ShelfModel expectedModel()
{
    ShelfItem file;
    file.id = uuid("A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF");
    file.kind = ItemKind::File;
    file.name = "report.pdf";
    file.bookmark = QByteArray("{\"v\":1}");
    file.path = "/home/ann/Shelf items/report.pdf";
    file.added = Date(787654321.125);
    // The size does not fit in 32 bits, and the date lies before the zero point, so a narrowed or
    // unsigned field would be noticed.
    file.original = ShelfItem::Original { "report.pdf", 123456789012LL, Date(-3.5) };

    ShelfItem text;
    text.id = uuid("11111111-2222-4333-8444-555555555555");
    text.kind = ItemKind::Text;
    text.name = QString::fromUtf8("Grüße");
    // Brings together what a JSON string has to handle: a newline, a tab, a backslash, a control
    // character without a short escape, and a character that takes two UTF-16 units.
    text.text = QString::fromUtf8("Grüße\n\tand a tab\\ \x01 😀");
    // The sum is 0.30000000000000004 as a double, not 0.3, so the writer must put out 17
    // significant digits to keep it.
    text.added = Date(0.1 + 0.2);

    ShelfItem link;
    link.id = uuid("22222222-3333-4444-8555-666666666666");
    link.kind = ItemKind::Link;
    link.name = "example.org";
    link.text = "https://example.org/a?b=c";
    link.added = Date(700000000);

    Shelf work;
    work.id = uuid("0F6A54C2-9B1E-4F6B-8C39-1D2E3F4A5B6C");
    work.name = "Work \"drafts\"";
    work.items = { file, text, link };
    work.pinned = true;

    Shelf second;
    second.id = uuid("33333333-4444-4555-8666-777777777777");
    second.name = "Shelf 2";

    ShelfModel model;
    model.shelves = { work, second };
    // The second shelf is current, because a lost ID would fall back to index 0 and go unseen if
    // the first one were.
    model.currentID = second.id;
    return model;
}

// The ID is generated on reading and cannot be known beforehand, so it is merely required not to
// be null.
bool isDefaultShelf(const Shelf& shelf)
{
    return !shelf.id.isNull() && shelf.name == "Shelf" && shelf.items.isEmpty() && !shelf.pinned;
}
}

class TestDataFile : public QObject {
    Q_OBJECT

private slots:
    void writesTheExactBytes()
    {
        const auto bytes = DataFile::write(expectedModel());
        QVERIFY(bytes);
        // Comparing bytes fixes the order of keys, the spacing and the form of numbers as well as
        // the values.
        QCOMPARE(*bytes, fixture("expected.json"));
    }

    void readsWhatItWrote()
    {
        const auto model = DataFile::read(fixture("expected.json"));
        QVERIFY(model);
        QVERIFY(*model == expectedModel());
        QCOMPARE(*DataFile::write(*model), fixture("expected.json"));
    }

    void readsAnyKeyOrderSpacingAndUnknownKeys()
    {
        const QByteArray bytes = R"( { "extra" : [1,2] ,
            "currentID" : "33333333-4444-4555-8666-777777777777",
            "shelves" : [ { "pinned" : false, "items" : [ { "text" : "hi", "kind" : "text",
            "added" : 5, "id" : "a1b2c3d4-e5f6-4711-8899-aabbccddeeff" } ], "name" : "N",
            "id" : "33333333-4444-4555-8666-777777777777" } ] } )";
        const auto model = DataFile::read(bytes);
        QVERIFY(model);
        QCOMPARE(model->shelves.size(), 1);
        const ShelfItem& item = model->shelves[0].items[0];
        // The document has this ID in small letters; both spellings give the same UUID.
        QCOMPARE(item.id, uuid("A1B2C3D4-E5F6-4711-8899-AABBCCDDEEFF"));
        QCOMPARE(item.added, Date(5));
        QCOMPARE(item.text, QString("hi"));
        QCOMPARE(model->currentIndex(), 0);
    }

    void readsDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("no shelves") << QByteArray(R"({"shelves":[]})");
        QTest::newRow("null shelves") << QByteArray(R"({"shelves":null})");
        QTest::newRow("empty shelf") << QByteArray(R"({"shelves":[{}]})");
        QTest::newRow("null pinned") << QByteArray(R"({"shelves":[{"pinned":null,"name":null}]})");
    }

    // A null value counts as a missing key, and a document without shelves still gives one, so a
    // model that was read has a shelf to show.
    void readsDefaults()
    {
        QFETCH(QByteArray, bytes);
        const auto model = DataFile::read(bytes);
        QVERIFY(model);
        QCOMPARE(model->shelves.size(), 1);
        QVERIFY(isDefaultShelf(model->shelves[0]));
        // The current ID stays unset; it is not filled in with the ID of the shelf just made.
        QVERIFY(!model->currentID);
    }

    void readsItemDefaults()
    {
        // An item without "added" gets the time of reading. Clock readings before and after
        // bracket it, so no exact time is needed.
        const Date before = Date::now();
        const auto model = DataFile::read(R"({"shelves":[{"items":[{}, {"kind":null}]}]})");
        QVERIFY(model);
        for (const ShelfItem& item : model->shelves[0].items) {
            QCOMPARE(item.kind, ItemKind::Text);
            QVERIFY(!item.id.isNull());
            QVERIFY(item.name.isEmpty() && item.path.isEmpty() && item.text.isEmpty());
            QVERIFY(!item.bookmark && !item.original);
            QVERIFY(item.added >= before && item.added <= Date::now());
        }
        // Each item gets an ID of its own, even when several lack one in the same document.
        QVERIFY(model->shelves[0].items[0].id != model->shelves[0].items[1].id);
    }

    void dropsOnlyAnUnreadableOriginal_data()
    {
        QTest::addColumn<QByteArray>("original");
        QTest::newRow("number") << QByteArray("7");
        QTest::newRow("string size") << QByteArray(R"({"name":"a","size":"12"})");
        QTest::newRow("fractional size") << QByteArray(R"({"name":"a","size":1.5})");
        QTest::newRow("size beyond 64 bits") << QByteArray(R"({"name":"a","size":1e30})");
        QTest::newRow("name not a string") << QByteArray(R"({"name":3})");
        QTest::newRow("modified not a number") << QByteArray(R"({"name":"a","modified":"now"})");
    }

    void dropsOnlyAnUnreadableOriginal()
    {
        QFETCH(QByteArray, original);
        // The row's bytes go in without quotes, so a row can be a number or an object as well as a
        // string.
        const QByteArray bytes = R"({"shelves":[{"items":[{"kind":"file","name":"n","path":"/p","original":)" + original + "}]}]}";
        const auto model = DataFile::read(bytes);
        QVERIFY(model);
        const ShelfItem& item = model->shelves[0].items[0];
        QVERIFY(!item.original);
        // The item's other fields must survive, which shows that the bad value was confined to
        // "original".
        QCOMPARE(item.kind, ItemKind::File);
        QCOMPARE(item.path, QString("/p"));
    }

    void readsOriginalFields()
    {
        // The size is 2^63 - 1. A double has 53 bits of precision and would round it up to 2^63,
        // out of range, so it has to be read as an integer.
        const auto model = DataFile::read(R"({"shelves":[{"items":[{"original":{"size":9223372036854775807,"modified":12}}]}]})");
        QVERIFY(model);
        const ShelfItem::Original original = *model->shelves[0].items[0].original;
        // A missing name becomes an empty string and does not cost the rest of the original.
        QCOMPARE(original.name, QString());
        QCOMPARE(*original.size, std::numeric_limits<qint64>::max());
        QCOMPARE(*original.modified, Date(12));
    }

    // Each row holds one fault, and that is enough to refuse the document: no partial model comes
    // back. Qt Test pairs these rows with failsOnWrongValues() further down by name.
    void failsOnWrongValues_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not json") << QByteArray("{\"shelves\":");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("array at top") << QByteArray("[]");
        QTest::newRow("shelves not array") << QByteArray(R"({"shelves":{}})");
        QTest::newRow("shelf not object") << QByteArray(R"({"shelves":[1]})");
        QTest::newRow("unknown kind") << QByteArray(R"({"shelves":[{"items":[{"kind":"folder"}]}]})");
        QTest::newRow("kind in capitals") << QByteArray(R"({"shelves":[{"items":[{"kind":"File"}]}]})");
        QTest::newRow("kind not string") << QByteArray(R"({"shelves":[{"items":[{"kind":1}]}]})");
        QTest::newRow("pinned string") << QByteArray(R"({"shelves":[{"pinned":"true"}]})");
        QTest::newRow("pinned number") << QByteArray(R"({"shelves":[{"pinned":1}]})");
        QTest::newRow("bad shelf id") << QByteArray(R"({"shelves":[{"id":"nope"}]})");
        // QUuid::fromString accepts braces, so the reader has to be stricter than that function.
        QTest::newRow("braced id") << QByteArray(R"({"shelves":[{"id":"{33333333-4444-4555-8666-777777777777}"}]})");
        QTest::newRow("bad current id") << QByteArray(R"({"currentID":"33333333444445555866677777777777"})");
        QTest::newRow("current id number") << QByteArray(R"({"currentID":5})");
        QTest::newRow("name number") << QByteArray(R"({"shelves":[{"name":5}]})");
        QTest::newRow("items not array") << QByteArray(R"({"shelves":[{"items":"x"}]})");
        QTest::newRow("item not object") << QByteArray(R"({"shelves":[{"items":[[]]}]})");
        QTest::newRow("added string") << QByteArray(R"({"shelves":[{"items":[{"added":"2024"}]}]})");
        QTest::newRow("bad base64") << QByteArray(R"({"shelves":[{"items":[{"bookmark":"***"}]}]})");
        // These are the bytes {"v":1} without the closing "==": 10 characters, where padded base64
        // comes in multiples of four.
        QTest::newRow("unpadded base64") << QByteArray(R"({"shelves":[{"items":[{"bookmark":"eyJ2IjoxfQ"}]}]})");
        QTest::newRow("url-safe base64") << QByteArray(R"({"shelves":[{"items":[{"bookmark":"a-_a"}]}]})");
        QTest::newRow("invalid utf-8") << QByteArray("{\"shelves\":[{\"name\":\"\xff\xfe\"}]}");
        // Deep enough to exhaust the stack of a parser that recurses without a limit.
        QTest::newRow("deep nesting") << QByteArray(100000, '[') + QByteArray(100000, ']');
        // The largest double is about 1.8e308, so this would turn into infinity.
        QTest::newRow("huge number") << QByteArray(R"({"shelves":[{"items":[{"added":1e400}]}]})");
        QTest::newRow("garbage after the object") << QByteArray("{} x");
        QTest::newRow("a second object") << QByteArray("{}{}");
        QTest::newRow("trailing comma") << QByteArray(R"({"shelves":[],})");
        // From here on several faults sit under a key the reader does not use: skipped values are
        // still checked in full.
        QTest::newRow("huge number under an unknown key") << QByteArray(R"({"extra":[1e400]})");
        QTest::newRow("underflow under an unknown key") << QByteArray(R"({"extra":{"a":1e-400}})");
        QTest::newRow("bad escape under an unknown key") << QByteArray(R"({"extra":"\u12x4"})");
        QTest::newRow("bad literal under an unknown key") << QByteArray(R"({"extra":nul})");
        // The object and 1024 arrays make 1025 levels, one too many; the lenient rows below have
        // the same document with 1024 levels, which is read.
        QTest::newRow("too deep under an unknown key") << "{\"extra\":" + QByteArray(1024, '[') + QByteArray(1024, ']') + "}";
        QTest::newRow("value followed by a colon") << QByteArray(R"({"shelves":[{"extra":"l":{}}]})");
        QTest::newRow("two values in a row") << QByteArray(R"({"extra":[1 2]})");
        // The backslash covers one byte, 0xC3, which leaves 0xA9 behind as a stray continuation
        // byte.
        QTest::newRow("escaped multi-byte character") << QByteArray("{\"shelves\":[{\"name\":\"\\\xc3\xa9\"}]}");
    }

    // What JSON itself refuses but the file has always been read with.
    void readsLenientForms_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::newRow("byte order mark") << QByteArray("\xEF\xBB\xBF{\"shelves\":[{\"name\":\"A\"}]}") << "A";
        QTest::newRow("raw control characters") << QByteArray("{\"shelves\":[{\"name\":\"a\x01\tb\\\x02\"}]}") << "a\x01\tb\x02";
        QTest::newRow("unknown escape") << QByteArray(R"({"shelves":[{"name":"\q"}]})") << "q";
        // The escaped byte is taken as the character of that value, 0xA0 as U+00A0, although it is
        // not UTF-8 by itself.
        QTest::newRow("escaped byte of no character") << QByteArray("{\"shelves\":[{\"name\":\"\\\xa0\"}]}") << "\u00a0";
        // The earlier 5 would be refused as a name on its own, so types must be checked on the
        // value that wins, not on each one passed.
        QTest::newRow("last of a repeated key") << QByteArray(R"({"shelves":[{"name":5,"name":"B"}]})") << "B";
        QTest::newRow("escaped key") << QByteArray(R"({"shelves":[{"n\u0061me":"C"}]})") << "C";
        // 1023 arrays inside the object make 1024 levels, the deepest nesting accepted.
        QTest::newRow("deep under an unknown key") << "{\"extra\":" + QByteArray(1023, '[') + QByteArray(1023, ']') + R"(,"shelves":[{"name":"D"}]})" << "D";
    }

    void readsLenientForms()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        const auto model = DataFile::read(bytes);
        QVERIFY(model);
        QCOMPARE(model->shelves[0].name, name);
    }

    // Escapes of ASCII characters are resolved in the bytes; any other \u escape is one UTF-16
    // unit, so a lone surrogate reads back as written.
    void readsEscapes_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("name");
        QTest::newRow("slashes around UTF-8") << QByteArray(R"(\/home\/Übersicht\/a)") << u"/home/Übersicht/a"_s;
        QTest::newRow("every short escape") << QByteArray(R"(a\nb\tc\\d\"e\rf\bg\fh)") << u"a\nb\tc\\d\"e\rf\bg\fh"_s;
        QTest::newRow("ASCII as \\u") << QByteArray(R"(\u0041\/\u007e)") << u"A/~"_s;
        QTest::newRow("beyond ASCII after slashes") << QByteArray(R"(\/r\u00e9sum\u00E9\/)") << u"/résumé/"_s;
        QTest::newRow("surrogate pair") << QByteArray(R"(\ud83d\ude00 \/)") << u"😀 /"_s;
        // Put together from single units, since a lone surrogate cannot be written in a string
        // literal.
        QTest::newRow("lone surrogate after a slash") << QByteArray(R"(\/\ud800x)") << QString(u'/') + QChar(0xd800) + u'x';
        // The _s literal carries its length, so the NUL inside does not end the expected string.
        QTest::newRow("NUL") << QByteArray(R"(a\u0000b)") << u"a\0b"_s;
    }

    void readsEscapes()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, name);
        const auto model = DataFile::read(R"({"shelves":[{"name":")" + content + R"("}]})");
        QVERIFY(model);
        QCOMPARE(model->shelves[0].name, name);
    }

    void readsNumberForms_data()
    {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<double>("seconds");
        // JSON wants a digit on both sides of the dot; this and the next row do without one.
        QTest::newRow("leading dot") << QByteArray("-.5") << -0.5;
        QTest::newRow("trailing dot") << QByteArray("1.") << 1.0;
        QTest::newRow("exponent") << QByteArray("2E3") << 2000.0;
        QTest::newRow("negative zero is zero") << QByteArray("-0.0") << 0.0;
        QTest::newRow("smallest subnormal") << QByteArray("4.9e-324") << 4.9e-324;
        // Too large for an integer type, so it is read as the nearest double and loses its last
        // digits.
        QTest::newRow("beyond 64 bits") << QByteArray("123456789012345678901234567890") << 1.2345678901234568e29;
    }

    void readsNumberForms()
    {
        QFETCH(QByteArray, number);
        QFETCH(double, seconds);
        const auto model = DataFile::read(R"({"shelves":[{"items":[{"added":)" + number + "}]}]}");
        QVERIFY(model);
        const double added = model->shelves[0].items[0].added.seconds();
        QCOMPARE(added, seconds);
        // 0.0 and -0.0 compare equal, so the comparison above cannot tell whether the sign was
        // dropped.
        QCOMPARE(std::signbit(added), std::signbit(seconds));
    }

    void failsOnWrongValues()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!DataFile::read(bytes));
    }

    // An ID that matches no shelf is kept as read; currentIndex() answers 0 for it, so callers
    // still get a valid shelf.
    void keepsAnUnknownCurrentID()
    {
        const auto model = DataFile::read(R"({"shelves":[{"name":"A"},{"name":"B"}],"currentID":"33333333-4444-4555-8666-777777777777"})");
        QVERIFY(model);
        QCOMPARE(*model->currentID, uuid("33333333-4444-4555-8666-777777777777"));
        QCOMPARE(model->currentIndex(), 0);
    }

    void leavesOutAbsentFields()
    {
        ShelfModel model;
        ShelfItem item;
        item.id = QUuid::createUuid();
        // A new ShelfModel already has one shelf, so index 0 is valid here.
        model.shelves[0].items = { item };
        const QByteArray bytes = *DataFile::write(model);
        QVERIFY(!bytes.contains("currentID"));
        QVERIFY(!bytes.contains("bookmark"));
        QVERIFY(!bytes.contains("original"));
        // Unset fields are left out altogether, not written as null, although the reader would
        // take both.
        QVERIFY(!bytes.contains("null"));
    }

    void keepsLoneSurrogatesAndExactDates()
    {
        ShelfModel model;
        ShelfItem item;
        item.id = QUuid::createUuid();
        // Neither half has a valid UTF-8 form, and the "x" keeps them from joining into a pair, so
        // both must get through the bytes as separate units.
        item.text = QString(QChar(0xD800)) + "x" + QChar(0xDC00);
        item.added = Date(-978307200.000001);
        // The lowest 64-bit size and the smallest positive double, which turns into zero if the
        // writer rounds it.
        item.original = ShelfItem::Original { "o", std::numeric_limits<qint64>::min(), Date(5e-324) };
        model.shelves[0].items = { item };
        const auto read = DataFile::read(*DataFile::write(model));
        QVERIFY(read);
        QVERIFY(*read == model);
    }

    // JSON has no way to write infinity, so write() gives nothing instead of bytes that read()
    // would refuse.
    void refusesToWriteNumbersJsonCannotHold()
    {
        ShelfModel model;
        ShelfItem item;
        item.added = Date(std::numeric_limits<double>::infinity());
        model.shelves[0].items = { item };
        QVERIFY(!DataFile::write(model));
    }
};

QTEST_GUILESS_MAIN(TestDataFile)
#include "tst_DataFile.moc"
