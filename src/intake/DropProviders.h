#pragma once

#include "DropProvider.h"

#include <QList>

class QMimeData;

// Turns what was dropped into providers: one per dropped file, otherwise one for the whole
// drop offering its formats as type identifiers.
class DropProviders {
public:
    // The loads read `data` when they are started, so start them while the drop is handled.
    static QList<DropProvider> from(const QMimeData& data);
};
