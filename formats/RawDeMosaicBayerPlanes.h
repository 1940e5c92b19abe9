// The Bayer kernel on colour planes, included by RawDeMosaicBayer.cpp once for each vector road:
// inside a namespace that names the vector types `Wide` (neighbouring pixels) and `WideSpread`
// (the sites of one colour in a row), after One, Four, Rows, edges and kWeight. Every road runs the
// same operations in the same order, so all give the same floats.

// The kernel on planes: the sensor values, each colour and each component of the two difference
// planes in rows of their own, so that every neighbour is a contiguous load. A pass computes its
// formula at every pixel of the row and keeps it where the pixel's colour calls for it.
class BayerPlanes {
public:
    BayerPlanes(PixelPlane& plane, const int parity[8], const int colour[8], bool vector)
        : m_rows(plane), m_w(plane.width()), m_vector(vector),
          m_s(m_w, kInput), m_c{{m_w, kInput}, {m_w, kInput}, {m_w, kInput}}, m_dh{{m_w, kDifferences},
                                                                                   {m_w, kDifferences},
                                                                                   {m_w, kDifferences}},
          m_dv{{m_w, kDifferences}, {m_w, kDifferences}, {m_w, kDifferences}}, m_gh(m_w, kRing),
          m_gv(m_w, kRing), m_rh(m_w, kRing), m_rv(m_w, kRing), m_dir(size_t(kRing) * size_t(m_w + 4), 0u)
    {
        std::copy(parity, parity + 8, m_parity);
        std::copy(colour, colour + 8, m_colour);
    }

    void read(int r)
    {
        float* const c[3] = {m_c[0](r), m_c[1](r), m_c[2](r)};
        m_rows.read(r, c);
        for (float* row : c)
            margins(row);
        sites(r);
    }
    // A copied row keeps its colours, and its sensor values are those of its own row's phase,
    // which need not be the phase of the row it copies.
    void copyRow(int to, int from)
    {
        for (Rows& c : m_c)
            c.copy(to, from);
        sites(to);
    }
    void flush() { m_rows.flush(); }
    void write(int y)
    {
        const float* const c[3] = {m_c[0](y), m_c[1](y), m_c[2](y)};
        m_rows.write(y, c);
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
        edges(m_gh(r), m_w);
        edges(m_gv(r), m_w);
    }
    void rowSums(int r) { rowSums(r, 0, m_w); }
    void directions(int r) { directions(r, 0, m_w); }
    void pass6(int r)
    {
        pass6(r, 0, m_w);
        margins(m_c[1](r));
    }
    void pass7(int r)
    {
        pass7(r, 0, m_w);
        margins(m_c[2 - colourOf(r)](r));
    }
    void pass8(int y)
    {
        pass8(y, 0, m_w);
        margins(m_c[0](y));
        margins(m_c[2](y));
    }

    // The passes of output row y. From row 1 on they run in strips of columns (whole rows up to
    // kStrip pixels), so that on wider rows the rows they share stay in the cache. Within a strip,
    // each of the three stages (passes 1 to 4, the row sums to pass 6, passes 7 and 8) ends two
    // pixels short of the stage before it, which leaves every value a pass reads at x + 1 already
    // computed; a row's border copies follow once the pixels they copy are.
    void rowPasses(int y)
    {
        if (y == 0) {
            RunBayerRowPasses(*this, y);
            return;
        }
        int doneA = 0, doneB = 0, doneC = 0;
        while (doneC < m_w) {
            const int endA = std::min(doneA + kStrip, m_w);
            if (endA > doneA) {
                passes1To4(y, doneA, endA);
                if (doneA == 0) {
                    m_gh(y + 3)[-1] = m_gh(y + 3)[1];
                    m_gv(y + 3)[-1] = m_gv(y + 3)[1];
                }
                if (endA == m_w) {
                    m_gh(y + 3)[m_w] = m_gh(y + 3)[m_w - 2];
                    m_gv(y + 3)[m_w] = m_gv(y + 3)[m_w - 2];
                    for (int r = y + 4; r <= y + 6; ++r)
                        differenceEdges(r);
                }
                doneA = endA;
            }
            const int endB = doneA == m_w ? m_w : std::max(doneB, doneA - 2);
            if (endB > doneB) {
                sumsAndDirections(y, doneB, endB);
                pass6(y + 2, doneB, endB);
                if (doneB == 0)
                    leftMargins(m_c[1](y + 2));
                if (endB == m_w)
                    rightMargins(m_c[1](y + 2));
                doneB = endB;
            }
            const int endC = doneB == m_w ? m_w : std::max(doneC, doneB - 2);
            if (endC > doneC) {
                pass7(y + 1, doneC, endC);
                pass8(y, doneC, endC);
                doneC = endC;
            }
        }
        margins(m_c[2 - colourOf(y + 1)](y + 1));
        margins(m_c[0](y));
        margins(m_c[2](y));
    }

