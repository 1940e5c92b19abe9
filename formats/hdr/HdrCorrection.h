#pragma once
// The automatic tone correction of loaded Radiance pictures: every colour value x becomes
// ((x - low) / (high - low)) ^ gamma held to 0..1, with low, high and a mid value taken from the
// statistics of the component values read, and gamma chosen so that mid maps to 0.5.

#include "pixels/ElementwiseProcessing.h"

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {
class PixelPlane;
}

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ElementType;

// The mapping of one tile, in place. With a range above 0: t = max(x - low, 0) (NaN gives 0),
// t / range held to at most 1 (NaN gives 1), then t ^ gamma. With a range of 0 or below (low and
// high equal) values at or below low give 0 and all others 1, as the mapping does with a range,
// instead of the 0 / 0 that would turn every value white.
template <int D, int S> class HdrCorrectionKernel : public Zenfa::DataStorage::ElementwiseKernel<> {
public:
    static constexpr Zenfa::DataStorage::ElementForm kForm = Zenfa::DataStorage::ElementForm::Piece;
    void piece(const ISize& dims, int32_t tile, ElementType<D>* d, const ElementType<S>* s) const;

    float low = 0.0f;
    float range = 1.0f;
    float gamma = 1.0f;
};

template <int T> using HdrCorrection = Zenfa::DataStorage::ElementwiseProcessing<HdrCorrectionKernel, T, T>;

// The statistics of the component values of one read. A component value is fixed by its
// mantissa and exponent bytes, so the histogram is a count table by (exponent, mantissa): each
// value has exactly one such pair (exponent 0, black, is the one value 0.0).
class HdrToneStatistics {
public:
    HdrToneStatistics();

    // One RGBE pixel, its converted components already in rgb. A black pixel counts 0.0 three
    // times and adds nothing to the sum.
    void Add(const uint8_t* rgbe, const float* rgb)
    {
        n += 3;
        if (rgbe[3] == 0) {
            counts[0] += 3;
            return;
        }
        const size_t row = size_t(rgbe[3]) << 8;
        ++counts[row | rgbe[0]];
        ++counts[row | rgbe[1]];
        ++counts[row | rgbe[2]];
        sum = ((sum + rgb[0]) + rgb[1]) + rgb[2];
    }

    // low, mid and high of the correction; false (outputs unchanged) when fewer than two distinct
    // values were counted.
    bool Choose(float& low, float& mid, float& high) const;

    // The value of a table index: (mantissa + 0.5) x 2^(exponent - 136), 0 for exponent 0.
    static float ValueOf(uint32_t index);

    std::vector<uint32_t> counts;
    float sum = 0.0f;
    uint32_t n = 0;
};

// Maps every colour channel (ids 1-12) of the plane in place with low, mid and high; alpha and the
// other channels are not touched. gamma = ln 2 / ln(range / (mid - low)) when mid lies above low
// and below high, else 1.
void ApplyHdrCorrection(Zenfa::DataStorage::PixelPlane& plane, float low, float mid, float high);

} // namespace Zenfa::Document::FileFormat
