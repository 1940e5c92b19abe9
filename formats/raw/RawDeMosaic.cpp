/*
 * Fills in the missing colours of GMCY and SuperCCD mosaics in place and resamples the SuperCCD
 * lattice into an upright picture; Bayer planes are only checked here and passed on to the loops
 * of RawDeMosaicBayer. The public functions at the end test size and pattern, then build a kernel
 * object for one run. Both mosaic kernels keep a few rows in rings indexed by image row and load
 * rows ahead of the one they write, so a finished row is not read back as mosaic data. The
 * demosaiced diagonal plane still lies in zig-zag rows; RotateDiagonal is the separate step that
 * turns it.
 */
#include "formats/raw/RawDeMosaic.h"

#include "formats/FileFormatHelpers.h"
#include "formats/raw/RawDeMosaicBayer.h"
#include "formats/raw/RawCfaPattern.h"
#include "formats/raw/RawDeMosaicRows.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Zenfa::DataStorage {

namespace {

using Zenfa::Document::FileFormat::ProgressSteps;
using Zenfa::Document::FileFormat::StepProgress;

// Rows of pixels of `Floats` floats with `Margin` margin pixels on each side, kept in a ring
// indexed by the image row (rows above the image have negative numbers). Zero-filled.
template <int Floats, int Margin>
class RowRing {
public:
    RowRing(int width, int rows)
        : m_stride(size_t(width + 2 * Margin)), m_rows(rows), m_data(m_stride * Floats * size_t(rows), 0.0f)
    {
    }
    // Pixel x of row r (x from -Margin to width + Margin - 1).
    float* at(int r, int x) { return m_data.data() + (size_t(slot(r)) * m_stride + size_t(x + Margin)) * Floats; }
    // Takes the margins along, as it starts at -Margin and copies the whole stride. The two rows
    // must fall into different slots, because memcpy allows no overlap.
    void copyRow(int to, int from) { std::memcpy(at(to, -Margin), at(from, -Margin), sizeof(float) * Floats * m_stride); }

private:
    // The remainder of a negative number is negative in C++, hence the second step: row -1 in a
    // ring of 4 gives -1, then 3.
    int slot(int r) const { return ((r % m_rows) + m_rows) % m_rows; }
    // Declared before m_data because members are initialised in this order and the buffer size is
    // computed from it.
    size_t m_stride;
    int m_rows;
    std::vector<float> m_data;
};

using TripleRing = RowRing<3, 2>;
using FloatRing = RowRing<1, 2>;
using QuadRows = RowRing<4, 1>;

// Whether the pattern has the 16 entries of its lookup, each naming one of the colour slots.
bool usablePattern(const QByteArray& pattern, int slotCount)
{
    if (pattern.size() < 16)
        return false;
    // The cast makes a byte above 127 a large number instead of a negative one, so it is refused
    // too. The entries later index the floats of a pixel; one past slotCount would reach into the
    // next pixel.
    for (int i = 0; i < 16; ++i)
        if (uint8_t(pattern[i]) >= slotCount)
            return false;
    return true;
}

// Works on pixels of four floats, one per slot. complete() gives an input row both of its own
// colours at every pixel, ring() turns it and its two neighbours into luminance and chrominance,
// and output() makes the final row from one luminance and three chrominance rows.
class GmcyKernel {
public:
    GmcyKernel(PixelPlane& plane, const QByteArray& pattern)
        : m_plane(plane), m_lookup(pattern), m_format(kIds, 4, -3), m_w(plane.width()), m_h(plane.height()),
          m_in(m_w, 4), m_out(m_w, 1), m_d(size_t(m_w) + 2), m_l(m_w, 4), m_c1(m_w, 4), m_c2(m_w, 4),
          m_raw1(size_t(m_w) + 2), m_raw2(size_t(m_w) + 2)
    {
    }

