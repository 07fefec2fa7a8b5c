#include "ShelfHeader.h"

#include "Symbols.h"
#include "TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace {
constexpr int iconSide = 16;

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
    , shelf(new QToolButton(this))
    , menu(new QMenu(shelf))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);

    shelf->setObjectName(QStringLiteral("shelfMenu"));
    shelf->setAutoRaise(true);
    shelf->setPopupMode(QToolButton::InstantPopup);
    shelf->setToolButtonStyle(Qt::ToolButtonTextOnly);
    shelf->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &ShelfHeader::fillMenu);
    shelf->setFont(TextStyle::headline(font()));
    shelf->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row->addWidget(shelf);
    row->addStretch(1);

    addNote = button(QStringLiteral("addNote"), tr("Add a text note"), &ShelfHeader::addNoteClicked);
    select = button(QStringLiteral("select"), QString(), &ShelfHeader::selectClicked);
    pin = button(QStringLiteral("pin"), QString(), &ShelfHeader::pinClicked);
    clear = button(QStringLiteral("clear"), tr("Clear the shelf"), &ShelfHeader::clearClicked);
    hide = button(QStringLiteral("hide"), tr("Hide the shelf"), &ShelfHeader::hideClicked);
    for (QToolButton* control : { addNote, select, pin, clear, hide })
        row->addWidget(control);
    select->setCheckable(true);
    pin->setCheckable(true);
    hide->setVisible(hideButton);
    showSymbols();
}

QToolButton* ShelfHeader::button(const QString& name, const QString& help, void (ShelfHeader::*clicked)())
{
    auto* control = new QToolButton(this);
    control->setObjectName(name);
    control->setAutoRaise(true);
    control->setIconSize(QSize(iconSide, iconSide));
    control->setToolTip(help);
    control->setAccessibleName(help);
    control->setFocusPolicy(Qt::TabFocus);
    connect(control, &QToolButton::clicked, this, clicked);
    return control;
}

void ShelfHeader::show(const ShelfModel& shown, bool selectingNow)
{
    model = shown;
    const Shelf& current = model.shelves[model.currentIndex()];
    const bool hasItems = !current.items.isEmpty();
    name = current.name;
    pinned = current.pinned;
    selecting = selectingNow;
    showName();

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
    showSymbols();
}

// Made when the menu opens, so no entry is replaced while it is being chosen.
void ShelfHeader::fillMenu()
{
    menu->clear();
    for (const Shelf& each : model.shelves) {
        const QUuid id = each.id;
        menu->addAction(entryTitle(each), this, [this, id] { emit shelfChosen(id); });
    }
    menu->addSeparator();
    menu->addAction(tr("New shelf"), this, &ShelfHeader::newShelfChosen);
    menu->addAction(tr("Rename this shelf…"), this, &ShelfHeader::renameShelfChosen);
    if (model.shelves.size() >= 2)
        menu->addAction(tr("Delete this shelf"), this, &ShelfHeader::deleteShelfChosen);
}

// The name takes the room the buttons leave, cut short with an ellipsis when it is long.
void ShelfHeader::showName()
{
    int buttons = 0;
    for (QToolButton* control : { addNote, select, pin, clear, hide })
        if (!control->isHidden())
            buttons += control->sizeHint().width() + 6;
    const QFontMetrics metrics(shelf->font());
    const int room = std::max(metrics.averageCharWidth() * 4, width() - buttons - 28);
    shelf->setText(metrics.elidedText(name, Qt::ElideRight, room));
    shelf->setToolTip(shelf->text() == name ? QString() : name);
}

void ShelfHeader::showSymbols()
{
    const QColor ink = palette().color(QPalette::ButtonText);
    const QColor accent = palette().color(QPalette::Highlight);
    addNote->setIcon(Symbols::icon(Symbols::AddNote, ink));
    select->setIcon(Symbols::icon(Symbols::Select, selecting ? accent : ink));
    pin->setIcon(Symbols::icon(Symbols::Pin, pinned ? accent : ink));
    clear->setIcon(Symbols::icon(Symbols::Clear, ink));
    hide->setIcon(Symbols::icon(Symbols::Hide, ink));
    QPalette tinted = shelf->palette();
    tinted.setColor(QPalette::ButtonText, accent);
    shelf->setPalette(tinted);
}

void ShelfHeader::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showName();
}

void ShelfHeader::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        showSymbols();
    QWidget::changeEvent(event);
}
