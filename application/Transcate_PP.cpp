/*
 * Edge-preserving smoothing of 8-bit megatiles with one, three or four channels. processMegatile
 * checks the block's geometry, turns Limit into a squared distance and picks the smooth instance
 * for the channel count. smooth averages along rows into rowMeans, then down columns into the
 * output, counting just the neighbours that are near in both place and colour. rowMeans is
 * overwritten by each call, so calls on one object must not overlap.
 */
#include "application/Transcate_PP.h"

#include "frame/ProgressData.h"

#include <algorithm>
#include <memory>

namespace Zenfa {

using namespace DataStorage;

namespace {

// Sizes are end minus origin, so ends are exclusive: with the input starting at x 96 and the
// output at 100, ox is 4.
struct Block {
    int32_t width, height;
    // The output rectangle inside the input block.
    int32_t ox, oy, outWidth, outHeight;
};

// Returns false as soon as progressStep does, leaving the output rows not yet reached unwritten.
// limit must be above 0: the pixel itself, at distance 0, then counts and the divisor is at least
// 1.
template <int N>
bool smooth(const uint8_t* in, uint8_t* out, uint32_t* means, const Block& b, int32_t r, uint32_t limit,
            ProgressData* progress)
{
    const int32_t W = b.width, H = b.height;
    // Horizontal pass over the whole block.
    for (int32_t y = 0; y < H; ++y) {
        const uint8_t* row = in + size_t(y) * W * N;
        uint32_t* meanRow = means + size_t(y) * W * N;
        for (int32_t x = 0; x < W; ++x) {
            const uint8_t* p = row + size_t(x) * N;
            const int32_t k0 = std::max(x - r, 0), k1 = std::min(x + r, W - 1);
            uint32_t sum[N] = {};
            uint32_t count = 0;
            for (int32_t k = k0; k <= k1; ++k) {
                const uint8_t* q = row + size_t(k) * N;
                // With three channels, limit 5625 and equal colours, an offset of 43 gives 5547
                // and counts, while 44 gives 5808 and does not.
                uint32_t d = uint32_t(N * (k - x) * (k - x));
                for (int c = 0; c < N; ++c) {
                    const int32_t diff = int32_t(q[c]) - int32_t(p[c]);
                    d += uint32_t(diff * diff);
                }
                if (d < limit) {
                    ++count;
                    for (int c = 0; c < N; ++c)
                        sum[c] += q[c];
                }
            }
            // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives 3.
            for (int c = 0; c < N; ++c)
                meanRow[size_t(x) * N + c] = (sum[c] + count / 2) / count;
        }
        if (!progressStep(progress))
            return false;
    }
    // Vertical pass over the output rectangle: distances from the input, values from the row means.
    for (int32_t Y = 0; Y < b.outHeight; ++Y) {
        const int32_t y = b.oy + Y;
        const int32_t k0 = std::max(y - r, 0), k1 = std::min(y + r, H - 1);
        uint8_t* outRow = out + size_t(Y) * b.outWidth * N;
        for (int32_t X = 0; X < b.outWidth; ++X) {
            const int32_t x = b.ox + X;
            const uint8_t* p = in + (size_t(y) * W + x) * N;
            uint32_t sum[N] = {};
            uint32_t count = 0;
            for (int32_t k = k0; k <= k1; ++k) {
                // The means share the input's layout, so one index serves both. Rows outside the
                // output rectangle are read here too, which is why the first pass covers the full
                // block height.
                const size_t at = (size_t(k) * W + x) * N;
                const uint8_t* q = in + at;
                uint32_t d = uint32_t(N * (k - y) * (k - y));
                for (int c = 0; c < N; ++c) {
                    const int32_t diff = int32_t(q[c]) - int32_t(p[c]);
                    d += uint32_t(diff * diff);
                }
                if (d < limit) {
                    ++count;
                    for (int c = 0; c < N; ++c)
                        sum[c] += means[at + c];
                }
            }
            for (int c = 0; c < N; ++c)
                outRow[size_t(X) * N + c] = uint8_t((sum[c] + count / 2) / count);
        }
        if (!progressStep(progress))
            return false;
    }
    return true;
}

} // namespace

template <class T, int Limit>
Transcate_PP<T, Limit>::Transcate_PP(const PixelPlane* src, PixelPlane* dst, ChannelSet set, uint32_t count,
                                     uint32_t r)
    : MegatileProcessing<T, T>(src, dst, set, count), radius(r),
      rowMeans(size_t(count) * MegatileProcessing<T, T>::kBufferSide * MegatileProcessing<T, T>::kBufferSide)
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
        b.oy + b.outHeight > b.height || rowMeans.size() < size_t(n) * b.width * b.height)
        return false;

    std::unique_ptr<ProgressStageGuard> stage;
    if (progress) {
        progress->pushStage();
        stage = std::make_unique<ProgressStageGuard>(progress);
        // One step for each row of either pass, matching the progressStep calls in smooth.
        progress->setTotal(b.height + b.outHeight);
    }

    // The reach grows with the channel count: Limit 75 gives 25, 75 and 100 for one, three and
    // four channels.
    const uint32_t reach = uint32_t(Limit) * n / 3;
    const uint32_t limit = reach * reach;
    // No two pixels of a block are side or more apart, so the cap drops no neighbour and keeps the
    // conversion to a signed value in range.
    const int32_t r = int32_t(std::min<uint32_t>(radius, uint32_t(side)));
    switch (n) {
    case 1:
        return smooth<1>(input, output, rowMeans.data(), b, r, limit, progress);
    case 3:
        return smooth<3>(input, output, rowMeans.data(), b, r, limit, progress);
    default:
        return smooth<4>(input, output, rowMeans.data(), b, r, limit, progress);
    }
}

// The template bodies live here, so another Limit needs its own instantiation.
template class Transcate_PP<unsigned char, 75>;

} // namespace Zenfa
