#include "document/TransformedChannel.h"

#include "document/TransformedChannelAvx2.h"
#include "document/TransformedChannelAvx512.h"
#include "frame/ProgressData.h"
#include "frame/RoundHalfAway.h"
#include "pixels/BlockReduction.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/InterpolatedRescaleAvx2.h"
#include "pixels/KeysKernel.h"
#include "pixels/LayerTransform.h"
#include "pixels/OperatorRows.h"
#include "pixels/TileWalk.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <limits>
#include <mutex>
#include <optional>
#include <type_traits>
#include <vector>

namespace Zenfa::Document {

using DataStorage::DataChannel;
using DataStorage::ProgressData;

namespace {

constexpr int kSide = DataChannel::TileSide;

std::atomic<bool>& cellReductionCopied()
{
    static std::atomic<bool> on{false};
    return on;
}

enum Mode { Nearest, Bilinear, Bicubic };

// Affine in the sense of the pre-reduction and the stepped nearest path: no perspective terms;
// m33 is not looked at. Points are divided by w whenever DAffineTransform::isAffine() is false.
template <class T> T storeClamped(float v, bool clampToUnit)
{
    if constexpr (std::is_same<T, float>::value) {
        if (clampToUnit) {
            if (v < 0.0f)
                v = 0.0f;
            else if (v > 1.0f)
                v = 1.0f;
        }
        return v;
    } else {
        // Limited to the element's range, NaN 0.
        return roundHalfAway<T>(v);
    }
}

inline float keys(float d)
{
    return d <= 1.0f ? DataStorage::keysInnerByPowers(d) : DataStorage::keysOuterByPowers(d);
}

// Share of a pixel of footprint fp centred at p that lies inside [0, limit).
inline float coverage(float p, float fp, float limit)
{
    if (!(fp > 0.0f))
        return p >= 0.0f && p <= limit ? 1.0f : 0.0f;
    const float lo = p - fp / 2.0f, hi = p + fp / 2.0f;
    float out = 0.0f;
    if (hi > limit)
        out = (hi - limit) / fp;
    else if (lo < 0.0f)
        out = -lo / fp;
    const float c = 1.0f - out;
    return c < 0.0f ? 0.0f : std::min(1.0f, c);
}

template <class T, int M> class ChannelResampler {
public:
    ChannelResampler(const DataChannel* source, DataChannel* target, const IRect& sourceClip,
                     const IRect& targetRect, const DAffineTransform& targetToSource, ProgressData* progress,
                     T background, bool clampToUnit)
        : m_source(*source), m_target(*target), m_clip(sourceClip), m_rect(targetRect), m_t2s(targetToSource),
          m_progress(progress), m_background(background), m_clampToUnit(clampToUnit),
          m_sourceBounds(source->rect())
    {
    }

    bool run()
    {
        std::optional<DataStorage::ProgressStage> stage;
        if (M != Nearest)
            stage.emplace(m_progress);

        const IRect r0 = m_rect.intersected(m_target.rect());
        if (r0.isEmpty())
            return true;

        // A singular or non-finite matrix has no sample positions worth forming.
        ResamplingMatrices matrices;
        if (!resamplingMatrices(m_t2s, matrices)) {
            m_target.fillRect(r0, &m_background);
            return true;
        }
        m_s2t = matrices.sourceToTarget;
        m_divide = matrices.divide;
        m_affine = matrices.affine;

        const IRect whole = DataStorage::mapRectToSource(r0, m_clip, m_t2s, m_s2t);
        if (!whole.intersects(m_sourceBounds)) {
            m_target.fillRect(r0, &m_background);
            return true;
        }
        T v{};
        if (m_sourceBounds.contains(whole) && m_source.isRectUniform(whole, &v)) {
            if (M != Bilinear && m_progress)
                m_progress->setTotal(1);
            m_target.fillRect(r0, &v);
            if (M != Bilinear && m_progress)
                m_progress->step();
            return true;
        }

        if (M == Nearest)
            stage.emplace(m_progress);
        if (m_progress)
            m_progress->setTotal(std::int32_t(std::min<std::int64_t>(r0.area(), 0x7FFFFFFF)));

        m_target.fillRect(r0, &m_background);
        if (M != Nearest)
            chooseFactors();
        if (m_reduce)
            planReducedCells(whole);

        DataChannel::TileReadWrite tile(&m_target, DataChannel::NoTile,
                                        DataChannel::TileReadWrite::QuickCheck);
        return DataStorage::forEachTilePiece(
            r0, m_target.tilesAcross(), [this, &tile](const IRect& r, bool whole, std::uint32_t tileNum) {
                return renderTile(r, whole, tileNum, tile);
            });
    }

private:
    void step(const IRect& r)
    {
        if (m_progress)
            m_progress->step(int(r.area()));
    }

    void chooseFactors()
    {
        if (!m_affine)
            return;
        const ReductionFactors f = reductionFactors(m_s2t);
        m_gx = f.stepX;
        m_gy = f.stepY;
        m_fx = f.fx;
        m_fy = f.fy;
        m_reduce = f.reduce();
        m_haveFootprint = true;
    }

    // False when the walk was cancelled after this tile.
    bool renderTile(const IRect& r, bool wholeTile, std::uint32_t tileNum, DataChannel::TileReadWrite& tile)
    {
        IRect s = DataStorage::mapRectToSource(r, m_clip, m_t2s, m_s2t);
        if (!s.intersects(m_sourceBounds)) {
            step(r);
            return true;
        }
        const int mx = M == Nearest ? 1 : M == Bilinear ? m_fx : 2 * m_fx;
        const int my = M == Nearest ? 1 : M == Bilinear ? m_fy : 2 * m_fy;
        s = expandToReductionGrid(s, mx, my, m_fx, m_fy);
        T v{};
        if (m_sourceBounds.contains(s) && m_source.isRectUniform(s, &v)) {
            if (wholeTile)
                m_target.setTileValue(tileNum, &v);
            else
                m_target.fillRect(r, &v);
            step(r);
            return true;
        }

        s = s.intersected(m_sourceBounds);
        m_sw = s.width();
        m_sh = s.height();
        // Four spare elements: the eight-pixel road reads each tap pair as one 32-bit word.
        m_buffer.resize(std::size_t(s.area()) + 4);
        m_lw = m_sw;
        m_lh = m_sh;
        if (m_reduce) {
            m_lw = (m_sw + m_fx - 1) / m_fx;
            m_lh = (m_sh + m_fy - 1) / m_fy;
            if (!copyReduced(s)) {
                DataStorage::getData(m_source, s, m_buffer.data(), unsigned(m_sw * sizeof(T)), 1);
                reduceBoxedInPlace<T>(m_fx, m_fy, m_sw, m_sh, m_buffer.data(), m_sums);
            }
        } else {
            DataStorage::getData(m_source, s, m_buffer.data(), unsigned(m_sw * sizeof(T)), 1);
        }
        m_s = s;

        tile.switchTo(tileNum);
        T* out = tile.elements<T>();
        const IPoint origin(int(tileNum % m_target.tilesAcross()) * kSide,
                            int(tileNum / m_target.tilesAcross()) * kSide);
        if (M == Nearest)
            nearest(r, out, origin);
        else
            filtered(r, out, origin);

        if (m_progress && m_progress->cancel.load())
            return false;
        step(r);
        return true;
    }

    // The source region the whole target needs, reduced once in cells (ReducedCells) that the
    // tiles copy their windows' means from.
    void planReducedCells(const IRect& whole)
    {
        const int mx = M == Bilinear ? m_fx : 2 * m_fx, my = M == Bilinear ? m_fy : 2 * m_fy;
        // One block more on each side than any tile's window: rounding of the mapped corners.
        const IRect region =
            expandToReductionGrid(whole, mx + m_fx, my + m_fy, m_fx, m_fy).intersected(m_sourceBounds);
        m_cells.plan(region, m_fx, m_fy, 1, kMaxCellBytes / std::int64_t(sizeof(T)));
    }

    bool copyReduced(const IRect& s)
    {
        return m_cells.copy(s, m_buffer.data(), std::size_t(m_lw), [this](const IRect& r) {
            if (reduceFromTiles(r))
                return m_cellBuffer.data();
            m_cellBuffer.resize(std::size_t(r.area()));
            DataStorage::getData(m_source, r, m_cellBuffer.data(), unsigned(r.width() * int(sizeof(T))), 1);
            reduceBoxedInPlace<T>(m_fx, m_fy, r.width(), r.height(), m_cellBuffer.data(), m_sums);
            return m_cellBuffer.data();
        });
    }

    // The block means of source rectangle r into m_cellBuffer (rows of ceil(width / fx) means)
    // straight from the source's tiles, without the copy of the rectangle: bytes in blocks four
    // wide and up to 64 high, where the processor has AVX2. Integer sums do not depend on their
    // order, so the means are those of the reduction of the copy. False, with nothing done,
    // elsewhere.
    bool reduceFromTiles(const IRect& r)
    {
        if constexpr (!std::is_same<T, std::uint8_t>::value) {
            return false;
        } else {
            if (m_fx != 4 || m_fy > 64 || r.isEmpty() || r.left % 4 != 0 || !m_sourceBounds.contains(r) ||
                cellReductionCopied().load() || DataStorage::simdLevel() == 0 ||
                DataStorage::Simd::scalarRowsForced() || !DataStorage::avx2ResampleRowsUsable())
                return false;
            const int c0 = r.left / kSide, c1 = (r.right - 1) / kSide + 1;
            const int t0 = r.top / kSide, t1 = (r.bottom - 1) / kSide + 1;
            const int across = c1 - c0;
            m_readers.resize(std::size_t(across) * std::size_t(t1 - t0));
            for (int tr = t0; tr < t1; ++tr)
                for (int tc = c0; tc < c1; ++tc) {
                    DataChannel::TileReadOnly& reader =
                        m_readers[std::size_t((tr - t0) * across + (tc - c0))];
                    reader = DataChannel::TileReadOnly(&m_source, std::uint32_t(tr) * m_source.tilesAcross() +
                                                                      std::uint32_t(tc));
                    if (!reader.data()) {
                        releaseReaders();
                        return false;
                    }
                }
            const int ow = (r.width() + 3) / 4, oh = (r.height() + m_fy - 1) / m_fy;
            m_cellBuffer.resize(std::size_t(ow) * std::size_t(oh));
            const std::uint8_t* rows[64];
            const QuadDivisor full(m_fy), last(r.height() % m_fy ? r.height() % m_fy : m_fy);
            // A column of tiles at a time, down its rows: each tile's rows are read in order.
            for (int tc = c0; tc < c1; ++tc) {
                const int x0 = std::max(r.left, tc * kSide), x1 = std::min(r.right, tc * kSide + kSide);
                for (int oy = 0; oy < oh; ++oy) {
                    const int y0 = r.top + oy * m_fy, y1 = std::min(r.bottom, y0 + m_fy), count = y1 - y0;
                    std::uint8_t* out = m_cellBuffer.data() + std::size_t(oy) * std::size_t(ow);
                    for (int k = 0; k < count; ++k) {
                        const int y = y0 + k;
                        const auto* tile = m_readers[std::size_t((y / kSide - t0) * across + (tc - c0))]
                                               .template elements<std::uint8_t>();
                        rows[k] = tile + (y % kSide) * kSide + (x0 - tc * kSide);
                    }
                    std::uint8_t* dst = out + (x0 - r.left) / 4;
                    const int blocks = (x1 - x0) / 4;
                    quadMeansAvx2(rows, count == m_fy ? full : last, blocks, dst);
                    if (const int rest = (x1 - x0) % 4) {
                        // The last block of the source's rows, narrower.
                        std::uint32_t sum = 0;
                        for (int k = 0; k < count; ++k)
                            for (int x = 4 * blocks; x < 4 * blocks + rest; ++x)
                                sum += rows[k][x];
                        dst[blocks] = std::uint8_t(sum / std::uint32_t(rest * count));
                    }
                }
            }
            releaseReaders();
            return true;
        }
    }

    void releaseReaders()
    {
        for (DataChannel::TileReadOnly& reader : m_readers)
            reader = DataChannel::TileReadOnly();
    }

    // The transform's own mapping rule, written out so that the per-element path does not repeat
    // the projective test; same operations in the same order, so the same values.
    DPoint sourcePosition(double x, double y) const
    {
        const double cx = x + 0.5, cy = y + 0.5;
        const double X = m_t2s.m11 * cx + m_t2s.m21 * cy + m_t2s.m31;
        const double Y = m_t2s.m12 * cx + m_t2s.m22 * cy + m_t2s.m32;
        if (!m_divide)
            return {X, Y};
        const double W = m_t2s.m13 * cx + m_t2s.m23 * cy + m_t2s.m33;
        return {X / W, Y / W};
    }

    void putNearest(T* out, const IPoint& origin, int x, int y, double qx, double qy)
    {
        if (!hasIndex(qx) || !hasIndex(qy))
            return;
        const std::int64_t i = roundHalfAway<std::int64_t>(qx) - m_s.left;
        const std::int64_t j = roundHalfAway<std::int64_t>(qy) - m_s.top;
        if (i < 0 || i >= m_sw || j < 0 || j >= m_sh)
            return;
        out[(y - origin.y) * kSide + (x - origin.x)] = m_buffer[std::size_t(j * m_sw + i)];
    }

    void nearest(const IRect& r, T* out, const IPoint& origin)
    {
        if (!m_affine) {
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) {
                    const DPoint p = sourcePosition(x, y);
                    putNearest(out, origin, x, y, p.x - 0.5, p.y - 0.5);
                }
            return;
        }
        // Positions step by additions from three mapped corners.
        const DPoint q0 = sourcePosition(r.left, r.top), qx = sourcePosition(r.right - 1, r.top),
                     qy = sourcePosition(r.left, r.bottom - 1);
        const int cols = r.width(), rows = r.height();
        const double dxx = cols > 1 ? (qx.x - q0.x) / (cols - 1) : 0.0;
        const double dxy = cols > 1 ? (qx.y - q0.y) / (cols - 1) : 0.0;
        const double dyx = rows > 1 ? (qy.x - q0.x) / (rows - 1) : 0.0;
        const double dyy = rows > 1 ? (qy.y - q0.y) / (rows - 1) : 0.0;
        double rowX = q0.x - 0.5, rowY = q0.y - 0.5;
        for (int y = r.top; y < r.bottom; ++y) {
            double px = rowX, py = rowY;
            for (int x = r.left; x < r.right; ++x) {
                putNearest(out, origin, x, y, px, py);
                px += dxx;
                py += dxy;
            }
            rowX += dyx;
            rowY += dyy;
        }
    }

