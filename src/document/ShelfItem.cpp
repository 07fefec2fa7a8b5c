/*
 * Judges pictures by the path's extension alone, whatever its letter case; the file is neither
 * opened nor required to exist.
 */
#include "ShelfItem.h"

#include "PathText.h"

#include <QStringList>

bool ShelfItem::isImage() const
{
    if (kind != ItemKind::File)
        return false;
    static const QStringList pictures { "png", "jpg", "jpeg", "heic", "gif", "tiff", "webp", "bmp" };
    return pictures.contains(PathText::extension(path).toLower());
}
