#include "Bookmarks.h"
#include "Instance.h"
#include "Preferences.h"
#include "ShelfFiles.h"
#include "XServer.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The real `dovrel` on a private X server: what opens at launch, what brings the main window
// back, and what start-up wires to the panel (the watched folder and the hot key).
namespace {
constexpr int waitMilliseconds = 20'000;
const QString program = QStringLiteral(TEST_BINARY_DIR "/src/app/dovrel");

QByteArray run(const QString& command, const QStringList& arguments, int* exitCode = nullptr)
{
    QProcess process;
    process.start(command, arguments);
    if (!process.waitForFinished(waitMilliseconds))
        return {};
    if (exitCode)
        *exitCode = process.exitCode();
    return process.readAllStandardOutput();
}

bool answers()
{
    int code = -1;
    run(program, { "list" }, &code);
    return code == 0;
}

// The window types of Dovrel's windows on the screen now: the main window is a normal
// window, the panel a utility window.
QStringList visibleWindows()
{
    QStringList types;
    const QByteArray ids = run("xdotool", { "search", "--onlyvisible", "--class", "^dovrel$" });
    for (const QByteArray& id : ids.split('\n'))
        if (!id.isEmpty())
            types.append(QString::fromUtf8(run("xprop", { "-id", QString::fromLatin1(id), "_NET_WM_WINDOW_TYPE" }))
                             .section(" = ", 1)
                             .section(',', 0, 0)
                             .trimmed());
    types.sort();
    return types;
}

bool mainWindowShown()
{
    return visibleWindows().contains("_NET_WM_WINDOW_TYPE_NORMAL");
}

bool panelShown()
{
    return visibleWindows().contains("_NET_WM_WINDOW_TYPE_UTILITY");
}
}

class tst_DovrelDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dataHome;
    std::unique_ptr<QProcess> served;

    // Starts the instance as a login would (`--background`) or as the user would.
    bool start(const QStringList& arguments)
    {
        served = std::make_unique<QProcess>();
        served->setProcessChannelMode(QProcess::ForwardedChannels);
        served->start(program, arguments);
        return served->waitForStarted(waitMilliseconds) && QTest::qWaitFor(answers, waitMilliseconds);
    }

private slots:
    void init()
    {
        dataHome = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", dataHome->path().toUtf8());
        Preferences::open().clear();
    }

    void cleanup()
    {
        if (served && served->state() != QProcess::NotRunning) {
            run(program, { "quit" });
            if (!served->waitForFinished(waitMilliseconds))
                served->kill();
        }
        served.reset();
    }

    void mainWindowAtLaunch_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("shown");
        QTest::newRow("started by the user") << QStringList {} << true;
        QTest::newRow("started at login") << QStringList { "--background" } << false;
    }

    void mainWindowAtLaunch()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, shown);
        QVERIFY(start(arguments));
        if (shown)
            QTRY_VERIFY_WITH_TIMEOUT(mainWindowShown(), waitMilliseconds);
        else
            QCOMPARE(visibleWindows(), QStringList {});
    }

    // With no tray to click, starting `dovrel` again is the way back to the window.
    void startingAgainBringsTheWindowUp()
    {
        QVERIFY(start({ "--background" }));
        int code = -1;
        run(program, {}, &code);
        QCOMPARE(code, 0);
        QTRY_VERIFY_WITH_TIMEOUT(mainWindowShown(), waitMilliseconds);
        QCOMPARE(served->state(), QProcess::Running);
    }

    void filesArrivingShowThePanel()
    {
        QTemporaryDir watched;
        QSettings settings = Preferences::open();
        settings.setValue("watchFolderBookmark", *Bookmarks::make(watched.path()));
        settings.setValue("watchFolderName", "watched");
        settings.sync();
        QVERIFY(start({ "--background" }));
        QVERIFY(!panelShown());
        ShelfFiles::write(watched.filePath("arrived.png"), "png");
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), waitMilliseconds);
        QCOMPARE(run(program, { "list" }), "file\tarrived.png\t" + watched.filePath("arrived.png").toUtf8() + "\n");
    }

    void hotKeyTogglesThePanel()
    {
        QVERIFY(start({ "--background" }));
        run("xdotool", { "key", "ctrl+alt+d" });
        QTRY_VERIFY_WITH_TIMEOUT(panelShown(), waitMilliseconds);
        run("xdotool", { "key", "ctrl+alt+d" });
        QTRY_VERIFY_WITH_TIMEOUT(!panelShown(), waitMilliseconds);
    }
};

int main(int argc, char* argv[])
{
    XServer server;
    if (!server.start()) {
        fprintf(stderr, "Xvfb could not be started\n");
        return 1;
    }
    QCoreApplication app(argc, argv);
    tst_DovrelDesktop test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_DovrelDesktop.moc"