    // Row y can be put out once ring row y + 1 exists, and that needs input row y + 2, so loading
    // stays two rows ahead of writing. Rows outside the picture are mirrored: -1 from row 1, m_h
    // from row m_h - 2.
    void run(ProgressData* progress)
    {
        read(0);
        complete(0);
        if (m_h > 1) {
            read(1);
            complete(1);
        } else {
            // A single row stands in for the row below it as well.
            m_in.copyRow(1, 0);
        }
        ring(-1, 1, 0, 0);
        ring(0, 0, 1, 1);

        ProgressSteps steps(progress, m_h);
        for (int y = 0; y < m_h; ++y) {
            if (y + 2 < m_h) {
                read(y + 2);
                complete(y + 2);
            }
            if (y + 1 < m_h) {
                ring(y + 1, y + 1, y, y + 2 < m_h ? y + 2 : y);
            } else {
                // For a plane of one row, y - 1 is ring row -1, which was filled before the loop.
                copyRing(y + 1, y - 1);
            }
            output(y);
            tSetData<PixelPlane>(m_plane, IRect(0, y, m_w, y + 1), m_out.at(0, 0), 16u * uint32_t(m_w), m_format);
            StepProgress(steps);
        }
    }

private:
    static constexpr uint32_t kIds[4] = {3, 5, 6, 7};

    // Pattern rows are taken from a positive row number.
    int colour(int x, int r) const { return m_lookup.Color(uint32_t(x), uint32_t(r + 8)); }

    void read(int r)
    {
        tGetData<PixelPlane>(m_plane, IRect(0, r, m_w, r + 1), m_in.at(r, 0), 16u * uint32_t(m_w), m_format);
        margins(r);
    }
    void margins(int r)
    {
        // Pixel -1 repeats pixel 1 and pixel m_w repeats m_w - 2: a step of two columns keeps the
        // colour of the pattern column. 16 bytes are one pixel of four floats.
        std::memcpy(m_in.at(r, -1), m_in.at(r, 1), 16);
        std::memcpy(m_in.at(r, m_w), m_in.at(r, m_w - 2), 16);
    }

    // Both colours of the row at every pixel, from the differences along the row.
    void complete(int r)
    {
        const int p0 = colour(0, r);
        const int p1 = colour(1, r);
        float* d = m_d.data() + 1;
        GmcyDifferenceRow(m_in.at(r, 0), p0, p1, d, m_w);
        d[-1] = d[1];
        d[m_w] = d[m_w - 2];
        GmcyCompleteRow(m_in.at(r, 0), d, p0, p1, m_w);
        // Completing has changed the pixels, so the margins copied by read() are out of date;
        // ring() starts at pixel -1 and needs them complete.
        margins(r);
    }

    // Luminance and smoothed chrominance of ring row r from input row `own`, its lacking colours
    // the mean of input rows `above` and `below`.
    void ring(int r, int own, int above, int below)
    {
        // The lacking colours are those of the next row. For ring row -1 that is row 0, which
        // run() passes as both neighbours.
        const int q0 = colour(0, r + 1);
        const int q1 = colour(1, r + 1);
        GmcyPairRow(m_in.at(own, -1), m_in.at(above, -1), m_in.at(below, -1), q0, q1, m_l.at(r, -1), m_raw1.data(),
                    m_raw2.data(), m_w + 2);
        float* c1 = m_c1.at(r, 0);
        float* c2 = m_c2.at(r, 0);
        for (int x = 0; x < m_w; ++x) {
            // Entry 0 of the raw rows is pixel -1, so entries x to x + 2 are the pixels x - 1, x
            // and x + 1.
            c1[x] = (m_raw1[size_t(x)] + m_raw1[size_t(x + 1)] + m_raw1[size_t(x + 2)]) / 3.0f;
            c2[x] = (m_raw2[size_t(x)] + m_raw2[size_t(x + 1)] + m_raw2[size_t(x + 2)]) / 3.0f;
        }
    }
    void copyRing(int to, int from)
    {
        std::memcpy(m_l.at(to, -1), m_l.at(from, -1), sizeof(float) * size_t(m_w + 2));
        std::memcpy(m_c1.at(to, -1), m_c1.at(from, -1), sizeof(float) * size_t(m_w + 2));
        std::memcpy(m_c2.at(to, -1), m_c2.at(from, -1), sizeof(float) * size_t(m_w + 2));
    }

    void output(int y)
    {
        const float* c1[3] = {m_c1.at(y - 1, 0), m_c1.at(y, 0), m_c1.at(y + 1, 0)};
        const float* c2[3] = {m_c2.at(y - 1, 0), m_c2.at(y, 0), m_c2.at(y + 1, 0)};
        GmcyOutputRow(m_l.at(y, 0), c1, c2, m_out.at(0, 0), m_w);
    }

