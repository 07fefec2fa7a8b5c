#pragma once

#include "PictureCodec.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class PdfPages;

// The picture and PDF code with the libraries it needs (libvips, poppler, qpdf and the
// sixty-odd they bring), a library of its own: loaded when first needed, so that starting
// the program neither waits for those libraries nor holds them.
class MediaModule {
public:
    // What the library offers, as `PictureCodec`, `PdfBuilder` and `PdfPages` describe it.
    struct Functions {
        std::optional<PictureCodec::Header> (*header)(const QString& path);
        std::optional<PictureCodec::Picture> (*decode)(const QString& path, std::optional<int> maxSide);
        std::optional<QByteArray> (*encode)(const QString& path, PictureCodec::Format format,
            std::optional<int> maxSide, double quality, const PictureCodec::Progress& progress);
        std::optional<QByteArray> (*png)(const QByteArray& bytes);
        bool (*canEncode)(PictureCodec::Format format);
        bool (*writePdf)(const QString& target, const QStringList& paths, const PictureCodec::Progress& progress);
        std::unique_ptr<PdfPages> (*openPdf)(const QString& path);
    };
    using Entry = const Functions* (*)();
    static constexpr const char* entrySymbol = "dovrelMedia";
    static constexpr const char* fileName = "dovrel-media.so";

    // The library's functions, loaded on first use from any thread; null when the library
    // cannot be loaded.
    static const Functions* functions();
};
