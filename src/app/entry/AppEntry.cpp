// The entry of the application library (see AppLibrary).

#include "AppLibrary.h"
#include "Client.h"
#include "DovrelApp.h"
#include "Instance.h"

#include <QApplication>
#include <QLockFile>

extern "C" Q_DECL_EXPORT int dovrelServe(int* argc, char** argv, bool background, QLockFile* lock)
{
    static_assert(std::is_same_v<decltype(&dovrelServe), AppLibrary::Serve>);
    QApplication app(*argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dovrel"));
    QApplication::setQuitOnLastWindowClosed(false);
    Instance instance { std::unique_ptr<QLockFile>(lock) };
    DovrelApp dovrel(instance, background);
    if (const std::optional<QString> error = dovrel.start())
        return Client::fail(QStringLiteral("Dovrel cannot take requests: ") + *error);
    return QApplication::exec();
}
