#pragma once

#include "SettingsPanel.h"

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class DragWatcher;
class EdgeTarget;
class Instance;
class MainWindow;
class RequestHandler;

// The running Dovrel and its start-up: the store, the answers to `dovrel` calls, and
// the windows and watchers that hang off them.
class DovrelApp : public QObject {
    Q_OBJECT

public:
    // `instance` holds the lock; `background`: started without the main window (at login).
    DovrelApp(Instance& instance, bool background, QObject* parent = nullptr);
    ~DovrelApp() override;

    // The start-up sequence, ending with the answers to `dovrel` calls; the reason when
    // Dovrel cannot serve.
    std::optional<QString> start();

private:
    // The main window is made when it is first shown, so a start at login does not build it.
    void showMainWindow();
    void startWatching();
    void watchScreenEdges(DragWatcher& drags);
    void registerShelfKey();
    void connectRequests();
    void quit();

    Instance& instance;
    bool background;
    RequestHandler* handler = nullptr;
    MainWindow* window = nullptr;
    SettingsPanel::ShelfKey shelfKey;
    QList<EdgeTarget*> edges;
};