    PixelPlane& m_plane;
    CfaPattern2x8 m_lookup;
    PixelFormat m_format;
    int m_w;
    int m_h;
    QuadRows m_in;
    QuadRows m_out;
    std::vector<float> m_d;
    FloatRing m_l;
    FloatRing m_c1;
    FloatRing m_c2;
    std::vector<float> m_raw1;
    std::vector<float> m_raw2;
};

// The diagonal lattice of a SuperCCD sensor stored in zig-zag rows: each pixel has two axes of
// same-colour lattice neighbours, one row up or down depending on the column's parity.
class DiagonalKernel {
public:
    // Slot 1 at the first pixel means that green fills the even columns, otherwise the odd ones.
    // From then on parity alone tells green pixels from red and blue ones.
    DiagonalKernel(PixelPlane& plane, const QByteArray& pattern)
        : m_plane(plane), m_lookup(pattern), m_format(RgbSet, -3), m_w(plane.width()), m_h(plane.height()),
          m_greenEven(m_lookup.Color(0, 0) == 1), m_raw(m_w, kRing), m_da(m_w, kRing), m_db(m_w, kRing),
          m_ga(m_w, kRing), m_gb(m_w, kRing), m_out(m_w, 1)
    {
    }

    // For each colour c the difference rows hold the pixel's own sample minus the estimate of c,
    // along axis A in m_da and along axis B in m_db. The passes build on one another: pass2 reads
    // the green differences of pass1, and pass3 reads what pass2 left at the green pixels.
    void run(ProgressData* progress)
    {
        for (int r = 0; r <= 2; ++r)
            load(r);
        if (m_greenEven) {
            pass1(0), pass1(1), pass2(0), pass2(1), pass3(0);
        } else {
            pass1(0), pass1(1), pass1(2), pass2(0), pass2(1), pass3(0), pass3(1);
        }
        ProgressSteps steps(progress, m_h);
        for (int y = 0; y < m_h; ++y) {
            // Below the picture a row repeats the one two rows up. The source may itself be such a
            // copy: row m_h + 2 comes from row m_h.
            if (y + 3 < m_h)
                load(y + 3);
            else
                m_raw.copyRow(y + 3, y + 1);
            // Even columns have lattice neighbours in their own row and the one above, odd columns
            // in their own row and the one below. With green in even columns, pass3(y + 1)
            // therefore looks down and needs pass2(y + 2) first. With green in odd columns it is
            // pass2 that looks down, so pass1 must be one row further on.
            if (m_greenEven) {
                pass1(y + 2), pass2(y + 2), pass3(y + 1);
            } else {
                // gradients(y + 1) reads even columns of row y + 2. These are red and blue here,
                // so pass3 must have reached that row.
                pass1(y + 3), pass2(y + 2), pass3(y + 2);
            }
            gradients(y + 1);
            output(y);
            tSetData<PixelPlane>(m_plane, IRect(0, y, m_w, y + 1), m_out.at(0, 0), 12u * uint32_t(m_w), m_format);
            StepProgress(steps);
        }
    }

private:
    // Rows y - 1 to y + 3 are the widest span in use at once, so with eight slots a new row does
    // not overwrite one still needed.
    static constexpr int kRing = 8;
    struct Pair {
        int x1, y1, x2, y2;
    };

    int colour(int x, int y) const { return m_lookup.Color(uint32_t(x + 4), uint32_t(y)); }
    bool green(int x) const { return ((x & 1) == 0) == m_greenEven; }
    // At x = 3, y = 5 axis A joins (2, 5) and (4, 6), and axis B joins (4, 5) and (2, 6). At x =
    // 2, y = 5 axis A joins (1, 4) and (3, 5).
    static Pair axisA(int x, int y)
    {
        return x & 1 ? Pair{x - 1, y, x + 1, y + 1} : Pair{x - 1, y - 1, x + 1, y};
    }
    static Pair axisB(int x, int y)
    {
        return x & 1 ? Pair{x + 1, y, x - 1, y + 1} : Pair{x + 1, y - 1, x - 1, y};
    }
    float K(int x, int y) { return m_raw.at(y, x)[colour(x, y)]; }

