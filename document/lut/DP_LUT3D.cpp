/*
 * Runs a LUT over the red, green and blue channels of a plane, one tile at a time. runLUT3D picks
 * the element type and builds a DP_LUT3D, whose constructor checks the channels before Run walks
 * the region through ProcessRect, SwitchTile and ProcessTile. SwitchTile has to come before
 * ProcessTile, because the element pointers are taken from the tile the accessors stand on. Pixels
 * take one of two roads that must agree: the LUT's own Apply, or Rows, which interpolates in a
 * padded copy of the cube with SSE2. Run makes that choice once, by cube size and covered area.
 */
#include "document/lut/DP_LUT3D.h"

#include "document/RegionWalk.h"
#include "document/lut/LUT_1D3_3D.h"
#include "frame/ProgressData.h"
#include "frame/RoundHalfAway.h"
#include "pixels/DataTypes.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"

#include <emmintrin.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

namespace Zenfa::Document {

using DataStorage::DataChannel;
using DataStorage::ProgressData;

namespace {

// Also the length of the stack buffers in Rows::map, which are filled four lanes at a time, so it
// has to be a multiple of four.
constexpr int kTile = DataChannel::TileSide;

// Ties an element type to its channel type code and to the 0 to 1 float range the LUT works in. An
// 8-bit 128 goes in as about 0.502 and comes back as 128.
template <class T> struct Conversion;
template <> struct Conversion<std::uint8_t> {
    static constexpr int code = DataStorage::TypeU8;
    static float in(std::uint8_t v) { return float(v) / 255.0f; }
    static std::uint8_t out(float v) { return roundHalfAway<std::uint8_t>(v * 255.0f); }
};
template <> struct Conversion<std::uint16_t> {
    static constexpr int code = DataStorage::TypeU16;
    static float in(std::uint16_t v) { return float(v) / 65535.0f; }
    static std::uint16_t out(float v) { return roundHalfAway<std::uint16_t>(v * 65535.0f); }
};
template <> struct Conversion<float> {
    static constexpr int code = DataStorage::TypeFloat;
    static float in(float v) { return v; }
    // The comparisons are ordered so that NaN fails the first one and becomes 0.
    static float out(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
};
template <> struct Conversion<double> {
    static constexpr int code = DataStorage::TypeDouble;
    // The LUT works in single precision, so a double channel keeps only float precision through a
    // run.
    static float in(double v) { return float(v); }
    static double out(float v) { return v > 0.0f ? (v < 1.0f ? double(v) : 1.0) : 0.0; }
};

// Type and size must match exactly, since one tile number and one element index later address all
// the channels of both planes.
bool channelFits(const DataChannel* c, int type, ISize size)
{
    return c && c->type() == type && c->size() == size;
}

// The vector rows below give the bytes Apply and the conversions above give, pixel for pixel:
// every step is the same single-precision operation in the same order, four lanes at a time.

// Each node of the cube as four floats (red, green, blue, 0), so that one aligned load takes it.
constexpr std::uint32_t kNodeFloats = 4;
// Larger cubes take the per-pixel road: their copy would cost more than it saves.
constexpr std::uint32_t kMaxRowsCube = 128;

// A channel's place on its cube axis: the lower node's offset, the offset to the upper one (0 on
// the last node) and the fraction between them.
struct AxisPlace {
    // Offset and step count floats in the padded copy, not nodes, so they can be added straight to
    // a pointer.
    std::uint32_t offset;
    std::uint32_t step;
    float fraction;
};

// lutTrilinear's placing of one input on an axis of last + 1 nodes.
inline AxisPlace place(float c, std::uint32_t last, std::uint32_t stride)
{
    // With last = 32, stride = 4 and c = 0.6, t is 19.2: node 19, offset 76, step 4, fraction
    // about 0.2.
    float t = c * float(last);
    // Written as a negated comparison so that NaN lands on node 0 together with the negative
    // values.
    if (!(t >= 0.0f))
        t = 0.0f;
    const float whole = std::trunc(t);
    const std::uint32_t i = whole >= float(last) ? last : std::uint32_t(whole);
    return {i * stride, i < last ? stride : 0u, t - whole};
}

// SSE2 has no multiply that keeps the low 32 bits of four lanes. Lanes 0 and 2 are multiplied
// directly, lanes 1 and 3 after a shift down, and the low halves are then interleaved back into
// order.
inline __m128i mulLo32(__m128i a, __m128i b)
{
    const __m128i even = _mm_mul_epu32(a, b);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), _mm_srli_epi64(b, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// The last and stride arguments of place(), repeated in each lane. The last node is held twice
// because scaling and clamping need it as float and the step comparison as integer.
struct AxisLanes {
    __m128 lastF;
    __m128i last;
    __m128i stride;
};

// place() on four lanes. Positions of 2^23 and more are whole already (infinity included), where
// the truncating conversion would overflow.
inline void place4(__m128 c, const AxisLanes& axis, std::uint32_t* offset, std::uint32_t* step, float* fraction)
{
    const __m128 zero = _mm_setzero_ps();
    __m128 t = _mm_mul_ps(c, axis.lastF);
    // The comparison is false for negative values and NaN, so the mask turns both into 0.
    t = _mm_and_ps(t, _mm_cmpge_ps(t, zero));
    const __m128 big = _mm_cmpge_ps(t, _mm_set1_ps(8388608.0f));
    const __m128 whole =
        _mm_or_ps(_mm_and_ps(big, t), _mm_andnot_ps(big, _mm_cvtepi32_ps(_mm_cvttps_epi32(t))));
    // Clamping comes before the conversion, so that a huge or infinite position becomes the last
    // node instead of overflowing the integer.
    const __m128i i = _mm_cvttps_epi32(_mm_min_ps(whole, axis.lastF));
    _mm_store_si128(reinterpret_cast<__m128i*>(offset), mulLo32(i, axis.stride));
    // The comparison gives all ones below the last node and zero on it, so the mask leaves either
    // the stride or 0.
    _mm_store_si128(reinterpret_cast<__m128i*>(step), _mm_and_si128(_mm_cmplt_epi32(i, axis.last), axis.stride));
    _mm_store_ps(fraction, _mm_sub_ps(t, whole));
}

// For finite values this form gives exactly a when b equals a, so a step of 0 on the last node
// makes a finite fraction irrelevant.
inline __m128 lerp4(__m128 a, __m128 b, __m128 f)
{
    return _mm_add_ps(a, _mm_mul_ps(_mm_sub_ps(b, a), f));
}

// Four elements to float as Conversion<T>::in does (8-bit values are placed through a table).
template <class T> __m128 load4(const T* p);
template <> inline __m128 load4(const std::uint16_t* p)
{
    // Interleaving with zero widens without a sign, so values above 32767 stay positive.
    const __m128i v = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
    return _mm_div_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(65535.0f));
}
template <> inline __m128 load4(const float* p)
{
    return _mm_loadu_ps(p);
}
template <> inline __m128 load4(const double* p)
{
    // Each conversion yields two floats in the low half; the second pair is moved up beside the
    // first.
    return _mm_movelh_ps(_mm_cvtpd_ps(_mm_loadu_pd(p)), _mm_cvtpd_ps(_mm_loadu_pd(p + 2)));
}

// Four floats stored as Conversion<T>::out does, roundHalfAway's rule in each lane. The lower
// bound comes first, so that NaN (which takes the second operand) becomes 0; a clamped value plus
// one half truncates as the scalar rounding does.
template <class T> void store4(T* p, __m128 v);
template <> inline void store4(std::uint8_t* p, __m128 v)
{
    __m128 s = _mm_max_ps(_mm_mul_ps(v, _mm_set1_ps(255.0f)), _mm_setzero_ps());
    s = _mm_min_ps(s, _mm_set1_ps(255.0f));
    const __m128i i = _mm_cvttps_epi32(_mm_add_ps(s, _mm_set1_ps(0.5f)));
    // The values already lie in 0 to 255, so neither pack saturates. Half grey shows the rounding:
    // 0.5 becomes 127.5, then 128.0 after the half is added, and is stored as 128.
    const __m128i w = _mm_packs_epi32(i, i);
    const int bits = _mm_cvtsi128_si32(_mm_packus_epi16(w, w));
    std::memcpy(p, &bits, 4);
}
template <> inline void store4(std::uint16_t* p, __m128 v)
{
    __m128 s = _mm_max_ps(_mm_mul_ps(v, _mm_set1_ps(65535.0f)), _mm_setzero_ps());
    s = _mm_min_ps(s, _mm_set1_ps(65535.0f));
    const __m128i i = _mm_cvttps_epi32(_mm_add_ps(s, _mm_set1_ps(0.5f)));
    // No unsigned 32-to-16 pack in SSE2: shift into the signed range and back.
    const __m128i bias = _mm_set1_epi32(32768);
    // For example 65535 becomes 32767, which fits the signed pack, and flipping the top bit
    // afterwards gives 65535 again.
    const __m128i w = _mm_packs_epi32(_mm_sub_epi32(i, bias), _mm_sub_epi32(i, bias));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_xor_si128(w, _mm_set1_epi16(-32768)));
}
template <> inline void store4(float* p, __m128 v)
{
    _mm_storeu_ps(p, _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f)));
}
template <> inline void store4(double* p, __m128 v)
{
    const __m128 c = _mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    _mm_storeu_pd(p, _mm_cvtps_pd(c));
    _mm_storeu_pd(p + 2, _mm_cvtps_pd(_mm_movehl_ps(c, c)));
}

