#include "engine/PlaneRescale.h"

#include "engine/ResamplingFilters.h"
#include "frame/JobsPool.h"
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace Zenfa::DataStorage {

namespace {

constexpr int kSide = DataChannel::TileSide;
// Destination tiles of a box reduction worth a piece of a parallel call of their own.
constexpr std::uint32_t kBoxTilesPerPiece = 64;

// Four float lanes as a vector element (a bare __m128 loses its alignment attribute there).
struct Lanes {
    __m128 v;
};

float lane(__m128 v, std::size_t k)
{
    alignas(16) float f[4];
    _mm_store_ps(f, v);
    return f[k];
}

using Claims = JobsPool::Claims;

int tilesFor(int n)
{
    return std::max(1, (n + kSide - 1) / kSide);
}

// The ids of the source's 8-bit channels within 1..30, ascending.
std::vector<std::uint32_t> workChannels(const PixelPlane& src)
{
    std::vector<std::uint32_t> ids;
    const ChannelSet set = src.channels(PixelPlane::AllChannels);
    for (std::uint32_t id = 1; id < PixelPlane::SlotCount; ++id)
        if ((set >> id & 1u) && src.channel(id)->type() == TypeU8)
            ids.push_back(id);
    return ids;
}

// The destination's 8-bit channel of the id, private to it; created when missing.
DataChannel* destinationChannel(PixelPlane& dst, std::uint32_t id, bool overwrite)
{
    if (dst.channelType(id) != TypeU8)
        dst.setChannelType(id, TypeU8);
    return overwrite ? dst.channelForOverwrite(id) : dst.channelForWrite(id);
}

// Fills the destination channels whose source holds one value and drops them from work.
void fillUniform(const PixelPlane& src, PixelPlane& dst, std::vector<std::uint32_t>& work)
{
    std::vector<std::uint32_t> rest;
    for (std::uint32_t id : work) {
        std::uint8_t value = 0;
        if (src.channel(id)->isUniform(&value)) {
            destinationChannel(dst, id, true)->fillRect(IRect(0, 0, dst.width(), dst.height()), &value);
        } else {
            rest.push_back(id);
        }
    }
    work.swap(rest);
}

// The horizontal taps of one destination column ready for the lanes: the five weights broadcast
// and the five positions. The first weight is the cubic kernel at a distance of 2 or more, zero in
// every table of buildCubicTaps; columnTaps reports whether all of them are.
struct ColumnTaps {
    __m128 w[5];
    std::int32_t pos[5];
};

std::vector<ColumnTaps> columnTaps(const std::vector<CubicTap>& taps, const std::vector<std::int32_t>& pos,
                                   bool& firstIsZero)
{
    std::vector<ColumnTaps> out(taps.size());
    firstIsZero = true;
    for (std::size_t i = 0; i < taps.size(); ++i) {
        for (int k = 0; k < 5; ++k) {
            out[i].w[k] = _mm_set1_ps(taps[i].weight[k]);
            out[i].pos[k] = pos[i * 5 + std::size_t(k)];
        }
        firstIsZero = firstIsZero && taps[i].weight[0] == 0.0f;
    }
    return out;
}

// The five-tap sum of one column over the four rows' values, one lane per row, in the order of
// tapSum. With a zero first weight the first product is a zero (the values are finite) and
// 0 + (+-0) is +0, so the sum starts at 0 + the second product, bit for bit.
template <bool FirstIsZero> inline __m128 columnSum(const Lanes* G, const ColumnTaps& t)
{
    __m128 sum = _mm_setzero_ps();
    if (!FirstIsZero)
        sum = _mm_add_ps(sum, _mm_mul_ps(t.w[0], G[t.pos[0]].v));
    sum = _mm_add_ps(sum, _mm_mul_ps(t.w[1], G[t.pos[1]].v));
    sum = _mm_add_ps(sum, _mm_mul_ps(t.w[2], G[t.pos[2]].v));
    sum = _mm_add_ps(sum, _mm_mul_ps(t.w[3], G[t.pos[3]].v));
    return _mm_add_ps(sum, _mm_mul_ps(t.w[4], G[t.pos[4]].v));
}

// The horizontal five-tap sums of four float rows held interleaved (G[x] = the four rows' values
// of column x), rounded to bytes and stored in four byte rows of dw bytes (out[r] may repeat a
// row; the last write wins and all writes of a row are equal).
template <bool FirstIsZero>
void horizontalFour(const Lanes* G, const ColumnTaps* taps, int dw, std::uint8_t* const out[4])
{
    int x = 0;
    for (; x + 4 <= dw; x += 4) {
        __m128 s0 = columnSum<FirstIsZero>(G, taps[x]);
        __m128 s1 = columnSum<FirstIsZero>(G, taps[x + 1]);
        __m128 s2 = columnSum<FirstIsZero>(G, taps[x + 2]);
        __m128 s3 = columnSum<FirstIsZero>(G, taps[x + 3]);
        _MM_TRANSPOSE4_PS(s0, s1, s2, s3);
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(roundToBytes4(s0), roundToBytes4(s1)),
                                               _mm_packs_epi32(roundToBytes4(s2), roundToBytes4(s3)));
        std::int32_t row[4];
        row[0] = _mm_cvtsi128_si32(bytes);
        row[1] = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 4));
        row[2] = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 8));
        row[3] = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 12));
        for (int r = 0; r < 4; ++r)
            std::memcpy(out[r] + x, &row[r], 4);
    }
    for (; x < dw; ++x) {
        alignas(16) float f[4];
        _mm_store_ps(f, columnSum<FirstIsZero>(G, taps[x]));
        for (int r = 0; r < 4; ++r)
            out[r][x] = roundHalfAway<std::uint8_t>(f[r]);
    }
}