    float local(int i, int j) const
    {
        return float(m_buffer[std::size_t(j) * std::size_t(m_lw) + std::size_t(i)]);
    }
    float localClamped(int i, int j) const
    {
        return local(std::min(std::max(i, 0), m_lw - 1), std::min(std::max(j, 0), m_lh - 1));
    }

    void filtered(const IRect& r, T* out, const IPoint& origin)
    {
        const bool vector =
            !m_divide && DataStorage::simdLevel() > 0 && !DataStorage::Simd::scalarRowsForced();
        // Eight pixels at a time where the processor allows, while the buffer's offsets fit an int.
        const bool wide =
            vector && std::int64_t(m_lw) * m_lh < 0x7FFFFFFF && DataStorage::avx2ResampleRowsUsable();
        const bool widest = M == Bicubic && wide && avx512TransformRowsUsable();
        const BilinearTileAvx2 shared{m_t2s.m11,
                                      m_t2s.m21,
                                      m_t2s.m31,
                                      m_t2s.m12,
                                      m_t2s.m22,
                                      m_t2s.m32,
                                      double(m_source.width()),
                                      double(m_source.height()),
                                      m_fx,
                                      m_fy,
                                      m_reduce,
                                      m_s.left,
                                      m_s.top,
                                      m_lw,
                                      m_lh,
                                      m_buffer.data()};
        for (int y = r.top; y < r.bottom; ++y) {
            int x = r.left;
            if (wide)
                while (x + 8 <= r.right) {
                    x +=
                        wideRow(shared, x, r.right, y, out + (y - origin.y) * kSide + (x - origin.x), widest);
                    if (x + 8 > r.right)
                        break;
                    // The group the run stopped before.
                    for (int h = 0; h < 8; h += 4)
                        if (!(M == Bilinear ? bilinear4(x + h, y, out, origin)
                                            : bicubic4(x + h, y, out, origin)))
                            for (int k = 0; k < 4; ++k)
                                filteredPixel(x + h + k, y, out, origin);
                    x += 8;
                }
            if (vector)
                for (; x + 4 <= r.right; x += 4)
                    if (!(M == Bilinear ? bilinear4(x, y, out, origin) : bicubic4(x, y, out, origin)))
                        for (int k = 0; k < 4; ++k)
                            filteredPixel(x + k, y, out, origin);
            for (; x < r.right; ++x)
                filteredPixel(x, y, out, origin);
        }
    }

