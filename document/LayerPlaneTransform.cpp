/*
 * Resamples the colour and alpha channels of one pixel plane into a rectangle of another, through
 * a matrix that takes target positions to source positions. run clips the rectangle, picks the
 * channels, lays down the background and walks the target by tiles. tile settles uniform areas
 * with a single value; otherwise it loads the source window, shrinks it where bilinear sampling
 * calls for it and hands it to a nearest or bilinear loop. The loops get window, cell counts and
 * output pointers from members that tile sets anew each time. Pixels that a loop skips keep the
 * background.
 */
#include "document/LayerPlaneTransform.h"

#include "document/LayerPlaneTransformAvx2.h"
#include "document/ResamplingGeometry.h"
#include "frame/ProgressData.h"
#include "frame/RoundHalfAway.h"
#include "pixels/BlockReduction.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"
#include "pixels/InterpolatedRescaleAvx2.h"
#include "pixels/LayerTransform.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"
#include "pixels/TileWalk.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <emmintrin.h>
#include <limits>
#include <optional>
#include <type_traits>
#include <vector>

namespace Zenfa::Document {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;
using DataStorage::ProgressData;

namespace {

// Relaxed order is enough: the flag guards no other data, and a run reads it at most once, before
// its tiles.
std::atomic<bool> tileReductionsForced{false};

bool sharedCellsOff()
{
    return tileReductionsForced.load(std::memory_order_relaxed);
}

constexpr int kSide = DataChannel::TileSide;
constexpr std::uint32_t kAlpha = DataStorage::ChannelAlpha;
// Spare elements after a tile's source buffer: the wide bilinear road reads whole 32-bit words
// from a tap onward.
constexpr std::size_t kSpare = 4;

template <class T> struct Element;
template <> struct Element<std::uint8_t> {
    static constexpr int type = DataStorage::TypeU8;
    static constexpr std::uint8_t max = 255;
    static constexpr std::uint8_t middle = 127;
    // Blends v over f by alpha and truncates: 200 over 255 at alpha 128 gives 57985 / 255 = 227.
    static std::uint8_t flatten(std::uint8_t v, std::uint8_t f, std::uint8_t a)
    {
        return std::uint8_t((unsigned(v) * a + unsigned(f) * (255u - a)) / 255u);
    }
};
template <> struct Element<std::uint16_t> {
    static constexpr int type = DataStorage::TypeU16;
    static constexpr std::uint16_t max = 65535;
    static constexpr std::uint16_t middle = 32767;
    static std::uint16_t flatten(std::uint16_t v, std::uint16_t f, std::uint16_t a)
    {
        // The two alpha weights add up to 65535, so the sum is at most 65535 * 65535 = 4294836225
        // and fits 32 bits.
        return std::uint16_t((std::uint32_t(v) * a + std::uint32_t(f) * (65535u - a)) / 65535u);
    }
};
template <> struct Element<float> {
    static constexpr int type = DataStorage::TypeFloat;
    static constexpr float max = 1.0f;
    static constexpr float middle = 0.5f;
    static float flatten(float v, float f, float a) { return f * (1.0f - a) + v * a; }
};

template <class T> float alphaWeight(T a)
{
    if constexpr (std::is_same<T, float>::value)
        return a;
    else
        return float(a) / float(Element<T>::max);
}

inline float axisCoverage(float q, float h, float limit)
{
    const float lo = q - h / 2.0f, hi = q + h / 2.0f;
    float out = 0.0f;
    if (hi > limit)
        out = (hi - limit) / h;
    else if (lo < 0.0f)
        out = (0.0f - lo) / h;
    const float c = 1.0f - out;
    if (!(c >= 0.0f))
        return 0.0f;
    return std::min(1.0f, c);
}

// One call of either family: the frame (clipping, pre-fill, tile walk, uniform shortcuts, general
// path, progress) with the per-pixel loop of the family.
template <class T, bool Bilinear> class PlaneResampler {
public:
    // Planes, progress and fill values are held by reference or pointer and must outlive run; the
    // matrix and rectangle are copied.
    PlaneResampler(const PixelPlane& source, PixelPlane& target, const IRect& rect, const DAffineTransform& m,
                   ProgressData* progress, const T* fillValues)
        : m_source(source), m_target(target), m_rect(rect), m_k(m), m_progress(progress),
          m_fillValues(fillValues)
    {
    }

    bool run()
    {
        const IRect e = m_rect.intersected(IRect(0, 0, m_target.width(), m_target.height()));
        if (e.isEmpty())
            return true;
        DataStorage::ProgressStage stage(m_progress);
        // The total is counted in pixels, as step reports them; a larger area is capped at the
        // 32-bit maximum.
        if (m_progress)
            m_progress->setTotal(std::int32_t(std::min<std::int64_t>(e.area(), 0x7FFFFFFF)));

        collectChannels();
        // This comes before the matrix and overlap tests, so a transform without usable matrices,
        // or one that misses the source, still leaves the rectangle set to its background and
        // counts as success.
        prefill(e);

        ResamplingMatrices matrices;
        if (!resamplingMatrices(m_k, matrices))
            return true;
        m_kinv = matrices.sourceToTarget;
        m_divide = matrices.divide;
        m_affine = matrices.affine;
        m_extent = IRect(0, 0, m_source.width(), m_source.height());
        if (DataStorage::mapRectToSource(e, m_extent, m_k, m_kinv).intersected(m_extent).isEmpty())
            return true;
        if (Bilinear)
            chooseFactors();
        if (Bilinear && m_reduce && !sharedCellsOff())
            planCells(e);

        for (DataChannel* c : m_targetColour)
            m_colourTiles.emplace_back(c, DataChannel::NoTile);
        if (m_targetAlpha)
            m_alphaTile.emplace(m_targetAlpha, DataChannel::NoTile);
        m_buffers.resize(m_sourceColour.size());
        m_accum.resize(m_sourceColour.size());

        return DataStorage::forEachTilePiece(
            e, m_target.tilesAcross(),
            [this](const IRect& r, bool whole, std::uint32_t tileNum) { return tile(r, whole, tileNum); });
    }

private:
    void collectChannels()
    {
        const DataStorage::ChannelSet colour = m_source.channels(0x1FFEu);
        std::size_t index = 0;
        for (std::uint32_t id = 1; id <= 12; ++id) {
            if (!(colour & DataStorage::channelBit(id)))
                continue;
            // index advances for each colour channel of the source, even one that is skipped
            // below, so the fill values keep their places: if the target lacks the second of three
            // channels, the third still takes m_fillValues[2].
            const T fill = m_fillValues ? m_fillValues[index] : Element<T>::max;
            ++index;
            const DataChannel* s = m_source.channel(id);
            if (!s || s->type() != Element<T>::type || !m_target.hasChannel(id) ||
                m_target.channelType(id) != Element<T>::type)
                continue;
            DataChannel* t = m_target.channelForWrite(id);
            if (!t || t->size() != m_target.size() || s->size() != m_source.size())
                continue;
            // These three lists grow together; entry c in each belongs to the same channel.
            m_sourceColour.push_back(s);
            m_targetColour.push_back(t);
            m_fill.push_back(fill);
        }
        const DataChannel* sa = m_source.channel(kAlpha);
        if (sa && sa->type() == Element<T>::type && sa->size() == m_source.size()) {
            T v{};
            // Alpha that is at its maximum everywhere is treated like a missing one, so m_partial
            // also means that m_sourceAlpha is set.
            if (!(sa->isUniform(&v) && v == Element<T>::max)) {
                m_sourceAlpha = sa;
                m_partial = true;
            }
        }
        if (m_target.hasChannel(kAlpha) && m_target.channelType(kAlpha) == Element<T>::type) {
            DataChannel* ta = m_target.channelForWrite(kAlpha);
            if (ta && ta->size() == m_target.size())
                m_targetAlpha = ta;
        }
    }

    // With a target alpha only that channel is reset, and colour under skipped pixels keeps its
    // earlier values. Without one the colours take their fill, the same value that partly covered
    // pixels are blended with.
    void prefill(const IRect& e)
    {
        if (m_targetAlpha) {
            m_targetAlpha->fillRect(e, nullptr);
            return;
        }
        for (std::size_t c = 0; c < m_targetColour.size(); ++c)
            m_targetColour[c]->fillRect(e, &m_fill[c]);
    }

    void chooseFactors()
    {
        // Perspective has no single scale for the whole plane, so it keeps factors of 1 and no
        // reduction.
        if (!m_affine)
            return;
        const ReductionFactors f = reductionFactors(m_kinv);
        m_hx = f.stepX;
        m_hy = f.stepY;
        m_fx = f.fx;
        m_fy = f.fy;
        m_reduce = f.reduce();
    }

    // The box means of every colour channel over the source that the rectangle's tiles read
    // (their windows, grown by one block more for the rounding of their mapped corners), kept
    // in cells: the windows of a rotated shrink overlap, and each source pixel is then read and
    // reduced once. A window takes the same blocks as the cells, so the same means.
    void planCells(const IRect& e)
    {
        const IRect whole = DataStorage::mapRectToSource(e, m_extent, m_k, m_kinv);
        const IRect region =
            expandToReductionGrid(whole, 4 * m_fx, 4 * m_fy, m_fx, m_fy).intersected(m_extent);
        // The budget is 256 MiB for all channels together: three 16-bit channels may hold
        // 268435456 / 6 = 44739242 means each. The floor of 1 avoids a division by zero when there
        // is no colour channel.
        const std::int64_t maxMeans =
            (std::int64_t(256) << 20) /
            std::int64_t(sizeof(T) * std::max<std::size_t>(1, m_sourceColour.size()));
        m_cells.resize(m_sourceColour.size());
        for (DataStorage::ReducedCells<T>& cells : m_cells)
            if (!cells.plan(region, m_fx, m_fy, 1, maxMeans)) {
                // One refusal drops the cells of every channel; with m_cells empty, each tile
                // reduces its own window.
                m_cells.clear();
                return;
            }
    }

    // The box means of channel c over r, rows of ceil(width / fx) means.
    const T* cellMeans(std::size_t c, const IRect& r)
    {
        // The buffer is reused, so the returned pointer is good only until the next call.
        m_cellBuffer.resize(std::size_t(r.area()));
        DataStorage::getData(*m_sourceColour[c], r, m_cellBuffer.data(),
                             unsigned(r.width()) * unsigned(sizeof(T)), 1);
        reduceBoxedInPlace<T>(m_fx, m_fy, r.width(), r.height(), m_cellBuffer.data(), m_boxSums);
        return m_cellBuffer.data();
    }

    void step(const IRect& r)
    {
        if (m_progress)
            m_progress->step(int(r.area()));
    }

    void setOver(DataChannel& c, const IRect& r, bool wholeTile, std::uint32_t tileNum, const T& v)
    {
        if (wholeTile)
            c.setTileValue(tileNum, &v);
        else
            c.fillRect(r, &v);
    }

    // Tries the cheap cases first: a piece outside the source, a transparent one, a uniform one,
    // and only then sampling. Every way out but cancellation reports the piece's pixels as
    // progress.
    bool tile(const IRect& r, bool wholeTile, std::uint32_t tileNum)
    {
        const IRect s = DataStorage::mapRectToSource(r, m_extent, m_k, m_kinv);
        if (s.intersected(m_extent).isEmpty()) {
            step(r);
            return true;
        }
        // Interpolation also reads the next cell, so the bilinear window asks for a margin of one
        // reduction block, four source pixels at a factor of 4; nearest asks for one pixel.
        const int mx = Bilinear ? m_fx : 1, my = Bilinear ? m_fy : 1;
        const IRect e = expandToReductionGrid(s, mx, my, m_fx, m_fy);

        // Stays true while a pixel may be partly transparent or partly covered. It turns false
        // only for a window wholly inside the source with alpha at its maximum; a target alpha is
        // then already written for the whole piece.
        bool withAlpha = true;
        if (m_extent.contains(e)) {
            bool colourTest = false;
            if (m_partial) {
                T v{};
                if (m_sourceAlpha->isRectUniform(e, &v)) {
                    if (v == T(0)) {
                        step(r);
                        return true;
                    }
                    if (m_targetAlpha)
                        setOver(*m_targetAlpha, r, wholeTile, tileNum, v);
                    colourTest = v == Element<T>::max;
                }
            } else {
                if (m_targetAlpha)
                    setOver(*m_targetAlpha, r, wholeTile, tileNum, Element<T>::max);
                colourTest = true;
            }
            if (colourTest) {
                std::vector<T> values(m_sourceColour.size());
                bool uniform = true;
                for (std::size_t c = 0; c < m_sourceColour.size() && uniform; ++c)
                    uniform = m_sourceColour[c]->isRectUniform(e, &values[c]);
                if (uniform) {
                    // Interpolating equal values gives the same value back, so no sampling is
                    // needed.
                    for (std::size_t c = 0; c < m_targetColour.size(); ++c)
                        setOver(*m_targetColour[c], r, wholeTile, tileNum, values[c]);
                    step(r);
                    return true;
                }
                withAlpha = false;
            }
        }

        // Buffer indices from here on count from the top-left corner of m_a, in source pixels
        // before reduction and in cells after it.
        m_a = e.intersected(m_extent);
        const unsigned stride = unsigned(m_a.width()) * unsigned(sizeof(T));
        m_weighted = withAlpha && m_partial;
        // Unweighted block means come from the shared cells where they hold the window.
        const bool shared = Bilinear && m_reduce && !m_weighted && !m_cells.empty();
        // Rounded up, so a narrower last block counts: 10 pixels at a factor of 4 make 3 cells.
        const std::size_t lw = std::size_t((m_a.width() + m_fx - 1) / m_fx);
        m_fromCells.assign(m_sourceColour.size(), false);
        for (std::size_t c = 0; c < m_sourceColour.size(); ++c) {
            m_buffers[c].resize(std::size_t(m_a.area()) + kSpare);
            if (shared && m_cells[c].copy(m_a, m_buffers[c].data(), lw,
                                          [this, c](const IRect& cr) { return cellMeans(c, cr); })) {
                // This buffer already holds means, so the reduction below must pass it over.
                m_fromCells[c] = true;
                continue;
            }
            DataStorage::getData(*m_sourceColour[c], m_a, m_buffers[c].data(), stride, 1);
        }
        if (m_weighted) {
            m_alphaBuffer.resize(std::size_t(m_a.area()));
            DataStorage::getData(*m_sourceAlpha, m_a, m_alphaBuffer.data(), stride, 1);
        }
        m_lw = m_a.width();
        m_lh = m_a.height();
        if (Bilinear && m_reduce) {
            for (std::size_t c = 0; c < m_buffers.size(); ++c) {
                std::vector<T>& b = m_buffers[c];
                if (m_fromCells[c])
                    continue;
                // Colour is reduced first, while m_alphaBuffer still has one alpha for each source
                // pixel; the alpha itself is reduced in place only after all the channels.
                if (m_weighted)
                    reduceAlphaWeighted<T>(m_fx, m_fy, m_a.width(), m_a.height(), b.data(), m_sums,
                                           m_alphaBuffer.data(), m_weights);
                else
                    reduceBoxedInPlace<T>(m_fx, m_fy, m_a.width(), m_a.height(), b.data(), m_boxSums);
            }
            if (m_weighted)
                reduceBoxedInPlace<T>(m_fx, m_fy, m_a.width(), m_a.height(), m_alphaBuffer.data(), m_boxSums);
            m_lw = (m_a.width() + m_fx - 1) / m_fx;
            m_lh = (m_a.height() + m_fy - 1) / m_fy;
        }

        m_out.assign(m_colourTiles.size(), nullptr);
        for (std::size_t c = 0; c < m_colourTiles.size(); ++c) {
            m_colourTiles[c].switchTo(tileNum);
            m_out[c] = m_colourTiles[c].template elements<T>();
        }
        m_outAlpha = nullptr;
        m_writeAlpha = withAlpha && m_alphaTile;
        if (m_writeAlpha) {
            m_alphaTile->switchTo(tileNum);
            m_outAlpha = m_alphaTile->template elements<T>();
        }
        // The tile's top-left corner in the target. The mask rounds down to it, which needs kSide
        // to be a power of two.
        m_origin = IPoint(r.left & ~(kSide - 1), r.top & ~(kSide - 1));

        if constexpr (Bilinear) {
            if (!withAlpha && r.width() >= 2 && r.height() >= 2)
                fastBilinear(r);
            else
                generalBilinear(r, withAlpha);
        } else {
            nearest(r, withAlpha);
        }

        // Looked at after the piece is finished, so a cancelled piece is complete but not counted
        // as progress.
        if (DataStorage::progressCancelled(m_progress))
            return false;
        step(r);
        return true;
    }

    // Maps a target position to the source in row-vector order. W can come out as 0 under
    // perspective, so the callers test the result before they use it as an index.
    DPoint position(double x, double y) const
    {
        const double X = m_k.m11 * x + m_k.m21 * y + m_k.m31;
        const double Y = m_k.m12 * x + m_k.m22 * y + m_k.m32;
        if (!m_divide)
            return {X, Y};
        const double W = m_k.m13 * x + m_k.m23 * y + m_k.m33;
        return {X / W, Y / W};
    }

    // A tile's elements lie in rows of kSide, so x and y must fall in the tile at m_origin.
    std::size_t at(int x, int y) const
    {
        return std::size_t(y - m_origin.y) * kSide + std::size_t(x - m_origin.x);
    }

    // The stepping of positions over a rectangle from three mapped corners: the first position
    // (already less 0.5) and the steps along a row and from row to row.
    struct Steps {
        double rowX, rowY, dxx, dxy, dyx, dyy;
    };
    // The corners are pixel centres, so n pixels make n - 1 steps. Under the identity, a row from
    // 10 to 14 maps its ends to 10.5 and 13.5: the step is 3 / 3 = 1 and the start 10. Taking 0.5
    // off puts source pixel centres on whole numbers. Equal steps hold for affine matrices only;
    // with perspective the callers map each pixel.
    Steps steps(const IRect& r) const
    {
        const DPoint p0 = position(r.left + 0.5, r.top + 0.5), pX = position(r.right - 0.5, r.top + 0.5),
                     pY = position(r.left + 0.5, r.bottom - 0.5);
        const int cols = r.width(), rows = r.height();
        Steps s;
        s.dxx = cols > 1 ? (pX.x - p0.x) / (cols - 1) : 0.0;
        s.dxy = cols > 1 ? (pX.y - p0.y) / (cols - 1) : 0.0;
        s.dyx = rows > 1 ? (pY.x - p0.x) / (rows - 1) : 0.0;
        s.dyy = rows > 1 ? (pY.y - p0.y) / (rows - 1) : 0.0;
        s.rowX = p0.x - 0.5;
        s.rowY = p0.y - 0.5;
        return s;
    }

    // Steps positions (already less 0.5) over r, calling f(x, y, px, py).
    template <class F> void stepped(const IRect& r, F&& f) const
    {
        // Positions grow by repeated addition, and wideRows repeats the same additions, so both
        // walks give the same positions.
        const Steps s = steps(r);
        double rowX = s.rowX, rowY = s.rowY;
        for (int y = r.top; y < r.bottom; ++y) {
            double px = rowX, py = rowY;
            for (int x = r.left; x < r.right; ++x) {
                f(x, y, px, py);
                px += s.dxx;
                py += s.dxy;
            }
            rowX += s.dyx;
            rowY += s.dyy;
        }
    }

    void nearestPixel(int x, int y, double qx, double qy, bool withAlpha)
    {
        const std::size_t o = at(x, y);
        // Opaque windows under perspective get a middle value first, which stays where the
        // position cannot serve as an index or falls outside the window.
        if (!withAlpha && !m_affine)
            for (T* out : m_out)
                out[o] = Element<T>::middle;
        if (!hasIndex(qx) || !hasIndex(qy))
            return;
        // With m_a.left = 10, a position of 12.4 rounds to 12 and reads column 2.
        const std::int64_t i = roundHalfAway<std::int64_t>(qx) - m_a.left;
        const std::int64_t j = roundHalfAway<std::int64_t>(qy) - m_a.top;
        if (i < 0 || i >= m_a.width() || j < 0 || j >= m_a.height())
            return;
        const std::size_t k = std::size_t(j) * std::size_t(m_a.width()) + std::size_t(i);
        if (!withAlpha || !m_partial) {
            if (withAlpha && m_outAlpha)
                m_outAlpha[o] = Element<T>::max;
            for (std::size_t c = 0; c < m_out.size(); ++c)
                m_out[c][o] = m_buffers[c][k];
            return;
        }
        const T a = m_alphaBuffer[k];
        if (a == T(0))
            return;
        // With a target alpha the colour is copied unblended and the alpha carries the
        // transparency; without one the pixel is blended with its fill value here.
        if (m_outAlpha) {
            m_outAlpha[o] = a;
            for (std::size_t c = 0; c < m_out.size(); ++c)
                m_out[c][o] = m_buffers[c][k];
        } else if (a == Element<T>::max) {
            for (std::size_t c = 0; c < m_out.size(); ++c)
                m_out[c][o] = m_buffers[c][k];
        } else {
            for (std::size_t c = 0; c < m_out.size(); ++c)
                m_out[c][o] = Element<T>::flatten(m_buffers[c][k], m_fill[c], a);
        }
    }

    void nearest(const IRect& r, bool withAlpha)
    {
        if (m_affine) {
            stepped(r, [&](int x, int y, double px, double py) { nearestPixel(x, y, px, py, withAlpha); });
            return;
        }
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const DPoint p = position(x + 0.5, y + 0.5);
                nearestPixel(x, y, p.x - 0.5, p.y - 0.5, withAlpha);
            }
    }