// n bytes as floats.
void widenBytes(const std::uint8_t* in, float* out, std::size_t n)
{
    const __m128i zero = _mm_setzero_si128();
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i lo = _mm_unpacklo_epi8(b, zero), hi = _mm_unpackhi_epi8(b, zero);
        _mm_storeu_ps(out + i, _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)));
        _mm_storeu_ps(out + i + 4, _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)));
        _mm_storeu_ps(out + i + 8, _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)));
        _mm_storeu_ps(out + i + 12, _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)));
    }
    for (; i < n; ++i)
        out[i] = float(in[i]);
}

// The sums of the horizontal pairs of 16 bytes of each of two rows, added: eight words.
inline __m128i blockSums2x2(const std::uint8_t* a, const std::uint8_t* b)
{
    const __m128i low = _mm_set1_epi16(0x00FF);
    const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    const __m128i pa = _mm_add_epi16(_mm_and_si128(va, low), _mm_srli_epi16(va, 8));
    const __m128i pb = _mm_add_epi16(_mm_and_si128(vb, low), _mm_srli_epi16(vb, 8));
    return _mm_add_epi16(pa, pb);
}

// Means of the 2 x 2 blocks of two rows, (sum + 2) / 4, for the first n blocks in runs of eight;
// returns how many it wrote.
int boxMeans2x2(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, int n)
{
    const __m128i two = _mm_set1_epi16(2);
    int x = 0;
    for (; x + 16 <= n; x += 16) {
        const __m128i lo = _mm_srli_epi16(_mm_add_epi16(blockSums2x2(a + 2 * x, b + 2 * x), two), 2);
        const __m128i hi =
            _mm_srli_epi16(_mm_add_epi16(blockSums2x2(a + 2 * x + 16, b + 2 * x + 16), two), 2);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
    for (; x + 8 <= n; x += 8) {
        const __m128i means = _mm_srli_epi16(_mm_add_epi16(blockSums2x2(a + 2 * x, b + 2 * x), two), 2);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(means, means));
    }
    return x;
}

// The 2 x 2 box means of the w x h valid elements of a source tile into the destination tile
// from out on (row stride one tile); the last block column or row is narrower when w or h is odd.
// next (or null) is the source tile to be read after this one.
void boxTileQuarter2x2(const std::uint8_t* tile, int w, int h, std::uint8_t* out, const std::uint8_t* next)
{
    for (int y = 0; 2 * y < h; ++y) {
        const std::uint8_t* a = tile + std::size_t(2 * y) * kSide;
        // The tiles lie apart in memory, and the processor's own prefetch stops at the end of
        // each: the next tile is asked for two rows at a time while this one is reduced.
        if (next) {
            _mm_prefetch(reinterpret_cast<const char*>(next) + std::size_t(2 * y) * kSide, _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(next) + std::size_t(2 * y + 1) * kSide, _MM_HINT_T0);
        }
        const int rows = std::min(2, h - 2 * y);
        std::uint8_t* o = out + std::size_t(y) * kSide;
        int x = rows == 2 ? boxMeans2x2(a, a + kSide, o, w / 2) : 0;
        for (; 2 * x < w; ++x) {
            const int cols = std::min(2, w - 2 * x);
            std::uint32_t sum = 0;
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < cols; ++c)
                    sum += a[std::size_t(r) * kSide + std::size_t(2 * x + c)];
            o[x] = std::uint8_t(boxMean(sum, std::uint32_t(rows * cols)));
        }
    }
}

// The two shares of a source column, broadcast: to its destination column and to the next.
struct ColumnShares {
    __m128 to;
    __m128 next;
};

// The source cells of up to four channels as float lanes (unused lanes 0), the colour lanes
// (weighted[k]) multiplied by alpha / 255 of the cell, the others by nothing (a multiplication by
// 1 would give the same).
void weighSourceCells(const std::uint8_t* const lane[4], std::size_t lanes, const bool weighted[4],
                      const std::uint8_t* alphas, std::size_t cells, Lanes* W)
{
    const bool anyWeighted = alphas && (weighted[0] || weighted[1] || weighted[2] || weighted[3]);
    const __m128i zero = _mm_setzero_si128();
    const __m128 maxByte = _mm_set1_ps(255.0f);
    const auto widen = [&](const std::uint8_t* p) {
        std::int32_t four;
        std::memcpy(&four, p, 4);
        return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero));
    };
    std::size_t at = 0;
    for (; at + 4 <= cells; at += 4) {
        // Four cells of each channel, then transposed into four cells of four lanes.
        __m128 c[4];
        const __m128 alphaWeight = anyWeighted ? _mm_div_ps(widen(alphas + at), maxByte) : _mm_setzero_ps();
        for (std::size_t k = 0; k < 4; ++k) {
            c[k] = k < lanes ? widen(lane[k] + at) : _mm_setzero_ps();
            if (k < lanes && anyWeighted && weighted[k])
                c[k] = _mm_mul_ps(c[k], alphaWeight);
        }
        _MM_TRANSPOSE4_PS(c[0], c[1], c[2], c[3]);
        for (std::size_t q = 0; q < 4; ++q)
            W[at + q].v = c[q];
    }
    for (; at < cells; ++at) {
        alignas(16) float f[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        for (std::size_t k = 0; k < lanes; ++k) {
            f[k] = float(lane[k][at]);
            if (anyWeighted && weighted[k])
                f[k] = f[k] * (float(alphas[at]) / 255.0f);
        }
        W[at].v = _mm_load_ps(f);
    }
}

