// The demosaic kernels on synthetic mosaics: a whole-image reference written from the method's
// formulas in double precision against the streaming kernels, and the cases whose answer is
// known without it (flat fields, grey edges, a bright point, short planes, a cancel).

#include "formats/FileFormatError.h"
#include "formats/raw/RawCfaPattern.h"
#include "formats/raw/RawDeMosaic.h"
#include "formats/raw/RawDeMosaicBayer.h"
#include "formats/raw/RawDeMosaicRows.h"
#include "frame/ProgressData.h"
#include "pixels/DataConvert.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/CancelAtStep.h"
#include "support/RawTestImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <cmath>
#include <functional>
#include <iostream>
#include <iterator>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

using namespace Zenfa::DataStorage;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::Document::FileFormat::FileFormatError;

namespace {

// The four Bayer phases as 2 x 8 pattern bytes.
QByteArray bayerPattern(int phase)
{
    static const int quads[4][4] = {{0, 1, 1, 2}, {1, 0, 2, 1}, {1, 2, 0, 1}, {2, 1, 1, 0}};
    QByteArray bytes(16, '\0');
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 2; ++c)
            bytes[r * 2 + c] = char(quads[phase][(r & 1) * 2 + c]);
    return bytes;
}

using Image = vftest::RawImage;
using vftest::imageOf;
using vftest::planeOf;

// A mosaic: the value in the channel of the site's colour, 0 in the others.
Image mosaic(int w, int h, const QByteArray& pattern, const std::function<float(int, int)>& value)
{
    Image image;
    image.w = w;
    image.h = h;
    image.rgb.assign(size_t(w) * h * 3, 0.0f);
    const CfaPattern2x8 lookup(pattern);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.at(x, y, lookup.Color(uint32_t(x), uint32_t(y))) = value(x, y);
    return image;
}

// The method over the whole image at once, in double. Rows above the image repeat rows 0 and 1
// (the row above row 0 follows row 1 through every pass); rows below repeat the mosaic two rows
// up; columns outside repeat with period two.
class BayerReference {
public:
    BayerReference(const Image& in, const QByteArray& pattern) : m_w(in.w), m_h(in.h), m_lookup(pattern)
    {
        m_rows = m_h + 12;
        m_v.assign(size_t(m_rows) * m_w * 3, 0.0);
        m_dh = m_dv = m_v;
        m_gh.assign(size_t(m_rows) * m_w, 0.0);
        m_gv = m_gh;
        m_dir.assign(size_t(m_rows) * m_w, false);
        for (int r = -5; r < m_h + 6; ++r)
            for (int x = 0; x < m_w; ++x) {
                const int c = colour(x, r);
                v(x, r)[c] = in.rgb[(size_t(source(r)) * m_w + x) * 3 + c];
            }
    }

    Image run()
    {
        for (int r = -4; r <= m_h + 5; ++r)
            for (int x = 0; x < m_w; ++x) {
                if (green(x, r))
                    continue;
                dh(x, r)[1] = S(x, r) - (S(x - 1, r) + S(x + 1, r)) * 0.5;
                dv(x, r)[1] = S(x, r) - (S(x, r - 1) + S(x, r + 1)) * 0.5;
            }
        for (int r = -3; r <= m_h + 4; ++r)
            for (int x = 0; x < m_w; ++x) {
                if (!green(x, r))
                    continue;
                const int a = rowColour(r), b = 2 - a;
                dh(x, r)[a] = (dh(x - 1, r)[1] + dh(x + 1, r)[1]) * -0.5;
                dv(x, r)[a] = (dv(x - 1, r)[1] + dv(x + 1, r)[1]) * -0.5;
                dh(x, r)[b] = (dh(x, r - 1)[1] + dh(x, r + 1)[1]) * -0.5;
                dv(x, r)[b] = (dv(x, r - 1)[1] + dv(x, r + 1)[1]) * -0.5;
            }
        for (int r = -2; r <= m_h + 3; ++r)
            for (int x = 0; x < m_w; ++x) {
                if (green(x, r))
                    continue;
                const int c = rowColour(r), o = 2 - c;
                dh(x, r)[c] = dv(x, r)[c] = 0;
                dh(x, r)[o] = ((dh(x + 1, r)[o] - dh(x + 1, r)[c]) + (dh(x - 1, r)[o] - dh(x - 1, r)[c])) * 0.5;
                dv(x, r)[o] = ((dv(x, r + 1)[o] - dv(x, r + 1)[c]) + (dv(x, r - 1)[o] - dv(x, r - 1)[c])) * 0.5;
            }
        for (int r = -1; r <= m_h + 2; ++r)
            for (int x = 0; x < m_w; ++x) {
                double h = 0, v = 0;
                for (int k = 0; k < 3; ++k) {
                    h += std::fabs(dh(x + 1, r)[k] - dh(x - 1, r)[k]);
                    v += std::fabs(dv(x, r + 1)[k] - dv(x, r - 1)[k]);
                }
                gh(x, r) = h;
                gv(x, r) = v;
            }
        for (int r = 0; r <= m_h + 1; ++r)
            for (int x = 0; x < m_w; ++x) {
                double sh = 0, sv = 0;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dx = -1; dx <= 1; ++dx) {
                        sh += gh(x + dx, r + dr);
                        sv += gv(x + dx, r + dr);
                    }
                m_dir[index(x, r)] = sv > sh;
            }
        for (int r = 0; r <= m_h + 1; ++r)
            for (int x = 0; x < m_w; ++x) {
                if (green(x, r))
                    continue;
                const double s = S(x, r);
                const bool hz = m_dir[index(x, r)];
                const double g1 = hz ? S(x - 1, r) : S(x, r - 1), g2 = hz ? S(x + 1, r) : S(x, r + 1);
                const double c1 = hz ? S(x - 2, r) : S(x, r - 2), c2 = hz ? S(x + 2, r) : S(x, r + 2);
                const double e1 = g1 - (s + c1) * 0.5, e2 = g2 - (s + c2) * 0.5;
                const double w1 = 1 / ((std::fabs(g1 - g2) + std::fabs(c1 - s)) * 127.5 + 1);
                const double w2 = 1 / ((std::fabs(g1 - g2) + std::fabs(c2 - s)) * 127.5 + 1);
                v(x, r)[1] = std::max(0.0, s + (e1 * w1 + e2 * w2) / (w1 + w2));
            }
        for (int r = 0; r <= m_h; ++r)
            for (int x = 0; x < m_w; ++x) {
                if (green(x, r))
                    continue;
                const double s = S(x, r);
                const int o = 2 - colour(x, r);
                auto d = [&](int px, int py) { return S(px, py) - v(px, py)[1]; };
                const double across1 = std::fabs(S(x - 1, r + 1) - S(x + 1, r - 1));
                const double across2 = std::fabs(S(x - 1, r - 1) - S(x + 1, r + 1));
                const double wDL = 1 / ((across1 + std::fabs(S(x - 2, r + 2) - s)) * 127.5 + 1);
                const double wUR = 1 / ((across1 + std::fabs(S(x + 2, r - 2) - s)) * 127.5 + 1);
                const double wUL = 1 / ((across2 + std::fabs(S(x - 2, r - 2) - s)) * 127.5 + 1);
                const double wDR = 1 / ((across2 + std::fabs(S(x + 2, r + 2) - s)) * 127.5 + 1);
                v(x, r)[o] = std::max(0.0, v(x, r)[1] + (d(x - 1, r + 1) * wDL + d(x + 1, r - 1) * wUR +
                                                         d(x - 1, r - 1) * wUL + d(x + 1, r + 1) * wDR) /
                                                            (wDL + wUR + wUL + wDR));
            }
        Image out;
        out.w = m_w;
        out.h = m_h;
        out.rgb.resize(size_t(m_w) * m_h * 3);
        for (int y = 0; y < m_h; ++y)
            for (int x = 0; x < m_w; ++x) {
                double px[3] = {v(x, y)[0], v(x, y)[1], v(x, y)[2]};
                if (green(x, y)) {
                    const double s = S(x, y);
                    const bool hz = m_dir[index(x, y)];
                    const int n1x = hz ? x - 1 : x, n1y = hz ? y : y - 1, n2x = hz ? x + 1 : x, n2y = hz ? y : y + 1;
                    const int f1x = hz ? x - 2 : x, f1y = hz ? y : y - 2, f2x = hz ? x + 2 : x, f2y = hz ? y : y + 2;
                    const int a = hz ? rowColour(y) : 2 - rowColour(y), b = 2 - a;
                    const double w1 = 1 / ((std::fabs(S(n1x, n1y) - S(n2x, n2y)) + std::fabs(S(f1x, f1y) - s)) * 127.5 + 1);
                    const double w2 = 1 / ((std::fabs(S(n1x, n1y) - S(n2x, n2y)) + std::fabs(S(f2x, f2y) - s)) * 127.5 + 1);
                    const double g1 = v(n1x, n1y)[1], g2 = v(n2x, n2y)[1];
                    px[a] = std::max(0.0, s + ((S(n1x, n1y) - g1) * w1 + (S(n2x, n2y) - g2) * w2) / (w1 + w2));
                    px[b] = std::max(0.0, s + ((v(n1x, n1y)[b] - g1) * w1 + (v(n2x, n2y)[b] - g2) * w2) / (w1 + w2));
                }
                for (int k = 0; k < 3; ++k)
                    out.rgb[(size_t(y) * m_w + x) * 3 + k] = float(px[k]);
            }
        return out;
    }

private:
    int source(int r) const
    {
        if (r < 0)
            return (-r) % 2 == 1 ? 1 : 0;
        while (r >= m_h)
            r -= 2;
        return r;
    }
    // The row a read of row r sees: the row above row 0 is row 1 throughout.
    int row(int r) const { return r == -1 ? 1 : r; }
    int col(int x) const { return x < 0 ? x + 2 : x >= m_w ? x - 2 : x; }
    size_t index(int x, int r) const { return size_t(r + 5) * m_w + col(x); }
    size_t input(int x, int r) const { return index(x, row(r)); }
    int colour(int x, int r) const { return m_lookup.Color(uint32_t(col(x)), uint32_t(r + 800)); }
    bool green(int x, int r) const { return colour(x, r) == 1; }
    int rowColour(int r) const { return green(0, r) ? colour(1, r) : colour(0, r); }
    double* v(int x, int r) { return &m_v[input(x, r) * 3]; }
    double* dh(int x, int r) { return &m_dh[index(x, r) * 3]; }
    double* dv(int x, int r) { return &m_dv[index(x, r) * 3]; }
    double& gh(int x, int r) { return m_gh[index(x, r)]; }
    double& gv(int x, int r) { return m_gv[index(x, r)]; }
    double S(int x, int r) { return v(x, r)[colour(x, r)]; }

    int m_w, m_h, m_rows;
    CfaPattern2x8 m_lookup;
    std::vector<double> m_v, m_dh, m_dv, m_gh, m_gv;
    std::vector<bool> m_dir;
};