    float cell(const std::vector<T>& b, int i, int j) const
    {
        return float(b[std::size_t(j) * std::size_t(m_lw) + std::size_t(i)]);
    }

    void fastBilinear(const IRect& r)
    {
        // Dividing by a power of two and multiplying by its reciprocal round the same quotient.
        const bool divideX = (m_fx & (m_fx - 1)) != 0, divideY = (m_fy & (m_fy - 1)) != 0;
        const double rx = 1.0 / double(m_fx), ry = 1.0 / double(m_fy);
        // Up to four channels as the lanes of one vector, where the processor allows.
        const bool lanes = !m_out.empty() && m_out.size() <= 4 && DataStorage::simdLevel() > 0 &&
                           !DataStorage::Simd::scalarRowsForced();
        auto pixel = [&](int x, int y, double qx, double qy) {
            // Position 14.5 in a window starting at 8 with a factor of 2 gives u = 3.25: cells 3
            // and 4 with weights 0.75 and 0.25.
            const double u = divideX ? (qx - m_a.left) / m_fx : (qx - m_a.left) * rx;
            const double v = divideY ? (qy - m_a.top) / m_fy : (qy - m_a.top) * ry;
            // A cell pair outside the local grid (not finite, or past the margin) takes the
            // general rule, which tests every index.
            if (!(u >= 0.0 && v >= 0.0 && u < double(m_lw - 1) && v < double(m_lh - 1))) {
                bilinearPixel(x, y, DPoint(qx + 0.5, qy + 0.5), false);
                return;
            }
            const int i = int(u), j = int(v);
            const float tx = float(u) - float(i), ty = float(v) - float(j);
            const std::size_t o = at(x, y);
            if (lanes) {
                channelLanes(i, j, tx, ty, o);
                return;
            }
            for (std::size_t c = 0; c < m_out.size(); ++c) {
                const std::vector<T>& b = m_buffers[c];
                const float c00 = cell(b, i, j), c10 = cell(b, i + 1, j), c01 = cell(b, i, j + 1),
                            c11 = cell(b, i + 1, j + 1);
                // channelLanes computes this sum in the same order. Floating-point results depend
                // on that order, so a change here has to be made there too.
                const float value = c11 * tx * ty + c01 * (1.0f - tx) * ty + c10 * tx * (1.0f - ty) +
                                    c00 * (1.0f - tx) * (1.0f - ty);
                m_out[c][o] = storeRounded<T>(value);
            }
        };
        if (m_affine && wideBilinear()) {
            wideRows(r, pixel);
            return;
        }
        if (m_affine) {
            stepped(r, pixel);
            return;
        }
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                const DPoint p = position(x + 0.5, y + 0.5);
                pixel(x, y, p.x - 0.5, p.y - 0.5);
            }
    }

