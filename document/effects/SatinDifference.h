#pragma once
// The satin's combination of its two blurred, shifted copies of the coverage: work channel A
// becomes max - |a - b| (or |a - b| inverted), tile by tile. A tile whose two inputs are both
// uniform and that lies wholly inside the rectangle is computed once, by value.

#include "document/effects/EffectTileWalk.h"
#include "pixels/DataChannel.h"

#include <cstddef>
#include <cstdint>

namespace Zenfa::Document {

template <class T> struct SatinDifference : EffectTileJob {
    DataStorage::DataChannel::TileReadWrite Writer; // work channel A, changed in place
    DataStorage::DataChannel::TileReadOnly Reader;  // work channel B
    bool Invert = false;

    SatinDifference(DataStorage::DataChannel& a, const DataStorage::DataChannel& b, bool invert);

    static void RunRegion(SatinDifference& job, const RectList& region);
    static void Run(SatinDifference& job, const IRect& rect);
    // 0 when the current tile was handled as a uniform tile, 1 when its elements must be walked.
    static int TryUniformTile(SatinDifference& job);
    // One pair of values and a run of n elements (of the written and the read channel).
    static T Uniform(const SatinDifference& job, T a, T b);
    static void Row(const SatinDifference& job, T* a, const T* b, std::size_t n);
};

// One value: the difference without overflow, then full scale less it unless inverted.
template <class T> T satinValue(T a, T b, bool invert);

// The per-element loop over n elements: a[i] = satinValue(a[i], b[i], invert). The 16-bit and
// float forms take four elements at a time; the scalar form is the reference they equal.
template <class T> void satinDifferenceRow(T* a, const T* b, std::size_t n, bool invert);
template <class T> void satinDifferenceRowScalar(T* a, const T* b, std::size_t n, bool invert);

extern template struct SatinDifference<std::uint8_t>;
extern template struct SatinDifference<std::uint16_t>;
extern template struct SatinDifference<float>;

} // namespace Zenfa::Document