    // Green differences at the non-green pixels, 0 at the green ones.
    auto pass1Body(int r)
    {
        const float *s = m_s(r), *up = m_s(r - 1), *down = m_s(r + 1);
        float *h1 = m_dh[1](r), *v1 = m_dv[1](r);
        const int parity = parityOf(r);
        return [=](auto zero, int x) {
            using V = decltype(zero);
            const auto own = V::parityAt(x, parity);
            const V half = V::all(0.5f);
            const V here = V::load(s + x);
            choose(own, here - (V::load(s + x - 1) + V::load(s + x + 1)) * half, zero).store(h1 + x);
            choose(own, here - (V::load(up + x) + V::load(down + x)) * half, zero).store(v1 + x);
        };
    }
    void pass1(int r, int from, int to) { sweep(from, to, pass1Body(r)); }

    // The row and column colours at the green pixels, 0 at the others until the next pass sets
    // them: where neighbouring rows do not alternate their phases, that pass reads a row below
    // before its own pass, at non-green pixels.
    auto pass2Body(int r)
    {
        const int a = colourOf(r);
        const int b = 2 - a;
        const float *h1 = m_dh[1](r), *v1 = m_dv[1](r);
        const float *h1Up = m_dh[1](r - 1), *h1Down = m_dh[1](r + 1);
        const float *v1Up = m_dv[1](r - 1), *v1Down = m_dv[1](r + 1);
        float *ha = m_dh[a](r), *va = m_dv[a](r), *hb = m_dh[b](r), *vb = m_dv[b](r);
        const int parity = 1 - parityOf(r);
        return [=](auto zero, int x) {
            using V = decltype(zero);
            const auto green = V::parityAt(x, parity);
            const V minusHalf = V::all(-0.5f);
            choose(green, (V::load(h1 + x - 1) + V::load(h1 + x + 1)) * minusHalf, zero).store(ha + x);
            choose(green, (V::load(v1 + x - 1) + V::load(v1 + x + 1)) * minusHalf, zero).store(va + x);
            choose(green, (V::load(h1Up + x) + V::load(h1Down + x)) * minusHalf, zero).store(hb + x);
            choose(green, (V::load(v1Up + x) + V::load(v1Down + x)) * minusHalf, zero).store(vb + x);
        };
    }
    void pass2(int r, int from, int to) { sweep(from, to, pass2Body(r)); }

    // The opposite colour at the non-green pixels; their own colour stays the 0 of the pass before.
    auto pass3Body(int r)
    {
        const int c = colourOf(r);
        const int o = 2 - c;
        const float* hc = m_dh[c](r);
        float *ho = m_dh[o](r), *vo = m_dv[o](r);
        const float *vcUp = m_dv[c](r - 1), *vcDown = m_dv[c](r + 1);
        const float *voUp = m_dv[o](r - 1), *voDown = m_dv[o](r + 1);
        const int parity = parityOf(r);
        return [=]([[maybe_unused]] auto zero, int x) {
            using V = decltype(zero);
            const auto own = V::parityAt(x, parity);
            const V half = V::all(0.5f);
            const V h =
                ((V::load(ho + x + 1) - V::load(hc + x + 1)) + (V::load(ho + x - 1) - V::load(hc + x - 1))) *
                half;
            const V v =
                ((V::load(voDown + x) - V::load(vcDown + x)) + (V::load(voUp + x) - V::load(vcUp + x))) *
                half;
            choose(own, h, V::load(ho + x)).store(ho + x);
            choose(own, v, V::load(vo + x)).store(vo + x);
        };
    }
    void pass3(int r, int from, int to) { sweep(from, to, pass3Body(r)); }