float maxDifference(const Image& a, const Image& b)
{
    float most = 0.0f;
    for (size_t i = 0; i < a.rgb.size(); ++i)
        most = std::max(most, std::fabs(a.rgb[i] - b.rgb[i]));
    return most;
}

// Trials on random sides of 8 to 40 with values in 0..1: the body gets the trial's number, sides
// and a value source and returns the trial's largest difference; the worst of them is returned.
template <class Body>
float worstOverRandomMosaics(unsigned seed, int trials, const Body& body)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> side(8, 40);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    const std::function<float()> next = [&] { return value(random); };
    float worst = 0.0f;
    for (int trial = 0; trial < trials; ++trial) {
        const int w = side(random), h = side(random);
        worst = std::max(worst, body(trial, w, h, next));
    }
    return worst;
}

} // namespace

// Random mosaics of 8 to 40 rows and columns, every phase: the streaming kernel agrees with the
// whole-image reference to float rounding.
TEST(RawDeMosaicBayer, AgreesWithTheWholeImageReference)
{
    const float worst = worstOverRandomMosaics(112, 24, [](int trial, int w, int h, const std::function<float()>& value) {
        const int phase = trial % 4;
        SCOPED_TRACE(testing::Message() << w << " x " << h << " phase " << phase);
        const QByteArray pattern = bayerPattern(phase);
        const Image in = mosaic(w, h, pattern, [&](int, int) { return value(); });
        PixelPlane plane = planeOf(in);
        DeMosaicBayer(plane, pattern, nullptr);
        const float difference = maxDifference(imageOf(plane), BayerReference(in, pattern).run());
        EXPECT_LT(difference, 2e-6f);
        return difference;
    });
    RecordProperty("worst", testing::PrintToString(worst));
}

