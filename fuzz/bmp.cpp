// The bitmap format reading untrusted bytes: the probe, a full load with its preview, thumbnails of
// the two sizes the texture picker asks for, the image information, the thumbnail sizes and the
// metadata. Whatever the bytes, each call ends without a crash, a hang or an allocation near what
// a forged header claims. Pictures over 16 megapixels are skipped: they are valid work, only slow.

#include "document/MetaData.h"
#include "formats/bmp/FileFormatBMP.h"
#include "fuzz/TileSweep.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    using namespace Zenfa::Document::FileFormat;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();
    FileFormatBMP format;
    if (!format.Check(&buffer))
        return 0;

    ImageInfo info;
    if (format.GetImageInfo(&buffer, &info) && uint64_t(info.width) * info.height > (uint64_t(16) << 20))
        return 0;
    const QList<QSize> sizes = format.GetThumbnailSizes(&buffer);
    if (sizes.size() > 1)
        abort();

    Zenfa::DataStorage::PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    QImage preview;
    if (format.LoadPlane(&buffer, plane, profile, metadata, &preview, nullptr) &&
        (plane.width() <= 0 || plane.height() <= 0 || !profile || preview.width() > 256 ||
         preview.height() > 256))
        abort();
    for (unsigned side : {100u, 400u}) {
        QImage thumbnail;
        if (format.LoadThumbnail(&buffer, &thumbnail, side, nullptr) &&
            (thumbnail.isNull() || unsigned(thumbnail.width()) > side || unsigned(thumbnail.height()) > side))
            abort();
    }
    Zenfa::Document::MetaData::ptr_t more(new Zenfa::Document::MetaData());
    format.LoadMetaInfo(&buffer, more);
    return 0;
}
