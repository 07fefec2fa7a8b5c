/*
 * Checks how requests are framed and parsed, and that one claim at a time can be held. The framing
 * tests wrap a payload, feed the bytes to a reader piece by piece and watch its state; the parsing
 * test gives malformed bytes straight to the request parser, without a frame. The claim test
 * follows one lock from being taken, through its move into an instance, to its release.
 */
#include "Framing.h"
#include "Instance.h"

#include <QFile>
#include <QTest>

using State = Framing::State;

Q_DECLARE_METATYPE(State)

class tst_Instance : public QObject {
    Q_OBJECT

private slots:
    void framesArriveInPieces_data();
    void framesArriveInPieces();
    void refusesLongFrames();
    void malformedRequestsAreRefused_data();
    void malformedRequestsAreRefused();
    void oneClaimAtATime();
};

void tst_Instance::framesArriveInPieces_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("piece");

    QTest::newRow("empty, one piece") << QByteArray() << 100;
    QTest::newRow("byte by byte") << QByteArray("{\"command\":\"list\"}") << 1;
    QTest::newRow("header split") << QByteArray(1000, 'x') << 3;
    // Takes five feeds, as four pieces make up only 262,144 of the 300,000 bytes. The payload must
    // also lie within the request limit, or the reader would answer TooLarge.
    QTest::newRow("large, in chunks") << QByteArray(300'000, '\0') << 65'536;
}

void tst_Instance::framesArriveInPieces()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, piece);

    // The extra bytes after the frame must not end up in the payload. With the empty payload and
    // pieces of 100 they arrive in the same feed as the whole frame.
    const QByteArray stream = Framing::wrap(payload) + "trailing";
    Framing framing(Framing::requestLimit);
    State state = State::Incomplete;
    for (qsizetype at = 0; at < stream.size() && state == State::Incomplete; at += piece)
        state = framing.feed(stream.mid(at, piece));
    QCOMPARE(state, State::Complete);
    QCOMPARE(framing.payload(), payload);
}

void tst_Instance::refusesLongFrames()
{
    // The limit itself is still allowed: a length of 10 leaves the reader waiting for the body,
    // and 11 is refused.
    Framing framing(10);
    QCOMPARE(framing.feed(Framing::wrap(QByteArray(10, 'x')).left(4)), State::Incomplete);
    Framing longer(10);
    // Refused on the header alone, before any of the body is taken.
    QCOMPARE(longer.feed(Framing::wrap(QByteArray(11, 'x')).left(4)), State::TooLarge);
    // A refusal is final: more bytes don't bring the reader back to Incomplete.
    QCOMPARE(longer.feed("more"), State::TooLarge);
    QVERIFY(longer.payload().isEmpty());
}

void tst_Instance::malformedRequestsAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not JSON") << QByteArray("list");
    QTest::newRow("array") << QByteArray("[\"list\"]");
    QTest::newRow("unknown command") << QByteArray(R"({"command":"format","values":[],"json":false})");
    QTest::newRow("command not a string") << QByteArray(R"({"command":1,"values":[],"json":false})");
    QTest::newRow("values not a list") << QByteArray(R"({"command":"add-files","values":"/a","json":false})");
    QTest::newRow("value not a string") << QByteArray(R"({"command":"add-files","values":["/a",2],"json":false})");
    // A request has to carry this field even for a command that lists nothing else.
    QTest::newRow("json missing") << QByteArray(R"({"command":"list","values":[]})");
    QTest::newRow("truncated") << QByteArray(R"({"command":"list","values":[],"json":fa)");
}

void tst_Instance::malformedRequestsAreRefused()
{
    QFETCH(QByteArray, bytes);

    QVERIFY(!Request::fromBytes(bytes));
}

void tst_Instance::oneClaimAtATime()
{
    Instance::Claimed first = Instance::claim();
    QCOMPARE(first.outcome, Instance::Claim::Taken);
    QCOMPARE(Instance::claim().outcome, Instance::Claim::Held);
    // The lock moves into the instance, so the claim has to stay held although `first` no longer
    // owns it.
    Instance instance(std::move(first.lock));
    QCOMPARE(Instance::claim().outcome, Instance::Claim::Held);
    // Ending gives up the lock and removes its file while the instance object still exists, so the
    // last claim succeeds before the destructor runs.
    instance.end();
    QVERIFY(!QFile::exists(*Instance::lockFile()));
    QCOMPARE(Instance::claim().outcome, Instance::Claim::Taken);
}

QTEST_GUILESS_MAIN(tst_Instance)
#include "tst_Instance.moc"
