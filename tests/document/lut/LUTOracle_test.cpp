// The LUT reader and pixel processor against independent programs: ffmpeg's lut3d (trilinear)
// and lut1d (linear) filters apply the same ".cube" files to the same seeded random pixels, in
// 16-bit and in float; the ".cube" our writer makes of the read tables gives ffmpeg's pixels of
// the original; and ".3dl" files baked by OpenColorIO's ociobakelut from a cube read back to that
// cube's tables within the file's bit depth.

#include "document/lut/DP_LUT3D.h"
#include "document/lut/LUTFile.h"

#include "document/adjustments/AdjustmentFixtures.h"
#include "support/ChildProcess.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;

namespace {

using Params = Adjustment_LUT3D::sParams;
using Node = std::function<std::array<double, 3>(double, double, double)>;

// Compares table reading, pixel mapping and table writing with results from other programs. Each
// test writes a LUT file into a temporary folder, reads it into tables and maps a fixed set of
// pixels with runLUT3D, or compares the tables themselves with the formula they came from. The
// external filter gets the same pixels as one raw frame, and the helpers convert between pixel
// arrays and the byte layouts it expects. Frame size, pixel count and byte layout must therefore
// agree on both sides of every call.
constexpr int kWidth = 64, kHeight = 48, kPixels = kWidth * kHeight;

// Largest differences measured on these files and pixels: 1 in 16-bit (ffmpeg stores results
// truncated where we round half away), 0 in float (both blend in single precision); the float
// bound leaves room for another order of the same sums.
constexpr int kBound16 = 1;
constexpr float kBoundFloat = 1e-6f;
// Our writer keeps six decimals: each node moves by at most 5e-7.
constexpr float kBoundRewrittenFloat = 2e-6f;

// gtest builds a new fixture for each test, so each has its own folder, removed with the object.
// Within one test the files are reused and overwritten.
class LUTOracle : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    std::string path(const char* name) const
    {
        return m_dir.filePath(QString::fromLatin1(name)).toStdString();
    }

    static void writeFile(const std::string& file, const std::string& text)
    {
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
    }

    // A file that cannot be opened gives no bytes, hence no pixels, which the size check in
    // maxDiff reports.
    static std::vector<char> readFile(const std::string& file)
    {
        QFile f(QString::fromStdString(file));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray b = f.readAll();
        return std::vector<char>(b.begin(), b.end());
    }

    // ffmpeg over one raw frame; the filter's output in the same pixel format.
    std::vector<char> ffmpeg(const std::string& filter, const char* pixelFormat,
                             const std::vector<char>& frame)
    {
        const std::string in = path("frame.raw"), out = path("out.raw");
        writeFile(in, std::string(frame.begin(), frame.end()));
        // Without this, a run that fails would leave the previous frame's output to be read as its
        // own.
        QFile::remove(QString::fromStdString(out));
        // Raw video has no header, so pixel format and frame size are given for the input and the
        // format again for the output.
        const vftest::ChildResult r =
            vftest::runChild("/usr/bin/ffmpeg",
                             {"-nostdin",  "-v",       "error",
                              "-f",        "rawvideo", "-pix_fmt",
                              pixelFormat, "-s",       std::to_string(kWidth) + "x" + std::to_string(kHeight),
                              "-i",        in,         "-vf",
                              filter,      "-threads", "1",
                              "-f",        "rawvideo", "-pix_fmt",
                              pixelFormat, "-y",       out});
        // A fatal assertion is not possible in a function that returns a value, so a failure is
        // recorded and the output is read anyway.
        EXPECT_EQ(r.shellStatus(), 0) << r.err;
        return readFile(out);
    }

    QTemporaryDir m_dir;
};

// The text of a cube file, red fastest, with nine significant digits.
std::string cubeText(int n, const Node& node, const std::string& head = {})
{
    std::string s = head + "LUT_3D_SIZE " + std::to_string(n) + "\n";
    char line[96];
    for (int b = 0; b < n; ++b)
        for (int g = 0; g < n; ++g)
            for (int r = 0; r < n; ++r) {
                // Needs n of at least 2, as n = 1 would divide zero by zero. The nodes are asked
                // for in file order, which fixes the sequence a random node function draws.
                const auto v = node(r / double(n - 1), g / double(n - 1), b / double(n - 1));
                std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", v[0], v[1], v[2]);
                s += line;
            }
    return s;
}