    // Eight pixels at a time where the processor allows and every index of the local grid fits
    // an int; the vector and per-channel roads below stay reachable through their test switches.
    bool wideBilinear() const
    {
        return !m_out.empty() && DataStorage::simdLevel() > 0 && !DataStorage::Simd::scalarRowsForced() &&
               DataStorage::avx2ResampleRowsUsable() &&
               std::int64_t(m_lw) * (std::int64_t(m_lh) + 1) <
                   std::int64_t(std::numeric_limits<std::int32_t>::max());
    }

    // The local grid of the tile for the wide roads.
    void gridAvx2(LayerBilinearAvx2<T>& t)
    {
        // The pointers refer to the current buffers and last only until a later tile resizes them.
        m_cellPointers.resize(m_buffers.size());
        for (std::size_t c = 0; c < m_buffers.size(); ++c)
            m_cellPointers[c] = m_buffers[c].data();
        t.left = double(m_a.left);
        t.top = double(m_a.top);
        t.divideX = (m_fx & (m_fx - 1)) != 0;
        t.divideY = (m_fy & (m_fy - 1)) != 0;
        // sx and sy hold a divisor or a reciprocal, as the flag says: factor 3 gives 3 to divide
        // by, factor 4 gives 0.25 to multiply by. fastBilinear chooses the same way, so both roads
        // round alike.
        t.sx = t.divideX ? double(m_fx) : 1.0 / double(m_fx);
        t.sy = t.divideY ? double(m_fy) : 1.0 / double(m_fy);
        t.lw = m_lw;
        t.lh = m_lh;
        t.channels = int(m_out.size());
        t.cells = m_cellPointers.data();
        t.out = m_out.data();
    }

