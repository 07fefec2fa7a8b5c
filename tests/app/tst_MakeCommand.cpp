/*
 * Runs the `dovrel make` command as a separate process against a running Dovrel and checks its
 * exit code, its two output streams, the shelf and the items folder. Before each test a new Dovrel
 * is started and a new folder is filled with good and damaged sources; afterwards both are
 * dropped. Most tests go through one helper that waits for the call to end, while the terminal and
 * Ctrl+C tests start the program themselves because they need control over its surroundings.
 * Results are read back with libzip, qpdf and the picture codec, and the shelf is read through the
 * `list` command.
 */
#include "ChildProcess.h"
#include "DovrelCall.h"
#include "PdfBuilder.h"
#include "PictureCodec.h"
#include "RunningDovrel.h"
#include "Store.h"
#include "TestPictures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

// The current qpdf interface, without its old pointer type.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <zip.h>

#include <memory>

#include <signal.h>

// `dovrel make` on real files: the made file on the current shelf, the reasons when nothing
// is made, the progress line on a terminal, and Ctrl+C.
namespace {
constexpr int waitMilliseconds = 60'000;
const QString program = QStringLiteral(TEST_BINARY_DIR "/src/app/dovrel");

using Run = DovrelCall;

Run dovrel(const QStringList& arguments)
{
    return DovrelCall::run(arguments, {}, {}, waitMilliseconds);
}

// The paths on the current shelf, topmost first.
QStringList shelfPaths()
{
    // Asks the program itself, as a user would. Output that is not a JSON array gives an empty
    // list, and an item without a path gives an empty string, so it still counts in a comparison.
    QStringList paths;
    const Run run = dovrel({ "list", "--json" });
    for (const QJsonValue& item : QJsonDocument::fromJson(run.out).array())
        paths.append(item.toObject().value("path").toString());
    return paths;
}

// The items folder of the running Dovrel, whose data folder each test has anew.
QString itemsFolder()
{
    return Store::dataFolder().value_or(QString()) + QStringLiteral("/Shelf items");
}

// What lies in the items folder: a folder per kept copy, and whatever an action left.
QStringList itemsFolderEntries()
{
    // Hidden and system entries are included so that leftovers with unusual names or types are
    // seen too. A folder that does not exist gives an empty list, the same as one with nothing in
    // it.
    return QDir(itemsFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// An archive that can't be opened gives an empty list. The names are sorted, so the expected lists
// don't depend on the order in which entries were packed.
QStringList zipEntries(const QString& path)
{
    QStringList names;
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return names;
    for (zip_int64_t at = 0; at < zip_get_num_entries(zip, 0); ++at)
        names.append(QString::fromUtf8(zip_get_name(zip, zip_uint64_t(at), 0)));
    zip_close(zip);
    names.sort();
    return names;
}

// Returns -1 when qpdf throws, as it does for a file it can't read. A test that expects a page
// count then fails on the comparison instead of ending with an uncaught exception.
int pdfPages(const QString& path)
{
    try {
        QPDF pdf;
        pdf.processFile(QFile::encodeName(path).constData());
        return int(QPDFPageDocumentHelper(pdf).getAllPages().size());
    } catch (const std::exception&) {
        return -1;
    }
}
}

class tst_MakeCommand : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void makesEachKind_data();
    void makesEachKind();
    void saysWhyNothingWasMade_data();
    void saysWhyNothingWasMade();
    void makesFromTheUsableFilesAndNamesTheOthers();
    void showsProgressOnlyOnATerminal();
    void ctrlCDuringAZipLeavesNothing();

private:
    // Usable only between init() and cleanup(), since the folder does not exist outside them.
    QString file(const QString& name) const { return files->filePath(name); }
    // A folder of incompressible files, so packing it takes a while.
    QString largeFolder(int megabytes) const;

    std::unique_ptr<QTemporaryDir> files;
    std::unique_ptr<RunningDovrel> running;
};

void tst_MakeCommand::init()
{
    running = std::make_unique<RunningDovrel>();
    QVERIFY(running->start({ "--background" }));
    files = std::make_unique<QTemporaryDir>();
    QVERIFY(files->isValid());
    QVERIFY(TestPictures::save(TestPictures::quarters(400, 300), file("photo.jpg")));
    QVERIFY(TestPictures::save(TestPictures::quarters(200, 100, true), file("logo.png")));
    QVERIFY(TestPictures::save(TestPictures::quarters(4000, 3000), file("big.jpg")));
    // The order of these steps matters: this PDF is built from the two pictures saved above, one
    // page for each, and the broken picture below is cut from the logo.
    QVERIFY(PdfBuilder::write(file("two pages.pdf"), { file("photo.jpg"), file("logo.png") }));
    QVERIFY(QDir(files->path()).mkdir("folder"));
    QVERIFY(TestPictures::write(file("folder/a.txt"), "a"));
    QVERIFY(TestPictures::write(file("folder/b.txt"), "b"));
    QVERIFY(TestPictures::write(file("notes.txt"), "notes"));
    QVERIFY(TestPictures::write(file("broken.png"), TestPictures::truncated(TestPictures::read(file("logo.png")))));
    QVERIFY(TestPictures::write(file("broken.pdf"), "%PDF-1.4\nnot really\n"));
}

void tst_MakeCommand::cleanup()
{
    // Dovrel is stopped before the folder with the source files is deleted.
    running.reset();
    files.reset();
}

// Writes the given number of files of 1 MiB each, so 12 gives "part 0.bin" to "part 11.bin". An
// empty result means that a write failed, and callers check for it before they go on.
QString tst_MakeCommand::largeFolder(int megabytes) const
{
    const QString folder = file("large");
    QDir().mkpath(folder);
    // Left uninitialised because the generator overwrites all of it: 1,048,576 bytes are exactly
    // 262,144 numbers of four bytes. The fixed seed gives the same bytes in every run.
    QByteArray block(1024 * 1024, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / int(sizeof(quint32)));
    for (int i = 0; i < megabytes; ++i)
        if (!TestPictures::write(folder + QStringLiteral("/part %1.bin").arg(i), block))
            return {};
    return folder;
}

void tst_MakeCommand::makesEachKind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("sources");
    QTest::addColumn<QString>("name");
    // A ZIP's entries, a PDF's pages, a picture's format and size.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("format");
    QTest::addColumn<QSize>("size");

