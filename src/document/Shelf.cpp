/*
 * Gives every default shelf a fresh identifier, so two of them do not compare equal.
 */
#include "Shelf.h"

Shelf::Shelf()
    : id(QUuid::createUuid())
    , name(QStringLiteral("Shelf"))
{
}
