/*
 * Turns the arguments of a call into a `Parsed` value without touching the file system or any
 * instance, so what is asked is settled before anything is done. The first word picks the branch:
 * `add` and `make` have parsers of their own that share `parsePaths`, `list` takes one option, and
 * the rest are looked up in a table of words that stand alone. Mistakes come back as a BadUsage
 * result with a one-line error.
 */
#include "CommandLine.h"

#include <QDir>

namespace {
using Command = Request::Command;
using Outcome = CommandLine::Outcome;

// The outcome is left at its default, BadUsage.
CommandLine::Parsed badUsage(const QString& error)
{
    CommandLine::Parsed parsed;
    parsed.error = error;
    return parsed;
}

CommandLine::Parsed send(Command command, QStringList values = {}, bool json = false)
{
    CommandLine::Parsed parsed;
    parsed.outcome = Outcome::Send;
    parsed.request = Request { command, std::move(values), json };
    return parsed;
}

CommandLine::Parsed only(Outcome outcome)
{
    CommandLine::Parsed parsed;
    parsed.outcome = outcome;
    return parsed;
}

CommandLine::Parsed serve(bool background)
{
    CommandLine::Parsed parsed = only(Outcome::Serve);
    parsed.background = background;
    return parsed;
}

// A lone "-" counts as an option too, so `parseAdd` must look for it before it calls `parsePaths`.
bool isOption(const QString& argument)
{
    return argument.startsWith(QLatin1Char('-'));
}
}

CommandLine::Parsed CommandLine::parse(const QStringList& arguments, const QString& workingDirectory)
{
    if (arguments.isEmpty())
        return serve(false);
    const QString& first = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (first == QLatin1String("add"))
        return parseAdd(rest, workingDirectory);
    if (first == QLatin1String("make"))
        return parseMake(rest, workingDirectory);
    if (first == QLatin1String("list")) {
        if (rest.isEmpty())
            return send(Command::List);
        // The whole remainder is compared, so `list --json --json` is refused as well.
        if (rest == QStringList { QStringLiteral("--json") })
            return send(Command::List, {}, true);
        return badUsage(QStringLiteral("list takes only --json"));
    }
    // Words that stand alone, and what each gives.
    static const QList<std::pair<QString, Parsed>> alone {
        { QStringLiteral("toggle"), send(Command::Toggle) },
        { QStringLiteral("show"), send(Command::Show) },
        { QStringLiteral("hide"), send(Command::Hide) },
        { QStringLiteral("new-shelf"), send(Command::NewShelf) },
        { QStringLiteral("quit"), send(Command::Quit) },
        { QStringLiteral("--background"), serve(true) },
        { QStringLiteral("--help"), only(Outcome::Help) },
        { QStringLiteral("-h"), only(Outcome::Help) },
        { QStringLiteral("--version"), only(Outcome::Version) },
    };
    // The table is built on the first call that gets this far, and the match is returned as a
    // copy. `toggle now` finds its word but is refused with "toggle takes no arguments".
    for (const auto& [word, parsed] : alone) {
        if (first != word)
            continue;
        if (!rest.isEmpty())
            return badUsage(word + QStringLiteral(" takes no arguments"));
        return parsed;
    }
    if (isOption(first))
        return badUsage(QStringLiteral("unknown option ") + first);
    return badUsage(QStringLiteral("unknown command ") + first);
}

CommandLine::Parsed CommandLine::parseAdd(const QStringList& arguments, const QString& workingDirectory)
{
    if (arguments.isEmpty())
        return badUsage(QStringLiteral("add needs paths, --text TEXT or -"));
    // The text must be a single argument: `add --text two words` has three and is refused, so it
    // needs quotes. The text itself may begin with a dash, as it is never tested as an option.
    if (arguments.first() == QLatin1String("--text")) {
        if (arguments.size() != 2)
            return badUsage(QStringLiteral("add --text takes one text"));
        return send(Command::AddText, { arguments.at(1) });
    }
    // Only a "-" on its own means standard input; in `add - file` it reaches `parsePaths` and is
    // an unknown option.
    if (arguments == QStringList { QStringLiteral("-") }) {
        CommandLine::Parsed parsed = send(Command::AddText);
        // The request has no values yet; `Client::run` fills in the text before sending.
        parsed.textFromInput = true;
        return parsed;
    }
    QString error;
    const std::optional<QStringList> paths = parsePaths(QStringLiteral("add"), arguments, workingDirectory, error);
    if (!paths)
        return badUsage(error);
    // `add --` gets here: it is no error to `parsePaths`, but it leaves no paths.
    if (paths->isEmpty())
        return badUsage(QStringLiteral("add needs paths, --text TEXT or -"));
    return send(Command::AddFiles, *paths);
}

