#include "Desktop.h"
#include "Peer.h"
#include "PeerProgram.h"
#include "Pointer.h"
#include "RunningDovrel.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// Items dragged out of the real `dovrel`'s panel into the programs people drop them on: file
// managers get the files, an editor gets links and texts as text. A drop into one program
// leaves later drags out and copies working.
namespace {
constexpr int waitMilliseconds = 30'000;
// Where the other program's window lies, clear of the panel at the right edge.
const QRect peerFrame(0, 0, 700, 600);
// A spot of the desktop no window covers.
const QPoint desktop(640, 990);

// The drag-all bar lies at the foot of the panel.
QPoint dragAllBar()
{
    const QRect panel = RunningDovrel::panelFrame();
    return { panel.center().x(), panel.bottom() - 24 };
}

QByteArray clipboard()
{
    return Desktop::output(QStringLiteral("xclip"), { QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard") });
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}
}

class TestDragOutToPeers : public QObject {
    Q_OBJECT

    // Not under the temporary folder, whose files the shelf keeps copies of.
    QTemporaryDir documents { QDir::home().filePath(QStringLiteral("Documents-XXXXXX")) };
    std::unique_ptr<RunningDovrel> dovrel;

    QString document(const QString& name)
    {
        const QString path = documents.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("the content of " + name.toUtf8() + '\n');
        return path;
    }

    // Another program makes a drag and takes the clipboard, as happens between two drags
    // out: taking them back needs a time the server accepts.
    static bool othersTakeTheSelections(const QString& file)
    {
        Peer dragger({ QStringLiteral("drag"), file });
        const std::optional<QPoint> centre = dragger.waitUntilShown();
        if (!centre || !dragger.dragFrom(*centre) || !releaseAt(desktop) || !dragger.waitFor("done"))
            return false;
        QProcess copier;
        copier.start(QStringLiteral("xclip"), { QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-quiet") });
        copier.write("theirs");
        copier.closeWriteChannel();
        const bool taken = QTest::qWaitFor([] { return clipboard() == "theirs"; }, waitMilliseconds);
        copier.kill();
        copier.waitForFinished();
        return taken;
    }

private slots:
    void init()
    {
        dovrel = std::make_unique<RunningDovrel>();
        QVERIFY(dovrel->start({ QStringLiteral("--background") }));
    }

    void cleanup()
    {
        Pointer::release();
        dovrel.reset();
    }

    void fileIntoFileManagerThenMore_data()
    {
        QTest::addColumn<QString>("manager");
        QTest::newRow("Thunar") << "thunar";
        // It dates its requests for the drag's data in seconds since 1970.
        QTest::newRow("PCManFM") << "pcmanfm";
    }

    void fileIntoFileManagerThenMore()
    {
        QFETCH(QString, manager);
        QTemporaryDir target(QDir::home().filePath(QStringLiteral("Target-XXXXXX")));
        PeerProgram files;
        QVERIFY(manager == QLatin1String("thunar") ? files.startThunar(target.path(), peerFrame) : files.startPcmanfm(target.path(), peerFrame));

        QVERIFY(RunningDovrel::put({ document(QStringLiteral("first.txt")) }));
        QVERIFY(Pointer::drag(RunningDovrel::firstRow(), peerFrame.center()));
        QTRY_COMPARE_WITH_TIMEOUT(entries(target.path()), QStringList { "first.txt" }, waitMilliseconds);

        QVERIFY(othersTakeTheSelections(document(QStringLiteral("theirs.txt"))));
        QVERIFY(RunningDovrel::put({ document(QStringLiteral("second.txt")) }));
        QVERIFY(Pointer::drag(RunningDovrel::firstRow(), peerFrame.center()));
        QTRY_COMPARE_WITH_TIMEOUT(entries(target.path()), (QStringList { "first.txt", "second.txt" }), waitMilliseconds);

        // "Copy" is the first entry of a text's menu.
        QVERIFY(RunningDovrel::put({ QStringLiteral("--text"), QStringLiteral("copied words") }));
        QVERIFY(Pointer::click(RunningDovrel::firstRow(), 3));
        QVERIFY(Pointer::keys(QStringLiteral("Down")) && Pointer::keys(QStringLiteral("Return")));
        QTRY_COMPARE_WITH_TIMEOUT(clipboard(), QByteArray("copied words"), waitMilliseconds);
    }

    void linkAndTextIntoEditor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("a link") << "https://example.org/docs/page?q=1";
        QTest::newRow("a text") << "Meet at noon by the fountain";
    }

    // The editor inserts what it gets as text; a URI list it would open as a document.
    void linkAndTextIntoEditor()
    {
        QFETCH(QString, text);
        PeerProgram editor;
        QVERIFY(editor.startMousepad(peerFrame));
        QVERIFY(RunningDovrel::put({ QStringLiteral("--text"), text }));
        QVERIFY(Pointer::drag(RunningDovrel::firstRow(), peerFrame.center()));
        QVERIFY(editor.waitForTitle(QStringLiteral("*")));
        QVERIFY(Pointer::click(peerFrame.center()));
        QVERIFY(Pointer::keys(QStringLiteral("ctrl+a")) && Pointer::keys(QStringLiteral("ctrl+c")));
        QTRY_COMPARE_WITH_TIMEOUT(QString::fromUtf8(clipboard()), text, waitMilliseconds);
    }

    void dragAllIntoFileManager()
    {
        QTemporaryDir target(QDir::home().filePath(QStringLiteral("Target-XXXXXX")));
        PeerProgram files;
        QVERIFY(files.startThunar(target.path(), peerFrame));
        QVERIFY(RunningDovrel::put({ document(QStringLiteral("report.txt")) }));
        QVERIFY(RunningDovrel::put({ QStringLiteral("--text"), QStringLiteral("https://example.org/page") }));
        QVERIFY(RunningDovrel::put({ QStringLiteral("--text"), QStringLiteral("a few words") }));

        QVERIFY(Pointer::drag(dragAllBar(), peerFrame.center()));
        QTRY_COMPARE_WITH_TIMEOUT(entries(target.path()), QStringList { "report.txt" }, waitMilliseconds);
        // Nothing else arrives.
        QTest::qWait(1000);
        QCOMPARE(entries(target.path()), QStringList { "report.txt" });
    }

    // The file manager keeps the keyboard focus while the panel's item is dragged.
    void escapeCancelsADragOut()
    {
        QTemporaryDir target(QDir::home().filePath(QStringLiteral("Target-XXXXXX")));
        PeerProgram files;
        QVERIFY(files.startThunar(target.path(), peerFrame));
        QVERIFY(Pointer::click(peerFrame.center()));
        const quintptr focus = Desktop::focusedWindow();
        QVERIFY(RunningDovrel::put({ document(QStringLiteral("kept.txt")) }));
        QCOMPARE(Desktop::focusedWindow(), focus);

        QVERIFY(Pointer::press(RunningDovrel::firstRow()));
        QVERIFY(Pointer::glide(RunningDovrel::firstRow(), peerFrame.center()));
        QVERIFY(Pointer::keys(QStringLiteral("Escape")));
        QVERIFY(Pointer::glide(peerFrame.center(), peerFrame.center() + QPoint(5, 5), 3));
        QVERIFY(Pointer::release());
        QTest::qWait(1500);
        QCOMPARE(entries(target.path()), QStringList());
    }
};

DOVREL_X11_TEST_MAIN(QCoreApplication, TestDragOutToPeers, Desk::WithWindowManager)
#include "tst_DragOutToPeers.moc"
