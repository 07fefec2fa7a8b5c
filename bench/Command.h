#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs another program to its end, as a benchmark's peer, and measures peak memory.
class Command {
public:
    struct Result {
        bool ok = false;
        // The program's largest resident set, in KiB.
        long peakKiB = 0;
    };

    // `arguments` starts with the program, found on PATH; `folder` is its working folder.
    // Its output is discarded. Run under /usr/bin/time, which reports the peak of the
    // program alone: a child of this process would be charged this process's own peak.
    static Result run(const QStringList& arguments, const QString& folder = QString());
    // Starts measuring this process's peak afresh from its present size.
    static void resetOwnPeak();
    // This process's largest resident set since the last reset, in KiB.
    static long ownPeakKiB();
    // This process's resident set now, in KiB.
    static long ownResidentKiB();

private:
    // A size the kernel gives in this process's status, e.g. "VmRSS", in KiB; 0 when absent.
    static long ownStatusKiB(const QByteArray& field);
};
