// The X-Trans demosaic kernel on synthetic mosaics: a whole-image reference written from the
// method's stages in double precision against the streaming kernel, and the cases whose answer
// is known without it (flat and row-wise grey, short and narrow planes, a cancel).

#include "formats/FileFormatError.h"
#include "formats/raw/RawDeMosaicXTrans.h"
#include "frame/ProgressData.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/CancelAtStep.h"
#include "support/RawTestImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <vector>

using namespace Zenfa::DataStorage;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::Document::FileFormat::FileFormatError;

namespace {

// The usual X-Trans layout, and the same shifted by three columns and two rows.
const char kRows[6][7] = {"110112", "112110", "201021", "112110", "110112", "021201"};

QByteArray xtransPattern(int dx, int dy)
{
    QByteArray bytes(36, '\0');
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            bytes[r * 6 + c] = char(kRows[(r + dy) % 6][(c + dx) % 6] - '0');
    return bytes;
}

using Image = vftest::RawImage;
using vftest::imageOf;
using vftest::planeOf;

int colourAt(const QByteArray& pattern, int x, int y)
{
    return pattern[(y % 6) * 6 + x % 6];
}

// The value in the channel of the site's colour and 0 in the others, as the sensor readers leave
// it; with `everywhere` the value fills all three channels.
Image mosaic(int w, int h, const QByteArray& pattern, const std::function<float(int, int)>& value,
             bool everywhere = false)
{
    Image image;
    image.w = w;
    image.h = h;
    image.rgb.assign(size_t(w) * h * 3, 0.0f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k)
                if (everywhere || k == colourAt(pattern, x, y))
                    image.at(x, y, k) = value(x, y);
    return image;
}

// The method over the whole image, one stage over all rows before the next, in double. Rows
// above the image repeat rows 1 and 0 and rows below the last two rows, each with the colours of
// the row it repeats; columns outside repeat with the period six.
class XTransReference {
public:
    XTransReference(const Image& in, const QByteArray& pattern) : m_w(in.w), m_h(in.h), m_pattern(pattern)
    {
        m_raw = m_dh = m_dv = m_ch = m_cv = Plane(m_w, m_h, 3);
        m_ga = m_gb = Plane(m_w, m_h, 1);
        for (int r = -kPad; r < m_h + kPad; ++r)
            for (int x = 0; x < m_w; ++x)
                for (int k = 0; k < 3; ++k)
                    m_raw.at(x, r)[k] = in.at(x, source(r), k);
        for (int r = -kPad; r < m_h + kPad; ++r)
            m_raw.borders(r, m_w, -1);
    }

    // With `upward` the fourth and fifth stages run from the bottom row to the top, as in the pass
    // that makes the top rows. The order matters only where the mirrored rows above the image
    // break the pattern: there a block green's vertical neighbour may be green, so that the fourth
    // stage writes a green difference that later rows read, and the fifth stage reads the
    // estimates of red and blue sites above and below.
    Image run(bool upward = false)
    {
        for (int r = -6; r < m_h + 6; ++r)
            stage1(r);
        for (int r = -6; r < m_h + 6; ++r)
            stage2(r);
        for (int r = -5; r < m_h + 5; ++r)
            stage3(r);
        for (int i = -5; i < m_h + 5; ++i)
            stage4(upward ? m_h - 1 - i : i);
        for (int i = -3; i < m_h + 3; ++i)
            stage5(upward ? m_h + 2 - (i + 3) : i);
        for (int r = -2; r < m_h + 2; ++r)
            stage6(r);
        Image out;
        out.w = m_w;
        out.h = m_h;
        out.rgb.resize(size_t(m_w) * m_h * 3);
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) {
                double sa = 0.0, sb = 0.0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        sa += m_ga.at(x + dx, y + dy)[0];
                        sb += m_gb.at(x + dx, y + dy)[0];
                    }
                const double* pick = sa <= sb ? m_ch.at(x, y) : m_cv.at(x, y);
                for (int k = 0; k < 3; ++k)
                    out.at(x, y, k) = float(pick[k]);
            }
        return out;
    }

