/*
 * Checks a request before it leaves, passes it to the running instance and turns the answer into
 * printed output and an exit status. `run` goes through `ask`, which tries once and, for requests
 * that may start Dovrel, launches the same executable in the background and polls until it answers
 * or is seen to have failed. The started process shares nothing with this one but a temporary
 * file, from which its complaints are read back.
 */
#include "Client.h"

#include "Classify.h"
#include "Framing.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <QThread>

#include <cstdio>

namespace {
// How long a started Dovrel may take until it answers.
constexpr int startMilliseconds = 15'000;
// In milliseconds and doubled after each try: 5, 10, 20, 40, 80, then 100 from there on.
constexpr unsigned long firstPause = 5;
constexpr unsigned long longestPause = 100;

// Flushed at once, so output written to stdout goes out before a message that follows on stderr.
void write(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}
}

int Client::run(const CommandLine::Parsed& parsed)
{
    Request request = parsed.request;
    if (parsed.textFromInput) {
        const std::optional<QString> text = readInput();
        if (!text)
            return fail(QStringLiteral("The text on standard input is too long."));
        request.values = { *text };
    }
    // Refused here, before `ask` could start an instance for nothing.
    if (request.command == Request::Command::AddText && !Classify::item(request.values.value(0)))
        return fail(QStringLiteral("There is no text to add."));
    bool missing = false;
    if (request.command == Request::Command::AddFiles) {
        QStringList found;
        for (const QString& path : std::as_const(request.values)) {
            if (QFileInfo::exists(path)) {
                found.append(path);
                continue;
            }
            // A missing path does not stop the others: with `add a b` and no b, a is still sent,
            // but the call returns 1 even if that succeeds.
            fail(QStringLiteral("No such file: ") + path);
            missing = true;
        }
        if (found.isEmpty())
            return 1;
        request.values = found;
    }
    // Measured on the encoded bytes, against the limit the instance applies when it reads them.
    if (request.toBytes().size() > Framing::requestLimit)
        return fail(QStringLiteral("The request is too large."));
    const int status = finish(ask(request));
    return missing ? 1 : status;
}

int Client::sendWhenReady(const Request& request, std::optional<qint64> started)
{
    return finish(askWhenReady(request, started));
}

void Client::print(const QString& text)
{
    write(stdout, text.toUtf8());
}

int Client::fail(const QString& message)
{
    write(stderr, (QStringLiteral("dovrel: ") + message + QLatin1Char('\n')).toUtf8());
    return 1;
}

Instance::Answer Client::ask(const Request& request)
{
    const Instance::Answer answer = Instance::ask(request);
    if (answer.outcome != Instance::Answer::NotRunning)
        return answer;
    // Marked Served although nothing ran, so that `finish` prints this message and not the one
    // about a failed start.
    if (request.command == Request::Command::List || request.command == Request::Command::Quit)
        return Instance::Answer { Instance::Answer::Served, Reply::failure(QStringLiteral("Dovrel is not running.")) };
    // What the started process says when it cannot start, for this call to tell.
    QTemporaryFile reasons(QDir::tempPath() + QStringLiteral("/dovrel-start-XXXXXX"));
    // The file must outlive the wait below, since it is removed with `reasons`. If it cannot be
    // opened, nothing is started.
    const std::optional<qint64> started = reasons.open() ? startInBackground(reasons.fileName()) : std::nullopt;
    if (!started)
        return answer;
    const Instance::Answer served = askWhenReady(request, started);
    if (served.outcome == Instance::Answer::NotRunning)
        return Instance::Answer { Instance::Answer::Served, Reply::failure(whyNotStarted(reasons)) };
    return served;
}

QString Client::whyNotStarted(QFile& reasons)
{
    constexpr qint64 longest = 4096;
    // Only the end of a long report is kept: 5000 bytes are read from offset 904.
    reasons.seek(std::max<qint64>(0, reasons.size() - longest));
    QString told = QString::fromUtf8(reasons.read(longest)).trimmed();
    // The prefix `fail` wrote in the started process is dropped, because `finish` adds it again.
    told.remove(QStringLiteral("dovrel: "));
    const QString summary = QStringLiteral("Dovrel could not be started.");
    return told.isEmpty() ? summary : summary + u' ' + told;
}

std::optional<qint64> Client::startInBackground(const QString& reasons)
{
    QProcess process;
    process.setProgram(QCoreApplication::applicationFilePath());
    process.setArguments({ QStringLiteral("--background") });
    // Detached from the caller: it must not hold the caller's pipes or working folder.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(reasons);
    process.setWorkingDirectory(QDir::rootPath());
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        return std::nullopt;
    return pid;
}

Instance::Answer Client::askWhenReady(const Request& request, std::optional<qint64> started)
{
    const QDeadlineTimer deadline(startMilliseconds);
    unsigned long pause = firstPause;
    while (true) {
        const Instance::Answer answer = Instance::ask(request);
        // NoAnswer is returned at once and not retried: the request may have been carried out
        // already, and sending it again could do it twice.
        if (answer.outcome != Instance::Answer::NotRunning || deadline.hasExpired())
            return answer;
        // No one left who could answer: the started process ended (it could not start, or
        // lost the race) and no other holds the lock.
        const bool starting = started && Instance::isRunning(*started);
        // Both checks are needed. When two calls start Dovrel together, the process started here
        // may end while the winner holds the lock and will soon answer.
        if (!starting && !Instance::isHeld())
            return answer;
        QThread::msleep(pause);
        pause = std::min(pause * 2, longestPause);
    }
}

int Client::finish(const Instance::Answer& answer)
{
    switch (answer.outcome) {
    case Instance::Answer::NotRunning:
        return fail(QStringLiteral("Dovrel could not be started."));
    case Instance::Answer::NoAnswer:
        return fail(QStringLiteral("Dovrel did not answer."));
    case Instance::Answer::Served:
        break;
    }
    write(stdout, answer.reply.output);
    if (!answer.reply.message.isEmpty())
        fail(answer.reply.message);
    // Any other code becomes 1, which keeps 2 free for bad usage, as the help promises.
    return answer.reply.exitCode == 0 ? 0 : 1;
}

std::optional<QString> Client::readInput()
{
    QFile input;
    // Input that cannot be opened counts as an empty text, not as one that is too long.
    if (!input.open(stdin, QIODevice::ReadOnly))
        return QString();
    QByteArray bytes;
    while (true) {
        const QByteArray chunk = input.read(64 * 1024);
        if (chunk.isEmpty())
            return QString::fromUtf8(bytes);
        bytes += chunk;
        // Checked after each chunk, so an endless input is given up at most 64 KiB past the limit.
        if (bytes.size() > Framing::requestLimit)
            return std::nullopt;
    }
}
