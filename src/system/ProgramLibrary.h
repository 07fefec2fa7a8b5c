#pragma once

#include <QFunctionPointer>
#include <QString>

#include <variant>

// A library of the program's own, loaded at run time: found beside the executable, or in
// ../lib/dovrel when installed.
class ProgramLibrary {
public:
    // The entry `symbol` of the library `fileName`; the reason when it cannot be had.
    static std::variant<QFunctionPointer, QString> resolve(const QString& fileName, const char* symbol);
};
