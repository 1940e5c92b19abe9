// The LUT model's two stages against a double-precision oracle, and the tile processor over the
// four element types.

#include "document/lut/DP_LUT3D.h"
#include "document/lut/LUT_1D3_3D.h"

#include "document/adjustments/AdjustmentFixtures.h"
#include "frame/ProgressData.h"
#include "pixels/OperatorRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

using Zenfa::Document::cLUT_1D3_3D;
using Zenfa::Document::runLUT3D;
using namespace adjtest;

// Tests the table model on single colours and the tile processor on whole planes. Small
// hand-filled tables pin down which stages run and what happens at the table ends, and random
// tables are compared with a separate calculation in double. For planes, the expected bytes come
// from Apply on each pixel, or from the processor itself with its vector rows switched off. The
// helpers fill tables and planes, and the type codes -1 to -4 must go with 8-bit, 16-bit, float
// and double elements throughout.
constexpr std::uint32_t kRGB = 0x1C;

// Node (r, g, b) of an identity cube holds (r, g, b) / (n - 1).
void fillIdentityCube(cLUT_1D3_3D& lut, int n)
{
    // Resizing first sets the length that the running index then fills, blue fastest. With n = 3,
    // node (1, 0, 2) starts at index 33 and holds (0.5, 0, 1). At least 2 nodes are needed, or the
    // division is by zero.
    lut.Resize3D(n);
    std::size_t i = 0;
    for (int r = 0; r < n; ++r)
        for (int g = 0; g < n; ++g)
            for (int b = 0; b < n; ++b) {
                lut.Cube.values[i++] = float(r) / float(n - 1);
                lut.Cube.values[i++] = float(g) / float(n - 1);
                lut.Cube.values[i++] = float(b) / float(n - 1);
            }
}

// Calls f with the entry and the channel 0 to 2. It is a plain function pointer, so only lambdas
// without captures fit.
void fillCurve(cLUT_1D3_3D& lut, int n, float (*f)(int, int))
{
    lut.Resize1D(n);
    for (int i = 0; i < n; ++i) {
        lut.CurveR[std::size_t(i)] = f(i, 0);
        lut.CurveG[std::size_t(i)] = f(i, 1);
        lut.CurveB[std::size_t(i)] = f(i, 2);
    }
}

// Sends a grey through the tables and returns red alone, which is enough where the three channels
// are filled alike.
float constant(const cLUT_1D3_3D& lut, float v)
{
    const float in[3] = {v, v, v};
    float out[3];
    lut.Apply(in, out);
    return out[0];
}

