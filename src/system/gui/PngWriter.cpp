/*
 * Turns a picture into PNG bytes in memory with libpng. encode brings the rows into a layout
 * libpng takes as it is, lends it the texts and owns its structures; write makes the calls that
 * produce the file, and append gathers their output. An error inside write jumps back to its start
 * and comes out as an empty result.
 */
#include "PngWriter.h"

#include <png.h>
#include <zlib.h>

#include <vector>

namespace {
void append(png_structp writer, png_bytep bytes, size_t size)
{
    static_cast<QByteArray*>(png_get_io_ptr(writer))->append(reinterpret_cast<const char*>(bytes), qsizetype(size));
}

void flush(png_structp)
{
}

// libpng's own handlers print; the program stays quiet.
[[noreturn]] void fail(png_structp writer, png_const_charp)
{
    // Lands at the setjmp in write, which then returns false.
    png_longjmp(writer, 1);
}

void ignore(png_structp, png_const_charp)
{
}

// Kept apart from anything that would need unwinding, since libpng leaves by a jump.
bool write(png_structp writer, png_infop info, const QImage& rows, png_textp texts, int textCount)
{
    if (setjmp(png_jmpbuf(writer)))
        return false;
    const bool alpha = rows.format() == QImage::Format_RGBA8888;
    png_set_IHDR(writer, info, png_uint_32(rows.width()), png_uint_32(rows.height()), 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
        PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_compression_level(writer, 1);
    png_set_compression_strategy(writer, Z_RLE);
    if (textCount > 0)
        png_set_text(writer, info, texts, textCount);
    // Writes the header and the text chunks set so far, so both must be set before it.
    png_write_info(writer, info);
    // Scan lines are padded to four bytes (5 RGB pixels fill 15 of 16), so each row is passed by
    // its own pointer.
    for (int y = 0; y < rows.height(); ++y)
        png_write_row(writer, rows.constScanLine(y));
    png_write_end(writer, nullptr);
    return true;
}
}

QByteArray PngWriter::encode(const QImage& image, const QList<std::pair<QByteArray, QByteArray>>& texts)
{
    if (image.isNull())
        return {};
    const QImage rows = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    std::vector<png_text> chunks(size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        chunks[size_t(i)].compression = PNG_TEXT_COMPRESSION_NONE;
        // Only libpng's field type needs the cast; the bytes stay owned by `texts`, which outlives
        // the writing.
        chunks[size_t(i)].key = const_cast<char*>(texts[i].first.constData());
        chunks[size_t(i)].text = const_cast<char*>(texts[i].second.constData());
        chunks[size_t(i)].text_length = size_t(texts[i].second.size());
    }
    QByteArray png;
    png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, ignore);
    png_infop info = writer ? png_create_info_struct(writer) : nullptr;
    if (!info) {
        // Also reached with a null writer, which libpng accepts here.
        png_destroy_write_struct(&writer, nullptr);
        return {};
    }
    png_set_write_fn(writer, &png, append, flush);
    const bool written = write(writer, info, rows, chunks.data(), int(chunks.size()));
    png_destroy_write_struct(&writer, &info);
    return written ? png : QByteArray();
}

