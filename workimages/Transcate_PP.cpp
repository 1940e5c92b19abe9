#include "workimages/Transcate_PP.h"

#include "frame/JobsPool.h"
#include "frame/ProgressData.h"
#include "pixels/DataStorageLog.h"

#include <emmintrin.h>

#include <algorithm>
#include <memory>

namespace Zenfa {

using namespace DataStorage;

namespace {

struct Block {
    int32_t width, height;
    // The output rectangle inside the input block.
    int32_t ox, oy, outWidth, outHeight;
};

// The vector rows work on eight pixels at once in 16-bit lanes. A channel's squared difference is
// taken of the absolute difference clipped to the reach (the square root of the limit): a
// difference that reaches it fails the test whatever the others are, and so does its clipped
// square, which equals the limit; below the reach the squares are exact, and their sum with the
// distance term stays below 65536 for every channel count. At most 99 neighbours count (the
// useful radius below), so the sums stay below 99 x 255, and the pixel itself always counts: the
// quotient (sum + count / 2) / count is taken exactly in single precision (an error below 2^-24
// of a quotient under 2^15 cannot cross the next integer, at least 1/99 away).
constexpr int32_t kLanes = 8;
// Stands for the pixels beyond a row's ends: farther than the reach from every sample value.
constexpr int16_t kOutside = 1000;
// Beyond the distance with n x d^2 >= limit no neighbour counts: at most 49 (four channels).
constexpr int32_t kMaxReach = 49;

int32_t usefulRadius(int32_t radius, uint32_t n, uint32_t limit)
{
    int32_t d = 0;
    while (d < radius && n * uint32_t(d + 1) * uint32_t(d + 1) < limit)
        ++d;
    return d;
}

struct LaneTest {
    __m128i reach, limitLess1;

    LaneTest(uint32_t limit, uint32_t reachValue)
        : reach(_mm_set1_epi16(int16_t(reachValue))), limitLess1(_mm_set1_epi16(int16_t(limit - 1)))
    {
    }

    // The clipped square of q - p (both 0..255, or q kOutside).
    __m128i square(__m128i q, __m128i p) const
    {
        __m128i a = _mm_max_epi16(_mm_sub_epi16(q, p), _mm_sub_epi16(p, q));
        a = _mm_min_epi16(a, reach);
        return _mm_mullo_epi16(a, a);
    }

    // All ones in the lanes whose distance d is below the limit.
    __m128i counts(__m128i d) const
    {
        return _mm_cmpeq_epi16(_mm_subs_epu16(d, limitLess1), _mm_setzero_si128());
    }
};

// (sum + count / 2) / count in 32-bit lanes, for the low or high four lanes of the 16-bit sums.
inline __m128i meanOf(__m128i sum, __m128i count, bool high)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_srli_epi16(count, 1);
    const __m128i s = _mm_add_epi16(sum, half);
    const __m128i s32 = high ? _mm_unpackhi_epi16(s, zero) : _mm_unpacklo_epi16(s, zero);
    const __m128i c32 = high ? _mm_unpackhi_epi16(count, zero) : _mm_unpacklo_epi16(count, zero);
    return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(s32), _mm_cvtepi32_ps(c32)));
}

inline __m128i widen8(const uint8_t* p)
{
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
}