// The model's reading of a table, written independently in double: curve lookup, then the cube
// blended along red, green, blue.
void oracle(const cLUT_1D3_3D& lut, const double in[3], double out[3])
{
    double v[3] = {in[0], in[1], in[2]};
    // Format 1 runs both stages whatever Tables holds; for other formats bit 1 selects the curves
    // and bit 2 the cube. A stage without entries is skipped.
    if ((lut.Format == 1 || (lut.Tables & 1)) && lut.CurveSize > 0) {
        const std::vector<float>* curves[3] = {&lut.CurveR, &lut.CurveG, &lut.CurveB};
        for (int k = 0; k < 3; ++k) {
            if (lut.CurveDomainOn)
                v[k] = std::max(0.0, v[k] * lut.CurveScale[k] + lut.CurveOffset[k]);
            const int n = lut.CurveSize;
            const double x = std::clamp(v[k], 0.0, 1.0) * (n - 1);
            // At 1.0 the index is the last entry, which is returned without blending, as there is
            // no entry after it to read.
            const int i = std::min(int(x), n - 1);
            const std::vector<float>& t = *curves[k];
            v[k] = i < n - 1 ? t[std::size_t(i)] + (double(t[std::size_t(i) + 1]) - t[std::size_t(i)]) * (x - i)
                             : t[std::size_t(n - 1)];
        }
    }
    const int n = lut.CubeSize();
    if ((lut.Format == 1 || (lut.Tables & 2)) && n > 0) {
        int i0[3], i1[3];
        double f[3];
        for (int k = 0; k < 3; ++k) {
            if (lut.CubeDomainOn)
                v[k] = std::max(0.0, v[k] * lut.CubeScale[k] + lut.CubeOffset[k]);
            const double x = std::clamp(v[k], 0.0, 1.0) * (n - 1);
            // For 17 nodes, 0.53 gives x = 8.48: nodes 8 and 9 with weight 0.48. At 1.0 both nodes
            // are 16 and the weight is 0, so nothing beyond the table is read.
            const int t = int(x);
            i0[k] = std::min(t, n - 1);
            i1[k] = t < n - 1 ? i0[k] + 1 : i0[k];
            f[k] = x - t;
        }
        auto node = [&](int r, int g, int b, int c) {
            return double(lut.Cube.values[((std::size_t(r) * n + g) * n + b) * 3 + c]);
        };
        for (int c = 0; c < 3; ++c) {
            // Four blends along red, one for each pairing of lower and upper green and blue nodes;
            // the next steps reduce them to two and then one.
            double g0b0 = node(i0[0], i0[1], i0[2], c) + (node(i1[0], i0[1], i0[2], c) - node(i0[0], i0[1], i0[2], c)) * f[0];
            double g1b0 = node(i0[0], i1[1], i0[2], c) + (node(i1[0], i1[1], i0[2], c) - node(i0[0], i1[1], i0[2], c)) * f[0];
            double g0b1 = node(i0[0], i0[1], i1[2], c) + (node(i1[0], i0[1], i1[2], c) - node(i0[0], i0[1], i1[2], c)) * f[0];
            double g1b1 = node(i0[0], i1[1], i1[2], c) + (node(i1[0], i1[1], i1[2], c) - node(i0[0], i1[1], i1[2], c)) * f[0];
            const double b0 = g0b0 + (g1b0 - g0b0) * f[1];
            const double b1 = g0b1 + (g1b1 - g0b1) * f[1];
            out[c] = b0 + (b1 - b0) * f[2];
        }
        // With no cube stage, the code below passes on the curve result, or the input itself if no
        // curve ran either.
        return;
    }
    out[0] = v[0];
    out[1] = v[1];
    out[2] = v[2];
}

TEST(LUT_1D3_3D, NewObjectHoldsTheDocumentedDefaults)
{
    const cLUT_1D3_3D lut;
    EXPECT_EQ(lut.Format, 1);
    EXPECT_EQ(lut.Tables, 3);
    EXPECT_EQ(lut.CurveSize, 0);
    EXPECT_EQ(lut.CubeSize(), 0);
    EXPECT_TRUE(lut.IsEmpty());
    EXPECT_FALSE(lut.CurveDomainOn || lut.CubeDomainOn);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(lut.CubeScale[k], 1.0f);
        EXPECT_EQ(lut.CurveOffset[k], 0.0f);
    }
}

TEST(LUT_1D3_3D, ResizeKeepsDataOnlyForTheSameSize)
{
    cLUT_1D3_3D lut;
    fillIdentityCube(lut, 3);
    lut.Resize3D(3);
    EXPECT_EQ(lut.Cube.values.back(), 1.0f);
    lut.Resize3D(2);
    // 2 x 2 x 2 nodes of 3 values make 24, and the far corner's 1.0 must not survive the change of
    // size.
    ASSERT_EQ(lut.Cube.values.size(), 24u);
    EXPECT_EQ(lut.Cube.values.back(), 0.0f);
    lut.Resize1D(4);
    lut.CurveR[3] = 0.5f;
    lut.Resize1D(2);
    lut.Resize1D(4);
    EXPECT_EQ(lut.CurveSize, 4);
    // Going from 4 to 2 and back to 4 must clear the 0.5 set above, even if the storage is reused.
    EXPECT_EQ(lut.CurveR[3], 0.0f);
    EXPECT_EQ(lut.CurveB.size(), 4u);
    EXPECT_FALSE(lut.IsEmpty());
    lut.Resize3D(-1);
    // A negative size counts as no cube.
    EXPECT_EQ(lut.CubeSize(), 0);
}

// Curves that double (capped at 1) and a cube that inverts: which stages run shows in the result.
float doubled(int i, int) { return std::min(1.0f, float(i)); }

