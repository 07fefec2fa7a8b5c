/*
 * Cuts paths at "/" as plain text. The extension and the stem both start from the last component,
 * so trailing slashes are ignored alike in all three.
 */
#include "PathText.h"

QString PathText::lastComponent(const QString& path)
{
    qsizetype end = path.size();
    // Stops at one character, so that "/" does not shrink to nothing.
    while (end > 1 && path[end - 1] == u'/')
        --end;
    const qsizetype slash = path.lastIndexOf(u'/', end - 1);
    if (slash < 0)
        return path.left(end);
    if (end == 1 && slash == 0)
        return QStringLiteral("/");
    // For "/a/b/", `end` is 4 and `slash` is 2, which leaves the one character at 3.
    return path.mid(slash + 1, end - slash - 1);
}

QString PathText::extension(const QString& path)
{
    const QString last = lastComponent(path);
    const qsizetype dot = last.lastIndexOf(u'.');
    // A dot in front marks a hidden file and not an extension; "a.tar.gz" gives "gz".
    if (dot <= 0)
        return {};
    return last.mid(dot + 1);
}

QString PathText::stem(const QString& path)
{
    const QString last = lastComponent(path);
    const QString ext = extension(path);
    // A name that ends in a dot has an empty extension and stays whole.
    return ext.isEmpty() ? last : last.chopped(ext.size() + 1);
}
