/*
 * Runs the built binary as separate processes and judges it by exit codes, output, the lock's
 * holder, /proc and the data file on disk. Each test points XDG_DATA_HOME at its own folder before
 * the first call; child processes inherit it, so they meet in that test's instance. A typical test
 * starts the instance with a first `show` or `add`, notes the holder's pid, puts the instance
 * under some strain, and then checks that the same pid still serves callers. Afterwards cleanup
 * ends whichever instance holds the lock, so none outlives its test.
 */
#include "DataFile.h"
#include "DovrelCall.h"
#include "Framing.h"
#include "Instance.h"
#include "ShelfFiles.h"
#include "SmallFileSystem.h"
#include "Store.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

#include <signal.h>
#include <sys/resource.h>

// The real `dovrel` binary: one instance per data folder, and its command line.
namespace {
// Upper bound for a single wait. The waits end as soon as their condition holds, so the generous
// value costs time only when something fails.
constexpr int waitMilliseconds = 30'000;

// TEST_BINARY_DIR has to be a string literal, since it is joined to the rest at compile time.
const QString program = QStringLiteral(TEST_BINARY_DIR "/src/app/dovrel");

using Run = DovrelCall;

// Relative paths in the arguments are looked up from `folder`, so a test that passes bare file
// names must also pass the folder that holds them.
Run dovrel(const QStringList& arguments, const QString& folder = {}, const QByteArray& input = {})
{
    return DovrelCall::run(arguments, folder.isEmpty() ? QDir::tempPath() : folder, input, waitMilliseconds);
}

// Reads the pid written in the lock file without taking the lock. The pid of a dead process is
// returned as well, so callers that need a live holder also ask Instance::isRunning. Empty when
// there is no lock to read.
std::optional<qint64> lockHolder()
{
    qint64 pid = 0;
    QLockFile lock(*Instance::lockFile());
    if (!lock.getLockInfo(&pid, nullptr, nullptr))
        return std::nullopt;
    return pid;
}

// Every live `dovrel` process on this test's data folder, callers included.
QList<qint64> dovrelProcesses()
{
    // /proc/<pid>/exe names the resolved file, so symbolic links in the build path must be
    // resolved here too or nothing would match.
    const QString binary = QFileInfo(program).canonicalFilePath();
    // Entries in environ end with a zero byte. With that byte in the marker, a folder ".../ab" is
    // not taken for ".../a".
    const QByteArray marker = "XDG_DATA_HOME=" + qgetenv("XDG_DATA_HOME") + '\0';
    QList<qint64> found;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        // Skips entries such as /proc/sys, whose names are not numbers. A process that has ended
        // but not been reaped has no exe target, so it is not counted either.
        if (!numeric || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() != binary)
            continue;
        QFile environment(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environment.open(QIODevice::ReadOnly) && environment.readAll().contains(marker))
            found.append(pid);
    }
    return found;
}

// A line of /proc/<pid>/status, in kB.
qint64 statusKilobytes(qint64 pid, const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // "VmData:\t  1234 kB" with the key "VmData" is cut to "\t  1234 kB", trimmed, split at the
    // space and read as 1234. A missing key gives -1, like a file that can't be opened.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong();
    return -1;
}

// The maps file gives the path of each mapped file, so part of a file name such as "libvips" is
// enough, whatever version suffix follows.
bool mapsLibrary(qint64 pid, const QByteArray& name)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

qsizetype openDescriptors(qint64 pid)
{
    // Sockets and pipes appear in fd as links to names that don't exist, such as "socket:[123]".
    // QDir lists such links only with QDir::System; without it the connections would go uncounted.
    return QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size();
}

// A failed call and an empty shelf both give an empty array, so a test that expects items fails in
// either case.
QJsonArray listed()
{
    const Run run = dovrel({ "list", "--json" });
    if (run.exitCode != 0)
        return {};
    return QJsonDocument::fromJson(run.out).array();
}

// Returns the result instead of checking it here, because QVERIFY leaves the function with a plain
// `return` and so can't be used in one that returns a value.
bool makeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

