// The Bayer kernel on colour planes, included by RawDeMosaicBayer.cpp once for each vector road:
// inside a namespace that names the vector types `Wide` (neighbouring pixels) and `WideSpread`
// (the sites of one colour in a row), after One, Four, Rows, edges and kWeight. Every road runs the
// same operations in the same order, so all give the same floats.

// The kernel on planes: the sensor values, each colour and each component of the two difference
// planes in rows of their own, so that every neighbour is a contiguous load. Passes 1 to 4 and the
// row sums work on rows split by column parity and compute only the halves their formulas fill;
// the later passes compute at every pixel, or at the sites of one colour, and keep the result
// where the pixel's colour calls for it.
class BayerPlanes {
public:
    BayerPlanes(PixelPlane& plane, const int parity[8], const int colour[8], bool vector)
        : m_rows(plane), m_w(plane.width()), m_vector(vector),
          m_s(m_w, kInput), m_c{{m_w, kInput}, {m_w, kInput}, {m_w, kInput}},
          m_sh(m_w, kInput), m_dh{{m_w, kDifferences}, {m_w, kDifferences}, {m_w, kDifferences}},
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
        halfEdges(m_gh, r);
        halfEdges(m_gv, r);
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
                    leftEdge(m_gh, y + 3);
                    leftEdge(m_gv, y + 3);
                }
                if (endA == m_w) {
                    rightEdge(m_gh, y + 3);
                    rightEdge(m_gv, y + 3);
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
        const float *s = m_sh(r, p), *left = m_sh(r, 1 - p) + p - 1, *up = m_sh(r - 1, p),
                    *down = m_sh(r + 1, p);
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
    void pass1(int r, int from, int to) { sweepHalves(from, to, pass1Body(r)); }

    // The row and column colours at the green pixels; the opposite colour's half at the others is
    // 0 until the next pass sets it: where neighbouring rows do not alternate their phases, that
    // pass reads a row below before its own pass, at non-green pixels.
    auto pass2Body(int r)
    {
        const int a = colourOf(r);
        const int b = 2 - a;
        const int p = parityOf(r), g = 1 - p;
        const float *h1 = m_dh[1](r, p) + g - 1, *v1 = m_dv[1](r, p) + g - 1;
        const float *h1Up = m_dh[1](r - 1, g), *h1Down = m_dh[1](r + 1, g);
        const float *v1Up = m_dv[1](r - 1, g), *v1Down = m_dv[1](r + 1, g);
        float *ha = m_dh[a](r, g), *va = m_dv[a](r, g), *hb = m_dh[b](r, g), *vb = m_dv[b](r, g);
        float *hbSites = m_dh[b](r, p), *vbSites = m_dv[b](r, p);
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
    // rows above and below have it.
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
            int n = 0;
            t.vertical = 0;
            for (int k = 0; k < 3; ++k) {
                // Half q's neighbours along the row are entries j + q - 1 and j + q of the other
                // half.
                if (!zeroHalf(k, r, 1 - q))
                    t.h[n++] = m_dh[k](r, 1 - q) + q - 1;
                if (!zeroHalf(k, r - 1, q) || !zeroHalf(k, r + 1, q)) {
                    t.up[t.vertical] = m_dv[k](r - 1, q);
                    t.down[t.vertical++] = m_dv[k](r + 1, q);
                }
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
        uint32_t* dir = direction(r);
        return [=](auto zero, int j, bool odd) {
            using V = decltype(zero);
            typename V::Mask m[2];
            for (int q = 0; q < 2; ++q) {
                const V sh = (V::load(h[q][0] + j) + V::load(h[q][1] + j)) + V::load(h[q][2] + j);
                const V sv = (V::load(v[q][0] + j) + V::load(v[q][1] + j)) + V::load(v[q][2] + j);
                m[q] = greater(sv, sh);
            }
            V::storeMaskPair(dir + 2 * j, m[0], m[1], odd);
        };
    }
    void directions(int r, int from, int to) { sweepHalves(from, to, directionsBody(r)); }

    // Passes 1 to 4 of output row y in one walk over the columns: each reads the row that the pass
    // before it is writing only at the pixel's own column, where that pass has just finished, and
    // the rows beside that pixel from earlier output rows.
    void passes1To4(int y, int from, int to)
    {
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
        // The halves from pixel -2 to pixel w + 1.
        float *even = m_sh(r, 0) - 1, *odd = m_sh(r, 1) - 1;
        const float* from = s - 2;
        const int n = m_w + 4;
        int i = 0;
        if (m_vector)
            for (; i + 8 <= n; i += 8) {
                const __m128 a = _mm_loadu_ps(from + i), b = _mm_loadu_ps(from + i + 4);
                _mm_storeu_ps(even + i / 2, _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
                _mm_storeu_ps(odd + i / 2, _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
            }
        for (; i < n; i += 2) {
            even[i / 2] = from[i];
            if (i + 1 < n)
                odd[i / 2] = from[i + 1];
        }
    }

    int parityOf(int r) const { return m_parity[uint32_t(r) & 7]; }
    // Whether half q of difference component k in row r holds 0: green's at the green pixels, the
    // row's own colour at its sites.
    bool zeroHalf(int k, int r, int q) const { return q == parityOf(r) ? k == colourOf(r) : k == 1; }
    int colourOf(int r) const { return m_colour[uint32_t(r) & 7]; }
    uint32_t* direction(int r) { return m_dir.data() + size_t(r & (kRing - 1)) * size_t(m_w + 4) + 2; }

    // The body for the entries of both halves that hold the pixels from `from` (even) to `to`: a
    // vector's width at a time while the odd half has as many, then one at a time; the arguments
    // are a zero of the width in use, the entry, and whether the odd half has it.
    template <class Body> void sweepHalves(int from, int to, Body body)
    {
        int j = from / 2;
        const int evenEnd = (to + 1) / 2, oddEnd = to / 2;
        if (m_vector)
            for (; j + Wide::kWidth <= oddEnd; j += Wide::kWidth)
                body(Wide::all(0.0f), j, true);
        for (; j < evenEnd; ++j)
            body(One::all(0.0f), j, j < oddEnd);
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
    int m_parity[8];
    int m_colour[8];
    Rows m_s;
    Rows m_c[3];
    Halves m_sh;
    Halves m_dh[3];
    Halves m_dv[3];
    Halves m_gh;
    Halves m_gv;
    Halves m_rh;
    Halves m_rv;
    std::vector<uint32_t> m_dir;
};
