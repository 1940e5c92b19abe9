// Hands the input to the JPEG format as a file: the probe, the full load with a preview, the
// thumbnails at 100 and 400, the image information, the thumbnail sizes and the metadata load.
// Every operation must answer by its result; any crash, hang or sanitizer report is a finding.
// A small loaded image is saved again, metadata on, and the result must load; a failed save must
// give a text.

#include "document/MetaData.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "fuzz/SaveAgain.h"
#include "fuzz/TileSweep.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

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
    FileFormatJpeg format;
    if (!format.Check(&buffer))
        return 0;
    Zenfa::DataStorage::PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    QImage preview;
    format.LoadPlane(&buffer, plane, profile, metadata, &preview, nullptr);
    QImage thumbnail;
    format.LoadThumbnail(&buffer, &thumbnail, 100, nullptr);
    format.LoadThumbnail(&buffer, &thumbnail, 400, nullptr);
    ImageInfo info;
    format.GetImageInfo(&buffer, &info);
    format.GetThumbnailSizes(&buffer);
    Zenfa::Document::MetaData::ptr_t meta(new Zenfa::Document::MetaData());
    format.LoadMetaInfo(&buffer, meta);

    fuzz::saveAgain(format, plane, profile, metadata, 0x18, false);
    return 0;
}
