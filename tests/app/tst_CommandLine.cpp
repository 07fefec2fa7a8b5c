/*
 * Checks how command-line arguments turn into a request and how shelf items are printed as lines.
 * Each test has a table of rows, and Qt Test runs the test function once for each row, fetching
 * the columns by name. Three of the tables go through CommandLine::parse with a fixed home folder:
 * ordinary requests, the make command and refused input. The fourth hands items built here to
 * RequestHandler::listLines. The rows share no state, so they can run alone or in any order.
 */
#include "CommandLine.h"
#include "RequestHandler.h"

#include <QTest>

using Command = Request::Command;
using Outcome = CommandLine::Outcome;

// Lets the enums be stored as values in a test table. The macro specializes a Qt template, so it
// has to stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Outcome)

namespace {
// Relative paths are resolved against this folder, given to parse() by the tests, so the expected
// paths do not depend on where the test is started.
const QString home = QStringLiteral("/home/u");

ShelfItem item(ItemKind kind, const QString& name, const QString& path, const QString& text)
{
    ShelfItem result;
    result.kind = kind;
    result.name = name;
    result.path = path;
    result.text = text;
    return result;
}
}

class tst_CommandLine : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs the slots by name: the table function is the test's name with _data added, so
    // the two have to be renamed together.
    void requests_data();
    void requests();
    void make_data();
    void make();
    void badUsage_data();
    void badUsage();
    void listLines_data();
    void listLines();
};

// The type of each column must match the one its QFETCH names, and each row must fill the columns
// in the order they are added here.
void tst_CommandLine::requests_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<Command>("command");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<bool>("json");
    QTest::addColumn<bool>("fromInput");
    QTest::addColumn<bool>("background");

    QTest::newRow("nothing starts") << QStringList {} << Outcome::Serve << Command::Activate << QStringList {} << false << false << false;
    QTest::newRow("background") << QStringList { "--background" } << Outcome::Serve << Command::Activate << QStringList {} << false << false << true;
    QTest::newRow("toggle") << QStringList { "toggle" } << Outcome::Send << Command::Toggle << QStringList {} << false << false << false;
    QTest::newRow("show") << QStringList { "show" } << Outcome::Send << Command::Show << QStringList {} << false << false << false;
    QTest::newRow("hide") << QStringList { "hide" } << Outcome::Send << Command::Hide << QStringList {} << false << false << false;
    QTest::newRow("new shelf") << QStringList { "new-shelf" } << Outcome::Send << Command::NewShelf << QStringList {} << false << false << false;
    QTest::newRow("quit") << QStringList { "quit" } << Outcome::Send << Command::Quit << QStringList {} << false << false << false;
    QTest::newRow("list") << QStringList { "list" } << Outcome::Send << Command::List << QStringList {} << false << false << false;
    QTest::newRow("list json") << QStringList { "list", "--json" } << Outcome::Send << Command::List << QStringList {} << true << false << false;
    // Help and version expect Activate as well, since requests() compares the command in each row
    // whatever the outcome.
    QTest::newRow("help") << QStringList { "--help" } << Outcome::Help << Command::Activate << QStringList {} << false << false << false;
    QTest::newRow("version") << QStringList { "--version" } << Outcome::Version << Command::Activate << QStringList {} << false << false << false;

    // With /home/u as the base, "b.txt" gains the folder in front, "/abs/a.txt" stays, "../up"
    // climbs to /home/up, and "./sub/" loses both its dot and its last slash.
    QTest::newRow("paths made absolute, in order")
        << QStringList { "add", "b.txt", "/abs/a.txt", "../up", "./sub/" } << Outcome::Send << Command::AddFiles
        << QStringList { home + "/b.txt", "/abs/a.txt", "/home/up", home + "/sub" } << false << false << false;
    // After "--" nothing is an option any more: "--text" and "-", which otherwise choose a text or
    // standard input, become /home/u/--text and /home/u/-.
    QTest::newRow("leading dash after --") << QStringList { "add", "--", "-file", "--text", "-" } << Outcome::Send << Command::AddFiles
                                           << QStringList { home + "/-file", home + "/--text", home + "/-" } << false << false << false;
    QTest::newRow("leading dash as ./") << QStringList { "add", "./-file" } << Outcome::Send << Command::AddFiles
                                        << QStringList { home + "/-file" } << false << false << false;
    QTest::newRow("awkward characters kept") << QStringList { "add", "a \"b\" 'c'\n$(d);e" } << Outcome::Send << Command::AddFiles
                                             << QStringList { home + "/a \"b\" 'c'\n$(d);e" } << false << false << false;
    // The argument after --text may itself begin with a dash, and its tab stays as it is.
    QTest::newRow("text taken as it is") << QStringList { "add", "--text", "-n\tx" } << Outcome::Send << Command::AddText
                                         << QStringList { "-n\tx" } << false << false << false;
    // The values stay empty here; textFromInput alone tells that the text is still to be read.
    QTest::newRow("standard input") << QStringList { "add", "-" } << Outcome::Send << Command::AddText << QStringList {} << false << true << false;
}

