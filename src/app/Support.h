#pragma once

#include <QString>
#include <QUrl>

// The way users reach the people who make Dovrel.
class Support {
public:
    // A mail to the support address of this build, with a subject and a body that names
    // the version and the platform, ready for the user's mail program.
    static QUrl featureRequestURL();
    // The same mail to `address`, naming `version` (empty when unknown).
    static QUrl featureRequestURL(const QString& address, const QString& version);
    // Hands the feature request to the user's mail program; nothing is told when none takes it.
    static void requestFeature();
};
