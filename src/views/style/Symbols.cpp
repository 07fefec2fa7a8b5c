#include "Symbols.h"

#include "TintedIcon.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace {
struct Look {
    // Icon-theme names, the first a theme has wins.
    QStringList themeNames;
    // Dovrel's own drawing.
    QString own;
};

Look look(Symbols::Name name)
{
    switch (name) {
    case Symbols::AddNote:
        return { { "document-new-symbolic" }, "document-new-symbolic" };
    // The toggles' symbols are Dovrel's own, so the symbol of "on" is the filled shape of the
    // same drawing as that of "off".
    case Symbols::Select:
        return { {}, "selection-mode-symbolic" };
    case Symbols::SelectOn:
        return { {}, "selection-mode-on-symbolic" };
    case Symbols::Pin:
        return { {}, "view-pin-symbolic" };
    case Symbols::PinOn:
        return { {}, "view-pin-on-symbolic" };
    case Symbols::Chosen:
        return { { "object-select-symbolic" }, "object-select-symbolic" };
    case Symbols::Clear:
        return { { "user-trash-symbolic" }, "user-trash-symbolic" };
    case Symbols::Hide:
        return { { "window-close-symbolic" }, "window-close-symbolic" };
    case Symbols::Order:
        return { { "view-sort-ascending-symbolic" }, "view-sort-symbolic" };
    case Symbols::Drop:
        // No theme name means "drop here"; a save icon would read as a floppy on some themes.
        return { {}, "tray-arrow-down-symbolic" };
    case Symbols::Text:
        return { { "format-justify-left-symbolic" }, "format-justify-left-symbolic" };
    case Symbols::Link:
        return { { "insert-link-symbolic" }, "insert-link-symbolic" };
    case Symbols::Missing:
        return { { "dialog-warning-symbolic" }, "dialog-warning-symbolic" };
    case Symbols::DragItem:
        return { { "edit-copy-symbolic" }, "edit-copy-symbolic" };
    case Symbols::Search:
        return { { "edit-find-symbolic" }, "edit-find-symbolic" };
    case Symbols::MenuArrow:
        return { { "pan-down-symbolic" }, "pan-down-symbolic" };
    }
    return {};
}
}

QIcon Symbols::icon(Name name, const QColor& color)
{
    return QIcon(new TintedIcon(shape(name), color));
}

QIcon Symbols::shape(Name name)
{
    const Look wanted = look(name);
    for (const QString& themeName : wanted.themeNames)
        if (QIcon::hasThemeIcon(themeName))
            return QIcon::fromTheme(themeName);
    return own(wanted.own);
}

QIcon Symbols::own(const QString& iconName)
{
    static QHash<QString, QIcon> loaded;
    auto found = loaded.constFind(iconName);
    if (found != loaded.constEnd())
        return *found;
    const QString file = QStringLiteral(":/dovrel/icons/%1.svg").arg(iconName);
    const QIcon icon = QFile::exists(file) ? QIcon(file) : QIcon();
    loaded.insert(iconName, icon);
    return icon;
}
