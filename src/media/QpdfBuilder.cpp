#include "QpdfBuilder.h"

#include "PdfBuilder.h"
#include "VipsCodec.h"

#include "AtomicFile.h"
#include "PathText.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryFile>

// The qpdf interfaces without the old PointerHolder.
#define POINTERHOLDER_TRANSITION 4

#include <qpdf/PDFVersion.hh>
#include <qpdf/Pipeline.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFLogger.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Hands what qpdf writes to a Qt device.
class DevicePipeline : public Pipeline {
public:
    explicit DevicePipeline(QIODevice& device)
        : Pipeline("device", nullptr)
        , device(device)
    {
    }

    void write(unsigned char const* data, size_t length) override
    {
        if (device.write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
            throw std::runtime_error("cannot write");
    }

    void finish() override { }

private:
    QIODevice& device;
};

// Stream data waiting in a temporary file until the document is written, so that no more
// than one picture is held in memory at a time.
class Spool {
public:
    struct Region {
        qint64 offset = 0;
        qint64 length = 0;
    };

    bool open() { return file.open(); }

    // Appends what `produce` writes to the pipeline it is given.
    Region append(const std::function<void(Pipeline*)>& produce)
    {
        Region region { file.size(), 0 };
        file.seek(region.offset);
        DevicePipeline sink(file);
        produce(&sink);
        region.length = file.pos() - region.offset;
        return region;
    }

    // Appends what `produce` writes, compressed with Flate.
    Region deflate(const std::function<void(Pipeline*)>& produce)
    {
        return append([&](Pipeline* sink) {
            Pl_Flate flate("flate", sink, Pl_Flate::a_deflate);
            produce(&flate);
            flate.finish();
        });
    }

    void copy(const Region& region, Pipeline* to)
    {
        if (!file.seek(region.offset))
            throw std::runtime_error("cannot read back");
        QByteArray chunk;
        for (qint64 left = region.length; left > 0; left -= chunk.size()) {
            chunk = file.read(std::min<qint64>(left, 1 << 20));
            if (chunk.isEmpty())
                throw std::runtime_error("cannot read back");
            to->write(reinterpret_cast<const unsigned char*>(chunk.constData()), size_t(chunk.size()));
        }
        to->finish();
    }

private:
    QTemporaryFile file { QDir::tempPath() + QStringLiteral("/dovrel-pdf-XXXXXX") };
};

std::shared_ptr<QPDFLogger> silentLogger()
{
    std::shared_ptr<QPDFLogger> logger = QPDFLogger::create();
    logger->setInfo(logger->discard());
    logger->setWarn(logger->discard());
    logger->setError(logger->discard());
    return logger;
}

// A JPEG whose data can stand in the page as it is: upright, small enough, grey or RGB.
bool fitsAsItIs(const PictureCodec::Header& header)
{
    return header.format == PictureCodec::Format::Jpeg && header.orientation == 1
        && std::max(header.size.width(), header.size.height()) <= PdfBuilder::largestSide
        && (header.bands == 1 || header.bands == 3);
}


// Whether an ICC profile describes colours of `colours` channels, read from its header:
// grey for one, RGB for three.
bool profileFits(const QByteArray& profile, int colours)
{
    constexpr qsizetype headerSize = 128;
    if (profile.size() < headerSize)
        return false;
    const QByteArray space = profile.mid(16, 4);
    return (colours == 1 && space == "GRAY") || (colours == 3 && space == "RGB ");
}

// Writes the given channels of each pixel, one row at a time.
void writeChannels(const PictureCodec::Picture& picture, int first, int count, Pipeline* to)
{
    const int width = picture.size.width();
    std::vector<unsigned char> row(size_t(width) * size_t(count));
    const auto* pixels = reinterpret_cast<const unsigned char*>(picture.pixels.constData());
    for (int y = 0; y < picture.size.height(); ++y) {
        const unsigned char* from = pixels + qsizetype(y) * width * picture.channels + first;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < count; ++c)
                row[size_t(x) * size_t(count) + size_t(c)] = from[x * picture.channels + c];
        to->write(row.data(), row.size());
    }
}

