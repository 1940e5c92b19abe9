#pragma once
// The Bayer kernel on colour planes over a vector type `Wide` (BayerLanes::Four, or eight floats
// with AVX2 in RawDeMosaicBayerAvx2.cpp, which includes this header where everything is compiled
// for AVX2). Every road runs the same operations in the same order, so all give the same floats.

#include "formats/raw/RawDeMosaicBayer.h"
#include "formats/raw/RawDeMosaicBayerLanes.h"
#include "pixels/PixelPlane.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage::BayerLanes {

// The kernel on planes: each colour and each component of the two difference planes in rows of
// their own, split by column parity (Halves), so that every neighbour a pass reads is a contiguous
// load and each pass computes only the half its formula fills. The rows move in and out of the
// plane as halves too; only the 16-bit (or float) rows of the plane interleave them.
//
// Each pattern row is taken as the per-pixel lookup takes it: its "non-green" pixels are the odd
// columns when the even ones are green, else the even ones, their colour the row's own, and the
// other half the row's "green" pixels whatever their colour. A row that alternates green with red
// or blue gives the formulas their sense; any other row (two greens, or no green) runs the same
// formulas, where some of them then write the row's own sensor values in place: those passes take
// the row's pixels that read along the row in order from the left, in chains of lanes on the
// vector roads (pass6Lanes), so that each pixel reads its neighbours as the lookup does.
template <class Wide> class BayerPlanes {
public:
    BayerPlanes(PixelPlane& plane, const int rowSlots[8][2], bool vector)
        : m_rows(plane), m_w(plane.width()), m_vector(vector),
          m_alternating(allAlternate(rowSlots)), m_c{{m_w, kInput, after()},
                                                     {m_w, kInput, after()},
                                                     {m_w, kInput, after()}},
          m_dh{{m_w, kDifferences}, {m_w, kDifferences}, {m_w, kDifferences}}, m_dv{{m_w, kDifferences},
                                                                                    {m_w, kDifferences},
                                                                                    {m_w, kDifferences}},
          m_gh(m_w, kRing), m_gv(m_w, kRing), m_rh(m_w, kRing), m_rv(m_w, kRing), m_dir(m_w, kRing, after()),
          m_apart(m_w, 1, after()), m_zeros(m_w, 1)
    {
        for (int r = 0; r < 8; ++r) {
            m_slot[r][0] = rowSlots[r][0];
            m_slot[r][1] = rowSlots[r][1];
            m_parity[r] = rowSlots[r][0] == 1 ? 1 : 0;
            m_colour[r] = rowSlots[r][m_parity[r]];
            m_alternates[r] = m_colour[r] != 1 && rowSlots[r][1 - m_parity[r]] == 1;
        }
        if (m_alternating)
            return;
        const size_t laneEntries = size_t(m_w + 1) / 2 + 2 * size_t(kRuns);
        for (std::vector<float>& lanes : m_lanes)
            lanes.resize(laneEntries);
    }

    void read(int r)
    {
        float* const even[3] = {m_c[0](r, 0), m_c[1](r, 0), m_c[2](r, 0)};
        float* const odd[3] = {m_c[0](r, 1), m_c[1](r, 1), m_c[2](r, 1)};
        m_rows.read(r, even, odd);
        for (Halves& c : m_c)
            margins(c, r);
    }
    // A copied row keeps its colours, and its sensor values are those of its own row's phase,
    // which need not be the phase of the row it copies.
    void copyRow(int to, int from)
    {
        for (Halves& c : m_c)
            c.copy(to, from);
    }
    void flush() { m_rows.flush(); }
    void write(int y)
    {
        const float* const even[3] = {m_c[0](y, 0), m_c[1](y, 0), m_c[2](y, 0)};
        const float* const odd[3] = {m_c[0](y, 1), m_c[1](y, 1), m_c[2](y, 1)};
        m_rows.write(y, even, odd);
    }

    // Whole rows, as start-up and the first output row run them, each followed by its row's
    // border copies.
    void pass1(int r)
    {
        pass1(r, 0, m_w);
        differenceEdges(r);
    }
    void pass2(int r)
    {
        pass2(r, 0, m_w);
        differenceEdges(r);
    }
    void pass3(int r)
    {
        pass3(r, 0, m_w);
        differenceEdges(r);
    }
    void pass4(int r)
    {
        pass4(r, 0, m_w);
        halfEdges(m_gh, r);
        halfEdges(m_gv, r);
    }
    void rowSums(int r) { rowSums(r, 0, m_w); }
    void directions(int r) { directions(r, 0, m_w); }
    void pass6(int r)
    {
        pass6(r, 0, m_w);
        margins(m_c[1], r);
    }
    void pass7(int r)
    {
        pass7(r, 0, m_w);
        margins(m_c[2 - colourOf(r)], r);
    }
    void pass8(int y)
    {
        pass8(y, 0, m_w);
        pass8Margins(y);
    }

    // The passes of output row y. From row 1 on they run in strips of columns (whole rows up to
    // kStrip pixels), so that on wider rows the rows they share stay in the cache, in the three
    // stages of RunBayerRowStrips; a row's border copies follow once the pixels they copy are. A
    // pattern with a row
    // that does not alternate takes whole rows: the opposite-colour pass of a row reads the sites
    // of the row above, which the last pass of that row may have written in a strip before.
    void rowPasses(int y)
    {
        if (y == 0) {
            RunBayerRowPasses(*this, y);
            return;
        }
        RunBayerRowStrips(*this, y, m_w, m_alternating ? kStrip : m_w);
        margins(m_c[2 - colourOf(y + 1)], y + 1);
        pass8Margins(y);
    }
    void stage1To4(int y, int from, int to)
    {
        passes1To4(y, from, to);
        if (from == 0) {
            leftEdge(m_gh, y + 3);
            leftEdge(m_gv, y + 3);
        }
        if (to == m_w) {
            rightEdge(m_gh, y + 3);
            rightEdge(m_gv, y + 3);
            for (int r = y + 4; r <= y + 6; ++r)
                differenceEdges(r);
        }
    }
    void stage5To6(int y, int from, int to)
    {
        sumsAndDirections(y, from, to);
        pass6(y + 2, from, to);
        if (from == 0)
            leftMargins(m_c[1], y + 2);
        if (to == m_w)
            rightMargins(m_c[1], y + 2);
    }
    void stage7To8(int y, int from, int to)
    {
        pass7(y + 1, from, to);
        pass8(y, from, to);
    }

    // Passes 1 to 4 and the row sums work on rows split by column parity (Halves): a pass that
    // computes at one colour's sites touches only their half, and the neighbours x - 1 and x + 1
    // of a pixel are two neighbouring entries of the other half. Each body takes entry j of the
    // halves it computes, and whether the odd half has an entry j (the even half always has).
    // The halves a pass does not compute hold 0 from the start: each ring row keeps the phase of
    // its pattern row, so a half that is 0 for one row is 0 for every row the ring puts there.

    // Green differences at the non-green pixels.
    auto pass1Body(int r)
    {
        const int p = parityOf(r);
        const float *s = sites(r, p), *left = sites(r, 1 - p) + p - 1, *up = sites(r - 1, p),
                    *down = sites(r + 1, p);
        float *h1 = m_dh[1](r, p), *v1 = m_dv[1](r, p);
        return [=](auto zero, int j, bool odd) {
            using V = decltype(zero);
            if (!odd && p == 1)
                return;
            const V half = V::all(0.5f);
            const V here = V::load(s + j);
            (here - (V::load(left + j) + V::load(left + j + 1)) * half).store(h1 + j);
            (here - (V::load(up + j) + V::load(down + j)) * half).store(v1 + j);
        };
    }
    void pass1(int r, int from, int to)
    {
        clearGreenDifferences(r, from, to);
        sweepHalves(from, to, pass1Body(r));
    }
    // A row whose own colour is green has its green component set at the green pixels (the even
    // ones) too, by the next pass, and until then it holds 0 there.
    void clearGreenDifferences(int r, int from, int to)
    {
        if (colourOf(r) != 1)
            return;
        std::fill(m_dh[1](r, 0) + from / 2, m_dh[1](r, 0) + (to + 1) / 2, 0.0f);
        std::fill(m_dv[1](r, 0) + from / 2, m_dv[1](r, 0) + (to + 1) / 2, 0.0f);
    }

    // The row and column colours at the green pixels; the opposite colour's half at the others is
    // 0 until the next pass sets it: where neighbouring rows do not alternate their phases, that
    // pass reads a row below before its own pass, at non-green pixels. In a row whose own colour
    // is green both colours are green, the column's written last, and the non-green pixels keep
    // the first pass's green differences for the passes before the next one.
    auto pass2Body(int r)
    {
        const int a = colourOf(r);
        const int b = 2 - a;
        const int p = parityOf(r), g = 1 - p;
        const float *h1 = m_dh[1](r, p) + g - 1, *v1 = m_dv[1](r, p) + g - 1;
        const float *h1Up = m_dh[1](r - 1, g), *h1Down = m_dh[1](r + 1, g);
        const float *v1Up = m_dv[1](r - 1, g), *v1Down = m_dv[1](r + 1, g);
        float *ha = m_dh[a](r, g), *va = m_dv[a](r, g), *hb = m_dh[b](r, g), *vb = m_dv[b](r, g);
        // Those zeros go to the row of zeros in a row whose own colour is green.
        float* hbSites = b != 1 ? m_dh[b](r, p) : m_zeros(0, 0);
        float* vbSites = b != 1 ? m_dv[b](r, p) : m_zeros(0, 1);
        return [=](auto zero, int j, bool odd) {
            using V = decltype(zero);
            if (p == 0 || odd) {
                zero.store(hbSites + j);
                zero.store(vbSites + j);
            }
            if (!odd && g == 1)
                return;
            const V minusHalf = V::all(-0.5f);
            ((V::load(h1 + j) + V::load(h1 + j + 1)) * minusHalf).store(ha + j);
            ((V::load(v1 + j) + V::load(v1 + j + 1)) * minusHalf).store(va + j);
            ((V::load(h1Up + j) + V::load(h1Down + j)) * minusHalf).store(hb + j);
            ((V::load(v1Up + j) + V::load(v1Down + j)) * minusHalf).store(vb + j);
        };
    }
    void pass2(int r, int from, int to) { sweepHalves(from, to, pass2Body(r)); }

    // The opposite colour at the non-green pixels; their own colour stays 0.
    auto pass3Body(int r)
    {
        const int c = colourOf(r);
        const int o = 2 - c;
        const int p = parityOf(r), g = 1 - p;
        const float *hc = m_dh[c](r, g) + p - 1, *hoGreen = m_dh[o](r, g) + p - 1;
        float *ho = m_dh[o](r, p), *vo = m_dv[o](r, p);
        const float *vcUp = m_dv[c](r - 1, p), *vcDown = m_dv[c](r + 1, p);
        const float *voUp = m_dv[o](r - 1, p), *voDown = m_dv[o](r + 1, p);
        return [=](auto zero, int j, bool odd) {
            using V = decltype(zero);
            if (!odd && p == 1)
                return;
            const V half = V::all(0.5f);
            const V h = ((V::load(hoGreen + j + 1) - V::load(hc + j + 1)) +
                         (V::load(hoGreen + j) - V::load(hc + j))) *
                        half;
            const V v =
                ((V::load(voDown + j) - V::load(vcDown + j)) + (V::load(voUp + j) - V::load(vcUp + j))) *
                half;
            h.store(ho + j);
            v.store(vo + j);
        };
    }
    void pass3(int r, int from, int to) { sweepHalves(from, to, pass3Body(r)); }

    // Gradients of row r: the component differences along the row and the column, summed. A
    // component whose half holds 0 on both sides adds 0 to the sum, which leaves it as it is, and
    // is left out: along the row one of the three always is, along the column one is wherever the
    // rows above and below have it. A row whose own colour is green has only the green component
    // along the row, and rows of that kind above and below it only the green one along the column:
    // the second term then reads a row of zeros, whose 0 leaves the sum as it is.
    auto pass4Body(int r)
    {
        struct Terms {
            // Along the row the neighbours are entries j and j + 1, along the column entry j.
            const float* h[2];
            const float* up[3];
            const float* down[3];
            int vertical;
            float* gh;
            float* gv;
        };
        Terms terms[2];
        for (int q = 0; q < 2; ++q) {
            Terms& t = terms[q];
            int horizontal = 0;
            t.vertical = 0;
            for (int k = 0; k < 3; ++k) {
                // Half q's neighbours along the row are entries j + q - 1 and j + q of the other
                // half.
                if (!zeroHalf(k, r, 1 - q))
                    t.h[horizontal++] = m_dh[k](r, 1 - q) + q - 1;
                if (!zeroHalf(k, r - 1, q) || !zeroHalf(k, r + 1, q)) {
                    t.up[t.vertical] = m_dv[k](r - 1, q);
                    t.down[t.vertical++] = m_dv[k](r + 1, q);
                }
            }
            if (horizontal == 1)
                t.h[1] = m_zeros(0, 0);
            if (t.vertical == 1) {
                t.up[1] = m_zeros(0, 0);
                t.down[1] = m_zeros(0, 0);
                t.vertical = 2;
            }
            t.gh = m_gh(r, q);
            t.gv = m_gv(r, q);
        }
        return [=](auto zero, int j, bool odd) {
            using V = decltype(zero);
            for (int q = 0; q < (odd ? 2 : 1); ++q) {
                const Terms& t = terms[q];
                const V sh = magnitude(V::load(t.h[0] + j + 1) - V::load(t.h[0] + j)) +
                             magnitude(V::load(t.h[1] + j + 1) - V::load(t.h[1] + j));
                V sv = magnitude(V::load(t.down[0] + j) - V::load(t.up[0] + j)) +
                       magnitude(V::load(t.down[1] + j) - V::load(t.up[1] + j));
                if (t.vertical == 3)
                    sv = sv + magnitude(V::load(t.down[2] + j) - V::load(t.up[2] + j));
                sh.store(t.gh + j);
                sv.store(t.gv + j);
            }
        };
    }
    void pass4(int r, int from, int to) { sweepHalves(from, to, pass4Body(r)); }

    auto rowSumsBody(int r)
    {
        const float* gh[2] = {m_gh(r, 0), m_gh(r, 1)};
        const float* gv[2] = {m_gv(r, 0), m_gv(r, 1)};
        float* rh[2] = {m_rh(r, 0), m_rh(r, 1)};
        float* rv[2] = {m_rv(r, 0), m_rv(r, 1)};
        return [=](auto zero, int j, bool odd) {
            using V = decltype(zero);
            for (int q = 0; q < (odd ? 2 : 1); ++q) {
                const float* beside = gh[1 - q] + q - 1;
                ((V::load(beside + j) + V::load(gh[q] + j)) + V::load(beside + j + 1)).store(rh[q] + j);
                beside = gv[1 - q] + q - 1;
                ((V::load(beside + j) + V::load(gv[q] + j)) + V::load(beside + j + 1)).store(rv[q] + j);
            }
        };
    }
    void rowSums(int r, int from, int to) { sweepHalves(from, to, rowSumsBody(r)); }

    // Horizontal where the vertical sum is the larger one, in whole rows for the passes after.
    auto directionsBody(int r)
    {
        const float* h[2][3] = {{m_rh(r - 1, 0), m_rh(r, 0), m_rh(r + 1, 0)},
                                {m_rh(r - 1, 1), m_rh(r, 1), m_rh(r + 1, 1)}};
        const float* v[2][3] = {{m_rv(r - 1, 0), m_rv(r, 0), m_rv(r + 1, 0)},
                                {m_rv(r - 1, 1), m_rv(r, 1), m_rv(r + 1, 1)}};
        uint32_t* dir[2] = {m_dir(r, 0), m_dir(r, 1)};
        return [=](auto zero, int j, bool odd) {
            using V = decltype(zero);
            for (int q = 0; q < (odd ? 2 : 1); ++q) {
                const V sh = (V::load(h[q][0] + j) + V::load(h[q][1] + j)) + V::load(h[q][2] + j);
                const V sv = (V::load(v[q][0] + j) + V::load(v[q][1] + j)) + V::load(v[q][2] + j);
                V::storeMask(dir[q] + j, greater(sv, sh));
            }
        };
    }
    void directions(int r, int from, int to) { sweepHalves(from, to, directionsBody(r)); }

    // Passes 1 to 4 of output row y in one walk over the columns: each reads the row that the pass
    // before it is writing only at the pixel's own column, where that pass has just finished, and
    // the rows beside that pixel from earlier output rows.
    void passes1To4(int y, int from, int to)
    {
        clearGreenDifferences(y + 6, from, to);
        const auto p1 = pass1Body(y + 6);
        const auto p2 = pass2Body(y + 5);
        const auto p3 = pass3Body(y + 4);
        const auto p4 = pass4Body(y + 3);
        sweepHalves(from, to, [&](auto zero, int j, bool odd) {
            p1(zero, j, odd);
            p2(zero, j, odd);
            p3(zero, j, odd);
            p4(zero, j, odd);
        });
    }
    // The row sums of gradient row y + 3 and the directions of row y + 2, which read those sums
    // at the pixel's own column; the sums' neighbours at x + 1 are one pixel short of the stage
    // before, which ends two pixels ahead.
    void sumsAndDirections(int y, int from, int to)
    {
        const auto sums = rowSumsBody(y + 3);
        const auto dirs = directionsBody(y + 2);
        sweepHalves(from, to, [&](auto zero, int j, bool odd) {
            sums(zero, j, odd);
            dirs(zero, j, odd);
        });
    }

    // The green of pass 6 from the pixel's own site, its two green neighbours and the two sites
    // beyond them.
    template <class V> static V pass6Value(V here, V g1, V g2, V c1, V c2)
    {
        const V half = V::all(0.5f), one = V::all(1.0f), full = V::all(255.0f);
        const V e1 = g1 - (here + c1) * half;
        const V e2 = g2 - (here + c2) * half;
        const V across = magnitude(g1 - g2);
        const V w1 = one / ((across + magnitude(c1 - here)) * full * half + one);
        const V w2 = one / ((across + magnitude(c2 - here)) * full * half + one);
        return atLeastZero(here + (e1 * w1 + e2 * w2) / (w1 + w2));
    }
    // Green at the non-green pixels along their direction: half p of row r, into `green`. Along
    // the row the green neighbours are entries j and j + 1 of the other half. Marked, the pixels
    // that take the row get -1 instead, which no value of a pass has (atLeastZero leaves no sign
    // bit set), for the chains of lanes to tell them from the others.
    template <bool Marked = false> auto pass6Body(int r, float* green)
    {
        const int p = parityOf(r);
        const float *s = sites(r, p), *beside = sites(r, 1 - p) + p - 1, *up = sites(r - 1, p),
                    *down = sites(r + 1, p), *up2 = sites(r - 2, p), *down2 = sites(r + 2, p);
        const uint32_t* dir = m_dir(r, p);
        return [=](auto zero, int j, bool odd) {
            using V = decltype(zero);
            if (!odd && p == 1)
                return;
            const V here = V::load(s + j);
            const auto horizontal = V::loadMask(dir + j);
            const auto [g1, g2, c1, c2] = line<V>(horizontal, beside, s, up, down, up2, down2, j);
            const V value = pass6Value(here, g1, g2, c1, c2);
            if constexpr (Marked)
                choose(horizontal, V::all(-1.0f), value).store(green + j);
            else
                value.store(green + j);
        };
    }
    auto pass6Body(int r) { return pass6Body(r, m_c[1](r, parityOf(r))); }
    // A row whose own colour is green writes its green over its sites, which the pixel two to the
    // right reads along the row: one pixel at a time from the left, or in chains of lanes.
    void pass6(int r, int from, int to)
    {
        if (m_vector && colourOf(r) == 1)
            pass6Lanes(r, from, to);
        else
            sweepHalves(from, to, pass6Body(r));
    }
    // Pass 6 of such a row in chains of lanes (kRuns of them). The pixels that take the column read no site
    // of the row but their own, and the vectors compute them first into a row apart; those that take the row
    // read the green just computed at the entry to their left. Each lane walks a run of entries of its own
    // from the left, carrying the green it wrote last, into rows of lanes; the first pixels of each run after
    // the first, computed before the green to their left was, are computed again from the left as far as they
    // take the row, and the runs then go in place.
    void pass6Lanes(int r, int from, int to)
    {
        const int p = parityOf(r);
        const int j0 = from / 2, n = (p == 0 ? (to + 1) / 2 : to / 2) - j0;
        if (n <= 0)
            return;
        float* s = sites(r, p) + j0;
        const float* beside = sites(r, 1 - p) + p - 1 + j0;
        const uint32_t* dir = m_dir(r, p) + j0;
        const float* column = m_apart(0, 0) + j0;
        sweepHalves(from, to, pass6Body<true>(r, m_apart(0, 0)), true);
        const int L = (n + kRuns - 1) / kRuns;
        float *lanes = m_lanes[0].data(), *sitesL = m_lanes[1].data(), *besideL = m_lanes[2].data(),
              *columnL = m_lanes[3].data();
        runsToLanes(s, sitesL, L, L + 1);
        runsToLanes(beside, besideL, L, L + 1);
        runsToLanes(column, columnL, L, L);
        Wide last[kChains];
        for (int q = 0; q < kChains; ++q)
            last[q] = Wide::gather(s + q * Wide::kWidth * L - 1, L);
        for (int t = 0; t < L; ++t)
            for (int q = 0; q < kChains; ++q) {
                const size_t i = laneAt(q, t, L);
                const Wide column = Wide::load(columnL + i);
                last[q] = choose(Wide::signs(column),
                                 pass6Value(Wide::load(sitesL + i), Wide::load(besideL + i),
                                            Wide::load(besideL + i + Wide::kWidth), last[q],
                                            Wide::load(sitesL + i + Wide::kWidth)),
                                 column);
                last[q].store(lanes + i);
            }
        const auto at = [&](int i) -> float& { return lanes[entryAt(i, L)]; };
        for (int k = 1; k < kRuns && k * L < n; ++k)
            for (int i = k * L; i < n && dir[i] != 0; ++i)
                at(i) =
                    pass6Value(One{s[i]}, One{beside[i]}, One{beside[i + 1]}, One{at(i - 1)}, One{s[i + 1]})
                        .v;
        putLanes(lanes, s, n, L);
    }

    // The opposite colour at the non-green pixels (half p of row r) from their four diagonal
    // neighbours, entries j and j + 1 of the other half of the rows above and below.
    auto pass7Body(int r)
    {
        const int o = 2 - colourOf(r);
        const int p = parityOf(r), g = 1 - p;
        const float *s = sites(r, p), *up = sites(r - 1, g) + p - 1, *down = sites(r + 1, g) + p - 1,
                    *up2 = sites(r - 2, p), *down2 = sites(r + 2, p);
        const float *green = m_c[1](r, p), *greenUp = m_c[1](r - 1, g) + p - 1,
                    *greenDown = m_c[1](r + 1, g) + p - 1;
        float* out = m_c[o](r, p);
        return [=](auto zero, int j, bool odd) {
            using V = decltype(zero);
            if (!odd && p == 1)
                return;
            const V weight = V::all(kWeight), one = V::all(1.0f);
            const V here = V::load(s + j);
            const V ul = V::load(up + j), ur = V::load(up + j + 1);
            const V dl = V::load(down + j), dr = V::load(down + j + 1);
            const V dUL = ul - V::load(greenUp + j), dUR = ur - V::load(greenUp + j + 1);
            const V dDL = dl - V::load(greenDown + j), dDR = dr - V::load(greenDown + j + 1);
            const V across1 = magnitude(dl - ur);
            const V across2 = magnitude(ul - dr);
            const V wDL = one / ((across1 + magnitude(V::load(down2 + j - 1) - here)) * weight + one);
            const V wUR = one / ((across1 + magnitude(V::load(up2 + j + 1) - here)) * weight + one);
            const V wUL = one / ((across2 + magnitude(V::load(up2 + j - 1) - here)) * weight + one);
            const V wDR = one / ((across2 + magnitude(V::load(down2 + j + 1) - here)) * weight + one);
            atLeastZero(V::load(green + j) +
                        (dDL * wDL + dUR * wUR + dUL * wUL + dDR * wDR) / (wDL + wUR + wUL + wDR))
                .store(out + j);
        };
    }
    void pass7(int r, int from, int to) { sweepHalves(from, to, pass7Body(r)); }

    // The rows the last pass takes: those that alternate, the others, and those whose own colour
    // is green. Each has a body of its own, so that the loop of the rows that alternate compiles on
    // its own, as the only one there was.
    enum class Rows8 { Alternating, Other, Green };

    // The two colours of the last pass from the pixel's own site, its two neighbours' sites, the
    // two sites beyond them, and the neighbours' green and second colour.
    template <class V> struct Pair {
        V first, second;
    };
    template <class V>
    static Pair<V> pass8Values(V here, V sn1, V sn2, V f1, V f2, V gn1, V gn2, V bn1, V bn2)
    {
        const V weight = V::all(kWeight), one = V::all(1.0f);
        const V across = magnitude(sn1 - sn2);
        const V w1 = one / ((across + magnitude(f1 - here)) * weight + one);
        const V w2 = one / ((across + magnitude(f2 - here)) * weight + one);
        return {atLeastZero(here + ((sn1 - gn1) * w1 + (sn2 - gn2) * w2) / (w1 + w2)),
                atLeastZero(here + ((bn1 - gn1) * w1 + (bn2 - gn2) * w2) / (w1 + w2))};
    }

    // Red and blue at the green pixels (half g of row y) from their two neighbours along the
    // direction. In a row whose own colour is green both are green, the second written last.
    // Marked, as pass 6's body: the pixels that take the row get -1 in `outO`.
    template <Rows8 Rows, bool Marked = false> auto pass8Body(int y, float* outC, float* outO)
    {
        const int c = colourOf(y);
        const int o = 2 - c;
        const int p = parityOf(y), g = 1 - p;
        const float *s = sites(y, g), *beside = sites(y, p) + g - 1, *up = sites(y - 1, g),
                    *down = sites(y + 1, g), *up2 = sites(y - 2, g), *down2 = sites(y + 2, g);
        const float *green = m_c[1](y, p) + g - 1, *greenUp = m_c[1](y - 1, g), *greenDown = m_c[1](y + 1, g);
        // The second colour of the neighbours, which the opposite-colour pass filled in.
        const float *oBeside = m_c[o](y, p) + g - 1, *cUp = m_c[c](y - 1, g), *cDown = m_c[c](y + 1, g);
        const uint32_t* dir = m_dir(y, g);
        return [=](auto zero, int j, bool odd) {
            using V = decltype(zero);
            if (!odd && g == 1)
                return;
            const auto horizontal = V::loadMask(dir + j);
            const V here = V::load(s + j);
            const auto [sn1, sn2, f1, f2] = line<V>(horizontal, beside, s, up, down, up2, down2, j);
            const V gn1 = choose(horizontal, V::load(green + j), V::load(greenUp + j));
            const V gn2 = choose(horizontal, V::load(green + j + 1), V::load(greenDown + j));
            const V bn1 = choose(horizontal, V::load(oBeside + j), V::load(cUp + j));
            const V bn2 = choose(horizontal, V::load(oBeside + j + 1), V::load(cDown + j));
            const auto [first, second] = pass8Values(here, sn1, sn2, f1, f2, gn1, gn2, bn1, bn2);
            // Along the row the first colour is the row's own, along the column the other one.
            const V minusOne = V::all(-1.0f);
            if constexpr (Rows == Rows8::Green) {
                (Marked ? choose(horizontal, minusOne, second) : second).store(outO + j);
            } else {
                choose(horizontal, first, second).store(outC + j);
                choose(horizontal, Marked ? minusOne : second, first).store(outO + j);
            }
        };
    }
    // Into the row's own colours.
    template <Rows8 Rows> auto pass8Body(int y)
    {
        const int g = 1 - parityOf(y);
        return pass8Body<Rows>(y, m_c[colourOf(y)](y, g), m_c[2 - colourOf(y)](y, g));
    }
    // A row that does not alternate writes over the sites of its green pixels, which the pixel two
    // to the right reads along the row. Its pixels that take the column read no site of the row
    // but their own: the vectors compute them into rows apart, before any site changes, and the
    // pixels then go in chains of lanes as in pass 6, or one at a time from the left.
    void pass8(int y, int from, int to)
    {
        if (m_alternates[y & 7])
            sweepHalves(from, to, pass8Body<Rows8::Alternating>(y));
        else if (colourOf(y) == 1)
            pass8InPlace<Rows8::Green>(y, from, to);
        else
            pass8InPlace<Rows8::Other>(y, from, to);
    }
    template <Rows8 Rows> void pass8InPlace(int y, int from, int to)
    {
        if (!m_vector) {
            sweepHalves(from, to, pass8Body<Rows>(y));
            return;
        }
        const int c = colourOf(y), o = 2 - c, p = parityOf(y), g = 1 - p;
        const int j0 = from / 2, n = (g == 0 ? (to + 1) / 2 : to / 2) - j0;
        if (n <= 0)
            return;
        float *apartC = m_apart(0, 0), *apartO = m_apart(0, 1);
        sweepHalves(from, to, pass8Body<Rows, true>(y, apartC, apartO), true);
        apartC += j0;
        apartO += j0;
        const float *s = sites(y, g) + j0, *beside = sites(y, p) + g - 1 + j0;
        const float *green = m_c[1](y, p) + g - 1 + j0, *oBeside = m_c[o](y, p) + g - 1 + j0;
        const uint32_t* dir = m_dir(y, g) + j0;
        // The colour that goes over the sites, which the pixel to the right reads: in a row of two
        // greens the only one written.
        const bool sitesTakeC = Rows != Rows8::Green && m_slot[y & 7][g] == c;
        const int L = (n + kRuns - 1) / kRuns;
        // In a row of two greens the sites beside a green pixel are the green beside it: one row of
        // lanes holds both.
        float *lanesC = m_lanes[0].data(), *lanesO = m_lanes[1].data(), *sitesL = m_lanes[2].data(),
              *besideL = m_lanes[3].data(), *greenL = Rows == Rows8::Green ? besideL : m_lanes[4].data(),
              *oBesideL = Rows == Rows8::Green ? greenL : m_lanes[5].data(), *apartCL = m_lanes[6].data(),
              *apartOL = m_lanes[7].data();
        runsToLanes(s, sitesL, L, L + 1);
        runsToLanes(beside, besideL, L, L + 1);
        if (Rows != Rows8::Green) {
            runsToLanes(green, greenL, L, L + 1);
            runsToLanes(oBeside, oBesideL, L, L + 1);
            runsToLanes(apartC, apartCL, L, L);
        }
        runsToLanes(apartO, apartOL, L, L);
        constexpr int K = Wide::kWidth;
        Wide last[kChains];
        for (int q = 0; q < kChains; ++q)
            last[q] = Wide::gather(s + q * K * L - 1, L);
        for (int t = 0; t < L; ++t)
            for (int q = 0; q < kChains; ++q) {
                const size_t i = laneAt(q, t, L);
                const Wide columnO = Wide::load(apartOL + i);
                const auto horizontal = Wide::signs(columnO);
                const auto [first, second] = pass8Values(
                    Wide::load(sitesL + i), Wide::load(besideL + i), Wide::load(besideL + i + K), last[q],
                    Wide::load(sitesL + i + K), Wide::load(greenL + i), Wide::load(greenL + i + K),
                    Wide::load(oBesideL + i), Wide::load(oBesideL + i + K));
                const Wide outO = choose(horizontal, second, columnO);
                outO.store(lanesO + i);
                last[q] = outO;
                if constexpr (Rows != Rows8::Green) {
                    const Wide outC = choose(horizontal, first, Wide::load(apartCL + i));
                    outC.store(lanesC + i);
                    if (sitesTakeC)
                        last[q] = outC;
                }
            }
        const auto at = [&](float* lanes, int i) -> float& { return lanes[entryAt(i, L)]; };
        for (int k = 1; k < kRuns && k * L < n; ++k)
            for (int i = k * L; i < n && dir[i] != 0; ++i) {
                const One b1{Rows == Rows8::Green ? green[i] : oBeside[i]};
                const One b2{Rows == Rows8::Green ? green[i + 1] : oBeside[i + 1]};
                const One left{at(sitesTakeC ? lanesC : lanesO, i - 1)};
                const auto [first, second] =
                    pass8Values(One{s[i]}, One{beside[i]}, One{beside[i + 1]}, left, One{s[i + 1]},
                                One{green[i]}, One{green[i + 1]}, b1, b2);
                at(lanesO, i) = second.v;
                if (Rows != Rows8::Green)
                    at(lanesC, i) = first.v;
            }
        if (Rows != Rows8::Green)
            putLanes(lanesC, m_c[c](y, g) + j0, n, L);
        putLanes(lanesO, m_c[o](y, g) + j0, n, L);
    }
    // The chains walk kRuns runs of L entries each, run r from entry r * L: kChains vectors side by
    // side, each a lane to a run (one alone would wait on its own divisions at every entry). Their
    // rows of lanes hold L + 1 entries of each run in turn, vector q's runs in rows of their own:
    // entry t of run q * Wide::kWidth + k at laneAt(q, t, L) + k.
    static constexpr int kChains = 2;
    static constexpr int kRuns = Wide::kWidth * kChains;
    // Whether every pattern row alternates green with red or blue.
    static bool allAlternate(const int rowSlots[8][2])
    {
        for (int r = 0; r < 8; ++r) {
            const int parity = rowSlots[r][0] == 1 ? 1 : 0;
            if (rowSlots[r][parity] == 1 || rowSlots[r][1 - parity] != 1)
                return false;
        }
        return true;
    }
    // The entries after each half of the rows the chains read: up to kRuns - 1 past the row.
    int after() const { return m_alternating ? 4 : kRuns; }
    static size_t laneAt(int q, int t, int L)
    {
        return (size_t(q) * size_t(L + 1) + size_t(t)) * Wide::kWidth;
    }
    // Where entry i of the row is.
    static size_t entryAt(int i, int L)
    {
        return laneAt(i / L / Wide::kWidth, i % L, L) + size_t(i / L % Wide::kWidth);
    }
    // Entries 0 to `steps` of each run into the rows of lanes, a square of vectors at a time (the
    // last runs may reach past the row, into the entries after it).
    static void runsToLanes(const float* runs, float* lanes, int L, int steps)
    {
        constexpr int K = Wide::kWidth;
        for (int q = 0; q < kChains; ++q) {
            const float* from = runs + size_t(q) * K * size_t(L);
            float* to = lanes + laneAt(q, 0, L);
            int t = 0;
            for (; t + K <= steps; t += K) {
                Wide v[K];
                for (int k = 0; k < K; ++k)
                    v[k] = Wide::load(from + size_t(k) * L + t);
                Wide::transpose(v);
                for (int i = 0; i < K; ++i)
                    v[i].store(to + size_t(t + i) * K);
            }
            for (; t < steps; ++t)
                for (int k = 0; k < K; ++k)
                    to[size_t(t) * K + k] = from[size_t(k) * L + t];
        }
    }
    // The runs of n entries back in place from rows of lanes; nothing past entry n.
    static void putLanes(const float* lanes, float* out, int n, int L)
    {
        constexpr int K = Wide::kWidth;
        for (int q = 0; q < kChains && q * K * L < n; ++q) {
            const float* from = lanes + laneAt(q, 0, L);
            float* to = out + size_t(q) * K * size_t(L);
            const int m = n - q * K * L;
            int t = 0;
            for (; t + K <= L && (K - 1) * L + t + K <= m; t += K) {
                Wide v[K];
                for (int i = 0; i < K; ++i)
                    v[i] = Wide::load(from + size_t(t + i) * K);
                Wide::transpose(v);
                for (int k = 0; k < K; ++k)
                    v[k].store(to + size_t(k) * L + t);
            }
            for (; t < L; ++t)
                for (int k = 0; k < K && k * L + t < m; ++k)
                    to[k * L + t] = from[size_t(t) * K + k];
        }
    }

private:
    // The two neighbours of entry j of a half and the two beyond them: along the row where
    // `horizontal` holds (entries j and j + 1 of `beside`, the other half, and j - 1 and j + 1 of
    // `same`), else from the rows above and below.
    template <class V> struct Line {
        V n1, n2, f1, f2;
    };
    template <class V>
    static Line<V> line(typename V::Mask horizontal, const float* beside, const float* same, const float* up,
                        const float* down, const float* up2, const float* down2, int j)
    {
        return {choose(horizontal, V::load(beside + j), V::load(up + j)),
                choose(horizontal, V::load(beside + j + 1), V::load(down + j)),
                choose(horizontal, V::load(same + j - 1), V::load(up2 + j)),
                choose(horizontal, V::load(same + j + 1), V::load(down2 + j))};
    }

    static constexpr int kInput = 16;
    // Strips of columns bound the rows in the cache on very wide rows only: on rows of 6000 pixels,
    // strips of 128 to 2048 columns ran slower than whole rows, each strip starting every pass and
    // its tails again.
    static constexpr int kStrip = 8192;
    // The difference planes hold the ten rows of start-up; the other rings a few rows.
    static constexpr int kRing = 8;
    static constexpr int kDifferences = 16;

    // The sensor values of half q of row r: the channel of the colour the pattern gives the column,
    // which no pass writes in a row that alternates.
    float* sites(int r, int q) { return m_c[m_slot[uint32_t(r) & 7][q]](r, q); }

    int parityOf(int r) const { return m_parity[uint32_t(r) & 7]; }
    // Whether half q of difference component k in row r holds 0: green's at the green pixels, the
    // row's own colour at its sites; in a row whose own colour is green, red's and blue's.
    bool zeroHalf(int k, int r, int q) const
    {
        if (colourOf(r) == 1)
            return k != 1;
        return q == parityOf(r) ? k == colourOf(r) : k == 1;
    }
    int colourOf(int r) const { return m_colour[uint32_t(r) & 7]; }

    // The body for the entries of both halves that hold the pixels from `from` (even) to `to`: a
    // vector's width at a time while the odd half has as many, then one at a time; the arguments
    // are a zero of the width in use, the entry, and whether the odd half has it.
    template <class Body> void sweepHalves(int from, int to, Body body)
    {
        sweepHalves(from, to, body, m_vector);
    }
    template <class Body> void sweepHalves(int from, int to, Body body, bool vector)
    {
        int j = from / 2;
        const int evenEnd = (to + 1) / 2, oddEnd = to / 2;
        if (vector)
            for (; j + Wide::kWidth <= oddEnd; j += Wide::kWidth)
                body(Wide::all(0.0f), j, true);
        for (; j < evenEnd; ++j)
            body(One::all(0.0f), j, j < oddEnd);
    }

    // The mosaic repeats with period two past the sides: pixels -2 and -1 are pixels 0 and 1, the
    // first entries of the halves, and pixels w and w + 1 are pixels w - 2 and w - 1, the last.
    void margins(Halves& rows, int r)
    {
        leftMargins(rows, r);
        rightMargins(rows, r);
    }
    static void leftMargins(Halves& rows, int r)
    {
        for (int q = 0; q < 2; ++q)
            rows(r, q)[-1] = rows(r, q)[0];
    }
    void rightMargins(Halves& rows, int r)
    {
        for (int q = 0; q < 2; ++q) {
            const int n = (m_w + 1 - q) / 2;
            rows(r, q)[n] = rows(r, q)[n - 1];
        }
    }
    // Pixel -1 a copy of pixel 1 and pixel w of pixel w - 2.
    static void leftEdge(Halves& rows, int r) { rows(r, 1)[-1] = rows(r, 1)[0]; }
    void rightEdge(Halves& rows, int r)
    {
        float* row = rows(r, m_w & 1);
        row[m_w >> 1] = row[(m_w >> 1) - 1];
    }
    void halfEdges(Halves& rows, int r)
    {
        leftEdge(rows, r);
        rightEdge(rows, r);
    }
    // The two colours the last pass writes at the green pixels.
    void pass8Margins(int y)
    {
        margins(m_c[colourOf(y)], y);
        margins(m_c[2 - colourOf(y)], y);
    }
    void differenceEdges(int r)
    {
        for (int k = 0; k < 3; ++k) {
            halfEdges(m_dh[k], r);
            halfEdges(m_dv[k], r);
        }
    }

    RgbFloatRows m_rows;
    int m_w;
    bool m_vector;
    int m_slot[8][2];
    int m_parity[8];
    int m_colour[8];
    // Whether pattern row r alternates green with red or blue, and every row does.
    bool m_alternates[8];
    bool m_alternating;
    Halves m_c[3];
    Halves m_dh[3];
    Halves m_dv[3];
    Halves m_gh;
    Halves m_gv;
    Halves m_rh;
    Halves m_rv;
    // Where the direction is horizontal, all bits set.
    HalvesOf<uint32_t> m_dir;
    // The last pass's two colours at the green pixels of a row that does not alternate.
    Halves m_apart;
    // A row of zeros, written with zeros only.
    Halves m_zeros;
    // The chains' rows of lanes (laneAt), as wide as a half of a row and a few vectors.
    std::vector<float> m_lanes[8];
};

} // namespace Zenfa::DataStorage::BayerLanes
