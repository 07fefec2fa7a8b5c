/*
 * Loads two catalogues for the default locale, Qt's first and then the embedded one, and installs
 * each that was found.
 */
#include "Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void Translations::install()
{
    const QLocale locale;
    // Owned by the application, which keeps them for its whole run.
    auto* qt = new QTranslator(QCoreApplication::instance());
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    auto* own = new QTranslator(QCoreApplication::instance());
    // Installed last, so it is searched before Qt's; a text neither holds stays as written.
    if (own->load(locale, QStringLiteral("dovrel"), QStringLiteral("_"), QStringLiteral(":/dovrel/i18n")))
        QCoreApplication::installTranslator(own);
}