TEST(RawDeMosaicBayer, KnownFields)
{
    const QByteArray pattern = bayerPattern(0);
    const struct Case {
        const char* what;
        int w, h;
        std::function<float(int, int)> value;
        std::function<float(int, int)> grey; // the expected grey of each pixel
    } cases[] = {
        {"flat", 17, 12, [](int, int) { return 0.4f; }, [](int, int) { return 0.4f; }},
        {"horizontal grey edge", 16, 16, [](int, int y) { return y < 7 ? 0.2f : 0.8f; },
         [](int, int y) { return y < 7 ? 0.2f : 0.8f; }},
        {"vertical grey edge, odd column", 15, 10, [](int x, int) { return x < 5 ? 0.9f : 0.1f; },
         [](int x, int) { return x < 5 ? 0.9f : 0.1f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelPlane plane = planeOf(mosaic(c.w, c.h, pattern, c.value));
        DeMosaicBayer(plane, pattern, nullptr);
        Image out = imageOf(plane);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                for (int k = 0; k < 3; ++k)
                    ASSERT_NEAR(out.at(x, y, k), c.grey(x, y), 1e-6f) << x << "," << y << "," << k;
    }
}

TEST(RawDeMosaicBayer, BrightPointNeverGivesNegativeValues)
{
    for (int phase = 0; phase < 4; ++phase) {
        const QByteArray pattern = bayerPattern(phase);
        const Image in = mosaic(13, 11, pattern, [](int x, int y) { return x == 6 && y == 5 ? 1.0f : 0.0f; });
        PixelPlane plane = planeOf(in);
        DeMosaicBayer(plane, pattern, nullptr);
        Image out = imageOf(plane);
        float brightest = 0.0f;
        for (float v : out.rgb) {
            ASSERT_GE(v, 0.0f);
            brightest = std::max(brightest, v);
        }
        EXPECT_EQ(out.at(6, 5, CfaPattern2x8(pattern).Color(6, 5)), 1.0f);
        EXPECT_GT(maxDifference(out, in), 0.0f) << "the neighbours take some of the light";
    }
}

TEST(RawDeMosaicBayer, SevenRowsStayMosaicEightAreDemosaiced)
{
    const QByteArray pattern = bayerPattern(1);
    for (int h : {1, 7, 8}) {
        SCOPED_TRACE(h);
        const Image in = mosaic(9, h, pattern, [](int x, int y) { return 0.1f + 0.05f * float(x + y); });
        PixelPlane plane = planeOf(in);
        DeMosaicBayer(plane, pattern, nullptr);
        const Image out = imageOf(plane);
        if (h < 8) {
            EXPECT_EQ(out.rgb, in.rgb);
            continue;
        }
        EXPECT_LT(maxDifference(out, BayerReference(in, pattern).run()), 2e-5f);
        for (size_t i = 0; i < out.rgb.size(); ++i)
            ASSERT_GT(out.rgb[i], 0.0f) << i;
    }
}

TEST(RawDeMosaicBayer, CancelLeavesFinishedRowsAbove)
{
    const QByteArray pattern = bayerPattern(2);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    const Image in = mosaic(20, 16, pattern, [&](int, int) { return value(random); });
    const Image full = BayerReference(in, pattern).run();
    for (int k : {0, 5, 14}) {
        SCOPED_TRACE(k);
        PixelPlane plane = planeOf(in);
        // Raised while row k is counted (before any row for k = 0): the test after row k stops.
        vftest::CancelAtStep progress(k == 0 ? -1 : k);
        progress.cancel = k == 0;
        progress.pushStage();
        const size_t depth = progress.stages.size();
        EXPECT_THROW(DeMosaicBayer(plane, pattern, &progress), FileFormatError);
        EXPECT_EQ(progress.stages.size(), depth);
        const Image out = imageOf(plane);
        for (int y = 0; y < in.h; ++y)
            for (int x = 0; x < in.w; ++x)
                for (int c = 0; c < 3; ++c) {
                    const size_t i = (size_t(y) * in.w + x) * 3 + c;
                    if (y <= k)
                        ASSERT_NEAR(out.rgb[i], full.rgb[i], 2e-5f) << x << "," << y;
                    else
                        ASSERT_EQ(out.rgb[i], in.rgb[i]) << x << "," << y;
                }
        ProgressData::popStage(&progress);
    }
}

// Patterns whose rows each alternate green with red or blue, in phases that do not alternate from
// row to row: the same phase on every row, red on every row, and rows in random phases.
std::vector<QByteArray> rowPhasePatterns()
{
    std::vector<QByteArray> patterns;
    QByteArray same(16, '\1'), red(16, '\1');
    for (int r = 0; r < 8; ++r) {
        same[r * 2 + 1] = 0;
        red[r * 2 + (r & 1)] = 0;
    }
    patterns.push_back(same);
    patterns.push_back(red);
    std::mt19937 random(31);
    for (int i = 0; i < 3; ++i) {
        QByteArray bytes(16, '\1');
        for (int r = 0; r < 8; ++r)
            bytes[r * 2 + int(random() % 2)] = char(random() % 2 ? 2 : 0);
        patterns.push_back(bytes);
    }
    return patterns;
}

// Patterns with rows that do not alternate green with red or blue, which the colour-plane form
// takes as the lookup does: rows of every kind among alternating ones (two greens, red and blue,
// red twice, blue and red, blue twice), green on every row, red and blue on every row, rows of any
// colours at random, and a pattern whose rows have green at both or at neither column.
std::vector<QByteArray> otherRowPatterns()
{
    std::vector<QByteArray> patterns;
    QByteArray mixed = bayerPattern(0);
    const char kinds[5][2] = {{1, 1}, {0, 2}, {0, 0}, {2, 0}, {2, 2}};
    for (int r = 1; r < 8; r += 2) {
        // Odd rows 1, 3, 5, 7 take the first four kinds, row 6 the last.
        mixed[r * 2] = kinds[r / 2][0];
        mixed[r * 2 + 1] = kinds[r / 2][1];
    }
    mixed[12] = kinds[4][0];
    mixed[13] = kinds[4][1];
    patterns.push_back(mixed);
    patterns.push_back(QByteArray(16, '\1'));
    QByteArray noGreen(16, '\0');
    for (int r = 0; r < 8; ++r)
        noGreen[r * 2 + 1] = 2;
    patterns.push_back(noGreen);
    std::mt19937 random(37);
    for (int i = 0; i < 3; ++i) {
        QByteArray bytes(16, '\1');
        for (int k = 0; k < 16; ++k)
            bytes[k] = char(random() % 3);
        patterns.push_back(bytes);
    }
    QByteArray bothOrNeither(16, '\1');
    for (int r = 0; r < 8; r += 2) {
        bothOrNeither[r * 2] = 2;
        bothOrNeither[r * 2 + 1] = 0;
    }
    patterns.push_back(bothOrNeither);
    return patterns;
}

// The picture demosaiced through the pattern lookup, then the colour-plane form eight, four and
// one pixel at a time, then the lookup form four pixels at a time, in that order.
std::vector<Image> everyForm(const Image& in, const QByteArray& pattern)
{
    std::vector<Image> out;
    for (BayerLoops loops : {BayerLoops::Lookup, BayerLoops::Vector, BayerLoops::Sse2, BayerLoops::OnePixel,
                             BayerLoops::LookupSse2}) {
        PixelPlane plane = planeOf(in);
        DeMosaicBayerWith(plane, pattern, nullptr, loops);
        out.push_back(imageOf(plane));
    }
    return out;
}

// The colour-plane form of the Bayer kernel, eight pixels at a time (where the processor has AVX2),
// four at a time and one at a time, and the lookup form four at a time, give the lookup form's
// floats (eight at a time where the processor has AVX2) bit for bit in every phase,
// in patterns whose rows take their phases one by one and in patterns with rows that do not
// alternate, at widths around the vector widths, at
// heights around the bands of rows, and on random sides, narrow and wide. The channels other than
// the site's own hold noise, which no form may read; zeros and ones give flat runs, ties of the
// direction sums and the clamps at 0.
TEST(RawDeMosaicBayer, PlaneFormsGiveTheLookupFloats)
{
    std::mt19937 random(29);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    std::uniform_int_distribution<int> side(8, 40);
    constexpr int b = RgbFloatRows::kBand;
    // Planes wider than a strip of columns (8192) go through two, the second a pixel and a vector
    // and a few pixels wide, in a few of the patterns; narrower ones take whole rows.
    std::vector<std::pair<int, int>> sides = {
        {4, 8},      {5, 9},          {6, 8},    {7, 11},  {8, 8},      {9, 12}, {13, 10},
        {15, 8},     {16, 9},         {17, 8},   {18, 9},  {31, 8},     {33, 9}, {130, 9},
        {255, 8},    {256, 9},        {387, 10}, {517, 8}, {19, b - 1}, {12, b}, {9, b + 1},
        {21, b + 7}, {10, 2 * b + 1}, {8193, 8}, {8203, 9}};
    for (int i = 0; i < 8; ++i)
        sides.emplace_back(side(random), side(random));
    std::vector<QByteArray> patterns = rowPhasePatterns();
    for (int phase = 0; phase < 4; ++phase)
        patterns.push_back(bayerPattern(phase));
    // The rows that do not alternate take values below 0 too, which float planes may hold: the
    // clamps at 0 then change the green pixels of a row of two greens.
    const size_t otherFrom = patterns.size();
    for (const QByteArray& other : otherRowPatterns())
        patterns.push_back(other);
    std::uniform_real_distribution<float> signedValue(-0.5f, 1.0f);
    int trial = 0;
    for (const auto& [w, h] : sides)
        for (size_t p = 0; p < patterns.size(); ++p, ++trial) {
            if (w > 8192 && p % 3 != 0)
                continue;
            SCOPED_TRACE(testing::Message() << w << " x " << h << " pattern " << p);
            const QByteArray& pattern = patterns[p];
            Image in;
            in.w = w;
            in.h = h;
            in.rgb.resize(size_t(w) * h * 3);
            for (size_t i = 0; i < in.rgb.size(); ++i)
                in.rgb[i] = (i + size_t(trial)) % 7 == 0    ? 0.0f
                            : (i + size_t(trial)) % 11 == 0 ? 1.0f
                            : p >= otherFrom                ? signedValue(random)
                                                            : value(random);
            const std::vector<Image> out = everyForm(in, pattern);
            EXPECT_NE(std::memcmp(out[0].rgb.data(), in.rgb.data(), in.rgb.size() * 4), 0);
            EXPECT_EQ(std::memcmp(out[1].rgb.data(), out[0].rgb.data(), in.rgb.size() * 4), 0);
            EXPECT_EQ(std::memcmp(out[2].rgb.data(), out[0].rgb.data(), in.rgb.size() * 4), 0);
            EXPECT_EQ(std::memcmp(out[3].rgb.data(), out[0].rgb.data(), in.rgb.size() * 4), 0);
            EXPECT_EQ(std::memcmp(out[4].rgb.data(), out[0].rgb.data(), in.rgb.size() * 4), 0);
        }
    if (!processorHasAvx2())
        std::cout << "no AVX2 on this processor: the eight-pixel road was not run\n";
}

// Rows that do not alternate write over their own sites, and along the row each pixel reads the
// value just written two to its left: the vector roads run such a row in chains of lanes, each
// lane a run of its own, and compute again the first pixels of each run from the run to their left.
// Rows far apart in value with little change along them make every pixel take the row, so that
// these chains reach across whole runs, from one run into the next and through the whole row; at
// widths around the lane counts, with a few pixels that take the column among them.
TEST(RawDeMosaicBayer, ChainsAlongRowsThatDoNotAlternateGiveTheLookupFloats)
{
    std::mt19937 random(43);
    std::uniform_real_distribution<float> noise(0.0f, 0.01f);
    for (int w : {4, 5, 9, 16, 17, 18, 33, 35, 66, 131}) {
        for (const QByteArray& pattern : otherRowPatterns()) {
            SCOPED_TRACE(testing::Message() << w << " pattern " << pattern.toHex().constData());
            Image in;
            in.w = w;
            in.h = 12;
            in.rgb.resize(size_t(w) * in.h * 3);
            for (int y = 0; y < in.h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int k = 0; k < 3; ++k)
                        in.at(x, y, k) = (y % 2 == 0 ? 0.1f : 0.9f) + x * 0.001f + noise(random) +
                                         (x % 13 == 7 && y % 3 == 0 ? 0.5f : 0.0f);
            const std::vector<Image> out = everyForm(in, pattern);
            for (size_t i = 1; i < out.size(); ++i)
                EXPECT_EQ(std::memcmp(out[i].rgb.data(), out[0].rgb.data(), in.rgb.size() * 4), 0) << "form " << i;
        }
    }
}

namespace {

// Values for the lookup road's pinned fingerprints, from a generator of our own so that every
// compiler and library draws the same: zeros, ones and values below 0 among values in 0..1.
Image fingerprintMosaic(int w, int h, uint32_t seed)
{
    Image in;
    in.w = w;
    in.h = h;
    in.rgb.resize(size_t(w) * h * 3);
    uint32_t state = seed;
    for (size_t i = 0; i < in.rgb.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        const uint32_t draw = state >> 8;
        in.rgb[i] = draw % 7 == 0 ? 0.0f : draw % 11 == 0 ? 1.0f : float(draw) / float(1u << 24) * 1.5f - 0.25f;
    }
    return in;
}

// FNV-1a over the floats' bytes.
uint64_t fingerprintOf(const Image& image)
{
    uint64_t hash = 14695981039346656037ull;
    const auto* bytes = reinterpret_cast<const unsigned char*>(image.rgb.data());
    for (size_t i = 0; i < image.rgb.size() * sizeof(float); ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

// The lookup road and every road on colour planes give the same bytes on small and odd
// sides, in every phase, with rows in phases of their own and rows that do not alternate. Planes
// narrower than four pixels take the lookup road only: their bytes, and those of the lookup road
// on the patterns with rows that do not alternate, are pinned as the road gave them when it went
// one pixel at a time.
TEST(RawDeMosaicBayer, LookupRoadKeepsItsBytes)
{
    std::vector<QByteArray> patterns;
    for (int phase = 0; phase < 4; ++phase)
        patterns.push_back(bayerPattern(phase));
    for (const QByteArray& pattern : rowPhasePatterns())
        patterns.push_back(pattern);
    for (const QByteArray& pattern : otherRowPatterns())
        patterns.push_back(pattern);
    const std::pair<int, int> sides[] = {{8, 8}, {9, 13}, {37, 21}, {4, 9}, {70, 10}};
    uint32_t seed = 1;
    for (const auto& [w, h] : sides)
        for (size_t p = 0; p < patterns.size(); ++p, ++seed) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << " pattern " << p);
            const Image in = fingerprintMosaic(w, h, seed);
            const std::vector<Image> out = everyForm(in, patterns[p]);
            EXPECT_NE(std::memcmp(out[0].rgb.data(), in.rgb.data(), in.rgb.size() * 4), 0);
            for (size_t i = 1; i < out.size(); ++i)
                EXPECT_EQ(std::memcmp(out[i].rgb.data(), out[0].rgb.data(), in.rgb.size() * 4), 0) << "form " << i;
        }
    // Widths 1 to 3 in every pattern, then the patterns with rows that do not alternate on wider
    // sides, in the order of `lookupOnly`.
    std::vector<std::tuple<int, int, size_t>> lookupOnly;
    for (int w = 1; w <= 3; ++w)
        for (size_t p = 0; p < patterns.size(); ++p)
            lookupOnly.emplace_back(w, 9 + w, p);
    for (const auto& [w, h] : {std::pair<int, int>{9, 13}, {37, 21}})
        for (size_t p = patterns.size() - otherRowPatterns().size(); p < patterns.size(); ++p)
            lookupOnly.emplace_back(w, h, p);
    const uint64_t fingerprints[] = {
        0xf23250bdc0518a5aull, 0x25303c5cd8606772ull, 0x49d3a1ffdebdecd2ull,
        0x1575c1df4f352ab5ull, 0xab42635b194f505cull, 0x8cb735db431205a4ull,
        0x5ecebb67045c1096ull, 0x711449d289e32eabull, 0x78742e1da765ce5full,
        0x4b5ccaa94fd96b5full, 0x128f2ff51b373dd3ull, 0x1375acf70906a6bfull,
        0x6e2e101d8c3b6954ull, 0xc000d83e210b6121ull, 0xc1a3225b7fd33365ull,
        0xd0c759f76130badfull, 0x1a9530ad2707d17bull, 0x21a5b465657cd2a9ull,
        0xb4ebe39212afaf44ull, 0x32dc0be9099d847cull, 0xc12899251962d44full,
        0x05ad29ed5ee1c582ull, 0x2f4ad94067aab61dull, 0x4217f0821bc426d2ull,
        0x04a1899f894031f1ull, 0x274f69370d3476a6ull, 0x9034f06aafc5792aull,
        0xb612d6e236140f9aull, 0x761cb2a918247272ull, 0xc722c372b40a7145ull,
        0x2d10d4fb7cc63851ull, 0xdfaba4c1cf0c445bull, 0xe91a62b2f5f5cf97ull,
        0x285766ab2c21c10cull, 0x9fe58ee16bc7abfcull, 0x1341fc701020ab7bull,
        0x1cd1227e1149f1c5ull, 0xb2df8d86c8ec7fbeull, 0x2396a502c12cf34bull,
        0x95c3924652855fcaull, 0x14916364cf63f402ull, 0xe1df4706548bf73eull,
        0x1e713815a088759full, 0xecb646a284f99b15ull, 0xff5445968ebc0cffull,
        0x8d5a93c319da53c5ull, 0x90e1015fb45f591bull, 0xf4ab883078c2493dull,
        0x236d1fee8a6d232aull, 0x75a3e8484dac4d13ull, 0x3c2b1fdcdfa3290dull,
        0xdfb0e4a0a3530e56ull, 0x76d4ffe3603941f3ull, 0xa3be6667c893e681ull,
        0xe89d3ea4fb4171ecull, 0x3dc0cdf9d8085fc7ull, 0x874b43e783b2acaeull,
        0x47f58cf845b1b494ull, 0x28c1fde89a035002ull, 0xe668ead7ecba8543ull,
        0x1db878e3f03eb012ull, 0x4dae7e8cda7059c0ull,
    };
    ASSERT_EQ(lookupOnly.size(), std::size(fingerprints));
    for (size_t i = 0; i < lookupOnly.size(); ++i) {
        const auto [w, h, p] = lookupOnly[i];
        SCOPED_TRACE(testing::Message() << w << " x " << h << " pattern " << p);
        const Image in = fingerprintMosaic(w, h, uint32_t(1000 + i));
        PixelPlane plane = planeOf(in);
        DeMosaicBayerWith(plane, patterns[p], nullptr, BayerLoops::Lookup);
        const uint64_t fingerprint = fingerprintOf(imageOf(plane));
        EXPECT_EQ(fingerprint, fingerprints[i]);
    }
}

// A 16-bit plane's rows move as the plane's own float moves do: read as its 16-bit to float rule,
// written back as its float to 16-bit rule, out-of-range values, NaN and ties included, at widths
// around the vector loops.
TEST(RawDeMosaicBayer, SixteenBitRowsMoveAsThePlanesFloatMoves)
{
    const float special[] = {0.0f,
                             1.0f,
                             -0.0f,
                             -0.5f,
                             1.5f,
                             2.0f,
                             std::numeric_limits<float>::quiet_NaN(),
                             1e10f,
                             -1e10f,
                             0.5f / 65535.0f,
                             1.5f / 65535.0f,
                             0.99999f,
                             1.00001f};
    const PixelFormat words(RgbSet, -2), floats(RgbSet, -3);
    std::mt19937 random(41);
    for (int w : {1, 2, 3, 5, 8, 11, 27, 37}) {
        SCOPED_TRACE(w);
        std::vector<uint16_t> samples(size_t(w) * 3);
        for (uint16_t& v : samples)
            v = uint16_t(random());
        samples[0] = 65535;
        PixelPlane plane(RgbSet, -2, ISize(w, 2), nullptr);
        tSetData<PixelPlane>(plane, IRect(0, 0, w, 1), samples.data(), 0, words);
        std::vector<float> expected(samples.size()), got(samples.size());
        tGetData<PixelPlane>(plane, IRect(0, 0, w, 1), expected.data(), 0, floats);
        RgbFloatRows rows(plane);
        rows.read(0, got.data());
        EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * 4), 0);
        std::vector<float> apart(samples.size());
        float* const channels[3] = {apart.data(), apart.data() + w, apart.data() + 2 * w};
        rows.read(0, channels);
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k)
                ASSERT_EQ(std::memcmp(&channels[k][x], &expected[size_t(x) * 3 + size_t(k)], 4), 0);

        std::vector<float> out(samples.size());
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = i % 2 ? special[(i / 2) % std::size(special)] : float(random() % 65536) / 65535.0f;
        PixelPlane theirs(RgbSet, -2, ISize(w, 2), nullptr);
        tSetData<PixelPlane>(theirs, IRect(0, 1, w, 2), out.data(), 0, floats);
        rows.write(1, out.data());
        rows.flush();
        std::vector<uint16_t> a(samples.size()), b(samples.size());
        tGetData<PixelPlane>(plane, IRect(0, 1, w, 2), a.data(), 0, words);
        tGetData<PixelPlane>(theirs, IRect(0, 1, w, 2), b.data(), 0, words);
        EXPECT_EQ(a, b);
        for (int x = 0; x < w; ++x)
            for (int k = 0; k < 3; ++k)
                channels[k][x] = out[size_t(x) * 3 + size_t(k)];
        rows.write(0, channels);
        rows.flush();
        tGetData<PixelPlane>(plane, IRect(0, 0, w, 1), a.data(), 0, words);
        EXPECT_EQ(a, b);
    }
}