    // Pixels of row y from column x by the eight-pixel road, the bicubic ones sixteen at a time
    // where the processor allows; the number written, a multiple of eight, up to the first group
    // of eight that needs a narrower road.
    int wideRow(const BilinearTileAvx2& shared, int x, int end, int y, T* dst, bool widest) const
    {
        if constexpr (M == Bilinear) {
            return bilinearRowAvx2(shared, x, end, y, dst);
        } else {
            auto row = [&](int from, int to, auto narrowest) {
                if constexpr (std::is_same<T, float>::value)
                    return narrowest ? bicubicRowAvx2(shared, from, to, y, m_clampToUnit, dst + (from - x))
                                     : bicubicRowAvx512(shared, from, to, y, m_clampToUnit, dst + (from - x));
                else
                    return narrowest ? bicubicRowAvx2(shared, from, to, y, dst + (from - x))
                                     : bicubicRowAvx512(shared, from, to, y, dst + (from - x));
            };
            int done = 0;
            if (widest)
                for (;;) {
                    done += row(x + done, end, false);
                    if (x + done + 16 > end)
                        break;
                    // The group of sixteen the run stopped before, by halves.
                    const int half = row(x + done, x + done + 16, true);
                    done += half;
                    if (half < 16)
                        return done;
                }
            return done + row(x + done, end, true);
        }
    }