// Sends raw bytes to the running instance and returns whatever it answers.
QByteArray exchange(QLocalSocket& socket, const QByteArray& bytes)
{
    // The caller owns the socket, so the connection stays open after the answer has been read.
    socket.connectToServer(*Instance::socketName());
    if (!socket.waitForConnected(waitMilliseconds))
        return {};
    socket.write(bytes);
    socket.waitForBytesWritten(waitMilliseconds);
    QByteArray answer;
    // There is no wait for a complete reply: 200 ms without new bytes, or a disconnect, ends the
    // reading. A request that gets no answer therefore gives an empty result after that pause.
    while (socket.waitForReadyRead(200))
        answer += socket.readAll();
    return answer;
}
}

// Qt Test calls init and cleanup around every data row, not just every function, so each row of a
// _data table gets a new folder and a new instance.
class tst_Dovrel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void concurrentAddsMakeOneInstance();
    void addsAwkwardPaths_data();
    void addsAwkwardPaths();
    void addsText_data();
    void addsText();
    void addsStandardInput();
    void reportsMissingFiles();
    void listAndQuitNeedAnInstance_data();
    void listAndQuitNeedAnInstance();
    void badUsageStartsNothing_data();
    void badUsageStartsNothing();
    void laterStartsHandOver_data();
    void laterStartsHandOver();
    void failsFastWhenItCannotStart();
    void takesOverAStaleLock();
    void survivesMalformedRequests_data();
    void survivesMalformedRequests();
    void quitEndsIt();
    void unsavedChangesFailTheCall();
    void aFloodOfConnectionsLeavesItListening();
    void aReadOnlyDataFolderStillStarts();
    void halfWrittenRequestsHoldOnlyWhatArrived();
    void pictureLibrariesLoadWhenFirstNeeded();

private:
    // For a test that keeps its data folder on a small file system of its own.
    std::unique_ptr<SmallFileSystem> disk;
    std::unique_ptr<QTemporaryDir> dataHome;
    // Holds the files that tests add, kept apart from the data folder so that a full or read-only
    // disk doesn't affect them.
    std::unique_ptr<QTemporaryDir> files;
};

void tst_Dovrel::init()
{
    // A data folder of its own for each test, so each has its own instance.
    dataHome = std::make_unique<QTemporaryDir>();
    // Assigning a new folder deletes the previous test's folder from disk, which is fine only
    // because cleanup has already ended the instance that used it.
    files = std::make_unique<QTemporaryDir>();
    QVERIFY(dataHome->isValid() && files->isValid());
    qputenv("XDG_DATA_HOME", dataHome->path().toUtf8());
}

void tst_Dovrel::cleanup()
{
    // The pid is read before `quit`, because quitting removes the lock file and with it the only
    // record of the process. A stale lock needs no call.
    if (const std::optional<qint64> pid = lockHolder(); pid && Instance::isRunning(*pid)) {
        dovrel({ "quit" });
        // The process may still be winding down when `quit` returns. It is then killed, so that a
        // hung instance can't reach into the next test.
        if (Instance::isRunning(*pid))
            ::kill(pid_t(*pid), SIGKILL);
        QTRY_VERIFY(!Instance::isRunning(*pid));
    }
    // Comes last, once no instance has files open on the small file system.
    disk.reset();
}