    // Gradients of row r: the component differences along the row and the column, summed.
    auto pass4Body(int r)
    {
        const float* h[3] = {m_dh[0](r), m_dh[1](r), m_dh[2](r)};
        const float* up[3] = {m_dv[0](r - 1), m_dv[1](r - 1), m_dv[2](r - 1)};
        const float* down[3] = {m_dv[0](r + 1), m_dv[1](r + 1), m_dv[2](r + 1)};
        float *gh = m_gh(r), *gv = m_gv(r);
        return [=]([[maybe_unused]] auto zero, int x) {
            using V = decltype(zero);
            V sh = magnitude(V::load(h[0] + x + 1) - V::load(h[0] + x - 1));
            V sv = magnitude(V::load(down[0] + x) - V::load(up[0] + x));
            for (int k = 1; k < 3; ++k) {
                sh = sh + magnitude(V::load(h[k] + x + 1) - V::load(h[k] + x - 1));
                sv = sv + magnitude(V::load(down[k] + x) - V::load(up[k] + x));
            }
            sh.store(gh + x);
            sv.store(gv + x);
        };
    }
    void pass4(int r, int from, int to) { sweep(from, to, pass4Body(r)); }

    auto rowSumsBody(int r)
    {
        const float *gh = m_gh(r), *gv = m_gv(r);
        float *rh = m_rh(r), *rv = m_rv(r);
        return [=]([[maybe_unused]] auto zero, int x) {
            using V = decltype(zero);
            ((V::load(gh + x - 1) + V::load(gh + x)) + V::load(gh + x + 1)).store(rh + x);
            ((V::load(gv + x - 1) + V::load(gv + x)) + V::load(gv + x + 1)).store(rv + x);
        };
    }
    void rowSums(int r, int from, int to) { sweep(from, to, rowSumsBody(r)); }

    // Horizontal where the vertical sum is the larger one.
    auto directionsBody(int r)
    {
        const float *h0 = m_rh(r - 1), *h1 = m_rh(r), *h2 = m_rh(r + 1);
        const float *v0 = m_rv(r - 1), *v1 = m_rv(r), *v2 = m_rv(r + 1);
        uint32_t* dir = direction(r);
        return [=]([[maybe_unused]] auto zero, int x) {
            using V = decltype(zero);
            const V sh = (V::load(h0 + x) + V::load(h1 + x)) + V::load(h2 + x);
            const V sv = (V::load(v0 + x) + V::load(v1 + x)) + V::load(v2 + x);
            V::storeMask(dir + x, greater(sv, sh));
        };
    }
    void directions(int r, int from, int to) { sweep(from, to, directionsBody(r)); }

    // Passes 1 to 4 of output row y in one walk over the columns: each reads the row that the pass
    // before it is writing only at the pixel's own column, where that pass has just finished, and
    // the rows beside that pixel from earlier output rows.
    void passes1To4(int y, int from, int to)
    {
        const auto p1 = pass1Body(y + 6);
        const auto p2 = pass2Body(y + 5);
        const auto p3 = pass3Body(y + 4);
        const auto p4 = pass4Body(y + 3);
        sweep(from, to, [&](auto zero, int x) {
            p1(zero, x);
            p2(zero, x);
            p3(zero, x);
            p4(zero, x);
        });
    }
    // The row sums of gradient row y + 3 and the directions of row y + 2, which read those sums
    // at the pixel's own column; the sums' neighbours at x + 1 are one pixel short of the stage
    // before, which ends two pixels ahead.
    void sumsAndDirections(int y, int from, int to)
    {
        const auto sums = rowSumsBody(y + 3);
        const auto dirs = directionsBody(y + 2);
        sweep(from, to, [&](auto zero, int x) {
            sums(zero, x);
            dirs(zero, x);
        });
    }

    // Green at the non-green pixels along their direction.
    void pass6(int r, int from, int to)
    {
        const float *s = m_s(r), *up = m_s(r - 1), *down = m_s(r + 1), *up2 = m_s(r - 2), *down2 = m_s(r + 2);
        float* green = m_c[1](r);
        const uint32_t* dir = direction(r);
        const int parity = parityOf(r);
        sweepSites(parity, from, to, [&]([[maybe_unused]] auto zero, int x) {
            using V = decltype(zero);
            const V here = V::load(s + x);
            const auto [g1, g2, c1, c2] = line<V>(V::loadMask(dir + x), s, up, down, up2, down2, x);
            const V half = V::all(0.5f), one = V::all(1.0f), full = V::all(255.0f);
            const V e1 = g1 - (here + c1) * half;
            const V e2 = g2 - (here + c2) * half;
            const V across = magnitude(g1 - g2);
            const V w1 = one / ((across + magnitude(c1 - here)) * full * half + one);
            const V w2 = one / ((across + magnitude(c2 - here)) * full * half + one);
            const V value = atLeastZero(here + (e1 * w1 + e2 * w2) / (w1 + w2));
            choose(V::parityAt(x, parity), value, V::load(green + x)).store(green + x);
        });
    }

