/*
 * Shows the store's current notice as a banner, with a button that reveals the file or folder it
 * concerns. The store holds the state: whenever it changes, the banner reads the notice, its
 * hidden flag and the place to reveal anew. "OK" only tells the store to hide the notice, and the
 * banner follows through the store's change signal.
 */
#include "SaveNotice.h"

#include "AccentButton.h"
#include "Desktop.h"
#include "Store.h"
#include "Symbols.h"
#include "TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const QColor warning(0xf5, 0x79, 0x00);
constexpr int symbolSide = 16;
}

SaveNotice::SaveNotice(Store& store, QWidget* parent)
    : TintedPanel({ .tint = warning, .fillOpacity = 0.15, .radius = 10, .outlineOpacity = 0.6 }, parent)
    , store(store)
    , text(new QLabel(this))
    , reveal(new AccentButton(tr("Show the copy in the file manager"), this))
{
    setObjectName(QStringLiteral("saveNotice"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);

    auto* symbol = new QLabel(this);
    symbol->setPixmap(Symbols::icon(Symbols::Missing, warning).pixmap(symbolSide, symbolSide));
    row->addWidget(symbol, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(6);
    text->setObjectName(QStringLiteral("noticeText"));
    text->setFont(TextStyle::callout(font()));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(text);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    reveal->setObjectName(QStringLiteral("reveal"));
    auto* ok = new AccentButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    buttons->addWidget(reveal);
    buttons->addWidget(ok);
    buttons->addStretch(1);
    column->addLayout(buttons);
    row->addLayout(column, 1);

    connect(reveal, &QToolButton::clicked, this, &SaveNotice::revealCopy);
    connect(ok, &QToolButton::clicked, &store, &Store::hideNotice);
    connect(&store, &Store::changed, this, &SaveNotice::showNotice);
    // Reads a notice the store may already hold, as the signal reports only later changes.
    showNotice();
}

void SaveNotice::showNotice()
{
    const std::optional<QString> notice = store.notice();
    // Both conditions count: a notice the user has hidden still exists in the store but keeps the
    // banner away.
    setVisible(notice && !store.noticeHidden());
    text->setText(notice.value_or(QString()));
    reveal->setText(store.setAside() ? tr("Show the copy in the file manager") : tr("Show the folder in the file manager"));
    // A notice without a place to show, such as one about a failed save, keeps its text but loses
    // this button.
    reveal->setVisible(revealed().has_value());
}

std::optional<QString> SaveNotice::revealed() const
{
    // The set-aside copy wins when the folder would qualify too, which matches the button's
    // wording chosen in showNotice().
    if (store.setAside())
        return store.setAside();
    // Only when the notice tells of the folder, not of a failed save.
    if (!store.unsaved() && store.notTidied())
        return store.folder();
    return std::nullopt;
}

void SaveNotice::revealCopy()
{
    // Worked out again at the click, so the place comes from the store's present state.
    if (const std::optional<QString> place = revealed())
        Desktop::reveal(*place);
}