// With three entries the curve is 0, 1, 1, so 0.25 sits at position 0.5 and gives 0.5. The
// inverting cube alone gives 0.75, both stages give 0.5, and neither leaves 0.25. The remaining
// rows put inputs at or beyond the ends, and NaN has to act like the lowest input.
TEST(LUT_1D3_3D, StageSelectionAndTableEnds)
{
    struct Case {
        const char* what;
        int format, tables, curveSize, cubeSize;
        float input, expected;
    };
    const Case cases[] = {
        {"mesh with a cube only", 1, 0, 0, 2, 0.25f, 0.75f},
        {"mesh runs both stages whatever Tables says", 1, 0, 3, 2, 0.25f, 0.5f},
        {"cube file with Tables 0 passes through", 2, 0, 3, 2, 0.25f, 0.25f},
        {"Tables 1 ignores a filled cube", 3, 1, 3, 2, 0.25f, 0.5f},
        {"Tables 2 ignores the curves", 3, 2, 3, 2, 0.25f, 0.75f},
        {"1.0 takes the last curve entry", 3, 1, 3, 0, 1.0f, 1.0f},
        {"above 1 takes the last curve entry", 3, 1, 3, 0, 7.0f, 1.0f},
        {"below 0 takes the first curve entry", 3, 1, 3, 0, -0.4f, 0.0f},
        {"NaN takes the first curve entry", 3, 1, 3, 0, std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {"huge takes the last curve entry", 3, 1, 3, 0, 3e38f, 1.0f},
        {"2-node cube at 1.0 is the far corner", 1, 3, 0, 2, 1.0f, 0.0f},
        {"2-node cube below 0 is the near corner", 1, 3, 0, 2, -5.0f, 1.0f},
        {"2-node cube at NaN is the near corner", 1, 3, 0, 2, std::numeric_limits<float>::quiet_NaN(), 1.0f},
    };
    for (const Case& c : cases) {
        cLUT_1D3_3D lut;
        lut.Format = c.format;
        lut.Tables = c.tables;
        if (c.curveSize)
            fillCurve(lut, c.curveSize, doubled);
        // The cube stays unsized when the case has none, so that stage drops out whatever the
        // flags say.
        if (c.cubeSize) {
            fillIdentityCube(lut, c.cubeSize);
            for (float& v : lut.Cube.values)
                v = 1.0f - v;
        }
        EXPECT_FLOAT_EQ(constant(lut, c.input), c.expected) << c.what;
    }
}

TEST(LUT_1D3_3D, TwoNodeCubeBlendsItsCornersPerAxis)
{
    // Only red is filled; with weights 0.5, 0.25 and 0 the expected value is 2 + 0.5 = 2.5, so
    // exchanging two axes would change it.
    cLUT_1D3_3D lut;
    lut.Resize3D(2);
    // Output red of each corner is its number r*4 + g*2 + b; the far corner is node (1, 1, 1).
    for (int i = 0; i < 8; ++i)
        lut.Cube.values[std::size_t(i) * 3] = float(i);
    const float corner[3] = {1.0f, 1.0f, 1.0f};
    const float mixed[3] = {0.5f, 0.25f, 0.0f};
    float out[3];
    lut.Apply(corner, out);
    EXPECT_FLOAT_EQ(out[0], 7.0f);
    lut.Apply(mixed, out);
    EXPECT_FLOAT_EQ(out[0], 0.5f * 4 + 0.25f * 2);
}

TEST(LUT_1D3_3D, DomainTransformsClampAtZero)
{
    cLUT_1D3_3D lut;
    // A straight two-entry curve returns its position unchanged, so each result shows the domain
    // transform directly.
    fillCurve(lut, 2, [](int i, int) { return float(i); });
    lut.CurveDomainOn = true;
    // Domain [-0.5, 1.5]: scale 0.5, offset 0.25.
    for (int k = 0; k < 3; ++k) {
        lut.CurveScale[k] = 0.5f;
        lut.CurveOffset[k] = 0.25f;
    }
    // 0.5 x 0.5 + 0.25 = 0.5, and 1.5 reaches exactly 1. For -3 the transform gives -1.25, which
    // has to become 0.
    EXPECT_FLOAT_EQ(constant(lut, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(constant(lut, 1.5f), 1.0f);
    EXPECT_FLOAT_EQ(constant(lut, -0.5f), 0.0f);
    EXPECT_FLOAT_EQ(constant(lut, -3.0f), 0.0f);
}

TEST(LUT_1D3_3D, ApplyMatchesTheDoubleOracleOnRandomTables)
{
    std::mt19937 rng(136);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    double largest = 0.0;
    for (int n : {2, 17, 33, 65}) {
        for (int domains = 0; domains < 2; ++domains) {
            cLUT_1D3_3D lut;
            // The curves have a length different from the cube's, so using one size for the other
            // stage would show.
            lut.Resize1D(n * 2 + 1);
            for (int i = 0; i < lut.CurveSize; ++i) {
                lut.CurveR[std::size_t(i)] = unit(rng);
                lut.CurveG[std::size_t(i)] = unit(rng);
                lut.CurveB[std::size_t(i)] = unit(rng);
            }
            lut.Resize3D(n);
            for (float& v : lut.Cube.values)
                v = unit(rng);
            if (domains) {
                lut.CurveDomainOn = lut.CubeDomainOn = true;
                for (int k = 0; k < 3; ++k) {
                    // Scales from 0.5 to 1.5 with offsets up to 0.1 either way push some values
                    // past both ends of the tables.
                    lut.CurveScale[k] = 0.5f + unit(rng);
                    lut.CurveOffset[k] = unit(rng) * 0.2f - 0.1f;
                    lut.CubeScale[k] = 0.5f + unit(rng);
                    lut.CubeOffset[k] = unit(rng) * 0.2f - 0.1f;
                }
            }
            for (int i = 0; i < 2000; ++i) {
                // Inputs run from -0.1 to 1.1, so clamping is exercised even without the domain
                // transforms.
                const float in[3] = {unit(rng) * 1.2f - 0.1f, unit(rng) * 1.2f - 0.1f, unit(rng) * 1.2f - 0.1f};
                float out[3];
                lut.Apply(in, out);
                // The oracle clamps to the table as the model does; the model's stage input is
                // float, so the oracle starts from the same float domain result.
                const double din[3] = {in[0], in[1], in[2]};
                double expected[3];
                oracle(lut, din, expected);
                for (int k = 0; k < 3; ++k)
                    largest = std::max(largest, std::abs(double(out[k]) - expected[k]));
            }
        }
    }
    // Measured: 1.95e-4. Float positions are off by a few units in the last place; random tables
    // (neighbouring entries up to 1 apart over 1/(n-1)) turn that into about n x 2^-24 per stage,
    // and the curve error enters the cube at its slope of up to 64.
    EXPECT_LT(largest, 5e-4) << "largest difference " << largest;
    RecordProperty("largest_difference", std::to_string(largest));
}

template <class T> std::vector<T> randomValues(std::mt19937& rng, std::size_t n)
{
    std::vector<T> v(n);
    if constexpr (std::is_floating_point_v<T>) {
        std::uniform_real_distribution<double> d(0.0, 1.0);
        for (T& x : v)
            x = T(d(rng));
    } else {
        // Draws int because the standard distribution is not defined for 8-bit types; the upper
        // limit is included, so the largest value can occur.
        std::uniform_int_distribution<int> d(0, std::numeric_limits<T>::max());
        for (T& x : v)
            x = T(d(rng));
    }
    return v;
}

// The value a plane should hold after storing v. Rounding goes half away from zero: 0.5 x 255 =
// 127.5 becomes 128. For integer types v must not be NaN, which has no integer value to convert
// to.
template <class T> T expectedStore(float v)
{
    if constexpr (std::is_floating_point_v<T>) {
        return T(std::clamp(v, 0.0f, 1.0f));
    } else {
        const double s = double(v) * std::numeric_limits<T>::max();
        return T(std::clamp(std::round(s), 0.0, double(std::numeric_limits<T>::max())));
    }
}

// Brings an element to the 0..1 scale that Apply takes: an 8-bit 128 becomes about 0.502. Doubles
// are narrowed to float first, as Apply works on floats.
template <class T> float loadValue(T v)
{
    if constexpr (std::is_floating_point_v<T>)
        return float(v);
    else
        return float(v) / float(std::numeric_limits<T>::max());
}

// Runs one element type into a separate destination and in place, then checks every colour value
// against Apply and everything outside the rectangle against the input.
template <class T> void checkPlaneRun(int type)
{
    SCOPED_TRACE(type);
    // The type code is negative, so each type gets its own seed, from 1001 to 1004.
    std::mt19937 rng(std::uint32_t(1000 - type));
    cLUT_1D3_3D lut;
    fillIdentityCube(lut, 5);
    // Outputs beyond 0..1 must saturate on storing.
    for (float& v : lut.Cube.values)
        v = v * 1.5f - 0.25f;
    // Both sides are longer than 64, the tile width that the cancel test below relies on, so the
    // work is split across tiles.
    const ISize size{70, 67};
    const std::size_t count = std::size_t(size.width) * std::size_t(size.height);
    // The mask adds channel 1, alpha, to the three colour channels.
    PixelPlane src = makePlane(0x1E, type, size);
    std::vector<T> in[3];
    for (std::uint32_t k = 0; k < 3; ++k) {
        in[k] = randomValues<T>(rng, count);
        writeChannel(src, k + 2, in[k]);
    }
    fillChannel<T>(src, 1, T(1));
    PixelPlane dst = src;
    // Alpha is 1 in the source and 0 here, so a processor that copied it across would be noticed
    // at the end.
    fillChannel<T>(dst, 1, T(0));
    const IRect rect(3, 5, 69, 66);
    runLUT3D(type, listOf(rect), nullptr, src, dst, &lut);

    PixelPlane inPlace = src;
    runLUT3D(type, listOf(rect), nullptr, inPlace, inPlace, &lut);
    for (std::uint32_t k = 0; k < 3; ++k)
        EXPECT_EQ(readChannel<T>(dst, k + 2), readChannel<T>(inPlace, k + 2)) << "channel " << k + 2;

    std::size_t wrong = 0;
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::vector<T> out = readChannel<T>(dst, k + 2);
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(size.width) + std::size_t(x);
                const bool inside = x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
                // The destination began as a copy of the source, so pixels outside must still
                // equal the input. The right and bottom edges of the rectangle are exclusive.
                if (!inside) {
                    wrong += out[i] != in[k][i];
                    continue;
                }
                const float pix[3] = {loadValue(in[0][i]), loadValue(in[1][i]), loadValue(in[2][i])};
                float mapped[3];
                lut.Apply(pix, mapped);
                // Exact comparison: the processor must round just as Apply followed by the
                // expected store does.
                wrong += out[i] != expectedStore<T>(mapped[k]);
            }
    }
    EXPECT_EQ(wrong, 0u);
    // Alpha is not touched.
    for (T a : readChannel<T>(dst, 1))
        ASSERT_EQ(a, T(0));
}

TEST(DP_LUT3D, WritesColourChannelsOfEveryElementTypeOnly)
{
    checkPlaneRun<std::uint8_t>(-1);
    checkPlaneRun<std::uint16_t>(-2);
    checkPlaneRun<float>(-3);
    checkPlaneRun<double>(-4);
}

// The processor's vector rows against its per-pixel road (Apply and the conversions, as the
// scalar switch forces it) over full tables of inputs: every 8-bit value on every channel, a
// sweep of 16-bit values, and float and double values at and around the edges the placing on an
// axis and the storing treat apart (signed zeros, subnormals, node positions and their
// neighbours, 1 and its neighbours, the 2^23 where positions are whole, infinities and NaN).
class ScalarRoad {
public:
    // Switches the whole process to the scalar rows for the life of the object. The destructor
    // sets the switch to false rather than to its earlier value, so two of these must not be
    // nested; copies are forbidden because the first one destroyed would end the effect.
    ScalarRoad() { Zenfa::DataStorage::Simd::forceScalarRows(true); }
    ~ScalarRoad() { Zenfa::DataStorage::Simd::forceScalarRows(false); }
    ScalarRoad(const ScalarRoad&) = delete;
    ScalarRoad& operator=(const ScalarRoad&) = delete;
};

template <class T> std::vector<T> edgeValues(int nodes)
{
    const float inf = std::numeric_limits<float>::infinity();
    // 8388608 / (nodes - 1) puts the position at 2^23: with 33 nodes the value is 262144, and
    // 262144 x 32 = 8388608.
    std::vector<float> f = {0.0f, -0.0f, 1e-45f, 1e-38f, 0.5f, 1.0f, std::nextafter(1.0f, 0.0f),
                            std::nextafter(1.0f, 2.0f), 1.5f, 2.0f, -1e-7f, -0.5f, -inf, inf,
                            std::numeric_limits<float>::quiet_NaN(), 8388608.0f / float(nodes - 1),
                            3e38f, -3e38f};
    // Takes about five inner nodes and the floats on either side of each, where the choice of node
    // changes. For 33 nodes the step is 6, giving nodes 1, 7, 13, 19, 25 and 31.
    for (int i = 1; i < nodes - 1; i += std::max(1, nodes / 5)) {
        const float at = float(i) / float(nodes - 1);
        f.insert(f.end(), {at, std::nextafter(at, 0.0f), std::nextafter(at, 1.0f)});
    }
    std::vector<T> out(f.begin(), f.end());
    if constexpr (std::is_same_v<T, double>) {
        // Doubles that round differently into float than they truncate.
        out.insert(out.end(), {1.0 - 1e-12, 1e-300, -1e-300, 0.1, 1.0 + 1e-9, 1e300});
    }
    return out;
}

// Rows of w pixels whose three channels walk the values: the first across, the second down, the
// third mixing both, so that every value meets many others on every channel.
template <class T> void fillGrid(PixelPlane& p, const std::vector<T>& values, ISize size)
{
    const std::size_t n = values.size(), count = std::size_t(size.width) * std::size_t(size.height);
    std::vector<T> c[3];
    for (auto& v : c)
        v.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t x = i % n, y = (i / n) % n;
        c[0][i] = values[x];
        c[1][i] = values[y];
        // The last term shifts the third channel by one after every full set of pairs, so a
        // repeated pair meets a new third value. With 36 values that happens every 1296 pixels.
        c[2][i] = values[(x * 7 + y * 13 + i / (n * n)) % n];
    }
    for (std::uint32_t k = 0; k < 3; ++k)
        writeChannel(p, k + 2, c[k]);
}