// The places of up to one tile row of pixels, per channel.
struct RowPlaces {
    // The alignment serves the aligned stores in place4, which also need each group to start at a
    // multiple of four.
    alignas(16) std::uint32_t offset[3][kTile];
    alignas(16) std::uint32_t step[3][kTile];
    alignas(16) float fraction[3][kTile];
};

} // namespace

// Holds the cube, and for 8-bit sources the finished curve and domain results, as they were at
// construction. The LUT is kept by reference, so it must outlive this object and stay unchanged
// during the run.
template <class T> struct DP_LUT3D<T>::Rows {
    explicit Rows(const cLUT_1D3_3D& lut);
    void map(const T* const src[3], T* const dst[3], int n) const;

    const cLUT_1D3_3D& lut;
    // Aligned loads read from here, so the buffer must start on a 16-byte boundary; a node is 16
    // bytes long, so the others then follow suit.
    std::vector<float> nodes;
    std::uint32_t last;
    AxisLanes axes[3];
    // 8-bit sources: the place of every value, per channel.
    std::vector<AxisPlace> byValue;
};

template <class T> DP_LUT3D<T>::Rows::Rows(const cLUT_1D3_3D& l) : lut(l)
{
    const std::uint32_t n = l.Cube.gridSize;
    last = n - 1;
    const std::size_t count = std::size_t(n) * n * n;
    // The zero fill supplies the fourth float of each node, as the copy below writes only three.
    nodes.assign(count * kNodeFloats, 0.0f);
    const float* from = l.Cube.values.data();
    for (std::size_t i = 0; i < count; ++i)
        std::memcpy(&nodes[i * kNodeFloats], from + i * 3, 3 * sizeof(float));
    // Red runs along the largest stride, blue along the node.
    const std::uint32_t strides[3] = {kNodeFloats * n * n, kNodeFloats * n, kNodeFloats};
    // For n = 33 the strides are 4356, 132 and 4 floats for red, green and blue.
    for (int k = 0; k < 3; ++k)
        axes[k] = {_mm_set1_ps(float(last)), _mm_set1_epi32(int(last)), _mm_set1_epi32(int(strides[k]))};
    // An 8-bit channel has only 256 inputs, so curve, domain and placing are worked out once per
    // value here and map merely looks them up.
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        byValue.resize(3 * 256);
        const bool curves = l.CurveStageOn();
        for (int k = 0; k < 3; ++k)
            for (int v = 0; v < 256; ++v) {
                float c = Conversion<T>::in(std::uint8_t(v));
                if (curves)
                    c = l.CurveStage(k, c);
                byValue[std::size_t(k * 256 + v)] = place(l.CubeDomain(k, c), last, strides[k]);
            }
    }
}