    // Four neighbouring target pixels of a row whose bilinear taps all lie inside the local
    // buffer, with the element path's operations in its order: positions in double precision,
    // two per vector, the rest in single precision, four per vector. False, with nothing
    // written, when a pixel needs the element path (outside the source, or at an edge).
    // The local positions of four neighbouring target pixels of a row, as the element path forms
    // them; false when one of them lies outside the source.
    bool positions4(int x, int y, __m128& flx, __m128& fly) const
    {
        const double W = m_source.width(), H = m_source.height();
        const __m128d cy = _mm_set1_pd(y + 0.5);
        __m128 fl[2];
        for (int h = 0; h < 2; ++h) {
            const __m128d cx = _mm_setr_pd(double(x + 2 * h) + 0.5, double(x + 2 * h + 1) + 0.5);
            const __m128d px = _mm_add_pd(
                _mm_add_pd(_mm_mul_pd(_mm_set1_pd(m_t2s.m11), cx), _mm_mul_pd(_mm_set1_pd(m_t2s.m21), cy)),
                _mm_set1_pd(m_t2s.m31));
            const __m128d py = _mm_add_pd(
                _mm_add_pd(_mm_mul_pd(_mm_set1_pd(m_t2s.m12), cx), _mm_mul_pd(_mm_set1_pd(m_t2s.m22), cy)),
                _mm_set1_pd(m_t2s.m32));
            const __m128d inside = _mm_and_pd(
                _mm_and_pd(_mm_cmple_pd(px, _mm_set1_pd(W + m_fx)), _mm_cmple_pd(py, _mm_set1_pd(H + m_fy))),
                _mm_and_pd(_mm_cmpge_pd(px, _mm_set1_pd(double(-m_fx))),
                           _mm_cmpge_pd(py, _mm_set1_pd(double(-m_fy)))));
            if (_mm_movemask_pd(inside) != 3)
                return false;
            __m128d lx = _mm_sub_pd(_mm_sub_pd(px, _mm_set1_pd(0.5)), _mm_set1_pd(double(m_s.left)));
            __m128d ly = _mm_sub_pd(_mm_sub_pd(py, _mm_set1_pd(0.5)), _mm_set1_pd(double(m_s.top)));
            if (m_reduce) {
                lx = _mm_div_pd(lx, _mm_set1_pd(double(m_fx)));
                ly = _mm_div_pd(ly, _mm_set1_pd(double(m_fy)));
            }
            // x and y of both pixels side by side in the low half.
            fl[h] = _mm_movelh_ps(_mm_cvtpd_ps(lx), _mm_cvtpd_ps(ly));
        }
        flx = _mm_shuffle_ps(fl[0], fl[1], _MM_SHUFFLE(1, 0, 1, 0));
        fly = _mm_shuffle_ps(fl[0], fl[1], _MM_SHUFFLE(3, 2, 3, 2));
        return true;
    }

