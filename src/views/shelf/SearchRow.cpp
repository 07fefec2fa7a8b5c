/*
 * Joins a text field that reports its edits with a button whose menu writes the shared order
 * setting. A choice goes to OrderSetting, and its changed signal comes back to move the tick, so
 * rows in several views agree. The symbols are tinted from the palette and made again when it
 * changes.
 */
#include "SearchRow.h"

#include "MenuLook.h"
#include "OrderSetting.h"
#include "Symbols.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

SearchRow::SearchRow(QWidget* parent)
    : QWidget(parent)
    , search(new QLineEdit(this))
    , order(new QToolButton(this))
    , menu(new QMenu(order))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(search, 1);
    row->addWidget(order);

    search->setObjectName(QStringLiteral("search"));
    search->setPlaceholderText(tr("Search"));
    search->setClearButtonEnabled(true);
    // Drops belong to the shelf, never to the search text.
    search->setAcceptDrops(false);
    connect(search, &QLineEdit::textChanged, this, &SearchRow::searchChanged);

    order->setObjectName(QStringLiteral("order"));
    order->setAccessibleName(tr("Order"));
    order->setAutoRaise(true);
    order->setPopupMode(QToolButton::InstantPopup);
    order->setMenu(menu);
    // The menu arrow would only repeat what the symbol says.
    order->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));

    order->setToolTip(tr("Order"));
    // The entries name the order themselves; the chosen one has a tick.
    MenuLook::apply(menu);
    // An action group is exclusive by default, so ticking one entry unticks the others.
    auto* choices = new QActionGroup(menu);
    for (SortOrder choice : SortOrder::all()) {
        QAction* action = menu->addAction(choice.title());
        action->setCheckable(true);
        // markOrder() compares this text with the stored order, so matching does not depend on the
        // translated titles.
        action->setData(choice.text());
        choices->addAction(action);
        connect(action, &QAction::triggered, this, [choice] { OrderSetting::shared().choose(choice); });
    }
    connect(menu, &QMenu::aboutToShow, this, &SearchRow::markOrder);
    connect(&OrderSetting::shared(), &OrderSetting::changed, this, &SearchRow::markOrder);
    markOrder();
    showSymbols();
}

void SearchRow::setSearch(const QString& text)
{
    // setText() emits textChanged, which goes out as searchChanged. Skipping equal text stops the
    // echo when the receiver hands the same text back, and keeps the cursor in place while the
    // user types.
    if (search->text() != text)
        search->setText(text);
}

void SearchRow::markOrder()
{
    const QString current = OrderSetting::shared().order().text();
    for (QAction* action : menu->actions())
        if (action->isCheckable())
            action->setChecked(action->data().toString() == current);
}

void SearchRow::showSymbols()
{
    const QColor ink = palette().color(QPalette::ButtonText);
    order->setIcon(Symbols::icon(Symbols::Order, ink));
    // The old symbol has to go first, or each palette change would put another one beside it.
    // actions() returns a list of its own, so removing inside the loop does not disturb it.
    const QList<QAction*> leading = search->actions();
    for (QAction* action : leading)
        if (action->objectName() == QLatin1String("searchSymbol"))
            search->removeAction(action);
    QAction* symbol = search->addAction(Symbols::icon(Symbols::Search, palette().color(QPalette::PlaceholderText)),
        QLineEdit::LeadingPosition);
    symbol->setObjectName(QStringLiteral("searchSymbol"));
}

void SearchRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        showSymbols();
    QWidget::changeEvent(event);
}
