/*
 * Interpolates an X-Trans mosaic in place, streaming its rows through ring buffers. Each step of
 * XTransKernel takes in one row, runs seven stages on rows nearer and nearer to the output row
 * and, once the stages have filled up, writes one finished row. Colour differences are built first
 * for both directions, then a full-colour candidate per direction, then the gradients that choose
 * between them. The stages share the rings, so their order is fixed, and the downward pass starts
 * from the differences that the upward pass left there.
 */
#include "formats/raw/RawDeMosaicXTrans.h"

#include "formats/FileFormatHelpers.h"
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

constexpr int kGreen = 1;

// Rows of `Floats`-float pixels for columns -2 to width + 1, in a ring indexed by image row (rows
// above the image have negative numbers). Zero-filled once.
template <int Floats>
class PeriodRows {
public:
    PeriodRows(int width, int count)
        : m_stride(size_t(width) + 4), m_count(count), m_data(m_stride * Floats * size_t(count), 0.0f)
    {
    }
    // Rows m_count apart share a slot, so a row lasts only until that slot is written again.
    float* at(int r, int x) { return m_data.data() + (size_t(slot(r)) * m_stride + size_t(x + 2)) * Floats; }
    void copyRow(int to, int from)
    {
        std::memcpy(at(to, -2), at(from, -2), sizeof(float) * Floats * m_stride);
    }
    // The four border columns from the columns one pattern period inside.
    void borders(int r, int w)
    {
        // Source and copy lie six columns apart, so each border column has the colour the pattern
        // gives its place.
        std::memcpy(at(r, -2), at(r, 4), sizeof(float) * Floats);
        std::memcpy(at(r, -1), at(r, 5), sizeof(float) * Floats);
        std::memcpy(at(r, w), at(r, w - 6), sizeof(float) * Floats);
        std::memcpy(at(r, w + 1), at(r, w - 5), sizeof(float) * Floats);
    }
    // The same for entry k of each pixel only.
    void borders(int r, int w, int k)
    {
        at(r, -2)[k] = at(r, 4)[k];
        at(r, -1)[k] = at(r, 5)[k];
        at(r, w)[k] = at(r, w - 6)[k];
        at(r, w + 1)[k] = at(r, w - 5)[k];
    }

private:
    // The remainder of a negative r is negative in C++, so m_count is added: with 8 rows, row -1
    // gives -1 + 8 = 7.
    int slot(int r) const { return ((r % m_count) + m_count) % m_count; }
    size_t m_stride;
    int m_count;
    std::vector<float> m_data;
};

class XTransKernel {
public:
    // The difference rings hold 13 rows so that rows 6 to -6, which the upward pass starts in
    // turn, are still there when the downward pass begins. Candidates and gradients are needed
    // over three neighbouring rows at a time, so three are enough for them.
    XTransKernel(PixelPlane& plane, const QByteArray& pattern)
        : m_plane(plane), m_format(RgbSet, -3), m_w(plane.width()), m_h(plane.height()), m_raw(m_w, 8),
          m_dh(m_w, 13), m_dv(m_w, 13), m_ch(m_w, 3), m_cv(m_w, 3), m_ga(m_w, 3), m_gb(m_w, 3),
          m_out(size_t(m_w) * 3), m_colours(size_t(m_w + 4) * 6)
    {
        // Each pattern row's colours over columns -2 to W + 1.
        for (int r = 0; r < 6; ++r)
            for (int x = -2; x < m_w + 2; ++x)
                m_colours[size_t(r) * size_t(m_w + 4) + size_t(x + 2)] = uint8_t(pattern[r * 6 + ((x % 6) + 6) % 6]);
    }

    // The upward pass writes nothing for c = 12 to 6, while the stages fill up, and the downward
    // pass likewise nothing for rows 0 to 5, which are finished by then.
    void run(ProgressData* progress)
    {
        // Upward over the top 13 rows; rows past the bottom of a short plane read as nothing.
        for (int r = 12; r >= 6; --r)
            read(r);
        for (int c = 12; c >= 0; --c) {
            if (c >= 7)
                read(c - 7);
            else
                m_raw.copyRow(c - 7, c - 5);
            stages(c, -1);
            if (c <= 5)
                write(c);
        }

        // The upward pass leaves the raw ring on rows -7 to 0, so the top rows are read again.
        // Rows 0 to 5 are full colour by now, but the stages use a pixel's own channel, which
        // still holds its sample.
        for (int r = 0; r <= 6; ++r)
            read(r);
        ProgressSteps steps(progress, m_h);
        for (int y = 0; y < m_h; ++y) {
            if (y + 7 < m_h)
                read(y + 7);
            else
                m_raw.copyRow(y + 7, y + 5);
            stages(y, 1);
            if (y >= 6)
                write(y);
            StepProgress(steps);
        }
    }

private:
    // Stage k of a step works on the row 7 - k rows ahead of the output row c in the direction
    // of the pass.
    void stages(int c, int ahead)
    {
        // The order matters: gradients compares candidates as far as row c + 2 * ahead, and decide
        // sums gradients as far as row c + ahead, both made in this same step.
        symmetricGreen(c + 6 * ahead);
        oneSidedGreen(c + 5 * ahead);
        loneGreens(c + 4 * ahead);
        blockGreens(c + 3 * ahead);
        candidates(c + 2 * ahead);
        gradients(c + ahead);
        decide(c);
    }

