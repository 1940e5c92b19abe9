/*
 * Copies a source rectangle onto a destination rectangle tile by tile, taking the nearest source
 * element for each destination element. rescaleNearest checks the channels and picks an integer
 * type of the element's width; rescaleTyped then derives the two ratios and hands a copying
 * callback to walkRescaleTiles. The walk settles uniform tiles with a fill and passes the others
 * back, where copyTile builds a table of source columns and copies row by row. Scalar and vector
 * lookups must round identically, since one table can hold entries from both.
 */
#include "pixels/NearestRescale.h"

#include "frame/ProgressData.h"
#include "frame/RoundHalfAway.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/OperatorRows.h"

#include <algorithm>
#include <climits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zenfa::DataStorage {

namespace {

constexpr int kSide = DataChannel::TileSide;

// The column table's first entries, four at a time: the formula of nearestSourceOffset in vector
// lanes, roundHalfAway's rule in each, the same single-precision steps in the same order, so the
// results are equal. Answers how many it filled (a multiple of 4); groups whose offsets or results
// leave the 32-bit range, and the rest, are left to the scalar formula.
int vectorColumns(int64_t* columns, int64_t first, int n, float ratio, int64_t origin)
{
#if defined(__SSE2__)
    // The lanes hold destination offsets as 32-bit integers, so the whole range from first to
    // first + n has to fit before any group is computed.
    if (Simd::scalarRowsForced() || first < INT32_MIN || first + n > INT32_MAX)
        return 0;
    const __m128 r = _mm_set1_ps(ratio);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 minusHalf = _mm_set1_ps(-0.5f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 limit = _mm_set1_ps(2147483648.0f);
    const __m128i step = _mm_setr_epi32(0, 1, 2, 3);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m128i i = _mm_add_epi32(_mm_set1_epi32(int32_t(first + k)), step);
        const __m128 u = _mm_sub_ps(_mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(i), half), r), half);
        const __m128 nonNegative = _mm_cmpge_ps(u, zero);
        // Adds a half carrying the sign of u, so that the truncation below rounds halves away from
        // zero: 2.5 becomes 3.0 and gives 3, -2.5 becomes -3.0 and gives -3.
        const __m128 v =
            _mm_add_ps(u, _mm_or_ps(_mm_and_ps(nonNegative, half), _mm_andnot_ps(nonNegative, minusHalf)));
        // Inside (-2^31, 2^31) the truncation to 32 bits equals the scalar 64-bit one; NaN fails.
        const __m128 inside = _mm_and_ps(_mm_cmplt_ps(v, limit), _mm_cmpgt_ps(v, _mm_sub_ps(zero, limit)));
        // One lane out of range rejects the whole group. k still points at its first entry, so the
        // caller's scalar loop resumes there without a gap.
        if (_mm_movemask_ps(inside) != 15)
            break;
        alignas(16) int32_t lanes[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), _mm_cvttps_epi32(v));
        for (int q = 0; q < 4; ++q)
            columns[k + q] = origin + lanes[q];
    }
    return k;
#else
    (void)columns;
    (void)first;
    (void)n;
    (void)ratio;
    (void)origin;
    return 0;
#endif
}

// Fills one destination tile part. The writer must already be on the destination tile, while the
// reader is switched here as the source tiles change. Elements whose source falls outside sc keep
// their old values.
template <class T>
void copyTile(DataChannel::TileReadWrite& writer, DataChannel::TileReadOnly& reader, const IRect& t,
              const IRect& d, const IRect& s, const IRect& sc, float rx, float ry)
{
    // One tile side is enough, because the walk cuts every part to a single destination tile.
    int64_t columns[kSide];
    const int n = t.width();
    for (int k = vectorColumns(columns, int64_t(t.left) - d.left, n, rx, s.left); k < n; ++k)
        columns[k] = s.left + nearestSourceOffset(int64_t(t.left) + k - d.left, rx);

    // The column map never decreases: when both ends lie inside the clipped source and in one
    // source tile column, every column does, and a row copies from one source tile.
    const bool columnPath =
        columns[0] < sc.left || columns[n - 1] >= sc.right || columns[0] / kSide != columns[n - 1] / kSide;
    const uint32_t across = reader.channel()->tilesAcross();
    T* const out = writer.elements<T>();
    for (int y = t.top; y < t.bottom; ++y) {
        const int64_t sy = s.top + nearestSourceOffset(int64_t(y) - d.top, ry);
        if (sy < sc.top || sy >= sc.bottom)
            continue;
        // Points at the part's first element in this row, so row[k] and columns[k] share the same
        // index k.
        T* row = out + (y % kSide) * kSide + (t.left % kSide);
        const uint32_t tileRow = uint32_t(sy / kSide) * across;
        const int inRow = int(sy % kSide) * kSide;
        if (!columnPath) {
            reader.switchTo(tileRow + uint32_t(columns[0] / kSide));
            const T* src = reader.elements<T>() + inRow;
            for (int k = 0; k < n; ++k)
                row[k] = src[columns[k] % kSide];
            continue;
        }
        // Columns in one source tile form a run (the map never decreases): one switch per run.
        for (int k = 0; k < n;) {
            const int64_t sx = columns[k];
            if (sx < sc.left || sx >= sc.right) {
                ++k;
                continue;
            }
            const int64_t tileColumn = sx / kSide;
            reader.switchTo(tileRow + uint32_t(tileColumn));
            const T* src = reader.elements<T>() + inRow;
            // The first element of the run was checked above, so the body runs before the test and
            // k always advances.
            do {
                row[k] = src[columns[k] % kSide];
                ++k;
            } while (k < n && columns[k] >= sc.left && columns[k] < sc.right &&
                     columns[k] / kSide == tileColumn);
        }
    }
}

