#include "DovrelApp.h"

#include "ClipboardWatcher.h"
#include "DragPasteboard.h"
#include "DragWatcher.h"
#include "EdgeTarget.h"
#include "Expirer.h"
#include "FolderWatcher.h"
#include "ForeignTimes.h"
#include "HotKeys.h"
#include "Instance.h"
#include "Intake.h"
#include "ItemActions.h"
#include "MainWindow.h"
#include "RequestHandler.h"
#include "SaveAlert.h"
#include "ShelfHost.h"
#include "ShelfPanel.h"
#include "ShelfView.h"
#include "Store.h"
#include "Tray.h"

#include <QCoreApplication>
#include <QScreen>
#include <QTimer>

namespace {
// Ctrl+Alt+D, and where the desktop keeps that for itself (Xfce shows the desktop with it),
// the first of the others it leaves free.
const QKeyCombination shelfKeys[] = {
    Qt::CTRL | Qt::ALT | Qt::Key_D,
    Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_D,
};
}

DovrelApp::DovrelApp(Instance& instance, bool background, QObject* parent)
    : QObject(parent)
    , instance(instance)
    , background(background)
{
}

DovrelApp::~DovrelApp()
{
    qDeleteAll(edges);
    delete window;
    instance.end();
}

std::optional<QString> DovrelApp::start()
{
    ForeignTimes::install();
    // Made here, on first use, which loads the data file and the items folder.
    Store& store = Store::shared();
    handler = new RequestHandler(store, Intake::shared(), this);

    // From here on the panel can be shown.
    ShelfPanel& panel = ShelfPanel::shared();
    panel.setContent([](Store& store, std::function<void()> close) { return ShelfHost::make(store, Intake::shared(), std::move(close)); });
    panel.setStore(store);
    startWatching();

    auto* tray = new Tray(store, panel, this);
    connect(tray, &Tray::quitRequested, this, &DovrelApp::quit);
    tray->showShelfKey(shelfKey.had);
    tray->show();
    if (!background)
        showMainWindow();
    // The save notice lives in the main window; without it, the desktop tells. Made once the
    // window shows, or not, so that what the launch found is told in one place.
    new SaveAlert(store, [this] { return window && window->isVisible(); }, this);
    connectRequests();

    // Last, so that no call is answered before the rest is in place.
    return instance.listen([this](const Request& request) { return handler->serve(request); });
}

void DovrelApp::showMainWindow()
{
    if (!window) {
        window = new MainWindow(Store::shared(), Intake::shared(), ShelfPanel::shared(), FolderWatcher::shared());
        connect(window, &MainWindow::quitRequested, this, &DovrelApp::quit);
        window->showShelfKey(shelfKey);
    }
    window->bringUp();
}

// The watchers in their order, then the hot key; none of them shows anything by itself.
void DovrelApp::startWatching()
{
    ShelfPanel& panel = ShelfPanel::shared();
    auto* drags = new DragWatcher(Store::shared(), DragPasteboard::shared(), panel, {}, this);
    drags->start();
    connect(&panel, &ShelfPanel::dragOverChanged, drags, &DragWatcher::dragOverPanel);
    watchScreenEdges(*drags);
    ClipboardWatcher::shared().start();
    FolderWatcher& folders = FolderWatcher::shared();
    connect(&folders, &FolderWatcher::arrived, &panel, [&panel] { panel.show(false); });
    folders.start();
    Expirer::shared().start();
    registerShelfKey();
}

void DovrelApp::registerShelfKey()
{
    ShelfPanel& panel = ShelfPanel::shared();
    shelfKey.wanted = QKeySequence(shelfKeys[0]);
    quint32 id = 1;
    for (const QKeyCombination key : shelfKeys) {
        if (HotKeys::shared().registerHotKey(id++, key.key(), key.keyboardModifiers(), [&panel] { panel.toggle(); },
                tr("Show or hide the shelf"))) {
            shelfKey.had = QKeySequence(key);
            return;
        }
    }
}

// Only a Wayland session has drags that may begin unseen.
void DovrelApp::watchScreenEdges(DragWatcher& drags)
{
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return;
    for (QScreen* screen : EdgeTarget::screensWithFreeEdge()) {
        auto* edge = new EdgeTarget(screen);
        connect(edge, &EdgeTarget::dragArrived, &drags, &DragWatcher::draggedFromOutside);
        edge->show();
        edges.append(edge);
    }
}

void DovrelApp::connectRequests()
{
    ShelfPanel& panel = ShelfPanel::shared();
    connect(handler, &RequestHandler::quitRequested, this, &DovrelApp::quit);
    connect(handler, &RequestHandler::mainWindowRequested, this, &DovrelApp::showMainWindow);
    connect(handler, &RequestHandler::panelToggleRequested, &panel, &ShelfPanel::toggle);
    connect(handler, &RequestHandler::panelShowRequested, &panel, [&panel] { panel.show(false); });
    connect(handler, &RequestHandler::panelHideRequested, &panel, &ShelfPanel::hide);
}

void DovrelApp::quit()
{
    instance.stopListening();
    // Files still being made are finished and put on their shelves first, out of sight.
    ShelfPanel::shared().hide();
    if (window)
        window->hide();
    ItemActions::whenAllDone(this, [] {
        // Queued: the caller's reply is written first.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    });
}