class Builder {
public:
    Builder()
        : logger(silentLogger())
    {
        document.setLogger(logger);
        document.setSuppressWarnings(true);
        document.emptyPDF();
    }

    bool start() { return spool.open(); }

    // Adds the pages the file makes; false when it makes none.
    bool add(const QString& path)
    {
        try {
            if (PathText::extension(path).toLower() == QLatin1String("pdf") && addDocument(path))
                return true;
            return addPicture(path);
        } catch (const std::exception&) {
            // The spool could not be written: this file makes no page.
            return false;
        }
    }

    bool write(const QString& target)
    {
        if (pages.getAllPages().empty())
            return false;
        QSaveFile out(target);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        try {
            DevicePipeline sink(out);
            QPDFWriter writer(document);
            writer.setOutputPipeline(&sink);
            writer.setMinimumPDFVersion(highestVersion);
            // Streams of the copied documents go in as they are, undecoded.
            writer.setDecodeLevel(qpdf_dl_none);
            forgetWarnings();
            writer.write();
        } catch (const std::exception&) {
            return false;
        }
        return !anyWarnings() && AtomicFile::commit(out);
    }

private:
    // Damage that a document was read despite has been dealt with by now.
    void forgetWarnings()
    {
        document.getWarnings();
        for (const std::unique_ptr<QPDF>& source : sources)
            source->getWarnings();
    }

    // While writing, a warning means stream data that could not be read: the document
    // would be incomplete.
    bool anyWarnings() const
    {
        return document.anyWarnings()
            || std::any_of(sources.begin(), sources.end(), [](const std::unique_ptr<QPDF>& source) { return source->anyWarnings(); });
    }

