/*
 * Builds a one-text dialog from a set of words, with either a single-line or a multi-line field.
 * The static functions supply the words for each use; the constructor creates the matching field,
 * fills it and wires the buttons to accept and reject. The caller reads text() after acceptance.
 * An event filter adds a keyboard way to accept from the multi-line field, where Return alone
 * breaks the line.
 */
#include "TextDialog.h"

#include "TextStyle.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int visibleLines = 4;
constexpr int dialogWidth = 300;
}

TextDialog::Words TextDialog::renameItem(const ShelfItem& item)
{
    if (item.kind == ItemKind::File)
        return { tr("Name on the shelf"), tr("Name"),
            tr("Only the name shown on the shelf changes; the file itself keeps its name."),
            tr("Save") };
    // Only a text item gets the multi-line field; a link is edited on a single line.
    return { tr("Edit"), tr("Text"), tr("Change the text or link."),
        tr("Save"), item.kind == ItemKind::Text };
}

TextDialog::Words TextDialog::addNote()
{
    return { tr("Add a text note"), tr("Text, a link or a snippet"), QString(),
        tr("Add"), true };
}

TextDialog::Words TextDialog::renameShelf()
{
    return { tr("Rename this shelf"), tr("Name"), QString(), tr("Save") };
}

TextDialog::TextDialog(const Words& words, const QString& text, QWidget* parent)
    : SmallDialog(dialogWidth, parent)
{
    setWindowTitle(words.title);
    setObjectName(QStringLiteral("textDialog"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(8);

    auto* heading = new QLabel(words.title, this);
    heading->setFont(TextStyle::headline(font()));
    column->addWidget(heading);
    if (!words.message.isEmpty()) {
        auto* message = new QLabel(words.message, this);
        message->setObjectName(QStringLiteral("message"));
        message->setWordWrap(true);
        column->addWidget(message);
    }

    auto* label = new QLabel(words.label, this);
    label->setObjectName(QStringLiteral("label"));
    label->setFont(TextStyle::caption(font()));
    column->addSpacing(2);
    column->addWidget(label);
    // Exactly one of `lines` and `line` is created here and the other stays null. text() and
    // setText() choose by testing `line`.
    if (words.lines) {
        lines = new QPlainTextEdit(this);
        // Tab moves on to the buttons instead of putting a tab character into the text.
        lines->setTabChangesFocus(true);
        // With a line spacing of 17 and a frame of 1 this gives 17 * 4 + 2 + 8 = 78 pixels. Longer
        // text scrolls inside the field.
        lines->setFixedHeight(lines->fontMetrics().lineSpacing() * visibleLines + 2 * lines->frameWidth() + 8);
        lines->installEventFilter(this);
        label->setBuddy(lines);
        lines->setAccessibleName(words.label);
        column->addWidget(lines);
    } else {
        line = new QLineEdit(this);
        line->setPlaceholderText(words.label);
        label->setBuddy(line);
        line->setAccessibleName(words.label);
        column->addWidget(line);
    }
    // Must come after the field is created, as setText() writes straight into it.
    setText(text);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* accept = buttons->addButton(words.accept, QDialogButtonBox::AcceptRole);
    // Return in the single-line field presses this button.
    accept->setDefault(true);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    column->addSpacing(4);
    column->addWidget(buttons);
}

QString TextDialog::text() const
{
    return line ? line->text() : lines->toPlainText();
}

void TextDialog::setText(const QString& text)
{
    if (line) {
        line->setText(text);
        // The whole text is selected, so typing replaces it at once.
        line->selectAll();
        return;
    }
    lines->setPlainText(text);
    lines->selectAll();
}

bool TextDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Return starts a new line in a text of several lines; Ctrl+Return finishes it.
    if (watched == lines && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The main Return key and the keypad's Enter have different key codes, and both count.
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter && key->modifiers().testFlag(Qt::ControlModifier)) {
            accept();
            // Stops the key here, so the editor does not handle it as well.
            return true;
        }
    }
    return SmallDialog::eventFilter(watched, event);
}