// Seeded random nodes in 0..1, and a smooth colour grade.
Node randomNodes(unsigned seed)
{
    // Copies of the function share this generator, so its state survives being copied into the
    // case table. It also means a second walk over the nodes would give other values.
    auto rng = std::make_shared<std::mt19937>(seed);
    return [rng](double, double, double) {
        std::uniform_real_distribution<double> u(0, 1);
        // The position is ignored; braces evaluate left to right, so red, green and blue take
        // successive draws.
        return std::array<double, 3>{u(*rng), u(*rng), u(*rng)};
    };
}

std::array<double, 3> smoothGrade(double r, double g, double b)
{
    // The ranges stay within 0..1: red reaches at most 0.9 + 0.05 = 0.95, green lies between 0.05
    // and 0.95, and blue is clamped, since b = g = 1 would give 1.1.
    return {std::pow(r, 0.8) * 0.9 + 0.05 * b, 0.5 + 0.45 * std::sin(3 * g + r),
            std::clamp(b * b + 0.1 * g, 0.0, 1.0)};
}

// Failure is judged from the returned tables and their error text, which becomes the test's
// message.
Params readTables(const std::string& file)
{
    Params p;
    readLUTFile(QString::fromStdString(file), p);
    EXPECT_TRUE(p.Lut && p.Lut->ErrorText.isEmpty())
        << (p.Lut ? p.Lut->ErrorText.toStdString() : "no tables");
    return p;
}

// Seeded random 16-bit and float pixels, the extremes first.
std::vector<std::array<std::uint16_t, 3>> pixels16(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> u(0, 65535);
    std::vector<std::array<std::uint16_t, 3>> px(kPixels);
    for (auto& p : px)
        p = {std::uint16_t(u(rng)), std::uint16_t(u(rng)), std::uint16_t(u(rng))};
    // Full black and white land on the first and last nodes, where a lookup has no further
    // neighbour to blend with.
    px[0] = {0, 0, 0};
    px[1] = {65535, 65535, 65535};
    px[2] = {0, 65535, 32768};
    return px;
}

std::vector<std::array<float, 3>> pixelsFloat(unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<std::array<float, 3>> px(kPixels);
    for (auto& p : px)
        p = {u(rng), u(rng), u(rng)};
    px[0] = {0, 0, 0};
    // The distribution's range excludes its upper end, so white has to be placed by hand.
    px[1] = {1, 1, 1};
    return px;
}

// Packs six bytes per pixel, red, green, blue, low byte first: 0x1234 becomes 0x34, 0x12.
std::vector<char> rgb48(const std::vector<std::array<std::uint16_t, 3>>& px)
{
    std::vector<char> out(px.size() * 6);
    for (std::size_t i = 0; i < px.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            out[i * 6 + c * 2] = char(px[i][c] & 0xFF);
            out[i * 6 + c * 2 + 1] = char(px[i][c] >> 8);
        }
    return out;
}

// Reverses rgb48. Each char goes through uint8_t first, because where char is signed a byte such
// as 0x80 would extend its sign into the upper half. Bytes short of a whole pixel are dropped.
std::vector<std::array<std::uint16_t, 3>> fromRgb48(const std::vector<char>& bytes)
{
    std::vector<std::array<std::uint16_t, 3>> px(bytes.size() / 6);
    for (std::size_t i = 0; i < px.size(); ++i)
        for (int c = 0; c < 3; ++c)
            px[i][c] = std::uint16_t(std::uint8_t(bytes[i * 6 + c * 2]) |
                                     std::uint8_t(bytes[i * 6 + c * 2 + 1]) << 8);
    return px;
}

// gbrpf32le: the green plane, then blue, then red.
constexpr int kPlaneOf[3] = {2, 0, 1};

// Stores whole planes one after another. With 3072 pixels, the red of pixel 5 starts at byte (2 x
// 3072 + 5) x 4 = 24596. The floats are copied in the machine's byte order, so it must be
// little-endian.
std::vector<char> gbrpf32(const std::vector<std::array<float, 3>>& px)
{
    std::vector<char> out(px.size() * 12);
    for (std::size_t i = 0; i < px.size(); ++i)
        for (int c = 0; c < 3; ++c)
            std::memcpy(&out[(std::size_t(kPlaneOf[c]) * px.size() + i) * 4], &px[i][c], 4);
    return out;
}

