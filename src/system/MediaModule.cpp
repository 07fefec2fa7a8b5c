/*
 * Finds the media library's entry function, in the process itself or through ProgramLibrary, and
 * keeps the function table it returns.
 */
#include "MediaModule.h"

#include "ProgramLibrary.h"

#include <dlfcn.h>

namespace {
const MediaModule::Functions* load()
{
    // A process linked with the library (the tests are) has it already.
    if (void* linked = dlsym(RTLD_DEFAULT, MediaModule::entrySymbol))
        return reinterpret_cast<MediaModule::Entry>(linked)();
    const std::variant<QFunctionPointer, QString> found
        = ProgramLibrary::resolve(QString::fromLatin1(MediaModule::fileName), MediaModule::entrySymbol);
    if (const QFunctionPointer* entry = std::get_if<QFunctionPointer>(&found))
        return reinterpret_cast<MediaModule::Entry>(*entry)();
    return nullptr;
}
}

const MediaModule::Functions* MediaModule::functions()
{
    // Initialised once even when several threads arrive together. A failed load is kept too: later
    // calls return null without trying again.
    static const Functions* const loaded = load();
    return loaded;
}