    // The cells of four pixels: each pixel's first tap ii, jj and its fractions tx, ty.
    struct Cells4 {
        __m128 tx, ty;
        alignas(16) int32_t ii[4];
        alignas(16) int32_t jj[4];
    };

    // floor by truncation and one correction, as the element path does; false unless every
    // pixel lies inside the source and its taps lie margin elements or more inside the local
    // buffer (one more at the far side).
    bool cells4(int x, int y, int margin, Cells4& cells) const
    {
        __m128 flx, fly;
        if (!positions4(x, y, flx, fly))
            return false;
        __m128i i = _mm_cvttps_epi32(flx), j = _mm_cvttps_epi32(fly);
        i = _mm_add_epi32(i, _mm_castps_si128(_mm_cmplt_ps(flx, _mm_cvtepi32_ps(i))));
        j = _mm_add_epi32(j, _mm_castps_si128(_mm_cmplt_ps(fly, _mm_cvtepi32_ps(j))));
        const __m128i lo = _mm_set1_epi32(margin - 1);
        const __m128i ok = _mm_and_si128(
            _mm_and_si128(_mm_cmpgt_epi32(i, lo), _mm_cmplt_epi32(i, _mm_set1_epi32(m_lw - 1 - margin))),
            _mm_and_si128(_mm_cmpgt_epi32(j, lo), _mm_cmplt_epi32(j, _mm_set1_epi32(m_lh - 1 - margin))));
        if (_mm_movemask_epi8(ok) != 0xFFFF)
            return false;
        cells.tx = _mm_sub_ps(flx, _mm_cvtepi32_ps(i));
        cells.ty = _mm_sub_ps(fly, _mm_cvtepi32_ps(j));
        _mm_store_si128(reinterpret_cast<__m128i*>(cells.ii), i);
        _mm_store_si128(reinterpret_cast<__m128i*>(cells.jj), j);
        return true;
    }

