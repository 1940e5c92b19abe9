#pragma once
// The Bayer kernel through the pattern lookup over a vector type `Wide` (BayerLanes::Four, or eight
// floats with AVX2 in RawDeMosaicBayerAvx2.cpp, which includes this header where everything is
// compiled for AVX2). It keeps whole rows of each colour and, at each pixel, the colours that the
// lookup gives its column in its own row and in the rows beside it: the lookup is taken once per
// row, for its even and odd columns, and each pass then runs along the pixels of one column parity,
// a vector's width of them at a time, the rest one at a time. The rows are split by column parity,
// so that the pixels of one parity, and their neighbours at any distance, are neighbouring floats.
// Each pixel takes the same operations in the same order on every road.

#include "formats/raw/RawCfaPattern.h"
#include "formats/raw/RawDeMosaicBayer.h"
#include "formats/raw/RawDeMosaicBayerLanes.h"
#include "pixels/PixelPlane.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Zenfa::DataStorage::BayerLanes {

template <class Wide> class BayerLookup {
public:
    BayerLookup(PixelPlane& plane, const QByteArray& pattern, bool vector)
        : m_rows(plane), m_w(plane.width()), m_vector(vector),
          m_stride(2 * ((size_t(m_w) + 1) / 2 + kBefore + kAfter)), m_in(channelRows()), m_dh(channelRows()),
          m_dv(channelRows()), m_gh(oneRows()), m_gv(oneRows()), m_rh(oneRows()), m_rv(oneRows()),
          m_dir(oneRows<uint32_t>())
    {
        const CfaPattern2x8 lookup(pattern);
        for (int r = 0; r < 8; ++r) {
            Phase& phase = m_phase[r];
            phase.slot[0] = lookup.Color(0, uint32_t(r));
            phase.slot[1] = lookup.Color(1, uint32_t(r));
            const bool greenFirst = phase.slot[0] == 1;
            phase.other = greenFirst ? 1 : 0;
            phase.colour = phase.slot[phase.other];
            phase.alternates = phase.colour != 1 && phase.slot[1 - phase.other] == 1;
            m_alternating = m_alternating && phase.alternates;
        }
    }

    void read(int r)
    {
        float* const even[3] = {in(r, 0)(0), in(r, 1)(0), in(r, 2)(0)};
        float* const odd[3] = {in(r, 0)(1), in(r, 1)(1), in(r, 2)(1)};
        m_rows.read(r, even, odd);
        inputMargins(r);
    }
    // The whole row with its margins.
    void copyRow(int to, int from)
    {
        std::memcpy(in(to, 0).even - kBefore, in(from, 0).even - kBefore, sizeof(float) * 3 * m_stride);
    }
    // Whole rows, as start-up and the first output row run them, each followed by its row's
    // margins.
    void pass1(int r)
    {
        pass1(r, 0, m_w);
        differenceMargins(r);
    }
    void pass2(int r)
    {
        pass2(r, 0, m_w);
        differenceMargins(r);
    }
    void pass3(int r)
    {
        pass3(r, 0, m_w);
        differenceMargins(r);
    }
    void pass4(int r)
    {
        pass4(r, 0, m_w);
        oneMargins(m_gh(r));
        oneMargins(m_gv(r));
    }
    void rowSums(int r) { rowSums(r, 0, m_w); }
    void directions(int r) { directions(r, 0, m_w); }
    void pass6(int r)
    {
        pass6(r, 0, m_w);
        inputMargins(r);
    }
    void pass7(int r)
    {
        pass7(r, 0, m_w);
        inputMargins(r);
    }
    void pass8(int y)
    {
        pass8(y, 0, m_w);
        inputMargins(y);
    }

    // The passes of output row y. When every pattern row alternates green with red or blue, they
    // run from row 1 on in strips of kStrip columns (whole rows up to kStrip pixels), so that on
    // wider rows the rows they share stay in the cache, in the three stages of RunBayerRowStrips.
    // A row that a later stage writes is not yet written where an earlier stage reads it; pass 7 of
    // a strip reads the row that pass 8 wrote in the strip before only at the other column parity
    // or in green, which pass 8 does not write. A row's margins follow once the pixels they copy
    // are. A pattern with a row that does not alternate takes whole rows, a pass at a time: such a
    // row's green may write over its sites, and the last pass of a row over the sites the
    // opposite-colour pass of the row below reads.
    void rowPasses(int y)
    {
        if (y == 0 || !m_alternating) {
            RunBayerRowPasses(*this, y);
            return;
        }
        RunBayerRowStrips(*this, y, m_w, kStrip);
        inputMargins(y + 1);
        inputMargins(y);
    }
    void stage1To4(int y, int from, int to)
    {
        pass1(y + 6, from, to);
        pass2(y + 5, from, to);
        pass3(y + 4, from, to);
        pass4(y + 3, from, to);
        if (from == 0) {
            leftMargin(m_gh(y + 3));
            leftMargin(m_gv(y + 3));
        }
        if (to == m_w) {
            rightMargin(m_gh(y + 3));
            rightMargin(m_gv(y + 3));
            for (int r = y + 6; r >= y + 4; --r)
                differenceMargins(r);
        }
    }
    void stage5To6(int y, int from, int to)
    {
        rowSums(y + 3, from, to);
        directions(y + 2, from, to);
        pass6(y + 2, from, to);
        if (from == 0)
            inputLeftMargins(y + 2);
        if (to == m_w)
            inputRightMargins(y + 2);
    }
    void stage7To8(int y, int from, int to)
    {
        pass7(y + 1, from, to);
        pass8(y, from, to);
    }
    void write(int y)
    {
        const float* const even[3] = {in(y, 0)(0), in(y, 1)(0), in(y, 2)(0)};
        const float* const odd[3] = {in(y, 0)(1), in(y, 1)(1), in(y, 2)(1)};
        m_rows.write(y, even, odd);
    }
    void flush() { m_rows.flush(); }

    // Green differences at the non-green pixels, after the row's other differences are set to 0.
    void pass1(int r, int from, int to)
    {
        const Phase& ph = phase(r);
        if (m_alternating) {
            // In a pattern whose rows all alternate, passes 1 to 3 write every difference of the
            // row but the green one at the green pixels, which no pass writes: it keeps the 0 the
            // rings start with, as each ring row keeps the phase of its pattern row. Of the others
            // only the opposite colour's difference along the column at the non-green pixels is
            // read before its pass writes it, by pass 3 of the row above where that row has its
            // non-green pixels in the same columns.
            clear(dv(r, 2 - ph.colour), ph.other, from, to);
        } else {
            for (int k = 0; k < 3; ++k) {
                for (int q = 0; q < 2; ++q) {
                    clear(dh(r, k), q, from, to);
                    clear(dv(r, k), q, from, to);
                }
            }
        }
        const Split s = in(r, ph.slot[ph.other]);
        const Split beside = in(r, ph.slot[1 - ph.other]);
        const Split up = site(r - 1, ph.other);
        const Split down = site(r + 1, ph.other);
        const Split h1 = dh(r, 1), v1 = dv(r, 1);
        sweep(ph.other, from, to, [=](auto zero, Column x) {
            using V = decltype(zero);
            const V half = V::all(0.5f);
            const V here = V::load(s(x));
            (here - (V::load(beside(x - 1)) + V::load(beside(x + 1))) * half).store(h1(x));
            (here - (V::load(up(x)) + V::load(down(x))) * half).store(v1(x));
        });
    }

    // The row and column colours at the green pixels, the column's written last.
    void pass2(int r, int from, int to)
    {
        const Phase& ph = phase(r);
        const int a = ph.colour, b = 2 - a;
        const Split h1 = dh(r, 1), v1 = dv(r, 1);
        const Split h1Up = dh(r - 1, 1), h1Down = dh(r + 1, 1), v1Up = dv(r - 1, 1), v1Down = dv(r + 1, 1);
        const Split ha = dh(r, a), va = dv(r, a), hb = dh(r, b), vb = dv(r, b);
        sweep(1 - ph.other, from, to, [=](auto zero, Column x) {
            using V = decltype(zero);
            const V minusHalf = V::all(-0.5f);
            ((V::load(h1(x - 1)) + V::load(h1(x + 1))) * minusHalf).store(ha(x));
            ((V::load(v1(x - 1)) + V::load(v1(x + 1))) * minusHalf).store(va(x));
            ((V::load(h1Up(x)) + V::load(h1Down(x))) * minusHalf).store(hb(x));
            ((V::load(v1Up(x)) + V::load(v1Down(x))) * minusHalf).store(vb(x));
        });
    }

    // The opposite colour at the non-green pixels, their own colour set to 0 first.
    void pass3(int r, int from, int to)
    {
        const Phase& ph = phase(r);
        const int c = ph.colour, o = 2 - c;
        const Split hc = dh(r, c), vc = dv(r, c), ho = dh(r, o), vo = dv(r, o);
        const Split vcUp = dv(r - 1, c), vcDown = dv(r + 1, c), voUp = dv(r - 1, o), voDown = dv(r + 1, o);
        sweep(ph.other, from, to, [=](auto zero, Column x) {
            using V = decltype(zero);
            const V half = V::all(0.5f);
            zero.store(hc(x));
            zero.store(vc(x));
            const V h =
                ((V::load(ho(x + 1)) - V::load(hc(x + 1))) + (V::load(ho(x - 1)) - V::load(hc(x - 1)))) *
                half;
            const V v =
                ((V::load(voDown(x)) - V::load(vcDown(x))) + (V::load(voUp(x)) - V::load(vcUp(x)))) * half;
            h.store(ho(x));
            v.store(vo(x));
        });
    }

    // Gradients of row r: the component differences along the row and the column, summed per
    // pixel, the first two components first.
    void pass4(int r, int from, int to)
    {
        const Split h[3] = {dh(r, 0), dh(r, 1), dh(r, 2)};
        const Split up[3] = {dv(r - 1, 0), dv(r - 1, 1), dv(r - 1, 2)};
        const Split down[3] = {dv(r + 1, 0), dv(r + 1, 1), dv(r + 1, 2)};
        const Split gh = m_gh(r), gv = m_gv(r);
        along(from, to, [=](auto zero, Column x) {
            using V = decltype(zero);
            const V sh = (magnitude(V::load(h[0](x + 1)) - V::load(h[0](x - 1))) +
                          magnitude(V::load(h[1](x + 1)) - V::load(h[1](x - 1)))) +
                         magnitude(V::load(h[2](x + 1)) - V::load(h[2](x - 1)));
            const V sv = (magnitude(V::load(down[0](x)) - V::load(up[0](x))) +
                          magnitude(V::load(down[1](x)) - V::load(up[1](x)))) +
                         magnitude(V::load(down[2](x)) - V::load(up[2](x)));
            sh.store(gh(x));
            sv.store(gv(x));
        });
    }

    void rowSums(int r, int from, int to)
    {
        const Split gh = m_gh(r), gv = m_gv(r);
        const Split rh = m_rh(r), rv = m_rv(r);
        along(from, to, [=](auto zero, Column x) {
            using V = decltype(zero);
            ((V::load(gh(x - 1)) + V::load(gh(x))) + V::load(gh(x + 1))).store(rh(x));
            ((V::load(gv(x - 1)) + V::load(gv(x))) + V::load(gv(x + 1))).store(rv(x));
        });
    }

    // Horizontal where the vertical sum is the larger one.
    void directions(int r, int from, int to)
    {
        const Split hUp = m_rh(r - 1), h = m_rh(r), hDown = m_rh(r + 1);
        const Split vUp = m_rv(r - 1), v = m_rv(r), vDown = m_rv(r + 1);
        const Mask dir = m_dir(r);
        along(from, to, [=](auto zero, Column x) {
            using V = decltype(zero);
            const V sh = (V::load(hUp(x)) + V::load(h(x))) + V::load(hDown(x));
            const V sv = (V::load(vUp(x)) + V::load(v(x))) + V::load(vDown(x));
            V::storeMask(dir(x), greater(sv, sh));
        });
    }

    // Green at the non-green pixels along their direction. A row of two greens writes its green
    // over its sites, which the pixel two to the right reads along the row: such a row, and every
    // row that does not alternate, goes one pixel at a time from the left.
    void pass6(int r, int from, int to)
    {
        const Phase& ph = phase(r);
        const int p = ph.other;
        const Split s = in(r, ph.slot[p]);
        const Split beside = in(r, ph.slot[1 - p]);
        const Split up = site(r - 1, p), down = site(r + 1, p), up2 = site(r - 2, p), down2 = site(r + 2, p);
        const Mask dir = m_dir(r);
        const Split green = in(r, 1);
        const auto body = [=](auto zero, Column x) {
            using V = decltype(zero);
            const V here = V::load(s(x));
            const auto horizontal = V::loadMask(dir(x));
            const V g1 = choose(horizontal, V::load(beside(x - 1)), V::load(up(x)));
            const V g2 = choose(horizontal, V::load(beside(x + 1)), V::load(down(x)));
            const V c1 = choose(horizontal, V::load(s(x - 2)), V::load(up2(x)));
            const V c2 = choose(horizontal, V::load(s(x + 2)), V::load(down2(x)));
            const V half = V::all(0.5f), one = V::all(1.0f), full = V::all(255.0f);
            const V e1 = g1 - (here + c1) * half;
            const V e2 = g2 - (here + c2) * half;
            const V w1 = one / ((magnitude(g1 - g2) + magnitude(c1 - here)) * full * half + one);
            const V w2 = one / ((magnitude(g1 - g2) + magnitude(c2 - here)) * full * half + one);
            atLeastZero(here + (e1 * w1 + e2 * w2) / (w1 + w2)).store(green(x));
        };
        if (ph.alternates)
            sweep(p, from, to, body);
        else
            onePixelAtATime(p, from, to, body);
    }

    // The opposite colour at the non-green pixels from their four diagonal neighbours.
    void pass7(int r, int from, int to)
    {
        const Phase& ph = phase(r);
        const int p = ph.other, o = 2 - ph.colour;
        const Split s = in(r, ph.slot[p]);
        const Split up = site(r - 1, 1 - p), down = site(r + 1, 1 - p), up2 = site(r - 2, p),
                    down2 = site(r + 2, p);
        const Split green = in(r, 1), greenUp = in(r - 1, 1), greenDown = in(r + 1, 1);
        const Split out = in(r, o);
        sweep(p, from, to, [=](auto zero, Column x) {
            using V = decltype(zero);
            const V weight = V::all(kWeight), one = V::all(1.0f);
            const V here = V::load(s(x));
            const V ul = V::load(up(x - 1)), ur = V::load(up(x + 1));
            const V dl = V::load(down(x - 1)), dr = V::load(down(x + 1));
            const V dUL = ul - V::load(greenUp(x - 1)), dUR = ur - V::load(greenUp(x + 1));
            const V dDL = dl - V::load(greenDown(x - 1)), dDR = dr - V::load(greenDown(x + 1));
            const V across1 = magnitude(dl - ur);
            const V across2 = magnitude(ul - dr);
            const V wDL = one / ((across1 + magnitude(V::load(down2(x - 2)) - here)) * weight + one);
            const V wUR = one / ((across1 + magnitude(V::load(up2(x + 2)) - here)) * weight + one);
            const V wUL = one / ((across2 + magnitude(V::load(up2(x - 2)) - here)) * weight + one);
            const V wDR = one / ((across2 + magnitude(V::load(down2(x + 2)) - here)) * weight + one);
            atLeastZero(V::load(green(x)) +
                        (dDL * wDL + dUR * wUR + dUL * wUL + dDR * wDR) / (wDL + wUR + wUL + wDR))
                .store(out(x));
        });
    }

    // Red and blue at the green pixels from their two neighbours along the direction: along the
    // row the row's own colour first, along the column the other one; where both are the same
    // colour the second is written last. A row that does not alternate may write over its sites,
    // which the pixel two to the right reads along the row, and goes one pixel at a time.
    void pass8(int y, int from, int to)
    {
        const Phase& ph = phase(y);
        const int g = 1 - ph.other;
        const int rowA = ph.colour, rowB = 2 - rowA;
        const Split s = in(y, ph.slot[g]);
        const Split beside = in(y, ph.slot[1 - g]);
        const Split up = site(y - 1, g), down = site(y + 1, g), up2 = site(y - 2, g), down2 = site(y + 2, g);
        const Split green = in(y, 1), greenUp = in(y - 1, 1), greenDown = in(y + 1, 1);
        // The second colour of the neighbours: the other colour along the row, the row's own
        // along the column.
        const Split bBeside = in(y, rowB), bUp = in(y - 1, rowA), bDown = in(y + 1, rowA);
        const Mask dir = m_dir(y);
        const Split outA = in(y, rowA), outB = in(y, rowB);
        const auto body = [=](auto zero, Column x) {
            using V = decltype(zero);
            const V weight = V::all(kWeight), one = V::all(1.0f);
            const auto horizontal = V::loadMask(dir(x));
            const V here = V::load(s(x));
            const V sn1 = choose(horizontal, V::load(beside(x - 1)), V::load(up(x)));
            const V sn2 = choose(horizontal, V::load(beside(x + 1)), V::load(down(x)));
            const V f1 = choose(horizontal, V::load(s(x - 2)), V::load(up2(x)));
            const V f2 = choose(horizontal, V::load(s(x + 2)), V::load(down2(x)));
            const V w1 = one / ((magnitude(sn1 - sn2) + magnitude(f1 - here)) * weight + one);
            const V w2 = one / ((magnitude(sn1 - sn2) + magnitude(f2 - here)) * weight + one);
            const V gn1 = choose(horizontal, V::load(green(x - 1)), V::load(greenUp(x)));
            const V gn2 = choose(horizontal, V::load(green(x + 1)), V::load(greenDown(x)));
            const V bn1 = choose(horizontal, V::load(bBeside(x - 1)), V::load(bUp(x)));
            const V bn2 = choose(horizontal, V::load(bBeside(x + 1)), V::load(bDown(x)));
            const V first = atLeastZero(here + ((sn1 - gn1) * w1 + (sn2 - gn2) * w2) / (w1 + w2));
            const V second = atLeastZero(here + ((bn1 - gn1) * w1 + (bn2 - gn2) * w2) / (w1 + w2));
            // Along the row `first` goes to the row's own colour, along the column to the other.
            if (rowA == rowB) {
                second.store(outA(x));
            } else {
                choose(horizontal, first, second).store(outA(x));
                choose(horizontal, second, first).store(outB(x));
            }
        };
        if (ph.alternates)
            sweep(g, from, to, body);
        else
            onePixelAtATime(g, from, to, body);
    }

private:
    // Rows split by column parity: the pixels at even x, then those at odd x, each half with
    // kBefore floats before its first pixel and kAfter after its last. Pixels -2 and -1, w and
    // w + 1 are the margins, and the rest what the vectors read beyond them.
    static constexpr size_t kBefore = 8, kAfter = 16;
    static constexpr int kRing = 16;
    // Each ring row keeps the phase of its pattern row.
    static_assert(kRing % 8 == 0, "the pattern's rows repeat every 8 rows");
    // Columns per strip, a multiple of the widest vector's pixels of one parity. Strips bound the
    // rows in the cache on very wide rows only: on rows of 6000 pixels, strips of 128 to 1024
    // columns ran 1.2 to 1.7 times as long as whole rows, each strip starting every pass and its
    // tails again.
    static constexpr int kStrip = 8192;

    // Pixel x of a row split by column parity, from x = -2 on: entry x / 2 (rounded down) of the
    // half of its parity. The pixels a vector takes, x, x + 2 and on, are neighbouring entries,
    // and so are their neighbours at any distance.
    // The pixels a body takes, q + 2j and the lanes after it, or those at distance d from them:
    // of a parity and an entry that the compiler finds once per sweep.
    struct Column {
        int q;
        int j;
        int d;
        Column operator+(int e) const { return {q, j, d + e}; }
        Column operator-(int e) const { return {q, j, d - e}; }
    };
    template <class T> struct SplitRow {
        T* even;
        size_t apart;
        T* operator()(int x) const { return even + size_t(x & 1) * apart + (((x + 2) >> 1) - 1); }
        T* operator()(Column c) const { return (*this)(c.q + c.d) + c.j; }
    };
    using Split = SplitRow<float>;
    // The directions, all bits set where horizontal, in rows of their own type.
    using Mask = SplitRow<uint32_t>;

    struct Phase {
        int slot[2];
        // The column parity of the non-green pixels, their colour, and whether the row alternates
        // green with red or blue.
        int other;
        int colour;
        bool alternates;
    };
    const Phase& phase(int r) const { return m_phase[uint32_t(r) & 7]; }

    // Rings of kRing rows indexed by the image row, rows above the image at negative numbers;
    // zero-filled. Rows of the three channels side by side, or rows of one value per pixel.
    template <class T> struct OneRing {
        std::vector<T> data;
        size_t stride;
        SplitRow<T> operator()(int r)
        {
            return SplitRow<T>{data.data() + size_t(r & (kRing - 1)) * stride + kBefore, stride / 2};
        }
    };
    std::vector<float> channelRows() const { return std::vector<float>(m_stride * 3 * kRing, 0.0f); }
    template <class T = float> OneRing<T> oneRows() const
    {
        return OneRing<T>{std::vector<T>(m_stride * kRing, T(0)), m_stride};
    }
    Split channelAt(std::vector<float>& rows, int r, int k) const
    {
        return Split{rows.data() + (size_t(r & (kRing - 1)) * 3 + size_t(k)) * m_stride + kBefore,
                     m_stride / 2};
    }
    Split in(int r, int k) { return channelAt(m_in, r, k); }
    Split dh(int r, int k) { return channelAt(m_dh, r, k); }
    Split dv(int r, int k) { return channelAt(m_dv, r, k); }
    // The sensor values of row r at the columns of parity q: the channel of their colour.
    Split site(int r, int q) { return in(r, phase(r).slot[q]); }

    // The first pixel of column parity q from `from` on.
    static int firstOf(int q, int from) { return from + ((from ^ q) & 1); }
    // The body at the pixels of column parity q from `from` to `to`, from the left, a vector's
    // width at a time while there are as many, then one at a time.
    template <class Body> void sweep(int q, int from, int to, Body body)
    {
        // Pixel q + 2j for j from `first` to `end`.
        const int first = (firstOf(q, from) - q) / 2, end = (to - q + 1) / 2;
        int j = first;
        if (m_vector)
            for (; j + Wide::kWidth <= end; j += Wide::kWidth)
                body(Wide::all(0.0f), Column{q, j, 0});
        for (; j < end; ++j)
            body(One::all(0.0f), Column{q, j, 0});
    }
    template <class Body> void onePixelAtATime(int q, int from, int to, Body body)
    {
        for (int j = (firstOf(q, from) - q) / 2; q + 2 * j < to; ++j)
            body(One::all(0.0f), Column{q, j, 0});
    }
    // The body at every pixel from `from` to `to`: the even ones, then the odd ones.
    template <class Body> void along(int from, int to, Body body)
    {
        sweep(0, from, to, body);
        sweep(1, from, to, body);
    }
    // The pixels of column parity q from `from` to `to` of a row set to 0.
    static void clear(Split row, int q, int from, int to)
    {
        const int x = firstOf(q, from);
        if (x < to)
            std::fill(row(x), row(x) + (to - x + 1) / 2, 0.0f);
    }

    // The mosaic repeats with period two past the sides, each margin copied in turn: pixels -2 and
    // -1 from 0 and 1, then w and w + 1 from w - 2 and w - 1.
    void inputLeftMargins(int r)
    {
        for (int k = 0; k < 3; ++k) {
            const Split row = in(r, k);
            *row(-2) = *row(0);
            *row(-1) = *row(1);
        }
    }
    void inputRightMargins(int r)
    {
        for (int k = 0; k < 3; ++k) {
            const Split row = in(r, k);
            *row(m_w) = *row(m_w - 2);
            *row(m_w + 1) = *row(m_w - 1);
        }
    }
    void inputMargins(int r)
    {
        inputLeftMargins(r);
        inputRightMargins(r);
    }
    // Pixel -1 from pixel 1, then pixel w from pixel w - 2.
    static void leftMargin(Split row) { *row(-1) = *row(1); }
    void rightMargin(Split row) { *row(m_w) = *row(m_w - 2); }
    void oneMargins(Split row)
    {
        leftMargin(row);
        rightMargin(row);
    }
    void differenceMargins(int r)
    {
        for (int k = 0; k < 3; ++k)
            oneMargins(dh(r, k));
        for (int k = 0; k < 3; ++k)
            oneMargins(dv(r, k));
    }

    RgbFloatRows m_rows;
    int m_w;
    bool m_vector;
    size_t m_stride;
    Phase m_phase[8];
    bool m_alternating = true;
    std::vector<float> m_in, m_dh, m_dv;
    OneRing<float> m_gh, m_gv, m_rh, m_rv;
    OneRing<uint32_t> m_dir;
};

} // namespace Zenfa::DataStorage::BayerLanes
