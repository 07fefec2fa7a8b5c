#include "DovrelApp.h"

#include "Instance.h"
#include "Intake.h"
#include "RequestHandler.h"
#include "Store.h"

#include <QCoreApplication>
#include <QTimer>

DovrelApp::DovrelApp(Instance& instance, bool background, QObject* parent)
    : QObject(parent)
    , instance(instance)
    , background(background)
{
}

DovrelApp::~DovrelApp()
{
    instance.end();
}

std::optional<QString> DovrelApp::start()
{
    // 1. The store: made here, on first use, which loads the data file and the items folder.
    Store& store = Store::shared();
    handler = new RequestHandler(store, Intake::shared(), this);
    connect(handler, &RequestHandler::quitRequested, this, &DovrelApp::quit);

    // 2. to 7., in this order, once they exist: hand the store to the panel, then start the
    // drag watcher, the clipboard watcher, the folder watcher (its arrivals show the panel)
    // and the expirer, then register the hot key. The main window opens here unless
    // `background`, and the tray icon comes up.

    // Last, so that no call is answered before the rest is in place.
    return instance.listen([this](const Request& request) { return handler->serve(request); });
}

void DovrelApp::quit()
{
    instance.stopListening();
    // Queued: the caller's reply is written first.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}
