#pragma once

#include "TintedPanel.h"

#include <optional>

class QLabel;
class QToolButton;
class Store;

// The banner telling that changes cannot be saved, that an unreadable data file was set
// aside, or that the items folder was not tidied. It shows the store's notice until the user presses "OK", which hides it for the
// rest of the run, even when a later save fails. Takes no space while it has nothing to show.
class SaveNotice : public TintedPanel {
    Q_OBJECT

public:
    explicit SaveNotice(Store& store, QWidget* parent = nullptr);

private:
    void showNotice();
    void revealCopy();
    // What "reveal" shows in the file manager: the set-aside copy, or the untidied items folder.
    std::optional<QString> revealed() const;

    Store& store;
    QLabel* text;
    QToolButton* reveal;
};
