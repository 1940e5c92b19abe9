#pragma once
// Whole-pixel shrinking ahead of resampling: block means of interleaved buffers by integer
// factors, plain and alpha-weighted, and the scale a 3 x 3 matrix applies at the origin.

#include "frame/Rect.h"
#include "geometry/DAffineTransform.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {

// The lengths of the images of the unit steps (1, 0) and (0, 1) from the origin, each point
// divided by its own W under the projective rule. Only valid at the origin for projective
// matrices; a W of 0 gives infinite or NaN lengths, left for the caller to judge.
void projectiveScaleFactors(const DAffineTransform& m, double* sx, double* sy);

// Sum type of the plain block means: 64-bit integers for integer elements, so that no block of
// 16-bit samples can overflow, and single-precision floats for float elements.
template <class T> struct BlockSum {
    using type = std::uint64_t;
};
template <> struct BlockSum<float> {
    using type = float;
};
template <class T> using BlockSumT = typename BlockSum<T>::type;

// A w x h buffer of `channels` interleaved elements is reduced to ow = ceil(w / fx) by
// oh = ceil(h / fy) block samples; block (ox, oy) covers the pixels with x / fx = ox and
// y / fy = oy, so the last column and row of blocks may be narrower.
//
// The cores reduce channel c of `in` (pixel pitch w) into element c of the pixels of `out`, whose
// rows lie outPitch pixels apart. `out` may be `in` itself with outPitch >= ow: every sum of the
// channel is complete before its first sample is written. Integer means truncate. The sums carry
// only their capacity between calls. Nothing happens for factors below 1, sizes below 1 or c
// outside the channels.
template <class T>
void reduceBlockChannel(int fx, int fy, int w, int h, const T* in, int channels, int c, T* out,
                        std::size_t outPitch, std::vector<BlockSumT<T>>& sums);
// Samples weighted by alpha over full scale (w x h, pitch w); a block whose weights sum below
// 1e-5 is divided by 1. Integer results round halves away from zero, without clamping (a
// weighted mean of samples in range stays in range); non-finite float results stay as they are.
template <class T>
void reduceBlockChannelWeighted(int fx, int fy, int w, int h, const T* in, int channels, int c,
                                const T* alpha, T* out, std::size_t outPitch, std::vector<float>& sums,
                                std::vector<float>& weights);

// In place, keeping the pitch of w pixels: reduced sample (ox, oy) goes to pixel oy x w + ox.
// Pixels outside the ow x oh corner keep their contents.
template <class T>
void reduceBlocks(int fx, int fy, int w, int h, T* data, std::vector<BlockSumT<T>>& sums, int channels);
template <class T>
void reduceBlocksWeighted(int fx, int fy, int w, int h, T* data, std::vector<float>& sums, const T* alpha,
                          std::vector<float>& weights, int channels);

// The means reduceBlocksWeighted leaves, from `channels` planes of w x h samples (pitch w) instead
// of one interleaved buffer: written to out (w x h x channels elements, pixel pitch w) as the
// in-place reduction leaves them, the rest of out undefined. Up to three channels skip the
// interleaved copy.
template <class T>
void reduceBlocksWeightedPlanes(int fx, int fy, int w, int h, const T* const* planes, const T* alpha, T* out,
                                std::vector<float>& sums, std::vector<float>& weights, int channels);

