/*
 * Keeps a copy of the shelf model and draws the title and the buttons from it. Clicks and menu
 * choices leave as signals; the header edits no shelf itself. A later call of show() brings the
 * outcome back and sets checks, help texts, visibility and symbols together. The menu is filled
 * from the same copy.
 */
#include "ShelfHeader.h"

#include "Accent.h"
#include "AccentText.h"
#include "MenuLook.h"
#include "ShelfTitle.h"
#include "Symbols.h"
#include "TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace {
constexpr int iconSide = 16;
// Narrow buttons close together leave the shelf's name room even at the panel's smallest width.
constexpr QSize buttonSize(22, 24);
constexpr int buttonSpacing = 2;

// A pinned shelf named Work with three items reads "Work (3), pinned".
QString entryTitle(const Shelf& shelf)
{
    QString title = QStringLiteral("%1 (%2)").arg(shelf.name).arg(shelf.items.size());
    if (shelf.pinned)
        title += ShelfHeader::tr(", pinned");
    return title;
}
}

ShelfHeader::ShelfHeader(bool hideButton, QWidget* parent)
    : QWidget(parent)
    , shelf(new ShelfTitle(this))
    , menu(new QMenu(shelf))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(buttonSpacing);

    shelf->setObjectName(QStringLiteral("shelfMenu"));
    shelf->setMenu(menu);
    MenuLook::apply(menu);
    connect(menu, &QMenu::aboutToShow, this, &ShelfHeader::fillMenu);
    shelf->setFont(TextStyle::headline(font()));
    AccentText::follow(shelf, QPalette::ButtonText);
    // The name takes what the buttons leave, no more than it needs.
    row->addWidget(shelf);
    // The stretch takes the spare width, which keeps the buttons together at the far end of the
    // row.
    row->addStretch(1);

    addNote = button(QStringLiteral("addNote"), tr("Add a text note"), &ShelfHeader::addNoteClicked);
    // Select and pin get no help text here, because theirs depends on the state and is set in
    // show().
    select = button(QStringLiteral("select"), QString(), &ShelfHeader::selectClicked);
    pin = button(QStringLiteral("pin"), QString(), &ShelfHeader::pinClicked);
    clear = button(QStringLiteral("clear"), tr("Clear the shelf"), &ShelfHeader::clearClicked);
    hide = button(QStringLiteral("hide"), tr("Hide the shelf"), &ShelfHeader::hideClicked);
    for (QToolButton* control : { addNote, select, pin, clear, hide })
        row->addWidget(control);
    // A click flips a checkable button at once, before anyone has handled it; show() then sets the
    // check from the real state.
    select->setCheckable(true);
    pin->setCheckable(true);
    hide->setVisible(hideButton);
    // Before the first show() both states are false, so the plain symbols appear.
    showSymbols();
}

// The click is passed straight on to the header signal given as `clicked`. The help text doubles
// as the accessible name, since the button has only an icon.
QToolButton* ShelfHeader::button(const QString& name, const QString& help, void (ShelfHeader::*clicked)())
{
    auto* control = new QToolButton(this);
    control->setObjectName(name);
    control->setAutoRaise(true);
    control->setIconSize(QSize(iconSide, iconSide));
    control->setFixedSize(buttonSize);
    control->setToolTip(help);
    control->setAccessibleName(help);
    // The Tab key reaches the button, but a click does not take the focus from where it was.
    control->setFocusPolicy(Qt::TabFocus);
    connect(control, &QToolButton::clicked, this, clicked);
    return control;
}

// Hides QWidget::show(), so a ShelfHeader cannot be shown by a call without arguments. The model's
// currentIndex() must name an existing shelf.
void ShelfHeader::show(const ShelfModel& shown, bool selectingNow)
{
    model = shown;
    const Shelf& current = model.shelves[model.currentIndex()];
    const bool hasItems = !current.items.isEmpty();
    pinned = current.pinned;
    selecting = selectingNow;

    select->setVisible(hasItems);
    select->setChecked(selecting);
    select->setToolTip(selecting ? tr("Done selecting") : tr("Select several items"));
    select->setAccessibleName(selecting ? tr("Done selecting") : tr("Select items"));

    pin->setChecked(pinned);
    pin->setToolTip(pinned ? tr("Pinned: kept after a restart") : tr("Pin: keep this shelf after a restart"));
    pin->setAccessibleName(pinned ? tr("Pinned") : tr("Pin this shelf"));
    pin->setAccessibleDescription(pinned ? tr("Kept after a restart. Unpins the shelf.")
                                         : tr("Keeps this shelf after a restart."));

    clear->setVisible(hasItems);
    shelf->setName(current.name);
    // Comes after `pinned` and `selecting` are set, as both choose a symbol.
    showSymbols();
}

// Made when the menu opens, so no entry is replaced while it is being chosen.
void ShelfHeader::fillMenu()
{
    menu->clear();
    for (const Shelf& each : model.shelves) {
        // Copied for the lambda, because show() may replace the model, and with it `each`, while
        // the menu is open.
        const QUuid id = each.id;
        menu->addAction(entryTitle(each), this, [this, id] { emit shelfChosen(id); });
    }
    menu->addSeparator();
    menu->addAction(tr("New shelf"), this, &ShelfHeader::newShelfChosen);
    menu->addAction(tr("Rename this shelf…"), this, &ShelfHeader::renameShelfChosen);
    // With a single shelf the entry is left out, so this menu never offers to delete the last one.
    if (model.shelves.size() >= 2)
        MenuLook::markDestructive(menu->addAction(tr("Delete this shelf"), this, &ShelfHeader::deleteShelfChosen));
}

void ShelfHeader::showSymbols()
{
    const QColor ink = palette().color(QPalette::ButtonText);
    const QColor accent = Accent::ink(palette());
    addNote->setIcon(Symbols::icon(Symbols::AddNote, ink));
    // On is a filled symbol in the accent colour, as the desktop's symbolic icons show it.
    select->setIcon(selecting ? Symbols::icon(Symbols::SelectOn, accent) : Symbols::icon(Symbols::Select, ink));
    pin->setIcon(pinned ? Symbols::icon(Symbols::PinOn, accent) : Symbols::icon(Symbols::Pin, ink));
    clear->setIcon(Symbols::icon(Symbols::Clear, ink));
    hide->setIcon(Symbols::icon(Symbols::Hide, ink));
}

void ShelfHeader::changeEvent(QEvent* event)
{
    // The icons were made in fixed colours and would keep the old ones under a new palette.
    if (event->type() == QEvent::PaletteChange)
        showSymbols();
    QWidget::changeEvent(event);
}