// How a destination pixel's sum becomes its byte: rounded; rounded and its mean alpha kept; or,
// for a colour, divided by the mean alpha of the pixel (0 where that is below 1e-6).
enum OutputRule { Plain, Alpha, ByAlpha };

// The bytes of n destination pixels of one row from lane k of their accumulators, four pixels at
// a time with the operations of the scalar rule; m holds the row's mean alphas.
void outputRow(const Lanes* acc, std::size_t k, int n, float area, OutputRule rule, float* m,
               std::uint8_t* out)
{
    const __m128 areaV = _mm_set1_ps(area);
    const __m128 maxByte = _mm_set1_ps(255.0f);
    const __m128 least = _mm_set1_ps(1e-6f);
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        __m128 c[4] = {acc[x].v, acc[x + 1].v, acc[x + 2].v, acc[x + 3].v};
        _MM_TRANSPOSE4_PS(c[0], c[1], c[2], c[3]);
        const __m128 sum = _mm_mul_ps(c[k], areaV);
        __m128i bytes;
        if (rule == ByAlpha) {
            const __m128 mean = _mm_loadu_ps(m + x);
            const __m128i none = _mm_castps_si128(_mm_cmplt_ps(mean, least));
            bytes = _mm_andnot_si128(none, roundToBytes4(_mm_div_ps(sum, mean)));
        } else {
            bytes = roundToBytes4(sum);
            if (rule == Alpha)
                _mm_storeu_ps(m + x, _mm_div_ps(sum, maxByte));
        }
        const __m128i words = _mm_packs_epi32(bytes, bytes);
        const std::int32_t four = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
        std::memcpy(out + x, &four, 4);
    }
    for (; x < n; ++x) {
        const float sum = lane(acc[x].v, k) * area;
        if (rule == ByAlpha) {
            out[x] = m[x] < 1e-6f ? 0 : roundHalfAway<std::uint8_t>(sum / m[x]);
        } else {
            out[x] = roundHalfAway<std::uint8_t>(sum);
            if (rule == Alpha)
                m[x] = sum / 255.0f;
        }
    }
}

// One source row's contributions to the two accumulator rows r0 (its destination row) and r1 (the
// next), source columns i0 .. i1 - 1 (w holds the row's cells from column wx0 on), in column
// order. The four cells that a column reaches stay in registers while the columns keep to the same
// destination column: every cell still receives its additions one by one, in the same order, only
// without a trip through memory between them.
void accumulateRow(const Lanes* w, int wx0, const std::int32_t* xi, const ColumnShares* shares, int i0,
                   int i1, int ax0, __m128 ay, __m128 by, Lanes* r0, Lanes* r1)
{
    if (i0 >= i1)
        return;
    std::size_t X = std::size_t(xi[i0] - ax0);
    __m128 c0 = r0[X].v, n0 = r0[X + 1].v, c1 = r1[X].v, n1 = r1[X + 1].v;
    for (int i = i0; i < i1; ++i) {
        const std::size_t Xi = std::size_t(xi[i] - ax0);
        if (Xi != X) {
            r0[X].v = c0;
            r1[X].v = c1;
            if (Xi == X + 1) {
                c0 = n0;
                c1 = n1;
            } else {
                r0[X + 1].v = n0;
                r1[X + 1].v = n1;
                c0 = r0[Xi].v;
                c1 = r1[Xi].v;
            }
            n0 = r0[Xi + 1].v;
            n1 = r1[Xi + 1].v;
            X = Xi;
        }
        const __m128 v = w[i - wx0].v;
        const __m128 a = _mm_mul_ps(shares[i].to, v);
        const __m128 b = _mm_mul_ps(shares[i].next, v);
        c0 = _mm_add_ps(c0, _mm_mul_ps(a, ay));
        n0 = _mm_add_ps(n0, _mm_mul_ps(b, ay));
        c1 = _mm_add_ps(c1, _mm_mul_ps(a, by));
        n1 = _mm_add_ps(n1, _mm_mul_ps(b, by));
    }
    r0[X].v = c0;
    r0[X + 1].v = n0;
    r1[X].v = c1;
    r1[X + 1].v = n1;
}

