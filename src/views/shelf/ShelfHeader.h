#pragma once

#include "ShelfModel.h"

#include <QWidget>

class QMenu;
class QToolButton;
class ShelfTitle;

// The row at the top of the shelf: the shelf menu under the shelf's name, then the buttons
// to add a note, select, pin, clear and, in the panel, hide.
class ShelfHeader : public QWidget {
    Q_OBJECT

public:
    ShelfHeader(bool hideButton, QWidget* parent = nullptr);

    // Shows the current shelf of `model`; the menu lists its shelves when it opens.
    void show(const ShelfModel& model, bool selecting);
    QMenu* shelfMenu() const { return menu; }

signals:
    void shelfChosen(const QUuid& id);
    void newShelfChosen();
    void renameShelfChosen();
    void deleteShelfChosen();
    void addNoteClicked();
    void selectClicked();
    void pinClicked();
    void clearClicked();
    void hideClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    QToolButton* button(const QString& name, const QString& help, void (ShelfHeader::*clicked)());
    void fillMenu();
    void showSymbols();

    ShelfTitle* shelf;
    QMenu* menu;
    QToolButton* addNote;
    QToolButton* select;
    QToolButton* pin;
    QToolButton* clear;
    QToolButton* hide;
    // Copied, not read from the store, so the header shows what the view shows.
    ShelfModel model;
    bool pinned = false;
    bool selecting = false;
};