void tst_Dovrel::concurrentAddsMakeOneInstance()
{
    constexpr int count = 20;
    QStringList paths;
    std::vector<std::unique_ptr<QProcess>> callers;
    for (int i = 0; i < count; ++i) {
        paths.append(files->filePath(QStringLiteral("file %1.txt").arg(i)));
        QVERIFY(makeFile(paths.last()));
    }
    // The files all exist before the first start, and no caller is waited for until all 20 are
    // started, so the callers race for the lock.
    for (const QString& path : std::as_const(paths)) {
        callers.push_back(std::make_unique<QProcess>());
        callers.back()->start(program, { "add", path });
    }
    for (const auto& caller : callers) {
        QVERIFY(caller->waitForFinished(waitMilliseconds));
        QCOMPARE(caller->readAllStandardError(), QByteArray());
        QCOMPARE(caller->exitCode(), 0);
    }

    // The instances that lost the race end by themselves; one remains, the lock's holder.
    QTRY_COMPARE_WITH_TIMEOUT(dovrelProcesses().size(), 1, waitMilliseconds);
    QCOMPARE(dovrelProcesses().first(), lockHolder().value_or(-1));

    // The file is read while the instance is still running, so each add must be on disk by the
    // time its caller has exited.
    QFile file(*Store::defaultFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<ShelfModel> model = DataFile::read(file.readAll());
    QVERIFY(model);
    QStringList stored;
    for (const ShelfItem& item : model->shelves.at(model->currentIndex()).items)
        stored.append(item.path);
    // The order in which the racing adds arrive is not fixed. Sorting both lists leaves only lost,
    // doubled or altered paths to fail the comparison.
    stored.sort();
    paths.sort();
    QCOMPARE(stored, paths);
    QCOMPARE(listed().size(), count);
}

void tst_Dovrel::addsAwkwardPaths_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("spaces") << "with  some spaces.txt" << QStringList { "add", "with  some spaces.txt" };
    QTest::newRow("quotes") << "it's \"quoted\".txt" << QStringList { "add", "it's \"quoted\".txt" };
    // After "--" a leading dash no longer marks an option. Without it the same name is bad usage,
    // as badUsageStartsNothing checks.
    QTest::newRow("leading dash after --") << "-file" << QStringList { "add", "--", "-file" };
    QTest::newRow("leading dash as ./") << "-file" << QStringList { "add", "./-file" };
    QTest::newRow("line break and tab") << "two\nlines\tand tab" << QStringList { "add", "two\nlines\tand tab" };
    QTest::newRow("shell words") << "$(touch ran);`touch ran`|x" << QStringList { "add", "$(touch ran);`touch ran`|x" };
}

void tst_Dovrel::addsAwkwardPaths()
{
    QFETCH(QString, name);
    QFETCH(QStringList, arguments);

    const QString path = files->filePath(name);
    QVERIFY(makeFile(path));
    const Run run = dovrel(arguments, files->path());
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);

    // The JSON form is used because it gives back tabs and line breaks in a name unchanged, while
    // the plain list escapes them.
    const QJsonArray items = listed();
    QCOMPARE(items.size(), 1);
    const QJsonObject item = items.first().toObject();
    QCOMPARE(item.value("kind").toString(), "file");
    QCOMPARE(item.value("name").toString(), name);
    QCOMPARE(item.value("path").toString(), path);
    // The call ran in this folder, so a shell expanding the "shell words" name would have created
    // "ran" here.
    QVERIFY(!QFile::exists(files->filePath("ran")));
}

void tst_Dovrel::addsText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");

    QTest::newRow("mail address") << "mailto:someone@example.com" << "link" << "mailto:someone@example.com"
                                  << "mailto:someone@example.com";
    // The spaces around the address are dropped from the stored text, and the name shown is the
    // host alone.
    QTest::newRow("web address with spaces around") << "  https://example.com/a?b=c  " << "link" << "example.com"
                                                    << "https://example.com/a?b=c";
    QTest::newRow("three lines") << "first line\nsecond\nthird" << "text" << "first line" << "first line\nsecond\nthird";
    // Whatever follows --text is taken as text, so a leading dash needs no "--" here.
    QTest::newRow("leading dash") << "-n" << "text" << "-n" << "-n";
}

void tst_Dovrel::addsText()
{
    QFETCH(QString, text);
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QString, stored);

    const Run run = dovrel({ "add", "--text", text });
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);

    const QJsonArray items = listed();
    QCOMPARE(items.size(), 1);
    const QJsonObject item = items.first().toObject();
    QCOMPARE(item.value("kind").toString(), kind);
    QCOMPARE(item.value("name").toString(), name);
    QCOMPARE(item.value("text").toString(), stored);
    // A text item has no path; a missing key and an empty string both pass this check.
    QCOMPARE(item.value("path").toString(), QString());
}