private:
    static constexpr int kPad = 10;

    struct Plane {
        Plane() = default;
        Plane(int w, int h, int n) : w(w), n(n), v(size_t(w + 4) * size_t(h + 2 * kPad) * n, 0.0) {}
        double* at(int x, int r) { return &v[((size_t(r + kPad) * (w + 4)) + size_t(x + 2)) * n]; }
        // Entry k of the border columns (all entries for k = -1).
        void borders(int r, int width, int k)
        {
            const int from[4][2] = {{-2, 4}, {-1, 5}, {width, width - 6}, {width + 1, width - 5}};
            for (const auto& f : from)
                for (int j = 0; j < n; ++j)
                    if (k < 0 || j == k)
                        at(f[0], r)[j] = at(f[1], r)[j];
        }
        int w = 0, n = 0;
        std::vector<double> v;
    };

    int source(int r) const
    {
        if (r < 0)
            return (-r) % 2 == 1 ? 1 : 0;
        if (r >= m_h)
            return (r - m_h) % 2 == 1 ? m_h - 1 : m_h - 2;
        return r;
    }
    int c(int x, int r) const { return colourAt(m_pattern, ((x % 6) + 6) % 6, source(r)); }
    bool g(int x, int r) const { return c(x, r) == 1; }
    double K(int x, int r) { return m_raw.at(x, r)[c(x, r)]; }
    double G(int x, int r) { return m_raw.at(x, r)[1]; }

    void stage1(int r)
    {
        for (int x = 0; x < m_w; ++x) {
            double* dh = m_dh.at(x, r);
            double* dv = m_dv.at(x, r);
            if (g(x, r))
                continue;
            if (g(x - 1, r) && g(x + 1, r))
                dh[1] = K(x, r) - (G(x - 1, r) + G(x + 1, r)) / 2;
            if (g(x, r - 1) && g(x, r + 1))
                dv[1] = K(x, r) - (G(x, r - 1) + G(x, r + 1)) / 2;
        }
        m_dh.borders(r, m_w, 1);
        m_dv.borders(r, m_w, 1);
    }

    void stage2(int r)
    {
        for (int x = 0; x < m_w; ++x) {
            if (g(x, r))
                continue;
            if (g(x - 1, r) != g(x + 1, r))
                m_dh.at(x, r)[1] = g(x - 1, r) ? K(x, r) - (2 * G(x - 1, r) + G(x + 2, r)) / 3
                                               : K(x, r) - (G(x - 2, r) + 2 * G(x + 1, r)) / 3;
            if (g(x, r - 1) != g(x, r + 1))
                m_dv.at(x, r)[1] = g(x, r - 1) ? K(x, r) - (2 * G(x, r - 1) + G(x, r + 2)) / 3
                                               : K(x, r) - (G(x, r - 2) + 2 * G(x, r + 1)) / 3;
        }
        m_dh.borders(r, m_w, 1);
        m_dv.borders(r, m_w, 1);
    }

    void stage3(int r)
    {
        for (int x = 0; x < m_w; ++x) {
            if (!g(x, r) || g(x - 1, r) || c(x - 1, r) != c(x + 1, r))
                continue;
            const int c1 = c(x - 1, r), c2 = c(x, r - 1);
            m_dh.at(x, r)[c1] = K(x, r) - (m_raw.at(x - 1, r)[c1] + m_raw.at(x + 1, r)[c1]) / 2;
            m_dv.at(x, r)[c1] = -(m_dv.at(x - 1, r)[1] + m_dv.at(x + 1, r)[1]) / 2;
            m_dh.at(x, r)[c2] = -(m_dh.at(x, r - 1)[1] + m_dh.at(x, r + 1)[1]) / 2;
            m_dv.at(x, r)[c2] = K(x, r) - (m_raw.at(x, r - 1)[c2] + m_raw.at(x, r + 1)[c2]) / 2;
        }
        m_dh.borders(r, m_w, -1);
        m_dv.borders(r, m_w, -1);
    }

    void stage4(int r)
    {
        for (int x = 0; x < m_w; ++x) {
            if (!g(x, r) || c(x - 1, r) == c(x + 1, r))
                continue;
            // The sides of the non-green neighbours, by the tests in their order.
            int sh, sv;
            if (!g(x - 1, r) && !g(x, r - 1))
                sh = -1, sv = -1;
            else if (!g(x + 1, r) && !g(x, r - 1))
                sh = 1, sv = -1;
            else
                sh = g(x - 1, r) || g(x, r + 1) ? 1 : -1, sv = 1;
            for (Plane* d : {&m_dh, &m_dv}) {
                auto dg = [&](int qx, int qr) { return d->at(qx, qr)[1]; };
                d->at(x, r)[c(x + sh, r)] =
                    -(dg(x + sh, r) + dg(x - sh, r + sv) / 2 + dg(x - 2 * sh, r - sv) / 4 + dg(x, r - 2 * sv) / 8) /
                    1.875;
                d->at(x, r)[c(x, r + sv)] =
                    -(dg(x, r + sv) + dg(x + sh, r - sv) / 2 + dg(x - sh, r - 2 * sv) / 4 + dg(x - 2 * sh, r) / 8) /
                    1.875;
            }
        }
        m_dh.borders(r, m_w, -1);
        m_dv.borders(r, m_w, -1);
    }

    void stage5(int r)
    {
        for (int x = 0; x < m_w; ++x) {
            const int o = c(x, r);
            const double k = K(x, r);
            double* dh = m_dh.at(x, r);
            double* dv = m_dv.at(x, r);
            double* ch = m_ch.at(x, r);
            double* cv = m_cv.at(x, r);
            if (o == 1) {
                ch[0] = std::max(0.0, k - dh[0]);
                ch[1] = k;
                ch[2] = std::max(0.0, k - dh[2]);
                cv[0] = std::max(0.0, k - dv[0]);
                cv[1] = k;
                cv[2] = std::max(0.0, k - dv[2]);
                continue;
            }
            const int t = 2 - o;
            dh[o] = dv[o] = 0;
            auto e = [&](Plane& d, int qx, int qr) { return d.at(qx, qr)[t] - d.at(qx, qr)[o]; };
            if (c(x - 1, r) == c(x + 1, r))
                dh[t] = (e(m_dh, x - 1, r) + e(m_dh, x + 1, r)) / 2;
            else if (g(x - 1, r))
                dh[t] = (e(m_dh, x - 1, r) + (e(m_dh, x + 1, r - 1) + e(m_dh, x + 1, r + 1)) / 2) / 2;
            else
                dh[t] = ((e(m_dh, x - 1, r - 1) + e(m_dh, x - 1, r + 1)) / 2 + e(m_dh, x + 1, r)) / 2;
            if (c(x, r - 1) == c(x, r + 1))
                dv[t] = (e(m_dv, x, r - 1) + e(m_dv, x, r + 1)) / 2;
            else if (g(x, r - 1))
                dv[t] = (e(m_dv, x, r - 1) + (e(m_dv, x - 1, r + 1) + e(m_dv, x + 1, r + 1)) / 2) / 2;
            else
                dv[t] = ((e(m_dv, x - 1, r - 1) + e(m_dv, x + 1, r - 1)) / 2 + e(m_dv, x, r + 1)) / 2;
            ch[t] = k - dh[t];
            ch[o] = k;
            ch[1] = k - dh[1];
            cv[t] = k - dv[t];
            cv[o] = k;
            cv[1] = k - dv[1];
        }
    }

    void stage6(int r)
    {
        for (int x = 0; x < m_w; ++x) {
            double a = 0, b = 0;
            for (int k = 0; k < 3; ++k) {
                a += std::fabs(m_ch.at(x + 1, r)[k] - m_ch.at(x - 1, r)[k]);
                b += std::fabs(m_cv.at(x, r + 1)[k] - m_cv.at(x, r - 1)[k]);
            }
            m_ga.at(x, r)[0] = a;
            m_gb.at(x, r)[0] = b;
        }
        m_ga.borders(r, m_w, -1);
        m_gb.borders(r, m_w, -1);
    }

    int m_w, m_h;
    QByteArray m_pattern;
    Plane m_raw, m_dh, m_dv, m_ch, m_cv, m_ga, m_gb;
};