// Maps n pixels, at most kTile, in three passes: place the inputs, interpolate into a local
// buffer, store. No output is written before the last input has been read, which is what lets src
// and dst be the same rows.
template <class T> void DP_LUT3D<T>::Rows::map(const T* const src[3], T* const dst[3], int n) const
{
    RowPlaces at;
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        for (int k = 0; k < 3; ++k) {
            const AxisPlace* table = &byValue[std::size_t(k) * 256];
            for (int i = 0; i < n; ++i) {
                const AxisPlace& p = table[src[k][i]];
                at.offset[k][i] = p.offset;
                at.step[k][i] = p.step;
                at.fraction[k][i] = p.fraction;
            }
        }
    } else {
        const bool curves = lut.CurveStageOn();
        const bool domain = lut.CubeDomainOn;
        for (int k = 0; k < 3; ++k) {
            alignas(16) float c[kTile];
            for (int i = 0; i < n; i += 4) {
                if (i + 4 <= n) {
                    _mm_store_ps(c + i, load4(src[k] + i));
                } else {
                    // The last group may hold fewer than four pixels. With n = 10 the group at 8
                    // copies two elements, and the zeros give the spare lanes defined values
                    // without reading beyond the row.
                    T tail[4] = {};
                    std::memcpy(tail, src[k] + i, std::size_t(n - i) * sizeof(T));
                    _mm_store_ps(c + i, load4(tail));
                }
            }
            // The curves are evaluated one pixel at a time, and only for the n real ones.
            if (curves)
                for (int i = 0; i < n; ++i)
                    c[i] = lut.CurveStage(k, c[i]);
            const __m128 scale = _mm_set1_ps(lut.CubeScale[k]), offset = _mm_set1_ps(lut.CubeOffset[k]);
            for (int i = 0; i < n; i += 4) {
                __m128 v = _mm_load_ps(c + i);
                if (domain)
                    v = _mm_max_ps(_mm_add_ps(_mm_mul_ps(v, scale), offset), _mm_setzero_ps());
                place4(v, axes[k], at.offset[k] + i, at.step[k] + i, at.fraction[k] + i);
            }
        }
    }

    alignas(16) float out[kTile * 4];
    const float* cube = nodes.data();
    for (int i = 0; i < n; ++i) {
        // Points to the lower corner of the cell. The steps lead to the other seven corners and
        // are 0 on a last node, so no load leaves the cube.
        const float* p000 = cube + at.offset[0][i] + at.offset[1][i] + at.offset[2][i];
        const std::uint32_t r = at.step[0][i], g = at.step[1][i], b = at.step[2][i];
        const __m128 fr = _mm_set1_ps(at.fraction[0][i]);
        const __m128 fg = _mm_set1_ps(at.fraction[1][i]);
        const __m128 fb = _mm_set1_ps(at.fraction[2][i]);
        // Collapses the cell along red, then green, then blue; the digits in the names stand for
        // the green and blue corner. Float rounding depends on this order, so changing it could
        // make the result differ from the per-pixel road.
        const __m128 x00 = lerp4(_mm_load_ps(p000), _mm_load_ps(p000 + r), fr);
        const __m128 x10 = lerp4(_mm_load_ps(p000 + g), _mm_load_ps(p000 + r + g), fr);
        const __m128 x01 = lerp4(_mm_load_ps(p000 + b), _mm_load_ps(p000 + r + b), fr);
        const __m128 x11 = lerp4(_mm_load_ps(p000 + g + b), _mm_load_ps(p000 + r + g + b), fr);
        _mm_store_ps(out + 4 * i, lerp4(lerp4(x00, x10, fg), lerp4(x01, x11, fg), fb));
    }
    // The transpose below reads whole groups of four pixels, so the group's unused slots need
    // defined values; with n = 10 these are 10 and 11.
    for (int i = n; i < ((n + 3) & ~3); ++i)
        _mm_store_ps(out + 4 * i, _mm_setzero_ps());

    for (int i = 0; i < n; i += 4) {
        __m128 red = _mm_load_ps(out + 4 * i), green = _mm_load_ps(out + 4 * i + 4);
        __m128 blue = _mm_load_ps(out + 4 * i + 8), unused = _mm_load_ps(out + 4 * i + 12);
        // Turns four pixels of red, green, blue, 0 into one vector per channel, as the planes
        // store them.
        _MM_TRANSPOSE4_PS(red, green, blue, unused);
        const __m128 lanes[3] = {red, green, blue};
        for (int k = 0; k < 3; ++k) {
            if (i + 4 <= n) {
                store4(dst[k] + i, lanes[k]);
            } else {
                // store4 writes four elements, so a short group goes through a local array to keep
                // pixels right of the rectangle untouched.
                T tail[4];
                store4(tail, lanes[k]);
                std::memcpy(dst[k] + i, tail, std::size_t(n - i) * sizeof(T));
            }
        }
    }
}

