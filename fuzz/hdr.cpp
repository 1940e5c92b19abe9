// Radiance pictures from untrusted bytes: the probe, a full load with its preview, the metadata,
// the image information and thumbnails of 64 and 600 pixels; and the run-length scanline decoder
// alone, with a scanline length taken from the first two bytes. Whatever the bytes, each call ends
// without a crash, a hang or an allocation near what a forged size claims. Pictures over 16
// megapixels are skipped: they are valid work, only slow.

#include "document/MetaData.h"
#include "formats/BaseReadWrite.h"
#include "formats/hdr/FileFormatHDR.h"
#include "formats/hdr/HdrCodecs.h"
#include "fuzz/TileSweep.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    using namespace Zenfa::Document::FileFormat;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));

    if (size >= 2) {
        const int32_t request = int32_t(data[0] | data[1] << 8) * 4;
        QByteArray coded = bytes.mid(2);
        QBuffer codedBuffer(&coded);
        if (!codedBuffer.open(QIODevice::ReadOnly))
            abort();
        BaseReadWrite stream(&codedBuffer, BaseReadWrite::BigEndian);
        Codecs::NewRleCodec codec(&stream);
        std::vector<uint8_t> scanline(size_t(request) + 1);
        const int64_t got = codec.DecodeUInt8(scanline.data(), request);
        if (got < 0 || got > request)
            abort();
    }

    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        abort();
    FileFormatHDR format;
    if (!format.Check(&buffer))
        return 0;
    ImageInfo info;
    if (format.GetImageInfo(&buffer, &info) && uint64_t(info.width) * info.height > (uint64_t(16) << 20))
        return 0;
    if (format.GetThumbnailSizes(&buffer).size() > 1)
        abort();

    Zenfa::DataStorage::PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    QImage preview;
    if (format.LoadPlane(&buffer, plane, profile, metadata, &preview, nullptr) &&
        (plane.width() <= 0 || plane.height() <= 0 || preview.width() > 256 || preview.height() > 256))
        abort();
    for (unsigned side : {64u, 600u}) {
        QImage thumbnail;
        if (format.LoadThumbnail(&buffer, &thumbnail, side, nullptr) &&
            (thumbnail.isNull() || unsigned(thumbnail.width()) > side || unsigned(thumbnail.height()) > side))
            abort();
    }
    Zenfa::Document::MetaData::ptr_t more(new Zenfa::Document::MetaData());
    format.LoadMetaInfo(&buffer, more);
    return 0;
}