float rowsDifference(const Image& a, const Image& b, int from, int to)
{
    float most = 0.0f;
    for (int y = from; y < to; ++y)
        for (int x = 0; x < a.w; ++x)
            for (int k = 0; k < 3; ++k)
                most = std::max(most, std::fabs(a.at(x, y, k) - b.at(x, y, k)));
    return most;
}

void expectOwnSamplesKept(const Image& out, const Image& in, const QByteArray& pattern)
{
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) {
            const int k = colourAt(pattern, x, y);
            ASSERT_EQ(out.at(x, y, k), in.at(x, y, k)) << x << "," << y;
        }
}

} // namespace

// Random mosaics of 13 to 40 rows and 6 to 40 columns in two pattern phases. The rows the
// downward pass makes (6 and below) agree with the reference to float rounding, and rows 0 and 1
// with the reference whose fifth stage runs upward; rows 2 to 5 come from the upward pass before
// its pipeline has filled (the first stages have not run on rows 7 to 10 when they are decided),
// so they are only checked to keep their own samples.
TEST(RawDeMosaicXTrans, AgreesWithTheWholeImageReference)
{
    std::mt19937 random(113);
    std::uniform_int_distribution<int> rows(13, 40), columns(6, 40);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    float worst = 0.0f;
    for (int trial = 0; trial < 16; ++trial) {
        const int w = trial == 0 ? 6 : columns(random), h = trial == 1 ? 13 : rows(random);
        const QByteArray pattern = trial % 2 ? xtransPattern(3, 2) : xtransPattern(0, 0);
        SCOPED_TRACE(testing::Message() << w << " x " << h << " phase " << trial % 2);
        const Image in = mosaic(w, h, pattern, [&](int, int) { return value(random); });
        PixelPlane plane = planeOf(in);
        DeMosaicXTrans(plane, pattern, nullptr);
        const Image out = imageOf(plane);
        const float difference = std::max(rowsDifference(out, XTransReference(in, pattern).run(true), 0, 2),
                                          rowsDifference(out, XTransReference(in, pattern).run(), 6, h));
        EXPECT_LT(difference, 2e-6f);
        worst = std::max(worst, difference);
        expectOwnSamplesKept(out, in, pattern);
        for (float v : out.rgb)
            ASSERT_TRUE(std::isfinite(v));
    }
    RecordProperty("worst", testing::PrintToString(worst));
}

