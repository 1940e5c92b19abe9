// The RAW sensor readers on a LibRaw processor whose public data come from the bytes: sizes,
// margins, colour count, filter word, colour letters, X-Trans pattern, row pitch, the layout
// flags and the samples. Whatever they say, a read ends with a plane of the record's output size
// or a refusal that leaves the plane alone, never a read outside the sample buffer. The rest of
// the development then runs on what was read: linearisation, the demosaic step (every kernel,
// X-Trans included), the pixel-aspect scaling with the decoder's aspect, the roll-off and the
// colour conversions with the record's matrix; their refusals are errors, never crashes.
//
// Layout: flags byte, raw width and height (one byte each, 1..64), visible width and height
// reductions, left and top margins, colours, filter word (4 bytes, little-endian), 4 letters,
// 36 X-Trans entries, pitch padding, then the samples (16-bit little-endian, zero when short).
// Flags: 1 full colour, 2 Fuji (fuji_width set), 4 direct RAF camera, 8 DNG, 16 EXR, 32 forced
// GMCY, 64 forced RGBG, 128 a black level given.

#include "formats/FileFormatError.h"
#include "formats/raw/RawCameraSensor.h"
#include "formats/raw/RawColorSteps.h"
#include "formats/raw/RawDeMosaicStep.h"
#include "formats/raw/RawImageRecord.h"
#include "formats/raw/RawProcessing.h"
#include "formats/raw/RawReaders.h"
#include "formats/raw/RawWhitePoint.h"
#include "fuzz/TileSweep.h"
#include "linalg/MatrixRoutines.h"
#include "pixels/PixelPlane.h"

#include <libraw/libraw.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr size_t kHeader = 1 + 2 + 2 + 2 + 1 + 4 + 4 + 36 + 1;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    using namespace Zenfa::DataStorage;
    if (size < kHeader)
        return 0;
    const uint8_t flags = data[0];
    const uint32_t rawWidth = 1 + data[1] % 64;
    const uint32_t rawHeight = 1 + data[2] % 64;
    const uint32_t left = data[5] % 8;
    const uint32_t top = data[6] % 8;
    const uint32_t width = rawWidth > data[3] % 16 ? rawWidth - data[3] % 16 : 1;
    const uint32_t height = rawHeight > data[4] % 16 ? rawHeight - data[4] % 16 : 1;
    const uint32_t pitch = rawWidth * 2 + data[kHeader - 1] % 8 - 2; // a short pitch as well

    auto processor = std::make_unique<LibRaw>(0);
    libraw_data_t& d = processor->imgdata;
    d.idata.colors = 1 + data[7] % 4;
    std::memcpy(&d.idata.filters, data + 8, 4);
    std::memcpy(d.idata.cdesc, data + 12, 4);
    d.idata.cdesc[4] = 0;
    for (int i = 0; i < 36; ++i)
        d.idata.xtrans[i / 6][i % 6] = char(data[16 + i] % 5);
    if (flags & 1)
        d.idata.filters = 0;
    if (flags & 2)
        d.rawdata.ioparams.fuji_width = rawWidth / 2;
    if (flags & 8)
        d.idata.dng_version = 0x01040000;
    d.color.raw_bps = 8 + data[7] / 4 % 9;
    if (flags & 128)
        d.color.cblack[6] = data[7];
    d.color.cblack[4] = d.color.cblack[5] = 1;
    d.sizes.raw_width = d.rawdata.sizes.raw_width = uint16_t(rawWidth);
    d.sizes.raw_height = d.rawdata.sizes.raw_height = uint16_t(rawHeight);
    d.sizes.width = d.rawdata.sizes.width = uint16_t(width);
    d.sizes.height = d.rawdata.sizes.height = uint16_t(height);
    d.sizes.left_margin = d.rawdata.sizes.left_margin = uint16_t(left);
    d.sizes.top_margin = d.rawdata.sizes.top_margin = uint16_t(top);
    d.sizes.raw_pitch = d.rawdata.sizes.raw_pitch = pitch;

    // What LibRaw would hand over: pitch x rows of the sample buffer, four samples per site for
    // the colour images.
    const size_t sites = size_t(rawWidth) * rawHeight;
    std::vector<uint16_t> samples(std::max(size_t(pitch) * rawHeight / 2 + 1, sites * 4), 0);
    std::memcpy(samples.data(), data + kHeader, std::min((size - kHeader) / 2 * 2, samples.size() * 2));
    std::vector<uint16_t> three(samples.begin(), samples.begin() + sites * 3);
    d.rawdata.raw_image = samples.data();
    if (flags & 1) {
        if (data[7] & 0x10)
            d.rawdata.color4_image = reinterpret_cast<uint16_t(*)[4]>(samples.data());
        if (data[7] & 0x20)
            d.rawdata.color3_image = reinterpret_cast<uint16_t(*)[3]>(three.data());
        if (data[7] & 0x40)
            d.rawdata.raw_image = nullptr;
    }

    RawImageRecord record;
    FillCameraSensor(record, *processor);
    record.IsExr = flags & 16;
    record.IsDirectRafCamera = flags & 4;
    record.IsGmcy = record.IsGmcy || (flags & 32);
    record.IsRgbg = record.IsRgbg || (flags & 64);

    PixelPlane plane;
    bool read = false;
    try {
        read = ReadImage(record, *processor, plane);
    } catch (const Zenfa::Document::FileFormat::FileFormatError&) {
    }
    d.rawdata.raw_image = nullptr;
    d.rawdata.color3_image = nullptr;
    d.rawdata.color4_image = nullptr;
    if (read) {
        if (uint32_t(plane.width()) != record.OutputWidth || uint32_t(plane.height()) != record.OutputHeight)
            abort();
        if (record.CFAPattern.size() < 16 && !record.IsFullColor)
            abort();
        using namespace Zenfa::Document::FileFormat;
        // The decoder's pixel aspect, from 1/16 to 2 (a tiny one is refused by the size check).
        record.PixelAspect = float(1 + data[7] % 32) / 16.0f;
        record.WhiteLevel = std::max(1u, record.WhiteLevel);
        try {
            FillCameraSensorWithExtendedData(record, *processor);
            BuildLinearizationTable(record);
            FillToneTable(record);
            Linearize(record, plane, nullptr);
            ComputeWhitePoint(record);
            const int kernel = RawDeMosaic(record, plane, nullptr);
            if ((kernel == 0) != record.IsFullColor)
                abort();
            if (kernel == -1)
                return 0;
            ScaleRaw(record, plane, nullptr);
            RollOffHighlights(record, plane, nullptr);
            CameraToProPhoto(plane, record.CameraToPCS, nullptr);
            FromProPhoto(plane, nullptr);
        } catch (const FileFormatError&) {
        } catch (const Zenfa::MatrixError&) {
        }
    } else if (plane.width() != 0) {
        abort();
    }
    return 0;
}
