#pragma once
// The colour format word: the memory layout of one pixel as the colour engine sees it (sample
// size, colour model, colour and extra channel counts, order flags). Its mappings to and from the
// pixel storage's PixelFormat live with the pixel storage (pixels/CMMPixelFormat.h).

#include <cstdint>

namespace Zenfa::CMM {

using cColorFormat = uint32_t;

// The same word as a template argument, for the compile-time processors.
template <cColorFormat Word> struct tColorFormat {
    static constexpr cColorFormat value = Word;
};

// Flag bits of a format word.
enum ColorFormatFlag : uint32_t {
    ColorFormatReverse = 0x400,    // the sample list is stored reversed
    ColorFormatExtraFirst = 0x800, // the last sample of the list is stored first
    ColorFormatPlanar = 0x1000,    // accepted by no processor
    ColorFormatFlavor = 0x2000,    // accepted by no processor and no mapping
};

// Colour models (bits 16-20).
enum ColorModelCode : uint32_t {
    ColorModelNone = 0,
    ColorModelLab = 4,
    ColorModelGray = 5,
    ColorModelRGB = 6,
    ColorModelCMY = 7,
    ColorModelCMYK = 8,
};

// Sample sizes (bits 0-2).
enum SampleSizeCode : uint32_t { SampleFloat = 0, Sample8 = 1, Sample16 = 2 };

// The program-wide colour kinds.
enum ColorKind : int {
    ColorKindNone = 0,
    ColorKindGray = 1,
    ColorKindRGB = 2,
    ColorKindCMYK = 3,
    ColorKindLab = 4,
    ColorKindIndexed = 5,
};

constexpr cColorFormat makeColorFormat(uint32_t model, uint32_t channels, uint32_t extras,
                                       uint32_t sampleSize, uint32_t flags = 0)
{
    return (model & 31u) << 16 | (channels & 15u) << 3 | (extras & 7u) << 7 | (sampleSize & 7u) | flags;
}
constexpr uint32_t colorFormatSampleSize(cColorFormat w)
{
    return w & 7u;
}
constexpr uint32_t colorFormatChannels(cColorFormat w)
{
    return (w >> 3) & 15u;
}
constexpr uint32_t colorFormatExtras(cColorFormat w)
{
    return (w >> 7) & 7u;
}
constexpr uint32_t colorFormatModel(cColorFormat w)
{
    return (w >> 16) & 31u;
}

// 'GRAY' 1, 'RGB ' 2, 'CMYK' 3, 'Lab ' 4; every other signature 0.
int colorKindFromSignature(uint32_t signature);

} // namespace Zenfa::CMM
