#pragma once

#include "ShelfItem.h"

#include <QObject>

class Confirmation;
class Preview;
class ResultMessage;
class SelectionActions;
class SelectionBar;
class ShelfDialogs;
class ShelfView;
class Store;

// What a shelf view asks for beyond itself: the confirmation bar, the selection bar with its
// actions and result line, the dialogs and the preview. Made once for each view, as its
// child, right after the view.
class ShelfConversations : public QObject {
    Q_OBJECT

public:
    ShelfConversations(ShelfView& view, Store& store);

    Confirmation& confirmation() const { return *asking; }
    SelectionBar& selectionBar() const { return *bar; }
    ResultMessage& resultMessage() const { return *message; }
    ShelfDialogs& dialogs() const { return *talking; }
    Preview& preview() const { return *previewing; }

private:
    void connectConfirmation();
    void connectSelection();
    void connectDialogs();
    // The picked items of the current shelf, in its order.
    QList<ShelfItem> chosen() const;
    void showChoice();
    void pickAll();
    void remove();

    ShelfView& view;
    Store& store;
    Confirmation* asking;
    SelectionBar* bar;
    ResultMessage* message;
    SelectionActions* bulk;
    ShelfDialogs* talking;
    Preview* previewing;
};
