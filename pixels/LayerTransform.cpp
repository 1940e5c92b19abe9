#include "pixels/LayerTransform.h"

#include "frame/ProgressData.h"
#include "frame/RoundHalfAway.h"
#include "linalg/MatrixRoutines.h"
#include "pixels/BlockReduction.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/InterpolatedRescaleAvx2.h"
#include "pixels/KeysKernel.h"
#include "pixels/LayerTransformAvx2.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "pixels/TileWalk.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <vector>

namespace Zenfa::DataStorage {

namespace {

constexpr int kSide = DataChannel::TileSide;
constexpr double kEpsilon = double(1e-6f);
constexpr double kWiden = double(1e-5f);
constexpr float kMinWeight = 1e-5f;
// Source rows read and block-reduced at a time: a strip of a wide window stays in the cache.
constexpr int kStripRows = 64;

template <class T> struct Traits;
template <> struct Traits<std::uint8_t> {
    static constexpr int type = TypeU8;
    static constexpr float full = 255.0f;
};
template <> struct Traits<std::uint16_t> {
    static constexpr int type = TypeU16;
    static constexpr float full = 65535.0f;
};
template <> struct Traits<float> {
    static constexpr int type = TypeFloat;
    static constexpr float full = 1.0f;
};

template <class T> T store(float v)
{
    if constexpr (std::is_same<T, float>::value) {
        return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    } else {
        // Limited to the element's range, NaN 0.
        return roundHalfAway<T>(v);
    }
}

// The kernel's weights are taken for every output pixel: always inlined, whatever the size of
// the callers.
#define VF_KEYS_INLINE __attribute__((always_inline)) inline

VF_KEYS_INLINE void keysWeights(float t, float w[4])
{
    w[0] = keysOuterHorner(1.0f + t);
    w[1] = keysInnerHorner(t);
    w[2] = keysInnerHorner(1.0f - t);
    w[3] = keysOuterHorner(2.0f - t);
}

// Splits a grid coordinate into a floor index and a fraction in [0, 1).
VF_KEYS_INLINE void splitPosition(float u, int& i, float& t)
{
    i = int(u);
    t = u - float(i);
    if (t < 0.0f) {
        t += 1.0f;
        i -= 1;
    }
}

bool finite(const DPoint& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

int64_t clampCoordinate(double v, double lo, double hi)
{
    return int64_t(v < lo ? lo : v > hi ? hi : v);
}

IRect toRect(int64_t l, int64_t t, int64_t r, int64_t b)
{
    auto c = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {c(l), c(t), c(r), c(b)};
}

struct Box {
    int64_t left, top, right, bottom;
};

} // namespace

IRect mapRectToSource(const IRect& rect, const IRect& bounds, const DAffineTransform& m,
                      const DAffineTransform& minv)
{
    const double l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    const DPoint p[4] = {m.map(l, t), m.map(r, t), m.map(r, b), m.map(l, b)};
    double x0, y0, x1, y1;
    const double quad[8] = {p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y};
    if (!m.isAffine() && !isConvexQuad(quad)) {
        double outMap[9], inMap[9], box[4];
        m.toArray(outMap);
        minv.toArray(inMap);
        const double clip[4] = {l, t, r, b};
        const double src[4] = {double(bounds.left), double(bounds.top), double(bounds.right),
                               double(bounds.bottom)};
        clipProjectedRect(outMap, inMap, clip, src, box);
        x0 = box[0];
        y0 = box[1];
        x1 = box[2];
        y1 = box[3];
    } else {
        // The box spanned by the first and third corners, normalised, then widened by the others.
        x0 = std::min(p[0].x, p[2].x);
        x1 = std::max(p[0].x, p[2].x);
        y0 = std::min(p[0].y, p[2].y);
        y1 = std::max(p[0].y, p[2].y);
        if (x1 == x0)
            x1 += kWiden;
        if (y1 == y0)
            y1 += kWiden;
        for (int k : {1, 3}) {
            x0 = std::min(x0, p[k].x);
            y0 = std::min(y0, p[k].y);
            x1 = std::max(x1, p[k].x + kWiden);
            y1 = std::max(y1, p[k].y + kWiden);
        }
    }
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return {};
    const double margin = 4.0 * std::max(double(bounds.width()), double(bounds.height())) + 64.0;
    const double lo = std::min(double(bounds.left), double(bounds.top)) - margin;
    const double hi = std::max(double(bounds.right), double(bounds.bottom)) + margin;
    return toRect(clampCoordinate(std::floor(x0), lo, hi), clampCoordinate(std::floor(y0), lo, hi),
                  clampCoordinate(std::ceil(x1), lo, hi), clampCoordinate(std::ceil(y1), lo, hi));
}

namespace {

template <class T> class LayerTransformer {
public:
    LayerTransformer(const PixelPlane& source, PixelPlane& destination, const IRect& rect,
                     const DAffineTransform& m, ProgressData* progress, const T* background)
        : m_source(source), m_destination(destination), m_rect(rect), m_m(m), m_progress(progress),
          m_width(source.width()), m_height(source.height())
    {
        // Channels of another size than their plane are left out: their tiles would not match.
        ChannelSet colours = source.channels(0x7FFFFFFE) & ~channelBit(ChannelAlpha);
        for (uint32_t id = 1; id < 31; ++id)
            if ((colours & channelBit(id)) && source.channel(id)->size() != source.size())
                colours &= ~channelBit(id);
        m_format = PixelFormat(colours, Traits<T>::type);
        m_n = int(m_format.count());
        m_background.resize(size_t(m_n));
        for (int c = 0; c < m_n; ++c)
            m_background[size_t(c)] = background ? background[c] : T(Traits<T>::full);
        m_acc.resize(size_t(m_n));
    }

    bool run()
    {
        determineAlpha();
        prefill();
        createWriters();

        const IRect bounds(0, 0, m_width, m_height);
        m_minv = m_m.inverted();
        const IRect whole = mapRectToSource(m_rect, bounds, m_m, m_minv);
        if (whole.intersected(bounds).isEmpty())
            return true;
        computeFactors();
        if (m_reduce) {
            // The tiles' windows widened by one block more: rounding of the mapped corners.
            Box e{int64_t(whole.left) - 3 * m_fx, int64_t(whole.top) - 3 * m_fy,
                  int64_t(whole.right) + 3 * m_fx, int64_t(whole.bottom) + 3 * m_fy};
            align(e.left, e.right, m_fx);
            align(e.top, e.bottom, m_fy);
            const IRect region = toRect(e.left, e.top, e.right, e.bottom).intersected(bounds);
            m_cells.plan(region, m_fx, m_fy, m_n,
                         kMaxCellBytes / int64_t(size_t(std::max(1, m_n)) * sizeof(T)));
            // The alpha-weighted means and the alpha means of every block, for the tiles whose
            // window alpha weights: a block's weighted sums take its pixels in the same order
            // whichever window holds it. Copying them out costs more than the overlap of the
            // windows saves until the blocks are large.
            if (m_alphaActive && int64_t(m_fx) * m_fy >= kMinSharedWeightedBlock)
                m_weightedCells.plan(region, m_fx, m_fy, m_n + 1,
                                     kMaxCellBytes / int64_t(size_t(m_n + 1) * sizeof(T)));
        }

        return forEachTilePiece(m_rect, m_destination.tilesAcross(),
                                [this](const IRect& t, bool whole, uint32_t tileNum) {
                                    if (t.isEmpty())
                                        return true;
                                    if (processTile(t, whole, tileNum) && progressCancelled(m_progress))
                                        return false;
                                    if (m_progress)
                                        m_progress->step(int(t.area()));
                                    return true;
                                });
    }

private:
    // A source distance in grid samples of a block factor: divided by the factor, or for a
    // power of two multiplied by its exact reciprocal, which rounds to the same double.
    struct GridScale {
        GridScale() = default;
        explicit GridScale(int f) : factor(f), reciprocal(1.0 / f), power((f & (f - 1)) == 0) {}
        double of(double d) const { return power ? d * reciprocal : d / factor; }
        int factor = 1;
        double reciprocal = 1.0;
        bool power = true;
    };

    // An interior pixel waiting for its taps: its first tap in the float grid and as a grid
    // index (of m_buffer and the alpha weights), its tile index and weights.
    struct TapPixel {
        const float* tap;
        size_t index, at;
        alignas(16) float wx[4];
        float wy[4];
    };
    static constexpr int kBatch = 4;

    // The source alpha takes part only as T; the destination alpha is written only as T.
    void determineAlpha()
    {
        const DataChannel* alpha = m_source.channel(ChannelAlpha);
        m_sourceAlpha =
            alpha && alpha->type() == Traits<T>::type && alpha->size() == m_source.size() ? alpha : nullptr;
        if (m_sourceAlpha) {
            T v{};
            m_alphaActive = !m_sourceAlpha->isUniform(&v) || float(v) != Traits<T>::full;
        }
        const DataChannel* da = m_destination.channel(ChannelAlpha);
        m_destAlpha = da && da->type() == Traits<T>::type && da->size() == m_destination.size();
    }

    void prefill()
    {
        if (m_destAlpha) {
            const T zero = T(0);
            m_destination.channelForWrite(ChannelAlpha)->fillRect(m_rect, &zero);
            return;
        }
        for (int c = 0; c < m_n; ++c)
            if (DataChannel* ch = colourChannel(c))
                ch->fillRect(m_rect, &m_background[size_t(c)]);
    }

    DataChannel* colourChannel(int c)
    {
        const uint32_t id = m_format.channelId(uint32_t(c));
        const DataChannel* ch = m_destination.channel(id);
        if (!ch || ch->type() != Traits<T>::type || ch->size() != m_destination.size())
            return nullptr;
        return m_destination.channelForWrite(id);
    }

    void createWriters()
    {
        m_writers.reserve(size_t(m_n) + 1);
        m_channels.resize(size_t(m_n));
        for (int c = 0; c < m_n; ++c) {
            m_channels[size_t(c)] = colourChannel(c);
            m_writers.emplace_back(m_channels[size_t(c)], DataChannel::NoTile,
                                   DataChannel::TileReadWrite::QuickCheck);
        }
        if (m_destAlpha) {
            m_alphaChannel = m_destination.channelForWrite(ChannelAlpha);
            m_writers.emplace_back(m_alphaChannel, DataChannel::NoTile,
                                   DataChannel::TileReadWrite::QuickCheck);
        }
    }

    void computeFactors()
    {
        m_affine = std::fabs(m_m.m13) <= kEpsilon && std::fabs(m_m.m23) <= kEpsilon;
        m_fpX = m_fpY = 1.0;
        m_fx = m_fy = 1;
        if (m_affine) {
            double sx = 0.0, sy = 0.0;
            projectiveScaleFactors(m_minv, &sx, &sy);
            m_fpX = sx <= kEpsilon ? 1.0 : 1.0 / sx;
            m_fpY = sy <= kEpsilon ? 1.0 : 1.0 / sy;
            if (!std::isfinite(m_fpX))
                m_fpX = 1.0;
            if (!std::isfinite(m_fpY))
                m_fpY = 1.0;
            // No block can usefully exceed the source, and the cap keeps every widened box in range.
            const double cap = double(std::max(1, std::max(m_width, m_height)));
            m_fx = int(std::max(1.0, std::min(cap, std::trunc(std::fabs(m_fpX)))));
            m_fy = int(std::max(1.0, std::min(cap, std::trunc(std::fabs(m_fpY)))));
        }
        m_reduce = m_fx >= 2 || m_fy >= 2;
        m_gridX = GridScale(m_fx);
        m_gridY = GridScale(m_fy);
    }

    void writeOver(DataChannel* ch, const IRect& t, bool whole, uint32_t tileNum, const T& value)
    {
        if (!ch)
            return;
        if (whole)
            ch->setTileValue(tileNum, &value);
        else
            ch->fillRect(t, &value);
    }

    // Answers whether the tile was resampled (only then is the cancel bit tested).
    bool processTile(const IRect& t, bool whole, uint32_t tileNum)
    {
        const IRect bounds(0, 0, m_width, m_height);
        const IRect s = mapRectToSource(t, bounds, m_m, m_minv);
        if (s.intersected(bounds).isEmpty())
            return false;
        Box e{int64_t(s.left) - 2 * m_fx, int64_t(s.top) - 2 * m_fy, int64_t(s.right) + 2 * m_fx,
              int64_t(s.bottom) + 2 * m_fy};
        if (m_reduce) {
            align(e.left, e.right, m_fx);
            align(e.top, e.bottom, m_fy);
        }
        bool alphaPending = true;
        if (e.left >= 0 && e.top >= 0 && e.right <= m_width && e.bottom <= m_height) {
            const IRect er = toRect(e.left, e.top, e.right, e.bottom);
            bool settled = false;
            if (m_alphaActive) {
                T a{};
                if (m_sourceAlpha->isRectUniform(er, &a)) {
                    if (a == T(0))
                        return false;
                    writeOver(m_alphaChannel, t, whole, tileNum, a);
                    alphaPending = float(a) != Traits<T>::full;
                }
            } else {
                writeOver(m_alphaChannel, t, whole, tileNum, T(Traits<T>::full));
                alphaPending = false;
            }
            if (!alphaPending)
                settled = fillUniformColours(er, t, whole, tileNum);
            if (settled)
                return false;
        }
        resample(t, e, tileNum, alphaPending);
        return true;
    }

    static void align(int64_t& lo, int64_t& hi, int f)
    {
        if (f < 2)
            return;
        const int64_t rl = lo % f;
        if (rl > 0)
            lo -= rl;
        const int64_t rh = hi % f;
        if (rh > 0)
            hi += f - rh;
    }

    bool fillUniformColours(const IRect& er, const IRect& t, bool whole, uint32_t tileNum)
    {
        m_uniform.resize(size_t(m_n));
        for (int c = 0; c < m_n; ++c) {
            const DataChannel* ch = m_source.channel(m_format.channelId(uint32_t(c)));
            if (!ch || ch->type() != Traits<T>::type || !ch->isRectUniform(er, &m_uniform[size_t(c)]))
                return false;
        }
        for (int c = 0; c < m_n; ++c)
            writeOver(m_channels[size_t(c)], t, whole, tileNum, m_uniform[size_t(c)]);
        return true;
    }

    void resample(const IRect& t, const Box& e, uint32_t tileNum, bool alphaPending)
    {
        const IRect sp = toRect(e.left, e.top, e.right, e.bottom).intersected({0, 0, m_width, m_height});
        m_left = sp.left;
        m_top = sp.top;
        m_w = sp.width();
        m_h = sp.height();
        m_alphaUsed = alphaPending && m_alphaActive;
        if (m_reduce) {
            readReduced(sp);
        } else {
            readWhole(sp, m_buffer, m_alpha, m_alphaUsed);
            m_rw = m_w;
            m_rh = m_h;
        }
        if (m_alphaUsed) {
            // Each grid sample's weight once, not once per tap that reads it.
            m_alphaWeights.resize(size_t(m_rh) * size_t(m_w));
            for (int j = 0; j < m_rh; ++j)
                for (size_t k = size_t(j) * size_t(m_w), end = k + size_t(m_rw); k < end; ++k)
                    m_alphaWeights[k] = float(m_alpha[k]) / Traits<T>::full;
        }

        m_vectorTaps = (m_n == 3 || m_n == 4) && simdLevel() > 0 && !Simd::scalarRowsForced();
        if (m_vectorTaps)
            buildGrid();

        for (int c = 0; c < m_n; ++c)
            if (m_channels[size_t(c)])
                m_writers[size_t(c)].switchTo(tileNum);
        m_writeAlpha = m_destAlpha && alphaPending;
        if (m_writeAlpha)
            m_writers[size_t(m_n)].switchTo(tileNum);

        if (!alphaPending && t.width() >= 3 && t.height() >= 3)
            fastPath(t);
        else if (m_vectorTaps)
            carefulRows(t);
        else
            for (int y = t.top; y < t.bottom; ++y)
                for (int x = t.left; x < t.right; ++x)
                    pixel(x, y);
    }

    // The grid samples as four floats each (a fourth channel's lane 0 for three), rows m_rw
    // samples apart: a tap of the vector roads is then one load, and each sample is converted
    // once instead of once per tap that reads it. The conversions are exact.
    void buildGrid()
    {
        m_grid.resize(size_t(m_rw) * size_t(m_rh) * 4);
        const __m128 keep = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, m_n == 3 ? 0 : -1));
        const size_t n = size_t(m_n);
        float* to = m_grid.data();
        for (int j = 0; j < m_rh; ++j) {
            const T* from = m_buffer.data() + size_t(j) * size_t(m_w) * n;
            for (int i = 0; i < m_rw; ++i, from += n, to += 4)
                _mm_storeu_ps(to, _mm_and_ps(loadPixel(from), keep));
        }
    }