// Builds the tables both roads are compared on: a large and a minimal cube, a cube with domains,
// curves before a cube, and curves alone. The generator is seeded, so each call returns the same
// tables.
std::vector<cLUT_1D3_3D> rowLuts()
{
    std::mt19937 rng(2027);
    // Entries below 0 and above 1 make the storing step clamp at both ends.
    std::uniform_real_distribution<float> wide(-0.3f, 1.3f);
    std::vector<cLUT_1D3_3D> luts;
    auto cube = [&](int n) {
        cLUT_1D3_3D lut;
        // This pair of settings runs the cube alone; the later tables start from it and change
        // what they need.
        lut.Format = 3;
        lut.Tables = 2;
        lut.Resize3D(n);
        for (float& v : lut.Cube.values)
            v = wide(rng);
        return lut;
    };
    luts.push_back(cube(33));
    luts.push_back(cube(2));
    cLUT_1D3_3D domains = cube(17);
    domains.CubeDomainOn = true;
    for (int k = 0; k < 3; ++k) {
        // Each channel gets its own scale and offset, 1.1, 1.3, 1.5 and -0.05, -0.10, -0.15, so
        // constants applied to the wrong channel change the result.
        domains.CubeScale[k] = 1.1f + 0.2f * float(k);
        domains.CubeOffset[k] = -0.05f * float(k + 1);
    }
    luts.push_back(domains);
    // A mesh LUT: curves before the cube, both with domains, and nodes that are not finite.
    cLUT_1D3_3D mesh = cube(9);
    // Format 1 makes both stages run although Tables still holds 2 from the helper.
    mesh.Format = 1;
    fillCurve(mesh, 13, [](int i, int k) { return std::pow(float(i) / 12.0f, 0.7f + 0.3f * float(k)); });
    mesh.CurveDomainOn = mesh.CubeDomainOn = true;
    for (int k = 0; k < 3; ++k) {
        mesh.CurveScale[k] = 0.9f;
        mesh.CurveOffset[k] = 0.02f;
        mesh.CubeScale[k] = 1.2f;
        mesh.CubeOffset[k] = -0.1f;
    }
    // Index 5 is the blue of node (0, 0, 1), and the last value is the blue of the far corner.
    // Blending with infinity or NaN can give NaN, which both roads must store alike.
    mesh.Cube.values[5] = std::numeric_limits<float>::infinity();
    mesh.Cube.values[mesh.Cube.values.size() - 1] = std::numeric_limits<float>::quiet_NaN();
    luts.push_back(mesh);
    // Curves only: nothing of the cube takes part.
    cLUT_1D3_3D curves = cube(5);
    curves.Tables = 1;
    // The remainder makes the second and third curves jump down: on the second, entry 4 is 8 % 7 =
    // 1, stored as 1/6. Neighbouring entries thus differ in both directions.
    fillCurve(curves, 7, [](int i, int k) { return float(i * (k + 1) % 7) / 6.0f; });
    luts.push_back(curves);
    return luts;
}