    bool bilinear4(int x, int y, T* out, const IPoint& origin)
    {
        Cells4 cells;
        if (!cells4(x, y, 0, cells))
            return false;
        const __m128 tx = cells.tx, ty = cells.ty;
        alignas(16) float a[4], b[4], c[4], d[4];
        for (int k = 0; k < 4; ++k) {
            const T* top =
                m_buffer.data() + std::size_t(cells.jj[k]) * std::size_t(m_lw) + std::size_t(cells.ii[k]);
            a[k] = float(top[0]);
            b[k] = float(top[1]);
            c[k] = float(top[m_lw]);
            d[k] = float(top[m_lw + 1]);
        }
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 ux = _mm_sub_ps(one, tx), uy = _mm_sub_ps(one, ty);
        __m128 v = _mm_mul_ps(_mm_mul_ps(ux, uy), _mm_load_ps(a));
        v = _mm_add_ps(v, _mm_mul_ps(_mm_mul_ps(tx, uy), _mm_load_ps(b)));
        v = _mm_add_ps(v, _mm_mul_ps(_mm_mul_ps(ux, ty), _mm_load_ps(c)));
        v = _mm_add_ps(v, _mm_mul_ps(_mm_mul_ps(tx, ty), _mm_load_ps(d)));
        T* dst = out + (y - origin.y) * kSide + (x - origin.x);
        if constexpr (std::is_same<T, float>::value) {
            _mm_storeu_ps(dst, v);
        } else {
            // roundHalfAwayIndefinite's rule in each lane (v - 0.5 below 0, v + 0.5 otherwise, then the
            // truncating conversion), the element keeping the low bits as storeRounded does.
            const __m128 negative = _mm_cmplt_ps(v, _mm_setzero_ps());
            const __m128 half = _mm_or_ps(_mm_and_ps(negative, _mm_set1_ps(-0.5f)),
                                          _mm_andnot_ps(negative, _mm_set1_ps(0.5f)));
            alignas(16) int32_t rounded[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(rounded), _mm_cvttps_epi32(_mm_add_ps(v, half)));
            for (int k = 0; k < 4; ++k)
                dst[k] = T(std::uint32_t(rounded[k]));
        }
        return true;
    }