    void borders(TripleRing& ring, int r)
    {
        // Along a row green returns every 2 columns, red and blue every 4, so a green margin pixel
        // is copied from 2 columns away and the others from 4. With green in even columns, -2
        // takes pixel 0 and -1 takes pixel 3. Sources reach back to m_w - 4, hence the limit of 4
        // columns.
        const int from[4] = {m_greenEven ? 0 : 2, m_greenEven ? 3 : 1, m_greenEven ? m_w - 2 : m_w - 4,
                             m_greenEven ? m_w - 3 : m_w - 1};
        const int to[4] = {-2, -1, m_w, m_w + 1};
        for (int i = 0; i < 4; ++i)
            std::memcpy(ring.at(r, to[i]), ring.at(r, from[i]), 12);
    }
    void load(int r)
    {
        tGetData<PixelPlane>(m_plane, IRect(0, r, m_w, r + 1), m_raw.at(r, 0), 12u * uint32_t(m_w), m_format);
        borders(m_raw, r);
    }
    void differenceBorders(int r)
    {
        borders(m_da, r);
        borders(m_db, r);
    }

    // Green estimates at red and blue pixels.
    void pass1(int r)
    {
        for (int x = 0; x < m_w; ++x) {
            float* da = m_da.at(r, x);
            float* db = m_db.at(r, x);
            // Clears what the slot held for an earlier row. At green pixels entry 1 stays 0, the
            // difference of a sample from itself.
            da[0] = da[1] = da[2] = 0.0f;
            db[0] = db[1] = db[2] = 0.0f;
            if (green(x))
                continue;
            Pair a = axisA(x, r), b = axisB(x, r);
            // Even columns of row 0 have no row above, so both axes fall back to the two greens
            // beside the pixel.
            if (r == 0 && !m_greenEven)
                a = b = Pair{x - 1, 0, x + 1, 0};
            const float k = K(x, r);
            // A sample of 0.5 between greens of 0.3 and 0.5 gives 0.5 - 0.4 = 0.1; output() later
            // takes 0.5 - 0.1 = 0.4 as the green.
            da[1] = k - (m_raw.at(a.y1, a.x1)[1] + m_raw.at(a.y2, a.x2)[1]) * 0.5f;
            db[1] = k - (m_raw.at(b.y1, b.x1)[1] + m_raw.at(b.y2, b.x2)[1]) * 0.5f;
        }
        differenceBorders(r);
    }

    // Red and blue at green pixels, from the neighbours of each colour.
    void pass2(int r)
    {
        for (int x = 0; x < m_w; ++x) {
            if (!green(x))
                continue;
            float* da = m_da.at(r, x);
            float* db = m_db.at(r, x);
            if (r == 0 && m_greenEven) {
                // No row above: each colour from its one neighbour in this row.
                for (int q : {x - 1, x + 1}) {
                    const int c = colour(q, 0);
                    da[c] = -m_da.at(0, q)[1];
                    db[c] = -m_db.at(0, q)[1];
                }
                continue;
            }
            for (const Pair& p : {axisA(x, r), axisB(x, r)}) {
                const int c = colour(p.x1, p.y1);
                // The neighbours hold their colour minus green; with the sign turned this is green
                // minus their colour, again the own sample minus colour c. Both ends of an axis
                // have the same colour, so one lookup serves the pair, and the two axes together
                // supply red and blue.
                da[c] = -(m_da.at(p.y1, p.x1)[1] + m_da.at(p.y2, p.x2)[1]) * 0.5f;
                db[c] = -(m_db.at(p.y1, p.x1)[1] + m_db.at(p.y2, p.x2)[1]) * 0.5f;
            }
        }
        differenceBorders(r);
    }

