#pragma once

#include "SettingsPanel.h"

#include <QMainWindow>

class FolderWatcher;
class QBoxLayout;
class Intake;
class ShelfPanel;
class Store;

// The window "Dovrel": on the left, what Dovrel is, the save notice, "Show the shelf" and
// the settings; on the right, the shelf itself. Closing it only hides it, since the tray,
// the panel and the command line go on without it.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize smallestSize { 620, 440 };
    static constexpr int shelfWidth = 260;

    MainWindow(Store& store, Intake& intake, ShelfPanel& panel, FolderWatcher& folders, QWidget* parent = nullptr);

    // Shows the window in front, also when it was closed or minimized.
    void bringUp();
    void showShelfKey(const SettingsPanel::ShelfKey& key) { settings->showShelfKey(key); }

signals:
    void quitRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* about(Store& store, ShelfPanel& panel, FolderWatcher& folders);
    QWidget* shelf(Store& store, Intake& intake);
    void addMenus();
    void arrangeColumns();

    QBoxLayout* columns = nullptr;
    QWidget* aboutContent = nullptr;
    QWidget* shelfSide = nullptr;
    SettingsPanel* settings = nullptr;
};
