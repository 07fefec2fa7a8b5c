/*
 * Hands the picture work to a table of functions that MediaModule gives out, so no pixels are
 * handled here. The table is asked for anew in each operation, and a null one becomes an empty
 * result, or false from `canEncode`. The result alone therefore does not tell a missing table from
 * a picture that could not be read. Only the check of type identifiers works without the table.
 */
#include "PictureCodec.h"

#include "MediaModule.h"

#include <QStringList>

bool PictureCodec::readsType(const QString& identifier)
{
    // Built once, on the first call. The match is exact and case-sensitive, so a MIME name such as
    // "image/png" is not found here and must first be turned into its identifier.
    static const QStringList identifiers = { QStringLiteral("public.png"), QStringLiteral("public.jpeg"),
        QStringLiteral("public.heic"), QStringLiteral("com.compuserve.gif"), QStringLiteral("public.tiff"),
        QStringLiteral("org.webmproject.webp"), QStringLiteral("com.microsoft.bmp") };
    return identifiers.contains(identifier);
}

std::optional<PictureCodec::Header> PictureCodec::header(const QString& path)
{
    const MediaModule::Functions* media = MediaModule::functions();
    return media ? media->header(path) : std::nullopt;
}

std::optional<QSize> PictureCodec::pixelSize(const QString& path)
{
    const std::optional<Header> found = header(path);
    if (!found)
        return std::nullopt;
    return found->size;
}

std::optional<PictureCodec::Picture> PictureCodec::decode(const QString& path, std::optional<int> maxSide)
{
    const MediaModule::Functions* media = MediaModule::functions();
    return media ? media->decode(path, maxSide) : std::nullopt;
}

std::optional<QByteArray> PictureCodec::encode(const QString& path, Format format,
    std::optional<int> maxSide, double quality, const Progress& progress)
{
    const MediaModule::Functions* media = MediaModule::functions();
    return media ? media->encode(path, format, maxSide, quality, progress) : std::nullopt;
}

std::optional<QByteArray> PictureCodec::png(const QByteArray& bytes)
{
    const MediaModule::Functions* media = MediaModule::functions();
    return media ? media->png(bytes) : std::nullopt;
}

bool PictureCodec::canEncode(Format format)
{
    const MediaModule::Functions* media = MediaModule::functions();
    return media && media->canEncode(format);
}