void tst_Dovrel::addsStandardInput()
{
    const Run run = dovrel({ "add", "-" }, {}, "from standard input\n\tindented\n");
    QCOMPARE(run.exitCode, 0);
    // Input of nothing but white space is refused. The list below, with its single line, shows
    // that it added no item.
    const Run blank = dovrel({ "add", "-" }, {}, " \n\t\n");
    QCOMPARE(blank.exitCode, 1);
    QVERIFY(!blank.err.isEmpty());

    const Run list = dovrel({ "list" });
    QCOMPARE(list.exitCode, 0);
    // Kind, name and text are separated by tabs. Tabs and line breaks inside the text are written
    // as \t and \n so that an item stays on one line, and the input's final line break is gone.
    QCOMPARE(list.out, "text\tfrom standard input\tfrom standard input\\n\\tindented\n");
}

void tst_Dovrel::reportsMissingFiles()
{
    const QString present = files->filePath("present");
    QVERIFY(makeFile(present));
    // The missing file comes first, to show that it doesn't keep the later one from being added.
    // The call still exits with 1.
    const Run run = dovrel({ "add", files->filePath("absent"), present });
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.err.contains("absent"));
    QCOMPARE(run.err.count('\n'), 1);

    const QJsonArray items = listed();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().toObject().value("path").toString(), present);
}

void tst_Dovrel::listAndQuitNeedAnInstance_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("list") << QStringList { "list" };
    QTest::newRow("list json") << QStringList { "list", "--json" };
    QTest::newRow("quit") << QStringList { "quit" };
}

void tst_Dovrel::listAndQuitNeedAnInstance()
{
    QFETCH(QStringList, arguments);

    const Run run = dovrel(arguments);
    // Exit code 1 means that a well-formed call failed; bad usage gives 2.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY(run.err.startsWith("dovrel: "));
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY(!lockHolder());
    QVERIFY(dovrelProcesses().isEmpty());
}

void tst_Dovrel::badUsageStartsNothing_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("unknown command") << QStringList { "bogus" };
    QTest::newRow("add nothing") << QStringList { "add" };
    QTest::newRow("add option") << QStringList { "add", "-file" };
    QTest::newRow("text missing") << QStringList { "add", "--text" };
    QTest::newRow("list format") << QStringList { "list", "--yaml" };
}

void tst_Dovrel::badUsageStartsNothing()
{
    QFETCH(QStringList, arguments);

    const Run run = dovrel(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY(!lockHolder());
    // Checked besides the lock, since a process could have been started without having taken it.
    QVERIFY(dovrelProcesses().isEmpty());
}

void tst_Dovrel::laterStartsHandOver_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("window") << QStringList {};
    QTest::newRow("background") << QStringList { "--background" };
}

void tst_Dovrel::laterStartsHandOver()
{
    QFETCH(QStringList, arguments);

    QCOMPARE(dovrel({ "show" }).exitCode, 0);
    const std::optional<qint64> holder = lockHolder();
    const Run run = dovrel(arguments);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(lockHolder(), holder);
    // Exactly one process may be left: neither a second instance nor a caller that stayed behind
    // after handing over.
    QCOMPARE(dovrelProcesses(), QList<qint64> { *holder });
}

void tst_Dovrel::failsFastWhenItCannotStart()
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt ends a program whose platform plugin can't be found, so the started instance dies before
    // it can answer. Only this child and what it starts see the changed value.
    environment.insert("QT_QPA_PLATFORM", "no-such-platform");
    process.setProcessEnvironment(environment);
    QElapsedTimer elapsed;
    elapsed.start();
    process.start(program, { "show" });
    QVERIFY(process.waitForFinished(waitMilliseconds));
    QCOMPARE(process.exitCode(), 1);
    // With the reason the started process gave.
    const QByteArray error = process.readAllStandardError();
    QVERIFY2(error.startsWith("dovrel: Dovrel could not be started. ") && error.contains("no-such-platform"), error);
    // Told as soon as the started instance ended, not when the wait for it ran out.
    QCOMPARE_LT(elapsed.elapsed(), 10'000);
    // A lock file may remain from the failed start, but its pid must not belong to a live process.
    QVERIFY(!lockHolder() || !Instance::isRunning(*lockHolder()));
}

