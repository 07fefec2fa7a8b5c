/*
 * Opens the user's settings under fixed organization and application names.
 */
#include "Preferences.h"

QSettings Preferences::open()
{
    // QSettings cannot be copied: the returned temporary is built directly in the caller's object.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Dovrel"), QStringLiteral("Dovrel"));
}
