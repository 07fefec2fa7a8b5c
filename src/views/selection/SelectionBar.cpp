/*
 * Shows how many items are picked and offers the bulk actions, passing clicks on as signals
 * without carrying them out. The owner feeds it through setChoice() and setBusy(), and both end in
 * enableActions(), which works out the enabled buttons from the stored choice and busy flag. The
 * buttons are built once in the constructor and must exist before either setter runs.
 */
#include "SelectionBar.h"

#include "AccentButton.h"
#include "Chosen.h"
#include "FlowRow.h"
#include "MenuLook.h"
#include "TextStyle.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

const QList<SelectionBar::Conversion>& SelectionBar::conversions()
{
    // Built on the first call, so the titles keep the language loaded by then. The two JPEG
    // entries differ only in the side limit and in the name used in messages.
    static const QList<Conversion> all {
        { tr("To JPEG"), QStringLiteral("jpeg"), std::nullopt, QStringLiteral("JPEG") },
        { tr("To PNG"), QStringLiteral("png"), std::nullopt, QStringLiteral("PNG") },
        { tr("Smaller (1600 px)"), QStringLiteral("jpeg"), 1600, tr("Smaller pictures") },
    };
    return all;
}

SelectionBar::SelectionBar(QWidget* parent)
    : TintedPanel({ .tint = std::nullopt, .fillOpacity = 0.12, .radius = 8 }, parent)
    , count(new QLabel(this))
    , allOrNone(new AccentButton(QString(), this))
{
    setObjectName(QStringLiteral("selectionBar"));
    // Set before the children are made, since the bold count and the action buttons copy this
    // font.
    setFont(TextStyle::caption(font()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(4);

    auto* countRow = new QHBoxLayout;
    QFont bold = font();
    bold.setBold(true);
    count->setObjectName(QStringLiteral("count"));
    count->setFont(bold);
    allOrNone->setObjectName(QStringLiteral("allOrNone"));
    countRow->addWidget(count);
    countRow->addStretch(1);
    countRow->addWidget(allOrNone);
    column->addLayout(countRow);

    // The actions wrap to further lines where the bar is narrow, so every one is seen.
    actions = actionRow();
    column->addWidget(actions);

    // One button serves both signals; the flag is read at the click, so it follows the latest
    // setChoice().
    connect(allOrNone, &QToolButton::clicked, this, [this] {
        if (none)
            emit noneClicked();
        else
            emit allClicked();
    });
    // Comes last because it sets texts and states on the widgets made above.
    setChoice({}, 0, 0);
}

QWidget* SelectionBar::actionRow()
{
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("actions"));
    auto* row = new FlowRow(strip, 8, 2);

    zip = actionButton(QStringLiteral("ZIP"), QStringLiteral("zip"), &SelectionBar::zipClicked);
    pdf = actionButton(QStringLiteral("PDF"), QStringLiteral("pdf"), &SelectionBar::pdfClicked);
    // No click signal is given, as pressing this button just opens its menu.
    pictures = actionButton(tr("Pictures"), QStringLiteral("pictures"), nullptr);
    // The button is the parent because setMenu() does not take ownership.
    auto* menu = new QMenu(pictures);
    // The conversion is captured by value, so each entry carries its own format and limit.
    for (const Conversion& conversion : conversions())
        connect(menu->addAction(conversion.title), &QAction::triggered, this, [this, conversion] { emit convertClicked(conversion); });
    pictures->setMenu(menu);
    pictures->setPopupMode(QToolButton::InstantPopup);
    copy = actionButton(tr("Copy text and paths"), QStringLiteral("copy"), &SelectionBar::copyClicked);
    remove = actionButton(tr("Remove"), QStringLiteral("remove"), &SelectionBar::removeClicked);
    showDestructive();

    for (QToolButton* control : { zip, pdf, pictures, copy, remove })
        row->addWidget(control);
    return strip;
}

QToolButton* SelectionBar::actionButton(const QString& title, const QString& name, void (SelectionBar::*clicked)())
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(title);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFont(font());
    if (clicked)
        connect(button, &QToolButton::clicked, this, clicked);
    return button;
}

void SelectionBar::setChoice(const QList<ShelfItem>& items, int picked, int onShelf)
{
    chosen = items;
    // With 3 of 3 picked the button reads None and clears the choice; with 2 of 3 it reads All.
    none = picked == onShelf;
    count->setText(chosen.isEmpty() ? tr("Tap items to pick them") : tr("%n picked", nullptr, int(chosen.size())));
    allOrNone->setText(none ? tr("None") : tr("All"));
    // The actions keep their place while nothing is picked, so picking the first item moves
    // nothing under the pointer.
    enableActions();
}

void SelectionBar::setBusy(bool running)
{
    busy = running;
    enableActions();
}

void SelectionBar::enableActions()
{
    // The three file-making actions wait while one is busy, whereas copying and removing need only
    // a choice. The Chosen tests are false for an empty choice, so no separate check is needed.
    zip->setEnabled(!busy && Chosen::canZip(chosen));
    pdf->setEnabled(!busy && Chosen::canMakePdf(chosen));
    pictures->setEnabled(!busy && Chosen::canConvert(chosen));
    copy->setEnabled(!chosen.isEmpty());
    remove->setEnabled(!chosen.isEmpty());
}

void SelectionBar::showDestructive()
{
    QPalette red = remove->palette();
    // The disabled group is left out, so a disabled button keeps its usual faded text instead of
    // turning red.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
        red.setColor(group, QPalette::ButtonText, MenuLook::destructive(palette()));
    remove->setPalette(red);
}

void SelectionBar::changeEvent(QEvent* event)
{
    // The red is derived from the bar's palette, so a switch between light and dark needs it
    // worked out again. Only the button's palette is set, which does not send this event back to
    // the bar.
    if (event->type() == QEvent::PaletteChange)
        showDestructive();
    TintedPanel::changeEvent(event);
}