void tst_Dovrel::takesOverAStaleLock()
{
    QProcess crashed;
    // Started directly rather than through dovrel(), because this process must stay alive as the
    // instance and its pid is needed for the kill.
    crashed.start(program, { "--background" });
    // The process needs time before it listens, so the request is repeated until it is served.
    // Killed any earlier, it might leave no lock or socket behind.
    QTRY_COMPARE_WITH_TIMEOUT(Instance::ask({ Request::Command::List, {}, false }).outcome,
        Instance::Answer::Served, waitMilliseconds);
    const qint64 crashedPid = crashed.processId();
    ::kill(pid_t(crashedPid), SIGKILL);
    // Also reaps the child. Until then its pid would still exist, and the lock would not look like
    // one left by a dead process.
    QVERIFY(crashed.waitForFinished(waitMilliseconds));
    // The lock and the socket are left behind, as after a crash.
    QCOMPARE(lockHolder(), std::optional<qint64>(crashedPid));
    QVERIFY(QFileInfo::exists(*Instance::socketName()));

    QCOMPARE(dovrel({ "show" }).exitCode, 0);
    const std::optional<qint64> holder = lockHolder();
    QVERIFY(holder && *holder != crashedPid && Instance::isRunning(*holder));
    QCOMPARE(dovrel({ "list" }).exitCode, 0);
}

void tst_Dovrel::survivesMalformedRequests_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("answered");

    QTest::newRow("not JSON") << Framing::wrap("list") << true;
    QTest::newRow("unknown command") << Framing::wrap(R"({"command":"rm","values":[],"json":false})") << true;
    QTest::newRow("wrong types") << Framing::wrap(R"({"command":"add-files","values":[1,{}],"json":0})") << true;
    QTest::newRow("empty frame") << Framing::wrap({}) << true;
    // The header announces the highest length its four bytes can hold, but two bytes follow. The
    // refusal must come from the header alone, without waiting for the body.
    QTest::newRow("longest length") << QByteArray("\xff\xff\xff\xff{}", 6) << true;
    QTest::newRow("over the limit") << Framing::wrap(QByteArray(Framing::requestLimit + 1, ' ')) << true;
    // The size is given because the bytes are zeros; without it QByteArray would stop at the first
    // one and be empty.
    QTest::newRow("half a header") << QByteArray("\0\0", 2) << false;
    // Ten bytes are the four of the header and six of the 18 in the body, so the request stays
    // incomplete and gets no answer.
    QTest::newRow("body cut short") << Framing::wrap(R"({"command":"list"})").left(10) << false;
}

void tst_Dovrel::survivesMalformedRequests()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, answered);

    QCOMPARE(dovrel({ "show" }).exitCode, 0);
    const std::optional<qint64> holder = lockHolder();
    QVERIFY(holder);

    // The sender stays connected while another caller is served.
    QLocalSocket socket;
    const QByteArray answer = exchange(socket, bytes);
    if (answered) {
        // The reply is framed like a request, so the same class unwraps it, here with the limit
        // for replies.
        Framing framing(Framing::replyLimit);
        QCOMPARE(framing.feed(answer), Framing::State::Complete);
        const std::optional<Reply> reply = Reply::fromBytes(framing.payload());
        QVERIFY(reply);
        QCOMPARE(reply->exitCode, 1);
        QVERIFY(!reply->message.isEmpty());
    } else {
        QVERIFY(answer.isEmpty());
    }
    QCOMPARE(dovrel({ "list" }).exitCode, 0);
    // The second call checks that a sender vanishing, perhaps in the middle of a request, does no
    // harm either.
    socket.abort();
    QCOMPARE(dovrel({ "list" }).exitCode, 0);
    // The same pid shows that the instance lived through it and was not replaced by a new one.
    QCOMPARE(lockHolder(), holder);
}