// The cubic pass from the current source (cw x ch) to dst, channel by channel, bands of 64
// destination rows split over the pool. Each band filters its source rows vertically into floats,
// then horizontally into bytes.
void cubicPass(const PixelPlane& current, PixelPlane& dst, const std::vector<std::uint32_t>& work,
               ProgressData* progress)
{
    const int cw = current.width(), ch = current.height();
    const int dw = dst.width(), dh = dst.height();
    std::vector<CubicTap> X, Y;
    buildCubicTaps(X, cw, dw);
    buildCubicTaps(Y, ch, dh);
    const std::vector<std::int32_t> xPos = tapPositionTable(X, cw);
    const std::vector<std::int32_t> yPos = tapPositionTable(Y, ch);
    bool firstIsZero = true;
    const std::vector<ColumnTaps> xTaps = columnTaps(X, xPos, firstIsZero);
    const std::uint32_t bands = std::uint32_t((dh + kSide - 1) / kSide);

    for (std::uint32_t id : work) {
        const DataChannel* S = current.channel(id);
        DataChannel* D = destinationChannel(dst, id, true);
        std::atomic<bool> stop{false};
        const auto job = [&, S, D](Claims& claims) {
            std::vector<float> F, V;
            std::vector<Lanes> G(std::size_t(cw) + 4);
            DataChannel::TileReadOnly reader(S, DataChannel::NoTile);
            std::vector<std::uint8_t> B;
            for (std::uint32_t b0 = 0, b1 = 0; claims.next(b0, b1);)
                for (std::uint32_t b = b0; b < b1; ++b) {
                    const int y0 = int(b) * kSide, y1 = std::min(y0 + kSide, dh);
                    const int rows = y1 - y0;
                    // Taps move down monotonically, so the band's source rows are those between the
                    // first position of its first tap and the last of its last. Each source row
                    // feeds several destination rows: it is widened to floats once, read from its
                    // tiles in place.
                    const int lo = std::max(0, std::min(yPos[std::size_t(y0) * 5], ch - 1));
                    const int hi = std::min(ch - 1, yPos[std::size_t(y1 - 1) * 5 + 4]);
                    V.resize(std::size_t(hi - lo + 1) * std::size_t(cw));
                    for (int tr = lo / kSide * kSide; tr <= hi; tr += kSide)
                        for (int tc = 0; tc < cw; tc += kSide) {
                            reader.switchTo(std::uint32_t(tr / kSide) * S->tilesAcross() +
                                            std::uint32_t(tc / kSide));
                            const std::uint8_t* cells = reader.elements<std::uint8_t>();
                            const std::size_t n = std::size_t(std::min(kSide, cw - tc));
                            for (int r = std::max(tr, lo); r <= std::min(tr + kSide - 1, hi); ++r)
                                widenBytes(cells + std::size_t(r - tr) * kSide,
                                           V.data() + std::size_t(r - lo) * std::size_t(cw) + std::size_t(tc),
                                           n);
                        }
                    F.resize(std::size_t(rows) * std::size_t(cw));
                    for (int y = y0; y < y1; ++y) {
                        const std::int32_t* p = &yPos[std::size_t(y) * 5];
                        const float* r[5];
                        for (int k = 0; k < 5; ++k)
                            r[k] = V.data() + std::size_t(p[k] - lo) * std::size_t(cw);
                        tapSumColumns(Y[std::size_t(y)], r, F.data() + std::size_t(y - y0) * std::size_t(cw),
                                      std::size_t(cw));
                        if (!progressStep(progress)) {
                            stop = true;
                            return;
                        }
                    }
                    B.resize(std::size_t(rows) * std::size_t(dw));
                    for (int j = 0; j < rows; j += 4) {
                        const int n = std::min(4, rows - j);
                        const float* line[4];
                        std::uint8_t* out[4];
                        for (int r = 0; r < 4; ++r) {
                            const int row = j + std::min(r, n - 1);
                            line[r] = F.data() + std::size_t(row) * std::size_t(cw);
                            out[r] = B.data() + std::size_t(row) * std::size_t(dw);
                        }
                        int x = 0;
                        for (; x + 4 <= cw; x += 4) {
                            __m128 a = _mm_loadu_ps(line[0] + x), c = _mm_loadu_ps(line[1] + x);
                            __m128 d = _mm_loadu_ps(line[2] + x), e = _mm_loadu_ps(line[3] + x);
                            _MM_TRANSPOSE4_PS(a, c, d, e);
                            G[std::size_t(x)].v = a, G[std::size_t(x) + 1].v = c, G[std::size_t(x) + 2].v = d,
                            G[std::size_t(x) + 3].v = e;
                        }
                        for (; x < cw; ++x)
                            G[std::size_t(x)].v = _mm_setr_ps(line[0][x], line[1][x], line[2][x], line[3][x]);
                        if (firstIsZero)
                            horizontalFour<true>(G.data(), xTaps.data(), dw, out);
                        else
                            horizontalFour<false>(G.data(), xTaps.data(), dw, out);
                        for (int r = 0; r < n; ++r)
                            if (!progressStep(progress)) {
                                stop = true;
                                return;
                            }
                    }
                    setData(*D, IRect(0, y0, dw, y0 + rows), B.data(), unsigned(dw), 1);
                }
        };
        JobsPool::runClaimed(bands, 1, 1, job);
        if (stop || progressCancelled(progress))
            return;
    }
}

} // namespace