// Rows split by column parity move as whole rows do: on 8-bit, 16-bit and float planes, halves
// read give the whole row's floats at their pixels, and halves written give the plane the samples
// that the whole row gives it, out-of-range values, NaN and ties included, at widths around the
// 16-bit loops' eight and sixteen samples; the 16-bit loops give the one-sample loop's values.
TEST(RawDeMosaicBayer, RowsSplitByColumnParityMoveAsWholeRows)
{
    const float special[] = {
        0.0f,  1.0f,   -0.0f,           -0.5f,           1.5f,     std::numeric_limits<float>::quiet_NaN(),
        1e10f, -1e10f, 0.5f / 65535.0f, 1.5f / 65535.0f, 0.99999f, 32768.5f / 65535.0f};
    const PixelFormat floats(RgbSet, -3);
    std::mt19937 random(67);
    for (int type : {-2, -3, -1})
        for (int w : {1, 2, 3, 7, 8, 9, 15, 16, 17, 24, 31, 32, 33, 50}) {
            SCOPED_TRACE(testing::Message() << type << " " << w);
            const size_t n = size_t(w) * 3;
            std::vector<float> values(n * 2), out(n);
            for (float& v : values)
                v = float(random() % 65536) / 65535.0f;
            for (size_t i = 0; i < n; ++i)
                out[i] = i % 3 ? special[i % std::size(special)] : float(random() % 65536) / 65535.0f;
            PixelPlane plane(RgbSet, type, ISize(w, 2), nullptr), theirs(RgbSet, type, ISize(w, 2), nullptr);
            tSetData<PixelPlane>(plane, IRect(0, 0, w, 2), values.data(), 0, floats);
            tSetData<PixelPlane>(theirs, IRect(0, 0, w, 2), values.data(), 0, floats);

            std::vector<float> whole(n), halves(n + 2, 9.0f);
            float* const channels[3] = {whole.data(), whole.data() + w, whole.data() + 2 * w};
            const size_t half = size_t(w + 1) / 2;
            float* const even[3] = {halves.data(), halves.data() + w, halves.data() + 2 * w};
            float* const odd[3] = {even[0] + half, even[1] + half, even[2] + half};
            // Pixel x of channel k in the halves.
            auto split = [&](int x, int k) -> float& {
                if (x % 2 == 0)
                    return even[k][x / 2];
                return odd[k][x / 2];
            };
            RgbFloatRows rows(plane), theirRows(theirs);
            theirRows.read(0, channels);
            rows.read(0, even, odd);
            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(std::memcmp(&split(x, k), &channels[k][x], 4), 0) << x << " " << k;
            EXPECT_EQ(halves[n], 9.0f);

            for (int x = 0; x < w; ++x)
                for (int k = 0; k < 3; ++k) {
                    channels[k][x] = out[size_t(x) * 3 + size_t(k)];
                    split(x, k) = channels[k][x];
                }
            theirRows.write(1, channels);
            rows.write(1, even, odd);
            theirRows.flush();
            rows.flush();
            std::vector<float> got(n * 2), expected(n * 2);
            tGetData<PixelPlane>(plane, IRect(0, 0, w, 2), got.data(), 0, floats);
            tGetData<PixelPlane>(theirs, IRect(0, 0, w, 2), expected.data(), 0, floats);
            EXPECT_EQ(std::memcmp(got.data(), expected.data(), got.size() * 4), 0);

            if (type != -2)
                continue;
            std::vector<uint16_t> samples(static_cast<size_t>(w));
            for (uint16_t& v : samples)
                v = uint16_t(random());
            samples[0] = 65535;
            for (bool vector : {true, false}) {
                std::vector<float> e(half + 1, 9.0f), o(half + 1, 9.0f);
                U16ToFloatHalves(samples.data(), e.data(), o.data(), w, vector);
                for (int x = 0; x < w; ++x) {
                    const float want = ScalarConvert::u16ToFloat(samples[size_t(x)]);
                    const float got = x % 2 == 0 ? e[size_t(x / 2)] : o[size_t(x / 2)];
                    ASSERT_EQ(std::memcmp(&got, &want, 4), 0) << vector << " " << x;
                }
                EXPECT_EQ(e[half], 9.0f);
                EXPECT_EQ(o[size_t(w / 2)], 9.0f);
                for (int x = 0; x < w; ++x) {
                    if (x % 2 == 0)
                        e[size_t(x / 2)] = out[size_t(x) * 3 + 1];
                    else
                        o[size_t(x / 2)] = out[size_t(x) * 3 + 1];
                }
                std::vector<uint16_t> words(size_t(w) + 1, 7);
                FloatHalvesToU16(e.data(), o.data(), words.data(), w, vector);
                for (int x = 0; x < w; ++x)
                    ASSERT_EQ(words[size_t(x)], ScalarConvert::scalarFloatTo16(out[size_t(x) * 3 + 1]))
                        << vector << " " << x;
                EXPECT_EQ(words[size_t(w)], 7);
            }
        }
}

namespace {

// Random float triples over a plane of the type ("before") and random rows to write over them;
// `theirs` starts with the same values, to take the writes straight through the plane.
struct RowsToWrite {
    RowsToWrite(int w, int h, int type, unsigned seed)
        : before(size_t(w) * h * 3), written(before.size()), plane(RgbSet, type, ISize(w, h), nullptr),
          theirs(RgbSet, type, ISize(w, h), nullptr)
    {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> value(0.0f, 1.0f);
        for (float& v : before)
            v = value(random);
        for (float& v : written)
            v = value(random);
        const PixelFormat floats(RgbSet, -3);
        tSetData<PixelPlane>(plane, IRect(0, 0, w, h), before.data(), 0, floats);
        tSetData<PixelPlane>(theirs, IRect(0, 0, w, h), before.data(), 0, floats);
    }
    std::vector<float> before, written;
    PixelPlane plane, theirs;
};

} // namespace

// Rows move in bands: a row read back is the row last written, whether the band read holds it
// when it is written (and still after its wait is over), it is fetched while the write waits, or
// its wait is over; the plane gets every written row at the flush and keeps the others. The last
// band read is a short one.
TEST(RawDeMosaicBayer, BandedRowsReadBackWhatWasWritten)
{
    constexpr int b = RgbFloatRows::kBand;
    const int w = 5, h = 2 * b + 5;
    for (int type : {-2, -3}) {
        SCOPED_TRACE(type);
        const PixelFormat floats(RgbSet, -3);
        RowsToWrite fixture(w, h, type, 47);
        const std::vector<float>& before = fixture.before;
        const std::vector<float>& written = fixture.written;
        PixelPlane& plane = fixture.plane;
        PixelPlane& theirs = fixture.theirs;
        // Rows 5 to b + 14 are written, in two bands; `theirs` takes them straight away.
        const int last = b + 14;
        tSetData<PixelPlane>(theirs, IRect(0, 5, w, last + 1), written.data() + size_t(5) * w * 3, 0, floats);
        std::vector<float> expected(before.size()), got(size_t(w) * 3);
        tGetData<PixelPlane>(theirs, IRect(0, 0, w, h), expected.data(), 0, floats);
        RgbFloatRows rows(plane);
        rows.read(10, got.data());
        for (int y = 5; y <= last; ++y)
            rows.write(y, written.data() + size_t(y) * w * 3);
        for (int y : {20, b + 10, 12, last, h - 1, 5, b + 4, b + 5, 0, b + 9, 3, last - 1})
            for (int again = 0; again < 2; ++again) {
                SCOPED_TRACE(y);
                rows.read(y, got.data());
                ASSERT_EQ(std::memcmp(got.data(), expected.data() + size_t(y) * w * 3, got.size() * 4), 0);
            }
        rows.flush();
        std::vector<float> result(before.size());
        tGetData<PixelPlane>(plane, IRect(0, 0, w, h), result.data(), 0, floats);
        EXPECT_EQ(std::memcmp(result.data(), expected.data(), result.size() * 4), 0);
    }
}

