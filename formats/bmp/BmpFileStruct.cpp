#include "formats/bmp/BmpFileStruct.h"

#include "colour/ProfileRegistry.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/PlaneRowBand.h"
#include "formats/bmp/BmpCodecs.h"
#include "formats/bmp/FileFormatBMP.h"
#include "formats/png/PngFileStruct.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

// A run-length picture of up to this many pixels is decoded whatever the file's size.
constexpr uint64_t kFreeRunLengthPixels = uint64_t(1) << 22;
constexpr uint64_t kRunLengthPixelsPerByte = 256;

Zenfa::DataStorage::ChannelSet channelsOf(uint32_t colorModel)
{
    return colorModel == 1 ? 0x2002 : 0x201C;
}

// Red, green, blue of every possible index; indices the palette does not hold give opaque black.
struct PaletteLookup {
    explicit PaletteLookup(const std::vector<BmpFileStruct::PaletteEntry>& palette)
    {
        std::memset(rgb, 0, sizeof rgb);
        const size_t count = std::min<size_t>(palette.size(), 256);
        for (size_t i = 0; i < count; ++i) {
            rgb[i][0] = palette[i][2];
            rgb[i][1] = palette[i][1];
            rgb[i][2] = palette[i][0];
        }
    }
    uint8_t rgb[256][3];
};

} // namespace

BmpFileStruct::BmpFileStruct(QIODevice* device) : BaseReadWrite(device, LittleEndian) {}

BmpFileStruct::~BmpFileStruct() = default;

void BmpFileStruct::ReadHeaders()
{
    if (!Seek(0))
        ThrowReadError();
    fileType = ReadUInt16();
    fileSize = ReadUInt32();
    reserved1 = ReadUInt16();
    reserved2 = ReadUInt16();
    pixelOffset = ReadUInt32();
    ReadInfoHeader();
}

void BmpFileStruct::ReadInfoHeader()
{
    if (!Seek(14))
        ThrowReadError();
    headerSize = ReadUInt32();
    width = ReadUInt32();
    height = int32_t(ReadUInt32());
    planes = ReadUInt16();
    bitCount = ReadUInt16();
    if (headerSize < 40)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    compression = ReadUInt32();
    // Codes past bit fields (embedded JPEG or PNG pixels among them) are read as plain rows.
    if (compression > 3)
        compression = 0;
    imageSize = ReadUInt32();
    xPelsPerMeter = ReadUInt32();
    yPelsPerMeter = ReadUInt32();
    colorsUsed = ReadUInt32();
    colorsImportant = ReadUInt32();
    if (headerSize >= 108) {
        redMask = ReadUInt32();
        greenMask = ReadUInt32();
        blueMask = ReadUInt32();
        alphaMask = ReadUInt32();
        colorSpaceType = ReadUInt32();
        for (uint32_t& value : endpoints)
            value = ReadUInt32();
        gammaRed = ReadUInt32();
        gammaGreen = ReadUInt32();
        gammaBlue = ReadUInt32();
        if (headerSize >= 124) {
            intent = ReadUInt32();
            profileData = ReadUInt32();
            profileSize = ReadUInt32();
            reserved = ReadUInt32();
        }
    } else if (compression == 3) {
        // A smaller header is followed by the red, green and blue masks.
        redMask = ReadUInt32();
        greenMask = ReadUInt32();
        blueMask = ReadUInt32();
        alphaMask = 0;
    }
    palette.clear();
    if (bitCount <= 8)
        ReadPalette();
    bool gray = palette.size() >= 256;
    for (size_t i = 0; gray && i < palette.size(); ++i)
        gray = palette[i][0] == palette[i][1] && palette[i][1] == palette[i][2];
    colorModel = gray ? 1 : 2;
    sampleType = -1;
}

void BmpFileStruct::ReadPalette()
{
    const uint64_t count = colorsUsed ? uint64_t(colorsUsed) : uint64_t(1) << bitCount;
    const int64_t start = 14 + int64_t(headerSize);
    if (!Seek(start))
        ThrowReadError();
    if (!Device()->isSequential() && count * 4 > uint64_t(std::max<int64_t>(GetSize() - start, 0)))
        ThrowReadError();
    // Read in slices, so that a count the device cannot back never becomes one large allocation.
    constexpr uint64_t slice = 4096;
    palette.clear();
    while (palette.size() < count) {
        const size_t at = palette.size();
        const size_t take = size_t(std::min<uint64_t>(slice, count - at));
        palette.resize(at + take);
        if (ReadData(palette.data() + at, int64_t(take) * 4) != int64_t(take) * 4)
            ThrowReadError();
    }
}

