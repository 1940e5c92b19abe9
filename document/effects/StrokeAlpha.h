#pragma once
// The colour stroke's alpha rule: after the stroke's colour is blended, the destination alpha
// becomes s x opacity + (1 - s) x d, with s the stroke's coverage and d the alpha below, so that
// a stroke covers what lies under it instead of lying over it: where the stroke is opaque the
// alpha is the opacity, where it is absent the alpha below stays. Tile by tile over a rectangle;
// uniform tiles wholly inside it are computed by value.

#include "document/effects/EffectTileWalk.h"
#include "pixels/DataChannel.h"

#include <cstddef>
#include <cstdint>

namespace Zenfa::Document {

template <class T> struct StrokeAlpha : EffectTileJob {
    DataStorage::DataChannel::TileReadWrite Writer; // the destination alpha, changed in place
    DataStorage::DataChannel::TileReadOnly Reader;  // the stroke's coverage
    float Opacity = 1.0f;

    StrokeAlpha(DataStorage::DataChannel& destination, const DataStorage::DataChannel& stroke, float opacity);

    // Both channels must be of element type T; the rectangle is cut to both.
    static void RunRegion(StrokeAlpha& job, const RectList& region);
    static void Run(StrokeAlpha& job, const IRect& rect);
    // 0 when the current tile was handled as a uniform tile, 1 when its elements must be walked.
    static int TryUniformTile(StrokeAlpha& job);
    // One pair of values and a run of n elements (of the written and the read channel).
    static T Uniform(const StrokeAlpha& job, T a, T b);
    static void Row(const StrokeAlpha& job, T* a, const T* b, std::size_t n);
};

// One element in float arithmetic: 8 bits in units of 1 / 255, 16 bits of the float nearest
// 1 / 65535, both truncated and at most full scale; floats limited to 0..1 (NaN gives 0).
template <class T> T strokeAlphaValue(T stroke, T below, float opacity);

// d[i] = strokeAlphaValue(s[i], d[i], opacity). The 16-bit form takes eight elements at a time
// (SSE2) and equals the scalar form, which is the reference.
template <class T> void strokeAlphaRow(T* d, const T* s, std::size_t n, float opacity);
template <class T> void strokeAlphaRowScalar(T* d, const T* s, std::size_t n, float opacity);

extern template struct StrokeAlpha<std::uint8_t>;
extern template struct StrokeAlpha<std::uint16_t>;
extern template struct StrokeAlpha<float>;

} // namespace Zenfa::Document
