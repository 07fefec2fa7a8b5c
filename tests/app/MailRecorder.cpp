/*
 * Receives mailto links in the slot named open, which Qt finds by that string, until the
 * destructor unregisters it.
 */
#include "MailRecorder.h"

#include <QDesktopServices>

MailRecorder::MailRecorder()
{
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open");
}

MailRecorder::~MailRecorder()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
}

void MailRecorder::open(const QUrl& url)
{
    opened.append(url);
}