    // The opposite colour at the non-green pixels from their four diagonal neighbours.
    void pass7(int r, int from, int to)
    {
        const int o = 2 - colourOf(r);
        const float *s = m_s(r), *up = m_s(r - 1), *down = m_s(r + 1), *up2 = m_s(r - 2), *down2 = m_s(r + 2);
        const float *green = m_c[1](r), *greenUp = m_c[1](r - 1), *greenDown = m_c[1](r + 1);
        float* out = m_c[o](r);
        const int parity = parityOf(r);
        sweepSites(parity, from, to, [&]([[maybe_unused]] auto zero, int x) {
            using V = decltype(zero);
            const V weight = V::all(kWeight), one = V::all(1.0f);
            const V here = V::load(s + x);
            const V ul = V::load(up + x - 1), ur = V::load(up + x + 1);
            const V dl = V::load(down + x - 1), dr = V::load(down + x + 1);
            const V dUL = ul - V::load(greenUp + x - 1), dUR = ur - V::load(greenUp + x + 1);
            const V dDL = dl - V::load(greenDown + x - 1), dDR = dr - V::load(greenDown + x + 1);
            const V across1 = magnitude(dl - ur);
            const V across2 = magnitude(ul - dr);
            const V wDL = one / ((across1 + magnitude(V::load(down2 + x - 2) - here)) * weight + one);
            const V wUR = one / ((across1 + magnitude(V::load(up2 + x + 2) - here)) * weight + one);
            const V wUL = one / ((across2 + magnitude(V::load(up2 + x - 2) - here)) * weight + one);
            const V wDR = one / ((across2 + magnitude(V::load(down2 + x + 2) - here)) * weight + one);
            const V value = atLeastZero(V::load(green + x) + (dDL * wDL + dUR * wUR + dUL * wUL + dDR * wDR) /
                                                                 (wDL + wUR + wUL + wDR));
            choose(V::parityAt(x, parity), value, V::load(out + x)).store(out + x);
        });
    }

    // Red and blue at the green pixels from their two neighbours along the direction.
    void pass8(int y, int from, int to)
    {
        const int c = colourOf(y);
        const int o = 2 - c;
        const float *s = m_s(y), *up = m_s(y - 1), *down = m_s(y + 1), *up2 = m_s(y - 2), *down2 = m_s(y + 2);
        const float *green = m_c[1](y), *greenUp = m_c[1](y - 1), *greenDown = m_c[1](y + 1);
        const float *cUp = m_c[c](y - 1), *cDown = m_c[c](y + 1);
        float *outC = m_c[c](y), *outO = m_c[o](y);
        const uint32_t* dir = direction(y);
        const int parity = 1 - parityOf(y);
        sweepSites(parity, from, to, [&]([[maybe_unused]] auto zero, int x) {
            using V = decltype(zero);
            const V weight = V::all(kWeight), one = V::all(1.0f);
            const auto horizontal = V::loadMask(dir + x);
            const V here = V::load(s + x);
            const auto [sn1, sn2, f1, f2] = line<V>(horizontal, s, up, down, up2, down2, x);
            const V gn1 = choose(horizontal, V::load(green + x - 1), V::load(greenUp + x));
            const V gn2 = choose(horizontal, V::load(green + x + 1), V::load(greenDown + x));
            // The second colour of the neighbours, which the opposite-colour pass filled in.
            const V bn1 = choose(horizontal, V::load(outO + x - 1), V::load(cUp + x));
            const V bn2 = choose(horizontal, V::load(outO + x + 1), V::load(cDown + x));
            const V across = magnitude(sn1 - sn2);
            const V w1 = one / ((across + magnitude(f1 - here)) * weight + one);
            const V w2 = one / ((across + magnitude(f2 - here)) * weight + one);
            const V first = atLeastZero(here + ((sn1 - gn1) * w1 + (sn2 - gn2) * w2) / (w1 + w2));
            const V second = atLeastZero(here + ((bn1 - gn1) * w1 + (bn2 - gn2) * w2) / (w1 + w2));
            const auto own = V::parityAt(x, parity);
            // Along the row the first colour is the row's own, along the column the other one.
            const V toC = choose(horizontal, first, second);
            const V toO = choose(horizontal, second, first);
            choose(own, toC, V::load(outC + x)).store(outC + x);
            choose(own, toO, V::load(outO + x)).store(outO + x);
        });
    }

private:
    // The two neighbours of pixel x in row s and the two beyond them: along the row where
    // `horizontal` holds, else from the rows above and below.
    template <class V> struct Line {
        V n1, n2, f1, f2;
    };
    template <class V>
    static Line<V> line(typename V::Mask horizontal, const float* s, const float* up, const float* down,
                        const float* up2, const float* down2, int x)
    {
        return {choose(horizontal, V::load(s + x - 1), V::load(up + x)),
                choose(horizontal, V::load(s + x + 1), V::load(down + x)),
                choose(horizontal, V::load(s + x - 2), V::load(up2 + x)),
                choose(horizontal, V::load(s + x + 2), V::load(down2 + x))};
    }

