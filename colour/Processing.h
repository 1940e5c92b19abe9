#pragma once
// Pixel processors: unpack each pixel of a run into a 16-bit working array with a row formatter
// chosen from the input format word, let a transform evaluate it, carry the extra channels
// across and pack the result with the formatter of the output format word.

#include "colour/RowFormatters.h"

#include <algorithm>
#include <cstdint>

namespace Zenfa::CMM {

// Working values per pixel on either side of a transform.
constexpr uint32_t kWorkingSlots = 16;

namespace Detail {

// The fields of a format word that the formatter choice and the pixel loop read.
inline uint32_t formatBytes(uint32_t word)
{
    return word & 7u;
}
inline uint32_t formatChannels(uint32_t word)
{
    return (word >> 3) & 15u;
}
inline uint32_t formatExtras(uint32_t word)
{
    return (word >> 7) & 7u;
}
inline uint32_t formatOrder(uint32_t word)
{
    return word & 0xC00u;
}
inline uint32_t formatColorModel(uint32_t word)
{
    return (word >> 16) & 31u;
}

struct sCommonConv {
    uint32_t Format = 0;
    // The chosen formatter is a single variant: the colour part takes slots 0-2 and the extra
    // channels start at slot 3.
    bool Single = false;
    // Whether a formatter was chosen.
    bool Usable = false;

    uint32_t elements() const { return formatChannels(Format) + formatExtras(Format); }
    uint32_t extrasStart() const { return Single ? 3 : formatChannels(Format); }

protected:
    // Chooses family and variant; false (with the critical message for an unsupported sample
    // size) when the word has no formatter or does not fit the working array.
    bool choose(uint32_t word, RowFamily& family, RowVariant& variant);
};

struct sInputConv : sCommonConv {
    UnpackRow Unpack = nullptr;
    void SetFormat(uint32_t word);
};

struct sOutputConv : sCommonConv {
    PackRow Pack = nullptr;
    void SetFormat(uint32_t word);
};

} // namespace Detail

using Detail::sInputConv;
using Detail::sOutputConv;

template <class InputConv, class OutputConv> struct tDynamicProcessor : InputConv, OutputConv {
    // Converts count pixels. evaluate16(const uint16_t* in, uint16_t* out) maps the colour part
    // of the input working array to the colour part of the output one and must be reentrant for
    // one processor to serve several threads. Extra channels pass through unchanged, missing
    // ones become opaque (65535), surplus input extras are dropped. Nothing happens when either
    // side has no formatter.
    template <class Evaluate>
    void Process(const uint8_t* source, uint8_t* destination, int32_t count, Evaluate&& evaluate16) const
    {
        const InputConv& in = *this;
        const OutputConv& out = *this;
        if (count <= 0 || !in.Usable || !out.Usable)
            return;
        const uint32_t inElements = in.elements(), outElements = out.elements();
        const uint32_t inExtrasStart = in.extrasStart(), outExtrasStart = out.extrasStart();
        const uint32_t inExtras = Detail::formatExtras(in.Format);
        const uint32_t outExtras = Detail::formatExtras(out.Format);
        // The extras copied across must lie inside both working arrays.
        if (inExtrasStart + outExtras > kWorkingSlots)
            return;
        uint16_t wIn[kWorkingSlots] = {}, wOut[kWorkingSlots] = {};
        for (uint32_t s = inExtrasStart + inExtras; s < inExtrasStart + outExtras; ++s)
            wIn[s] = 65535;
        for (int32_t i = 0; i < count; ++i) {
            source = in.Unpack(source, wIn, inElements);
            evaluate16(static_cast<const uint16_t*>(wIn), static_cast<uint16_t*>(wOut));
            std::copy(wIn + inExtrasStart, wIn + inExtrasStart + outExtras, wOut + outExtrasStart);
            destination = out.Pack(wOut, destination, outElements);
        }
    }
};

} // namespace Zenfa::CMM