    // Rows outside the plane hold copies of rows 1 and 0 (above) or of the last two rows (below),
    // and take the colours of the row they copy.
    int patternRow(int r) const
    {
        // Row -1 copies row 1 and row -2 copies row 0; with m_h = 10, rows 10 and 11 copy rows 8
        // and 9. The copyRow calls in run place the samples by the same rule, and the two must
        // agree or samples would be taken for the wrong colour.
        if (r < 0)
            return (-r) % 2 == 1 ? 1 : 0;
        if (r >= m_h)
            return (r - m_h) % 2 == 1 ? m_h - 1 : m_h - 2;
        return r;
    }
    // The colours of row r, indexed by the column from -2 to W + 1.
    const uint8_t* colours(int r) const { return m_colours.data() + size_t(patternRow(r) % 6) * size_t(m_w + 4) + 2; }
    float G(int x, int r) { return m_raw.at(r, x)[kGreen]; }

    void read(int r)
    {
        tGetData<PixelPlane>(m_plane, IRect(0, r, m_w, r + 1), m_raw.at(r, 0), 12u * uint32_t(m_w), m_format);
        m_raw.borders(r, m_w);
    }
    void write(int r)
    {
        tSetData<PixelPlane>(m_plane, IRect(0, r, m_w, r + 1), m_out.data(), 12u * uint32_t(m_w), m_format);
    }

    // Starts a row's differences: clears what the ring slot held, then, where both neighbours in a
    // direction are green, sets the green entry to the sample less their mean. Other sites stay
    // zero until oneSidedGreen.
    void symmetricGreen(int r)
    {
        const uint8_t *cu = colours(r - 1), *c = colours(r), *cd = colours(r + 1);
        for (int x = 0; x < m_w; ++x) {
            float* dh = m_dh.at(r, x);
            float* dv = m_dv.at(r, x);
            std::fill(dh, dh + 3, 0.0f);
            std::fill(dv, dv + 3, 0.0f);
            if (c[x] == kGreen)
                continue;
            const float k = m_raw.at(r, x)[c[x]];
            if (c[x - 1] == kGreen && c[x + 1] == kGreen)
                dh[kGreen] = k - (G(x - 1, r) + G(x + 1, r)) * 0.5f;
            if (cu[x] == kGreen && cd[x] == kGreen)
                dv[kGreen] = k - (G(x, r - 1) + G(x, r + 1)) * 0.5f;
        }
        m_dh.borders(r, m_w, kGreen);
        m_dv.borders(r, m_w, kGreen);
    }

    // The adjacent green counts twice the one two places away on the other side: 0.3 at x - 1 and
    // 0.6 at x + 2 estimate 0.4, so a sample of 0.5 leaves 0.1.
    void oneSidedGreen(int r)
    {
        const uint8_t *cu = colours(r - 1), *c = colours(r), *cd = colours(r + 1);
        for (int x = 0; x < m_w; ++x) {
            if (c[x] == kGreen)
                continue;
            const float k = m_raw.at(r, x)[c[x]];
            const bool left = c[x - 1] == kGreen, right = c[x + 1] == kGreen;
            if (left && !right)
                m_dh.at(r, x)[kGreen] = k - (2.0f * G(x - 1, r) + G(x + 2, r)) / 3.0f;
            else if (right && !left)
                m_dh.at(r, x)[kGreen] = k - (G(x - 2, r) + 2.0f * G(x + 1, r)) / 3.0f;
            const bool up = cu[x] == kGreen, down = cd[x] == kGreen;
            if (up && !down)
                m_dv.at(r, x)[kGreen] = k - (2.0f * G(x, r - 1) + G(x, r + 2)) / 3.0f;
            else if (down && !up)
                m_dv.at(r, x)[kGreen] = k - (G(x, r - 2) + 2.0f * G(x, r + 1)) / 3.0f;
        }
        m_dh.borders(r, m_w, kGreen);
        m_dv.borders(r, m_w, kGreen);
    }

