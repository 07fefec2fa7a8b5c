#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One call of the real `dovrel` command line, as a shell makes it, and what it gave back.
struct DovrelCall {
    // -1 when it did not end normally within `waitMilliseconds`.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;

    // Runs `dovrel` with `arguments` in `folder` (the caller's own when empty), `input` on
    // its standard input.
    static DovrelCall run(const QStringList& arguments, const QString& folder = {}, const QByteArray& input = {},
        int waitMilliseconds = 30'000);
};
