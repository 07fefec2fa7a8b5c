#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>

// Tests put the user's own files in the home folder and expect them not to count as
// temporary. Where the home folder lies inside the temporary folder (HOME under /tmp), the
// test's temporary folder becomes a new one beside the home folder instead.
inline bool keepHomeOutsideTemporary()
{
    const QString temporary = QDir(QDir::tempPath()).canonicalPath();
    const QString home = QDir::home().canonicalPath();
    if (home != temporary && !home.startsWith(temporary + u'/'))
        return true;
    const QString beside = home + QStringLiteral("-temporary");
    if (!QDir().mkpath(beside))
        return false;
    qputenv("TMPDIR", QFile::encodeName(beside));
    return true;
}