std::vector<std::array<float, 3>> fromGbrpf32(const std::vector<char>& bytes)
{
    std::vector<std::array<float, 3>> px(bytes.size() / 12);
    for (std::size_t i = 0; i < px.size(); ++i)
        for (int c = 0; c < 3; ++c)
            std::memcpy(&px[i][c], &bytes[(std::size_t(kPlaneOf[c]) * px.size() + i) * 4], 4);
    return px;
}

// Maps the pixels in place, on channels 2 to 4, over the full frame. The type code has to match T:
// -2 for 16-bit and -3 for float.
template <class T>
std::vector<std::array<T, 3>> ours(const Params& p, int type, const std::vector<std::array<T, 3>>& px)
{
    PixelPlane plane = makePlane(0x1C, type, ISize(kWidth, kHeight));
    writePixels(plane, 2, px);
    runLUT3D(type, listOf(IRect(0, 0, kWidth, kHeight)), nullptr, plane, plane, p.Lut.get());
    return readPixels<T, 3>(plane, 2);
}

// Largest difference over all channels. Unequal lengths fail the test, and the common part is
// still compared so that the index stays within both arrays.
template <class T>
double maxDiff(const std::vector<std::array<T, 3>>& a, const std::vector<std::array<T, 3>>& b)
{
    EXPECT_EQ(a.size(), b.size());
    double worst = 0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::fabs(double(a[i][c]) - double(b[i][c])));
    return worst;
}

} // namespace

TEST_F(LUTOracle, CubesMatchFfmpegTrilinearAndSurviveOurWriter)
{
    struct Case {
        const char* name;
        int n;
        Node node;
        std::string head;
    } cases[] = {
        {"random 2", 2, randomNodes(2), ""},
        {"random 17", 17, randomNodes(17), ""},
        {"random 33 titled", 33, randomNodes(33), "TITLE \"Random\"\n"},
        {"smooth 17 titled", 17, smoothGrade, "TITLE \"Smooth grade\"\n"},
        {"smooth 33", 33, smoothGrade, ""},
    };
    const auto in16 = pixels16(7);
    const auto inFloat = pixelsFloat(8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string original = path("original.cube"), rewritten = path("rewritten.cube");
        writeFile(original, cubeText(c.n, c.node, c.head));
        const Params p = readTables(original);
        ASSERT_EQ(p.Lut->CubeSize(), c.n);
        ASSERT_TRUE(writeLUTFile(p, QString::fromStdString(rewritten)));

        // The interpolation is named because the filter's default is tetrahedral, which gives
        // other values between nodes. The path is inserted unescaped, so it must hold no character
        // of the filter syntax, such as a colon.
        const std::string filter = "lut3d=file=" + original + ":interp=trilinear";
        const auto theirs16 = fromRgb48(ffmpeg(filter, "rgb48le", rgb48(in16)));
        const double d16 = maxDiff(ours<std::uint16_t>(p, -2, in16), theirs16);
        EXPECT_LE(d16, kBound16);
        const auto theirsFloat = fromGbrpf32(ffmpeg(filter, "gbrpf32le", gbrpf32(inFloat)));
        const double dFloat = maxDiff(ours<float>(p, -3, inFloat), theirsFloat);
        EXPECT_LE(dFloat, kBoundFloat);

        const std::string again = "lut3d=file=" + rewritten + ":interp=trilinear";
        // Both sides come from the same filter, so only the rewritten file can cause a difference.
        // A node moved by 5e-7 shifts a 16-bit result by about 0.03 of a step, enough to tip a
        // value into the neighbouring step but not further.
        EXPECT_LE(maxDiff(fromRgb48(ffmpeg(again, "rgb48le", rgb48(in16))), theirs16), 1);
        EXPECT_LE(maxDiff(fromGbrpf32(ffmpeg(again, "gbrpf32le", gbrpf32(inFloat))), theirsFloat),
                  kBoundRewrittenFloat);
        std::printf("%s: largest difference 16-bit %g, float %g\n", c.name, d16, dFloat);
    }
}

