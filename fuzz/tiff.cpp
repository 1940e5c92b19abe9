// The TIFF format reading untrusted bytes: the probe, a full load with and without its preview,
// thumbnails of the two sizes the texture picker asks for, the image information, the thumbnail
// sizes, the metadata and the layer mask. Whatever the bytes, each call ends without a crash, a
// hang or an allocation near what a forged directory claims, and what it reports holds. What
// loaded is saved again, with a compression, planar configuration, byte order and block layout
// taken from the input's last byte, and the saved file must load.

#include "document/MetaData.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/FileSaveOptionsTiff.h"
#include "fuzz/SaveAgain.h"
#include "fuzz/TileSweep.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    using namespace Zenfa::Document::FileFormat;
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    // The input as it is, not a copy: a whole file of wide rows can be megabytes.
    QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();
    FileFormatTiff format;
    if (!format.Check(&buffer))
        return 0;

    Zenfa::DataStorage::PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    QImage preview;
    const bool loaded = format.LoadPlane(&buffer, plane, profile, metadata, &preview, nullptr);
    if (loaded && (plane.width() <= 0 || plane.height() <= 0 || preview.isNull() || preview.width() > 256 ||
                   preview.height() > 256 || !profile))
        abort();
    Zenfa::DataStorage::PixelPlane plain;
    Zenfa::Document::MetaData::ptr_t none;
    // Depths without a two-plane reader load only without a preview.
    if (format.LoadPlane(&buffer, plain, profile, none, nullptr, nullptr) && loaded &&
        plain.size() != plane.size())
        abort();
    if (loaded) {
        Zenfa::DataStorage::DataChannel mask(plane.size(), -1);
        format.LoadMask(&buffer, mask);
    }
    for (unsigned side : {100u, 400u}) {
        QImage thumbnail;
        if (format.LoadThumbnail(&buffer, &thumbnail, side, nullptr) &&
            (thumbnail.isNull() || unsigned(thumbnail.width()) > side || unsigned(thumbnail.height()) > side))
            abort();
    }
    ImageInfo info;
    if (format.GetImageInfo(&buffer, &info) && (info.width == 0 || info.height == 0))
        abort();
    format.GetThumbnailSizes(&buffer);
    Zenfa::Document::MetaData::ptr_t more(new Zenfa::Document::MetaData());
    format.LoadMetaInfo(&buffer, more);

    if (loaded && size > 0) {
        const uint8_t choice = data[size - 1];
        static const uint16_t compressions[] = {1, 5, 7, 8, 32773, 1, 5, 8};
        fuzz::saveAgain(format, plane, profile, metadata, 0x1C, true, [choice](FileSaveOptionsBase& base) {
            auto& record = static_cast<FileSaveOptionsTiff&>(base);
            record.Compression = compressions[choice & 7];
            record.Planar = (choice & 8) ? 2 : 1;
            record.Format = (choice & 16) ? 0x4D4D : 0x4949;
            record.Division = uint32_t(choice >> 5) % 3;
        });
    }
    return 0;
}