// The first pass keeps the input block channel by channel (planes) and its row means channel
// by channel in 32-bit elements (means), for the second pass's vector rows. Both buffers hold
// kLanes elements more than the block, so that a row's last group may read past the block.
template <int N> struct Smoother {
    const uint8_t* in;
    uint8_t* out;
    uint8_t* planes;
    uint32_t* means;
    const Block& b;
    int32_t r;
    uint32_t limit;
    LaneTest test;

    size_t plane() const { return size_t(b.width) * size_t(b.height); }

    // The means of input row y along the row; also spreads the row into the planes.
    void horizontal(int32_t y) const
    {
        const int32_t W = b.width;
        constexpr int32_t pad = kMaxReach + kLanes;
        // Each channel's row in 16-bit samples, with kOutside beyond its ends.
        int16_t rows[N][MegatileProcessing<uint8_t, uint8_t>::kBufferSide + 2 * pad];
        const uint8_t* row = in + size_t(y) * W * N;
        for (int c = 0; c < N; ++c) {
            int16_t* at = rows[c] + pad;
            uint8_t* planeRow = planes + c * plane() + size_t(y) * W;
            for (int32_t x = -pad; x < 0; ++x)
                at[x] = kOutside;
            for (int32_t x = 0; x < W; ++x) {
                at[x] = row[size_t(x) * N + c];
                planeRow[x] = row[size_t(x) * N + c];
            }
            for (int32_t x = W; x < W + pad; ++x)
                at[x] = kOutside;
        }
        for (int32_t x = 0; x < W; x += kLanes) {
            __m128i p[N], sum[N];
            for (int c = 0; c < N; ++c) {
                p[c] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[c] + pad + x));
                sum[c] = _mm_setzero_si128();
            }
            __m128i count = _mm_setzero_si128();
            for (int32_t k = -r; k <= r; ++k) {
                __m128i q[N];
                __m128i d = _mm_set1_epi16(int16_t(N * k * k));
                for (int c = 0; c < N; ++c) {
                    q[c] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[c] + pad + x + k));
                    d = _mm_adds_epu16(d, test.square(q[c], p[c]));
                }
                const __m128i counted = test.counts(d);
                for (int c = 0; c < N; ++c)
                    sum[c] = _mm_add_epi16(sum[c], _mm_and_si128(q[c], counted));
                count = _mm_sub_epi16(count, counted);
            }
            const int32_t valid = std::min(kLanes, W - x);
            for (int c = 0; c < N; ++c) {
                alignas(16) uint32_t lanes[kLanes];
                _mm_store_si128(reinterpret_cast<__m128i*>(lanes), meanOf(sum[c], count, false));
                _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 4), meanOf(sum[c], count, true));
                uint32_t* meanRow = means + c * plane() + size_t(y) * W + x;
                for (int32_t i = 0; i < valid; ++i)
                    meanRow[i] = lanes[i];
            }
        }
    }

    // Output row Y: distances from the input, values from the row means.
    void vertical(int32_t Y) const
    {
        const int32_t W = b.width, H = b.height;
        const int32_t y = b.oy + Y;
        const int32_t k0 = std::max(y - r, 0), k1 = std::min(y + r, H - 1);
        uint8_t* outRow = out + size_t(Y) * b.outWidth * N;
        for (int32_t X = 0; X < b.outWidth; X += kLanes) {
            const size_t x = size_t(b.ox + X);
            __m128i p[N], sum[N];
            for (int c = 0; c < N; ++c) {
                p[c] = widen8(planes + c * plane() + size_t(y) * W + x);
                sum[c] = _mm_setzero_si128();
            }
            __m128i count = _mm_setzero_si128();
            for (int32_t k = k0; k <= k1; ++k) {
                const size_t at = size_t(k) * W + x;
                __m128i d = _mm_set1_epi16(int16_t(N * (k - y) * (k - y)));
                for (int c = 0; c < N; ++c)
                    d = _mm_adds_epu16(d, test.square(widen8(planes + c * plane() + at), p[c]));
                const __m128i counted = test.counts(d);
                for (int c = 0; c < N; ++c) {
                    const uint32_t* m = means + c * plane() + at;
                    const __m128i m16 =
                        _mm_packs_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + 4)));
                    sum[c] = _mm_add_epi16(sum[c], _mm_and_si128(m16, counted));
                }
                count = _mm_sub_epi16(count, counted);
            }
            const int32_t valid = std::min(kLanes, b.outWidth - X);
            for (int c = 0; c < N; ++c) {
                alignas(16) uint32_t lanes[kLanes];
                _mm_store_si128(reinterpret_cast<__m128i*>(lanes), meanOf(sum[c], count, false));
                _mm_store_si128(reinterpret_cast<__m128i*>(lanes + 4), meanOf(sum[c], count, true));
                for (int32_t i = 0; i < valid; ++i)
                    outRow[size_t(X + i) * N + c] = uint8_t(lanes[i]);
            }
        }
    }
};