bool BmpFileStruct::ReadProfile(Zenfa::CMM::cProfile::ptr_t& profile)
{
    if (headerSize < 124)
        return false;
    try {
        if (colorSpaceType == ColorSpaceSRGB) {
            auto* registry = Zenfa::DataStorage::cManagerCMM_Profile::instance();
            profile = registry->GetProfile(Zenfa::DataStorage::cManagerCMM_Profile::DefaultProfileName(2));
            return bool(profile);
        }
        if (colorSpaceType != ColorSpaceEmbedded)
            return false;
        const int64_t offset = int64_t(profileData) + 14;
        // A size beyond the file or the cap leaves the default profile: nothing is allocated from
        // a count the file does not back.
        if (profileSize == 0 || int64_t(profileSize) > MaxPngProfileBytes)
            return false;
        if (!Device()->isSequential() && offset + int64_t(profileSize) > GetSize())
            return false;
        if (!Seek(offset))
            return false;
        std::vector<char> bytes(profileSize, 0);
        ReadData(bytes.data(), int64_t(bytes.size()));
        Zenfa::CMM::cProfile::ptr_t loaded(new Zenfa::CMM::cProfile());
        if (!loaded->LoadFromMemory(bytes.data(), int64_t(bytes.size())))
            return false;
        profile = loaded;
        return true;
    } catch (...) {
        return false;
    }
}

uint64_t BmpFileStruct::StoredRowBytes() const
{
    return (uint64_t(bitCount) * width + 31) / 32 * 4;
}

uint64_t BmpFileStruct::LastRowPixelBytes() const
{
    return (uint64_t(bitCount) * width + 7) / 8;
}

bool BmpFileStruct::runLengthEnded() const
{
    const auto codec = GetCodec();
    const auto* runLength = dynamic_cast<const Codecs::RunLengthCodec*>(codec.get());
    return runLength && runLength->streamEnded;
}

uint32_t BmpFileStruct::ReductionFactor(uint32_t limit) const
{
    for (uint32_t f : {8u, 4u, 2u})
        if (width / f >= limit || Height() / f >= limit)
            return f;
    return 1;
}

void BmpFileStruct::checkDecodable()
{
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported color space!"));
    }
    CheckImageSize(int64_t(width), int64_t(Height()));
    const uint64_t stored = StoredRowBytes();
    const uint64_t request = bitCount == 16 ? 2 * stored : stored;
    if (request + 1 > uint64_t(INT32_MAX))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
    // Any file other than run-length must hold every row whole and the last row's pixels (its
    // padding may be cut). Run-length rows have no size of their own, but every row before the
    // last is whole, and one delta escape of four bytes completes at most 256 rows.
    // Escapes can end a row or the whole bitmap in two bytes, so a few bytes could claim a
    // picture of any width to be decoded pixel by pixel: a run-length picture beyond
    // kFreeRunLengthPixels must hold a byte per kRunLengthPixelsPerByte pixels, twice what runs
    // of the longest length (255 pixels in two bytes) code.
    if (!Device()->isSequential()) {
        const uint64_t rows = uint64_t(Height()) - 1;
        uint64_t needed = runLength() ? uint64_t(pixelOffset) + rows / 64
                                      : uint64_t(pixelOffset) + stored * rows + LastRowPixelBytes();
        const uint64_t pixels = uint64_t(width) * Height();
        if (runLength() && pixels > kFreeRunLengthPixels)
            needed = std::max(needed, uint64_t(pixelOffset) + pixels / kRunLengthPixelsPerByte);
        if (uint64_t(std::max<int64_t>(GetSize(), 0)) < needed)
            ThrowReadError();
    }
}

