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

// Dovrel's own drawings at the sizes trays use, each on its own pixel grid so it stays sharp,
// also at twice and three times the size: a blue tile with white shapes and a dark edge, which
// reads on light trays and dark ones alike. A symbolic icon would need the tray to recolour it.
QIcon AppIcons::tray()
{
    QIcon icon;
    QList<int> made;
    for (int scale : { 1, 2, 3 })
        for (int side : { 16, 22, 24 }) {
            if (made.contains(side * scale))
                continue;
            made.append(side * scale);
            const QIcon drawing(QStringLiteral(":/dovrel/app/tray/%1.svg").arg(side));
            icon.addPixmap(drawing.pixmap(QSize(side, side) * scale, 1.0));
        }
    return icon;
}
