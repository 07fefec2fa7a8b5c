/*
 * Shows the pending question of a Confirmation as a bar with a destructive button and a cancel
 * button. The bar keeps no question itself: each change signal makes it read the question again,
 * and both buttons only call back into the Confirmation, whose next signal hides the bar. The
 * Confirmation is held by reference, so it must outlive the bar's use of it.
 */
#include "ConfirmBar.h"

#include "AccentButton.h"
#include "Confirmation.h"
#include "TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString destructiveLook = QStringLiteral(
    "QPushButton { background-color: #c01c28; color: white; border: none; border-radius: 5px; padding: 3px 10px; }"
    "QPushButton:hover { background-color: #d22b36; }"
    "QPushButton:pressed { background-color: #a51d2d; }");
}

ConfirmBar::ConfirmBar(Confirmation& confirmation, QWidget* parent)
    : TintedPanel({ .tint = std::nullopt, .fillOpacity = 0.15, .radius = 8 }, parent)
    , confirmation(confirmation)
    , title(new QLabel(this))
    , action(new QPushButton(this))
{
    setObjectName(QStringLiteral("confirmBar"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    QFont bold = TextStyle::callout(font());
    bold.setBold(true);
    title->setObjectName(QStringLiteral("question"));
    title->setFont(bold);
    title->setWordWrap(true);
    column->addWidget(title);

    auto* sentence = new QLabel(tr("Your own files stay where they are. Pictures and other things Dovrel keeps itself are deleted."), this);
    sentence->setFont(TextStyle::caption(font()));
    sentence->setWordWrap(true);
    column->addWidget(sentence);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    action->setObjectName(QStringLiteral("confirm"));
    action->setStyleSheet(destructiveLook);
    action->setCursor(Qt::PointingHandCursor);
    auto* cancel = new AccentButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(action);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(action, &QPushButton::clicked, this, &ConfirmBar::carryOut);
    connect(cancel, &QToolButton::clicked, &confirmation, &Confirmation::cancel);
    connect(&confirmation, &Confirmation::changed, this, &ConfirmBar::showAsking);
    // The signal tells only of later changes, so the first state is read by hand; without this an
    // unasked bar would start out visible with empty words.
    showAsking();
}

void ConfirmBar::showAsking()
{
    const std::optional<Ask>& ask = confirmation.asking();
    setVisible(ask.has_value());
    // With no question there is nothing to read the words from. The old ones stay in the hidden
    // labels until the next question replaces them.
    if (!ask)
        return;
    title->setText(ask->title());
    action->setText(ask->actionTitle());
}

void ConfirmBar::carryOut()
{
    // A copy, because perform() closes the question and so empties the optional that asking()
    // refers to.
    if (const std::optional<Ask> ask = confirmation.asking())
        confirmation.perform(*ask);
}