    // The stepped walk of each row as positions first, then the eight-pixel road over them; a
    // group it declines (a cell pair outside the local grid) and the row's last pixels take the
    // pixel rule f, on the same positions.
    template <class F> void wideRows(const IRect& r, F&& f)
    {
        const Steps s = steps(r);
        const int cols = r.width();
        // qx and qy have room for one tile side of positions; a wider piece takes the plain walk.
        if (cols > kSide) {
            stepped(r, f);
            return;
        }
        double qx[kSide], qy[kSide];
        LayerBilinearAvx2<T> t;
        gridAvx2(t);
        double rowX = s.rowX, rowY = s.rowY;
        for (int y = r.top; y < r.bottom; ++y) {
            double px = rowX, py = rowY;
            for (int k = 0; k < cols; ++k) {
                qx[k] = px;
                qy[k] = py;
                px += s.dxx;
                py += s.dxy;
            }
            const std::size_t o = at(r.left, y);
            int k = 0;
            while (k < cols) {
                // k grows by the count the row function returns. The pixel rule then takes up to
                // eight more, so the loop moves on even after a count of 0; when 16 of 20 are
                // done, it finishes the last 4.
                k += layerBilinearRowAvx2(t, qx + k, qy + k, cols - k, o + std::size_t(k));
                for (const int end = std::min(cols, k + 8); k < end; ++k)
                    f(r.left + k, y, qx[k], qy[k]);
            }
            rowX += s.dyx;
            rowY += s.dyy;
        }
    }

