#pragma once

#include "ItemActions.h"
#include "SelectionBar.h"
#include "ShelfItem.h"

#include <QObject>

#include <optional>

class Pasteboard;
class ResultMessage;
class Store;

// Carries out the selection bar's actions on the picked items. The files it makes are made
// on a worker thread by the shelf view's item actions, one action after another; meanwhile
// the result message counts the running action's work and names those waiting, then tells
// each outcome. Actions started elsewhere (a row's menu) report nothing here.
class SelectionActions : public QObject {
    Q_OBJECT

public:
    SelectionActions(Store& store, ItemActions& actions, ResultMessage& message, Pasteboard& pasteboard,
        QObject* parent = nullptr);

    void zip(const QList<ShelfItem>& chosen);
    void pdf(const QList<ShelfItem>& chosen);
    void convert(const QList<ShelfItem>& chosen, const SelectionBar::Conversion& conversion);
    // Puts the text and paths of the items on the clipboard, one line each.
    void copy(const QList<ShelfItem>& chosen);
    // Removes the items from the shelf, each saved away on its own, without asking.
    void remove(const QList<ShelfItem>& chosen);

    // One of the bar's actions is running or waiting.
    bool busy() const { return !asked.isEmpty(); }

signals:
    // An action of the bar started or ended making its file.
    void busyChanged(bool busy);

private:
    // How an action counts its work: ZIP in bytes, PDF in files, conversions in shares of
    // one per picture.
    enum class Units { Bytes, Files, Pictures };
    struct Asked {
        QString name;
        Units units;
        int pictures = 0;
        ItemActions::Ticket ticket = 0;
        bool running = false;
    };

    void queued(const std::optional<ItemActions::Ticket>& ticket, Asked action);
    void started(ItemActions::Ticket ticket);
    void progressed(qint64 done, qint64 total, ItemActions::Ticket ticket);
    void finished(int made, ItemActions::Ticket ticket);
    Asked* find(ItemActions::Ticket ticket);
    QStringList waitingNames() const;

    Store& store;
    ItemActions& actions;
    ResultMessage& message;
    Pasteboard& pasteboard;
    // The bar's actions not finished yet, in the order they were asked for.
    QList<Asked> asked;
};