// Runs each table three ways, vector rows into a copy, vector rows in place and scalar rows into a
// copy, and requires equal bytes from all three.
template <class T> void compareRoads(int type, const std::vector<T>& values)
{
    SCOPED_TRACE(type);
    // Large enough that the vector rows pay for the largest cube; odd sizes leave row tails.
    const ISize size{211, 191};
    PixelPlane src = makePlane(kRGB, type, size);
    fillGrid(src, values, size);
    // Starting at column 1 and row 2 keeps the run from beginning at the plane's first pixel.
    const RectList region = listOf(IRect(1, 2, 211, 190));
    int index = 0;
    for (const cLUT_1D3_3D& lut : rowLuts()) {
        SCOPED_TRACE(index++);
        PixelPlane rows = src, scalar = src, inPlace = src;
        runLUT3D(type, region, nullptr, src, rows, &lut);
        runLUT3D(type, region, nullptr, inPlace, inPlace, &lut);
        {
            // The braces end the forced mode right after this one run; outside them the other runs
            // would be scalar too, and the comparison would prove nothing.
            const ScalarRoad road;
            runLUT3D(type, region, nullptr, src, scalar, &lut);
        }
        for (std::uint32_t k = 2; k <= 4; ++k) {
            const std::vector<T> a = readChannel<T>(rows, k), b = readChannel<T>(scalar, k);
            ASSERT_EQ(a.size(), b.size());
            // Bytes are compared because == would treat two equal NaN patterns as different and
            // 0.0 and -0.0 as the same.
            EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(T)), 0) << "channel " << k;
            const std::vector<T> c = readChannel<T>(inPlace, k);
            EXPECT_EQ(std::memcmp(a.data(), c.data(), a.size() * sizeof(T)), 0) << "in place, channel " << k;
        }
    }
}

