#pragma once

#include <QString>
#include <QStringList>

// Runs another program to its end, as a benchmark's peer: output discarded, and its peak
// memory read from the kernel's accounting of the child.
class Command {
public:
    struct Result {
        bool ok = false;
        // The child's largest resident set, in KiB.
        long peakKiB = 0;
    };

    // `arguments` starts with the program, found on PATH; `folder` is its working folder.
    static Result run(const QStringList& arguments, const QString& folder = QString());
    // This process's own largest resident set so far, in KiB.
    static long ownPeakKiB();
};