template <class Convert>
void BmpFileStruct::readRows(PixelPlane& plane, PixelPlane* preview, uint32_t step, bool hasAlpha,
                             ProgressData* progress, Convert&& convert)
{
    const uint64_t stored = StoredRowBytes();
    // The 16-bit codec turns every 2-byte stored pixel into 4 bytes: twice the stored row through
    // it consumes exactly one stored row.
    const int32_t request = int32_t(bitCount == 16 ? 2 * stored : stored);
    std::vector<uint8_t> raw(size_t(request) + 1, 0);
    const PixelFormat format = plane.pixelFormat(hasAlpha ? 0x1FFFE : 0x1FFE);
    const uint32_t n = format.count();
    const uint32_t fullWidth = uint32_t(plane.width());
    const uint32_t fullHeight = uint32_t(plane.height());
    const uint32_t imageHeight = Height();
    const bool topDown = height < 0;
    uint8_t alphaSeen = 0;

    ProgressSteps steps(progress, int32_t(fullHeight));
    if (!Seek(pixelOffset))
        ThrowReadError();
    // Only the last row may end early: in its padding, or at an end-of-bitmap escape.
    auto decodeRow = [&](bool last) {
        const int64_t got = DecodeUInt8(raw.data(), request);
        if (got >= request)
            return;
        if (!last || (uint64_t(got) < LastRowPixelBytes() && (!runLength() || runLengthEnded())))
            ThrowReadError();
    };
    auto convertRow = [&](uint8_t* out, uint32_t pixels, uint32_t stride) {
        for (uint32_t x = 0; x < pixels; ++x, out += n) {
            convert(raw.data(), uint64_t(x) * stride, out);
            if (hasAlpha)
                alphaSeen |= out[n - 1];
        }
    };

    // A damaged file throws out of here and its plane is dropped, so a band left unwritten does
    // not matter.
    PlaneRowBand rows(plane, format);
    if (!preview) {
        for (uint32_t k = 0; k < fullHeight; ++k) {
            const bool last = k + 1 == fullHeight;
            decodeRow(last);
            convertRow(rows.row(topDown ? k : fullHeight - 1 - k), fullWidth, step);
            if (!last)
                for (uint32_t skip = 1; skip < step; ++skip)
                    decodeRow(false);
            StepProgress(steps);
        }
        rows.flush();
    } else {
        const uint32_t f = step;
        const uint32_t smallWidth = uint32_t(preview->width());
        const uint32_t smallHeight = uint32_t(preview->height());
        PlaneRowBand smallRows(*preview, format);
        for (uint32_t i = 0; i < imageHeight; ++i) {
            decodeRow(i + 1 == imageHeight);
            uint8_t* const row = rows.row(topDown ? i : imageHeight - 1 - i);
            convertRow(row, fullWidth, 1);
            // The preview takes the rows and columns ReadImage with step f would take.
            if (i % f == 0) {
                uint8_t* const small = smallRows.row(topDown ? i / f : smallHeight - 1 - i / f);
                for (uint32_t j = 0; j < smallWidth; ++j)
                    std::memcpy(small + size_t(j) * n, row + size_t(j) * f * n, n);
            }
            StepProgress(steps);
        }
        rows.flush();
        smallRows.flush();
    }
    fillOpaque(plane, preview, hasAlpha, alphaSeen != 0);
}

void BmpFileStruct::fillOpaque(PixelPlane& plane, PixelPlane* preview, bool hasAlpha, bool alphaSeen) const
{
    // No stored alpha, or a fourth byte that is 0 everywhere: the image is opaque. An alpha mask
    // that the 108- and 124-byte headers give explicitly means what it says, 0 everywhere too.
    const bool maskedAlpha = headerSize >= 108 && alphaMask != 0;
    if (!hasAlpha || (!alphaSeen && !maskedAlpha)) {
        for (PixelPlane* target : {&plane, preview}) {
            if (!target)
                continue;
            if (auto* channel = target->channelForOverwrite(13))
                channel->fillRectMax(IRect(0, 0, target->width(), target->height()));
        }
    }
}

namespace {

// The bytes of every 4-byte pixel of a row ORed together, byte k of the result from byte k of the
// pixels.
std::array<uint8_t, 4> orOfPixels(const uint8_t* row, uint32_t pixels)
{
    uint32_t all = 0;
    for (uint32_t x = 0; x < pixels; ++x) {
        uint32_t pixel;
        std::memcpy(&pixel, row + size_t(x) * 4, 4);
        all |= pixel;
    }
    std::array<uint8_t, 4> bytes;
    std::memcpy(bytes.data(), &all, 4);
    return bytes;
}

} // namespace