// The one list that `parseMake` checks against and builds its usage message from; the help text
// spells the kinds out separately and must be kept in step.
const QStringList& CommandLine::makeKinds()
{
    static const QStringList kinds { QStringLiteral("zip"), QStringLiteral("pdf"), QStringLiteral("jpeg"),
        QStringLiteral("png"), QStringLiteral("heic"), QStringLiteral("smaller") };
    return kinds;
}

CommandLine::Parsed CommandLine::parseMake(const QStringList& arguments, const QString& workingDirectory)
{
    const QString usage = QStringLiteral("make needs one of ") + makeKinds().join(QStringLiteral(", "))
        + QStringLiteral(" and paths");
    // The empty check comes first because `first()` needs an element. Kinds match exactly, so
    // `make ZIP` is bad usage.
    if (arguments.isEmpty() || !makeKinds().contains(arguments.first()))
        return badUsage(usage);
    QString error;
    // The kind is part of the command name, so the hint about dashes reads "use make zip -- PATH".
    const std::optional<QStringList> paths = parsePaths(QStringLiteral("make ") + arguments.first(),
        arguments.mid(1), workingDirectory, error);
    if (!paths)
        return badUsage(error);
    if (paths->isEmpty())
        return badUsage(usage);
    CommandLine::Parsed parsed = only(Outcome::Make);
    parsed.kind = arguments.first();
    // Here `request` only carries the paths; its command is not set, since the outcome is Make and
    // not Send.
    parsed.request.values = *paths;
    return parsed;
}

// Goes through the arguments in order and gives up at the first bad one, so `error` names that one
// and no partial list is returned. An empty list is a valid result that callers must check for.
std::optional<QStringList> CommandLine::parsePaths(const QString& command, const QStringList& arguments,
    const QString& workingDirectory, QString& error)
{
    const QDir base(workingDirectory);
    QStringList paths;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        // Only the first `--` is taken as the marker; in `add -- --` the second is a path of that
        // name.
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && isOption(argument)) {
            error = QStringLiteral("unknown option ") + argument + QStringLiteral(" (for a path that begins with a dash, use ")
                + command + QStringLiteral(" -- PATH)");
            return std::nullopt;
        }
        // Resolved like the others, an empty argument would become the working folder itself, and
        // the whole folder would be added.
        if (argument.isEmpty()) {
            error = command + QStringLiteral(" was given an empty path");
            return std::nullopt;
        }
        // Made absolute here because the instance runs in another folder. Cleaning is by text
        // alone: from /home/u, `../a/./b` becomes /home/a/b, links are not followed, and whether
        // the path exists is not checked.
        paths.append(QDir::cleanPath(base.absoluteFilePath(argument)));
    }
    return paths;
}

// The exit statuses listed here are a promise to scripts; `Client` returns the 0 and 1 of it.
QString CommandLine::help()
{
    return QStringLiteral(
        "Usage: dovrel [COMMAND]\n"
        "A shelf to put files, pictures, text and links down for a moment.\n"
        "\n"
        "  dovrel                  start Dovrel, or bring its window up\n"
        "  dovrel toggle           show or hide the shelf\n"
        "  dovrel show             show the shelf\n"
        "  dovrel hide             hide the shelf\n"
        "  dovrel new-shelf        start a new, empty shelf and show it\n"
        "  dovrel add PATH...      put files and folders on the shelf\n"
        "  dovrel add --text TEXT  put a text or a link on the shelf\n"
        "  dovrel add -            put the text read from standard input on the shelf\n"
        "  dovrel make KIND PATH...\n"
        "                          make a file from files and folders and put it on\n"
        "                          the shelf: KIND is zip, pdf, jpeg, png, heic or\n"
        "                          smaller (a JPEG at most 1600 pixels a side);\n"
        "                          prints the made file's path\n"
        "  dovrel list [--json]    print the current shelf, one item a line\n"
        "                          (kind, name, path or text, separated by tabs),\n"
        "                          or as a JSON array\n"
        "  dovrel quit             end Dovrel\n"
        "  dovrel --background     start Dovrel without its window\n"
        "  dovrel --help           print this help\n"
        "  dovrel --version        print the version\n"
        "\n"
        "Every command but list and quit starts Dovrel when it is not running.\n"
        "For a path that begins with a dash, write: dovrel add -- PATH\n"
        "\n"
        "Exit status: 0 done, 1 not done (the reason on standard error), 2 bad usage,\n"
        "130 make stopped by Ctrl+C (nothing is left behind).\n");
}

// Joined at compile time, so DOVREL_VERSION must be a string literal.
QString CommandLine::version()
{
    return QStringLiteral("dovrel " DOVREL_VERSION "\n");
}