    // The opposite colour at red and blue pixels.
    void pass3(int r)
    {
        for (int x = 0; x < m_w; ++x) {
            if (green(x))
                continue;
            const int o = colour(x, r);
            // Exchanges slots 0 and 2, red and blue; it holds only because green pixels were
            // skipped above.
            const int t = 2 - o;
            Pair a = axisA(x, r), b = axisB(x, r);
            if (r == 0 && !m_greenEven)
                a = b = Pair{x - 1, 0, x + 1, 0};
            float* da = m_da.at(r, x);
            float* db = m_db.at(r, x);
            da[o] = db[o] = 0.0f;
            const float* ua = m_da.at(a.y1, a.x1);
            const float* va = m_da.at(a.y2, a.x2);
            const float* ub = m_db.at(b.y1, b.x1);
            const float* vb = m_db.at(b.y2, b.x2);
            // At a red pixel (o = 0, t = 2) a green neighbour holds green - blue in entry 2 and
            // green - red in entry 0. Subtracting them leaves red - blue, the own sample minus the
            // lacking colour.
            da[t] = ((ua[t] - ua[o]) + (va[t] - va[o])) * 0.5f;
            db[t] = ((ub[t] - ub[o]) + (vb[t] - vb[o])) * 0.5f;
        }
        differenceBorders(r);
    }

    void gradients(int r)
    {
        float* ga = m_ga.at(r, 0);
        float* gb = m_gb.at(r, 0);
        // The axes of the outermost margin pixels would need columns -3 and m_w + 2, which the
        // rings do not have. Zero gives the nine-pixel sums a defined value to read there.
        ga[-2] = gb[-2] = ga[m_w + 1] = gb[m_w + 1] = 0.0f;
        for (int x = -1; x <= m_w; ++x) {
            const Pair a = axisA(x, r), b = axisB(x, r);
            const float* ua = m_da.at(a.y1, a.x1);
            const float* va = m_da.at(a.y2, a.x2);
            const float* ub = m_db.at(b.y1, b.x1);
            const float* vb = m_db.at(b.y2, b.x2);
            ga[x] = std::fabs(ua[0] - va[0]) + std::fabs(ua[1] - va[1]) + std::fabs(ua[2] - va[2]);
            gb[x] = std::fabs(ub[0] - vb[0]) + std::fabs(ub[1] - vb[1]) + std::fabs(ub[2] - vb[2]);
        }
    }

    float neighbourhood(FloatRing& g, int x, int y)
    {
        const float* row = g.at(y, 0);
        // The row of the two lattice neighbours that are not in row y: above for even columns,
        // below for odd ones, as in axisA and axisB.
        const int dy = x & 1 ? 1 : -1;
        return row[x - 2] + row[x - 1] + row[x] + row[x + 1] + row[x + 2] + *g.at(y - 1, x) + *g.at(y + 1, x) +
               *g.at(y + dy, x - 1) + *g.at(y + dy, x + 1);
    }

    void output(int y)
    {
        for (int x = 0; x < m_w; ++x) {
            const float sa = neighbourhood(m_ga, x, y);
            const float sb = neighbourhood(m_gb, x, y);
            // On equal sums axis A is used.
            const float* d = sa > sb ? m_db.at(y, x) : m_da.at(y, x);
            const float k = K(x, y);
            float* out = m_out.at(0, x);
            for (int c = 0; c < 3; ++c)
                out[c] = std::max(0.0f, k - d[c]);
        }
    }

    PixelPlane& m_plane;
    CfaPattern4x4 m_lookup;
    PixelFormat m_format;
    int m_w;
    int m_h;
    bool m_greenEven;
    TripleRing m_raw;
    TripleRing m_da;
    TripleRing m_db;
    FloatRing m_ga;
    FloatRing m_gb;
    TripleRing m_out;
};

// Four-point Lagrange weights for the samples at -1, 0, +1 and +2 around a fraction f.
void lagrangeWeights(float f, float* w)
{
    // At f = 0.5 the weights are -0.0625, 0.5625, 0.5625 and -0.0625; at f = 0 the second is 1 and
    // the rest are 0. They add up to 1, so a flat area keeps its value.
    w[0] = f * (1.0f - f) * (2.0f - f) / -6.0f;
    w[1] = (f + 1.0f) * (1.0f - f) * (2.0f - f) / 2.0f;
    w[2] = (f + 1.0f) * f * (2.0f - f) / 2.0f;
    w[3] = (f + 1.0f) * f * (1.0f - f) / -6.0f;
}

// Resamples in two stages. Lattice neighbours are averaged into midpoint rows, two per stored row,
// which form an upright grid. Each such row is brought to the new width and kept in m_ring, and
// four of them are blended into an output row.
class DiagonalResampler {
public:
    DiagonalResampler(PixelPlane& plane)
        : m_plane(plane), m_format(RgbSet, -3), m_w(plane.width()), m_h(plane.height()),
          m_size(RotatedDiagonalSize(m_w, m_h)), m_rowA(size_t(m_w) * 3), m_rowB(size_t(m_w) * 3),
          m_mid(size_t(m_w) * 3), m_ring(kSlots, std::vector<float>(size_t(m_size.width) * 3)),
          m_out(size_t(m_size.width) * 4, 1.0f)
    {
        // Puts the last output column on midpoint m_w - 2, the last one. Eight stored columns give
        // six output columns, and column 1 then falls at 1.2: k = 1 and a fraction of 0.2.
        const float sx = float(m_size.width - 1) / float(m_w - 2);
        m_base.resize(size_t(m_size.width));
        m_weights.resize(size_t(m_size.width) * 4);
        for (int i = 0; i < m_size.width; ++i) {
            float* w = &m_weights[size_t(i) * 4];
            // The last column takes midpoint m_w - 2 exactly, as sample k + 1. Left to the
            // division, rounding could give k = m_w - 2, and sample k + 2 would lie past the end
            // of m_mid.
            if (i == m_size.width - 1) {
                m_base[size_t(i)] = m_w - 3;
                w[0] = w[1] = w[3] = 0.0f;
                w[2] = 1.0f;
                continue;
            }
            const float t = float(i) / sx;
            const int k = int(t);
            m_base[size_t(i)] = k;
            lagrangeWeights(t - float(k), w);
        }
        m_slotIndex.assign(kSlots, kNone);
    }