    // The pieces of keys() for distances up to 1 and beyond, formed as written.
    static __m128 keysNear4(__m128 d)
    {
        return _mm_add_ps(_mm_sub_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(1.25f), d), d), d),
                                     _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(2.25f), d), d)),
                          _mm_set1_ps(1.0f));
    }
    static __m128 keysFar4(__m128 d)
    {
        return _mm_add_ps(
            _mm_sub_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(-0.75f), d), d), d),
                                  _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(3.75f), d), d)),
                       _mm_mul_ps(_mm_set1_ps(6.0f), d)),
            _mm_set1_ps(3.0f));
    }

    // The four tap weights of fractions t in [0, 1) (exact differences of a position and its
    // floor): 1 + t and 2 - t lie beyond 1 but where 1 + t is 1, and both pieces give exactly +0
    // there; t and 1 - t lie within. So each weight takes one piece, the bits keys() gives.
    static void keysWeights4(__m128 t, __m128 w[4])
    {
        const __m128 one = _mm_set1_ps(1.0f);
        w[0] = keysFar4(_mm_add_ps(one, t));
        w[1] = keysNear4(t);
        w[2] = keysNear4(_mm_sub_ps(one, t));
        w[3] = keysFar4(_mm_sub_ps(_mm_set1_ps(2.0f), t));
    }

    // The four taps of a row of four bytes at each of p[0..3] + offset as floats, tap m of every
    // pixel in v[m]: the bytes interleaved into columns, then widened.
    static void byteTaps4(const std::uint8_t* const* p, std::size_t offset, __m128 v[4])
    {
        auto word = [offset](const std::uint8_t* q) {
            std::int32_t bits;
            std::memcpy(&bits, q + offset, sizeof bits);
            return _mm_cvtsi32_si128(bits);
        };
        const __m128i zero = _mm_setzero_si128();
        // Pixels 0 to 3 of taps 0 to 3, then bytes to words: a0..a3 b0..b3 and c0..c3 d0..d3.
        const __m128i all = _mm_unpacklo_epi64(_mm_unpacklo_epi32(word(p[0]), word(p[1])),
                                               _mm_unpacklo_epi32(word(p[2]), word(p[3])));
        const __m128i ab = _mm_unpacklo_epi8(all, zero), cd = _mm_unpackhi_epi8(all, zero);
        // a0 c0 a1 c1 a2 c2 a3 c3 and b0 d0 ..., then a0 b0 c0 d0 a1 b1 c1 d1 and the same of 2, 3.
        const __m128i ac = _mm_unpacklo_epi16(ab, cd), bd = _mm_unpackhi_epi16(ab, cd);
        const __m128i t01 = _mm_unpacklo_epi16(ac, bd), t23 = _mm_unpackhi_epi16(ac, bd);
        v[0] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(t01, zero));
        v[1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(t01, zero));
        v[2] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(t23, zero));
        v[3] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(t23, zero));
    }

    bool bicubic4(int x, int y, T* out, const IPoint& origin)
    {
        Cells4 cells;
        if (!cells4(x, y, 1, cells))
            return false;
        __m128 wx[4], wy[4];
        keysWeights4(cells.tx, wx);
        keysWeights4(cells.ty, wy);
        const T* taps[4];
        for (int k = 0; k < 4; ++k)
            taps[k] = m_buffer.data() + std::size_t(cells.jj[k] - 1) * std::size_t(m_lw) +
                      std::size_t(cells.ii[k] - 1);
        __m128 v = _mm_setzero_ps();
        for (int n = 0; n < 4; ++n) {
            const std::size_t row = std::size_t(n) * std::size_t(m_lw);
            __m128 values[4];
            if constexpr (sizeof(T) == 1) {
                byteTaps4(taps, row, values);
            } else {
                for (int m = 0; m < 4; ++m)
                    values[m] = _mm_setr_ps(float(taps[0][row + m]), float(taps[1][row + m]),
                                            float(taps[2][row + m]), float(taps[3][row + m]));
            }
            for (int m = 0; m < 4; ++m)
                v = _mm_add_ps(v, _mm_mul_ps(_mm_mul_ps(wx[m], wy[n]), values[m]));
        }
        T* dst = out + (y - origin.y) * kSide + (x - origin.x);
        if constexpr (std::is_same<T, float>::value) {
            // NaN and -0 pass: MAXPS and MINPS answer their second operand for them.
            if (m_clampToUnit)
                v = _mm_min_ps(_mm_set1_ps(1.0f), _mm_max_ps(_mm_setzero_ps(), v));
            _mm_storeu_ps(dst, v);
        } else {
            // Halves away from zero; at or below 0 (NaN included) gives 0, the top of the range
            // the type's maximum.
            const __m128 negative = _mm_cmplt_ps(v, _mm_setzero_ps());
            const __m128 half = _mm_or_ps(_mm_and_ps(negative, _mm_set1_ps(-0.5f)),
                                          _mm_andnot_ps(negative, _mm_set1_ps(0.5f)));
            __m128 r = _mm_max_ps(_mm_add_ps(v, half), _mm_setzero_ps());
            r = _mm_min_ps(r, _mm_set1_ps(float(std::numeric_limits<T>::max())));
            alignas(16) int32_t rounded[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(rounded), _mm_cvttps_epi32(r));
            for (int k = 0; k < 4; ++k)
                dst[k] = T(rounded[k]);
        }
        return true;
    }

    void filteredPixel(int x, int y, T* out, const IPoint& origin)
    {
        const double W = m_source.width(), H = m_source.height();
        const DPoint p = sourcePosition(x, y);
        if (!(p.x <= W + m_fx && p.y <= H + m_fy && p.x >= -m_fx && p.y >= -m_fy))
            return;
        double lx = p.x - 0.5 - m_s.left, ly = p.y - 0.5 - m_s.top;
        if (m_reduce) {
            lx /= m_fx;
            ly /= m_fy;
        }
        const float flx = float(lx), fly = float(ly);
        // floor without a library call: the skip test above keeps both well inside the int
        // range, where truncation and one correction give the same integer.
        int i = int(flx), j = int(fly);
        i -= flx < float(i);
        j -= fly < float(j);
        const float tx = flx - float(i), ty = fly - float(j);
        if (i < -1 || i > m_lw || j < -1 || j > m_lh)
            return;
        float v;
        bool edge;
        if (M == Bilinear) {
            edge = !(i >= 0 && i < m_lw - 1 && j >= 0 && j < m_lh - 1);
            float a, b, c, d;
            if (!edge) {
                a = local(i, j);
                b = local(i + 1, j);
                c = local(i, j + 1);
                d = local(i + 1, j + 1);
            } else {
                a = localClamped(i, j);
                b = localClamped(i + 1, j);
                c = localClamped(i, j + 1);
                d = localClamped(i + 1, j + 1);
            }
            v = (1.0f - tx) * (1.0f - ty) * a + tx * (1.0f - ty) * b + (1.0f - tx) * ty * c + tx * ty * d;
        } else {
            edge = !(i >= 1 && i < m_lw - 2 && j >= 1 && j < m_lh - 2);
            const float wx[4] = {keys(1.0f + tx), keys(tx), keys(1.0f - tx), keys(2.0f - tx)};
            const float wy[4] = {keys(1.0f + ty), keys(ty), keys(1.0f - ty), keys(2.0f - ty)};
            v = 0.0f;
            for (int n = 0; n < 4; ++n)
                for (int m = 0; m < 4; ++m)
                    v += wx[m] * wy[n] *
                         (edge ? localClamped(i - 1 + m, j - 1 + n) : local(i - 1 + m, j - 1 + n));
        }
        if (edge) {
            float fpx, fpy;
            if (m_haveFootprint) {
                fpx = float(m_gx);
                fpy = float(m_gy);
            } else {
                const DPoint px = sourcePosition(x + 1, y), py = sourcePosition(x, y + 1);
                fpx = float(std::min(1.0, std::hypot(px.x - p.x, px.y - p.y)));
                fpy = float(std::min(1.0, std::hypot(py.x - p.x, py.y - p.y)));
            }
            const float c = coverage(float(p.x), fpx, float(W)) * coverage(float(p.y), fpy, float(H));
            v = c * v + (1.0f - c) * float(m_background);
        }
        T& dst = out[(y - origin.y) * kSide + (x - origin.x)];
        if constexpr (M == Bilinear) {
            dst = storeRounded<T>(v);
        } else {
            dst = storeClamped<T>(v, m_clampToUnit);
        }
    }

    const DataChannel& m_source;
    DataChannel& m_target;
    const IRect m_clip;
    const IRect m_rect;
    const DAffineTransform m_t2s;
    DAffineTransform m_s2t;
    ProgressData* const m_progress;
    const T m_background;
    const bool m_clampToUnit;
    const IRect m_sourceBounds;

    bool m_divide = false;
    bool m_affine = false;
    bool m_reduce = false;
    bool m_haveFootprint = false;
    double m_gx = 1.0, m_gy = 1.0;
    int m_fx = 1, m_fy = 1;

    IRect m_s;
    int m_sw = 0, m_sh = 0, m_lw = 0, m_lh = 0;
    std::vector<T> m_buffer;
    std::vector<DataStorage::BlockSumT<T>> m_sums;

    // Past this size of the means every tile reduces its own window.
    static constexpr std::int64_t kMaxCellBytes = std::int64_t(256) << 20;
    DataStorage::ReducedCells<T> m_cells;
    std::vector<T> m_cellBuffer;
    std::vector<DataChannel::TileReadOnly> m_readers;
};

} // namespace

