#pragma once

#include "Reply.h"
#include "Request.h"
#include "ShelfItem.h"

#include <QList>
#include <QObject>

class Intake;
class Store;

// Serves the requests of `dovrel` calls in the running instance. What belongs to the
// windows is handed on as signals for the application to connect.
class RequestHandler : public QObject {
    Q_OBJECT

public:
    RequestHandler(Store& store, Intake& intake, QObject* parent = nullptr);

    Reply serve(const Request& request);

    // One item a line: kind, name, and path or text, separated by tabs, with tabs, line
    // breaks and backslashes inside the values escaped.
    static QString listLines(const QList<ShelfItem>& items);

signals:
    // `dovrel` with Dovrel already running.
    void mainWindowRequested();
    void panelToggleRequested();
    void panelShowRequested();
    void panelHideRequested();
    // Emitted before the reply goes out; the reply is written before control returns to
    // the event loop, so a queued quit still answers the caller.
    void quitRequested();

private:
    Reply list(bool json) const;
    // Puts files `dovrel make` wrote into the items folder on the current shelf as kept
    // copies; the reply lists those now on it.
    Reply addMade(const QStringList& paths);
    // A change the shelf took but the data file did not fails the call that made it.
    Reply savedOrWhyNot() const;

    Store& store;
    Intake& intake;
};