// Checks all the channels before asking for write access to the first, so planes that don't fit
// are left alone and m_valid stays false. For an in-place run the write accessors also serve the
// reads, and m_read stays unused.
template <class T>
DP_LUT3D<T>::DP_LUT3D(const cLUT_1D3_3D* lut, const DataStorage::PixelPlane& source,
                      DataStorage::PixelPlane& destination)
    : m_lut(lut), m_inPlace(&source == &destination)
{
    const int type = Conversion<T>::code;
    const ISize size = destination.size();
    for (std::uint32_t k = 0; k < 3; ++k) {
        if (!channelFits(destination.channel(k + 2), type, size))
            return;
        if (!m_inPlace && !channelFits(source.channel(k + 2), type, size))
            return;
    }
    for (std::uint32_t k = 0; k < 3; ++k) {
        m_write[k] = DataChannel::TileReadWrite(destination.channelForWrite(k + 2), DataChannel::NoTile);
        if (!m_inPlace)
            m_read[k] = DataChannel::TileReadOnly(source.channel(k + 2), DataChannel::NoTile);
    }
    m_bounds = IRect(0, 0, size.width, size.height);
    // One count serves both planes, which rests on the equal sizes checked above.
    m_tilesAcross = m_write[0].channel()->tilesAcross();
    m_valid = lut != nullptr;
}

