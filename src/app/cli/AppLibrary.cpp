/*
 * Tries two places relative to the executable and returns the library's entry point, or the reason
 * of the last failure.
 */
#include "AppLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace {
const QString fileName = QStringLiteral("dovrel-app.so");
}

std::variant<AppLibrary::Serve, QString> AppLibrary::load()
{
    // No application object exists yet to ask for the executable's folder.
    const QDir folder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).dir();
    const QStringList candidates { folder.filePath(fileName), folder.filePath(QStringLiteral("../lib/dovrel/") + fileName) };
    // Remains the answer when neither candidate exists.
    QString error = QStringLiteral("%1 was not found").arg(fileName);
    for (const QString& candidate : candidates) {
        if (!QFileInfo::exists(candidate))
            continue;
        // Going out of scope does not unload the library, so the returned pointer stays valid.
        QLibrary library(candidate);
        if (const auto serve = reinterpret_cast<Serve>(library.resolve(serveSymbol)))
            return serve;
        error = library.errorString();
    }
    return error;
}