template <class T>
bool rescaleTyped(DataChannel* destination, const DataChannel* source, const IRect& d, const IRect& s,
                  ProgressData* progress)
{
    // Only the bounds test uses the clipped rectangle. The ratios come from the full extents, so
    // clipping never shifts which source element a destination element takes.
    const IRect sc = s.intersected(source->rect());
    const float rx = float(int64_t(s.right) - s.left) / float(int64_t(d.right) - d.left);
    const float ry = float(int64_t(s.bottom) - s.top) / float(int64_t(d.bottom) - d.top);
    DataChannel::TileReadOnly reader(source, DataChannel::NoTile);
    DataChannel::TileReadWrite writer(destination, DataChannel::NoTile,
                                      DataChannel::TileReadWrite::FullCheck);
    return walkRescaleTiles(destination, source, d, s, progress, [&](const RescaleTile& tile) {
        writer.switchTo(tile.tileNumber);
        copyTile<T>(writer, reader, tile.part, d, s, sc, rx, ry);
    });
}

} // namespace

bool walkRescaleTiles(DataChannel* destination, const DataChannel* source, const IRect& d, const IRect& s,
                      ProgressData* progress, const std::function<void(const RescaleTile&)>& work)
{
    const IRect dc = d.intersected(destination->rect());

    if (progress)
        progress->pushStage();
    ProgressStageGuard stage(progress);
    if (progress)
        progress->setTotal(int32_t(std::min<int64_t>(dc.area(), INT32_MAX)));
    if (dc.isEmpty())
        return true;

    // Extents are taken in 64 bits because right minus left can overflow an int. A non-empty dc
    // also means dw and dh are at least 1, so the divisions below never divide by zero.
    const int64_t dw = int64_t(d.right) - d.left;
    const int64_t dh = int64_t(d.bottom) - d.top;
    const int64_t sw = int64_t(s.right) - s.left;
    const int64_t sh = int64_t(s.bottom) - s.top;
    const int col0 = dc.left / kSide;
    const int col1 = std::max(col0 + 1, (dc.right + kSide - 1) / kSide);
    const int row0 = dc.top / kSide;
    const int row1 = std::max(row0 + 1, (dc.bottom + kSide - 1) / kSide);
    for (int ty = row0; ty < row1; ++ty) {
        for (int tx = col0; tx < col1; ++tx) {
            const IRect t = dc.intersected({tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide});
            if (t.isEmpty())
                continue;
            // An empty source rectangle leaves the tile unwritten, but its area still counts as
            // progress below.
            if (sw > 0 && sh > 0) {
                // Wide arithmetic: the products of extents may pass 2^31. The results lie within
                // the source rectangle's own span.
                const int64_t l = (int64_t(t.left) - d.left) * sw / dw + s.left;
                const int64_t tp = (int64_t(t.top) - d.top) * sh / dh + s.top;
                // The near edges round down and the far edges round up, so partly covered source
                // elements are included. With dw = 10 and sw = 4, offsets 3 to 7 give 12 / 10 = 1
                // and (28 + 9) / 10 = 3, that is source columns 1 and 2.
                const int64_t r = ((int64_t(t.right) - d.left) * sw + dw - 1) / dw + s.left;
                const int64_t b = ((int64_t(t.bottom) - d.top) * sh + dh - 1) / dh + s.top;
                // A tile reaching beyond the source must not be filled whole, since its elements
                // that map outside have to stay untouched.
                const bool inside = l >= 0 && tp >= 0 && r <= source->width() && b <= source->height();
                uint64_t value = 0;
                if (l < r && tp < b && l < source->width() && r > 0 && tp < source->height() && b > 0) {
                    const IRect tileSource{int(l), int(tp), int(r), int(b)};
                    if (inside && source->isRectUniform(tileSource, &value))
                        destination->fillRect(t, &value);
                    else
                        work(RescaleTile{uint32_t(ty) * destination->tilesAcross() + uint32_t(tx), t,
                                         tileSource});
                }
            }
            if (progress) {
                // Checked after the tile is written but before it is counted, so a cancelled walk
                // leaves whole tiles done, never a partly copied one.
                if (progress->cancel.load())
                    return false;
                progress->step(int(t.area()));
            }
        }
    }
    return true;
}

// Maps the centre of element i into the source and back to an index. With ratio 0.5, offsets 0 to
// 3 give -0.25, 0.25, 0.75 and 1.25, which round to 0, 0, 1 and 1. vectorColumns repeats these
// steps, so a change here must be made there too.
int64_t nearestSourceOffset(int64_t i, float ratio)
{
    const float u = (float(i) + 0.5f) * ratio - 0.5f;
    return roundHalfAway<int64_t>(u);
}

bool rescaleNearest(DataChannel* destination, const DataChannel* source, const IRect& destinationRect,
                    const IRect& sourceRect, ProgressData* progress)
{
    if (!source || !isStandardType(source->type()))
        return false;
    // A destination of another element size would be written with the source's element size.
    if (!destination || destination == source || destination->type() != source->type())
        return false;
    // Float and double travel as unsigned integers of the same width, so no floating-point
    // operation touches the values and NaN bit patterns survive.
    switch (source->type()) {
    case TypeU8:
        return rescaleTyped<uint8_t>(destination, source, destinationRect, sourceRect, progress);
    case TypeU16:
        return rescaleTyped<uint16_t>(destination, source, destinationRect, sourceRect, progress);
    case TypeFloat:
        return rescaleTyped<uint32_t>(destination, source, destinationRect, sourceRect, progress);
    default:
        return rescaleTyped<uint64_t>(destination, source, destinationRect, sourceRect, progress);
    }
}

} // namespace Zenfa::DataStorage
