#pragma once

#include <QKeySequence>
#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;
class ShelfPanel;
class Store;

// Dovrel's icon in the desktop's tray and its menu: the shelf, a new shelf, the feature
// request and quitting. Where the desktop has no tray, the main window is the way in.
class Tray : public QObject {
    Q_OBJECT

public:
    Tray(Store& store, ShelfPanel& panel, QObject* parent = nullptr);
    ~Tray() override;

    // Puts the icon in the tray; a tray that comes up later (as at login) takes it then.
    void show();
    QMenu* menu() const { return items; }
    // Names the key that shows or hides the shelf, or none; until told, Ctrl+Alt+D.
    void showShelfKey(const QKeySequence& key);

signals:
    void quitRequested();

private:
    void newShelf();

    Store& store;
    ShelfPanel& panel;
    QMenu* items;
    QAction* toggle;
    QSystemTrayIcon* icon;
};