TEST(DP_LUT3D, VectorRowsGiveThePerPixelBytes)
{
    std::vector<std::uint8_t> bytes(256);
    for (int i = 0; i < 256; ++i)
        bytes[std::size_t(i)] = std::uint8_t(i);
    compareRoads<std::uint8_t>(-1, bytes);
    std::vector<std::uint16_t> words;
    // The step of 251 gives 262 values from 0 to 65511; the ends and the middle are added
    // separately.
    for (int i = 0; i < 65536; i += 251)
        words.push_back(std::uint16_t(i));
    words.insert(words.end(), {0, 1, 2, 32767, 32768, 65533, 65534, 65535});
    compareRoads<std::uint16_t>(-2, words);
    // The node counts match the 33-node and 17-node cubes among the tables, so the edge values
    // fall on their nodes.
    compareRoads<float>(-3, edgeValues<float>(33));
    compareRoads<double>(-4, edgeValues<double>(17));
}

// Reads the first pixel of channel 3; double holds the values of all four element types exactly,
// so one return type serves them.
double firstGreen(const PixelPlane& p, int type)
{
    switch (type) {
    case -1:
        return readChannel<std::uint8_t>(p, 3)[0];
    case -2:
        return readChannel<std::uint16_t>(p, 3)[0];
    case -3:
        return readChannel<float>(p, 3)[0];
    default:
        return readChannel<double>(p, 3)[0];
    }
}