    // The reduced grid as the vector roads read it (their limits left at zero).
    CubicGridAvx2 vectorGrid() const
    {
        CubicGridAvx2 grid{};
        grid.grid = m_grid.data();
        grid.rw = m_rw;
        grid.rh = m_rh;
        grid.left = m_left;
        grid.top = m_top;
        grid.powerX = m_gridX.power;
        grid.powerY = m_gridY.power;
        grid.scaleX = m_gridX.power ? m_gridX.reciprocal : double(m_gridX.factor);
        grid.scaleY = m_gridY.power ? m_gridY.reciprocal : double(m_gridY.factor);
        return grid;
    }

    // pixel() over the tile, its interior pixels several at a time: the same positions (each
    // mapped on its own), weights, sums and stores; every other pixel goes to pixel() itself.
    void carefulRows(const IRect& t)
    {
        TapPixel batch[kBatch];
        int pending = 0;
        const bool wide = m_m.isAffine() && avx2ResampleRowsUsable() &&
                          int64_t(m_rw) * int64_t(m_rh) * 4 < int64_t(INT32_MAX) &&
                          int64_t(m_rh) * int64_t(m_w) < int64_t(INT32_MAX);
        CubicCarefulAvx2 careful;
        if (wide) {
            careful.grid = vectorGrid();
            careful.m11 = m_m.m11;
            careful.m21 = m_m.m21;
            careful.m31 = m_m.m31;
            careful.m12 = m_m.m12;
            careful.m22 = m_m.m22;
            careful.m32 = m_m.m32;
            careful.right = m_width + m_fx;
            careful.bottom = m_height + m_fy;
            careful.leftEdge = -m_fx;
            careful.topEdge = -m_fy;
            careful.alpha = m_alphaUsed ? m_alphaWeights.data() : nullptr;
            careful.alphaPitch = m_w;
            careful.three = m_n == 3;
        }
        for (int y = t.top; y < t.bottom; ++y) {
            int x = t.left;
            if (wide) {
                // Eight pixels at a time, each interior one written as carefulBatch writes it.
                alignas(32) float sums[32], weights[8];
                for (; x + 8 <= t.right; x += 8) {
                    const unsigned interior = cubicCarefulAvx2(careful, x, y, sums, weights);
                    for (int b = 0; b < 8; ++b) {
                        if (!(interior >> b & 1u)) {
                            pixel(x + b, y);
                            continue;
                        }
                        for (int c = 0; c < m_n; ++c)
                            m_acc[size_t(c)] = sums[4 * b + c];
                        float total = careful.three ? sums[4 * b + 3] : weights[b];
                        if (!m_alphaUsed)
                            total = 1.0f;
                        writePixel(tileIndex(x + b, y), total, 1.0f);
                    }
                }
            }
            for (; x < t.right; ++x) {
                const DPoint p = m_m.map(x + 0.5, y + 0.5);
                if (!finite(p) || p.x > m_width + m_fx || p.x < -m_fx || p.y > m_height + m_fy ||
                    p.y < -m_fy) {
                    pixel(x, y);
                    continue;
                }
                int i, j;
                float tx, ty;
                splitPosition(float(m_gridX.of(p.x - 0.5 - m_left)), i, tx);
                splitPosition(float(m_gridY.of(p.y - 0.5 - m_top)), j, ty);
                if (i < 1 || i > m_rw - 3 || j < 1 || j > m_rh - 3) {
                    pixel(x, y);
                    continue;
                }
                TapPixel& q = batch[pending++];
                q.index = size_t(j - 1) * size_t(m_w) + size_t(i - 1);
                q.tap = m_grid.data() + (size_t(j - 1) * size_t(m_rw) + size_t(i - 1)) * 4;
                q.at = tileIndex(x, y);
                keysWeights(tx, q.wx);
                keysWeights(ty, q.wy);
                if (pending == kBatch) {
                    carefulBatch<kBatch>(batch);
                    pending = 0;
                }
            }
        }
        for (int b = 0; b < pending; ++b)
            carefulBatch<1>(batch + b);
    }