// Both candidates are the level itself wherever every channel holds it.
TEST(RawDeMosaicXTrans, FlatGreyStaysFlat)
{
    const QByteArray pattern = xtransPattern(0, 0);
    for (int h : {13, 14, 31}) {
        SCOPED_TRACE(h);
        PixelPlane plane = planeOf(mosaic(17, h, pattern, [](int, int) { return 0.375f; }, true));
        DeMosaicXTrans(plane, pattern, nullptr);
        for (float v : imageOf(plane).rgb)
            ASSERT_EQ(v, 0.375f);
    }
}

// Horizontal gradients are 0 inside the rows, so the horizontal candidate, which has no error,
// wins everywhere but next to the outer columns (whose candidate neighbours outside are 0).
TEST(RawDeMosaicXTrans, GreyVaryingByRowIsExactAwayFromTheOuterColumns)
{
    const QByteArray pattern = xtransPattern(0, 0);
    auto level = [](int, int y) { return 0.05f + 0.03f * float(y % 9) + 0.01f * float(y / 9); };
    for (bool everywhere : {false, true}) {
        SCOPED_TRACE(everywhere);
        const int w = 20, h = 27;
        PixelPlane plane = planeOf(mosaic(w, h, pattern, level, everywhere));
        DeMosaicXTrans(plane, pattern, nullptr);
        const Image out = imageOf(plane);
        for (int y = 0; y < h; ++y)
            for (int x = 2; x < w - 2; ++x)
                for (int k = 0; k < 3; ++k)
                    ASSERT_NEAR(out.at(x, y, k), level(x, y), 1e-6f) << x << "," << y << "," << k;
    }
}