TEST_F(LUTOracle, CurvesMatchFfmpegLinear)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(0, 1);
    const auto in16 = pixels16(9);
    const auto inFloat = pixelsFloat(10);
    for (const int n : {2, 17, 256, 1024}) {
        SCOPED_TRACE(n);
        const double phase = u(rng) * 6.28, depth = u(rng) * 0.1;
        std::string text = "LUT_1D_SIZE " + std::to_string(n) + "\n";
        char line[96];
        for (int i = 0; i < n; ++i) {
            // A gamma, a falling line and a wave of random phase and depth. Steep random steps would
            // turn the single-precision rounding of the position into several 16-bit steps.
            const double x = i / double(n - 1);
            std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", std::pow(x, 0.45), 1 - x,
                          std::clamp(x + depth * std::sin(18.8 * x + phase), 0.0, 1.0));
            text += line;
        }
        const std::string file = path("curves.cube");
        writeFile(file, text);
        const Params p = readTables(file);
        // Confirms that the text was read as curves of the full length before any pixels are
        // compared.
        ASSERT_EQ(p.Lut->CurveSize, n);
        const std::string filter = "lut1d=file=" + file + ":interp=linear";
        const double d16 =
            maxDiff(ours<std::uint16_t>(p, -2, in16), fromRgb48(ffmpeg(filter, "rgb48le", rgb48(in16))));
        EXPECT_LE(d16, kBound16);
        const double dFloat =
            maxDiff(ours<float>(p, -3, inFloat), fromGbrpf32(ffmpeg(filter, "gbrpf32le", gbrpf32(inFloat))));
        EXPECT_LE(dFloat, kBoundFloat);
        std::printf("1D %d: largest difference 16-bit %g, float %g\n", n, d16, dFloat);
    }
}

TEST_F(LUTOracle, MeshFilesBakedByOpenColorIOReadBackToTheCube)
{
    const int n = 17;
    const std::string source = path("source.cube");
    writeFile(source, cubeText(n, smoothGrade));
    // Flame and Lustre, the two ".3dl" kinds of the baker: 10-bit mesh positions, 12-bit values.
    for (const char* format : {"flame", "lustre"}) {
        SCOPED_TRACE(format);
        const std::string baked = path("baked.3dl");
        const vftest::ChildResult r =
            vftest::runChild("/usr/bin/ociobakelut",
                             {"--lut", source, "--format", format, "--cubesize", std::to_string(n), baked});
        // Stops here on failure, because the second format would otherwise read the file left by
        // the first.
        ASSERT_EQ(r.shellStatus(), 0) << r.err << r.out;
        const Params p = readTables(baked);
        ASSERT_EQ(p.Lut->CubeSize(), n);
        ASSERT_EQ(p.Lut->CurveSize, n);
        double worstNode = 0, worstCurve = 0;
        // The mesh positions become the three curves, which should be straight lines: entry 8 of
        // 17 is 0.5. In 10 bits that is 511.5 of 1023, so the stored number is half a step away,
        // which is the bound used below.
        for (int i = 0; i < n; ++i)
            for (const auto* curve : {&p.Lut->CurveR, &p.Lut->CurveG, &p.Lut->CurveB})
                worstCurve = std::max(worstCurve, std::fabs((*curve)[std::size_t(i)] - i / double(n - 1)));
        for (int r0 = 0; r0 < n; ++r0)
            for (int g = 0; g < n; ++g)
                for (int b = 0; b < n; ++b) {
                    const auto want = smoothGrade(r0 / double(n - 1), g / double(n - 1), b / double(n - 1));
                    // In memory red varies slowest, the reverse of the cube text. For n = 17, node
                    // (1, 2, 3) starts at ((1 x 17 + 2) x 17 + 3) x 3 = 978.
                    const float* got = &p.Lut->Cube.values[std::size_t(((r0 * n + g) * n + b) * 3)];
                    for (int c = 0; c < 3; ++c)
                        worstNode = std::max(worstNode, std::fabs(got[c] - want[std::size_t(c)]));
                }
        // Half a step of each depth, and a little for the baker's own single-precision sampling.
        EXPECT_LE(worstCurve, 0.5 / 1023 + 1e-6);
        EXPECT_LE(worstNode, 0.5 / 4095 + 1e-5);
        std::printf("%s: largest node difference %g (%g steps of 12 bits), curve %g\n", format, worstNode,
                    worstNode * 4095, worstCurve);
    }
}
