// The entry of the application library (see AppLibrary).

#include "AppIcons.h"
#include "AppLibrary.h"
#include "Client.h"
#include "DovrelApp.h"
#include "Instance.h"
#include "MakeCommand.h"
#include "Translations.h"

#include <QApplication>
#include <QLockFile>

namespace {
// In a Wayland session no client can see another's drags, nor place a floating window at
// the screen's edge; through Xwayland, Dovrel can. A platform chosen explicitly is kept,
// unless it is Wayland itself.
void preferX11OnWayland()
{
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY")
        && (chosen.isEmpty() || chosen.startsWith("wayland")))
        qputenv("QT_QPA_PLATFORM", "xcb");
}
}

extern "C" Q_DECL_EXPORT int dovrelServe(int* argc, char** argv, bool background, QLockFile* lock)
{
    static_assert(std::is_same_v<decltype(&dovrelServe), AppLibrary::Serve>);
    preferX11OnWayland();
    QApplication app(*argc, argv);
    QApplication::setApplicationName(QStringLiteral("Dovrel"));
    QApplication::setDesktopFileName(QStringLiteral("app.dovrel.Dovrel"));
    QApplication::setWindowIcon(AppIcons::application());
    Translations::install();
    QApplication::setQuitOnLastWindowClosed(false);
    Instance instance { std::unique_ptr<QLockFile>(lock) };
    DovrelApp dovrel(instance, background);
    if (const std::optional<QString> error = dovrel.start())
        return Client::fail(QStringLiteral("Dovrel cannot take requests: ") + *error);
    return QApplication::exec();
}

extern "C" Q_DECL_EXPORT int dovrelMake(const QString& kind, const QStringList& paths)
{
    static_assert(std::is_same_v<decltype(&dovrelMake), AppLibrary::Make>);
    return MakeCommand::run(kind, paths);
}
