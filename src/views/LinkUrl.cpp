/*
 * Parses strictly and demands a scheme, so "example.com" alone gives nothing.
 */
#include "LinkUrl.h"

std::optional<QUrl> LinkUrl::parse(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return std::nullopt;
    return url;
}