TEST(DP_LUT3D, StoringSaturatesAndRoundsHalfAway)
{
    struct Case {
        float table;
        int type;
        double expected;
    };
    const Case cases[] = {
        {1.002f, -1, 255}, {-0.3f, -1, 0}, {0.5f, -1, 128}, {0.5f, -2, 32768}, {1.5f, -3, 1.0},
        {std::numeric_limits<float>::quiet_NaN(), -1, 0}, {-0.3f, -4, 0.0}, {1.5f, -4, 1.0},
    };
    for (const Case& c : cases) {
        cLUT_1D3_3D lut;
        lut.Resize3D(2);
        std::fill(lut.Cube.values.begin(), lut.Cube.values.end(), c.table);
        PixelPlane p = makePlane(kRGB, c.type, ISize{3, 2});
        runLUT3D(c.type, listOf(IRect(0, 0, 3, 2)), nullptr, p, p, &lut);
        EXPECT_EQ(firstGreen(p, c.type), c.expected) << "type " << c.type << " table " << c.table;
    }
}

TEST(DP_LUT3D, IdentityCubeKeepsEightBitValues)
{
    cLUT_1D3_3D lut;
    fillIdentityCube(lut, 17);
    PixelPlane p = makePlane(kRGB, -1, ISize{256, 1});
    std::vector<std::uint8_t> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[std::size_t(i)] = std::uint8_t(i);
    for (std::uint32_t k = 2; k <= 4; ++k)
        writeChannel(p, k, ramp);
    // Most values fall between nodes: 100 sits at position 100 / 255 x 16 = 6.27, and blending
    // must bring it close enough to 100 / 255 to round back to 100.
    runLUT3D(-1, listOf(IRect(0, 0, 256, 1)), nullptr, p, p, &lut);
    for (std::uint32_t k = 2; k <= 4; ++k)
        EXPECT_EQ(readChannel<std::uint8_t>(p, k), ramp);
}

