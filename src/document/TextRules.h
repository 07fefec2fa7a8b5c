#pragma once

#include <QString>

// The string rules every name and comparison of the document follows: canonical
// equivalence for equality, user-perceived characters for length limits.
class TextRules {
public:
    // Equal under Unicode canonical equivalence (composed and decomposed accents match).
    static bool same(const QString& a, const QString& b);
    // The canonical (composed) form used as a key for comparisons.
    static QString canonical(const QString& text);
    // The number of grapheme clusters (user-perceived characters) of `text`.
    static int length(const QString& text);
    // The first `count` grapheme clusters of `text`.
    static QString prefix(const QString& text, int count);
    // `text` without spaces and tabs at either end; line breaks stay.
    static QString trimSpacesAndTabs(const QString& text);
    // Lowercased with the full Unicode mapping, whatever the locale.
    static QString lowercased(const QString& text);
};
