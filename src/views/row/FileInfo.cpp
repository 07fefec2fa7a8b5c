/*
 * Describes a file from its size on disk and a type looked up by extension alone, so even a file
 * that is gone still gets a type name.
 */
#include "FileInfo.h"

#include "PathText.h"
#include "UniformType.h"

#include <QFileInfo>
#include <QLocale>

QString FileInfo::sizeAndType(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return tr("Folder");
    const QString type = typeName(path);
    if (!info.exists())
        return type;
    // Whole kilobytes, megabytes and more with one decimal, as file managers show sizes.
    const int decimals = info.size() < 1000 * 1000 ? 0 : 1;
    // SI units count in thousands: 2,400,000 bytes give "2.4 MB" in English, 2,400 bytes "2 kB".
    return QLocale().formattedDataSize(info.size(), decimals, QLocale::DataSizeSIFormat) + QStringLiteral(", ") + type;
}

QString FileInfo::typeName(const QString& path)
{
    const std::optional<UniformType> type = UniformType::byExtension(PathText::extension(path), UniformType::data());
    if (!type || type->isDynamic())
        return tr("File");
    return type->localizedDescription().value_or(tr("File"));
}
