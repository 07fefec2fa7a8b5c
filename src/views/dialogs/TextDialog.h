#pragma once

#include "ShelfItem.h"
#include "SmallDialog.h"

class QLineEdit;
class QPlainTextEdit;

// A small dialog asking for one text: a title, an optional message, one labelled field and
// two buttons, the second always "Cancel".
class TextDialog : public SmallDialog {
    Q_OBJECT

public:
    struct Words {
        QString title;
        QString label;
        QString message;
        QString accept;
        // Text that may run over several lines gets a field that keeps its line breaks.
        bool lines = false;
    };

    // The dialog that renames a file item on the shelf or edits a text or link item.
    static Words renameItem(const ShelfItem& item);
    static Words addNote();
    static Words renameShelf();

    TextDialog(const Words& words, const QString& text, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* line = nullptr;
    QPlainTextEdit* lines = nullptr;
};