    // Greens between two sites of one colour.
    void loneGreens(int r)
    {
        const uint8_t *cu = colours(r - 1), *c = colours(r);
        for (int x = 0; x < m_w; ++x) {
            if (c[x] != kGreen)
                continue;
            const int c1 = c[x - 1];
            if (c1 == kGreen || c1 != c[x + 1])
                continue;
            const int c2 = cu[x];
            const float k = m_raw.at(r, x)[kGreen];
            float* dh = m_dh.at(r, x);
            float* dv = m_dv.at(r, x);
            // c1 is the colour to the left and right, c2 the one above. In the direction where a
            // colour lies its samples are averaged directly; in the other, the neighbours' green
            // differences are averaged and negated, since they are colour less green and this site
            // needs green less colour.
            dh[c1] = k - (m_raw.at(r, x - 1)[c1] + m_raw.at(r, x + 1)[c1]) * 0.5f;
            dv[c1] = -(m_dv.at(r, x - 1)[kGreen] + m_dv.at(r, x + 1)[kGreen]) * 0.5f;
            dh[c2] = -(m_dh.at(r - 1, x)[kGreen] + m_dh.at(r + 1, x)[kGreen]) * 0.5f;
            dv[c2] = k - (m_raw.at(r - 1, x)[c2] + m_raw.at(r + 1, x)[c2]) * 0.5f;
        }
        m_dh.borders(r, m_w);
        m_dv.borders(r, m_w);
    }

    // Greens with one green and one other horizontal neighbour: the missing colours from the green
    // differences of four sites, weights 1, 1/2, 1/4 and 1/8, normalised by their sum 1.875.
    void blockGreens(int r)
    {
        const uint8_t *cu = colours(r - 1), *c = colours(r), *cd = colours(r + 1);
        for (int x = 0; x < m_w; ++x) {
            if (c[x] != kGreen || c[x - 1] == c[x + 1])
                continue;
            const bool left = c[x - 1] == kGreen, right = c[x + 1] == kGreen;
            const bool up = cu[x] == kGreen, down = cd[x] == kGreen;
            int sh = 1, sv = 1;
            // sh and sv point to the neighbours that are not green, +1 being right and down; a
            // site with green to the left and above keeps both at +1.
            if (!left && !up) {
                sh = -1;
                sv = -1;
            } else if (!right && !up) {
                sv = -1;
            } else if (!left && !down) {
                sh = -1;
            }
            const int ch = c[x + sh], cv = (sv > 0 ? cd : cu)[x];
            for (PeriodRows<3>* d : {&m_dh, &m_dv}) {
                // Only green entries are read and only the other two written, so the sites of a
                // row don't disturb each other. Rows two away are read, which oneSidedGreen has
                // already reached.
                auto dg = [d](int qx, int qr) { return d->at(qr, qx)[kGreen]; };
                // The divisor's sign turns colour less green into green less colour: four
                // differences of 0.2 add up to 0.375 and give -0.2.
                const float h = (((dg(x, r - 2 * sv) * 0.5f + dg(x - 2 * sh, r - sv)) * 0.5f + dg(x - sh, r + sv)) *
                                     0.5f +
                                 dg(x + sh, r)) /
                                -1.875f;
                const float v = (((dg(x - 2 * sh, r) * 0.5f + dg(x - sh, r - 2 * sv)) * 0.5f + dg(x + sh, r - sv)) *
                                     0.5f +
                                 dg(x, r + sv)) /
                                -1.875f;
                float* p = d->at(r, x);
                p[ch] = h;
                p[cv] = v;
            }
        }
        m_dh.borders(r, m_w);
        m_dv.borders(r, m_w);
    }