template <class T> DP_LUT3D<T>::~DP_LUT3D() = default;

template <class T> void DP_LUT3D<T>::Run(const RectList& region, ProgressData* progress)
{
    if (!m_valid)
        return;
    m_progress = progress;
    // The vector rows pay for the cube's copy once the run covers about as many pixels as the
    // cube has nodes.
    const std::uint32_t n = m_lut->Cube.gridSize;
    // Rows::map always interpolates in the cube, so a LUT whose cube stage is off has to go
    // through Apply.
    if (m_lut->CubeStageOn() && n <= kMaxRowsCube && DataStorage::simdLevel() > 0 &&
        !DataStorage::Simd::scalarRowsForced()) {
        // Overlapping rectangles count more than once, which is good enough for an estimate. A
        // cube of 33 has 35937 nodes, so 256 by 256 pixels (65536) take the rows and 128 by 128
        // (16384) do not.
        std::int64_t area = 0;
        for (const IRect& r : region)
            area += std::int64_t(r.intersected(m_bounds).width()) * r.intersected(m_bounds).height();
        if (area >= std::int64_t(n) * n * n)
            m_rows = std::make_unique<const Rows>(*m_lut);
    }
    // A rectangle stops early only when the record was cancelled, which ends the walk too.
    walkRegionByArea(region, progress, [this](const IRect& r) { ProcessRect(r); });
}

template <class T> bool DP_LUT3D<T>::ProcessRect(const IRect& rect)
{
    m_rect = rect.intersected(m_bounds);
    if (m_rect.isEmpty())
        return true;
    // The far edges round up so that a partly covered tile is included: right = 2 * kTile + 1
    // gives tx1 = 3.
    const int tx0 = m_rect.left / kTile, tx1 = (m_rect.right + kTile - 1) / kTile;
    const int ty0 = m_rect.top / kTile, ty1 = (m_rect.bottom + kTile - 1) / kTile;
    // Declared outside the block so that the guard lives until the method returns, on the
    // cancelled path too.
    std::unique_ptr<DataStorage::ProgressStageGuard> stage;
    if (m_progress) {
        m_progress->pushStage();
        stage = std::make_unique<DataStorage::ProgressStageGuard>(m_progress);
        m_progress->setTotal((tx1 - tx0) * (ty1 - ty0));
    }
    for (int ty = ty0; ty < ty1; ++ty) {
        for (int tx = tx0; tx < tx1; ++tx) {
            // Tiles are numbered row by row: with 5 across, row 2 and column 3 give tile 13.
            SwitchTile(std::uint32_t(ty) * m_tilesAcross + std::uint32_t(tx));
            ProcessTile(
                m_rect.intersected(IRect(tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile)));
            // Asked after each tile, so a cancelled run leaves the tiles finished so far changed.
            if (DataStorage::progressCancelled(m_progress))
                return false;
        }
    }
    return true;
}

