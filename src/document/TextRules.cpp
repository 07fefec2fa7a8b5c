#include "TextRules.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {
bool isAscii(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Every character below the first combining mark (U+0300) is its own composed form, so a
// text of them alone, accented Latin letters among them, is canonical as it stands.
bool composedAsIs(const QString& text)
{
    char16_t highest = 0;
    for (const QChar c : text)
        highest = std::max(highest, c.unicode());
    return highest < 0x300;
}

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}
}

bool TextRules::same(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    if (composedAsIs(a) && composedAsIs(b))
        return false;
    return canonical(a) == canonical(b);
}

QString TextRules::canonical(const QString& text)
{
    if (composedAsIs(text))
        return text;
    return text.normalized(QString::NormalizationForm_C);
}

int TextRules::length(const QString& text)
{
    if (isAscii(text) && !text.contains(u'\r'))
        return int(text.size());
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int clusters = 0;
    while (finder.toNextBoundary() != -1)
        ++clusters;
    return clusters;
}

QString TextRules::prefix(const QString& text, int count)
{
    if (count <= 0)
        return {};
    // Each cluster is at least one code unit, so a short string needs no walk.
    if (text.size() <= count)
        return text;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int clusters = 0;
    while (finder.toNextBoundary() != -1) {
        if (++clusters == count)
            return text.left(finder.position());
    }
    return text;
}

QString TextRules::trimSpacesAndTabs(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceOrTab(text[start]))
        ++start;
    while (end > start && isSpaceOrTab(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString TextRules::lowercased(const QString& text)
{
    return text.toLower();
}
