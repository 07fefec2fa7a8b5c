#pragma once

#include "ProgramLibrary.h"

#include <QString>
#include <QStringList>

#include <variant>

class QLockFile;

// The running application (its windows, store and services) is a library of its own,
// loaded only by the process that serves: every other `dovrel` call starts without it,
// and so starts fast.
class AppLibrary {
public:
    // Runs Dovrel until it quits; `lock` is the taken instance lock, handed over.
    using Serve = int (*)(int* argc, char** argv, bool background, QLockFile* lock);
    static constexpr const char* serveSymbol = "dovrelServe";
    // Runs `dovrel make`: makes a file of `kind` from `paths`; the exit status.
    using Make = int (*)(const QString& kind, const QStringList& paths);
    static constexpr const char* makeSymbol = "dovrelMake";

    // Found beside the executable, or in ../lib/dovrel when installed. The reason on failure.
    static std::variant<Serve, QString> load() { return entry<Serve>(serveSymbol); }
    static std::variant<Make, QString> loadMake() { return entry<Make>(makeSymbol); }

private:
    template <typename Entry>
    static std::variant<Entry, QString> entry(const char* symbol)
    {
        const std::variant<QFunctionPointer, QString> found = ProgramLibrary::resolve(QStringLiteral("dovrel-app.so"), symbol);
        if (const QString* error = std::get_if<QString>(&found))
            return *error;
        return reinterpret_cast<Entry>(std::get<QFunctionPointer>(found));
    }
};
