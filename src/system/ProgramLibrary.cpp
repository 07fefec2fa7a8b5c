/*
 * Looks up a symbol in a library kept near the running executable, trying two folders in order.
 * The first file that loads and has the symbol wins; otherwise the caller gets the text of the
 * last failure.
 */
#include "ProgramLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

std::variant<QFunctionPointer, QString> ProgramLibrary::resolve(const QString& fileName, const char* symbol)
{
    // No application object need exist yet to ask for the executable's folder.
    const QDir folder = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget()).dir();
    const QStringList candidates { folder.filePath(fileName), folder.filePath(QStringLiteral("../lib/dovrel/") + fileName) };
    QString error = QStringLiteral("%1 was not found").arg(fileName);
    for (const QString& candidate : candidates) {
        // A missing file leaves `error` alone, so a load failure in the first folder is still
        // reported when the second folder has no such file.
        if (!QFileInfo::exists(candidate))
            continue;
        // Destroying a QLibrary does not unload the library, so the returned entry stays valid
        // after this object is gone.
        QLibrary library(candidate);
        if (const QFunctionPointer entry = library.resolve(symbol))
            return entry;
        error = library.errorString();
    }
    return error;
}