template <typename T, class Source, class Destination>
void rescaleSumming(const Source& srcPlane, Destination& dst, ProgressData* progress, bool)
{
    static_assert(sizeof(T) == 1, "planes resample 8-bit channels only");
    ProgressStage stage(progress);
    const int sw = srcPlane.width(), sh = srcPlane.height();
    const int dw = dst.width(), dh = dst.height();
    if (sw < 1 || sh < 1 || dw < 1 || dh < 1)
        return;
    if (dw > sw || dh > sh)
        throw std::invalid_argument("rescaleSumming: the destination is larger than the source");
    // A sharing copy: the destination may be the source itself, and its channels are replaced
    // while the source is still read.
    const PixelPlane src(srcPlane);
    std::vector<std::uint32_t> work = workChannels(src);
    fillUniform(src, dst, work);
    if (work.empty())
        return;

    std::vector<std::int32_t> xi, yi;
    std::vector<float> xf, yf;
    const float rx = buildSummingWeights(xi, xf, sw, dw);
    const float ry = buildSummingWeights(yi, yf, sh, dh);
    const float area = rx * ry;
    std::vector<float> xr(xf.size()), yr(yf.size());
    for (std::size_t i = 0; i < xf.size(); ++i)
        xr[i] = 1.0f - xf[i];
    for (std::size_t j = 0; j < yf.size(); ++j)
        yr[j] = 1.0f - yf[j];
    // The column shares broadcast to the lanes once per call.
    std::vector<ColumnShares> xShares(xf.size());
    for (std::size_t i = 0; i < xf.size(); ++i)
        xShares[i] = ColumnShares{_mm_set1_ps(xf[i]), _mm_set1_ps(xr[i])};

    const int tilesX = tilesFor(dw), tilesY = tilesFor(dh);
    if (progress)
        progress->setTotal(tilesX * tilesY * int(work.size()));

    // Alpha first, so that its means are known before the colours of the same tile.
    const auto alphaAt = std::find(work.begin(), work.end(), std::uint32_t(ChannelAlpha));
    const bool hasAlpha = alphaAt != work.end();
    if (hasAlpha)
        std::iter_swap(work.begin(), alphaAt);
    std::vector<DataChannel*> out;
    for (std::uint32_t id : work)
        out.push_back(destinationChannel(dst, id, false));
    const DataChannel* srcAlpha = hasAlpha ? src.channel(ChannelAlpha) : nullptr;
    const std::uint32_t tilesAcrossSource = src.channel(work.front())->tilesAcross();

    // Channels are summed four at a time, one per float lane: every lane goes through exactly the
    // operations of its own channel, in the same order.
    const auto job = [&](Claims& claims) {
        std::vector<float> M(std::size_t(kSide) * kSide, 0.0f);
        std::vector<Lanes> A, W(kSide);
        DataChannel::TileReadOnly readers[4];
        DataChannel::TileReadOnly alphaReader(srcAlpha, DataChannel::NoTile);
        for (std::uint32_t t0 = 0, t1 = 0; claims.next(t0, t1);)
            for (std::uint32_t t = t0; t < t1; ++t) {
                const int tx = int(t % std::uint32_t(tilesX)), ty = int(t / std::uint32_t(tilesX));
                const int x0 = kSide * tx, x1 = std::min(x0 + kSide, dw);
                const int y0 = kSide * ty, y1 = std::min(y0 + kSide, dh);
                int sx0 = int(std::int64_t(sw) * x0 / dw) - 1, sy0 = int(std::int64_t(sh) * y0 / dh) - 1;
                int sx1 = int((std::int64_t(dw) + std::int64_t(sw) * x1 - 1) / dw) + 1;
                int sy1 = int((std::int64_t(dh) + std::int64_t(sh) * y1 - 1) / dh) + 1;
                sx0 = std::max(sx0, 0), sy0 = std::max(sy0, 0), sx1 = std::min(sx1, sw),
                sy1 = std::min(sy1, sh);
                const bool empty = sx1 <= sx0 || sy1 <= sy0;
                const int ww = empty ? 0 : sx1 - sx0, wh = empty ? 0 : sy1 - sy0;
                // The accumulator covers every destination pixel that the window reaches, the tile
                // and a margin around it; what lands in the margin is the dropped share.
                const int ax0 = empty ? x0 : std::min(x0, xi[std::size_t(sx0)]);
                const int ax1 = empty ? x1 : std::max(x1, xi[std::size_t(sx1) - 1] + 2);
                const int ay0 = empty ? y0 : std::min(y0, yi[std::size_t(sy0)]);
                const int ay1 = empty ? y1 : std::max(y1, yi[std::size_t(sy1) - 1] + 2);
                const std::size_t aw = std::size_t(ax1 - ax0);
                A.resize(aw * std::size_t(ay1 - ay0));
                for (std::size_t g = 0; g < work.size(); g += 4) {
                    const std::size_t lanes = std::min<std::size_t>(4, work.size() - g);
                    // Lane multipliers: the alpha weight for a colour channel, 1 (exact) otherwise.
                    bool weighted[4] = {false, false, false, false};
                    for (std::size_t k = 0; k < lanes; ++k) {
                        weighted[k] = hasAlpha && work[g + k] != ChannelAlpha;
                        readers[k] = DataChannel::TileReadOnly(src.channel(work[g + k]), DataChannel::NoTile);
                    }
                    const bool anyWeighted = weighted[0] || weighted[1] || weighted[2] || weighted[3];
                    std::fill(A.begin(), A.end(), Lanes{_mm_setzero_ps()});
                    // Source tiles row by row, left to right, and within a tile its rows and columns
                    // in order: the order of the float additions is part of the result. The cells
                    // are read from the tiles in place, one row of a tile at a time.
                    for (int tr = sy0 / kSide * kSide; tr < sy0 + wh; tr += kSide)
                        for (int tc = sx0 / kSide * kSide; tc < sx0 + ww; tc += kSide) {
                            const int i0 = std::max(tc, sx0), i1 = std::min(tc + kSide, sx0 + ww);
                            const std::uint32_t tileNum =
                                std::uint32_t(tr / kSide) * tilesAcrossSource + std::uint32_t(tc / kSide);
                            const std::uint8_t* cells[4];
                            for (std::size_t k = 0; k < lanes; ++k) {
                                readers[k].switchTo(tileNum);
                                cells[k] = readers[k].elements<std::uint8_t>();
                            }
                            for (std::size_t k = lanes; k < 4; ++k)
                                cells[k] = cells[0];
                            const std::uint8_t* alphaCells = nullptr;
                            if (anyWeighted) {
                                alphaReader.switchTo(tileNum);
                                alphaCells = alphaReader.elements<std::uint8_t>();
                            }
                            for (int j = std::max(tr, sy0); j < std::min(tr + kSide, sy0 + wh); ++j) {
                                const std::size_t offset = std::size_t(j - tr) * kSide + std::size_t(i0 - tc);
                                const std::uint8_t* row[4] = {cells[0] + offset, cells[1] + offset,
                                                              cells[2] + offset, cells[3] + offset};
                                weighSourceCells(row, lanes, weighted,
                                                 alphaCells ? alphaCells + offset : nullptr,
                                                 std::size_t(i1 - i0), W.data());
                                Lanes* r0 = A.data() + std::size_t(yi[std::size_t(j)] - ay0) * aw;
                                accumulateRow(W.data(), i0, xi.data(), xShares.data(), i0, i1, ax0,
                                              _mm_set1_ps(yf[std::size_t(j)]),
                                              _mm_set1_ps(yr[std::size_t(j)]), r0, r0 + aw);
                            }
                        }
                    for (std::size_t k = 0; k < lanes; ++k) {
                        DataChannel* channel = out[g + k];
                        // Every element of the tile inside the channel is written below.
                        DataChannel::TileReadWrite writer(
                            channel, std::uint32_t(ty) * channel->tilesAcross() + std::uint32_t(tx),
                            DataChannel::TileReadWrite::QuickCheck,
                            DataChannel::TileReadWrite::OverwriteContent);
                        std::uint8_t* tile = writer.elements<std::uint8_t>();
                        const OutputRule rule = !hasAlpha ? Plain : weighted[k] ? ByAlpha : Alpha;
                        for (int y = 0; y < y1 - y0; ++y) {
                            const Lanes* acc =
                                A.data() + std::size_t(y + y0 - ay0) * aw + std::size_t(x0 - ax0);
                            outputRow(acc, k, x1 - x0, area, rule, M.data() + std::size_t(y) * kSide,
                                      tile + std::size_t(y) * kSide);
                        }
                        if (!progressStep(progress))
                            return;
                    }
                }
            }
    };
    JobsPool::runClaimed(std::uint32_t(tilesX * tilesY), 1, 1, job);
}

