// The Photoshop format reading untrusted bytes. The first byte selects the road: below 0x80 the
// rest is a file given to the probe, a full load with and without its preview, thumbnails of the
// two sizes the texture picker asks for, the thumbnail sizes, the image information, the metadata
// and the layered document with the option words 0 and 2; from 0x80 on it picks a channel codec
// (PackBits, zip, zip with prediction) and a sample width (8, 16 or 32 bits), a 16-bit word the
// row length, and the rest is decoded row after row into buffers of exactly the row's length.
// Whatever the bytes, each call ends without a crash, a hang or an allocation near what a forged
// header claims. Pictures over 16 megapixels are skipped: they are valid work, only slow. What
// loads is saved again, the image and the document with both option words, and the saved file
// loads: every save succeeds or fails with a text.

#include "document/DocumentData.h"
#include "document/MetaData.h"
#include "formats/FileFormatError.h"
#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdFileStruct.h"
#include "fuzz/TileSweep.h"
#include "pixels/ColorConversion.h"
#include "pixels/PixelPlane.h"

#include "fuzz/FuzzReader.h"
#include "fuzz/GuiApplication.h"
#include "fuzz/SaveAgain.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

// The document saved with its merged image (or a blank one) and loaded again.
void saveDocumentAgain(FileFormatPSD& format, const DocumentList& documents,
                       const Zenfa::DataStorage::PixelPlane& image)
{
    const Zenfa::Document::DocumentData& document = *documents.entries[0].document;
    const Zenfa::ISize size = document.Size();
    if (size.width <= 0 || size.height <= 0 || int64_t(size.width) * size.height > 4096)
        return;
    Zenfa::DataStorage::PixelPlane merged =
        image.size() == size ? image
                             : Zenfa::DataStorage::PixelPlane(document.Channels(), document.DataType(), size,
                                                              document.Profile());
    FileSaveOptionsPtr options = format.CreateSaveOptions(ColorModelOfChannels(merged.channels(0x1FFE)),
                                                          merged.colorType(), size, 0x5C, 0, QString());
    options->usedFeatures = 0x5C;
    format.ExportDocument(options, documents, merged);
    QByteArray saved;
    if (!fuzz::saveToBytes(format, options, saved))
        return;
    QBuffer again(&saved);
    again.open(QIODevice::ReadOnly);
    DocumentList reloaded;
    if (!format.LoadData(&again, reloaded, nullptr))
        abort();
}

void loadFile(QByteArray& bytes)
{
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();
    FileFormatPSD format;
    if (!format.Check(&buffer))
        return;
    ImageInfo info;
    if (format.GetImageInfo(&buffer, &info) && uint64_t(info.width) * info.height > (uint64_t(16) << 20))
        return;
    const QList<QSize> sizes = format.GetThumbnailSizes(&buffer);
    if (sizes.size() > 2)
        abort();
    Zenfa::DataStorage::PixelPlane image;
    for (bool withPreview : {true, false}) {
        Zenfa::DataStorage::PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        QImage preview;
        const bool loaded =
            format.LoadPlane(&buffer, plane, profile, metadata, withPreview ? &preview : nullptr, nullptr);
        if (loaded && (plane.width() <= 0 || plane.height() <= 0 || !profile || preview.width() > 256 ||
                       preview.height() > 256))
            abort();
        if (loaded && !withPreview) {
            image = plane;
            image.setProfile(profile);
            for (uint32_t options : {0u, 2u}) {
                format.SetFlags(options);
                uint32_t available = 0;
                uint32_t lost = 0;
                format.CheckSaveImage(plane, profile, metadata, available, lost);
                fuzz::saveAgain(format, plane, profile, metadata, available, true);
            }
            format.SetFlags(0);
        }
    }
    for (unsigned side : {100u, 400u}) {
        QImage thumbnail;
        if (format.LoadThumbnail(&buffer, &thumbnail, side, nullptr) &&
            (thumbnail.isNull() || unsigned(thumbnail.width()) > side || unsigned(thumbnail.height()) > side))
            abort();
    }
    Zenfa::Document::MetaData::ptr_t more(new Zenfa::Document::MetaData());
    format.LoadMetaInfo(&buffer, more);
    for (uint32_t options : {0u, 2u}) {
        format.SetFlags(options);
        DocumentList documents;
        if (!format.LoadData(&buffer, documents, nullptr))
            continue;
        if (documents.entries.size() != 1 || !documents.entries[0].document ||
            !documents.entries[0].document->Profile())
            abort();
        saveDocumentAgain(format, documents, image);
    }
}

template <class T> void decodeRows(PsdFileStruct& stream, int32_t length)
{
    std::vector<T> row(static_cast<size_t>(length));
    for (int i = 0; i < 64; ++i) {
        int64_t got;
        if constexpr (sizeof(T) == 1)
            got = stream.DecodeUInt8(row.data(), length);
        else if constexpr (sizeof(T) == 2)
            got = stream.DecodeUInt16(row.data(), length);
        else
            got = stream.DecodeFloat(row.data(), length);
        if (got <= 0)
            return;
    }
}

void decodeChannel(uint8_t selector, fuzz::Reader& reader)
{
    const uint8_t k = uint8_t(selector - 0x80);
    const int32_t length = reader.take<uint16_t>() % 4097 + 1;
    QByteArray bytes(reinterpret_cast<const char*>(reader.p), int(reader.n));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();
    PsdFileStruct stream(&buffer, 1);
    stream.SelectCodec(uint16_t(1 + k % 3));
    try {
        switch ((k / 3) % 3) {
        case 0:
            decodeRows<uint8_t>(stream, length);
            break;
        case 1:
            decodeRows<uint16_t>(stream, length);
            break;
        default:
            decodeRows<float>(stream, length);
            break;
        }
    } catch (const FileFormatError&) {
    }
}

} // namespace

// The engine makes its default profiles on first use, once per process; the CMYK one is computed
// from its printing model. Made here, before the first input, that cost is not charged to
// whichever input first meets a CMYK or a gray file.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (int kind = 1; kind <= 5; ++kind)
        (void)Zenfa::DataStorage::defaultProfileOfKind(kind);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    fuzz::Reader reader{data, size};
    const uint8_t selector = reader.take<uint8_t>();
    if (selector < 0x80) {
        // Text layers lay their text out with the toolkit's fonts.
        fuzz::guiApplication();
        QByteArray bytes(reinterpret_cast<const char*>(reader.p), int(reader.n));
        loadFile(bytes);
    } else {
        decodeChannel(selector, reader);
    }
    return 0;
}