    void run(ProgressData* progress)
    {
        const uint32_t rgba[4] = {2, 3, 4, 13};
        const PixelFormat outFormat(rgba, 4, -3);
        PixelPlane upright(RgbAlphaSet, -3, m_size, nullptr);
        // The factor 0.5 stands for the two midpoint rows per stored row. With 6 stored and 8
        // output rows sy is 0.7, and output row 7 falls at about index 10, the level row of stored
        // row 5.
        const float sy = float(m_size.height - 1) / float(m_h - 1) * 0.5f;
        ProgressSteps steps(progress, m_size.height);
        for (int r = 0; r < m_size.height; ++r) {
            const float t = float(r) / sy;
            const int h = int(t);
            float w[4];
            lagrangeWeights(t - float(h), w);
            // Four consecutive indices fall into different slots, so the four pointers stay valid
            // together.
            const float* s[4] = {resampled(h - 1), resampled(h), resampled(h + 1), resampled(h + 2)};
            for (int i = 0; i < m_size.width * 3; ++i) {
                const float v = w[0] * s[0][i] + w[1] * s[1][i] + w[2] * s[2][i] + w[3] * s[3][i];
                // m_out has four floats per pixel; the fourth keeps the 1.0 it was filled with,
                // which is the opaque alpha.
                m_out[size_t(i / 3) * 4 + size_t(i % 3)] = std::max(0.0f, v);
            }
            tSetData<PixelPlane>(upright, IRect(0, r, m_size.width, r + 1), m_out.data(), 16u * uint32_t(m_size.width),
                                 outFormat);
            StepProgress(steps);
        }
        // Until here the source plane is only read, so an exception on the way leaves it
        // unchanged.
        m_plane.swap(upright);
    }

private:
    static constexpr int kSlots = 8;
    static constexpr int kNone = -1000;

    // Stored row m, row H standing for row H - 2; one of two buffers by parity.
    const float* stored(int m)
    {
        // Row m_h - 2 has the parity of m_h, so it does not push row m_h - 1 out of the other
        // buffer.
        if (m >= m_h)
            m = m_h - 2;
        std::vector<float>& buffer = m % 2 ? m_rowB : m_rowA;
        if (m_held[m % 2] != m) {
            tGetData<PixelPlane>(m_plane, IRect(0, m, m_w, m + 1), buffer.data(), 12u * uint32_t(m_w), m_format);
            m_held[m % 2] = m;
        }
        return buffer.data();
    }

