#pragma once

#include <QFont>

// The text styles of the shelf, sized relative to the application font so the desktop's
// font setting scales them all.
class TextStyle {
public:
    static QFont headline(QFont base);
    static QFont callout(QFont base);
    static QFont caption(QFont base);
    static QFont smallCaption(QFont base);
};
