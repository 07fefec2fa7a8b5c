/*
 * Drives the message's two entries, done and progress, and runs the clearings they schedule by
 * hand, so no test waits for real time. The message gets its scheduler from the fake clock, which
 * keeps the tasks in the order they were handed over. A test then picks a task by index and checks
 * whether the text shown at that moment is gone or still there.
 */
#include "ResultMessage.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Holds the message's clearing tasks so a test runs them when it says the time has come.
struct Clock {
    struct Pending {
        std::chrono::milliseconds delay;
        ResultMessage::Task task;
    };
    QList<Pending> pending;

    ResultMessage::Later later()
    {
        // The function holds a pointer to this clock, so the clock has to outlive the message; the
        // tests declare it first for that reason.
        return [this](std::chrono::milliseconds delay, QObject*, ResultMessage::Task task) {
            pending.append({ delay, std::move(task) });
        };
    }
    // The task stays in the list after it ran, so index 1 still means the second clearing once
    // index 0 has been used.
    void run(int index) { pending[index].task(); }
};
}

class TestResultMessage : public QObject {
    Q_OBJECT

private slots:
    void messages_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("made archive") << true << "ZIP" << "ZIP: added to the shelf.";
        QTest::newRow("failed reduction") << false << "Smaller pictures" << "Smaller pictures could not be made.";
        QTest::newRow("failed PDF") << false << "PDF" << "PDF could not be made.";
    }

    void messages()
    {
        QFETCH(bool, ok);
        QFETCH(QString, name);
        Clock clock;
        ResultMessage result(clock.later());
        QSignalSpy changed(&result, &ResultMessage::changed);
        result.done(ok, name);
        QTEST(result.text(), "message");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(clock.pending.size(), 1);
        QCOMPARE(clock.pending[0].delay, std::chrono::milliseconds(4000));
        clock.run(0);
        QVERIFY(result.text().isEmpty());
    }

    void aNewerMessageOutlivesTheEarlierClearing()
    {
        // ZIP at 0 s, PDF at 2 s: the ZIP's clearing at 4 s leaves the PDF's message.
        Clock clock;
        ResultMessage result(clock.later());
        result.done(true, "ZIP");
        result.done(true, "PDF");
        clock.run(0);
        QCOMPARE(result.text(), QString("PDF: added to the shelf."));
        clock.run(1);
        QVERIFY(result.text().isEmpty());
    }

    void theSameActionTwiceIsClearedByTheFirstClearing()
    {
        Clock clock;
        ResultMessage result(clock.later());
        result.done(true, "ZIP");
        result.done(false, "ZIP");
        // The text changed from added to failed in between, yet both came from ZIP, so the
        // clearing goes by the action's name and not by the wording.
        clock.run(0);
        QVERIFY(result.text().isEmpty());
    }

    void progressShowsWhileRunningAndNoEarlierClearingRemovesIt()
    {
        Clock clock;
        ResultMessage result(clock.later());
        result.done(true, "ZIP");
        result.progress("ZIP", "3", "120");
        QCOMPARE(result.text(), QString("ZIP: 3 of 120"));
        clock.run(0);
        QCOMPARE(result.text(), QString("ZIP: 3 of 120"));
        result.done(true, "ZIP");
        QCOMPARE(result.text(), QString("ZIP: added to the shelf."));
        // Index 1 belongs to the second done only as long as progress schedules no clearing of its
        // own.
        clock.run(1);
        QVERIFY(result.text().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestResultMessage)
#include "tst_ResultMessage.moc"