// Rows written in order, as the kernel writes them, into a plane that shares its tiles with a
// copy: reads of rows written and not yet written, within the tile row being written and above it,
// give what the plane would; writing stops part way down a tile row, whose rows below keep their
// values; the copy keeps all of its own.
TEST(RawDeMosaicBayer, RowsWrittenInOrderReadBackAndLeaveTheRestAsItWas)
{
    constexpr int b = RgbFloatRows::kBand;
    // Three tile columns, the last one partly inside; a last tile row partly inside.
    const int w = 2 * b + 2, h = 2 * b + 5, last = b + 20;
    for (int type : {-2, -3})
        for (bool explicitFlush : {true, false}) {
            SCOPED_TRACE(testing::Message() << type << " " << explicitFlush);
            const PixelFormat floats(RgbSet, -3);
            RowsToWrite fixture(w, h, type, 53);
            const size_t count = fixture.before.size();
            PixelPlane& plane = fixture.plane;
            PixelPlane& theirs = fixture.theirs;
            const PixelPlane copy(plane);
            std::vector<float> original(count), expected(count), got(size_t(w) * 3);
            tGetData<PixelPlane>(theirs, IRect(0, 0, w, h), original.data(), 0, floats);
            tSetData<PixelPlane>(theirs, IRect(0, 0, w, last + 1), fixture.written.data(), 0, floats);
            tGetData<PixelPlane>(theirs, IRect(0, 0, w, h), expected.data(), 0, floats);
            {
                RgbFloatRows rows(plane);
                // Rows above `done` are written, the others as they were.
                int done = 0;
                auto check = [&](int y) {
                    SCOPED_TRACE(y);
                    rows.read(y, got.data());
                    const float* want = (y < done ? expected : original).data() + size_t(y) * w * 3;
                    ASSERT_EQ(std::memcmp(got.data(), want, got.size() * 4), 0);
                };
                for (int y = 0; y < 7; ++y)
                    rows.read(y, got.data());
                for (int y = 0; y <= last; ++y) {
                    check(y + 7);
                    rows.write(y, fixture.written.data() + size_t(y) * w * 3);
                    done = y + 1;
                    // Rows written and not yet written in the tile row being written, and rows
                    // above it whose bands reach into it.
                    if (y == 30 || y == b + 6)
                        for (int r : {y, y - 5, y + 9, b - 1, 3, y, y + 9, b + 1})
                            check(r);
                }
                check(last + 3);
                if (explicitFlush) {
                    rows.flush();
                    for (int r : {last, last + 1, b, h - 1})
                        check(r);
                }
            }
            std::vector<float> result(count), kept(count);
            tGetData<PixelPlane>(plane, IRect(0, 0, w, h), result.data(), 0, floats);
            EXPECT_EQ(std::memcmp(result.data(), expected.data(), result.size() * 4), 0);
            tGetData<PixelPlane>(copy, IRect(0, 0, w, h), kept.data(), 0, floats);
            EXPECT_EQ(std::memcmp(kept.data(), original.data(), kept.size() * 4), 0);
        }
}

// Both forms on a 16-bit plane give what they give on a float plane of the same values,
// converted to 16 bits by the plane's rule.
TEST(RawDeMosaicBayer, SixteenBitPlanesGiveTheFloatPlanesSamples)
{
    const int w = 37, h = 12;
    std::mt19937 random(43);
    std::vector<uint16_t> samples(size_t(w) * h * 3);
    for (uint16_t& v : samples)
        v = random() % 5 == 0 ? uint16_t(random() % 2 ? 65535 : 0) : uint16_t(random());
    std::vector<float> values(samples.size());
    for (size_t i = 0; i < samples.size(); ++i)
        values[i] = ScalarConvert::u16ToFloat(samples[i]);
    const PixelFormat words(RgbSet, -2), floats(RgbSet, -3);
    for (BayerLoops loops :
         {BayerLoops::Vector, BayerLoops::Sse2, BayerLoops::Lookup, BayerLoops::LookupSse2}) {
        PixelPlane wordPlane(RgbSet, -2, ISize(w, h), nullptr), floatPlane(RgbSet, -3, ISize(w, h), nullptr);
        tSetData<PixelPlane>(wordPlane, IRect(0, 0, w, h), samples.data(), 0, words);
        tSetData<PixelPlane>(floatPlane, IRect(0, 0, w, h), values.data(), 0, floats);
        DeMosaicBayerWith(wordPlane, bayerPattern(1), nullptr, loops);
        DeMosaicBayerWith(floatPlane, bayerPattern(1), nullptr, loops);
        std::vector<uint16_t> got(samples.size()), expected(samples.size());
        std::vector<float> result(samples.size());
        tGetData<PixelPlane>(wordPlane, IRect(0, 0, w, h), got.data(), 0, words);
        tGetData<PixelPlane>(floatPlane, IRect(0, 0, w, h), result.data(), 0, floats);
        for (size_t i = 0; i < result.size(); ++i)
            expected[i] = ScalarConvert::scalarFloatTo16(result[i]);
        EXPECT_NE(got, samples);
        EXPECT_EQ(got, expected);
    }
}

// The kernel works in place on planes that share their tiles, whose writes copy the tiles first
// (fresh tiles announced in bulk, more than a megabyte of them here): a copy of a whole plane, a
// plane of its own channels that share their tiles with another, and one whose blue channel is
// the shared zero tile, each give what the plane that owns its tiles gives, and the planes they
// share with keep their values.
TEST(RawDeMosaicBayer, PlanesSharingTheirTilesGiveTheOwnedPlanesValues)
{
    // 9 x 5 tiles of each colour.
    const int w = 520, h = 300;
    std::mt19937 random(61);
    const PixelFormat words(RgbSet, -2);
    for (int sharing = 0; sharing < 3; ++sharing) {
        SCOPED_TRACE(sharing);
        std::vector<uint16_t> samples(size_t(w) * h * 3);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = sharing == 2 && i % 3 == 2 ? 0 : uint16_t(random());
        PixelPlane owned(RgbSet, -2, ISize(w, h), nullptr), source(RgbSet, -2, ISize(w, h), nullptr);
        tSetData<PixelPlane>(owned, IRect(0, 0, w, h), samples.data(), 0, words);
        tSetData<PixelPlane>(source, IRect(0, 0, w, h), samples.data(), 0, words);
        if (sharing == 2)
            source.channelForWrite(4)->fillRect(IRect(0, 0, w, h), nullptr);
        PixelPlane shared(source);
        if (sharing > 0)
            for (uint32_t id = 2; id <= 4; ++id)
                shared.channelForWrite(id);
        DeMosaicBayer(owned, bayerPattern(2), nullptr);
        DeMosaicBayer(shared, bayerPattern(2), nullptr);
        std::vector<uint16_t> expected(samples.size()), got(samples.size()), kept(samples.size());
        tGetData<PixelPlane>(owned, IRect(0, 0, w, h), expected.data(), 0, words);
        tGetData<PixelPlane>(shared, IRect(0, 0, w, h), got.data(), 0, words);
        tGetData<PixelPlane>(source, IRect(0, 0, w, h), kept.data(), 0, words);
        EXPECT_NE(expected, samples);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(kept, samples);
    }
}

// The four-float loops give the one-pixel loops' floats bit for bit, special values included, at
// every length around the vector width.
TEST(RawDeMosaicRows, VectorAndOnePixelLoopsAgree)
{
    std::mt19937 random(3);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    const float special[] = {0.0f, -0.0f, std::numeric_limits<float>::infinity(), -1e-38f,
                             std::numeric_limits<float>::quiet_NaN(), 1e30f};
    for (int n : {0, 1, 3, 4, 5, 8, 13, 67}) {
        SCOPED_TRACE(n);
        std::vector<float> a(size_t(n) + 1), b(a.size()), c(a.size());
        for (size_t i = 0; i < a.size(); ++i) {
            a[i] = i % 5 == 4 ? special[i % 6] : value(random);
            b[i] = i % 7 == 3 ? special[(i + 1) % 6] : value(random);
            c[i] = value(random);
        }
        std::vector<float> vector(a.size(), 9.0f), scalar(a.size(), 9.0f);
        SumOfThreeRow(a.data(), b.data(), c.data(), vector.data(), n, true);
        SumOfThreeRow(a.data(), b.data(), c.data(), scalar.data(), n, false);
        EXPECT_EQ(std::memcmp(vector.data(), scalar.data(), vector.size() * 4), 0);
        EXPECT_EQ(vector[size_t(n)], 9.0f);
        AbsDifferenceRow(a.data(), b.data(), vector.data(), n, true);
        AbsDifferenceRow(a.data(), b.data(), scalar.data(), n, false);
        EXPECT_EQ(std::memcmp(vector.data(), scalar.data(), vector.size() * 4), 0);
        std::vector<float> vector4(a.size() * 4, 9.0f), scalar4(vector4.size(), 9.0f);
        const float* c1[3] = {a.data(), b.data(), c.data()};
        const float* c2[3] = {c.data(), a.data(), b.data()};
        GmcyOutputRow(b.data(), c1, c2, vector4.data(), n, true);
        GmcyOutputRow(b.data(), c1, c2, scalar4.data(), n, false);
        EXPECT_EQ(std::memcmp(vector4.data(), scalar4.data(), vector4.size() * 4), 0);
        EXPECT_EQ(vector4[size_t(n) * 4], 9.0f);
        for (int i = 0; i < n; ++i) {
            if (!std::isnan(scalar[size_t(i)])) {
                ASSERT_EQ(scalar[size_t(i)], std::fabs(a[size_t(i)] - b[size_t(i)]));
            }
        }
    }
}

