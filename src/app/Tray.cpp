#include "Tray.h"

#include "AppIcons.h"
#include "ShelfPanel.h"
#include "Store.h"
#include "Support.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

Tray::Tray(Store& store, ShelfPanel& panel, QObject* parent)
    : QObject(parent)
    , store(store)
    , panel(panel)
    , items(new QMenu)
    , icon(new QSystemTrayIcon(AppIcons::tray(), this))
{
    toggle = items->addAction(tr("Show or hide the shelf"), &panel, &ShelfPanel::toggle);
    toggle->setShortcutContext(Qt::WidgetShortcut);
    showShelfKey(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_D));
    items->addAction(tr("New shelf"), this, &Tray::newShelf);
    items->addSeparator();
    items->addAction(tr("Request a feature"), this, &Support::requestFeature);
    items->addAction(tr("Quit Dovrel"), this, &Tray::quitRequested);

    icon->setToolTip(QStringLiteral("Dovrel"));
    icon->setContextMenu(items);
    // A click on the icon opens the menu too, as a right click does.
    connect(icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            items->popup(QCursor::pos());
    });
}

Tray::~Tray()
{
    delete items;
}

void Tray::show()
{
    icon->show();
}

// Shown in the shortcut column; the key itself is the desktop-wide one registered apart.
void Tray::showShelfKey(const QKeySequence& key)
{
    toggle->setShortcut(key);
}

void Tray::newShelf()
{
    ShelfModel model = store.model();
    model.newShelf();
    store.setModel(model);
    panel.show(false);
}
