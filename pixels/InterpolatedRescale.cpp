#include "pixels/InterpolatedRescale.h"

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/NearestRescale.h"

#include <algorithm>
#include <cstdint>
#include <emmintrin.h>
#include <limits>
#include <stdexcept>
#include <vector>

namespace Zenfa::DataStorage {

namespace {

constexpr int kSide = DataChannel::TileSide;

struct LinearTap {
    float fraction;
    int32_t index;
    uint8_t edge;
};

struct CubicTap {
    float weights[4];
    int32_t index;
    uint8_t edge;
};

float keysNear(float d)
{
    return ((1.25f * d + 0.75f) - 3.0f) * d * d + 1.0f;
}

float keysFar(float d)
{
    return (((d - 5.0f) * (-0.75f)) * d - 6.0f) * d + 3.0f;
}

// Position of entry i of an axis with ratio r, counted from the source rectangle's edge; positions
// before the first source centre start at it.
float axisPosition(int64_t i, float r)
{
    const float t = (float(i) + 0.5f) * r - 0.5f;
    return t < 0.0f ? 0.0f : t;
}

// Entries for destination offsets first .. first + n - 1 of an axis of source extent m. Only the
// offsets inside the destination channel are built, so a huge unclipped rectangle costs nothing.
void buildTaps(std::vector<LinearTap>& taps, int64_t first, int64_t n, int64_t m, float r)
{
    taps.resize(size_t(n));
    for (int64_t k = 0; k < n; ++k) {
        const float t = axisPosition(first + k, r);
        const int32_t index = int32_t(std::min(t, 2147483520.0f));
        taps[size_t(k)] = {t - float(index), index, uint8_t(index >= m - 1 || index < 0)};
    }
}

void buildTaps(std::vector<CubicTap>& taps, int64_t first, int64_t n, int64_t m, float r)
{
    taps.resize(size_t(n));
    for (int64_t k = 0; k < n; ++k) {
        const float t = axisPosition(first + k, r);
        const int32_t index = int32_t(std::min(t, 2147483520.0f));
        const float f = t - float(index);
        const float onePlus = 1.0f + f, oneMinus = 1.0f - f, twoMinus = 2.0f - f;
        taps[size_t(k)] = {{keysFar(onePlus), keysNear(f), keysNear(oneMinus), keysFar(twoMinus)},
                           index,
                           uint8_t(index < 1 || index >= m - 2)};
    }
}

template <class T> T store(float v, bool clampFloat)
{
    if constexpr (std::is_same<T, float>::value) {
        if (!clampFloat)
            return v;
        return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    } else if constexpr (std::is_same<T, double>::value) {
        const double d = v;
        return d < 0.0 ? 0.0 : d > 1.0 ? 1.0 : d;
    } else {
        // Values below 0.5 (negative ones and NaN included) give 0, like rounding half away from
        // zero followed by the clamp; the processor's maximum and minimum keep branches off the
        // data (MAXSS answers its second operand for NaN).
        __m128 r = _mm_add_ss(_mm_set_ss(v), _mm_set_ss(0.5f));
        r = _mm_max_ss(r, _mm_setzero_ps());
        r = _mm_min_ss(r, _mm_set_ss(float(std::numeric_limits<T>::max())));
        return T(_mm_cvttss_si32(r));
    }
}

int64_t clampTo(int64_t v, int64_t lo, int64_t hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

template <class T, class Tap> class Rescaler {
public:
    static constexpr int Margin = std::is_same<Tap, CubicTap>::value ? 2 : 1;
    static constexpr int Taps = std::is_same<Tap, CubicTap>::value ? 4 : 2;

    Rescaler(DataChannel* destination, const DataChannel* source, const IRect& d, const IRect& s, bool clampFloat)
        : m_clampFloat(clampFloat), m_destination(destination), m_source(source), m_d(d), m_s(s),
          m_dc(d.intersected(destination->rect())), m_sc(s.intersected(source->rect()))
    {
        if (m_dc.isEmpty())
            return;
        const int64_t sw = int64_t(s.right) - s.left, sh = int64_t(s.bottom) - s.top;
        const float rx = float(sw) / float(int64_t(d.right) - d.left);
        const float ry = float(sh) / float(int64_t(d.bottom) - d.top);
        buildTaps(m_columns, int64_t(m_dc.left) - d.left, m_dc.width(), sw, rx);
        buildTaps(m_rows, int64_t(m_dc.top) - d.top, m_dc.height(), sh, ry);
    }

    void tile(const RescaleTile& tile)
    {
        const IRect& t = tile.part;
        const IRect window = IRect(int(std::max<int64_t>(INT32_MIN, int64_t(tile.source.left) - Margin)),
                                   int(std::max<int64_t>(INT32_MIN, int64_t(tile.source.top) - Margin)),
                                   int(std::min<int64_t>(INT32_MAX, int64_t(tile.source.right) + Margin)),
                                   int(std::min<int64_t>(INT32_MAX, int64_t(tile.source.bottom) + Margin)))
                                 .intersected(m_source->rect());
        if (window.isEmpty())
            return;
        const size_t ww = size_t(window.width());
        m_window.resize(ww * size_t(window.height()));
        // On this thread: windows are small, and callers may be jobs or bound to one processor.
        getData(*m_source, window, m_window.data(), unsigned(ww * sizeof(T)), 1);

        // Per column of the part: its tap columns inside the window and its weights. The written
        // columns form one run, since the first tap never moves left from column to column.
        const int n = t.width();
        int k0 = n, k1 = 0;
        int32_t tapColumns[kSide][Taps];
        float weights[kSide][Taps];
        for (int k = 0; k < n; ++k) {
            const Tap& e = m_columns[size_t(t.left + k - m_dc.left)];
            const int64_t c = int64_t(e.index) + m_s.left;
            const bool written =
                Taps == 2 ? c + 1 >= m_sc.left && c < m_sc.right : c >= m_sc.left && c < m_sc.right;
            if (written) {
                k0 = std::min(k0, k);
                k1 = k + 1;
            }
            for (int j = 0; j < Taps; ++j)
                tapColumns[k][j] =
                    int32_t(clampTo(c + j - (Margin - 1), window.left, window.right - 1) - window.left);
            columnWeights(e, weights[k]);
        }

        DataChannel::TileReadWrite writer(m_destination, tile.tileNumber,
                                          DataChannel::TileReadWrite::QuickCheck);
        T* const out = writer.elements<T>();
        for (int y = t.top; y < t.bottom; ++y) {
            const Tap& ey = m_rows[size_t(y - m_dc.top)];
            const int64_t r = int64_t(ey.index) + m_s.top;
            if (r < m_sc.top || r >= m_sc.bottom)
                continue;
            const T* rows[Taps];
            for (int i = 0; i < Taps; ++i)
                rows[i] =
                    m_window.data() +
                    size_t(clampTo(r + i - (Margin - 1), window.top, window.bottom - 1) - window.top) * ww;
            float wy[Taps];
            columnWeights(ey, wy);
            T* dst = out + (y % kSide) * kSide + (t.left % kSide);
            for (int k = k0; k < k1; ++k)
                dst[k] = store<T>(sample(rows, tapColumns[k], weights[k], wy), m_clampFloat);
        }
    }

private:
    // Bilinear: (1 - f, f) per axis; the element weights are the products of the two axes'
    // entries, as single-precision products. Bicubic: the four Keys weights.
    static void columnWeights(const LinearTap& e, float* w)
    {
        w[0] = 1.0f - e.fraction;
        w[1] = e.fraction;
    }
    static void columnWeights(const CubicTap& e, float* w)
    {
        for (int j = 0; j < 4; ++j)
            w[j] = e.weights[j];
    }

    static float sample(const T* const* rows, const int32_t* cols, const float* wx, const float* wy)
    {
        if constexpr (Taps == 2) {
            const float w00 = wy[0] * wx[0], w01 = wy[0] * wx[1], w10 = wx[0] * wy[1], w11 = wx[1] * wy[1];
            if constexpr (std::is_same<T, double>::value)
                return float(rows[0][cols[0]] * double(w00) + rows[0][cols[1]] * double(w01) +
                             rows[1][cols[0]] * double(w10) + rows[1][cols[1]] * double(w11));
            else
                return float(rows[0][cols[0]]) * w00 + float(rows[0][cols[1]]) * w01 +
                       float(rows[1][cols[0]]) * w10 + float(rows[1][cols[1]]) * w11;
        } else {
            float sum = 0.0f;
            for (int i = 0; i < 4; ++i) {
                for (int j = 0; j < 4; ++j) {
                    if constexpr (std::is_same<T, double>::value)
                        sum = float(double(sum) + (rows[i][cols[j]] * double(wx[j])) * double(wy[i]));
                    else
                        sum += (float(rows[i][cols[j]]) * wx[j]) * wy[i];
                }
            }
            return sum;
        }
    }

    bool m_clampFloat;
    DataChannel* m_destination;
    const DataChannel* m_source;
    IRect m_d, m_s, m_dc, m_sc;
    std::vector<Tap> m_columns, m_rows;
    std::vector<T> m_window;
};

template <class T, class Tap>
bool rescaleTyped(DataChannel* destination, const DataChannel* source, const IRect& d, const IRect& s,
                  ProgressData* progress, bool clampFloat)
{
    Rescaler<T, Tap> rescaler(destination, source, d, s, clampFloat);
    return walkRescaleTiles(destination, source, d, s, progress,
                            [&](const RescaleTile& tile) { rescaler.tile(tile); });
}

template <class Tap>
bool rescaleInterpolated(DataChannel* destination, const DataChannel* source, const IRect& d, const IRect& s,
                         ProgressData* progress, bool clampFloat = true)
{
    if (!source || !isStandardType(source->type()))
        return false;
    if (int64_t(d.right) - d.left < 0 || int64_t(d.bottom) - d.top < 0)
        throw std::length_error("rescale: negative destination extent");
    if (!destination || destination == source || destination->type() != source->type())
        return false;
    switch (source->type()) {
    case TypeU8:
        return rescaleTyped<uint8_t, Tap>(destination, source, d, s, progress, clampFloat);
    case TypeU16:
        return rescaleTyped<uint16_t, Tap>(destination, source, d, s, progress, clampFloat);
    case TypeFloat:
        return rescaleTyped<float, Tap>(destination, source, d, s, progress, clampFloat);
    default:
        return rescaleTyped<double, Tap>(destination, source, d, s, progress, clampFloat);
    }
}

} // namespace

bool rescaleBilinear(DataChannel* destination, const DataChannel* source, const IRect& destinationRect,
                     const IRect& sourceRect, ProgressData* progress)
{
    return rescaleInterpolated<LinearTap>(destination, source, destinationRect, sourceRect, progress);
}

bool rescaleBilinear(DataChannel* destination, const DataChannel* source, const IRect& destinationRect,
                     const IRect& sourceRect, ProgressData* progress, bool clampFloat)
{
    return rescaleInterpolated<LinearTap>(destination, source, destinationRect, sourceRect, progress, clampFloat);
}

bool rescaleBicubic(DataChannel* destination, const DataChannel* source, const IRect& destinationRect,
                    const IRect& sourceRect, ProgressData* progress)
{
    return rescaleInterpolated<CubicTap>(destination, source, destinationRect, sourceRect, progress);
}

} // namespace Zenfa::DataStorage
