// The camera RAW format reading untrusted bytes: the probe, the image information, the thumbnail
// sizes and thumbnails at the two sizes the texture picker asks for. Whatever the bytes, each call
// ends without a crash or a read outside what LibRaw hands back. LibRaw itself is not instrumented
// and caps its own allocations at 2048 MB, so run with
//   scripts/fuzz.sh raw SECONDS -rss_limit_mb=4096 -malloc_limit_mb=2200
// The target is for the program's code after unpack: the thumbnail records above all.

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
    return 0;
}
