// Hands the input to the WebP format as a file: the probe, the full load with a preview, the
// thumbnails at 100 and 400, the image information, the thumbnail sizes and the metadata load.
// Inputs whose first frame claims more than 16 megapixels only go through the probe and the
// image information: decoding them would spend the run on the allocation alone. A small loaded
// image is saved again, metadata on, and the result must load.
// Any crash, hang or sanitizer report is a finding.

#include "document/MetaData.h"
#include "formats/webp/FileFormatWebp.h"
#include "fuzz/SaveAgain.h"
#include "fuzz/TileSweep.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>

using namespace Zenfa::Document::FileFormat;

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FileFormatWebp format;
    if (!format.Check(&buffer))
        return 0;
    ImageInfo info;
    format.GetImageInfo(&buffer, &info);
    if (uint64_t(info.width) * info.height > (uint64_t(16) << 20))
        return 0;
    Zenfa::DataStorage::PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    QImage preview;
    format.LoadPlane(&buffer, plane, profile, metadata, &preview, nullptr);
    QImage thumbnail;
    format.LoadThumbnail(&buffer, &thumbnail, 100, nullptr);
    format.LoadThumbnail(&buffer, &thumbnail, 400, nullptr);
    format.GetThumbnailSizes(&buffer);
    Zenfa::Document::MetaData::ptr_t meta(new Zenfa::Document::MetaData());
    format.LoadMetaInfo(&buffer, meta);

    fuzz::saveAgain(format, plane, profile, metadata, 0x18, true);
    return 0;
}
