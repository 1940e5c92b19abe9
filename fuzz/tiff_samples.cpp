// Runs the one-plane and two-plane TIFF sample readers of every depth and sample format on a
// directory whose fields come from the
// input's head (sizes capped small) and whose strips or tiles are the rest of the input. Checks
// that a read either fails with a message or delivers planes of the directory's size (the
// preview reduced by its divisor), whatever the fields claim about the blocks, and that when
// both roads succeed their image planes are the same.
// Any crash, hang, sanitizer report or broken check is a finding.
//
// Head, one byte each: width - 1, height - 1, depth index (mod 19: bits 1 to 16, then 24, 32 and
// 64), samples - 1 (mod 6),
// photometric (index), flags (bit 0 planar, 1 Predictor 2, 2 tiled, 3 FillOrder 2, 4 big-endian,
// 5 Predictor 3, 6 wide tiles, 7 tall tiles), extra samples (low 7 bits mod 3; bit 7: IEEE
// samples), rows per strip (also the preview size, low 5 bits), ColorMap entries, block count
// (mod 32).

#include "fuzz/FuzzReader.h"
#include "fuzz/TileSweep.h"

#include "formats/FileFormatError.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/TiffFileStruct.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QBuffer>
#include <QByteArray>
#include <QtGlobal>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Zenfa::Document::FileFormat;

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

bool samePixels(const Zenfa::DataStorage::PixelPlane& a, const Zenfa::DataStorage::PixelPlane& b)
{
    const auto format = a.pixelFormat();
    if (a.size() != b.size() || format.count() != b.pixelFormat().count() || a.colorType() != b.colorType())
        return false;
    const unsigned stride = unsigned(a.width()) * format.pixelSize();
    std::vector<uint8_t> x(size_t(stride) * a.height()), y(x.size());
    const Zenfa::IRect rect(0, 0, a.width(), a.height());
    Zenfa::DataStorage::tGetData<Zenfa::DataStorage::PixelPlane>(a, rect, x.data(), stride, format);
    Zenfa::DataStorage::tGetData<Zenfa::DataStorage::PixelPlane>(b, rect, y.data(), stride, format);
    return x == y;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    fuzz::Reader in{data, size};
    const uint32_t width = uint32_t(in.take() % 64) + 1;
    const uint32_t height = uint32_t(in.take() % 64) + 1;
    static const uint32_t depths[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 24, 32, 64};
    const uint32_t bits = depths[in.take() % 19];
    const uint32_t samples = uint32_t(in.take() % 6) + 1;
    static const uint32_t photometrics[] = {0, 1, 2, 3, 4, 5, 6, 8, 32844, 32845};
    const uint32_t photometric = photometrics[in.take() % 10];
    const uint8_t flags = in.take();
    const uint8_t extraByte = in.take();
    const uint32_t extras = (extraByte & 0x7F) % 3;
    const uint32_t rowsPerStrip = in.take();
    const uint32_t mapEntries = in.take();
    const uint32_t blocks = uint32_t(in.take() % 32) + 1;

    QByteArray body(reinterpret_cast<const char*>(in.p), int(in.n));
    QBuffer device(&body);
    device.open(QIODevice::ReadOnly);
    const auto fill = [&](TiffFileStruct& s) {
        s.ResetDirectoryFields(1);
        s.ImageWidth = width;
        s.ImageLength = height;
        s.RowsPerStrip = rowsPerStrip;
        s.BitsPerSample = bits;
        s.SamplesPerPixel = samples;
        s.PhotometricInterpretation = photometric;
        s.SampleFormat = extraByte & 0x80 ? 3 : 1;
        s.PlanarConfiguration = flags & 1 ? 2 : 1;
        s.Predictor = flags & 0x20 ? 3 : flags & 2 ? 2 : 1;
        s.FillOrder = flags & 8 ? 2 : 1;
        if (flags & 4) {
            s.Tiled = true;
            s.TileWidth = flags & 0x40 ? 32 : 16;
            s.TileLength = flags & 0x80 ? 32 : 16;
        }
        for (uint32_t i = 0; i < extras; ++i)
            s.ExtraSamples.push_back(i + 1);
        // The ColorMap's values are read from the body's start; the blocks are spread over it.
        for (uint32_t i = 0; i < mapEntries; ++i) {
            const uint32_t at = (i * 6) % uint32_t(body.size() + 1);
            const auto byte = [&](uint32_t k) {
                return k < uint32_t(body.size()) ? uint8_t(body[int(k)]) : 0;
            };
            s.ColorMap.push_back({uint16_t(byte(at) << 8 | byte(at + 1)),
                                  uint16_t(byte(at + 2) << 8 | byte(at + 3)),
                                  uint16_t(byte(at + 4) << 8 | byte(at + 5))});
        }
        for (uint32_t i = 0; i < blocks; ++i)
            s.BlockOffsets.push_back(uint32_t(uint64_t(body.size()) * i / blocks));
    };
    TiffFileStruct stream(&device, flags & 0x10 ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
    fill(stream);

    // The two-plane road on a stream of its own with the same fields.
    const uint32_t previewSize = rowsPerStrip & 31;
    Zenfa::DataStorage::PixelPlane image, preview;
    bool twoPlanes = true;
    {
        TiffFileStruct two(&device, flags & 0x10 ? BaseReadWrite::BigEndian : BaseReadWrite::LittleEndian);
        fill(two);
        try {
            FileFormatTiff::ReadSamples(two, image, preview, previewSize, nullptr);
        } catch (const FileFormatError& e) {
            if (e.Message().isEmpty())
                std::abort();
            twoPlanes = false;
        }
    }
    if (twoPlanes) {
        const uint32_t f = PreviewDivisor(width, height, previewSize);
        if (uint32_t(image.width()) != width || uint32_t(image.height()) != height ||
            uint32_t(preview.width()) != (width + f - 1) / f ||
            uint32_t(preview.height()) != (height + f - 1) / f)
            std::abort();
    }

    Zenfa::DataStorage::PixelPlane plane;
    try {
        FileFormatTiff::ReadSamples(stream, plane, 1, nullptr);
    } catch (const FileFormatError& e) {
        if (e.Message().isEmpty())
            std::abort();
        return 0;
    }
    if (uint32_t(plane.width()) != width || uint32_t(plane.height()) != height)
        std::abort();
    if (twoPlanes && !samePixels(image, plane))
        std::abort();
    return 0;
}