// The four-colour row loops, four pixels at a time against one at a time, for every pair of
// column colours (equal ones included) and lengths around the vector width: the same floats, and
// nothing written past the row.
TEST(RawDeMosaicRows, FourColourVectorAndOnePixelLoopsAgree)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> value(-2.0f, 2.0f);
    const float special[] = {0.0f, -0.0f, std::numeric_limits<float>::infinity(), -1e-38f,
                             std::numeric_limits<float>::quiet_NaN(), 1e30f};
    auto row = [&](size_t floats) {
        std::vector<float> v(floats);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = i % 9 == 5 ? special[i % 6] : value(random);
        return v;
    };
    auto same = [](const std::vector<float>& a, const std::vector<float>& b) {
        return std::memcmp(a.data(), b.data(), a.size() * 4) == 0;
    };
    for (int n : {1, 3, 4, 5, 8, 13, 67}) {
        // Pixels -1 to n, and two more to see that nothing lands past pixel n - 1.
        const size_t floats = size_t(n + 4) * 4;
        for (int p0 = 0; p0 < 4; ++p0)
            for (int p1 = 0; p1 < 4; ++p1) {
                SCOPED_TRACE(testing::Message() << n << " " << p0 << " " << p1);
                const std::vector<float> pixels = row(floats), above = row(floats), below = row(floats);
                std::vector<float> dv(size_t(n) + 3, 9.0f), ds(dv);
                GmcyDifferenceRow(pixels.data() + 4, p0, p1, dv.data() + 1, n, true);
                GmcyDifferenceRow(pixels.data() + 4, p0, p1, ds.data() + 1, n, false);
                EXPECT_TRUE(same(dv, ds));
                EXPECT_EQ(dv[size_t(n) + 1], 9.0f);

                const std::vector<float> d = row(size_t(n) + 2);
                std::vector<float> cv = pixels, cs = pixels;
                GmcyCompleteRow(cv.data() + 4, d.data() + 1, p0, p1, n, true);
                GmcyCompleteRow(cs.data() + 4, d.data() + 1, p0, p1, n, false);
                EXPECT_TRUE(same(cv, cs));
                EXPECT_EQ(std::memcmp(cv.data() + size_t(n + 1) * 4, pixels.data() + size_t(n + 1) * 4, 48), 0);

                std::vector<float> lv(size_t(n) + 1, 9.0f), c1v(lv), c2v(lv), ls(lv), c1s(lv), c2s(lv);
                GmcyPairRow(pixels.data(), above.data(), below.data(), p0, p1, lv.data(), c1v.data(), c2v.data(), n,
                            true);
                GmcyPairRow(pixels.data(), above.data(), below.data(), p0, p1, ls.data(), c1s.data(), c2s.data(), n,
                            false);
                EXPECT_TRUE(same(lv, ls) && same(c1v, c1s) && same(c2v, c2s));
                EXPECT_EQ(lv[size_t(n)], 9.0f);
            }
    }
}

namespace {

// Four-colour patterns as 2 x 8 slot bytes: rows alternate between the pairs (a, b) and (c, d).
QByteArray gmcyPattern(int a, int b, int c, int d)
{
    QByteArray bytes(16, '\0');
    for (int r = 0; r < 8; ++r) {
        bytes[r * 2] = char(r % 2 ? c : a);
        bytes[r * 2 + 1] = char(r % 2 ? d : b);
    }
    return bytes;
}

struct Quad {
    int w = 0, h = 0;
    std::vector<float> v;
    float& at(int x, int y, int k) { return v[(size_t(y) * w + x) * 4 + k]; }
};

const PixelFormat& gmcyFloat()
{
    static const uint32_t ids[4] = {3, 5, 6, 7};
    static const PixelFormat format(ids, 4, -3);
    return format;
}

Quad quadMosaic(int w, int h, const QByteArray& pattern, const std::function<float(int, int, int)>& value)
{
    Quad q;
    q.w = w;
    q.h = h;
    q.v.assign(size_t(w) * h * 4, 0.0f);
    const CfaPattern2x8 lookup(pattern);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = lookup.Color(uint32_t(x), uint32_t(y));
            q.at(x, y, c) = value(x, y, c);
        }
    return q;
}

PixelPlane planeOf(const Quad& q)
{
    PixelPlane plane(gmcyFloat(), ISize(q.w, q.h), nullptr);
    tSetData<PixelPlane>(plane, IRect(0, 0, q.w, q.h), q.v.data(), 0, gmcyFloat());
    return plane;
}

Quad quadOf(const PixelPlane& plane)
{
    Quad q;
    q.w = plane.width();
    q.h = plane.height();
    q.v.resize(size_t(q.w) * q.h * 4);
    tGetData<PixelPlane>(plane, IRect(0, 0, q.w, q.h), q.v.data(), 0, gmcyFloat());
    return q;
}

// The method over the whole image in double: rows -1 and -2 are rows 1 and 0, rows below repeat
// two rows up, columns outside repeat with period two.
Quad gmcyReference(const Quad& in, const QByteArray& pattern)
{
    const int w = in.w, h = in.h;
    const CfaPattern2x8 lookup(pattern);
    auto col = [&](int x) { return x < 0 ? x + 2 : x >= w ? x - 2 : x; };
    auto rowOf = [&](int r) {
        if (r < 0)
            return r == -1 ? std::min(1, h - 1) : 0;
        while (r >= h)
            r -= 2;
        return std::max(r, 0);
    };
    auto colour = [&](int x, int r) { return int(lookup.Color(uint32_t(x), uint32_t(r + 8))); };
    // Completed rows.
    std::vector<double> full(size_t(w) * h * 4);
    for (int r = 0; r < h; ++r) {
        auto value = [&](int x, int k) { return double(in.v[(size_t(r) * w + col(x)) * 4 + k]); };
        const int p0 = colour(0, r), p1 = colour(1, r);
        std::vector<double> d(static_cast<size_t>(w));
        for (int x = 0; x < w; ++x) {
            const int own = x & 1 ? p1 : p0, other = x & 1 ? p0 : p1;
            d[size_t(x)] = (value(x - 1, other) + value(x + 1, other)) * 0.5 - value(x, own);
        }
        for (int x = 0; x < w; ++x) {
            const int own = x & 1 ? p1 : p0, other = x & 1 ? p0 : p1;
            for (int k = 0; k < 4; ++k)
                full[(size_t(r) * w + x) * 4 + k] = value(x, k);
            full[(size_t(r) * w + x) * 4 + other] = (d[size_t(col(x - 1))] + d[size_t(col(x + 1))]) * -0.5 + value(x, own);
        }
    }
    auto px = [&](int x, int r, int k) { return full[(size_t(rowOf(r)) * w + col(x)) * 4 + k]; };
    // Luminance and smoothed chrominance per row (-1 to h).
    std::vector<std::vector<double>> L(size_t(h + 2)), C1(L.size()), C2(L.size());
    for (int r = -1; r <= h; ++r) {
        const int own = r == h ? h - 2 : r;
        if (own < -1) { // a one-row plane: row 1 is row 0
            L[size_t(r + 1)] = L[0];
            C1[size_t(r + 1)] = C1[0];
            C2[size_t(r + 1)] = C2[0];
            continue;
        }
        if (r == h) {
            L[size_t(r + 1)] = L[size_t(r - 1)];
            C1[size_t(r + 1)] = C1[size_t(r - 1)];
            C2[size_t(r + 1)] = C2[size_t(r - 1)];
            continue;
        }
        const int q0 = colour(0, r + 1), q1 = colour(1, r + 1);
        std::vector<double> l(size_t(w) + 2), a(l.size()), b(l.size());
        for (int x = -1; x <= w; ++x) {
            double t[4];
            for (int k = 0; k < 4; ++k)
                t[k] = px(x, r, k);
            for (int q : {q0, q1})
                t[q] = (px(x, r - 1, q) + px(x, r + 1, q)) * 0.5;
            l[size_t(x + 1)] = (t[2] + t[3] + t[1] + t[0]) * 0.25;
            a[size_t(x + 1)] = (t[2] + t[1]) - (t[3] + t[0]);
            b[size_t(x + 1)] = (t[2] + t[3]) - (t[1] + t[0]);
        }
        const size_t n = static_cast<size_t>(w);
        std::vector<double> sa(n), sb(n), sl(n);
        for (int x = 0; x < w; ++x) {
            sl[size_t(x)] = l[size_t(x + 1)];
            sa[size_t(x)] = (a[size_t(x)] + a[size_t(x + 1)] + a[size_t(x + 2)]) / 3;
            sb[size_t(x)] = (b[size_t(x)] + b[size_t(x + 1)] + b[size_t(x + 2)]) / 3;
        }
        L[size_t(r + 1)] = sl;
        C1[size_t(r + 1)] = sa;
        C2[size_t(r + 1)] = sb;
    }
    Quad out;
    out.w = w;
    out.h = h;
    out.v.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double l = L[size_t(y + 1)][size_t(x)];
            const double a = (C1[size_t(y)][size_t(x)] + C1[size_t(y + 1)][size_t(x)] + C1[size_t(y + 2)][size_t(x)]) / 12;
            const double b = (C2[size_t(y)][size_t(x)] + C2[size_t(y + 1)][size_t(x)] + C2[size_t(y + 2)][size_t(x)]) / 12;
            out.at(x, y, 0) = float(std::max(0.0, l - a - b));
            out.at(x, y, 1) = float(std::max(0.0, l + a - b));
            out.at(x, y, 2) = float(std::max(0.0, l + a + b));
            out.at(x, y, 3) = float(std::max(0.0, l - a + b));
        }
    return out;
}

float maxDifference(const Quad& a, const Quad& b)
{
    float most = 0.0f;
    for (size_t i = 0; i < a.v.size(); ++i)
        most = std::max(most, std::fabs(a.v[i] - b.v[i]));
    return most;
}

const QByteArray kGmcyPatterns[] = {gmcyPattern(0, 1, 2, 3), gmcyPattern(3, 2, 1, 0), gmcyPattern(1, 0, 3, 2),
                                    gmcyPattern(2, 0, 3, 1)};

} // namespace

TEST(RawDeMosaicGMCY, AgreesWithTheWholeImageReference)
{
    const float worst = worstOverRandomMosaics(1112, 24, [](int trial, int w, int h, const std::function<float()>& value) {
        h = trial < 4 ? 2 + trial : h;
        SCOPED_TRACE(testing::Message() << w << " x " << h << " pattern " << trial % 4);
        const QByteArray& pattern = kGmcyPatterns[trial % 4];
        const Quad in = quadMosaic(w, h, pattern, [&](int, int, int) { return value(); });
        PixelPlane plane = planeOf(in);
        DeMosaicGMCY(plane, pattern, nullptr);
        const float difference = maxDifference(quadOf(plane), gmcyReference(in, pattern));
        EXPECT_LT(difference, 2e-6f);
        return difference;
    });
    RecordProperty("worst", testing::PrintToString(worst));
}