    // B interior pixels of pixel()'s vector road side by side.
    template <int B> void carefulBatch(const TapPixel* p)
    {
        const bool three = m_n == 3;
        const __m128 keep = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, three ? 0 : -1));
        const __m128 unit = _mm_setr_ps(0.0f, 0.0f, 0.0f, three ? 1.0f : 0.0f);
        const size_t w = size_t(m_w), gridPitch = size_t(m_rw) * 4;
        __m128 sum[B];
        float wsum[B];
        for (int b = 0; b < B; ++b) {
            sum[b] = _mm_setzero_ps();
            wsum[b] = 0.0f;
        }
        for (int ky = 0; ky < 4; ++ky) {
            for (int b = 0; b < B; ++b) {
                // The four weights of the tap row: the products of pixel() lane by lane.
                alignas(16) float wgt[4];
                __m128 row = _mm_mul_ps(_mm_load_ps(p[b].wx), _mm_set1_ps(p[b].wy[ky]));
                const size_t at = p[b].index + size_t(ky) * w;
                if (m_alphaUsed)
                    row = _mm_mul_ps(row, _mm_loadu_ps(m_alphaWeights.data() + at));
                _mm_store_ps(wgt, row);
                const float* tap = p[b].tap + size_t(ky) * gridPitch;
                for (int kx = 0; kx < 4; ++kx) {
                    const __m128 px = _mm_or_ps(_mm_and_ps(_mm_loadu_ps(tap + 4 * kx), keep), unit);
                    sum[b] = _mm_add_ps(sum[b], _mm_mul_ps(px, _mm_set1_ps(wgt[kx])));
                    if (!three)
                        wsum[b] += wgt[kx];
                }
            }
        }
        for (int b = 0; b < B; ++b) {
            float lanes[4];
            _mm_storeu_ps(lanes, sum[b]);
            for (int c = 0; c < m_n; ++c)
                m_acc[size_t(c)] = lanes[c];
            float total = three ? lanes[3] : wsum[b];
            if (!m_alphaUsed)
                total = 1.0f;
            writePixel(p[b].at, total, 1.0f);
        }
    }

    // Four elements beyond the pixels: the vector taps load a whole pixel group of four
    // elements, also at the last pixel of three channels.
    void readWhole(const IRect& r, std::vector<T>& colours, std::vector<T>& alpha, bool withAlpha)
    {
        const size_t pixels = size_t(r.width()) * size_t(r.height());
        colours.resize(pixels * size_t(m_n) + 4);
        if (!readColours(r, colours.data()))
            for (int c = 0; c < m_n; ++c)
                readChannel(m_format.channelId(uint32_t(c)), r, colours.data() + c, size_t(m_n));
        if (withAlpha) {
            alpha.resize(pixels);
            readChannel(ChannelAlpha, r, alpha.data(), 1);
        }
    }

    // The block means of the window, rows of m_w pixels as the in-place reduction leaves them:
    // copied from the shared cells where the window lies on their grid, else reduced here.
    void readReduced(const IRect& sp)
    {
        m_rw = (m_w + m_fx - 1) / m_fx;
        m_rh = (m_h + m_fy - 1) / m_fy;
        const size_t pitch = size_t(m_w), n = size_t(m_n);
        m_buffer.resize(size_t(m_rh) * pitch * n + 4);
        if (m_alphaUsed)
            m_alpha.resize(size_t(m_rh) * pitch);
        if (!m_alphaUsed) {
            if (m_cells.copy(sp, m_buffer.data(), pitch,
                             [this](const IRect& r) { return cellMeans(r, false); }))
                return;
        } else {
            // Colours and alpha side by side in the cells, parted here.
            m_packed.resize(size_t(m_rh) * size_t(m_rw) * (n + 1));
            if (m_weightedCells.copy(sp, m_packed.data(), size_t(m_rw),
                                     [this](const IRect& r) { return cellMeans(r, true); })) {
                if (m_n == 3)
                    unpackMeans<3>(pitch);
                else if (m_n == 4)
                    unpackMeans<4>(pitch);
                else
                    unpackMeans<0>(pitch);
                return;
            }
        }
        reduceStrips(sp, m_alphaUsed, [this, pitch, n](int row, const T* colours, const T* alpha) {
            std::memcpy(m_buffer.data() + size_t(row) * pitch * n, colours, size_t(m_rw) * n * sizeof(T));
            if (alpha)
                std::memcpy(m_alpha.data() + size_t(row) * pitch, alpha, size_t(m_rw) * sizeof(T));
        });
    }

    // The packed weighted means into m_buffer and m_alpha, rows pitch pixels apart; N colour
    // channels, or m_n of them when N is 0.
    template <int N> void unpackMeans(size_t pitch)
    {
        const size_t n = N ? size_t(N) : size_t(m_n);
        const T* from = m_packed.data();
        for (int j = 0; j < m_rh; ++j) {
            T* colours = m_buffer.data() + size_t(j) * pitch * n;
            T* alpha = m_alpha.data() + size_t(j) * pitch;
            for (int i = 0; i < m_rw; ++i, from += n + 1, colours += n) {
                for (size_t c = 0; c < n; ++c)
                    colours[c] = from[c];
                alpha[i] = from[n];
            }
        }
    }

    // The block means of r, from strips of whole block rows: each strip is read and reduced while
    // it is still in the cache, instead of the whole of r first. Blocks and the order of their
    // sums are those of r at once. take(row, colours, alpha) receives each row of means, colours
    // interleaved, alpha only when weighted.
    template <class Emit> void reduceStrips(const IRect& r, bool weighted, Emit&& take)
    {
        const int w = r.width(), h = r.height();
        const int band = m_fy * std::max(1, kStripRows / m_fy);
        for (int y0 = 0; y0 < h; y0 += band) {
            const int bh = std::min(band, h - y0);
            const IRect strip(r.left, r.top + y0, r.right, r.top + y0 + bh);
            if (weighted && int64_t(m_fx) * m_fy >= kMinPlanarBlock) {
                // The channels stay planes: the weighted sums take them from there.
                const size_t pixels = size_t(w) * size_t(bh);
                m_planes.resize(pixels * size_t(m_n));
                const T* planes[PixelFormat::MaxEntries];
                for (int c = 0; c < m_n; ++c) {
                    planes[c] = m_planes.data() + size_t(c) * pixels;
                    readChannel(m_format.channelId(uint32_t(c)), strip, m_planes.data() + size_t(c) * pixels,
                                1);
                }
                m_stripAlpha.resize(pixels);
                readChannel(ChannelAlpha, strip, m_stripAlpha.data(), 1);
                m_strip.resize(pixels * size_t(m_n) + 4);
                reduceBlocksWeightedPlanes(m_fx, m_fy, w, bh, planes, m_stripAlpha.data(), m_strip.data(),
                                           m_sums, m_weights, m_n);
                reduceBlocks(m_fx, m_fy, w, bh, m_stripAlpha.data(), m_alphaSums, 1);
            } else {
                readWhole(strip, m_strip, m_stripAlpha, weighted);
                if (weighted)
                    reduceBlocksWeighted(m_fx, m_fy, w, bh, m_strip.data(), m_sums, m_stripAlpha.data(),
                                         m_weights, m_n);
                else
                    reduceBlocks(m_fx, m_fy, w, bh, m_strip.data(), m_colourSums, m_n);
                if (weighted)
                    reduceBlocks(m_fx, m_fy, w, bh, m_stripAlpha.data(), m_alphaSums, 1);
            }
            const int first = y0 / m_fy, rows = (bh + m_fy - 1) / m_fy;
            for (int k = 0; k < rows; ++k)
                take(first + k, m_strip.data() + size_t(k) * size_t(w) * size_t(m_n),
                     weighted ? m_stripAlpha.data() + size_t(k) * size_t(w) : nullptr);
        }
    }

    // The block means of r for the cells, rows of ceil(width / fx) means; weighted, each colour
    // mean group followed by its alpha mean.
    const T* cellMeans(const IRect& r, bool weighted)
    {
        const size_t n = size_t(m_n), ow = (size_t(r.width()) + size_t(m_fx) - 1) / size_t(m_fx);
        const size_t group = weighted ? n + 1 : n;
        m_cellMeans.resize(ow * ((size_t(r.height()) + size_t(m_fy) - 1) / size_t(m_fy)) * group);
        reduceStrips(r, weighted, [this, n, ow, group](int row, const T* colours, const T* alpha) {
            T* to = m_cellMeans.data() + size_t(row) * ow * group;
            if (!alpha) {
                std::memcpy(to, colours, ow * n * sizeof(T));
                return;
            }
            for (size_t i = 0; i < ow; ++i, to += group, colours += n) {
                for (size_t c = 0; c < n; ++c)
                    to[c] = colours[c];
                to[n] = alpha[i];
            }
        });
        return m_cellMeans.data();
    }

    // Copies the channel of the id over r (inside it) to out, pixels `step` elements apart and
    // rows r's width pixels apart, on this thread: the windows are small and the caller may be
    // bound to one processor. A channel of another element type converts through the bulk read.
    void readChannel(uint32_t id, const IRect& r, T* out, size_t step)
    {
        const DataChannel* ch = m_source.channel(id);
        const size_t w = size_t(r.width());
        if (ch->type() != Traits<T>::type) {
            m_convert.resize(w * size_t(r.height()));
            tGetData(m_source, r, m_convert.data(), unsigned(w * sizeof(T)),
                     PixelFormat(channelBit(id), Traits<T>::type));
            for (size_t i = 0; i < m_convert.size(); ++i)
                out[i * step] = m_convert[i];
            return;
        }
        DataChannel::TileReadOnly reader(ch, DataChannel::NoTile);
        for (int ty = r.top / kSide; ty <= (r.bottom - 1) / kSide; ++ty) {
            for (int tx = r.left / kSide; tx <= (r.right - 1) / kSide; ++tx) {
                reader.switchTo(uint32_t(ty) * ch->tilesAcross() + uint32_t(tx));
                const T* tile = reader.elements<T>();
                const int x0 = std::max(r.left, tx * kSide), x1 = std::min(r.right, tx * kSide + kSide);
                const int y0 = std::max(r.top, ty * kSide), y1 = std::min(r.bottom, ty * kSide + kSide);
                for (int y = y0; y < y1; ++y) {
                    const T* src = tile + (y - ty * kSide) * kSide + (x0 - tx * kSide);
                    T* dst = out + (size_t(y - r.top) * w + size_t(x0 - r.left)) * step;
                    if (step == 1)
                        std::memcpy(dst, src, size_t(x1 - x0) * sizeof(T));
                    else
                        for (int x = 0; x < x1 - x0; ++x)
                            dst[size_t(x) * step] = src[x];
                }
            }
        }
    }

    // Three or four colour channels of the element type, interleaved in one pass over their
    // tiles: each pixel of the buffer is written once, instead of once per channel.
    bool readColours(const IRect& r, T* out)
    {
        if (m_n != 3 && m_n != 4)
            return false;
        const DataChannel* channels[4];
        for (int c = 0; c < m_n; ++c) {
            channels[c] = m_source.channel(m_format.channelId(uint32_t(c)));
            if (!channels[c] || channels[c]->type() != Traits<T>::type)
                return false;
        }
        if (m_n == 3)
            interleave<3>(r, channels, out);
        else
            interleave<4>(r, channels, out);
        return true;
    }

    template <int N> void interleave(const IRect& r, const DataChannel* const* channels, T* const out)
    {
        DataChannel::TileReadOnly readers[N];
        for (int c = 0; c < N; ++c)
            readers[c] = DataChannel::TileReadOnly(channels[c], DataChannel::NoTile);
        const size_t w = size_t(r.width());
        // Sixteen pixels at a time where the processor allows; the same bytes.
        const bool wide = avx2ResampleRowsUsable() && !Simd::scalarRowsForced();
        for (int ty = r.top / kSide; ty <= (r.bottom - 1) / kSide; ++ty) {
            for (int tx = r.left / kSide; tx <= (r.right - 1) / kSide; ++tx) {
                const T* tiles[N];
                for (int c = 0; c < N; ++c) {
                    readers[c].switchTo(uint32_t(ty) * channels[c]->tilesAcross() + uint32_t(tx));
                    tiles[c] = readers[c].template elements<T>();
                }
                const int x0 = std::max(r.left, tx * kSide), x1 = std::min(r.right, tx * kSide + kSide);
                const int y0 = std::max(r.top, ty * kSide), y1 = std::min(r.bottom, ty * kSide + kSide);
                for (int y = y0; y < y1; ++y) {
                    const size_t in = size_t(y - ty * kSide) * kSide + size_t(x0 - tx * kSide);
                    T* dst = out + (size_t(y - r.top) * w + size_t(x0 - r.left)) * N;
                    int x = 0;
                    if constexpr (sizeof(T) == 1) {
                        if (wide && N == 3)
                            x = interleave3Avx2(tiles[0] + in, tiles[1] + in, tiles[2] + in, x1 - x0, dst);
                        else if (wide && N == 4)
                            x = interleave4Avx2(tiles[0] + in, tiles[1] + in, tiles[2] + in,
                                                tiles[N - 1] + in, x1 - x0, dst);
                        dst += size_t(x) * N;
                    }
                    for (; x < x1 - x0; ++x, dst += N)
                        for (int c = 0; c < N; ++c)
                            dst[c] = tiles[c][in + size_t(x)];
                }
            }
        }
    }

    size_t tileIndex(int x, int y) const { return size_t((y % kSide) * kSide + (x % kSide)); }

    void fastPath(const IRect& t)
    {
        DPoint p00, stepX, stepY;
        if (m_affine) {
            const DPoint a = m_m.map(t.left + 0.5, t.top + 0.5);
            const DPoint b = m_m.map(t.right - 0.5, t.top + 0.5);
            const DPoint c = m_m.map(t.left + 0.5, t.bottom - 0.5);
            p00 = {a.x - 0.5, a.y - 0.5};
            stepX = {(b.x - a.x) / (t.width() - 1), (b.y - a.y) / (t.width() - 1)};
            stepY = {(c.x - a.x) / (t.height() - 1), (c.y - a.y) / (t.height() - 1)};
        }
        T* outs[PixelFormat::MaxEntries];
        for (int c = 0; c < m_n; ++c)
            outs[c] = m_channels[size_t(c)] ? m_writers[size_t(c)].template elements<T>() : nullptr;
        switch (m_n) {
        case 1:
            fastRows<1>(t, p00, stepX, stepY, outs);
            break;
        case 3:
            fastRows<3>(t, p00, stepX, stepY, outs);
            break;
        case 4:
            fastRows<4>(t, p00, stepX, stepY, outs);
            break;
        default:
            fastRows<0>(t, p00, stepX, stepY, outs);
            break;
        }
    }

    // N colour channels, or m_n of them when N is 0.
    template <int N>
    void fastRows(const IRect& t, const DPoint& p00, const DPoint& stepX, const DPoint& stepY, T* const* outs)
    {
        const int n = N ? N : m_n;
        const T* const buffer = m_buffer.data();
        const size_t pitch = size_t(m_w) * size_t(n);
        const bool vectorTaps = (N == 3 || N == 4) && m_vectorTaps;
        const size_t gridPitch = size_t(m_rw) * 4;
        float wx[4], wy[4], acc[PixelFormat::MaxEntries];
        TapPixel batch[kBatch];
        int pending = 0;
        const bool wide = vectorTaps && m_affine && t.width() <= kSide && avx2ResampleRowsUsable() &&
                          int64_t(m_rw) * int64_t(m_rh) * 4 < int64_t(INT32_MAX);
        CubicGridAvx2 grid;
        if (wide) {
            grid = vectorGrid();
            grid.limitX = 4.0 * m_width + 64.0;
            grid.limitY = 4.0 * m_height + 64.0;
        }
        for (int y = t.top; y < t.bottom; ++y) {
            for (int b = 0; b < pending; ++b)
                tapBatch<1, N>(batch + b, gridPitch, outs);
            pending = 0;
            DPoint pos{p00.x + (y - t.top) * stepY.x, p00.y + (y - t.top) * stepY.y};
            int x = t.left;
            if (wide) {
                // The row's positions as the walk below steps them, then eight pixels at a time;
                // the last pixels of the row take the walk.
                double qx[kSide], qy[kSide];
                const int cols = t.width();
                for (int k = 0; k < cols; ++k) {
                    qx[k] = pos.x;
                    qy[k] = pos.y;
                    pos.x += stepX.x;
                    pos.y += stepX.y;
                }
                alignas(32) float sums[32];
                for (; x + 8 <= t.right; x += 8) {
                    const int k = x - t.left;
                    const unsigned interior = cubicGroupAvx2(grid, qx + k, qy + k, sums);
                    for (int b = 0; b < 8; ++b) {
                        if (!(interior >> b & 1u)) {
                            pixel(x + b, y);
                            continue;
                        }
                        const size_t at = tileIndex(x + b, y);
                        for (int c = 0; c < n; ++c)
                            if (outs[c])
                                outs[c][at] = store<T>(sums[4 * b + c]);
                    }
                }
                if (x < t.right)
                    pos = DPoint(qx[x - t.left], qy[x - t.left]);
            }
            for (; x < t.right; ++x) {
                DPoint q = pos;
                if (m_affine) {
                    pos.x += stepX.x;
                    pos.y += stepX.y;
                } else {
                    q = m_m.map(x + 0.5, y + 0.5);
                    q.x -= 0.5;
                    q.y -= 0.5;
                }
                if (!finite(q) || std::fabs(q.x) > 4.0 * m_width + 64.0 ||
                    std::fabs(q.y) > 4.0 * m_height + 64.0) {
                    pixel(x, y);
                    continue;
                }
                int i, j;
                float tx, ty;
                // A factor of 1 divides exactly, so skipping it changes nothing.
                splitPosition(float(m_gridX.of(q.x - m_left)), i, tx);
                splitPosition(float(m_gridY.of(q.y - m_top)), j, ty);
                // Only where every tap stays in the grid; anything else takes the careful path.
                if (i < 1 || i > m_rw - 3 || j < 1 || j > m_rh - 3) {
                    pixel(x, y);
                    continue;
                }
                keysWeights(tx, wx);
                keysWeights(ty, wy);
                const T* row = buffer + size_t(j - 1) * pitch + size_t(i - 1) * size_t(n);
                if (vectorTaps) {
                    TapPixel& p = batch[pending++];
                    p.tap = m_grid.data() + (size_t(j - 1) * size_t(m_rw) + size_t(i - 1)) * 4;
                    p.at = tileIndex(x, y);
                    for (int k = 0; k < 4; ++k) {
                        p.wx[k] = wx[k];
                        p.wy[k] = wy[k];
                    }
                    if (pending == kBatch) {
                        tapBatch<kBatch, N>(batch, gridPitch, outs);
                        pending = 0;
                    }
                    continue;
                }
                for (int c = 0; c < n; ++c)
                    acc[c] = 0.0f;
                for (int ky = 0; ky < 4; ++ky, row += pitch) {
                    for (int kx = 0; kx < 4; ++kx) {
                        const float wgt = wx[kx] * wy[ky];
                        const T* px = row + size_t(kx) * size_t(n);
                        for (int c = 0; c < n; ++c)
                            acc[c] += float(px[c]) * wgt;
                    }
                }
                const size_t at = tileIndex(x, y);
                for (int c = 0; c < n; ++c)
                    if (outs[c])
                        outs[c][at] = store<T>(acc[c]);
            }
        }
        for (int b = 0; b < pending; ++b)
            tapBatch<1, N>(batch + b, gridPitch, outs);
    }

    // B pixels' taps side by side: the channels of a pixel share one vector, each lane taking
    // the products of its channel in the element loop's order, and the B chains of additions
    // overlap instead of waiting on each other.
    template <int B, int N> static void tapBatch(const TapPixel* p, size_t gridPitch, T* const* outs)
    {
        __m128 sum[B];
        for (int b = 0; b < B; ++b)
            sum[b] = _mm_setzero_ps();
        for (int ky = 0; ky < 4; ++ky) {
            for (int b = 0; b < B; ++b) {
                // wx[kx] * wy[ky] for the four kx at once.
                const __m128 row = _mm_mul_ps(_mm_load_ps(p[b].wx), _mm_set1_ps(p[b].wy[ky]));
                const float* tap = p[b].tap + size_t(ky) * gridPitch;
                sum[b] = _mm_add_ps(sum[b], _mm_mul_ps(_mm_loadu_ps(tap), _mm_shuffle_ps(row, row, 0x00)));
                sum[b] =
                    _mm_add_ps(sum[b], _mm_mul_ps(_mm_loadu_ps(tap + 4), _mm_shuffle_ps(row, row, 0x55)));
                sum[b] =
                    _mm_add_ps(sum[b], _mm_mul_ps(_mm_loadu_ps(tap + 8), _mm_shuffle_ps(row, row, 0xAA)));
                sum[b] =
                    _mm_add_ps(sum[b], _mm_mul_ps(_mm_loadu_ps(tap + 12), _mm_shuffle_ps(row, row, 0xFF)));
            }
        }
        for (int b = 0; b < B; ++b) {
            float acc[4];
            _mm_storeu_ps(acc, sum[b]);
            for (int c = 0; c < N; ++c)
                if (outs[c])
                    outs[c][p[b].at] = store<T>(acc[c]);
        }
    }

    // The four elements from px as floats; a fourth beyond three channels is loaded and ignored.
    static __m128 loadPixel(const T* px)
    {
        if constexpr (std::is_same<T, float>::value) {
            return _mm_loadu_ps(px);
        } else if constexpr (sizeof(T) == 1) {
            uint32_t v;
            std::memcpy(&v, px, sizeof v);
            const __m128i zero = _mm_setzero_si128();
            const __m128i b = _mm_cvtsi32_si128(int(v));
            return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(b, zero), zero));
        } else {
            const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(px));
            return _mm_cvtepi32_ps(_mm_unpacklo_epi16(v, _mm_setzero_si128()));
        }
    }

    static float axisCoverage(double p, double f, double extent)
    {
        const float lo = float(p - f / 2.0), hi = float(p + f / 2.0);
        double outside = 0.0;
        if (hi > extent)
            outside = (double(hi) - extent) / f;
        else if (lo < 0.0f)
            outside = -double(lo) / f;
        return float(std::clamp(1.0 - outside, 0.0, 1.0));
    }

    static double footprintOf(double d) { return std::isfinite(d) ? std::min(1.0, d) : 1.0; }

    void pixel(int x, int y)
    {
        const DPoint p = m_m.map(x + 0.5, y + 0.5);
        if (!finite(p))
            return;
        if (p.x > m_width + m_fx || p.x < -m_fx || p.y > m_height + m_fy || p.y < -m_fy)
            return;
        int i, j;
        float t, s;
        splitPosition(float(m_gridX.of(p.x - 0.5 - m_left)), i, t);
        splitPosition(float(m_gridY.of(p.y - 0.5 - m_top)), j, s);
        if (i < -1 || i > m_rw || j < -1 || j > m_rh)
            return;
        float wx[4], wy[4];
        keysWeights(t, wx);
        keysWeights(s, wy);
        const bool interior = i >= 1 && i <= m_rw - 3 && j >= 1 && j <= m_rh - 3;
        int cols[4], rows[4];
        for (int k = 0; k < 4; ++k) {
            cols[k] = interior ? i - 1 + k : std::clamp(i - 1 + k, 0, m_rw - 1);
            rows[k] = interior ? j - 1 + k : std::clamp(j - 1 + k, 0, m_rh - 1);
        }
        float wsum = 0.0f;
        // With three or four channels, the channels side by side in one vector, each lane
        // summing in the element loop's order; with three channels the fourth lane sums the
        // weights.
        const bool vector = (m_n == 3 || m_n == 4) && simdLevel() > 0 && !Simd::scalarRowsForced();
        const bool three = m_n == 3;
        const __m128 keep = _mm_castsi128_ps(_mm_setr_epi32(-1, -1, -1, three ? 0 : -1));
        const __m128 unit = _mm_setr_ps(0.0f, 0.0f, 0.0f, three ? 1.0f : 0.0f);
        __m128 sum = _mm_setzero_ps();
        if (!vector)
            std::fill(m_acc.begin(), m_acc.end(), 0.0f);
        for (int ky = 0; ky < 4; ++ky) {
            for (int kx = 0; kx < 4; ++kx) {
                const size_t at = size_t(rows[ky]) * size_t(m_w) + size_t(cols[kx]);
                float wgt = wx[kx] * wy[ky];
                if (m_alphaUsed)
                    wgt *= m_alphaWeights[at];
                const T* px = m_buffer.data() + at * size_t(m_n);
                if (vector) {
                    sum = _mm_add_ps(
                        sum, _mm_mul_ps(_mm_or_ps(_mm_and_ps(loadPixel(px), keep), unit), _mm_set1_ps(wgt)));
                    if (three)
                        continue;
                } else {
                    for (int c = 0; c < m_n; ++c)
                        m_acc[size_t(c)] += float(px[c]) * wgt;
                }
                wsum += wgt;
            }
        }
        if (vector) {
            float lanes[4];
            _mm_storeu_ps(lanes, sum);
            for (int c = 0; c < m_n; ++c)
                m_acc[size_t(c)] = lanes[c];
            if (three)
                wsum = lanes[3];
        }
        if (interior && !m_alphaUsed)
            wsum = 1.0f;
        float coverage = 1.0f;
        if (!interior) {
            double fpx = m_fpX, fpy = m_fpY;
            if (!m_affine) {
                const DPoint px = m_m.map(x + 1.5, y + 0.5), py = m_m.map(x + 0.5, y + 1.5);
                fpx = footprintOf(std::hypot(px.x - p.x, px.y - p.y));
                fpy = footprintOf(std::hypot(py.x - p.x, py.y - p.y));
            }
            coverage = axisCoverage(p.x, fpx, m_width) * axisCoverage(p.y, fpy, m_height);
            if (coverage == 0.0f)
                return;
        }
        writePixel(tileIndex(x, y), wsum, coverage);
    }

    // The sums in m_acc over their weight wsum, at tile index at, with the border coverage.
    void writePixel(size_t at, float wsum, float coverage)
    {
        if (!(wsum >= kMinWeight))
            return;
        const float alpha = std::min(1.0f, wsum) * coverage;
        if (m_writeAlpha) {
            m_writers[size_t(m_n)].template elements<T>()[at] = store<T>(alpha * Traits<T>::full);
            for (int c = 0; c < m_n; ++c)
                if (m_channels[size_t(c)])
                    m_writers[size_t(c)].template elements<T>()[at] = store<T>(m_acc[size_t(c)] / wsum);
        } else {
            for (int c = 0; c < m_n; ++c)
                if (m_channels[size_t(c)])
                    m_writers[size_t(c)].template elements<T>()[at] = store<T>(
                        float(m_background[size_t(c)]) * (1.0f - alpha) + (m_acc[size_t(c)] / wsum) * alpha);
        }
    }

    const PixelPlane& m_source;
    PixelPlane& m_destination;
    IRect m_rect;
    DAffineTransform m_m, m_minv;
    ProgressData* m_progress;
    int m_width, m_height;

    PixelFormat m_format;
    int m_n = 0;
    std::vector<T> m_background;
    const DataChannel* m_sourceAlpha = nullptr;
    bool m_alphaActive = false;
    bool m_destAlpha = false;
    DataChannel* m_alphaChannel = nullptr;
    std::vector<DataChannel*> m_channels;
    std::vector<DataChannel::TileReadWrite> m_writers;

    bool m_affine = true, m_reduce = false;
    double m_fpX = 1.0, m_fpY = 1.0;
    int m_fx = 1, m_fy = 1;
    GridScale m_gridX, m_gridY;
    // Past this size of the means every tile reduces its own window.
    static constexpr int64_t kMaxCellBytes = int64_t(256) << 20;
    // Pixels of the smallest block whose weighted means tiles share (at a shrink by 2 the
    // copies cost about 10 % more than each tile's own reduction, by 10 they save 7 %).
    static constexpr int64_t kMinSharedWeightedBlock = 25;
    // Pixels of the smallest weighted block reduced from the channel planes: below, the
    // interleaved copy costs less than the planes' separate reads and sums (10 % at a shrink by 2).
    static constexpr int64_t kMinPlanarBlock = 9;
    ReducedCells<T> m_cells, m_weightedCells;

    // The current tile's grid.
    int m_left = 0, m_top = 0, m_w = 0, m_h = 0, m_rw = 0, m_rh = 0;
    bool m_alphaUsed = false, m_writeAlpha = false, m_vectorTaps = false;
    std::vector<T> m_buffer, m_alpha, m_uniform, m_convert, m_strip, m_stripAlpha, m_packed, m_cellMeans,
        m_planes;
    std::vector<float> m_acc, m_sums, m_weights, m_alphaWeights, m_grid;
    std::vector<BlockSumT<T>> m_colourSums, m_alphaSums;
};

} // namespace

template <class T>
bool transformLayerPlanes(const PixelPlane& source, PixelPlane& destination, const IRect& rect,
                          const DAffineTransform& m, ProgressData* progress, const T* backgroundValues)
{
    IRect r = rect;
    if (!r.isEmpty())
        r = r.intersected({0, 0, destination.width(), destination.height()});
    if (r.isEmpty())
        return true;
    ProgressStage stage(progress);
    if (progress)
        progress->setTotal(int32_t(std::min<int64_t>(r.area(), INT32_MAX)));
    LayerTransformer<T> transformer(source, destination, r, m, progress, backgroundValues);
    return transformer.run();
}

template bool transformLayerPlanes<std::uint8_t>(const PixelPlane&, PixelPlane&, const IRect&,
                                                 const DAffineTransform&, ProgressData*, const std::uint8_t*);
template bool transformLayerPlanes<std::uint16_t>(const PixelPlane&, PixelPlane&, const IRect&,
                                                  const DAffineTransform&, ProgressData*,
                                                  const std::uint16_t*);
template bool transformLayerPlanes<float>(const PixelPlane&, PixelPlane&, const IRect&,
                                          const DAffineTransform&, ProgressData*, const float*);

} // namespace Zenfa::DataStorage
