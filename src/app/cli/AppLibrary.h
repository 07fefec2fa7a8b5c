#pragma once

#include <QString>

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

    // Found beside the executable, or in ../lib/dovrel when installed. The reason on failure.
    static std::variant<Serve, QString> load();
};