// Counts the step before the tile's work and moves all accessors together, so the pointers
// ProcessTile fetches belong to the same tile.
template <class T> void DP_LUT3D<T>::SwitchTile(std::uint32_t tileNum)
{
    DataStorage::progressStep(m_progress);
    for (int k = 0; k < 3; ++k) {
        m_write[k].switchTo(tileNum);
        if (!m_inPlace)
            m_read[k].switchTo(tileNum);
    }
}

// Expects part to lie within the tile last switched to, in plane coordinates.
template <class T> void DP_LUT3D<T>::ProcessTile(const IRect& part)
{
    using C = Conversion<T>;
    const T* src[3];
    T* dst[3];
    for (int k = 0; k < 3; ++k) {
        dst[k] = m_write[k].template elements<T>();
        src[k] = m_inPlace ? dst[k] : m_read[k].template elements<T>();
    }
    // Reduces to positions inside the tile: left = kTile + 5 with a width of 20 gives x0 = 5 and
    // x1 = 25. Clipping to the plane has ruled out negative coordinates.
    const int x0 = part.left % kTile, x1 = x0 + part.width();
    const int y0 = part.top % kTile, y1 = y0 + part.height();
    if (m_rows) {
        for (int y = y0; y < y1; ++y) {
            const std::size_t at = std::size_t(y) * kTile + std::size_t(x0);
            const T* const s[3] = {src[0] + at, src[1] + at, src[2] + at};
            T* const d[3] = {dst[0] + at, dst[1] + at, dst[2] + at};
            m_rows->map(s, d, x1 - x0);
        }
        return;
    }
    for (int y = y0; y < y1; ++y) {
        const std::size_t row = std::size_t(y) * kTile;
        for (int x = x0; x < x1; ++x) {
            const std::size_t i = row + std::size_t(x);
            // All three channels are read before one is written, since each output can depend on
            // all the inputs and src may be dst.
            const float in[3] = {C::in(src[0][i]), C::in(src[1][i]), C::in(src[2][i])};
            float out[3];
            m_lut->Apply(in, out);
            dst[0][i] = C::out(out[0]);
            dst[1][i] = C::out(out[1]);
            dst[2][i] = C::out(out[2]);
        }
    }
}

// These match the extern declarations in the header. Another element type would need its own
// Conversion, load4 and store4, and a case in runLUT3D.
template class DP_LUT3D<std::uint8_t>;
template class DP_LUT3D<std::uint16_t>;
template class DP_LUT3D<float>;
template class DP_LUT3D<double>;

// The temporary lives for one run. elementType only selects the template; the constructor still
// compares it with the channels, and a mismatch makes Run return at once.
void runLUT3D(int elementType, const RectList& region, ProgressData* progress,
              const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
              const cLUT_1D3_3D* lut)
{
    if (!lut || lut->IsEmpty())
        return;
    switch (elementType) {
    case DataStorage::TypeU8:
        DP_LUT3D<std::uint8_t>(lut, source, destination).Run(region, progress);
        break;
    case DataStorage::TypeU16:
        DP_LUT3D<std::uint16_t>(lut, source, destination).Run(region, progress);
        break;
    case DataStorage::TypeFloat:
        DP_LUT3D<float>(lut, source, destination).Run(region, progress);
        break;
    case DataStorage::TypeDouble:
        DP_LUT3D<double>(lut, source, destination).Run(region, progress);
        break;
    default:
        break;
    }
}

} // namespace Zenfa::Document