    // Marks a check that does not apply to the row. An empty list of entries does the same for
    // archives.
    const int none = -1;
    // The archive holds a top folder named after itself, and the source folder lies inside that,
    // hence "folder/folder/a.txt".
    QTest::newRow("zip of a folder") << "zip" << QStringList { "folder" } << "folder.zip"
                                     << QStringList { "folder/", "folder/folder/", "folder/folder/a.txt", "folder/folder/b.txt" }
                                     << none << none << QSize();
    // Three pages: one for the picture and two from the PDF. The 2 in the name matches the number
    // of sources here, not the pages.
    QTest::newRow("pdf of a picture and a pdf") << "pdf" << QStringList { "photo.jpg", "two pages.pdf" } << "Pictures (2).pdf"
                                                << QStringList() << 3 << none << QSize();
    QTest::newRow("jpeg") << "jpeg" << QStringList { "logo.png" } << "logo.jpg" << QStringList() << none
                          << int(PictureCodec::Format::Jpeg) << QSize(200, 100);
    QTest::newRow("png") << "png" << QStringList { "photo.jpg" } << "photo.png" << QStringList() << none
                         << int(PictureCodec::Format::Png) << QSize(400, 300);
    QTest::newRow("heic") << "heic" << QStringList { "photo.jpg" } << "photo.heic" << QStringList() << none
                          << int(PictureCodec::Format::Heic) << QSize(400, 300);
    // Both sides shrink by the same factor, 0.4: 4000 by 3000 becomes 1600 by 1200, and the format
    // stays JPEG.
    QTest::newRow("smaller") << "smaller" << QStringList { "big.jpg" } << "big small.jpg" << QStringList() << none
                             << int(PictureCodec::Format::Jpeg) << QSize(1600, 1200);
}

void tst_MakeCommand::makesEachKind()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, sources);
    QFETCH(QString, name);
    QFETCH(QStringList, entries);
    QFETCH(int, pages);
    QFETCH(int, format);
    QFETCH(QSize, size);
    // Encoding HEIC depends on what is installed, so the row is skipped before the command is run.
    if (kind == "heic" && !PictureCodec::canEncode(PictureCodec::Format::Heic))
        QSKIP("This system has no HEIC encoder.");

    QStringList arguments { "make", kind };
    for (const QString& source : std::as_const(sources))
        arguments.append(file(source));
    const Run run = dovrel(arguments);

    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const QString made = QString::fromUtf8(run.out).chopped(1);
    // Putting the newline back and comparing shows that exactly one character was cut and that it
    // was the line's end, so the output is the bare path.
    QCOMPARE(run.out, made.toUtf8() + '\n');
    const QFileInfo info(made);
    QCOMPARE(info.fileName(), name);
    // The file lies one level down, in a folder of its own inside the items folder, so the parent
    // of its folder is compared.
    QCOMPARE(QFileInfo(info.path()).path(), itemsFolder());
    // The made file is the only item: the sources are not put on the shelf along with it.
    QCOMPARE(shelfPaths(), QStringList { made });
    if (!entries.isEmpty())
        QCOMPARE(zipEntries(made), entries);
    if (pages != -1)
        QCOMPARE(pdfPages(made), pages);
    if (format != -1) {
        const std::optional<PictureCodec::Header> header = PictureCodec::header(made);
        QVERIFY(header);
        QCOMPARE(int(header->format), format);
        QCOMPARE(header->size, size);
    }
}