void tst_Dovrel::quitEndsIt()
{
    QCOMPARE(dovrel({ "show" }).exitCode, 0);
    const std::optional<qint64> holder = lockHolder();
    QVERIFY(holder && Instance::isRunning(*holder));

    const Run quit = dovrel({ "quit" });
    QCOMPARE(quit.exitCode, 0);
    QCOMPARE(quit.err, QByteArray());
    // Once quit returns, the lock is free and no one answers.
    QVERIFY(!QFile::exists(*Instance::lockFile()));
    QCOMPARE(dovrel({ "list" }).exitCode, 1);
    // The lock is given up before the process is gone, so its end is polled for rather than
    // expected at once.
    QTRY_VERIFY_WITH_TIMEOUT(!Instance::isRunning(*holder), waitMilliseconds);

    // The next call starts a new one at once.
    QCOMPARE(dovrel({ "show" }).exitCode, 0);
    QVERIFY(lockHolder() != holder);
}

void tst_Dovrel::unsavedChangesFailTheCall()
{
    disk = std::make_unique<SmallFileSystem>();
    if (!disk->whyNot().isEmpty())
        QSKIP(qPrintable(disk->whyNot()));
    // Replaces the folder set by init, and so must come before the first call starts an instance.
    qputenv("XDG_DATA_HOME", QFile::encodeName(disk->path()));
    QCOMPARE(dovrel({ "add", "--text", "saved" }).exitCode, 0);
    const QByteArray saved = ShelfFiles::read(*Store::defaultFile());
    const QString present = files->filePath("present");
    QVERIFY(makeFile(present));

    QVERIFY(disk->fill());
    const QByteArray reason = "dovrel: Changes can't be saved right now. Check that there is free space on this device.\n";
    for (const QStringList& arguments : { QStringList { "add", "--text", "lost" }, QStringList { "add", present } }) {
        const Run run = dovrel(arguments);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err, reason);
    }
    // Failed saves must leave the last good file as it was, byte for byte.
    QCOMPARE(ShelfFiles::read(*Store::defaultFile()), saved);
    // Calls that change nothing still succeed.
    QCOMPARE(dovrel({ "show" }).exitCode, 0);
    // The two failed adds stay in memory: one saved item and two unsaved ones make three.
    QCOMPARE(listed().size(), 3);

    QVERIFY(disk->makeRoom());
    const Run run = dovrel({ "add", "--text", "after" });
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    // The next save that succeeds also writes what earlier ones could not: "saved", "lost", the
    // file and "after" make four.
    QCOMPARE(DataFile::read(ShelfFiles::read(*Store::defaultFile()))->shelves.first().items.size(), 4);
}

void tst_Dovrel::aReadOnlyDataFolderStillStarts()
{
    disk = std::make_unique<SmallFileSystem>();
    if (!disk->whyNot().isEmpty())
        QSKIP(qPrintable(disk->whyNot()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(disk->path()));
    // Written before the file system turns read-only and before an instance starts, so that the
    // instance has something to load.
    ShelfFiles::save(disk->filePath("Dovrel/Dovrel.json"),
        ShelfFiles::model({ ShelfFiles::shelf("Pinned", { ShelfFiles::textItem("kept") }, true) }));
    QVERIFY(disk->setReadOnly(true));

    const Run show = dovrel({ "show" });
    QCOMPARE(show.err, QByteArray());
    QCOMPARE(show.exitCode, 0);
    QCOMPARE(dovrel({ "list" }).out, "text\tkept\tkept\n");
    const Run add = dovrel({ "add", "--text", "more" });
    QCOMPARE(add.exitCode, 1);
    QCOMPARE(add.err, "dovrel: Changes can't be saved right now. Check that there is free space on this device.\n");
    // Quitting succeeds even though the item "more" could not be saved.
    QCOMPARE(dovrel({ "quit" }).exitCode, 0);
}

void tst_Dovrel::aFloodOfConnectionsLeavesItListening()
{
    QCOMPARE(dovrel({ "show" }).exitCode, 0);
    const qint64 holder = lockHolder().value_or(-1);
    // Few descriptors, so that the flood reaches the limit where accepting fails.
    constexpr rlim_t descriptors = 200;
    const struct rlimit limit { descriptors, descriptors };
    // Lowers the limit of the running instance from outside. This process keeps its own limit, as
    // it opens 400 sockets itself. Without a holder the pid is -1 and the call fails.
    QCOMPARE(::prlimit(pid_t(holder), RLIMIT_NOFILE, &limit, nullptr), 0);

    std::vector<std::unique_ptr<QLocalSocket>> flood;
    // Twice the limit, 400 connections, so the instance can't hold them all at once.
    for (int i = 0; i < 2 * int(descriptors); ++i) {
        flood.push_back(std::make_unique<QLocalSocket>());
        flood.back()->connectToServer(*Instance::socketName());
    }
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(flood.begin(), flood.end(), [](const auto& socket) {
        // Either outcome will do, connected or refused; only attempts still under way are waited
        // for.
        return socket->state() != QLocalSocket::ConnectingState;
    }), waitMilliseconds);
    QCOMPARE_LT(openDescriptors(holder), qsizetype(descriptors));

    // Served while the flood still holds its connections, once the idle ones are dropped.
    QTRY_COMPARE_WITH_TIMEOUT(dovrel({ "list" }).exitCode, 0, waitMilliseconds);
    QCOMPARE(lockHolder(), holder);
}