    static constexpr int kInput = 16;
    // Strips of columns bound the rows in the cache on very wide rows only: on rows of 6000 pixels,
    // strips of 128 to 2048 columns ran slower than whole rows, each strip starting every pass and
    // its tails again.
    static constexpr int kStrip = 8192;
    // The difference planes hold the ten rows of start-up; the other rings a few rows.
    static constexpr int kRing = 8;
    static constexpr int kDifferences = 16;

    // The sensor values of row r: each pixel's value in the channel of its site's colour.
    void sites(int r)
    {
        const float* const c[3] = {m_c[0](r), m_c[1](r), m_c[2](r)};
        float* s = m_s(r);
        const int own = colourOf(r);
        const int parity = parityOf(r);
        int x = 0;
        if (m_vector) {
            const __m128 sites = Four::parityAt(0, parity);
            for (; x + 4 <= m_w; x += 4)
                _mm_storeu_ps(s + x, _mm_or_ps(_mm_and_ps(sites, _mm_loadu_ps(c[own] + x)),
                                               _mm_andnot_ps(sites, _mm_loadu_ps(c[1] + x))));
        }
        for (; x < m_w; ++x)
            s[x] = c[(x & 1) == parity ? own : 1][x];
        margins(s);
    }

    int parityOf(int r) const { return m_parity[uint32_t(r) & 7]; }
    int colourOf(int r) const { return m_colour[uint32_t(r) & 7]; }
    uint32_t* direction(int r) { return m_dir.data() + size_t(r & (kRing - 1)) * size_t(m_w + 4) + 2; }

    // The body for the pixels from `from` (even) to `to`: a vector's width at a time, then one at
    // a time; the argument is a zero of the width in use.
    template <class Body> void sweep(int from, int to, Body body)
    {
        int x = from;
        if (m_vector)
            for (; x + Wide::kWidth <= to; x += Wide::kWidth)
                body(Wide::all(0.0f), x);
        for (; x < to; ++x)
            body(One::all(0.0f), x);
    }

    // The body for the pixels of one column parity from `from` (even) to `to`: a vector's width of
    // them at a time, spread over twice as many pixels whose gathers reach two pixels past them on
    // either side, then
    // every pixel one at a time from there, the body choosing by parity.
    template <class Body> void sweepSites(int parity, int from, int to, Body body)
    {
        constexpr int kSpan = 2 * WideSpread::kWidth;
        int x = from;
        if (m_vector)
            for (; x + parity + kSpan - 1 <= to && x + parity + kSpan <= m_w; x += kSpan)
                body(WideSpread::all(0.0f), x + parity);
        for (; x < to; ++x)
            body(One::all(0.0f), x);
    }

    // The mosaic repeats with period two past the sides.
    void margins(float* row)
    {
        leftMargins(row);
        rightMargins(row);
    }
    static void leftMargins(float* row)
    {
        row[-2] = row[0];
        row[-1] = row[1];
    }
    void rightMargins(float* row)
    {
        row[m_w] = row[m_w - 2];
        row[m_w + 1] = row[m_w - 1];
    }
    void differenceEdges(int r)
    {
        for (int k = 0; k < 3; ++k) {
            edges(m_dh[k](r), m_w);
            edges(m_dv[k](r), m_w);
        }
    }

    RgbFloatRows m_rows;
    int m_w;
    bool m_vector;
    int m_parity[8];
    int m_colour[8];
    Rows m_s;
    Rows m_c[3];
    Rows m_dh[3];
    Rows m_dv[3];
    Rows m_gh;
    Rows m_gv;
    Rows m_rh;
    Rows m_rv;
    std::vector<uint32_t> m_dir;
};
