#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class DragWatcher;
class Instance;
class MainWindow;
class RequestHandler;
class Tray;

// The running Dovrel and its start-up: the store, the answers to `dovrel` calls, and
// the windows and watchers that hang off them.
class DovrelApp : public QObject {
    Q_OBJECT

public:
    // `instance` holds the lock; `background`: started without the main window (at login).
    DovrelApp(Instance& instance, bool background, QObject* parent = nullptr);
    ~DovrelApp() override;

    // The start-up sequence; the reason when Dovrel cannot serve.
    std::optional<QString> start();

    bool startedInBackground() const { return background; }
    // The requests of `dovrel` calls; its signals carry those for the windows. Set by start().
    RequestHandler* requests() const { return handler; }
    // Made when it is first shown, so a start at login does not build it.
    MainWindow* mainWindow() const { return window; }
    void showMainWindow();

private:
    void startWatching();
    void connectRequests();
    void quit();

    Instance& instance;
    bool background;
    RequestHandler* handler = nullptr;
    DragWatcher* drags = nullptr;
    Tray* tray = nullptr;
    MainWindow* window = nullptr;
};
