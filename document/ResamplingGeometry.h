#pragma once
// Geometry shared by the operations that render a channel or plane through a 3 x 3 transform:
// where a transformed rectangle lands and how far the target must grow, the box shrinking of a
// single-channel buffer by whole factors, and how a resampled value is stored as an element.

#include "frame/Rect.h"
#include "frame/RoundHalfAwayIndefinite.h"
#include "geometry/DAffineTransform.h"
#include "pixels/BlockReduction.h"
#include "pixels/DataChannel.h"

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Zenfa::Document {

enum class ResampleMode : int { Nearest = 0, Bilinear = 1, Bicubic = 2 };

// The mode chosen by a layer or selection transform's flags word: 0x2 clear gives bicubic; 0x2
// set gives bilinear with 0x800, else nearest.
ResampleMode resampleModeFromFlags(std::uint32_t flags);

// Where source mapped by sourceToTarget lands (targetRect) and, unless clipToTarget, the target
// size that holds both it and the current content, with the origin shift (a multiple of 64 in each
// coordinate, never positive) and the placement of targetRect's top-left in the grown target.
// With clipToTarget the size stays, the shift is (0, 0) and the placement is targetRect's
// top-left. A current size without pixels takes targetRect alone, its top-left aligned down to 64
// as the shift. A transform that sends the rectangle to infinity or NaN gives an empty targetRect
// and leaves the target as it is.
void transformedExtent(const IRect& source, const DAffineTransform& sourceToTarget, bool clipToTarget,
                       IRect& targetRect, ISize& targetSize, IPoint& originShift, IPoint& placement);

// The set-up of a resampling call from its target-to-source matrix: the inverse, and whether the
// positions need the perspective divide (divide) or are affine to within 1e-6 (affine). False,
// with nothing set, when the matrix or its inverse is not finite or the matrix is singular: such a
// matrix has no sample positions worth forming.
struct ResamplingMatrices {
    DAffineTransform sourceToTarget;
    bool divide = false;
    bool affine = false;
};
bool resamplingMatrices(const DAffineTransform& targetToSource, ResamplingMatrices& out);

// Whether a source position has an index: one that is not finite or does not fit in an int counts
// as outside the source. The nearest kernels round the others with roundHalfAway.
// Inline: the nearest kernels call it twice for every target pixel.
inline bool hasIndex(double v)
{
    return std::fabs(v) < 2147483647.0;
}

// A resampled value stored as an element of T, rounded but not clamped: floats as they are; 8- and
// 16-bit elements keep the low bits of roundHalfAwayIndefinite, the documented wrap of the
// conversion, whose INT_MIN for NaN and sums beyond the int range has no bits in the element and
// stores 0.
template <class T> T storeRounded(float v)
{
    if constexpr (std::is_same<T, float>::value) {
        return v;
    } else {
        static_assert(sizeof(T) <= 2, "elements of 8 and 16 bits");
        return T(std::uint32_t(Zenfa::roundHalfAwayIndefinite(v)));
    }
}

// How a target piece samples a source that the target-to-source transform shrinks: the source
// distance of one target pixel along each axis (1 where the scale is degenerate or not finite),
// and the whole box-reduction factors taken from it (1 to 65536).
struct ReductionFactors {
    double stepX = 1.0, stepY = 1.0;
    int fx = 1, fy = 1;
    bool reduce() const { return fx >= 2 || fy >= 2; }
};
ReductionFactors reductionFactors(const DAffineTransform& sourceToTarget);

// The source rectangle a target piece reads: s grown by mx and my on each side, then, along each
// axis whose reduction factor (fx, fy) is 2 or more, its edges moved outward to multiples of the
// factor, so that the block means start on the source's grid. An edge at a negative coordinate
// stays where the growth put it (its remainder is not positive).
IRect expandToReductionGrid(const IRect& s, int mx, int my, int fx, int fy);

// Shrinks a width x height buffer (row length width) in place to ceil(width / fx) by
// ceil(height / fy) block means, row length ceil(width / fx), at the buffer's start. Integer
// means truncate; 8- and 16-bit sums are 64-bit, so no block overflows. Nothing happens for
// factors or sizes below 1.
template <class T>
void reduceBoxedInPlace(int fx, int fy, int width, int height, T* buffer,
                        std::vector<DataStorage::BlockSumT<T>>& accumulator);

extern template void reduceBoxedInPlace<std::uint8_t>(int, int, int, int, std::uint8_t*,
                                                      std::vector<DataStorage::BlockSumT<std::uint8_t>>&);
extern template void reduceBoxedInPlace<std::uint16_t>(int, int, int, int, std::uint16_t*,
                                                       std::vector<DataStorage::BlockSumT<std::uint16_t>>&);
extern template void reduceBoxedInPlace<float>(int, int, int, int, float*,
                                               std::vector<DataStorage::BlockSumT<float>>&);

} // namespace Zenfa::Document
