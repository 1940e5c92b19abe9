#include "pixels/InterpolatedRescale.h"

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/InterpolatedRescaleAvx2.h"
#include "pixels/InterpolatedRescaleAvx512.h"
#include "pixels/KeysKernel.h"
#include "pixels/NearestRescale.h"
#include "pixels/OperatorRows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace Zenfa::DataStorage {

namespace {

constexpr int kSide = DataChannel::TileSide;
constexpr int kPadded = kSide + 4;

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
        taps[size_t(k)] = {{keysOuterHorner(onePlus), keysInnerHorner(f), keysInnerHorner(oneMinus),
                            keysOuterHorner(twoMinus)},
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

// The column groups of halvesByTile for one column of destination tiles: per group its picks
// and the source tile column holding its taps.
struct HalvesColumns {
    bool built = false, usable = false, direct = false;
    std::vector<QuarterPick> picks;
    std::vector<uint32_t> tiles;
    // Every group picks at most 16 columns and the processor runs quarterBandsAvx512: the
    // groups for it, the same picks.
    bool bands = false;
    std::vector<QuarterGroup> groups;
    // The same where the processor runs quarterBandsAvx2 instead: its groups, and the bytes of a
    // row that some group writes.
    bool spread = false;
    std::vector<QuarterSpread> spreads;
    uint64_t written = 0;
};

struct Halves {
    bool built = false, usable = false;
    int columnRun[2] = {0, 0};
    std::vector<int32_t> columns, fitColumns, rowTaps, writtenRows, fitRows;
    std::vector<HalvesColumns> plans;
    // The source tiles of the part in work, pinned by the runs (see halvesByTile). The runs are
    // sized before any is pinned: the source lists them, so they must not move while pinned.
    std::vector<ChannelTile*> tiles;
    std::vector<const uint8_t*> elements;
    std::vector<DataChannel::PinnedRun> runs;
    std::vector<uint8_t> scratch;
};

// Rows of Halves::scratch: column k of a part at kScratchOrigin + k, room for a 32-byte store
// on either side.
constexpr int kScratchRow = 128, kScratchOrigin = 32;

template <class T, class Tap> class Rescaler {
public:
    static constexpr int Margin = std::is_same<Tap, CubicTap>::value ? 2 : 1;
    static constexpr int Taps = std::is_same<Tap, CubicTap>::value ? 4 : 2;

    Rescaler(DataChannel* destination, const DataChannel* source, const IRect& d, const IRect& s,
             bool clampFloat)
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
        // About three source rows ahead when enlarging, two destination rows when shrinking.
        m_prefetchAhead = ry >= 1.0f ? 2 : ry > 3.0f / kSide ? int(3.0f / ry) + 1 : kSide;
    }

    void tile(const RescaleTile& tile)
    {
        const IRect& t = tile.part;
        const IRect window = windowOf(tile);
        if (window.isEmpty())
            return;
        if constexpr (Taps == 2 && std::is_same<T, uint8_t>::value) {
            if (vectorRoad() && avx2ResampleRowsUsable() && halvesByTile(tile, window))
                return;
        }
        const size_t ww = size_t(window.width());
        const bool vector = vectorRoad();
        if (!vector) {
            m_window.resize(ww * size_t(window.height()));
            // On this thread: windows are small, and callers may be jobs or bound to one processor.
            getData(*m_source, window, m_window.data(), unsigned(ww * sizeof(T)), 1);
        }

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
        if (vector) {
            if (k0 < k1)
                tileRows(t, window, k0, k1, tapColumns, weights, out);
            return;
        }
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
    // The source elements a part reads: its source rectangle with the taps' margin, in the channel.
    IRect windowOf(const RescaleTile& tile) const
    {
        return IRect(int(std::max<int64_t>(INT32_MIN, int64_t(tile.source.left) - Margin)),
                     int(std::max<int64_t>(INT32_MIN, int64_t(tile.source.top) - Margin)),
                     int(std::min<int64_t>(INT32_MAX, int64_t(tile.source.right) + Margin)),
                     int(std::min<int64_t>(INT32_MAX, int64_t(tile.source.bottom) + Margin)))
            .intersected(m_source->rect());
    }

    // The exact halves walked by source tile (8-bit, AVX2): where every written column and row of
    // a part has the weights (0.5, 0.5) and its two taps side by side in one source tile, each
    // element is the rounded quarter (a + b + c + d + 2) / 4, as the row roads give it. The
    // part's columns fall into groups, one per source tile column holding their taps, and its rows
    // into bands, one per source tile row; every tile of the part is bound once and gives all of
    // its quarters in one go while the lines of a tile after it are asked for. The
    // tables behind it are built once per rescale (columns and rows) and once per column of
    // destination tiles (the groups). False, with nothing written, where the part does not fit.
    bool halvesByTile(const RescaleTile& tile, const IRect& window)
    {
        if (!m_halves.built)
            buildHalves();
        if (!m_halves.usable)
            return false;
        const IRect& t = tile.part;
        const int x0 = std::max(t.left, m_halves.columnRun[0]) - m_dc.left;
        const int x1 = std::min(t.right, m_halves.columnRun[1]) - m_dc.left;
        const int y0 = t.top - m_dc.top, y1 = t.bottom - m_dc.top;
        const std::vector<int32_t>& fit = m_halves.fitColumns;
        const int walked = m_halves.fitRows[size_t(y1)] - m_halves.fitRows[size_t(y0)];
        if (x0 >= x1 || fit[size_t(x1)] - fit[size_t(x0)] != x1 - x0 || walked == 0 ||
            walked != m_halves.writtenRows[size_t(y1)] - m_halves.writtenRows[size_t(y0)])
            return false;
        // The window clamps the row roads' taps; here they must lie inside it.
        const std::vector<int32_t>& taps = m_halves.rowTaps;
        int firstRow = y0, lastRow = y1 - 1;
        while (taps[2 * size_t(firstRow)] < 0)
            ++firstRow;
        while (taps[2 * size_t(lastRow)] < 0)
            --lastRow;
        if (m_halves.columns[size_t(x0)] < window.left ||
            m_halves.columns[size_t(x1 - 1)] + 1 >= window.right || taps[2 * size_t(firstRow)] < window.top ||
            taps[2 * size_t(lastRow) + 1] >= window.bottom)
            return false;
        const HalvesColumns& plan = columnPlan(t, x0, x1);
        if (!plan.usable)
            return false;
        const int groups = int(plan.tiles.size());

        // The rows by band of source tiles: band i holds rows first[i] .. first[i + 1] - 1.
        uint8_t lines[2 * kSide];
        uint8_t* rows[kSide];
        int bandRows[kSide], first[kSide + 1];
        int bands = 0, count = 0;
        DataChannel::TileReadWrite writer(m_destination, tile.tileNumber,
                                          DataChannel::TileReadWrite::QuickCheck);
        uint8_t* const out = writer.elements<uint8_t>();
        if (!plan.direct)
            m_halves.scratch.resize(size_t(kSide) * kScratchRow);
        // In locals, unsigned (taps and rows are not negative here): the byte stores into lines
        // may alias any member, which would be read again on every row.
        const int32_t* const rowTaps = taps.data();
        uint8_t* const rowBase = plan.direct ? out : m_halves.scratch.data();
        const size_t rowStride = plan.direct ? size_t(kSide) : size_t(kScratchRow);
        const unsigned destinationTop = unsigned(m_dc.top);
        unsigned lastBand = ~0u;
        for (int y = firstRow; y <= lastRow; ++y) {
            const int top = rowTaps[2 * size_t(y)], bottom = rowTaps[2 * size_t(y) + 1];
            if (top < 0)
                continue;
            const unsigned band = unsigned(top) / kSide;
            if (band != lastBand) {
                lastBand = band;
                bandRows[bands] = int(band);
                first[bands++] = count;
            }
            lines[2 * count] = uint8_t(unsigned(top) % kSide);
            lines[2 * count + 1] = uint8_t(unsigned(bottom) % kSide);
            rows[count++] = rowBase + (destinationTop + unsigned(y)) % kSide * rowStride;
        }
        first[bands] = count;

        // Unit u is group u % groups of band u / groups.
        const int units = bands * groups;
        // Each band's runs of neighbouring tile columns (split at PinnedRun::kMost) are pinned as
        // one hold on the source each, in one pass over their slots, and let go when the part is
        // done: a part at a tenth reads a hundred source tiles, and binding them one by one cost a
        // quarter of its time, and a count on each of them in and out a seventh. A run holds at
        // least one tile, so there are at most as many runs as units.
        m_halves.tiles.resize(size_t(units));
        if (m_halves.runs.size() < size_t(units))
            m_halves.runs.resize(size_t(units));
        struct Unpin {
            const DataChannel* source;
            DataChannel::PinnedRun* runs;
            int count = 0;
            // Last pinned first: the source lists its runs newest first, so each unlink is at
            // the head.
            ~Unpin()
            {
                while (count > 0)
                    source->unpinRunForReading(runs[--count]);
            }
        } unpin{m_source, m_halves.runs.data()};
        const uint32_t across = m_source->tilesAcross();
        for (int band = 0; band < bands; ++band)
            for (int g = 0; g < groups;) {
                int end = g + 1;
                while (end < groups && end - g < DataChannel::PinnedRun::kMost &&
                       plan.tiles[size_t(end)] == plan.tiles[size_t(end - 1)] + 1)
                    ++end;
                DataChannel::PinnedRun& run = m_halves.runs[size_t(unpin.count)];
                m_source->pinRunForReading(uint32_t(bandRows[band]) * across + plan.tiles[size_t(g)], end - g,
                                           run);
                ++unpin.count;
                std::copy_n(run.tiles, end - g, m_halves.tiles.data() + band * groups + g);
                g = end;
            }
        if (plan.bands || plan.spread) {
            m_halves.elements.resize(size_t(units));
            for (int u = 0; u < units; ++u)
                m_halves.elements[size_t(u)] = m_halves.tiles[size_t(u)]->data();
            if (plan.bands)
                quarterBandsAvx512(
                    {m_halves.elements.data(), bands, groups, first, lines, rows, plan.groups.data()});
            else
                quarterBandsAvx2({m_halves.elements.data(), bands, groups, first, lines, rows,
                                  plan.spreads.data(), plan.written});
            return true;
        }
        // Band by band, each band's tiles left to right. Visiting them in memory order instead
        // (a pool hands its blocks out as they come) measured no faster at a half and slower at a
        // tenth, where sorting a hundred tiles per part costs more than it saves. The lines of the
        // tile two ahead are asked for: one ahead comes too late when a tile gives few rows.
        constexpr int kAhead = 2;
        for (int u = 1; u < std::min(kAhead, units); ++u) {
            const char* e = reinterpret_cast<const char*>(m_halves.tiles[size_t(u)]->data());
            for (int r = first[u / groups]; r < first[u / groups + 1]; ++r) {
                _mm_prefetch(e + lines[2 * r] * kSide, _MM_HINT_T0);
                _mm_prefetch(e + lines[2 * r + 1] * kSide, _MM_HINT_T0);
            }
        }
        for (int u = 0; u < units; ++u) {
            const int band = u / groups;
            QuarterAhead ahead{nullptr, nullptr, 0};
            if (u + kAhead < units) {
                const int v = u + kAhead, next = v / groups;
                ahead = {m_halves.tiles[size_t(v)]->data(), lines + 2 * first[next],
                         first[next + 1] - first[next]};
            }
            quarterTileRowsAvx2(m_halves.tiles[size_t(u)]->data(), lines + 2 * first[band],
                                first[band + 1] - first[band], rows + first[band],
                                plan.picks[size_t(u % groups)], ahead);
        }
        if (!plan.direct) {
            const int at = t.left % kSide + x0 - (t.left - m_dc.left);
            for (int i = 0; i < count; ++i)
                std::memcpy(out + (rows[i] - m_halves.scratch.data()) / kScratchRow * kSide + at,
                            rows[i] + kScratchOrigin + at, size_t(x1 - x0));
        }
        return true;
    }

    // The per-rescale tables of halvesByTile, over the clipped destination: per column its first
    // tap (columns) and whether it fits (fitColumns, counted: entry i holds the number of fitting
    // columns before i); per row its two taps (rowTaps, -1 for a row not written or not fitting)
    // and the counts of written and of fitting rows.
    void buildHalves()
    {
        m_halves.built = true;
        const int w = m_dc.width(), h = m_dc.height();
        m_halves.columns.resize(size_t(w));
        m_halves.fitColumns.assign(size_t(w) + 1, 0);
        // In locals: the stores into the tables may alias the rectangles' members, which would
        // be read again on every entry.
        const int64_t sourceLeft = m_s.left, clippedLeft = m_sc.left, clippedRight = m_sc.right;
        const int64_t sourceWidth = m_source->width(), sourceHeight = m_source->height();
        const int destinationLeft = m_dc.left;
        const LinearTap* const columnTaps = m_columns.data();
        int32_t* const columns = m_halves.columns.data();
        int32_t* const fitColumns = m_halves.fitColumns.data();
        int runFirst = m_dc.right, runEnd = m_dc.left;
        for (int x = 0; x < w; ++x) {
            const LinearTap& e = columnTaps[x];
            const int64_t c = int64_t(e.index) + sourceLeft;
            if (c + 1 >= clippedLeft && c < clippedRight) {
                runFirst = std::min(runFirst, destinationLeft + x);
                runEnd = destinationLeft + x + 1;
            }
            const bool fits = e.fraction == 0.5f && c >= 0 && c + 1 < sourceWidth && c % 2 == 0;
            columns[x] = fits ? int32_t(c) : -1;
            fitColumns[x + 1] = fitColumns[x] + int32_t(fits);
        }
        m_halves.columnRun[0] = runFirst;
        m_halves.columnRun[1] = runEnd;
        m_halves.rowTaps.assign(2 * size_t(h), -1);
        m_halves.writtenRows.assign(size_t(h) + 1, 0);
        m_halves.fitRows.assign(size_t(h) + 1, 0);
        const int64_t sourceTop = m_s.top, clippedTop = m_sc.top, clippedBottom = m_sc.bottom;
        const LinearTap* const rowTaps = m_rows.data();
        int32_t* const taps = m_halves.rowTaps.data();
        int32_t* const writtenRows = m_halves.writtenRows.data();
        int32_t* const fitRows = m_halves.fitRows.data();
        int fitting = 0;
        for (int y = 0; y < h; ++y) {
            const LinearTap& e = rowTaps[y];
            const int64_t r = int64_t(e.index) + sourceTop;
            const bool written = r >= clippedTop && r < clippedBottom;
            const int64_t bottom = std::min<int64_t>(r + 1, sourceHeight - 1);
            const bool fits = written && e.fraction == 0.5f && r / kSide == bottom / kSide;
            if (fits) {
                taps[2 * size_t(y)] = int32_t(r);
                taps[2 * size_t(y) + 1] = int32_t(bottom);
            }
            writtenRows[y + 1] = writtenRows[y] + int32_t(written);
            fitRows[y + 1] = fitRows[y] + int32_t(fits);
            fitting += int(fits);
        }
        m_halves.usable = fitting > 0 && m_halves.fitColumns[size_t(w)] > 0;
        m_halves.plans.resize(size_t((m_dc.right - 1) / kSide - m_dc.left / kSide + 1));
    }

    // The column groups of the parts in one column of destination tiles, columns x0 .. x1 - 1 of
    // the clipped destination: stored straight into the destination tile where every group's
    // store stays inside its row, else into rows of m_halves.scratch.
    const HalvesColumns& columnPlan(const IRect& t, int x0, int x1)
    {
        HalvesColumns& plan = m_halves.plans[size_t(t.left / kSide - m_dc.left / kSide)];
        if (plan.built)
            return plan;
        plan.built = true;
        const int origin = t.left % kSide + x0 - (t.left - m_dc.left);
        plan.direct = planGroups(plan, x0, x1, origin, kSide);
        plan.usable = plan.direct || planGroups(plan, x0, x1, kScratchOrigin + origin, kScratchRow);
        const bool banded = plan.usable && plan.direct &&
                            std::none_of(plan.picks.begin(), plan.picks.end(),
                                         [](const QuarterPick& p) { return p.consecutive; });
        plan.bands = banded && avx512QuarterBandsUsable();
        plan.spread = banded && !plan.bands && avx2QuarterBandsUsable();
        if (plan.spread) {
            // Copied whole: short fills by string instructions start slowly.
            static const QuarterSpread blank = [] {
                QuarterSpread q{};
                std::memset(q.own, 0x80, sizeof q.own);
                std::memset(q.other, 0x80, sizeof q.other);
                return q;
            }();
            plan.spreads.assign(plan.picks.size(), blank);
            plan.written = 0;
            for (size_t g = 0; g < plan.picks.size(); ++g) {
                const QuarterPick& p = plan.picks[g];
                QuarterSpread& q = plan.spreads[g];
                for (int i = 0; i < 16; ++i) {
                    if (!p.keep[i])
                        continue;
                    const int at = p.target + i, j = p.lo[i] < 16 ? p.lo[i] : p.hi[i] + 16;
                    // Quarter j sits in the low packed lane for j % 16 below 8, at byte
                    // j % 8 + 8 (j / 16); byte at of the row lies in the low lane for at % 32
                    // below 16.
                    const bool lowQuarter = j % 16 < 8, lowByte = at % 32 < 16;
                    uint8_t(&to)[2][32] = lowQuarter == lowByte ? q.own : q.other;
                    to[at / 32][at % 32] = uint8_t(j % 8 + 8 * (j / 16));
                    q.half[at / 32] = true;
                    plan.written |= uint64_t(1) << at;
                }
            }
        }
        if (plan.bands) {
            plan.groups.resize(plan.picks.size());
            for (size_t g = 0; g < plan.picks.size(); ++g) {
                const QuarterPick& p = plan.picks[g];
                QuarterGroup& q = plan.groups[g];
                q = QuarterGroup{};
                for (int i = 0; i < 16; ++i) {
                    if (!p.keep[i])
                        continue;
                    const int at = p.target + i;
                    q.keep |= uint64_t(1) << at;
                    q.pick[at] = uint8_t(2 * (p.lo[i] < 16 ? p.lo[i] : p.hi[i] + 16));
                }
            }
        }
        return plan;
    }

    // Groups for columns x0 .. x1 - 1, column x0 stored at byte origin of a row of width bytes;
    // false where a store would leave the row.
    bool planGroups(HalvesColumns& plan, int x0, int x1, int origin, int width)
    {
        plan.picks.clear();
        plan.tiles.clear();
        const std::vector<int32_t>& c = m_halves.columns;
        for (int x = x0; x < x1;) {
            const int tile = c[size_t(x)] / kSide;
            int end = x + 1;
            while (end < x1 && c[size_t(end)] / kSide == tile)
                ++end;
            const int n = end - x, j0 = c[size_t(x)] % kSide / 2, at = origin + (x - x0);
            QuarterPick pick{};
            pick.consecutive = n > 16;
            if (pick.consecutive) {
                // More than 16 columns in one tile: a shrink by two, its quarters in a run.
                for (int i = 1; i < n; ++i)
                    if (c[size_t(x + i)] % kSide / 2 != j0 + i)
                        return false;
                pick.target = at - j0;
                if (pick.target < 0 || pick.target + 32 > width)
                    return false;
                for (int j = 0; j < 32; ++j)
                    pick.keep[j] = j >= j0 && j < j0 + n ? 0xFF : 0;
            } else {
                pick.target = std::min(at, width - 16);
                for (int i = 0; i < 16; ++i) {
                    const int m = pick.target + i - at;
                    const int j = m >= 0 && m < n ? c[size_t(x + m)] % kSide / 2 : -1;
                    pick.keep[i] = j >= 0 ? 0xFF : 0;
                    pick.lo[i] = j >= 0 && j < 16 ? uint8_t(j) : uint8_t(0x80);
                    pick.hi[i] = j >= 16 ? uint8_t(j - 16) : uint8_t(0x80);
                }
            }
            plan.picks.push_back(pick);
            plan.tiles.push_back(uint32_t(tile));
            x = end;
        }
        return true;
    }

    // The vector road reads the window's rows straight from the source tiles, bound a band of
    // tile rows at a time: the rows it asks for never move up within a part, so one band is
    // enough. A row spanning several tiles is put together in a row buffer.
    const T* sourceRow(int windowRow, const IRect& window, int slot = 0)
    {
        const int y = window.top + windowRow;
        const int n = bindBandOf(y, window);
        const size_t inTile = size_t(y % kSide) * kSide;
        if (n == 1)
            return m_band[0].elements<T>() + inTile + size_t(window.left % kSide);
        // Whole tile rows, edge tiles' too (a tile row always holds 64 elements): the buffer starts
        // at the first tile's left edge. Only the tiles holding taps are copied: the window's
        // margin often reaches one column into a tile that no tap reads.
        std::vector<T>& buffer = m_rowBuffer[slot];
        buffer.resize(size_t(n) * kSide);
        constexpr int kVectors = kSide * int(sizeof(T)) / 16;
        for (int i = m_tapTiles[0], end = std::min(n - 1, m_tapTiles[1]); i <= end; ++i) {
            const auto* from = reinterpret_cast<const __m128i*>(m_band[size_t(i)].elements<T>() + inTile);
            auto* to = reinterpret_cast<__m128i*>(buffer.data() + size_t(i) * kSide);
            for (int v = 0; v < kVectors; ++v)
                _mm_storeu_si128(to + v, _mm_loadu_si128(from + v));
        }
        return buffer.data() + size_t(window.left % kSide);
    }

    // Source row y's band of tiles bound in m_band; answers the number of tiles a window row spans.
    int bindBandOf(int y, const IRect& window)
    {
        const int tc0 = window.left / kSide, tc1 = (window.right - 1) / kSide;
        const int n = tc1 - tc0 + 1;
        if (y / kSide != m_bandRow || int(m_band.size()) != n) {
            m_quarterBand = -1;
            if (y / kSide == m_nextBandRow && int(m_nextBand.size()) == n) {
                m_band.swap(m_nextBand);
                m_bandRow = m_nextBandRow;
                m_nextBandRow = -1;
            } else {
                m_bandRow = y / kSide;
                bindBand(m_band, m_bandRow, tc0, n);
            }
        }
        return n;
    }

    // The halves road straight from the tiles: where both rows lie in one band and no column's
    // pair straddles two tiles, each tile's run of columns is averaged from the tile itself.
    bool averageFromTiles(int upper, int lower, const IRect& window, int c, int n, uint8_t* out)
    {
        if (upper / kSide != lower / kSide)
            return false;
        const int offset = window.left % kSide + c;
        if (offset % 2)
            return false;
        bindBandOf(upper, window);
        const size_t a = size_t(upper % kSide) * kSide, b = size_t(lower % kSide) * kSide;
        for (int k = 0; k < n;) {
            const int at = offset + 2 * k, tile = at / kSide;
            const int count = std::min(n - k, (kSide - at % kSide) / 2);
            const uint8_t* elements = m_band[size_t(tile)].template elements<uint8_t>();
            averageQuadsAvx2(elements + a + at % kSide, elements + b + at % kSide, count, out + k);
            k += count;
        }
        return true;
    }

    // The quarters road: rows upper and lower in one band, each written column (k0 .. k1 - 1) the
    // rounded mean of its two taps in both rows.
    void averageQuarters(int upper, int lower, const IRect& window, int k0, int k1, T* out)
    {
        bindBandOf(upper, window);
        if (m_quarterBand != m_bandRow) {
            m_quarterBand = m_bandRow;
            for (int k = k0; k < k1; ++k)
                for (int j = 0; j < 2; ++j)
                    m_quarterTaps[j][k] =
                        m_band[size_t(m_quarterTiles[j][k])].template elements<T>() + m_quarterOffsets[j][k];
        }
        const size_t a = size_t(upper % kSide) * kSide, b = size_t(lower % kSide) * kSide;
        for (int k = k0; k < k1; ++k) {
            const T* first = m_quarterTaps[0][k];
            const T* second = m_quarterTaps[1][k];
            const unsigned sum = unsigned(first[a]) + second[a] + first[b] + second[b];
            out[k] = T((sum + 2) >> 2);
        }
    }

    // Within a tile the halves road reads its lines in order, which the processor's own prefetch
    // follows, but each part starts on tiles it has not seen, a page apart. So while a part reads
    // rows upper and lower, the same rows of the tiles right of its taps, which the part to its
    // right reads, are asked for; those tiles stay bound (m_ahead) for the band.
    void prefetchNextPart(int upper, int lower, const IRect& window)
    {
        const int first = window.left / kSide + m_tapTiles[1] + 1;
        const int count = std::min(m_tapTiles[1] - m_tapTiles[0] + 1, int(m_source->tilesAcross()) - first);
        if (count <= 0)
            return;
        if (m_aheadRow != upper / kSide || m_aheadFirst != first) {
            m_aheadRow = upper / kSide;
            m_aheadFirst = first;
            bindBand(m_ahead, m_aheadRow, first, count);
        }
        for (int i = 0; i < count; ++i) {
            const char* e = reinterpret_cast<const char*>(m_ahead[size_t(i)].template elements<T>());
            _mm_prefetch(e + size_t(upper % kSide) * kSide * sizeof(T), _MM_HINT_T0);
            if (lower / kSide == upper / kSide)
                _mm_prefetch(e + size_t(lower % kSide) * kSide * sizeof(T), _MM_HINT_T0);
        }
    }

    void bindBand(std::vector<DataChannel::TileReadOnly>& band, int bandRow, int tc0, int n)
    {
        band.resize(size_t(n));
        constexpr int kGroup = 16;
        uint32_t columns[kGroup];
        for (int first = 0; first < n; first += kGroup) {
            const int count = std::min(kGroup, n - first);
            for (int i = 0; i < count; ++i)
                columns[i] = uint32_t(tc0 + first + i);
            bindTiles(band.data() + first, bandRow, columns, count);
        }
    }

    // Tiles columns[i] of tile row bandRow into readers[i], count at most 16, under one hold of
    // the channel's lock.
    void bindTiles(DataChannel::TileReadOnly* readers, int bandRow, const uint32_t* columns, int count)
    {
        DataChannel::TileReadOnly* group[16];
        uint32_t nums[16];
        for (int i = 0; i < count; ++i) {
            DataChannel::TileReadOnly& reader = readers[i];
            if (reader.channel() != m_source)
                reader = DataChannel::TileReadOnly(m_source, DataChannel::NoTile);
            group[i] = &reader;
            nums[i] = uint32_t(bandRow) * m_source->tilesAcross() + columns[i];
        }
        DataChannel::TileReadOnly::switchGroup(group, nums, count);
    }

    // Doubles keep their double arithmetic on the element loop; the other types run four
    // destination columns at a time with the same single-precision operations in the same order.
    static bool vectorRoad()
    {
        return !std::is_same<T, double>::value && simdLevel() > 0 && !Simd::scalarRowsForced();
    }

    // One source row of the window gathered at the tap columns of the tile's columns, four
    // columns per vector: bilinear keeps the samples, bicubic the samples times their column
    // weights, the first product of its sum, so that the destination rows sharing a source row
    // form it once.
    struct GatheredRow {
        int windowRow;
        int stamp;
        alignas(16) float taps[Taps][kPadded];
    };

    static __m128 gather4(const T* row, const int32_t* c)
    {
        if constexpr (std::is_same<T, float>::value)
            return _mm_setr_ps(row[c[0]], row[c[1]], row[c[2]], row[c[3]]);
        else
            return _mm_cvtepi32_ps(_mm_setr_epi32(row[c[0]], row[c[1]], row[c[2]], row[c[3]]));
    }

    // Bilinear taps c and c + 1 side by side: each column's pair comes with one load.
    static void gatherPairs4(const T* row, const int32_t* c, float* first, float* second)
    {
        if constexpr (std::is_same<T, float>::value) {
            auto pair = [row](int32_t i) {
                return _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + i)));
            };
            const __m128 p01 = _mm_movelh_ps(pair(c[0]), pair(c[1]));
            const __m128 p23 = _mm_movelh_ps(pair(c[2]), pair(c[3]));
            _mm_store_ps(first, _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
            _mm_store_ps(second, _mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
        } else {
            using Pair = std::conditional_t<sizeof(T) == 1, uint16_t, uint32_t>;
            auto pair = [row](int32_t i) {
                Pair p;
                std::memcpy(&p, row + i, sizeof p);
                return int(p);
            };
            const __m128i p = _mm_setr_epi32(pair(c[0]), pair(c[1]), pair(c[2]), pair(c[3]));
            constexpr int bits = sizeof(T) == 1 ? 8 : 16;
            const __m128i low = _mm_and_si128(p, _mm_set1_epi32((1 << bits) - 1));
            _mm_store_ps(first, _mm_cvtepi32_ps(low));
            _mm_store_ps(second, _mm_cvtepi32_ps(_mm_srli_epi32(p, bits)));
        }
    }

    const GatheredRow& gathered(int windowRow, int stamp, const IRect& window, int kb, int ke)
    {
        GatheredRow* victim = nullptr;
        for (GatheredRow& g : m_gathered) {
            if (g.windowRow == windowRow) {
                g.stamp = stamp;
                return g;
            }
            if (g.stamp != stamp && (!victim || g.stamp < victim->stamp))
                victim = &g;
        }
        // Twice as many slots as taps: a slot not used by the current row is always free.
        victim->windowRow = windowRow;
        victim->stamp = stamp;
        const T* row = sourceRow(windowRow, window);
        if constexpr (Taps == 2 && !std::is_same<T, double>::value) {
            if (m_wide) {
                if constexpr (sizeof(T) <= 2) {
                    if (m_shuffled) {
                        gatherShuffledAvx2(row, m_shuffles, kb, ke, victim->taps[0], victim->taps[1]);
                        return *victim;
                    }
                }
                if (m_adjacentTaps)
                    gatherPairsAvx2(row, m_tapColumns[0], kb, ke, victim->taps[0], victim->taps[1]);
                else
                    gatherTapsAvx2(row, m_tapColumns[0], m_tapColumns[1], kb, ke, victim->taps[0],
                                   victim->taps[1]);
                return *victim;
            }
        }
        if constexpr (Taps == 2) {
            if (m_adjacentTaps) {
                for (int k = kb; k < ke; k += 4)
                    gatherPairs4(row, m_tapColumns[0] + k, victim->taps[0] + k, victim->taps[1] + k);
                return *victim;
            }
        }
        for (int j = 0; j < Taps; ++j) {
            for (int k = kb; k < ke; k += 4) {
                __m128 v = gather4(row, m_tapColumns[j] + k);
                if constexpr (Taps == 4)
                    v = _mm_mul_ps(v, _mm_load_ps(m_weights[j] + k));
                _mm_store_ps(victim->taps[j] + k, v);
            }
        }
        return *victim;
    }

    static __m128i toIntegers(__m128 v)
    {
        __m128 r = _mm_add_ps(v, _mm_set1_ps(0.5f));
        r = _mm_max_ps(r, _mm_setzero_ps());
        r = _mm_min_ps(r, _mm_set1_ps(float(std::numeric_limits<T>::max())));
        return _mm_cvttps_epi32(r);
    }

    void tileRows(const IRect& t, const IRect& window, int k0, int k1, const int32_t (*tapColumns)[Taps],
                  const float (*weights)[Taps], T* out)
    {
        // Whole vectors over [k0, k1); the lanes beyond it repeat the nearest written column and
        // are not stored. Eight-column rows start where four-column ones would and may end four
        // columns past the tile, inside the padding.
        if constexpr (Taps == 2 && !std::is_same<T, double>::value)
            m_wide = avx2ResampleRowsUsable();
        const int kb = k0 & ~3, ke = m_wide ? kb + ((k1 - kb + 7) & ~7) : (k1 + 3) & ~3;
        for (int k = kb; k < ke; ++k) {
            const int from = std::min(std::max(k, k0), k1 - 1);
            for (int j = 0; j < Taps; ++j) {
                m_tapColumns[j][k] = tapColumns[from][j];
                m_weights[j][k] = weights[from][j];
            }
        }
        m_bandRow = -1;
        m_nextBandRow = -1;
        m_prefetchedRow = -1;
        m_adjacentTaps = true;
        if constexpr (Taps == 2) {
            for (int k = kb; k < ke; ++k)
                m_adjacentTaps &= m_tapColumns[1][k] == m_tapColumns[0][k] + 1;
        }
        int lowest = m_tapColumns[0][kb], highest = m_tapColumns[Taps - 1][kb];
        for (int k = kb; k < ke; ++k) {
            lowest = std::min(lowest, m_tapColumns[0][k]);
            highest = std::max(highest, m_tapColumns[Taps - 1][k]);
        }
        m_tapTiles[0] = (window.left % kSide + lowest) / kSide;
        m_tapTiles[1] = (window.left % kSide + highest) / kSide;
        // 8-bit halves: every column's weights are (0.5, 0.5) and its taps the pairs of one run of
        // source columns, as in a shrink by two. With a row's weights (0.5, 0.5) too, each product is a
        // quarter of an integer and every partial sum is exact in single precision, so the rounded sum is the
        // integer (a + b + c + d + 2) / 4 whatever the order of the additions.
        bool halves = false;
        if constexpr (Taps == 2 && std::is_same<T, uint8_t>::value) {
            halves = m_wide;
            for (int k = k0; k < k1 && halves; ++k)
                halves = m_weights[0][k] == 0.5f && m_weights[1][k] == 0.5f &&
                         m_tapColumns[0][k] == m_tapColumns[0][k0] + 2 * (k - k0) &&
                         m_tapColumns[1][k] == m_tapColumns[0][k] + 1;
        }
        // Integer quarters: the same weights with the pairs anywhere, as in a shrink by any even whole
        // factor, 16-bit elements too (their sums of quarters are exact as well). Such rows are
        // averaged in integers straight from the tiles, each column's two taps looked up in the
        // tile that holds it, so that no source row is copied or converted.
        m_quarters = false;
        if constexpr (Taps == 2 && std::is_integral<T>::value) {
            m_quarters = !halves;
            for (int k = k0; k < k1 && m_quarters; ++k)
                m_quarters = m_weights[0][k] == 0.5f && m_weights[1][k] == 0.5f &&
                             m_tapColumns[1][k] == m_tapColumns[0][k] + 1;
            for (int k = k0; k < k1 && m_quarters; ++k) {
                for (int j = 0; j < 2; ++j) {
                    const int at = window.left % kSide + m_tapColumns[j][k];
                    m_quarterTiles[j][k] = at / kSide;
                    m_quarterOffsets[j][k] = at % kSide;
                }
            }
            m_quarterBand = -1;
        }
        // Then the byte shuffles are planned only for the rows of other weights.
        bool everyRowHalves = halves;
        if constexpr (Taps == 2) {
            for (int y = t.top; y < t.bottom && everyRowHalves; ++y)
                everyRowHalves = m_rows[size_t(y - m_dc.top)].fraction == 0.5f;
        }
        m_shuffled = false;
        if constexpr (Taps == 2 && sizeof(T) <= 2) {
            if (m_wide && !everyRowHalves) {
                const int before = window.left % kSide;
                const int tiles = (window.right - 1) / kSide - window.left / kSide + 1;
                m_shuffled = planTapShuffles(m_tapColumns[0], m_tapColumns[1], kb, ke, int(sizeof(T)), before,
                                             tiles * kSide - before, m_shuffles);
            }
        }
        for (GatheredRow& g : m_gathered) {
            g.windowRow = -1;
            g.stamp = -1;
        }
        alignas(16) int32_t integers[kPadded] = {};
        alignas(16) float floats[kPadded];
        for (int y = t.top; y < t.bottom; ++y) {
            const Tap& ey = m_rows[size_t(y - m_dc.top)];
            const int64_t r = int64_t(ey.index) + m_s.top;
            if (r < m_sc.top || r >= m_sc.bottom)
                continue;
            if (!halves && y + m_prefetchAhead < t.bottom)
                prefetchRows(m_rows[size_t(y + m_prefetchAhead - m_dc.top)], window);
            if constexpr (Taps == 2 && std::is_integral<T>::value) {
                if (m_quarters && ey.fraction == 0.5f) {
                    const int top = int(clampTo(r, window.top, window.bottom - 1));
                    const int bottom = int(clampTo(r + 1, window.top, window.bottom - 1));
                    if (top / kSide == bottom / kSide) {
                        averageQuarters(top, bottom, window, k0, k1,
                                        out + (y % kSide) * kSide + (t.left % kSide));
                        continue;
                    }
                }
            }
            if constexpr (Taps == 2 && std::is_same<T, uint8_t>::value) {
                if (halves && ey.fraction == 0.5f) {
                    const int top = int(clampTo(r, window.top, window.bottom - 1));
                    const int bottom = int(clampTo(r + 1, window.top, window.bottom - 1));
                    if (t.right < m_dc.right)
                        prefetchNextPart(top, bottom, window);
                    const int c = m_tapColumns[0][k0];
                    T* to = out + (y % kSide) * kSide + (t.left % kSide) + k0;
                    if (!averageFromTiles(top, bottom, window, c, k1 - k0, to)) {
                        const T* upper = sourceRow(top - window.top, window, 0);
                        const T* lower = sourceRow(bottom - window.top, window, 1);
                        averageQuadsAvx2(upper + c, lower + c, k1 - k0, to);
                    }
                    continue;
                }
            }
            const GatheredRow* rows[Taps];
            for (int i = 0; i < Taps; ++i) {
                const int windowRow =
                    int(clampTo(r + i - (Margin - 1), window.top, window.bottom - 1) - window.top);
                rows[i] = &gathered(windowRow, y, window, kb, ke);
            }
            float wy[Taps];
            columnWeights(ey, wy);
            T* dst = out + (y % kSide) * kSide + (t.left % kSide);
            if constexpr (Taps == 2 && !std::is_same<T, double>::value) {
                if (m_wide) {
                    const BilinearRowAvx2 sums{rows[0]->taps[0],
                                               rows[0]->taps[1],
                                               rows[1]->taps[0],
                                               rows[1]->taps[1],
                                               m_weights[0],
                                               m_weights[1],
                                               wy[0],
                                               wy[1]};
                    // Straight into the tile where the vectors cover exactly the written columns.
                    alignas(32) T results[kPadded];
                    const bool direct = kb == k0 && ke == k1;
                    T* to = direct ? dst : results;
                    if constexpr (std::is_same<T, float>::value)
                        bilinearRowAvx2(sums, kb, ke, m_clampFloat, to);
                    else
                        bilinearRowAvx2(sums, kb, ke, to);
                    if (!direct)
                        std::memcpy(dst + k0, results + k0, size_t(k1 - k0) * sizeof(T));
                    continue;
                }
            }
            for (int k = kb; k < ke; k += 4) {
                __m128 v;
                if constexpr (Taps == 2) {
                    const __m128 wx0 = _mm_load_ps(m_weights[0] + k), wx1 = _mm_load_ps(m_weights[1] + k);
                    const __m128 wy0 = _mm_set1_ps(wy[0]), wy1 = _mm_set1_ps(wy[1]);
                    const __m128 w00 = _mm_mul_ps(wy0, wx0), w01 = _mm_mul_ps(wy0, wx1);
                    const __m128 w10 = _mm_mul_ps(wx0, wy1), w11 = _mm_mul_ps(wx1, wy1);
                    v = _mm_mul_ps(_mm_load_ps(rows[0]->taps[0] + k), w00);
                    v = _mm_add_ps(v, _mm_mul_ps(_mm_load_ps(rows[0]->taps[1] + k), w01));
                    v = _mm_add_ps(v, _mm_mul_ps(_mm_load_ps(rows[1]->taps[0] + k), w10));
                    v = _mm_add_ps(v, _mm_mul_ps(_mm_load_ps(rows[1]->taps[1] + k), w11));
                } else {
                    v = _mm_setzero_ps();
                    for (int i = 0; i < 4; ++i) {
                        const __m128 w = _mm_set1_ps(wy[i]);
                        for (int j = 0; j < 4; ++j)
                            v = _mm_add_ps(v, _mm_mul_ps(_mm_load_ps(rows[i]->taps[j] + k), w));
                    }
                }
                if constexpr (std::is_same<T, float>::value)
                    _mm_store_ps(floats + k,
                                 m_clampFloat ? _mm_min_ps(_mm_set1_ps(1.0f), _mm_max_ps(_mm_setzero_ps(), v))
                                              : v);
                else
                    _mm_store_si128(reinterpret_cast<__m128i*>(integers + k), toIntegers(v));
            }
            if constexpr (std::is_same<T, float>::value) {
                std::memcpy(dst + k0, floats + k0, size_t(k1 - k0) * sizeof(T));
            } else {
                alignas(16) T narrow[kPadded];
                for (int k = kb; k < ke; k += 8) {
                    const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(integers + k));
                    const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(integers + k + 4));
                    __m128i packed;
                    if constexpr (sizeof(T) == 1) {
                        // Values are 0..255: the saturating packs keep them.
                        packed = _mm_packs_epi32(a, b);
                        packed = _mm_packus_epi16(packed, packed);
                        _mm_storel_epi64(reinterpret_cast<__m128i*>(narrow + k), packed);
                    } else {
                        // Values are 0..65535: biased into the signed range for the signed pack.
                        const __m128i bias = _mm_set1_epi32(32768);
                        packed = _mm_packs_epi32(_mm_sub_epi32(a, bias), _mm_sub_epi32(b, bias));
                        packed = _mm_xor_si128(packed, _mm_set1_epi16(int16_t(0x8000)));
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(narrow + k), packed);
                    }
                }
                if (k0 == 0 && k1 == kSide)
                    std::copy(narrow, narrow + kSide, dst);
                else
                    std::memcpy(dst + k0, narrow + k0, size_t(k1 - k0) * sizeof(T));
            }
        }
    }

    // The rows of a band lie one tile row apart in as many tiles as the band is wide, and a
    // shrink skips rows: the processor's own prefetch sees little pattern in that, so the rows a
    // destination row further down will read are asked for ahead. A row in the band below binds
    // that band early; the row walk then takes it over.
    void prefetchRows(const Tap& ahead, const IRect& window)
    {
        const int64_t r = int64_t(ahead.index) + m_s.top;
        const int tc0 = window.left / kSide, n = (window.right - 1) / kSide - tc0 + 1;
        constexpr int kLines = kSide * int(sizeof(T)) / 64;
        for (int i = 0; i < Taps; ++i) {
            // Rows only move down within a part: an enlargement asks for each row once.
            const int y = int(clampTo(r + i - (Margin - 1), window.top, window.bottom - 1));
            const std::vector<DataChannel::TileReadOnly>* band = &m_band;
            if (y <= m_prefetchedRow || m_bandRow < 0 || int(m_band.size()) != n || y / kSide < m_bandRow)
                continue;
            m_prefetchedRow = y;
            if (y / kSide > m_bandRow) {
                if (y / kSide != m_nextBandRow || int(m_nextBand.size()) != n) {
                    m_nextBandRow = y / kSide;
                    bindBand(m_nextBand, m_nextBandRow, tc0, n);
                }
                band = &m_nextBand;
            }
            const size_t inTile = size_t(y % kSide) * kSide;
            for (int t = m_tapTiles[0], end = std::min(n - 1, m_tapTiles[1]); t <= end; ++t) {
                const char* line = reinterpret_cast<const char*>((*band)[size_t(t)].elements<T>() + inTile);
                for (int l = 0; l < kLines; ++l)
                    _mm_prefetch(line + 64 * l, _MM_HINT_T0);
            }
        }
    }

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
    std::vector<DataChannel::TileReadOnly> m_band;
    int m_bandRow = -1;
    std::vector<DataChannel::TileReadOnly> m_nextBand;
    int m_nextBandRow = -1;
    std::vector<T> m_rowBuffer[2];
    alignas(16) int32_t m_tapColumns[Taps][kPadded];
    alignas(16) float m_weights[Taps][kPadded];
    GatheredRow m_gathered[2 * Taps];
    bool m_adjacentTaps = false;
    int m_prefetchAhead = 2;
    int m_prefetchedRow = -1;
    // The first and last tile of a window row (counted from the window's first tile) that the
    // part's taps read.
    int m_tapTiles[2] = {0, 0};
    bool m_wide = false;
    // The source rows hold whole tile rows from the first tile's left edge (sourceRow), which
    // bounds what the byte shuffles may load.
    bool m_shuffled = false;
    TapShuffles m_shuffles;
    // The tiles prefetchNextPart reads: band row m_aheadRow from tile column m_aheadFirst on.
    std::vector<DataChannel::TileReadOnly> m_ahead;
    int m_aheadRow = -1, m_aheadFirst = -1;
    // The quarters road's columns: per tap, the tile of the window row holding it and its column in
    // that tile; and the tap's element in the tile's first row for the band m_quarterBand.
    bool m_quarters = false;
    int32_t m_quarterTiles[Taps][kPadded];
    int32_t m_quarterOffsets[Taps][kPadded];
    const T* m_quarterTaps[Taps][kPadded];
    int m_quarterBand = -1;
    // The tables of halvesByTile, and the tiles it binds.
    Halves m_halves;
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
    return rescaleInterpolated<LinearTap>(destination, source, destinationRect, sourceRect, progress,
                                          clampFloat);
}

bool rescaleBicubic(DataChannel* destination, const DataChannel* source, const IRect& destinationRect,
                    const IRect& sourceRect, ProgressData* progress)
{
    return rescaleInterpolated<CubicTap>(destination, source, destinationRect, sourceRect, progress);
}

} // namespace Zenfa::DataStorage