void tst_MakeCommand::saysWhyNothingWasMade_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing file") << "zip" << "missing.txt" << "No such file: %1";
    QTest::newRow("text as a picture") << "jpeg" << "notes.txt" << "Not a picture: %1";
    QTest::newRow("folder as a picture") << "png" << "folder" << "Not a picture: %1";
    QTest::newRow("text as a page") << "pdf" << "notes.txt" << "Neither a picture nor a PDF: %1";
    // The damaged files have the right kind of name and content at the start, and the reason
    // expected for them is the general one, without a path. The replacement of %1 then changes
    // nothing.
    QTest::newRow("damaged picture") << "png" << "broken.png" << "Nothing could be made from these files.";
    QTest::newRow("damaged pdf") << "pdf" << "broken.pdf" << "Nothing could be made from these files.";
}

void tst_MakeCommand::saysWhyNothingWasMade()
{
    QFETCH(QString, kind);
    QFETCH(QString, source);
    QFETCH(QString, reason);

    const Run run = dovrel({ "make", kind, file(source) });

    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(QString::fromUtf8(run.err), "dovrel: " + reason.replace("%1", file(source)) + '\n');
    QCOMPARE(shelfPaths(), QStringList());
    // Checks for leftovers that the shelf would not show, such as an empty folder prepared for the
    // result.
    QCOMPARE(itemsFolderEntries(), QStringList());
}

void tst_MakeCommand::makesFromTheUsableFilesAndNamesTheOthers()
{
    const Run run = dovrel({ "make", "jpeg", file("missing.png"), file("logo.png"), file("notes.txt") });

    // One unusable source is enough for exit code 1, even though a file was made. Scripts can
    // still read its path from standard output, while the complaints go to standard error in the
    // order of the arguments.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(QString::fromUtf8(run.err),
        "dovrel: No such file: " + file("missing.png") + "\ndovrel: Not a picture: " + file("notes.txt") + '\n');
    const QString made = QString::fromUtf8(run.out).trimmed();
    QCOMPARE(QFileInfo(made).fileName(), QStringLiteral("logo.jpg"));
    QCOMPARE(shelfPaths(), QStringList { made });
}

void tst_MakeCommand::showsProgressOnlyOnATerminal()
{
    const QString folder = largeFolder(12);
    QVERIFY(!folder.isEmpty());
    // `script` gives the call a terminal of its own.
    const Run run = [&] {
        QProcess process;
        // The options keep `script` quiet, make it return the command's own exit code and name the
        // command to run; the recording goes to /dev/null. The command passes through a shell, so
        // the folder is quoted.
        process.start("script", { "-qec", program + " make zip '" + folder + "'", "/dev/null" });
        Run result;
        if (process.waitForFinished(waitMilliseconds)) {
            result.exitCode = process.exitCode();
            result.out = process.readAllStandardOutput();
        }
        return result;
    }();

    QCOMPARE(run.exitCode, 0);
    // The carriage return takes the cursor back to the start of the line, so each new state is
    // written over the last. The terminal carries both output streams, so progress and result are
    // found in the same bytes.
    QVERIFY2(run.out.contains("\rMaking the ZIP archive… "), run.out.constData());
    QVERIFY(run.out.contains("%"));
    // The terminal turns the newline after the path into a carriage return and a newline.
    QVERIFY(run.out.contains("/large.zip\r\n"));

    // The same work without a terminal has to leave standard error empty, so the progress line
    // can't get into logs or pipes.
    const Run piped = dovrel({ "make", "zip", folder });
    QCOMPARE(piped.exitCode, 0);
    QCOMPARE(piped.err, QByteArray());
}

void tst_MakeCommand::ctrlCDuringAZipLeavesNothing()
{
    // Large enough that packing is still going on when the signal arrives; a small folder could be
    // finished before that.
    const QString folder = largeFolder(200);
    QVERIFY(!folder.isEmpty());
    ChildProcess call;
    call.start(program, { "make", "zip", folder });
    QVERIFY(call.waitForStarted(waitMilliseconds));

    // The archive is being written once its folder holds a file.
    const auto writing = [] {
        // A folder alone is not enough, because it may be made before the archive is opened.
        // Waiting for something inside it makes the signal hit a half-written file.
        for (const QString& holder : itemsFolderEntries())
            if (!QDir(itemsFolder() + '/' + holder).isEmpty())
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(writing(), waitMilliseconds);
    // Sends the signal that Ctrl+C in a terminal would send, directly to the process.
    QCOMPARE(::kill(pid_t(call.processId()), SIGINT), 0);

    QVERIFY(call.waitForFinished(waitMilliseconds));
    // A normal exit shows that the program handled the signal and ended by itself. The code
    // follows the shell's custom of 128 plus the signal number, and SIGINT is 2, which gives 130.
    QCOMPARE(call.exitStatus(), QProcess::NormalExit);
    QCOMPARE(call.exitCode(), 130);
    QCOMPARE(call.readAllStandardOutput(), QByteArray());
    QCOMPARE(call.readAllStandardError(), QByteArray("dovrel: Stopped; nothing was made.\n"));
    // Both the partial archive and the folder made for it have to be gone.
    QCOMPARE(itemsFolderEntries(), QStringList());
    QCOMPARE(shelfPaths(), QStringList());
}

QTEST_GUILESS_MAIN(tst_MakeCommand)
#include "tst_MakeCommand.moc"