    // The midpoint row of sequence index n: level rows at even n, between-rows at odd n.
    void midpoints(int n)
    {
        if (n == -1)
            n = 0;
        const int m = n >> 1;
        if (n % 2 == 0) {
            const float* row = stored(m);
            for (int j = 0; j < m_w - 1; ++j)
                for (int c = 0; c < 3; ++c)
                    m_mid[size_t(j) * 3 + c] = (row[size_t(j) * 3 + c] + row[size_t(j + 1) * 3 + c]) * 0.5f;
        } else {
            // Both rows are held at once: the upper one in its parity's buffer, the lower in the other.
            const float* upper = stored(m);
            const float* lower = stored(m + 1);
            for (int j = 0; j < m_w - 1; ++j) {
                // a is the odd one of the columns j and j + 1, b the even one: j = 2 gives 3 and
                // 2, j = 3 gives 3 and 4. Odd columns have their lattice neighbours in the row
                // below, so they come from the upper row.
                const int a = j | 1;
                const int b = ((j - 1) | 1) + 1;
                for (int c = 0; c < 3; ++c)
                    m_mid[size_t(j) * 3 + c] = (upper[size_t(a) * 3 + c] + lower[size_t(b) * 3 + c]) * 0.5f;
            }
        }
        // There are only m_w - 1 midpoints. The last is repeated because the blend reads up to k +
        // 2, which can be m_w - 1.
        std::memcpy(&m_mid[size_t(m_w - 1) * 3], &m_mid[size_t(m_w - 2) * 3], 12);
    }

    const float* resampled(int n)
    {
        const int slot = ((n % kSlots) + kSlots) % kSlots;
        std::vector<float>& out = m_ring[size_t(slot)];
        if (m_slotIndex[size_t(slot)] == n)
            return out.data();
        midpoints(n);
        for (int i = 0; i < m_size.width; ++i) {
            const int k = m_base[size_t(i)];
            const float* w = &m_weights[size_t(i) * 4];
            // At k = 0 there is no midpoint to the left, so midpoint 0 is used twice.
            const float* e0 = &m_mid[size_t(std::max(k, 1) - 1) * 3];
            const float* e1 = &m_mid[size_t(k) * 3];
            for (int c = 0; c < 3; ++c)
                out[size_t(i) * 3 + c] = w[0] * e0[c] + w[1] * e1[c] + w[2] * e1[3 + c] + w[3] * e1[6 + c];
        }
        m_slotIndex[size_t(slot)] = n;
        return out.data();
    }

    PixelPlane& m_plane;
    PixelFormat m_format;
    int m_w;
    int m_h;
    ISize m_size;
    std::vector<float> m_rowA;
    std::vector<float> m_rowB;
    int m_held[2] = {-1, -1};
    std::vector<float> m_mid;
    std::vector<std::vector<float>> m_ring;
    std::vector<int> m_slotIndex;
    std::vector<float> m_out;
    std::vector<int> m_base;
    std::vector<float> m_weights;
};

} // namespace

// A plane of 4000 x 3000 gives 2828 x 4243.
ISize RotatedDiagonalSize(int width, int height)
{
    return ISize(int(float(width) * 0.70710677f + 0.5f), int(float(height) * 1.4142135f + 0.5f));
}

void RotateDiagonal(PixelPlane& plane, ProgressData* progress)
{
    // The resampler divides by width - 2, so two columns must not get through.
    if (plane.height() < 6 || plane.width() <= 2)
        return;
    DiagonalResampler(plane).run(progress);
}

void DeMosaicDiagonal(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    if (plane.height() < 6 || plane.width() < 4 || !usablePattern(pattern, 3))
        return;
    DiagonalKernel(plane, pattern).run(progress);
}

void DeMosaicBayerWith(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress, BayerLoops loops)
{
    // False comes back before a pixel has changed, so the lookup loops start from the untouched
    // mosaic. Size and pattern are not checked here; DeMosaicBayer does that first.
    if (DeMosaicBayerPlanes(plane, pattern, progress, loops))
        return;
    DeMosaicBayerLookup(plane, pattern, progress, loops == BayerLoops::Vector || loops == BayerLoops::Lookup);
}

void DeMosaicBayer(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    if (plane.height() < 8 || plane.width() < 1 || !usablePattern(pattern, 3))
        return;
    DeMosaicBayerWith(plane, pattern, progress, BayerLoops::Vector);
}

void DeMosaicGMCY(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    if (plane.height() < 1 || plane.width() < 1 || !usablePattern(pattern, 4))
        return;
    GmcyKernel(plane, pattern).run(progress);
}

} // namespace Zenfa::DataStorage