namespace {

// Box means of fx x fy blocks of n channels in one parallel call, their destination tiles one
// list (channel by channel): the threads spread over the channels as well as over the tiles, so
// that a small channel still keeps every worker busy and no one channel's lock takes all of them.
// Every pair is checked before anything is written.
template <typename T>
void reduceBoxedChannels(const DataChannel* const* srcs, DataChannel* const* dsts, int n, int fx, int fy,
                         ProgressData* progress)
{
    static_assert(sizeof(T) == 1, "channels reduce 8-bit elements only");
    if (n < 1 || !srcs[0] || !dsts[0])
        return;
    const int sw = srcs[0]->width(), sh = srcs[0]->height();
    const int dw = dsts[0]->width(), dh = dsts[0]->height();
    if (sw < 1 || sh < 1 || dw < 1 || dh < 1)
        return;
    for (int c = 0; c < n; ++c) {
        const DataChannel* src = srcs[c];
        const DataChannel* dst = dsts[c];
        if (!src || !dst || src->width() != sw || src->height() != sh || dst->width() != dw ||
            dst->height() != dh || fx < 1 || fy < 1 || dw != int((std::int64_t(sw) + fx - 1) / fx) ||
            dh != int((std::int64_t(sh) + fy - 1) / fy) || src->type() != TypeU8 || dst->type() != TypeU8)
            throw std::invalid_argument("reduceBoxed: the destination does not match the source and factors");
    }
    ProgressStage stage(progress);
    const int tilesX = tilesFor(dw), tilesY = tilesFor(dh);
    const std::uint32_t tiles = std::uint32_t(tilesX * tilesY);
    if (progress)
        progress->setTotal(int(tiles) * n);
    // A source that is its destination: the jobs read a copy that shares its tiles, which the
    // writers copy before they change them. A copy of a separate source would only cost a
    // reference per tile.
    std::vector<DataChannel> own(static_cast<std::size_t>(n));
    std::vector<const DataChannel*> sources(static_cast<std::size_t>(n));
    for (int c = 0; c < n; ++c) {
        if (srcs[c] == dsts[c])
            own[std::size_t(c)] = *srcs[c];
        sources[std::size_t(c)] = srcs[c] == dsts[c] ? &own[std::size_t(c)] : srcs[c];
    }
    const std::size_t stride = std::size_t(kSide) * std::size_t(fx);
    // Splits a claim [t0, t1) of the combined list at the channels' ends: body(channel, first
    // tile, end tile) for each part.
    const auto perChannel = [tiles](std::uint32_t t0, std::uint32_t t1, const auto& body) {
        while (t0 < t1) {
            const std::uint32_t c = t0 / tiles;
            const std::uint32_t end = std::min(t1, (c + 1) * tiles);
            if (!body(int(c), t0 - c * tiles, end - c * tiles))
                return false;
            t0 = end;
        }
        return true;
    };
    // 2 x 2: each source tile gives one quarter of a destination tile and is read in place. The
    // readers of a tile's quarters are bound one tile ahead, so that the next tile's first quarter
    // is asked for while this one's last is reduced.
    const auto part2x2 = [&](int c, std::uint32_t t0, std::uint32_t t1) {
        using Reader = DataChannel::TileReadOnly;
        const DataChannel& source = *sources[std::size_t(c)];
        DataChannel* dst = dsts[c];
        Reader readers[2][4] = {{{&source, DataChannel::NoTile},
                                 {&source, DataChannel::NoTile},
                                 {&source, DataChannel::NoTile},
                                 {&source, DataChannel::NoTile}},
                                {{&source, DataChannel::NoTile},
                                 {&source, DataChannel::NoTile},
                                 {&source, DataChannel::NoTile},
                                 {&source, DataChannel::NoTile}}};
        // Binds the readers to the quarters of tile t (none past the end of the part).
        const auto bindQuarters = [&](std::uint32_t t, Reader* quarter) {
            if (t >= t1) {
                for (int q = 0; q < 4; ++q)
                    quarter[q].switchTo(DataChannel::NoTile);
                return;
            }
            const int tx = int(t % std::uint32_t(tilesX)), ty = int(t / std::uint32_t(tilesX));
            // All four under one hold of the source's lock.
            Reader* group[4];
            std::uint32_t nums[4];
            for (int q = 0; q < 4; ++q) {
                const int sx = 2 * kSide * tx + kSide * (q % 2), sy = 2 * kSide * ty + kSide * (q / 2);
                group[q] = &quarter[q];
                nums[q] = sx < sw && sy < sh ? std::uint32_t(sy / kSide) * source.tilesAcross() + std::uint32_t(sx / kSide)
                                             : DataChannel::NoTile;
            }
            Reader::switchGroup(group, nums, 4);
        };
        int current = 0;
        bindQuarters(t0, readers[current]);
        for (std::uint32_t t = t0; t < t1; ++t, current ^= 1) {
            Reader* quarter = readers[current];
            Reader* ahead = readers[current ^ 1];
            bindQuarters(t + 1, ahead);
            const int tx = int(t % std::uint32_t(tilesX)), ty = int(t / std::uint32_t(tilesX));
            DataChannel::TileReadWrite writer(
                dst, std::uint32_t(ty) * dst->tilesAcross() + std::uint32_t(tx),
                DataChannel::TileReadWrite::QuickCheck, DataChannel::TileReadWrite::OverwriteContent);
            std::uint8_t* tile = writer.elements<std::uint8_t>();
            for (int q = 0; q < 4; ++q) {
                if (!quarter[q].isBound())
                    continue;
                const std::uint8_t* next = nullptr;
                for (int k = q + 1; k < 8 && !next; ++k) {
                    const Reader& r = k < 4 ? quarter[k] : ahead[k - 4];
                    if (r.isBound())
                        next = r.elements<std::uint8_t>();
                }
                const int sx = 2 * kSide * tx + kSide * (q % 2), sy = 2 * kSide * ty + kSide * (q / 2);
                boxTileQuarter2x2(quarter[q].elements<std::uint8_t>(), std::min(kSide, sw - sx),
                                  std::min(kSide, sh - sy),
                                  tile + std::size_t(kSide / 2) * std::size_t(kSide * (q / 2) + q % 2), next);
            }
            if (!progressStep(progress))
                return false;
        }
        return true;
    };
    const auto job2x2 = [&](Claims& claims) {
        for (std::uint32_t t0 = 0, t1 = 0; claims.next(t0, t1);)
            if (!perChannel(t0, t1, part2x2))
                return;
    };
    const auto job = [&](Claims& claims) {
        std::vector<std::uint8_t> block(std::size_t(kSide) * fx * std::size_t(kSide) * fy, 0);
        std::vector<std::uint32_t> columnSums(stride);
        const auto part = [&](int c, std::uint32_t t0, std::uint32_t t1) {
            const DataChannel& source = *sources[std::size_t(c)];
            DataChannel* dst = dsts[c];
            for (std::uint32_t t = t0; t < t1; ++t) {
                const int tx = int(t % std::uint32_t(tilesX)), ty = int(t / std::uint32_t(tilesX));
                const int x0 = kSide * tx, x1 = std::min(x0 + kSide, dw);
                const int y0 = kSide * ty, y1 = std::min(y0 + kSide, dh);
                if (x1 <= x0 || y1 <= y0)
                    continue;
                const int bx0 = fx * x0, by0 = fy * y0;
                const int bx1 = int(std::min<std::int64_t>(std::int64_t(fx) * (x0 + kSide), sw));
                const int by1 = int(std::min<std::int64_t>(std::int64_t(fy) * (y0 + kSide), sh));
                // Every element of the tile inside the channel is written below.
                DataChannel::TileReadWrite writer(
                    dst, std::uint32_t(ty) * dst->tilesAcross() + std::uint32_t(tx),
                    DataChannel::TileReadWrite::QuickCheck, DataChannel::TileReadWrite::OverwriteContent);
                std::uint8_t* tile = writer.elements<std::uint8_t>();
                getData(source, IRect(bx0, by0, bx1, by1), block.data(), unsigned(stride), 1);
                const int bw = bx1 - bx0, bh = by1 - by0;
                for (int y = 0; y < y1 - y0; ++y) {
                    const int r0 = fy * y, rn = std::min(fy, bh - r0);
                    const std::uint8_t* rows = block.data() + std::size_t(r0) * stride;
                    std::uint8_t* out = tile + std::size_t(y) * kSide;
                    int x = 0;
                    if (fx == 2 && rn == 2)
                        x = boxMeans2x2(rows, rows + stride, out, std::min(x1 - x0, bw / 2));
                    if (x == x1 - x0)
                        continue;
                    // Block columns summed down first; every block of the row then adds its columns.
                    const int c0 = fx * x;
                    std::fill(columnSums.begin() + c0, columnSums.begin() + bw, 0u);
                    for (int r = 0; r < rn; ++r) {
                        const std::uint8_t* row = rows + std::size_t(r) * stride;
                        for (int k = c0; k < bw; ++k)
                            columnSums[std::size_t(k)] += row[k];
                    }
                    for (; x < x1 - x0; ++x) {
                        const int k = fx * x, cn = std::min(fx, bw - k);
                        std::uint32_t sum = 0;
                        for (int j = 0; j < cn; ++j)
                            sum += columnSums[std::size_t(k + j)];
                        out[x] = std::uint8_t(boxMean(sum, std::uint32_t(rn * cn)));
                    }
                }
                if (!progressStep(progress))
                    return false;
            }
            return true;
        };
        for (std::uint32_t t0 = 0, t1 = 0; claims.next(t0, t1);)
            if (!perChannel(t0, t1, part))
                return;
    };
    const std::uint32_t count = tiles * std::uint32_t(n);
    if (fx == 2 && fy == 2)
        JobsPool::runClaimed(count, 8, kBoxTilesPerPiece, job2x2);
    else
        JobsPool::runClaimed(count, 8, kBoxTilesPerPiece, job);
}

} // namespace