// The block means of a source region, kept in cells of Cell x Cell means that are computed
// when first asked for: tiles of a rotated or sheared shrink, whose source windows overlap, then
// read and reduce each source pixel once instead of once per window. The region starts on
// multiples of the factors or at the source's edge, so a window that starts on its block grid
// and ends there or at the region's (source's) edge has the same blocks as the cells.
template <class T> class ReducedCells {
public:
    static constexpr int Cell = 64;

    // Keeps nothing, and answers false, for an empty region or one of more than maxMeans means.
    bool plan(const IRect& region, int fx, int fy, int channels, std::int64_t maxMeans)
    {
        m_across = 0;
        if (region.isEmpty() || fx < 1 || fy < 1 || channels < 1)
            return false;
        const std::int64_t w = (std::int64_t(region.width()) + fx - 1) / fx;
        const std::int64_t h = (std::int64_t(region.height()) + fy - 1) / fy;
        if (w * h > maxMeans)
            return false;
        m_region = region;
        m_fx = fx;
        m_fy = fy;
        m_channels = channels;
        m_means = ISize(int(w), int(h));
        m_across = int((w + Cell - 1) / Cell);
        m_cells.assign(std::size_t(m_across) * std::size_t((h + Cell - 1) / Cell), {});
        return true;
    }

    // The means of window s into out, mean (x, y) of the window at out + (y x pitch + x) x
    // channels. fill(r) answers where the means of source rectangle r lie, rows of
    // ceil(width / fx) means. False when no region is planned, s lies outside it, or s does not
    // start on the block grid and end on it or at the region's edge.
    template <class Fill> bool copy(const IRect& s, T* out, std::size_t pitch, Fill&& fill)
    {
        if (m_across == 0 || !m_region.contains(s) || (s.left - m_region.left) % m_fx ||
            (s.top - m_region.top) % m_fy ||
            (s.right != m_region.right && (s.right - m_region.left) % m_fx) ||
            (s.bottom != m_region.bottom && (s.bottom - m_region.top) % m_fy))
            return false;
        const int bx = (s.left - m_region.left) / m_fx, by = (s.top - m_region.top) / m_fy;
        const int w = (s.width() + m_fx - 1) / m_fx, h = (s.height() + m_fy - 1) / m_fy;
        const std::size_t n = std::size_t(m_channels);
        for (int y = by; y < by + h; ++y) {
            T* to = out + std::size_t(y - by) * pitch * n;
            for (int x = bx; x < bx + w;) {
                const int cx = x / Cell, end = std::min(bx + w, (cx + 1) * Cell);
                const std::vector<T>& c = cell(cx, y / Cell, fill);
                const std::size_t cw = std::size_t(std::min(Cell, m_means.width - cx * Cell));
                std::copy_n(c.data() + (std::size_t(y % Cell) * cw + std::size_t(x % Cell)) * n,
                            std::size_t(end - x) * n, to + std::size_t(x - bx) * n);
                x = end;
            }
        }
        return true;
    }

private:
    template <class Fill> const std::vector<T>& cell(int cx, int cy, Fill& fill)
    {
        std::vector<T>& c = m_cells[std::size_t(cy) * std::size_t(m_across) + std::size_t(cx)];
        if (c.empty()) {
            const IRect r =
                IRect(m_region.left + cx * Cell * m_fx, m_region.top + cy * Cell * m_fy,
                      m_region.left + (cx + 1) * Cell * m_fx, m_region.top + (cy + 1) * Cell * m_fy)
                    .intersected(m_region);
            const std::size_t means = std::size_t((r.width() + m_fx - 1) / m_fx) *
                                      std::size_t((r.height() + m_fy - 1) / m_fy) * std::size_t(m_channels);
            const T* first = fill(r);
            c.assign(first, first + means);
        }
        return c;
    }

    IRect m_region;
    int m_fx = 1, m_fy = 1, m_channels = 1, m_across = 0;
    ISize m_means;
    std::vector<std::vector<T>> m_cells;
};

#define VF_BLOCK_REDUCTION_EXTERN(T)                                                                         \
    extern template void reduceBlockChannel<T>(int, int, int, int, const T*, int, int, T*, std::size_t,      \
                                               std::vector<BlockSumT<T>>&);                                  \
    extern template void reduceBlockChannelWeighted<T>(int, int, int, int, const T*, int, int, const T*, T*, \
                                                       std::size_t, std::vector<float>&,                     \
                                                       std::vector<float>&);                                 \
    extern template void reduceBlocks<T>(int, int, int, int, T*, std::vector<BlockSumT<T>>&, int);           \
    extern template void reduceBlocksWeighted<T>(int, int, int, int, T*, std::vector<float>&, const T*,      \
                                                 std::vector<float>&, int);                                  \
    extern template void reduceBlocksWeightedPlanes<T>(int, int, int, int, const T* const*, const T*, T*,    \
                                                       std::vector<float>&, std::vector<float>&, int);
VF_BLOCK_REDUCTION_EXTERN(std::uint8_t)
VF_BLOCK_REDUCTION_EXTERN(std::uint16_t)
VF_BLOCK_REDUCTION_EXTERN(float)
#undef VF_BLOCK_REDUCTION_EXTERN

} // namespace Zenfa::DataStorage
