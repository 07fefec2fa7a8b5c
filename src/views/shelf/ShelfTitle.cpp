#include "ShelfTitle.h"

#include "Symbols.h"

#include <QStyleOptionToolButton>
#include <QStylePainter>

#include <cmath>

namespace {
constexpr int padding = 3;
constexpr int gap = 2;
constexpr int arrowSide = 10;

// Whole pixels, so a name that fits is never cut by a fraction of one.
int textWidth(const QFont& font, const QString& text)
{
    return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}
}

ShelfTitle::ShelfTitle(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    // At most as wide as the whole name, and narrower where the header needs the room.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

void ShelfTitle::setName(const QString& name)
{
    setText(name);
    updateGeometry();
    showToolTip();
    update();
}

int ShelfTitle::chrome() const
{
    return padding + gap + arrowSide + padding;
}

QString ShelfTitle::shownName() const
{
    const int room = std::max(0, width() - chrome());
    if (textWidth(font(), text()) <= room)
        return text();
    return fontMetrics().elidedText(text(), Qt::ElideRight, room);
}

QSize ShelfTitle::sizeHint() const
{
    const QSize base = QToolButton::sizeHint();
    return QSize(chrome() + textWidth(font(), text()), std::max(base.height(), arrowSide + 2 * padding));
}

// Room for a letter and the ellipsis.
QSize ShelfTitle::minimumSizeHint() const
{
    const int least = textWidth(font(), text().left(1) + QChar(0x2026));
    return QSize(std::min(sizeHint().width(), chrome() + least), sizeHint().height());
}

void ShelfTitle::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    // The style draws the button's hover and pressed look; its own menu arrow would sit on
    // the baseline like an underscore, so the arrow is drawn here, centred on the name.
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.text.clear();
    option.icon = QIcon();
    option.features &= ~(QStyleOptionToolButton::HasMenu | QStyleOptionToolButton::MenuButtonPopup);
    option.subControls &= ~QStyle::SC_ToolButtonMenu;
    painter.drawComplexControl(QStyle::CC_ToolButton, option);

    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
    const QString shown = shownName();
    const QRect textRect(padding, 0, width() - chrome(), height());
    painter.setPen(ink);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    const int arrowLeft = padding + textWidth(font(), shown) + gap;
    const QRect arrow(arrowLeft, (height() - arrowSide) / 2, arrowSide, arrowSide);
    Symbols::icon(Symbols::MenuArrow, ink).paint(&painter, arrow);
}

void ShelfTitle::resizeEvent(QResizeEvent* event)
{
    QToolButton::resizeEvent(event);
    showToolTip();
}

void ShelfTitle::showToolTip()
{
    setToolTip(shownName() == text() ? QString() : text());
}