    bool addDocument(const QString& path)
    {
        auto source = std::make_unique<QPDF>();
        source->setLogger(logger);
        source->setSuppressWarnings(true);
        int added = 0;
        try {
            source->processFile(QFile::encodeName(path).constData());
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*source).getAllPages()) {
                try {
                    pages.addPage(page, false);
                    ++added;
                } catch (const std::exception&) {
                    // A page that cannot be copied is left out.
                }
            }
            highestVersion = std::max(highestVersion, source->getVersionAsPDFVersion());
        } catch (const std::exception&) {
            if (added == 0)
                return false;
        }
        // The copied pages read their stream data from the source when the document is
        // written.
        sources.push_back(std::move(source));
        return added > 0;
    }

    bool addPicture(const QString& path)
    {
        const std::optional<PictureCodec::Header> header = VipsCodec::header(path);
        if (!header)
            return false;
        if (fitsAsItIs(*header) && addJpeg(path, *header))
            return true;
        const std::optional<PictureCodec::Picture> picture = VipsCodec::decode(path, PdfBuilder::largestSide);
        if (!picture)
            return false;
        const int colours = picture->colourChannels();
        QPDFObjectHandle image = imageStream(picture->size, colours, "/FlateDecode",
            spool.deflate([&](Pipeline* to) { writeChannels(*picture, 0, colours, to); }));
        if (picture->hasAlpha())
            image.getDict().replaceKey("/SMask", imageStream(picture->size, 1, "/FlateDecode",
                spool.deflate([&](Pipeline* to) { writeChannels(*picture, colours, 1, to); })));
        addPage(picture->size, image);
        return true;
    }

    // Copies the file into the spool as it is; false when it does not end as a whole JPEG
    // does.
    bool addJpeg(const QString& path, const PictureCodec::Header& header)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        QByteArray tail;
        const Spool::Region region = spool.append([&](Pipeline* to) {
            while (!file.atEnd()) {
                const QByteArray chunk = file.read(1 << 20);
                if (chunk.isEmpty())
                    break;
                tail = (tail + chunk.right(2)).right(2);
                to->write(reinterpret_cast<const unsigned char*>(chunk.constData()), size_t(chunk.size()));
            }
        });
        // A cut-off JPEG lacks its end marker: decoding decides about it instead.
        if (tail != QByteArray("\xff\xd9", 2) || region.length != file.size())
            return false;
        QPDFObjectHandle image = imageStream(header.size, header.bands, "/DCTDecode", region);
        // A wide-gamut photo keeps its colours only with its own profile.
        if (profileFits(header.iccProfile, header.bands))
            image.getDict().replaceKey("/ColorSpace", iccColourSpace(header.iccProfile, header.bands));
        addPage(header.size, image);
        return true;
    }

    QPDFObjectHandle iccColourSpace(const QByteArray& profile, int colours)
    {
        QPDFObjectHandle stream = document.newStream(profile.toStdString());
        stream.getDict().replaceKey("/N", QPDFObjectHandle::newInteger(colours));
        stream.getDict().replaceKey("/Alternate", QPDFObjectHandle::newName(colours == 1 ? "/DeviceGray" : "/DeviceRGB"));
        QPDFObjectHandle space = QPDFObjectHandle::newArray();
        space.appendItem(QPDFObjectHandle::newName("/ICCBased"));
        space.appendItem(stream);
        return space;
    }

    QPDFObjectHandle imageStream(QSize size, int colours, const char* filter, const Spool::Region& region)
    {
        QPDFObjectHandle image = document.newStream();
        QPDFObjectHandle dictionary = image.getDict();
        dictionary.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
        dictionary.replaceKey("/Subtype", QPDFObjectHandle::newName("/Image"));
        dictionary.replaceKey("/Width", QPDFObjectHandle::newInteger(size.width()));
        dictionary.replaceKey("/Height", QPDFObjectHandle::newInteger(size.height()));
        dictionary.replaceKey("/ColorSpace", QPDFObjectHandle::newName(colours == 1 ? "/DeviceGray" : "/DeviceRGB"));
        dictionary.replaceKey("/BitsPerComponent", QPDFObjectHandle::newInteger(8));
        image.replaceStreamData([this, region](Pipeline* to) { spool.copy(region, to); },
            QPDFObjectHandle::newName(filter), QPDFObjectHandle::newNull());
        return image;
    }

    // A page of `size` points that the image fills.
    void addPage(QSize size, const QPDFObjectHandle& image)
    {
        const QByteArray drawing = QStringLiteral("q %1 0 0 %2 0 0 cm /Im0 Do Q")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .toLatin1();
        QPDFObjectHandle page = QPDFObjectHandle::newDictionary();
        page.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        page.replaceKey("/MediaBox", QPDFObjectHandle::newArray(
            QPDFObjectHandle::Rectangle(0, 0, size.width(), size.height())));
        QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
        xobjects.replaceKey("/Im0", image);
        QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
        resources.replaceKey("/XObject", xobjects);
        page.replaceKey("/Resources", resources);
        page.replaceKey("/Contents", document.newStream(drawing.toStdString()));
        pages.addPage(QPDFPageObjectHelper(document.makeIndirectObject(page)), false);
    }

    std::shared_ptr<QPDFLogger> logger;
    QPDF document;
    QPDFPageDocumentHelper pages { document };
    // Transparency needs 1.4; copied pages may need more.
    PDFVersion highestVersion { 1, 4 };
    std::vector<std::unique_ptr<QPDF>> sources;
    Spool spool;
};

} // namespace

bool QpdfBuilder::write(const QString& target, const QStringList& paths, const PictureCodec::Progress& progress)
{
    Builder builder;
    if (!builder.start())
        return false;
    const qint64 total = paths.size() + 1;
    for (qsizetype at = 0; at < paths.size(); ++at) {
        builder.add(paths[at]);
        if (progress)
            progress(at + 1, total);
    }
    if (!builder.write(target))
        return false;
    if (progress)
        progress(total, total);
    return true;
}