    // The interpolation of the per-channel loop above for every channel at once, channel c in
    // lane c: the same products and sums in the same order, rounded as storeRounded rounds (an
    // out-of-range or NaN sum converts to 0x80000000, whose low bits are the 0 it gives).
    void channelLanes(int i, int j, float tx, float ty, std::size_t o)
    {
        const std::size_t n = m_out.size();
        const std::size_t k00 = std::size_t(j) * std::size_t(m_lw) + std::size_t(i),
                          k01 = k00 + std::size_t(m_lw);
        // Lanes without a channel are filled with 0 and never stored, since the stores below stop
        // at n.
        auto taps = [&](std::size_t k) {
            const T v0 = m_buffers[0][k], v1 = n > 1 ? m_buffers[1][k] : T(0),
                    v2 = n > 2 ? m_buffers[2][k] : T(0), v3 = n > 3 ? m_buffers[3][k] : T(0);
            if constexpr (std::is_same<T, float>::value)
                return _mm_setr_ps(v0, v1, v2, v3);
            else
                return _mm_cvtepi32_ps(_mm_setr_epi32(v0, v1, v2, v3));
        };
        const __m128 c00 = taps(k00), c10 = taps(k00 + 1), c01 = taps(k01), c11 = taps(k01 + 1);
        const __m128 vtx = _mm_set1_ps(tx), vty = _mm_set1_ps(ty);
        const __m128 ux = _mm_set1_ps(1.0f - tx), uy = _mm_set1_ps(1.0f - ty);
        __m128 v = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(c11, vtx), vty), _mm_mul_ps(_mm_mul_ps(c01, ux), vty));
        v = _mm_add_ps(v, _mm_mul_ps(_mm_mul_ps(c10, vtx), uy));
        v = _mm_add_ps(v, _mm_mul_ps(_mm_mul_ps(c00, ux), uy));
        if constexpr (std::is_same<T, float>::value) {
            alignas(16) float values[4];
            _mm_store_ps(values, v);
            for (std::size_t c = 0; c < n; ++c)
                m_out[c][o] = values[c];
        } else {
            // Adding a half with the sign of the value and then truncating rounds to the nearest,
            // halves away from zero: 127.5 becomes 128.
            const __m128 negative = _mm_cmplt_ps(v, _mm_setzero_ps());
            const __m128 half = _mm_or_ps(_mm_and_ps(negative, _mm_set1_ps(-0.5f)),
                                          _mm_andnot_ps(negative, _mm_set1_ps(0.5f)));
            alignas(16) std::int32_t rounded[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(rounded), _mm_cvttps_epi32(_mm_add_ps(v, half)));
            for (std::size_t c = 0; c < n; ++c)
                m_out[c][o] = T(std::uint32_t(rounded[c]));
        }
    }

    void generalBilinear(const IRect& r, bool withAlpha)
    {
        // The wide road has neither alpha weights nor the perspective division.
        if (!(withAlpha && m_weighted) && !m_divide && wideBilinear()) {
            wideGeneralBilinear(r, withAlpha);
            return;
        }
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                bilinearPixel(x, y, position(x + 0.5, y + 0.5), withAlpha);
    }

    // Without alpha weights, eight pixels at a time: the pixels with a cell pair inside the local
    // grid in vector lanes, the others near the source by the pixel rule.
    void wideGeneralBilinear(const IRect& r, bool withAlpha)
    {
        LayerBilinearEdgeAvx2<T> t;
        t.m11 = m_k.m11;
        t.m21 = m_k.m21;
        t.m31 = m_k.m31;
        t.m12 = m_k.m12;
        t.m22 = m_k.m22;
        t.m32 = m_k.m32;
        t.width = m_source.width();
        t.height = m_source.height();
        t.fx = m_fx;
        t.fy = m_fy;
        gridAvx2(t.grid);
        const bool writeAlpha = m_outAlpha && withAlpha;
        t.alpha = writeAlpha ? m_outAlpha : nullptr;
        const float a = 1.0f;
        // Pixels done in lanes are fully covered, so one alpha value, the maximum, serves them
        // all.
        t.alphaValue = storeRounded<T>(std::is_same<T, float>::value ? a : a * float(Element<T>::max));
        m_fills.resize(m_out.size());
        for (std::size_t c = 0; c < m_out.size(); ++c)
            m_fills[c] = m_targetAlpha ? 0.0f : float(m_fill[c]);
        t.fill = m_fills.data();
        for (int y = r.top; y < r.bottom; ++y) {
            int x = r.left;
            for (; x + 8 <= r.right; x += 8)
                for (unsigned rest = layerBilinearEdgeAvx2(t, x, y, at(x, y)); rest; rest &= rest - 1) {
                    // Bit k of rest marks pixel x + k as left to the pixel rule. Each round clears
                    // the lowest set bit, so binary 101 leads to pixels x and x + 2.
                    const int k = __builtin_ctz(rest);
                    bilinearPixel(x + k, y, position(x + k + 0.5, y + 0.5), withAlpha);
                }
            for (; x < r.right; ++x)
                bilinearPixel(x, y, position(x + 0.5, y + 0.5), withAlpha);
        }
    }

    // Interpolates four cells, weighted by alpha where needed, and scales the result by the share
    // of the pixel's footprint that lies on the source; where nothing does, the background stays.
    // p is the mapped pixel centre, without 0.5 taken off.
    void bilinearPixel(int x, int y, const DPoint& p, bool withAlpha)
    {
        const double W = m_source.width(), H = m_source.height();
        // Written as a negated test so that NaN returns too. It also bounds the position before
        // the conversion to int below.
        if (!(p.x <= W + m_fx && p.y <= H + m_fy && p.x >= -m_fx && p.y >= -m_fy))
            return;
        const float u = float(((p.x - 0.5) - m_a.left) / m_fx), v = float(((p.y - 0.5) - m_a.top) / m_fy);
        int i = int(u), j = int(v);
        float tx = u - float(i), ty = v - float(j);
        // The conversion cuts toward zero, so u = -0.25 gives i = 0 and tx = -0.25; this turns
        // them into cell -1 and weight 0.75.
        if (tx < 0.0f) {
            --i;
            tx += 1.0f;
        }
        if (ty < 0.0f) {
            --j;
            ty += 1.0f;
        }
        if (i < -1 || i > m_lw || j < -1 || j > m_lh)
            return;
        const bool interior = i >= 0 && i < m_lw - 1 && j >= 0 && j < m_lh - 1;
        int x0 = i, x1 = i + 1, y0 = j, y1 = j + 1;
        if (!interior) {
            // Past the rim the nearest cell is repeated: i = -1 reads column 0 twice, i = m_lw - 1
            // reads the last column twice. Fading at the source edge is left to cover.
            x0 = std::min(std::max(i, 0), m_lw - 1);
            x1 = std::min(i + 1, m_lw - 1);
            y0 = std::min(std::max(j, 0), m_lh - 1);
            y1 = std::min(j + 1, m_lh - 1);
            x1 = std::max(x1, 0);
            y1 = std::max(y1, 0);
        }
        float w00 = (1.0f - tx) * (1.0f - ty), w10 = tx * (1.0f - ty), w01 = (1.0f - tx) * ty, w11 = tx * ty;
        float total = 1.0f;
        const bool weighted = withAlpha && m_weighted;
        // Weighting by alpha keeps the colour of transparent pixels out. Two cells of weight 0.5
        // with colours 200 and 50 and alphas 1 and 0 sum to 100; total is 0.5, and the division
        // below gives 200.
        if (weighted) {
            w00 *= alphaWeight(m_alphaBuffer[std::size_t(y0) * std::size_t(m_lw) + std::size_t(x0)]);
            w10 *= alphaWeight(m_alphaBuffer[std::size_t(y0) * std::size_t(m_lw) + std::size_t(x1)]);
            w01 *= alphaWeight(m_alphaBuffer[std::size_t(y1) * std::size_t(m_lw) + std::size_t(x0)]);
            w11 *= alphaWeight(m_alphaBuffer[std::size_t(y1) * std::size_t(m_lw) + std::size_t(x1)]);
            total = w00 + w10 + w01 + w11;
        }
        for (std::size_t c = 0; c < m_out.size(); ++c) {
            const std::vector<T>& b = m_buffers[c];
            m_accum[c] =
                w00 * cell(b, x0, y0) + w10 * cell(b, x1, y0) + w01 * cell(b, x0, y1) + w11 * cell(b, x1, y1);
        }
        float cover = 1.0f;
        // The rim of the window may lie well inside the source. Coverage is measured against the
        // source size, so it comes out as 1 there.
        if (!interior) {
            float hx, hy;
            if (m_affine) {
                hx = float(m_hx);
                hy = float(m_hy);
            } else {
                // Under perspective the footprint changes from pixel to pixel, so the distances to
                // the mapped right and lower neighbours stand in for it, capped at one source
                // pixel.
                const DPoint px = position(x + 1.5, y + 0.5), py = position(x + 0.5, y + 1.5);
                hx = float(std::min(1.0, std::hypot(px.x - p.x, px.y - p.y)));
                hy = float(std::min(1.0, std::hypot(py.x - p.x, py.y - p.y)));
            }
            cover = axisCoverage(float(p.x), hx, float(W)) * axisCoverage(float(p.y), hy, float(H));
            if (!(cover > 0.0f))
                return;
        }
        // Nearly transparent sums stop here, before the division by total.
        if (!(total > 1e-5f && cover > 0.0f))
            return;
        for (std::size_t c = 0; c < m_out.size(); ++c)
            m_accum[c] /= total;
        const float a = cover * total;
        const std::size_t o = at(x, y);
        // The target alpha takes coverage times interpolated alpha, and the colour stays
        // unblended.
        if (m_outAlpha && withAlpha) {
            m_outAlpha[o] = storeRounded<T>(std::is_same<T, float>::value ? a : a * float(Element<T>::max));
            for (std::size_t c = 0; c < m_out.size(); ++c)
                m_out[c][o] = storeRounded<T>(m_accum[c]);
        } else {
            for (std::size_t c = 0; c < m_out.size(); ++c) {
                const float fill = m_targetAlpha ? 0.0f : float(m_fill[c]);
                // Colour 200 at a = 0.25 on a fill of 255 gives 50 + 191.25 = 241.25, stored as
                // 241.
                m_out[c][o] = storeRounded<T>(m_accum[c] * a + fill * (1.0f - a));
            }
        }
    }

    const PixelPlane& m_source;
    PixelPlane& m_target;
    const IRect m_rect;
    // Takes target positions to source positions; m_kinv goes the other way.
    const DAffineTransform m_k;
    DAffineTransform m_kinv;
    ProgressData* const m_progress;
    const T* const m_fillValues;

    std::vector<const DataChannel*> m_sourceColour;
    std::vector<DataChannel*> m_targetColour;
    std::vector<T> m_fill;
    const DataChannel* m_sourceAlpha = nullptr;
    bool m_partial = false;
    DataChannel* m_targetAlpha = nullptr;

    bool m_divide = false;
    bool m_affine = true;
    IRect m_extent;
    // Source pixels per cell along each axis; 1 means no reduction, as in nearest and perspective
    // runs.
    int m_fx = 1, m_fy = 1;
    bool m_reduce = false;
    // The footprint of a target pixel in source pixels, used by bilinearPixel at the rim in affine
    // runs.
    double m_hx = 1.0, m_hy = 1.0;

    // One accessor per entry of m_targetColour; m_out holds the element pointers of their current
    // tile.
    std::vector<DataChannel::TileReadWrite> m_colourTiles;
    std::optional<DataChannel::TileReadWrite> m_alphaTile;
    std::vector<std::vector<T>> m_buffers;
    std::vector<T> m_alphaBuffer;
    std::vector<float> m_accum, m_sums, m_weights;
    std::vector<DataStorage::BlockSumT<T>> m_boxSums;
    std::vector<T*> m_out;
    std::vector<const T*> m_cellPointers;
    // Empty when sharing is switched off or was refused, otherwise one entry per colour channel.
    std::vector<DataStorage::ReducedCells<T>> m_cells;
    std::vector<bool> m_fromCells;
    std::vector<T> m_cellBuffer;
    std::vector<float> m_fills;
    T* m_outAlpha = nullptr;
    bool m_writeAlpha = false;
    bool m_weighted = false;
    IRect m_a;
    int m_lw = 0, m_lh = 0;
    IPoint m_origin;
};

} // namespace

