/*
 * Runs a program under time with its output discarded, waits for it, and takes its peak memory
 * from a temporary file that time writes. The figures for this process come from its own status
 * under /proc instead.
 */
#include "Command.h"

#include <QFile>
#include <QTemporaryFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <vector>

extern char** environ;

Command::Result Command::run(const QStringList& arguments, const QString& folder)
{
    QTemporaryFile report;
    if (!report.open())
        return {};
    // The format %M leaves just the peak in KiB, and -o keeps it out of the discarded error
    // stream.
    std::vector<QByteArray> encoded { "/usr/bin/time", "-f", "%M", "-o", QFile::encodeName(report.fileName()) };
    for (const QString& argument : arguments)
        encoded.push_back(QFile::encodeName(argument));
    // These pointers borrow the buffers in encoded, which must stay unchanged until the spawn has
    // returned.
    std::vector<char*> argv;
    for (QByteArray& argument : encoded)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const QByteArray where = QFile::encodeName(folder);
    if (!folder.isEmpty())
        posix_spawn_file_actions_addchdir_np(&actions, where.constData());
    pid_t child = 0;
    // posix_spawn does not search PATH, so argv[0] is an absolute path; time looks up the measured
    // program itself.
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Result result;
    int status = 0;
    // The spawn is tested first: after a failure child may still be 0, and waitpid would then wait
    // for any child in the process group.
    if (spawned != 0 || ::waitpid(child, &status, 0) != child)
        return result;
    result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.peakKiB = report.readAll().trimmed().toLong();
    return result;
}

void Command::resetOwnPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

long Command::ownPeakKiB()
{
    return ownStatusKiB("VmHWM");
}

long Command::ownResidentKiB()
{
    return ownStatusKiB("VmRSS");
}

long Command::ownStatusKiB(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The colon makes the whole field name match. A line "VmRSS:   12345 kB" is cut after the
    // label, trimmed and split at the space, giving 12345.
    const QByteArray label = field + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(label))
            return line.mid(label.size()).trimmed().split(' ').first().toLong();
    return 0;
}