template <typename T>
void reduceBoxed(const DataChannel* src, DataChannel* dst, int fx, int fy, ProgressData* progress)
{
    reduceBoxedChannels<T>(&src, &dst, 1, fx, fy, progress);
}

template <typename T, class Source, class Destination>
void rescaleBSpline(const Source* srcPlane, Destination* dst, ProgressData* progress, bool flag)
{
    static_assert(sizeof(T) == 1, "planes resample 8-bit channels only");
    if (!srcPlane || !dst)
        return;
    ProgressStage stage(progress);
    const int sw = srcPlane->width(), sh = srcPlane->height();
    const int dw = dst->width(), dh = dst->height();
    if (sw < 1 || sh < 1 || dw < 1 || dh < 1)
        return;
    const double preWeight = preReductionWeight(sw, sh, dw, dh);
    // A sharing copy: dst may be the source itself, and its channels are replaced while the
    // source is still read.
    const PixelPlane src(*srcPlane);
    std::vector<std::uint32_t> work = workChannels(src);
    fillUniform(src, *dst, work);
    if (work.empty())
        return;

    const ResampleRoad road = chooseResampleRoad(sw, sh, dw, dh);
    PixelPlane reduced;
    const PixelPlane* current = &src;
    switch (road.kind) {
    case ResampleRoad::Box: {
        std::vector<const DataChannel*> from;
        std::vector<DataChannel*> to;
        for (std::uint32_t id : work) {
            from.push_back(src.channel(id));
            to.push_back(destinationChannel(*dst, id, false));
        }
        reduceBoxedChannels<T>(from.data(), to.data(), int(work.size()), road.fx, road.fy, progress);
        return;
    }
    case ResampleRoad::Summing:
        rescaleSumming<T, PixelPlane, PixelPlane>(src, *dst, progress, flag);
        return;
    case ResampleRoad::SummingThenCubic:
        reduced = src;
        reduced.resize(ISize(road.w1, road.h1), false);
        if (progress)
            progress->setNextWeight(preWeight);
        rescaleSumming<T, PixelPlane, PixelPlane>(src, reduced, progress, flag);
        if (progressCancelled(progress))
            return;
        current = &reduced;
        break;
    case ResampleRoad::Cubic:
        break;
    }
    if (progress) {
        progress->setNextWeight(1.0 - preWeight);
        progress->setTotal(int(work.size()) * dh * 2);
    }
    cubicPass(*current, *dst, work, progress);
}

template void rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(const PixelPlane*, PixelPlane*,
                                                                    ProgressData*, bool);
template void rescaleSumming<unsigned char, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&,
                                                                    ProgressData*, bool);
template void reduceBoxed<unsigned char>(const DataChannel*, DataChannel*, int, int, ProgressData*);

} // namespace Zenfa::DataStorage