void forceTileReductions(bool on)
{
    tileReductionsForced.store(on, std::memory_order_relaxed);
}

// Replaces values by alpha-weighted block means, written from the start in rows of ceil(width /
// fx). alpha has to be at full resolution, one for each source value. sums and weights are scratch
// space that the caller can keep between calls. Sizes or factors below 1 leave values as they are.
template <class T>
void reduceAlphaWeighted(int fx, int fy, int width, int height, T* values, std::vector<float>& sums,
                         const T* alpha, std::vector<float>& weights)
{
    if (fx < 1 || fy < 1 || width < 1 || height < 1)
        return;
    const int across = (width + fx - 1) / fx;
    DataStorage::reduceBlockChannelWeighted<T>(fx, fy, width, height, values, 1, 0, alpha, values,
                                               std::size_t(across), sums, weights);
}

// m takes target positions to source positions, so a matrix that scales by 2 halves the image.
template <class T>
bool transformLayerPlanesNearest(const PixelPlane& source, PixelPlane& target, const IRect& rect,
                                 const DAffineTransform& m, ProgressData* progress, const T* fillValues)
{
    return PlaneResampler<T, false>(source, target, rect, m, progress, fillValues).run();
}

template <class T>
bool transformLayerPlanesBilinear(const PixelPlane& source, PixelPlane& target, const IRect& rect,
                                  const DAffineTransform& m, ProgressData* progress, const T* fillValues)
{
    return PlaneResampler<T, true>(source, target, rect, m, progress, fillValues).run();
}

// The template bodies are in this source file, so other files can link only to the element types
// listed here.
#define VF_LAYER_PLANE_TRANSFORM_INSTANTIATE(T)                                                              \
    template bool transformLayerPlanesNearest<T>(const PixelPlane&, PixelPlane&, const IRect&,               \
                                                 const DAffineTransform&, ProgressData*, const T*);          \
    template bool transformLayerPlanesBilinear<T>(const PixelPlane&, PixelPlane&, const IRect&,              \
                                                  const DAffineTransform&, ProgressData*, const T*);         \
    template void reduceAlphaWeighted<T>(int, int, int, int, T*, std::vector<float>&, const T*,              \
                                         std::vector<float>&);
VF_LAYER_PLANE_TRANSFORM_INSTANTIATE(std::uint8_t)
VF_LAYER_PLANE_TRANSFORM_INSTANTIATE(std::uint16_t)
VF_LAYER_PLANE_TRANSFORM_INSTANTIATE(float)
#undef VF_LAYER_PLANE_TRANSFORM_INSTANTIATE

} // namespace Zenfa::Document