TEST(DP_LUT3D, UnknownTypeAndEmptyLutLeaveTheDestination)
{
    cLUT_1D3_3D filled;
    filled.Resize3D(2);
    const cLUT_1D3_3D empty;
    PixelPlane p = makePlane(kRGB, -1, ISize{8, 8});
    // The filled cube holds only zeros, so if a call that should do nothing ran after all, 77
    // would turn into 0.
    fillChannel<std::uint8_t>(p, 2, 77);
    runLUT3D(-5, listOf(IRect(0, 0, 8, 8)), nullptr, p, p, &filled);
    runLUT3D(-1, listOf(IRect(0, 0, 8, 8)), nullptr, p, p, &empty);
    runLUT3D(-1, listOf(IRect(0, 0, 8, 8)), nullptr, p, p, nullptr);
    // A plane of another type than the code says is left alone, not misread.
    runLUT3D(-2, listOf(IRect(0, 0, 8, 8)), nullptr, p, p, &filled);
    EXPECT_EQ(readChannel<std::uint8_t>(p, 2), std::vector<std::uint8_t>(64, 77));
}

// A progress record that asks to cancel once its first step is counted.
class CancelOnFirstStep : public Zenfa::DataStorage::ProgressData {
public:
    // The base class counts the step first and the request follows, so the processor sees it only
    // after one step has been reported.
    void step() override
    {
        ProgressData::step();
        cancel = true;
    }
};

TEST(DP_LUT3D, CancelStopsAfterTheCurrentTile)
{
    cLUT_1D3_3D lut;
    lut.Resize3D(2);
    // A cube of ones turns every processed pixel into 255, while untouched pixels stay 0.
    std::fill(lut.Cube.values.begin(), lut.Cube.values.end(), 1.0f);
    PixelPlane p = makePlane(kRGB, -1, ISize{128, 128});
    // Each rectangle is 128 wide, two tiles of 64. The checks below read the first and last pixel
    // of the top row's first tile, the first pixel of the next tile, and the bottom row.
    RectList region = listOf(IRect(0, 0, 128, 64));
    region.unite(IRect(0, 64, 128, 128));
    CancelOnFirstStep progress;
    runLUT3D(-1, region, &progress, p, p, &lut);
    const std::vector<std::uint8_t> out = readChannel<std::uint8_t>(p, 2);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[63], 255);
    EXPECT_EQ(out[64], 0) << "the second tile ran";
    EXPECT_EQ(out[std::size_t(127) * 128], 0) << "the second rectangle ran";
}

TEST(DP_LUT3D, ProgressReachesTheEndAndEmptyRegionsGiveNoShare)
{
    cLUT_1D3_3D lut;
    lut.Resize3D(2);
    // Neither side is a multiple of 64, so the tiles differ in size and their shares must still
    // add up to 1.
    PixelPlane p = makePlane(kRGB, -1, ISize{130, 70});
    Zenfa::DataStorage::ProgressData progress;
    runLUT3D(-1, listOf(IRect(0, 0, 130, 70)), &progress, p, p, &lut);
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-9);

    Zenfa::DataStorage::ProgressData none;
    RectList empties;
    // With no area to divide by, a share worked out as 0 / 0 would turn the progress into NaN.
    runLUT3D(-1, empties, &none, p, p, &lut);
    EXPECT_FALSE(std::isnan(none.progress.load()));
}

} // namespace