void BmpFileStruct::readRowsBgra(PixelPlane& plane, ProgressData* progress)
{
    static const uint32_t bgraIds[] = {4, 3, 2, 13, PixelFormat::EndOfList};
    const PixelFormat format(bgraIds, -1);
    const uint32_t w = uint32_t(plane.width());
    const uint32_t h = uint32_t(plane.height());
    // 32-bit rows carry no padding: the stored row is the band's row.
    const int32_t request = int32_t(StoredRowBytes());
    const bool topDown = height < 0;
    ProgressSteps steps(progress, int32_t(h));
    if (!Seek(pixelOffset))
        ThrowReadError();
    uint8_t alphaSeen = 0;
    PlaneRowBand rows(plane, format);
    for (uint32_t k = 0; k < h; ++k) {
        uint8_t* row = rows.row(topDown ? k : h - 1 - k);
        // The refusal of the other row readers: only the last row may end in its padding, and
        // 32-bit rows have none.
        const int64_t got = DecodeUInt8(row, request);
        if (got < request && (k + 1 < h || uint64_t(got) < LastRowPixelBytes()))
            ThrowReadError();
        alphaSeen |= orOfPixels(row, w)[3];
        StepProgress(steps);
    }
    rows.flush();
    fillOpaque(plane, nullptr, true, alphaSeen != 0);
}