template <class T>
bool resampleNearest(const DataChannel* source, DataChannel* target, const IRect& sourceClip,
                     const IRect& targetRect, const DAffineTransform& targetToSource, ProgressData* progress,
                     T background)
{
    return ChannelResampler<T, Nearest>(source, target, sourceClip, targetRect, targetToSource, progress,
                                        background, false)
        .run();
}

template <class T>
bool resampleBilinear(const DataChannel* source, DataChannel* target, const IRect& sourceClip,
                      const IRect& targetRect, const DAffineTransform& targetToSource, ProgressData* progress,
                      T background)
{
    return ChannelResampler<T, Bilinear>(source, target, sourceClip, targetRect, targetToSource, progress,
                                         background, false)
        .run();
}

template <class T>
bool resampleBicubic(const DataChannel* source, DataChannel* target, const IRect& sourceClip,
                     const IRect& targetRect, const DAffineTransform& targetToSource, ProgressData* progress,
                     T background, bool clampToUnit)
{
    return ChannelResampler<T, Bicubic>(source, target, sourceClip, targetRect, targetToSource, progress,
                                        background, clampToUnit)
        .run();
}

namespace {

template <class T>
bool dispatch(const DataChannel* source, DataChannel* target, const IRect& sourceClip,
              const IRect& targetRect, const DAffineTransform& m, ResampleMode mode, ProgressData* progress)
{
    switch (mode) {
    case ResampleMode::Nearest:
        return resampleNearest<T>(source, target, sourceClip, targetRect, m, progress, T(0));
    case ResampleMode::Bilinear:
        return resampleBilinear<T>(source, target, sourceClip, targetRect, m, progress, T(0));
    case ResampleMode::Bicubic:
        return resampleBicubic<T>(source, target, sourceClip, targetRect, m, progress, T(0), true);
    }
    return true;
}

} // namespace

void forceCopiedCellReduction(bool on)
{
    cellReductionCopied().store(on);
}

bool renderTransformedChannel(const DataChannel* source, DataChannel* target, const IRect& sourceClip,
                              const IRect& targetRect, const DAffineTransform& targetToSource,
                              ResampleMode mode, ProgressData* progress)
{
    if (!source || !target || target->type() != source->type())
        return true;
    switch (source->type()) {
    case DataStorage::TypeU8:
        return dispatch<std::uint8_t>(source, target, sourceClip, targetRect, targetToSource, mode, progress);
    case DataStorage::TypeU16:
        return dispatch<std::uint16_t>(source, target, sourceClip, targetRect, targetToSource, mode,
                                       progress);
    case DataStorage::TypeFloat:
        return dispatch<float>(source, target, sourceClip, targetRect, targetToSource, mode, progress);
    default:
        return true;
    }
}

#define VF_TRANSFORMED_CHANNEL_INSTANTIATE(T)                                                                \
    template bool resampleNearest<T>(const DataChannel*, DataChannel*, const IRect&, const IRect&,           \
                                     const DAffineTransform&, ProgressData*, T);                             \
    template bool resampleBilinear<T>(const DataChannel*, DataChannel*, const IRect&, const IRect&,          \
                                      const DAffineTransform&, ProgressData*, T);                            \
    template bool resampleBicubic<T>(const DataChannel*, DataChannel*, const IRect&, const IRect&,           \
                                     const DAffineTransform&, ProgressData*, T, bool);
VF_TRANSFORMED_CHANNEL_INSTANTIATE(std::uint8_t)
VF_TRANSFORMED_CHANNEL_INSTANTIATE(std::uint16_t)
VF_TRANSFORMED_CHANNEL_INSTANTIATE(float)
#undef VF_TRANSFORMED_CHANNEL_INSTANTIATE

} // namespace Zenfa::Document