    void candidates(int r)
    {
        const uint8_t *cu = colours(r - 1), *c = colours(r), *cd = colours(r + 1);
        for (int x = 0; x < m_w; ++x) {
            const int o = c[x];
            const float k = m_raw.at(r, x)[o];
            float* dh = m_dh.at(r, x);
            float* dv = m_dv.at(r, x);
            float* ch = m_ch.at(r, x);
            float* cv = m_cv.at(r, x);
            if (o == kGreen) {
                ch[0] = std::max(0.0f, k - dh[0]);
                ch[1] = k;
                ch[2] = std::max(0.0f, k - dh[2]);
                cv[0] = std::max(0.0f, k - dv[0]);
                cv[1] = k;
                cv[2] = std::max(0.0f, k - dv[2]);
                continue;
            }
            const int t = 2 - o;
            dh[o] = 0.0f;
            dv[o] = 0.0f;
            auto eh = [&](int qx, int qr) {
                const float* q = m_dh.at(qr, qx);
                // At a green site the entries are green less t and green less o, so this is o less
                // t with the green cancelled, just what dh[t] means at a site of colour o.
                return q[t] - q[o];
            };
            auto ev = [&](int qx, int qr) {
                const float* q = m_dv.at(qr, qx);
                return q[t] - q[o];
            };
            // Where one side isn't green, the mean of the pixels above and below that neighbour
            // stands in for it.
            const int left = c[x - 1], right = c[x + 1];
            if (left == right)
                dh[t] = (eh(x - 1, r) + eh(x + 1, r)) * 0.5f;
            else if (left == kGreen)
                dh[t] = (eh(x - 1, r) + (eh(x + 1, r - 1) + eh(x + 1, r + 1)) * 0.5f) * 0.5f;
            else
                dh[t] = ((eh(x - 1, r - 1) + eh(x - 1, r + 1)) * 0.5f + eh(x + 1, r)) * 0.5f;
            const int up = cu[x], down = cd[x];
            if (up == down)
                dv[t] = (ev(x, r - 1) + ev(x, r + 1)) * 0.5f;
            else if (up == kGreen)
                dv[t] = (ev(x, r - 1) + (ev(x - 1, r + 1) + ev(x + 1, r + 1)) * 0.5f) * 0.5f;
            else
                dv[t] = ((ev(x - 1, r - 1) + ev(x + 1, r - 1)) * 0.5f + ev(x, r + 1)) * 0.5f;
            ch[t] = k - dh[t];
            ch[o] = k;
            ch[kGreen] = k - dh[kGreen];
            cv[t] = k - dv[t];
            cv[o] = k;
            cv[kGreen] = k - dv[kGreen];
        }
    }

    // Each direction is judged on its own candidate: m_ch between columns x - 1 and x + 1, m_cv
    // between rows r - 1 and r + 1.
    void gradients(int r)
    {
        for (int x = 0; x < m_w; ++x) {
            const float* l = m_ch.at(r, x - 1);
            const float* rr = m_ch.at(r, x + 1);
            const float* u = m_cv.at(r - 1, x);
            const float* d = m_cv.at(r + 1, x);
            *m_ga.at(r, x) = (std::fabs(rr[0] - l[0]) + std::fabs(rr[1] - l[1])) + std::fabs(rr[2] - l[2]);
            *m_gb.at(r, x) = (std::fabs(d[0] - u[0]) + std::fabs(d[1] - u[1])) + std::fabs(d[2] - u[2]);
        }
        m_ga.borders(r, m_w);
        m_gb.borders(r, m_w);
    }

    void decide(int r)
    {
        for (int x = 0; x < m_w; ++x) {
            float sa = 0.0f, sb = 0.0f;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    sa += *m_ga.at(r + dy, x + dx);
                    sb += *m_gb.at(r + dy, x + dx);
                }
            const float* pick = sa <= sb ? m_ch.at(r, x) : m_cv.at(r, x);
            std::memcpy(&m_out[size_t(x) * 3], pick, 12);
        }
    }

    PixelPlane& m_plane;
    PixelFormat m_format;
    int m_w;
    int m_h;
    PeriodRows<3> m_raw;
    // Entry j of a pixel is its own sample less its colour j as estimated along the row, so sample
    // less entry gives the colour back; m_dv is the same along the column.
    PeriodRows<3> m_dh;
    PeriodRows<3> m_dv;
    PeriodRows<3> m_ch;
    PeriodRows<3> m_cv;
    PeriodRows<1> m_ga;
    PeriodRows<1> m_gb;
    std::vector<float> m_out;
    std::vector<uint8_t> m_colours;
};

} // namespace

void DeMosaicXTrans(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    // The border columns copy columns one period inside, so a row needs six.
    if (plane.height() < 8 || plane.width() < 6 || pattern.size() < 36)
        return;
    // A colour number indexes the three floats of a pixel, so 3 would reach into the next one; the
    // cast turns a negative char into 128 or more, which is refused as well.
    for (int i = 0; i < 36; ++i)
        if (uint8_t(pattern[i]) > 2)
            return;
    XTransKernel(plane, pattern).run(progress);
}

} // namespace Zenfa::DataStorage
