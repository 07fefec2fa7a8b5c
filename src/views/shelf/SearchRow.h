#pragma once

#include "SortOrder.h"

#include <QWidget>

class QLineEdit;
class QMenu;
class QToolButton;

// The search field and the order menu above a list of five items or more.
class SearchRow : public QWidget {
    Q_OBJECT

public:
    explicit SearchRow(QWidget* parent = nullptr);

    QLineEdit* field() const { return search; }
    QMenu* orderMenu() const { return menu; }
    void setSearch(const QString& text);

signals:
    void searchChanged(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void showSymbols();
    void markOrder();

    QLineEdit* search;
    QToolButton* order;
    QMenu* menu;
};
