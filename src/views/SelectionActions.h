#pragma once

#include "SelectionBar.h"
#include "ShelfItem.h"

#include <QObject>

#include <optional>

class ItemActions;
class Pasteboard;
class ResultMessage;
class Store;

// Carries out the selection bar's actions on the picked items. The files it makes are made
// on a worker thread by the shelf view's item actions; meanwhile the result message counts
// the work done, then tells the outcome. Actions started elsewhere (a row's menu) report
// nothing here.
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

    bool busy() const { return running.has_value(); }

signals:
    // An action of the bar started or ended making its file.
    void busyChanged(bool busy);

private:
    // How an action counts its work: ZIP in bytes, PDF in files, conversions in shares of
    // one per picture.
    enum class Units { Bytes, Files, Pictures };
    struct Running {
        QString name;
        Units units;
        int pictures = 0;
    };

    void started(bool ok, const Running& action);
    void progressed(qint64 done, qint64 total);
    void finished(int made);

    Store& store;
    ItemActions& actions;
    ResultMessage& message;
    Pasteboard& pasteboard;
    std::optional<Running> running;
};