// Runs rows [0, count) of one pass on the pool's workers (every row depends only on the input
// and, for the second pass, on the whole first pass), then counts one progress step per row, so
// that the steps, and a cancel request seen between them, come in the order of the rows.
// Pieces stop early once a cancel is requested; the pass's rows are then incomplete, and the
// steps return false before the block is written.
template <class Row> bool runRows(int32_t count, const Row& row, ProgressData* progress)
{
    // Rows of a megatile are about 1500 pixels: a few rows are worth a claim, eight a worker.
    // Claimed batches keep a worker held up on a busy processor from holding up the pass.
    JobsPool::runClaimed(uint32_t(count), 2, 8, [&](JobsPool::Claims& claims) {
        uint32_t from = 0, to = 0;
        while (claims.next(from, to)) {
            for (uint32_t y = from; y < to; ++y) {
                if (progress && progress->cancel.load(std::memory_order_relaxed))
                    return;
                row(int32_t(y));
            }
        }
    });
    for (int32_t y = 0; y < count; ++y)
        if (!progressStep(progress))
            return false;
    return true;
}

template <int N>
bool smooth(const uint8_t* in, uint8_t* out, uint8_t* planes, uint32_t* means, const Block& b, int32_t r,
            uint32_t limit, uint32_t reach, ProgressData* progress)
{
    const Smoother<N> s{in, out, planes, means, b, r, limit, LaneTest(limit, reach)};
    // The second pass reads the means of every row in its window: it starts once the first is done.
    return runRows(
               b.height, [&s](int32_t y) { s.horizontal(y); }, progress) &&
           runRows(
               b.outHeight, [&s](int32_t y) { s.vertical(y); }, progress);
}

} // namespace

template <class T, int Limit>
Transcate_PP<T, Limit>::Transcate_PP(const PixelPlane* src, PixelPlane* dst, ChannelSet set, uint32_t count,
                                     uint32_t r)
    : MegatileProcessing<T, T>(src, dst, set, count), radius(r),
      rowMeans(size_t(count) * MegatileProcessing<T, T>::kBufferSide * MegatileProcessing<T, T>::kBufferSide +
               kLanes),
      planes(rowMeans.size())
{
    static_assert(std::is_same_v<T, unsigned char>, "the smoothing works on 8-bit elements");
}

template <class T, int Limit> Transcate_PP<T, Limit>::~Transcate_PP() = default;

template <class T, int Limit>
bool Transcate_PP<T, Limit>::processMegatile(IPoint inOrigin, IPoint inEnd, const T* input, IPoint outOrigin,
                                             IPoint outEnd, T* output, ProgressData* progress)
{
    constexpr int32_t side = MegatileProcessing<T, T>::kBufferSide;
    const uint32_t n = this->channelCount;
    if (n != 1 && n != 3 && n != 4) {
        qCWarning(dataStorageLog, "Transcate_PP: %u channels cannot be smoothed", n);
        return false;
    }
    const Block b{inEnd.x - inOrigin.x,     inEnd.y - inOrigin.y,   outOrigin.x - inOrigin.x,
                  outOrigin.y - inOrigin.y, outEnd.x - outOrigin.x, outEnd.y - outOrigin.y};
    // The row means and the caller's buffers are sized for one widened megatile.
    if (b.width <= 0 || b.height <= 0 || b.width > side || b.height > side || b.outWidth <= 0 ||
        b.outHeight <= 0 || b.ox < 0 || b.oy < 0 || b.ox + b.outWidth > b.width ||
        b.oy + b.outHeight > b.height || rowMeans.size() < size_t(n) * b.width * b.height + kLanes ||
        planes.size() < rowMeans.size())
        return false;

    std::unique_ptr<ProgressStageGuard> stage;
    if (progress) {
        progress->pushStage();
        stage = std::make_unique<ProgressStageGuard>(progress);
        progress->setTotal(b.height + b.outHeight);
    }

    // The vector rows' bounds (kMaxReach, 16-bit squares) hold for limits up to 75.
    static_assert(Limit > 0 && Limit <= 75, "the vector rows need a reach of at most 100");
    const uint32_t reach = uint32_t(Limit) * n / 3;
    const uint32_t limit = reach * reach;
    // Farther neighbours never count: the vector rows need not look at them.
    const int32_t r = usefulRadius(int32_t(std::min<uint32_t>(radius, uint32_t(side))), n, limit);
    switch (n) {
    case 1:
        return smooth<1>(input, output, planes.data(), rowMeans.data(), b, r, limit, reach, progress);
    case 3:
        return smooth<3>(input, output, planes.data(), rowMeans.data(), b, r, limit, reach, progress);
    default:
        return smooth<4>(input, output, planes.data(), rowMeans.data(), b, r, limit, reach, progress);
    }
}

template class Transcate_PP<unsigned char, 75>;

} // namespace Zenfa