namespace {

template <int Bits> struct IndexedPixel {
    const PaletteLookup& lookup;
    bool gray;
    void operator()(const uint8_t* raw, uint64_t x, uint8_t* out) const
    {
        uint32_t index;
        if constexpr (Bits == 1)
            index = (raw[x >> 3] >> (7 - (x & 7))) & 1;
        else if constexpr (Bits == 4)
            index = (raw[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
        else
            index = raw[x];
        const uint8_t* rgb = lookup.rgb[index];
        out[0] = rgb[0];
        if (!gray) {
            out[1] = rgb[1];
            out[2] = rgb[2];
        }
    }
};

} // namespace

void BmpFileStruct::ReadRows1Bit(PixelPlane& plane, uint32_t step, bool hasAlpha, ProgressData* progress)
{
    const PaletteLookup lookup(palette);
    readRows(plane, nullptr, step, hasAlpha, progress, IndexedPixel<1>{lookup, colorModel == 1});
}

void BmpFileStruct::ReadRows4Bit(PixelPlane& plane, uint32_t step, bool hasAlpha, ProgressData* progress)
{
    const PaletteLookup lookup(palette);
    readRows(plane, nullptr, step, hasAlpha, progress, IndexedPixel<4>{lookup, colorModel == 1});
}

void BmpFileStruct::ReadRows1BitWithPreview(PixelPlane& plane, PixelPlane& preview, uint32_t f, bool hasAlpha,
                                            ProgressData* progress)
{
    const PaletteLookup lookup(palette);
    readRows(plane, &preview, f, hasAlpha, progress, IndexedPixel<1>{lookup, colorModel == 1});
}

void BmpFileStruct::ReadRows4BitWithPreview(PixelPlane& plane, PixelPlane& preview, uint32_t f, bool hasAlpha,
                                            ProgressData* progress)
{
    const PaletteLookup lookup(palette);
    readRows(plane, &preview, f, hasAlpha, progress, IndexedPixel<4>{lookup, colorModel == 1});
}

namespace {

// 8-bit indices, 24-bit blue-green-red, and 4-byte blue-green-red-alpha pixels (32-bit rows and
// what the bit-field codecs deliver).
template <class Rows> void rows8To32(BmpFileStruct& bmp, Rows&& rows)
{
    if (bmp.bitCount == 8) {
        const PaletteLookup lookup(bmp.palette);
        rows(IndexedPixel<8>{lookup, bmp.colorModel == 1});
    } else if (bmp.bitCount == 24) {
        rows([](const uint8_t* raw, uint64_t x, uint8_t* out) {
            const uint8_t* p = raw + x * 3;
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
        });
    } else {
        rows([](const uint8_t* raw, uint64_t x, uint8_t* out) {
            const uint8_t* p = raw + x * 4;
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
            out[3] = p[3];
        });
    }
}

} // namespace

void BmpFileStruct::ReadRows8To32Bit(PixelPlane& plane, uint32_t step, bool hasAlpha, ProgressData* progress)
{
    rows8To32(*this, [&](auto&& convert) { readRows(plane, nullptr, step, hasAlpha, progress, convert); });
}

void BmpFileStruct::ReadRows8To32BitWithPreview(PixelPlane& plane, PixelPlane& preview, uint32_t f,
                                                bool hasAlpha, ProgressData* progress)
{
    rows8To32(*this, [&](auto&& convert) { readRows(plane, &preview, f, hasAlpha, progress, convert); });
}

void BmpFileStruct::dispatch(PixelPlane& plane, PixelPlane* preview, uint32_t step, ProgressData* progress)
{
    const bool hasAlpha = bitCount == 16 || bitCount == 32;
    switch (bitCount) {
    case 1:
        preview ? ReadRows1BitWithPreview(plane, *preview, step, false, progress)
                : ReadRows1Bit(plane, step, false, progress);
        break;
    case 4:
        preview ? ReadRows4BitWithPreview(plane, *preview, step, false, progress)
                : ReadRows4Bit(plane, step, false, progress);
        break;
    case 32:
        if (!preview && step == 1 && compression == 0) {
            readRowsBgra(plane, progress);
            break;
        }
        [[fallthrough]];
    default:
        preview ? ReadRows8To32BitWithPreview(plane, *preview, step, hasAlpha, progress)
                : ReadRows8To32Bit(plane, step, hasAlpha, progress);
        break;
    }
}

void BmpFileStruct::ReadImage(PixelPlane& plane, uint32_t step, ProgressData* progress)
{
    checkDecodable();
    step = std::max<uint32_t>(step, 1);
    FileFormatBMP::CreateCodec(*this, compression, bitCount);
    PixelPlane made(
        channelsOf(colorModel), sampleType,
        ISize(int32_t((uint64_t(width) + step - 1) / step), int32_t((uint64_t(Height()) + step - 1) / step)),
        nullptr);
    // The rows go into a plane of our own: a damaged file leaves the caller's plane as it was.
    dispatch(made, nullptr, step, progress);
    plane = std::move(made);
}

void BmpFileStruct::ReadImageWithPreview(PixelPlane& plane, PixelPlane& preview, uint32_t limit,
                                         ProgressData* progress)
{
    checkDecodable();
    const uint32_t f = ReductionFactor(limit);
    FileFormatBMP::CreateCodec(*this, compression, bitCount);
    PixelPlane made(channelsOf(colorModel), sampleType, ISize(int32_t(width), int32_t(Height())), nullptr);
    PixelPlane small(channelsOf(colorModel), sampleType,
                     ISize(int32_t((uint64_t(width) + f - 1) / f), int32_t((uint64_t(Height()) + f - 1) / f)),
                     nullptr);
    dispatch(made, &small, f, progress);
    plane = std::move(made);
    preview = std::move(small);
}

void BmpFileStruct::WriteHeaders()
{
    WriteUInt16(0x4D42);
    WriteUInt32(fileSize);
    WriteUInt16(0);
    WriteUInt16(0);
    WriteUInt32(pixelOffset);
    WriteUInt32(headerSize);
    WriteUInt32(width);
    WriteUInt32(uint32_t(height));
    WriteUInt16(planes);
    WriteUInt16(bitCount);
    for (uint32_t value : {compression, imageSize, xPelsPerMeter, yPelsPerMeter, colorsUsed, colorsImportant})
        WriteUInt32(value);
    if (headerSize >= 108) {
        for (uint32_t value : {redMask, greenMask, blueMask, alphaMask, colorSpaceType})
            WriteUInt32(value);
        for (uint32_t value : endpoints)
            WriteUInt32(value);
        for (uint32_t value : {gammaRed, gammaGreen, gammaBlue})
            WriteUInt32(value);
    }
    if (headerSize >= 124) {
        for (uint32_t value : {intent, profileData, profileSize, uint32_t(0)})
            WriteUInt32(value);
    }
}

} // namespace Zenfa::Document::FileFormat
