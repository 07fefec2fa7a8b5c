#pragma once

#include <QFont>
#include <QString>

// The text styles of the shelf, sized relative to the application font so the desktop's
// font setting scales them all.
class TextStyle {
public:
    static QFont headline(QFont base);
    static QFont callout(QFont base);
    static QFont caption(QFont base);
    static QFont smallCaption(QFont base);
    // Joins the last two words with a space that does not break, so a wrapped text never
    // leaves its last word alone on a line.
    static QString keepLastWordsTogether(QString text);
};