// Each filter reading one value: the channels come out as luminance and the two kept
// differences, whatever the arrangement; only a zero fourth difference gives the filters back.
TEST(RawDeMosaicGMCY, UniformFiltersGiveLuminanceAndChrominance)
{
    const struct Case {
        const char* what;
        float g, c, m, y;
    } cases[] = {
        {"flat", 0.3f, 0.3f, 0.3f, 0.3f},
        {"fourth difference zero", 0.2f, 0.5f, 0.6f, 0.3f},
        {"fourth difference kept out", 0.1f, 0.4f, 0.8f, 0.2f},
        {"clamped at zero", 0.9f, 0.0f, 0.0f, 0.9f},
    };
    for (const Case& c : cases)
        for (const QByteArray& pattern : kGmcyPatterns) {
            SCOPED_TRACE(c.what);
            const float filters[4] = {c.g, c.c, c.m, c.y};
            const Quad in = quadMosaic(12, 9, pattern, [&](int, int, int k) { return filters[k]; });
            PixelPlane plane = planeOf(in);
            DeMosaicGMCY(plane, pattern, nullptr);
            Quad out = quadOf(plane);
            const double l = (double(c.g) + c.c + c.m + c.y) / 4;
            const double a = (double(c.c) + c.m - c.g - c.y) / 4;
            const double b = (double(c.m) + c.y - c.g - c.c) / 4;
            const double expected[4] = {std::max(0.0, l - a - b), std::max(0.0, l + a - b), std::max(0.0, l + a + b),
                                        std::max(0.0, l - a + b)};
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 12; ++x)
                    for (int k = 0; k < 4; ++k) {
                        ASSERT_NEAR(out.at(x, y, k), expected[k], 1e-6) << x << "," << y << "," << k;
                        ASSERT_GE(out.at(x, y, k), 0.0f);
                    }
            if (std::string(c.what) == "fourth difference zero") {
                for (int k = 0; k < 4; ++k) {
                    EXPECT_NEAR(expected[k], filters[k], 1e-6);
                }
            }
        }
}

TEST(RawDeMosaicGMCY, ShortPlanesAndCancel)
{
    const QByteArray& pattern = kGmcyPatterns[0];
    std::mt19937 random(5);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    for (int h : {1, 2}) {
        SCOPED_TRACE(h);
        const Quad in = quadMosaic(10, h, pattern, [&](int, int, int) { return value(random); });
        PixelPlane plane = planeOf(in);
        DeMosaicGMCY(plane, pattern, nullptr);
        EXPECT_LT(maxDifference(quadOf(plane), gmcyReference(in, pattern)), 2e-6f);
    }
    const Quad in = quadMosaic(14, 11, pattern, [&](int, int, int) { return value(random); });
    const Quad full = gmcyReference(in, pattern);
    for (int k : {0, 4, 9}) {
        SCOPED_TRACE(k);
        PixelPlane plane = planeOf(in);
        vftest::CancelAtStep progress(k == 0 ? -1 : k);
        progress.cancel = k == 0;
        EXPECT_THROW(DeMosaicGMCY(plane, pattern, &progress), FileFormatError);
        EXPECT_TRUE(progress.stages.empty());
        Quad out = quadOf(plane);
        for (size_t i = 0; i < out.v.size(); ++i) {
            const bool finished = int(i / 4 / size_t(in.w)) <= k;
            ASSERT_NEAR(out.v[i], finished ? full.v[i] : in.v[i], finished ? 2e-6f : 0.0f) << i;
        }
    }
}

namespace {

// Rotated 4 x 4 patterns with green on even and on odd columns.
const QByteArray kGreenEven("\1\0\1\2\1\2\1\0\1\0\1\2\1\2\1\0", 16);
const QByteArray kGreenOdd("\0\1\2\1\2\1\0\1\0\1\2\1\2\1\0\1", 16);

Image diagonalMosaic(int w, int h, const QByteArray& pattern, const std::function<float(int, int, int)>& value)
{
    Image image;
    image.w = w;
    image.h = h;
    image.rgb.assign(size_t(w) * h * 3, 0.0f);
    const CfaPattern4x4 lookup(pattern);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int c = lookup.Color(uint32_t(x), uint32_t(y));
            image.at(x, y, c) = value(x, y, c);
        }
    return image;
}

// The diagonal method over the whole image in double, pass by pass over every row.
Image diagonalReference(const Image& in, const QByteArray& pattern)
{
    const int w = in.w, h = in.h, rows = h + 4;
    const CfaPattern4x4 lookup(pattern);
    const bool greenEven = lookup.Color(0, 0) == 1;
    auto col = [&](int x) {
        if (x >= 0 && x < w)
            return x;
        if (greenEven)
            return x == -2 ? 0 : x == -1 ? 3 : x == w ? w - 2 : w - 3;
        return x == -2 ? 2 : x == -1 ? 1 : x == w ? w - 4 : w - 1;
    };
    auto src = [&](int y) { return y < h ? y : h - 2 + (y - h) % 2; };
    auto colour = [&](int x, int y) { return int(lookup.Color(uint32_t(x + 4), uint32_t(y))); };
    auto isGreen = [&](int x) { return ((x & 1) == 0) == greenEven; };
    auto K = [&](int x, int y) {
        const int cx = col(x);
        return double(in.rgb[(size_t(src(y)) * w + cx) * 3 + colour(cx, y)]);
    };
    std::vector<double> da(size_t(rows) * w * 3, 0.0), db(da.size(), 0.0);
    auto D = [&](std::vector<double>& d, int x, int y) { return &d[(size_t(y) * w + col(x)) * 3]; };
    struct P {
        int x1, y1, x2, y2;
    };
    auto axisA = [](int x, int y) { return x & 1 ? P{x - 1, y, x + 1, y + 1} : P{x - 1, y - 1, x + 1, y}; };
    auto axisB = [](int x, int y) { return x & 1 ? P{x + 1, y, x - 1, y + 1} : P{x + 1, y - 1, x - 1, y}; };
    const int last = h + 2;
    for (int y = 0; y <= last; ++y)
        for (int x = 0; x < w; ++x) {
            if (isGreen(x))
                continue;
            P a = axisA(x, y), b = axisB(x, y);
            if (y == 0 && !greenEven)
                a = b = P{x - 1, 0, x + 1, 0};
            D(da, x, y)[1] = K(x, y) - (K(a.x1, a.y1) + K(a.x2, a.y2)) * 0.5;
            D(db, x, y)[1] = K(x, y) - (K(b.x1, b.y1) + K(b.x2, b.y2)) * 0.5;
        }
    for (int y = 0; y <= last - 1; ++y)
        for (int x = 0; x < w; ++x) {
            if (!isGreen(x))
                continue;
            if (y == 0 && greenEven) {
                for (int q : {x - 1, x + 1}) {
                    D(da, x, 0)[colour(q, 0)] = -D(da, q, 0)[1];
                    D(db, x, 0)[colour(q, 0)] = -D(db, q, 0)[1];
                }
                continue;
            }
            for (const P& p : {axisA(x, y), axisB(x, y)}) {
                const int c = colour(p.x1, p.y1);
                D(da, x, y)[c] = -(D(da, p.x1, p.y1)[1] + D(da, p.x2, p.y2)[1]) * 0.5;
                D(db, x, y)[c] = -(D(db, p.x1, p.y1)[1] + D(db, p.x2, p.y2)[1]) * 0.5;
            }
        }
    for (int y = 0; y <= last - 1; ++y)
        for (int x = 0; x < w; ++x) {
            if (isGreen(x))
                continue;
            const int o = colour(x, y), t = 2 - o;
            P a = axisA(x, y), b = axisB(x, y);
            if (y == 0 && !greenEven)
                a = b = P{x - 1, 0, x + 1, 0};
            const double* ua = D(da, a.x1, a.y1);
            const double* va = D(da, a.x2, a.y2);
            const double* ub = D(db, b.x1, b.y1);
            const double* vb = D(db, b.x2, b.y2);
            D(da, x, y)[t] = ((ua[t] - ua[o]) + (va[t] - va[o])) * 0.5;
            D(db, x, y)[t] = ((ub[t] - ub[o]) + (vb[t] - vb[o])) * 0.5;
        }
    // Gradients of rows 1 to h, columns -1 to w; everything else 0.
    std::vector<double> ga(size_t(h + 2) * (w + 4), 0.0), gb(ga.size(), 0.0);
    auto G = [&](std::vector<double>& g, int x, int y) -> double& { return g[size_t(y + 1) * (w + 4) + size_t(x + 2)]; };
    for (int y = 1; y <= h; ++y)
        for (int x = -1; x <= w; ++x) {
            const P a = axisA(x, y), b = axisB(x, y);
            double sa = 0, sb = 0;
            for (int c = 0; c < 3; ++c) {
                sa += std::fabs(D(da, a.x1, a.y1)[c] - D(da, a.x2, a.y2)[c]);
                sb += std::fabs(D(db, b.x1, b.y1)[c] - D(db, b.x2, b.y2)[c]);
            }
            G(ga, x, y) = sa;
            G(gb, x, y) = sb;
        }
    Image out;
    out.w = w;
    out.h = h;
    out.rgb.resize(in.rgb.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dy = x & 1 ? 1 : -1;
            auto sum = [&](std::vector<double>& g) {
                double s = 0;
                for (int dx = -2; dx <= 2; ++dx)
                    s += G(g, x + dx, y);
                return s + G(g, x, y - 1) + G(g, x, y + 1) + G(g, x - 1, y + dy) + G(g, x + 1, y + dy);
            };
            const double* d = sum(ga) > sum(gb) ? D(db, x, y) : D(da, x, y);
            for (int c = 0; c < 3; ++c)
                out.at(x, y, c) = float(std::max(0.0, K(x, y) - d[c]));
        }
    return out;
}

} // namespace

TEST(RawDeMosaicDiagonal, AgreesWithTheWholeImageReference)
{
    const float worst = worstOverRandomMosaics(2112, 24, [](int trial, int w, int h, const std::function<float()>& value) {
        const QByteArray& pattern = trial % 2 ? kGreenOdd : kGreenEven;
        SCOPED_TRACE(testing::Message() << w << " x " << h << (trial % 2 ? " green odd" : " green even"));
        const Image in = diagonalMosaic(w, h, pattern, [&](int, int, int) { return value(); });
        PixelPlane plane = planeOf(in);
        DeMosaicDiagonal(plane, pattern, nullptr);
        const float difference = maxDifference(imageOf(plane), diagonalReference(in, pattern));
        EXPECT_LT(difference, 2e-6f);
        return difference;
    });
    RecordProperty("worst", testing::PrintToString(worst));
}

