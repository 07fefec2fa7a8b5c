#include "AppIcons.h"

namespace {
QIcon themed(const QString& name)
{
    return QIcon::fromTheme(name, QIcon(QStringLiteral(":/dovrel/app/%1.svg").arg(name)));
}
}

QIcon AppIcons::application()
{
    return themed(QStringLiteral("app.dovrel.Dovrel"));
}

QIcon AppIcons::tray()
{
    return themed(QStringLiteral("app.dovrel.Dovrel-symbolic"));
}
