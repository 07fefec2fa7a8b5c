/*
 * Stateless picture reading and conversion, in which a libvips error comes back as an empty
 * result, not an exception.
 */
#pragma once

#include "PictureCodec.h"

// The work `PictureCodec` describes, done with libvips.
class VipsCodec {
public:
    static std::optional<PictureCodec::Header> header(const QString& path);
    static std::optional<PictureCodec::Picture> decode(const QString& path, std::optional<int> maxSide);
    static std::optional<QByteArray> encode(const QString& path, PictureCodec::Format format,
        std::optional<int> maxSide, double quality, const PictureCodec::Progress& progress);
    // Bytes already in PNG are returned unchanged after a full trial decode.
    static std::optional<QByteArray> png(const QByteArray& bytes);
    static bool canEncode(PictureCodec::Format format);
};