void tst_Dovrel::halfWrittenRequestsHoldOnlyWhatArrived()
{
    QCOMPARE(dovrel({ "show" }).exitCode, 0);
    const qint64 holder = lockHolder().value_or(-1);
    // VmData counts private memory that is reserved even if it is never written to, so a buffer
    // set aside for the announced length would show up here.
    const qint64 before = statusKilobytes(holder, "VmData");

    // Each announces the longest request and sends a little of it.
    const QByteArray start = Framing::wrap(QByteArray(Framing::requestLimit, ' ')).left(64 * 1024);
    std::vector<std::unique_ptr<QLocalSocket>> senders;
    for (int i = 0; i < 40; ++i) {
        senders.push_back(std::make_unique<QLocalSocket>());
        senders.back()->connectToServer(*Instance::socketName());
        QVERIFY(senders.back()->waitForConnected(waitMilliseconds));
        senders.back()->write(start);
        QVERIFY(senders.back()->waitForBytesWritten(waitMilliseconds));
    }
    // Answered after the instance has taken in what the senders wrote before.
    QCOMPARE(dovrel({ "list" }).exitCode, 0);
    const qint64 grown = statusKilobytes(holder, "VmData") - before;
    // Both sides are in kB. The senders wrote 40 times 64 kB, 2560 kB in all, well below the 65536
    // kB allowed.
    QCOMPARE_LT(grown, 64 * 1024);

    // Dropped after five silent seconds.
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(senders.begin(), senders.end(), [](const auto& socket) {
        return socket->state() == QLocalSocket::UnconnectedState;
    }), waitMilliseconds);
}

void tst_Dovrel::pictureLibrariesLoadWhenFirstNeeded()
{
    QCOMPARE(dovrel({ "show" }).exitCode, 0);
    const qint64 holder = lockHolder().value_or(-1);
    // Showing an empty shelf must not load any of them.
    for (const QByteArray name : { "dovrel-media.so", "libvips", "libpoppler", "libqpdf" })
        QVERIFY2(!mapsLibrary(holder, name), name.constData());

    // The shown row's thumbnail needs them.
    const QString picture = files->filePath(QStringLiteral("square.png"));
    // A real image, because the single byte from makeFile could not be decoded into a thumbnail.
    QImage square(64, 64, QImage::Format_RGB32);
    square.fill(Qt::darkCyan);
    QVERIFY(square.save(picture));
    QCOMPARE(dovrel({ "add", picture }).exitCode, 0);
    // Polled, since `add` may return before the thumbnail is made.
    QTRY_VERIFY_WITH_TIMEOUT(mapsLibrary(holder, "libvips"), waitMilliseconds);
    QVERIFY(mapsLibrary(holder, "dovrel-media.so"));
}

// The test needs an event loop for its sockets and processes but no display of its own, hence the
// main function without a GUI.
QTEST_GUILESS_MAIN(tst_Dovrel)
#include "tst_Dovrel.moc"
