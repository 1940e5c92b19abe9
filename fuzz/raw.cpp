// The camera RAW format reading untrusted bytes: the probe, the image information, the thumbnail
// sizes, thumbnails at the two sizes the texture picker asks for, the metadata into a fresh
// metadata object (with and without the full development record), and the developed plane with
// and without metadata (keeping the raw data) and preview. Whatever the bytes, each call
// ends without a crash or a read outside what LibRaw hands back. LibRaw itself is not instrumented;
// the format holds the raw frame a header claims to what the file's bytes can carry before LibRaw
// allocates it, so run with (the sanitizer's default quarantine alone nears the resident limit)
//   ASAN_OPTIONS=quarantine_size_mb=64 scripts/fuzz.sh raw SECONDS -rss_limit_mb=512 -malloc_limit_mb=256
// The target is for the program's code after unpack: the thumbnail records, the camera data and
// the metadata tree above all.

#include "document/MetaData.h"
#include "formats/raw/FileFormatLibRaw.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QCoreApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// An application object for the whole process, as the program has: the main thread's per-thread
// pixel buffers (of the grey-to-RGB copy) stay held by the toolkit's thread data until exit.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_raw";
    static char* argv[] = {name, nullptr};
    [[maybe_unused]] static QCoreApplication* const app = new QCoreApplication(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace Zenfa::Document::FileFormat;
    ensureApplication();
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
    for (bool full : {false, true}) {
        format.setKeepRawData(full);
        Zenfa::DataStorage::PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        if (full)
            metadata = Zenfa::Document::MetaData::ptr_t(new Zenfa::Document::MetaData);
        QImage preview;
        const bool developed = format.LoadPlane(&buffer, plane, profile, metadata, full ? &preview : nullptr, nullptr);
        // A developed plane is 16-bit red, green, blue and alpha; a failed load leaves every output.
        if (developed && (plane.channels() != 0x201C || plane.channelType(0) != -2 || plane.width() < 1))
            abort();
        if (!developed && (plane.width() != 0 || profile || !preview.isNull() ||
                           (metadata && !metadata->Root()->Subsections().empty())))
            abort();
    }
    return 0;
}