// The last check sends each parsed request through bytes and back. It compares optionals, so bytes
// that cannot be read back give an empty one and fail the row.
void tst_CommandLine::requests()
{
    QFETCH(QStringList, arguments);
    QFETCH(Outcome, outcome);
    QFETCH(Command, command);
    QFETCH(QStringList, values);
    QFETCH(bool, json);
    QFETCH(bool, fromInput);
    QFETCH(bool, background);

    const CommandLine::Parsed parsed = CommandLine::parse(arguments, home);
    QCOMPARE(parsed.outcome, outcome);
    QCOMPARE(parsed.request.command, command);
    QCOMPARE(parsed.request.values, values);
    QCOMPARE(parsed.request.json, json);
    QCOMPARE(parsed.textFromInput, fromInput);
    QCOMPARE(parsed.background, background);
    QVERIFY(parsed.error.isEmpty());
    // What goes on the wire comes back the same.
    QCOMPARE(Request::fromBytes(parsed.request.toBytes()), std::optional<Request>(parsed.request));
}

void tst_CommandLine::make_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("paths");

    // Takes the kinds from the parser itself, so a kind added there gets its row without a change
    // here. The name goes through "%s" because addRow() reads its first argument as a format.
    for (const QString& kind : CommandLine::makeKinds())
        QTest::addRow("%s", qPrintable(kind)) << QStringList { "make", kind, "a.png", "/abs/b.pdf" } << kind
                                              << QStringList { home + "/a.png", "/abs/b.pdf" };
    // Only the first "zip" is the kind; the one after "--" is a path and becomes /home/u/zip.
    QTest::newRow("leading dash after --") << QStringList { "make", "zip", "--", "-x", "zip" } << "zip"
                                           << QStringList { home + "/-x", home + "/zip" };
}

// The kind is held beside the request, while the paths travel in the request's values as they do
// for add.
void tst_CommandLine::make()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, kind);
    QFETCH(QStringList, paths);

    const CommandLine::Parsed parsed = CommandLine::parse(arguments, home);
    QCOMPARE(parsed.outcome, Outcome::Make);
    QCOMPARE(parsed.kind, kind);
    QCOMPARE(parsed.request.values, paths);
    QVERIFY(parsed.error.isEmpty());
}

