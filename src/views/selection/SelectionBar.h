#pragma once

#include "ShelfItem.h"
#include "TintedPanel.h"

#include <QList>

#include <optional>

class QLabel;
class QToolButton;

// The bar of selection mode: how many items are picked with "All" or "None", and the
// actions on the picked items. It only shows and asks; the shelf view carries out.
class SelectionBar : public TintedPanel {
    Q_OBJECT

public:
    // An entry of the "Pictures" menu.
    struct Conversion {
        QString title;
        QString format;
        std::optional<int> maxSide;
        // Names the outcome in the result message.
        QString name;
    };
    static const QList<Conversion>& conversions();

    explicit SelectionBar(QWidget* parent = nullptr);

    // `chosen` are the picked items on the current shelf, in its order; `picked` counts
    // every id of the selection and `onShelf` the items of the shelf, so "None" shows when
    // they are equal.
    void setChoice(const QList<ShelfItem>& chosen, int picked, int onShelf);
    // While an action makes a file, the others that make files wait for it.
    void setBusy(bool busy);

signals:
    void allClicked();
    void noneClicked();
    void zipClicked();
    void pdfClicked();
    void convertClicked(const SelectionBar::Conversion& conversion);
    void copyClicked();
    void removeClicked();

protected:
    void changeEvent(QEvent* event) override;

private:
    QWidget* actionRow();
    void showDestructive();
    QToolButton* actionButton(const QString& title, const QString& name, void (SelectionBar::*clicked)());
    void enableActions();

    QLabel* count;
    QToolButton* allOrNone;
    QWidget* actions;
    QToolButton* zip;
    QToolButton* pdf;
    QToolButton* pictures;
    QToolButton* copy;
    QToolButton* remove;
    QList<ShelfItem> chosen;
    bool none = false;
    bool busy = false;
};
