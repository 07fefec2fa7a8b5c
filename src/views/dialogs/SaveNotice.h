#pragma once

#include "TintedPanel.h"

class QLabel;
class QToolButton;
class Store;

// The banner telling that changes cannot be saved or that an unreadable data file was set
// aside. It shows the store's notice until the user presses "OK", which hides it for the
// rest of the run, even when a later save fails. Takes no space while it has nothing to show.
class SaveNotice : public TintedPanel {
    Q_OBJECT

public:
    explicit SaveNotice(Store& store, QWidget* parent = nullptr);

private:
    void showNotice();
    void revealCopy();

    Store& store;
    QLabel* text;
    QToolButton* reveal;
};
