// The PNG format reading untrusted bytes: the probe, a full load with its preview, thumbnails of
// the two sizes the texture picker asks for, the image information and the metadata. Whatever
// the bytes, each call ends without a crash, a hang or an allocation near what a forged header
// claims. What loaded is saved again, metadata on, and the result must load: a save either
// succeeds or fails with a text.

#include "document/MetaData.h"
#include "formats/png/FileFormatPNG.h"
#include "fuzz/SaveAgain.h"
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
    FileFormatPNG format;
    if (!format.Check(&buffer))
        return 0;

    Zenfa::DataStorage::PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    QImage preview;
    if (format.LoadPlane(&buffer, plane, profile, metadata, &preview, nullptr) &&
        (plane.width() <= 0 || plane.height() <= 0 || preview.width() > 256 || preview.height() > 256))
        abort();
    for (unsigned side : {100u, 400u}) {
        QImage thumbnail;
        if (format.LoadThumbnail(&buffer, &thumbnail, side, nullptr) &&
            (thumbnail.isNull() || unsigned(thumbnail.width()) > side || unsigned(thumbnail.height()) > side))
            abort();
    }
    ImageInfo info;
    format.GetImageInfo(&buffer, &info);
    Zenfa::Document::MetaData::ptr_t more(new Zenfa::Document::MetaData());
    format.LoadMetaInfo(&buffer, more);

    fuzz::saveAgain(format, plane, profile, metadata, 0x1C, true);
    return 0;
}