TEST(RawDeMosaicDiagonal, FlatColoursStayFlat)
{
    const float levels[][3] = {{0.5f, 0.5f, 0.5f}, {0.2f, 0.7f, 0.4f}};
    for (const QByteArray& pattern : {kGreenEven, kGreenOdd})
        for (const auto& level : levels) {
            SCOPED_TRACE(level[0]);
            PixelPlane plane = planeOf(diagonalMosaic(16, 9, pattern, [&](int, int, int c) { return level[c]; }));
            DeMosaicDiagonal(plane, pattern, nullptr);
            Image out = imageOf(plane);
            for (int y = 0; y < 9; ++y)
                for (int x = 0; x < 16; ++x)
                    for (int c = 0; c < 3; ++c)
                        ASSERT_NEAR(out.at(x, y, c), level[c], 1e-6f) << x << "," << y << "," << c;
        }
}

TEST(RawDeMosaicDiagonal, ShortPlanesStayAndCancelStopsAtARow)
{
    std::mt19937 random(9);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    const struct Size {
        int w, h;
        bool runs;
    } sizes[] = {{12, 5, false}, {12, 6, true}, {3, 12, false}, {4, 12, true}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(testing::Message() << size.w << " x " << size.h);
        const Image in = diagonalMosaic(size.w, size.h, kGreenOdd, [&](int, int, int) { return value(random); });
        PixelPlane plane = planeOf(in);
        DeMosaicDiagonal(plane, kGreenOdd, nullptr);
        const Image out = imageOf(plane);
        if (!size.runs)
            EXPECT_EQ(out.rgb, in.rgb);
        else
            EXPECT_LT(maxDifference(out, diagonalReference(in, kGreenOdd)), 2e-6f);
    }
    const Image in = diagonalMosaic(12, 10, kGreenEven, [&](int, int, int) { return value(random); });
    const Image full = diagonalReference(in, kGreenEven);
    PixelPlane plane = planeOf(in);
    vftest::CancelAtStep progress(4);
    EXPECT_THROW(DeMosaicDiagonal(plane, kGreenEven, &progress), FileFormatError);
    EXPECT_TRUE(progress.stages.empty());
    const Image out = imageOf(plane);
    for (size_t i = 0; i < out.rgb.size(); ++i) {
        const bool finished = int(i / 3 / 12) <= 4;
        ASSERT_NEAR(out.rgb[i], finished ? full.rgb[i] : in.rgb[i], finished ? 2e-6f : 0.0f) << i;
    }
}

namespace {

const PixelFormat& rgbaFloat()
{
    static const uint32_t ids[4] = {2, 3, 4, 13};
    static const PixelFormat format(ids, 4, -3);
    return format;
}

std::vector<float> rgbaOf(const PixelPlane& plane)
{
    std::vector<float> out(size_t(plane.width()) * plane.height() * 4);
    tGetData<PixelPlane>(plane, IRect(0, 0, plane.width(), plane.height()), out.data(), 0, rgbaFloat());
    return out;
}

double lagrange(double f, int tap)
{
    switch (tap) {
    case 0:
        return f * (1 - f) * (2 - f) / -6;
    case 1:
        return (f + 1) * (1 - f) * (2 - f) / 2;
    case 2:
        return (f + 1) * f * (2 - f) / 2;
    default:
        return (f + 1) * f * (1 - f) / -6;
    }
}

// The upright resampling in double from its formulas: the midpoint sequence from index -1 to 2H,
// resampled along the rows and then down the columns.
std::vector<double> uprightReference(const Image& in, int outW, int outH)
{
    const int w = in.w, h = in.h;
    auto R = [&](int m, int j, int c) {
        if (m >= h)
            m = h - 2;
        return double(in.rgb[(size_t(m) * w + j) * 3 + c]);
    };
    auto mid = [&](int n, int j, int c) {
        if (j == w - 1)
            j = w - 2;
        if (n == -1)
            n = 0;
        const int m = n >> 1;
        if (n % 2 == 0)
            return (R(m, j, c) + R(m, j + 1, c)) * 0.5;
        return (R(m, j | 1, c) + R(m + 1, ((j - 1) | 1) + 1, c)) * 0.5;
    };
    const double sx = double(outW - 1) / double(w - 2);
    auto row = [&](int n) {
        std::vector<double> out(size_t(outW) * 3);
        for (int i = 0; i < outW; ++i) {
            int k = int(double(i) / sx);
            double f = double(i) / sx - k;
            if (i == outW - 1)
                k = w - 3, f = 1.0;
            for (int c = 0; c < 3; ++c)
                out[size_t(i) * 3 + c] = lagrange(f, 0) * mid(n, std::max(k, 1) - 1, c) + lagrange(f, 1) * mid(n, k, c) +
                                         lagrange(f, 2) * mid(n, k + 1, c) + lagrange(f, 3) * mid(n, k + 2, c);
        }
        return out;
    };
    const double sy = double(outH - 1) / double(h - 1) * 0.5;
    std::vector<double> out(size_t(outW) * outH * 3);
    for (int r = 0; r < outH; ++r) {
        const double t = r / sy;
        const int base = std::min(int(t), 2 * h - 2);
        const double f = t - base;
        const std::vector<double> s[4] = {row(base - 1), row(base), row(base + 1), row(base + 2)};
        for (size_t i = 0; i < s[0].size(); ++i)
            out[size_t(r) * outW * 3 + i] = std::max(
                0.0, lagrange(f, 0) * s[0][i] + lagrange(f, 1) * s[1][i] + lagrange(f, 2) * s[2][i] + lagrange(f, 3) * s[3][i]);
    }
    return out;
}

} // namespace

TEST(RawRotateDiagonal, OutputSize)
{
    EXPECT_EQ(RotatedDiagonalSize(4000, 3000), ISize(2828, 4243));
    EXPECT_EQ(RotatedDiagonalSize(3, 6), ISize(2, 8));
    PixelPlane plane(RgbSet, -2, ISize(40, 30), nullptr);
    RotateDiagonal(plane, nullptr);
    EXPECT_EQ(plane.width(), RotatedDiagonalSize(40, 30).width);
    EXPECT_EQ(plane.height(), RotatedDiagonalSize(40, 30).height);
    EXPECT_EQ(plane.channels(), ChannelSet(RgbAlphaSet));
}

TEST(RawRotateDiagonal, AgreesWithTheReference)
{
    std::mt19937 random(4112);
    std::uniform_int_distribution<int> side(6, 40);
    std::uniform_real_distribution<float> value(0.0f, 1.0f);
    double worst = 0.0;
    for (int trial = 0; trial < 16; ++trial) {
        const int w = trial == 0 ? 3 : side(random), h = side(random);
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        Image in;
        in.w = w;
        in.h = h;
        in.rgb.resize(size_t(w) * h * 3);
        for (float& v : in.rgb)
            v = value(random);
        PixelPlane plane = planeOf(in);
        RotateDiagonal(plane, nullptr);
        const ISize size = RotatedDiagonalSize(w, h);
        ASSERT_EQ(plane.width(), size.width);
        ASSERT_EQ(plane.height(), size.height);
        const std::vector<float> out = rgbaOf(plane);
        const std::vector<double> expected = uprightReference(in, size.width, size.height);
        for (size_t p = 0; p < out.size() / 4; ++p) {
            ASSERT_EQ(out[p * 4 + 3], 1.0f);
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::fabs(double(out[p * 4 + c]) - expected[p * 3 + c]));
        }
    }
    EXPECT_LT(worst, 1e-5);
    RecordProperty("worst", testing::PrintToString(worst));
}

TEST(RawRotateDiagonal, UniformOvershootAndShortPlanes)
{
    {
        SCOPED_TRACE("uniform");
        Image in;
        in.w = 21;
        in.h = 13;
        for (int i = 0; i < in.w * in.h; ++i)
            in.rgb.insert(in.rgb.end(), {0.25f, 0.5f, 1.5f});
        PixelPlane plane = planeOf(in);
        RotateDiagonal(plane, nullptr);
        const std::vector<float> out = rgbaOf(plane);
        for (size_t p = 0; p < out.size() / 4; ++p) {
            ASSERT_NEAR(out[p * 4], 0.25f, 1e-6f);
            ASSERT_NEAR(out[p * 4 + 1], 0.5f, 1e-6f);
            ASSERT_NEAR(out[p * 4 + 2], 1.5f, 1e-5f) << "no upper clamp";
            ASSERT_EQ(out[p * 4 + 3], 1.0f);
        }
    }
    {
        SCOPED_TRACE("overshoot");
        // A bright band on a dim ground rings below zero beside it: every input is at least
        // 0.02, so an output of exactly 0 is the cut.
        Image in;
        in.w = 24;
        in.h = 40;
        for (int y = 0; y < in.h; ++y)
            for (int x = 0; x < in.w; ++x)
                for (int c = 0; c < 3; ++c)
                    in.rgb.push_back(y >= 18 && y <= 23 ? 1.0f : 0.02f);
        PixelPlane plane = planeOf(in);
        RotateDiagonal(plane, nullptr);
        const std::vector<float> out = rgbaOf(plane);
        float lowest = 1.0f;
        for (size_t p = 0; p < out.size() / 4; ++p)
            lowest = std::min(lowest, out[p * 4]);
        EXPECT_EQ(lowest, 0.0f);
    }
    for (ISize size : {ISize(12, 5), ISize(2, 12), ISize(1, 20)}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        Image in;
        in.w = size.width;
        in.h = size.height;
        in.rgb.assign(size_t(in.w) * in.h * 3, 0.5f);
        PixelPlane plane = planeOf(in);
        RotateDiagonal(plane, nullptr);
        EXPECT_EQ(plane.width(), size.width);
        EXPECT_EQ(plane.height(), size.height);
        EXPECT_EQ(plane.channels(), ChannelSet(RgbSet));
    }
}

TEST(RawRotateDiagonal, CancelKeepsTheUnturnedPlane)
{
    Image in;
    in.w = 20;
    in.h = 10;
    in.rgb.assign(size_t(in.w) * in.h * 3, 0.3f);
    PixelPlane plane = planeOf(in);
    vftest::CancelAtStep progress(3);
    EXPECT_THROW(RotateDiagonal(plane, &progress), FileFormatError);
    EXPECT_TRUE(progress.stages.empty());
    EXPECT_EQ(plane.width(), 20);
    EXPECT_EQ(plane.height(), 10);
    EXPECT_EQ(imageOf(plane).rgb, in.rgb);
}