TEST(RawDeMosaicXTrans, GreenSitesNeverGetNegativeRedOrBlue)
{
    const QByteArray pattern = xtransPattern(0, 0);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> dark(0, 9);
    // Isolated bright sites in the dark push the estimates far below 0.
    const Image in = mosaic(30, 24, pattern, [&](int, int) { return dark(random) == 0 ? 1.0f : 0.01f; });
    PixelPlane plane = planeOf(in);
    DeMosaicXTrans(plane, pattern, nullptr);
    const Image out = imageOf(plane);
    bool negativeElsewhere = false;
    for (int y = 0; y < in.h; ++y)
        for (int x = 0; x < in.w; ++x) {
            if (colourAt(pattern, x, y) == 1) {
                ASSERT_GE(out.at(x, y, 0), 0.0f) << x << "," << y;
                ASSERT_GE(out.at(x, y, 2), 0.0f) << x << "," << y;
            } else {
                negativeElsewhere = negativeElsewhere || std::min({out.at(x, y, 0), out.at(x, y, 1), out.at(x, y, 2)}) < 0.0f;
            }
        }
    EXPECT_TRUE(negativeElsewhere) << "red and blue sites keep their negative estimates";
}

// Seven rows, five columns, a short pattern or one naming a fourth colour leave the plane as it
// was; eight to twelve rows run, the upward pass reading past the bottom, and the rows the
// downward pass makes agree with the reference.
TEST(RawDeMosaicXTrans, SmallPlanesAndUnusablePatterns)
{
    const QByteArray pattern = xtransPattern(0, 0);
    QByteArray fourth = pattern;
    fourth[7] = 3;
    const struct Case {
        int w, h;
        QByteArray pattern;
        bool runs;
    } cases[] = {{9, 7, pattern, false},         {5, 20, pattern, false}, {9, 20, pattern.left(35), false},
                 {9, 20, fourth, false},         {6, 8, pattern, true},   {11, 9, pattern, true},
                 {7, 12, pattern, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " pattern " << c.pattern.size());
        const Image in = mosaic(c.w, c.h, pattern, [](int x, int y) { return 0.1f + 0.02f * float(x + 2 * y); });
        PixelPlane plane = planeOf(in);
        DeMosaicXTrans(plane, c.pattern, nullptr);
        const Image out = imageOf(plane);
        if (!c.runs) {
            EXPECT_EQ(out.rgb, in.rgb);
            continue;
        }
        EXPECT_NE(out.rgb, in.rgb);
        expectOwnSamplesKept(out, in, pattern);
        EXPECT_LT(rowsDifference(out, XTransReference(in, pattern).run(), 6, c.h), 2e-6f);
        for (float v : out.rgb)
            ASSERT_TRUE(std::isfinite(v));
    }
}

// The upward pass counts nothing; a cancel after row k of the downward pass leaves rows 0 to k
// demosaiced and the rest mosaic, and closes the kernel's stage.
TEST(RawDeMosaicXTrans, CancelLeavesFinishedRowsAbove)
{
    const QByteArray pattern = xtransPattern(0, 0);
    std::mt19937 random(9);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    const Image in = mosaic(14, 22, pattern, [&](int, int) { return value(random); });
    PixelPlane done = planeOf(in);
    DeMosaicXTrans(done, pattern, nullptr);
    const Image full = imageOf(done);
    for (int k : {1, 7, 15}) {
        SCOPED_TRACE(k);
        PixelPlane plane = planeOf(in);
        vftest::CancelAtStep progress(k);
        progress.pushStage();
        const size_t depth = progress.stages.size();
        EXPECT_THROW(DeMosaicXTrans(plane, pattern, &progress), FileFormatError);
        EXPECT_EQ(progress.stages.size(), depth);
        const Image out = imageOf(plane);
        const int written = std::max(6, k + 1);
        for (int y = 0; y < in.h; ++y)
            for (int x = 0; x < in.w; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(out.at(x, y, c), y < written ? full.at(x, y, c) : in.at(x, y, c)) << x << "," << y;
        ProgressData::popStage(&progress);
    }
}
