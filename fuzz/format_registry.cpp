// The format registry reading untrusted bytes from a device, as the texture archive does: a
// picture and thumbnails of both sizes its callers ask for. The first byte picks the extension,
// and so the format tried first. Whatever the bytes, each load ends without a crash, a hang or an
// allocation near what a forged header claims.

#include "formats/FileFormatManager.h"
#include "fuzz/TileSweep.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    static const char* const extensions[] = {"png",  "bmp",  "jpg", "jpeg", "tif",
                                             "tiff", "webp", "nef", "dng",  "xyz"};
    if (size < 1)
        return 0;
    const QString extension =
        QString::fromLatin1(extensions[data[0] % (sizeof(extensions) / sizeof(extensions[0]))]);
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), int(size - 1));
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();

    Zenfa::Document::FileFormat::FileFormatManager registry(nullptr);
    registry.SetOption(true);
    Zenfa::DataStorage::PixelPlane plane;
    if (registry.LoadImageFromDevice(&buffer, extension, &plane) &&
        (plane.width() <= 0 || plane.height() <= 0))
        abort();
    for (unsigned side : {100u, 400u}) {
        buffer.seek(0);
        QImage thumbnail;
        if (registry.LoadThumbnailFromDevice(&buffer, extension, &thumbnail, side) &&
            (thumbnail.isNull() || unsigned(thumbnail.width()) > side || unsigned(thumbnail.height()) > side))
            abort();
    }
    return 0;
}
