#include "Support.h"

#include "Desktop.h"

#include <QUrlQuery>

namespace {
// Every character but the unreserved ones is encoded, so no mail program reads a "+" as
// a space or a line break as the end of the address.
QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}
}

QUrl Support::featureRequestURL()
{
    return featureRequestURL(QStringLiteral(DOVREL_SUPPORT_ADDRESS), QStringLiteral(DOVREL_VERSION));
}

QUrl Support::featureRequestURL(const QString& address, const QString& version)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), encoded(QStringLiteral("Dovrel: a feature I would like")));
    query.addQueryItem(QStringLiteral("body"),
        encoded(QStringLiteral("What I would like Dovrel to do:\n\n\n\n(Dovrel ") + version + QStringLiteral(", Linux)")));
    url.setQuery(query);
    if (!url.isValid())
        return QUrl(QStringLiteral("mailto:") + address);
    return url;
}

void Support::requestFeature()
{
    Desktop::open(featureRequestURL());
}
