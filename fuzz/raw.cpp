// The camera RAW format reading untrusted bytes: the probe, the image information, the thumbnail
// sizes, thumbnails at the two sizes the texture picker asks for, and the metadata into a fresh
// metadata object (with and without the full development record). Whatever the bytes, each call
// ends without a crash or a read outside what LibRaw hands back. LibRaw itself is not instrumented
// and caps its own allocations at 2048 MB, so run with
//   scripts/fuzz.sh raw SECONDS -rss_limit_mb=4096 -malloc_limit_mb=2200
// The target is for the program's code after unpack: the thumbnail records, the camera data and
// the metadata tree above all.

#include "document/MetaData.h"
#include "formats/FileFormatLibRaw.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Zenfa::Document::FileFormat;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();
    FileFormatLibRaw format;
    if (!format.Check(&buffer))
        return 0;
    if (buffer.pos() != 0)
        abort();

    ImageInfo info;
    if (format.GetImageInfo(&buffer, &info) && (info.width == 0 || info.height == 0))
        abort();
    const QList<QSize> sizes = format.GetThumbnailSizes(&buffer);
    if (sizes.size() > 8)
        abort();
    for (uint32_t side : {100u, 400u}) {
        QImage image;
        if (format.LoadThumbnail(&buffer, &image, side, nullptr) && !image.isNull() &&
            image.width() > int(side) && image.height() > int(side))
            abort();
    }
    for (bool keep : {false, true}) {
        format.setKeepRawData(keep);
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData);
        const bool loaded = format.LoadMetaInfo(&buffer, metadata);
        // A load that fails leaves the object as it was: an empty root.
        if (!metadata || (!loaded && !metadata->Root()->Subsections().empty()))
            abort();
    }
    return 0;
}