void tst_CommandLine::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("unknown command") << QStringList { "bogus" };
    QTest::newRow("unknown option") << QStringList { "--bogus" };
    QTest::newRow("add alone") << QStringList { "add" };
    // The "--" only ends the options and names no path, so this is as incomplete as add alone.
    QTest::newRow("add -- alone") << QStringList { "add", "--" };
    QTest::newRow("add option") << QStringList { "add", "-file" };
    // Options are refused after a path too, not taken for file names; only "--" makes them paths.
    QTest::newRow("add option after a path") << QStringList { "add", "a", "--text", "b" };
    // Joined to the base folder, an empty name would mean that whole folder, so it has to be
    // refused.
    QTest::newRow("add empty path") << QStringList { "add", "" };
    QTest::newRow("standard input and a path") << QStringList { "add", "-", "a" };
    QTest::newRow("text missing") << QStringList { "add", "--text" };
    QTest::newRow("two texts") << QStringList { "add", "--text", "a", "b" };
    QTest::newRow("list other format") << QStringList { "list", "--yaml" };
    QTest::newRow("list twice json") << QStringList { "list", "--json", "--json" };
    QTest::newRow("toggle argument") << QStringList { "toggle", "now" };
    QTest::newRow("quit argument") << QStringList { "quit", "-f" };
    QTest::newRow("version argument") << QStringList { "--version", "x" };
    QTest::newRow("background argument") << QStringList { "--background", "add" };
    // A "--" in front of the command is not skipped, although add and make accept one among their
    // arguments.
    QTest::newRow("command after option") << QStringList { "--", "list" };
    QTest::newRow("new shelf argument") << QStringList { "new-shelf", "Work" };
    QTest::newRow("make alone") << QStringList { "make" };
    QTest::newRow("make unknown kind") << QStringList { "make", "gif", "a.png" };
    // Kinds are matched with their case: "zip" is accepted, "ZIP" is not.
    QTest::newRow("make kind in capitals") << QStringList { "make", "ZIP", "a" };
    QTest::newRow("make without paths") << QStringList { "make", "zip" };
    QTest::newRow("make -- alone") << QStringList { "make", "pdf", "--" };
    QTest::newRow("make option") << QStringList { "make", "zip", "--fast", "a" };
    QTest::newRow("make empty path") << QStringList { "make", "png", "" };
}

// Each refusal must come with a message, and the message must fit on one line.
void tst_CommandLine::badUsage()
{
    QFETCH(QStringList, arguments);

    const CommandLine::Parsed parsed = CommandLine::parse(arguments, home);
    QCOMPARE(parsed.outcome, Outcome::BadUsage);
    QVERIFY(!parsed.error.isEmpty());
    QVERIFY(!parsed.error.contains('\n'));
}

// An item is one line of three fields, kind, name and value, with tabs between them and a line
// break after each item, the last included. An empty shelf therefore gives an empty string, not an
// empty line.
void tst_CommandLine::listLines_data()
{
    QTest::addColumn<QList<ShelfItem>>("items");
    QTest::addColumn<QString>("lines");

    QTest::newRow("empty shelf") << QList<ShelfItem> {} << QString();
    // The third field is the path for a file and the text for a link or a text. The items are
    // deliberately in neither name nor kind order, so sorting them would fail the row.
    QTest::newRow("each kind, in stored order")
        << QList<ShelfItem> { item(ItemKind::Link, "example.com", {}, "https://example.com"),
               item(ItemKind::File, "a.txt", "/x/a.txt", {}), item(ItemKind::Text, "note", {}, "note") }
        << "link\texample.com\thttps://example.com\nfile\ta.txt\t/x/a.txt\ntext\tnote\tnote\n";
    // Tabs, line feeds and carriage returns inside a value become \t, \n and \r, so a real tab
    // still separates fields only. A backslash is doubled: the value's own backslash and n come
    // out as \\n, distinct from the \n that stands for a line break.
    QTest::newRow("separators inside values escaped")
        << QList<ShelfItem> { item(ItemKind::Text, "a\tb", {}, "a\tb\nc\r\nd\\n") }
        << "text\ta\\tb\ta\\tb\\nc\\r\\nd\\\\n\n";
    // The item's text must not appear in the line, since a file shows its path, escaped in the
    // same way as a name.
    QTest::newRow("file path with a line break")
        << QList<ShelfItem> { item(ItemKind::File, "x\ny", "/p/x\ny", "ignored") } << "file\tx\\ny\t/p/x\\ny\n";
}

void tst_CommandLine::listLines()
{
    QFETCH(QList<ShelfItem>, items);
    QFETCH(QString, lines);

    QCOMPARE(RequestHandler::listLines(items), lines);
}

// Runs on a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
