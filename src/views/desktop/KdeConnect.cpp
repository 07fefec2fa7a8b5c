/*
 * Runs the kdeconnect-cli command to list devices and to share with one. Listing blocks the caller
 * until the command answers or the timeout passes, while sending starts a detached process and
 * does not learn whether the transfer worked.
 */
#include "KdeConnect.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
const QString program = QStringLiteral("kdeconnect-cli");
// The menu waits for the list, so not for long.
constexpr int answerMilliseconds = 1500;
}

QList<KdeConnect::Device> KdeConnect::reachable()
{
    const QString found = QStandardPaths::findExecutable(program);
    if (found.isEmpty())
        return {};
    QProcess listing;
    listing.setStandardInputFile(QProcess::nullDevice());
    listing.start(found, { QStringLiteral("--list-available"), QStringLiteral("--id-name-only") });
    // This is also false when the command could not start. A killed process is waited for, so that
    // it has ended before its QProcess is destroyed.
    if (!listing.waitForFinished(answerMilliseconds)) {
        listing.kill();
        listing.waitForFinished();
        return {};
    }
    if (listing.exitStatus() != QProcess::NormalExit || listing.exitCode() != 0)
        return {};
    // One device a line: its id, a space, its name.
    QList<Device> devices;
    for (const QString& line : QString::fromUtf8(listing.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        // "ab12 My Phone" gives the id "ab12" and the name "My Phone". A line without a space,
        // with an empty id or with a blank name is dropped.
        const qsizetype space = line.indexOf(u' ');
        const QString name = space < 0 ? QString() : line.mid(space + 1).trimmed();
        if (space > 0 && !name.isEmpty())
            devices.append(Device { line.left(space), name });
    }
    return devices;
}

bool KdeConnect::send(const Device& device, const QString& target)
{
    return QProcess::startDetached(program, { QStringLiteral("--share"), target, QStringLiteral("--device"), device.id });
}
