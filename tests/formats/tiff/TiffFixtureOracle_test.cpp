// The one-plane reader against libtiff on fixtures written by independent tools, and the
// two-plane reader against the one-plane plane on each of them: ImageMagick at every depth from 1
// to 16 and at 24 and 32 bits (gray, WhiteIsZero, RGB, CMYK, CIELab, palette, alpha) and its
// half, single and double floats; tiffcp's re-layouts (tiles, separate planes,
// strip sizes, big-endian, reversed fill order); raw2tiff (CIELab, band-interleaved, and 32-bit
// integers, singles and doubles holding NaN, infinities, -0, subnormals and values outside 0..1).
// Every element of the plane must equal libtiff's sample after the reader's rules: floor(v x full
// scale / (2^n - 1)), the palette's high byte at 1 to 8 bits, the CIELab XOR, the WhiteIsZero
// complement, and opaque alpha without extra samples; the float conversions at 24 bits and more
// and for floating-point samples.

#include "support/TiffFixtures.h"

#include "formats/tiff/ReadSamplesTwoPlanes.h"
#include "pixels/PixelPlane.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

using Zenfa::DataStorage::PixelPlane;

namespace {

// A file that cannot be opened comes back as an empty array, just like an empty file, so the
// failure has to surface later, as an error from whoever reads the bytes.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The plane the reader must produce, from libtiff's samples.
std::vector<uint32_t> expectedElements(const vftest::TiffDecoded& d)
{
    // Samples of up to 8 bits end on a 0..255 scale and deeper ones on 0..65535. The shift needs a
    // depth below 32, which holds because compareWithLibtiff sends depths above 16 to
    // expectedFloats.
    const uint32_t n = d.bitsPerSample;
    const uint32_t full = n <= 8 ? 255 : 65535;
    const uint32_t max = (1u << n) - 1;
    // Integer division supplies the floor. At 5 bits, 17 becomes 17 x 255 / 31 = 139; at 12 bits,
    // 2048 becomes 2048 x 65535 / 4095 = 32775. At 8 and 16 bits the two scales are equal and the
    // value passes unchanged.
    auto widen = [&](uint32_t v) { return uint32_t(uint64_t(v) * full / max); };
    uint32_t colours = 1;
    bool lab = false;
    // The photometric value fixes how many colour channels a pixel gets in the plane. A palette
    // (3) counts as three because its indices are expanded, and both gray kinds (0 and 1) fall to
    // the default of one.
    switch (d.photometric) {
    case 2:
    case 3:
        colours = 3;
        break;
    case 5:
        colours = 4;
        break;
    case 8:
        colours = 3;
        lab = true;
        break;
    default:
        break;
    }
    // A file that declares extra samples gets its alpha from the first of them. Without any, alpha
    // is filled with full scale.
    const bool extras = !d.extraSamples.empty();
    const uint32_t channels = colours + 1; // alpha always present in the plane
    std::vector<uint32_t> out;
    out.reserve(size_t(d.width) * d.height * channels);
    for (uint32_t y = 0; y < d.height; ++y)
        for (uint32_t x = 0; x < d.width; ++x) {
            // A palette pixel is a lookup and not a scaled value, so it takes its own path and
            // skips the CIELab and WhiteIsZero steps below.
            if (d.photometric == 3) {
                const uint32_t index = d.at(x, y, 0);
                // An index past the end of the colour map gives black and is not used to address
                // the map.
                const bool known = index < d.red.size();
                // Map entries are 16 bits wide. At 8 bits and below the high byte is kept, so
                // 0xABCD gives 0xAB; a deeper index takes the entry whole.
                for (const auto* map : {&d.red, &d.green, &d.blue})
                    out.push_back(known ? (n <= 8 ? (*map)[index] >> 8 : (*map)[index]) : 0);
                // Three cases for alpha: the second sample if there is one, 0 if extras are
                // declared but the pixel has a single sample, and opaque if none are declared.
                out.push_back(extras && d.samplesPerPixel >= 2 ? widen(d.at(x, y, 1)) : extras ? 0 : full);
                continue;
            }
            // Limits the reads to samples the pixel really has. An RGB file with one extra and
            // four samples uses 4; with two samples per pixel it would use 2, and blue and alpha
            // would come out as 0.
            const uint32_t used = std::min(colours + (extras ? 1 : 0), d.samplesPerPixel);
            for (uint32_t c = 0; c < colours; ++c) {
                uint32_t v = c < used ? widen(d.at(x, y, c)) : 0;
                // The a and b channels are stored signed, and flipping the top bit moves their
                // zero to mid-scale: full / 2 + 1 is 128 or 32768, so at 8 bits a stored 0 becomes
                // 128 and -1 (0xFF) becomes 127. L is left alone.
                if (lab && (c == 1 || c == 2))
                    v ^= full / 2 + 1;
                // The complement follows the widening, and the order shows in the result: at 5
                // bits, 17 widens to 139 and gives 116, while complementing first would give 14 x
                // 255 / 31 = 115. Alpha is not complemented.
                if (d.photometric == 0 && c == 0)
                    v = full - v;
                out.push_back(v);
            }
            // The sample straight after the colours is the alpha. Further extra samples are
            // ignored.
            out.push_back(extras ? (colours < used ? widen(d.at(x, y, colours)) : 0) : full);
        }
    return out;
}

// Clamps to 0..1 before narrowing, so infinities and huge doubles end as 0 or 1. A NaN fails both
// comparisons and stays NaN. Adding 0.0 turns -0 into +0, which matters because the results are
// compared as bit patterns.
float limited(double v)
{
    return float(v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v + 0.0));
}

// A floating-point sample's number from its bit pattern, written out from the formats' fields:
// half (5-bit exponent, bias 15), 24 bits (7-bit exponent, bias 63), single and double.
double ieeeValue(uint64_t bits, uint32_t depth)
{
    // Singles and doubles match the machine's own types, so the bits are copied into place; for a
    // single the low 32 bits of the argument hold the sample.
    if (depth == 32) {
        float f;
        const uint32_t b = uint32_t(bits);
        std::memcpy(&f, &b, 4);
        return f;
    }
    if (depth == 64) {
        double f;
        std::memcpy(&f, &bits, 8);
        return f;
    }
    // The remaining formats have no native type and are taken apart by field. A depth other than
    // 16 is read here as the 24-bit layout: 16 fraction bits, 7 exponent bits and the sign on top.
    const int fractionBits = depth == 16 ? 10 : 16;
    const int exponentBits = depth == 16 ? 5 : 7;
    const int bias = depth == 16 ? 15 : 63;
    const uint64_t fraction = bits & ((uint64_t(1) << fractionBits) - 1);
    const int exponent = int((bits >> fractionBits) & ((1u << exponentBits) - 1));
    // Exponent 0 marks zero and the subnormals, which lack the implicit leading 1 and use the
    // exponent of the smallest normal number. For half, 0x0001 gives 2^-24, and 0x3C00 (exponent
    // 15, fraction 0) gives 1024 x 2^-10 = 1.
    const double magnitude = exponent == 0 ? std::ldexp(double(fraction), 1 - bias - fractionBits)
                                           : std::ldexp(double(fraction + (uint64_t(1) << fractionBits)),
                                                        exponent - bias - fractionBits);
    // The sign is the top bit of the sample, so a zero magnitude with the bit set yields -0, which
    // limited() later turns into +0.
    return (bits >> (depth - 1)) & 1 ? -magnitude : magnitude;
}

// The float plane the reader must produce from libtiff's samples of 24 to 64 bits or of floats;
// as bit patterns, so that NaN equals NaN. No palettes.
std::vector<uint32_t> expectedFloats(const vftest::TiffDecoded& d)
{
    const uint32_t n = d.bitsPerSample;
    const bool ieee = d.sampleFormat == 3;
    // Samples deeper than 16 bits are fetched through wideAt. Half floats reach this function too,
    // and they come through at() as 16-bit patterns.
    const auto sample = [&](uint32_t x, uint32_t y, uint32_t c) {
        return n > 16 ? d.wideAt(x, y, c) : uint64_t(d.at(x, y, c));
    };
    const auto convert = [&](uint64_t v, bool lab) -> float {
        // Floating-point a and b are centred on zero, so 0.5 is added before the clamp: -0.25
        // becomes 0.25, and anything below -0.5 ends at 0.
        if (ieee)
            return limited(ieeeValue(v, n) + (lab ? 0.5 : 0.0));
        // The integer counterpart of that shift flips the sign bit before scaling, so a stored 0
        // becomes 0x80000000 at 32 bits, about 0.5 after the division.
        if (lab)
            v ^= uint64_t(1) << (n - 1);
        // A 24-bit integer fits a float's significand exactly, so the division is the one step
        // that rounds.
        if (n == 24)
            return float(v) / 16777215.0f;
        // A float cannot hold each 32-bit integer, so the division is done in double, where v is
        // exact, and the quotient is narrowed afterwards.
        if (n == 32)
            return float(double(v) / 4294967295.0);
        // What is left is treated as 64 bits wide. The largest value, 2^64 - 1, rounds to 2^64
        // when turned into a double, so scaling by 2^-64 still gives exactly 1.0.
        return float(double(v) * std::ldexp(1.0, -64));
    };
    const uint32_t colours = d.photometric == 2 || d.photometric == 8 ? 3 : d.photometric == 5 ? 4 : 1;
    const bool extras = !d.extraSamples.empty();
    std::vector<uint32_t> out;
    // Stores the float's bits unchanged, so the vectors compare as integers. Two NaNs match only
    // if their bits do, and +0 differs from -0.
    const auto push = [&](float f) {
        uint32_t b;
        std::memcpy(&b, &f, 4);
        out.push_back(b);
    };
    for (uint32_t y = 0; y < d.height; ++y)
        for (uint32_t x = 0; x < d.width; ++x) {
            for (uint32_t c = 0; c < colours; ++c) {
                // Only the second and third channels of a CIELab pixel get the signed treatment; L
                // is converted like any other sample.
                float v = convert(sample(x, y, c), d.photometric == 8 && (c == 1 || c == 2));
                // WhiteIsZero is complemented on the finished float, after scaling and clamping,
                // so a sample above 1 first becomes 1 and then 0.
                if (d.photometric == 0 && c == 0)
                    v = 1.0f - v;
                push(v);
            }
            // Alpha is read at the index after the colours without a check like the one in
            // expectedElements, so a file with extra samples must hold at least colours + 1
            // samples per pixel.
            push(extras ? convert(sample(x, y, colours), false) : 1.0f);
        }
    return out;
}

// Reads the file both ways and compares every element.
void compareWithLibtiff(const QString& path)
{
    // Adds the file's path to each failure below, since one test calls this function for many
    // files.
    SCOPED_TRACE(path.toStdString());
    const vftest::TiffDecoded d = vftest::decodeWithLibtiff(path);
    // A failed ASSERT leaves this function but not the test that called it, so the remaining files
    // are still compared.
    ASSERT_TRUE(d.ok);
    PixelPlane plane;
    const QString error = vftest::readTiffPlane(readFile(path), plane);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    // The sizes are settled first because the preview check below takes its divisor and its
    // channel count from libtiff's width and height.
    ASSERT_EQ(uint32_t(plane.width()), d.width);
    ASSERT_EQ(uint32_t(plane.height()), d.height);
    // Decides which expectation applies. The sample format is checked as well as the depth because
    // half floats have just 16 bits.
    const bool floats = d.bitsPerSample > 16 || d.sampleFormat == 3;
    const std::vector<uint32_t> got = vftest::comparableElements(plane);
    // The two-plane road gives the same plane, and a preview that is its decimation.
    PixelPlane image, preview;
    // The preview argument 16 must match the one given to PreviewDivisor below, or the decimation
    // would be checked with the wrong step.
    ASSERT_TRUE(vftest::readTiffPlanes(readFile(path), image, preview, 16).isEmpty());
    EXPECT_EQ(vftest::comparableElements(image), got);
    const uint32_t divisor = Zenfa::Document::FileFormat::PreviewDivisor(d.width, d.height, 16);
    // Elements per pixel come from the plane itself: a 37 x 23 RGB plane with alpha holds 3404
    // elements, and 3404 / 851 = 4.
    EXPECT_TRUE(vftest::isDecimation(vftest::comparableElements(preview), uint32_t(preview.width()), got,
                                     d.width, uint32_t(got.size() / (size_t(d.width) * d.height)), divisor));
    const std::vector<uint32_t> want = floats ? expectedFloats(d) : expectedElements(d);
    // This has to stop the function on a difference: std::mismatch below walks the whole of got
    // and would run past the end of a shorter want.
    ASSERT_EQ(got.size(), want.size())
        << "photometric " << d.photometric << ", " << d.bitsPerSample << " bits";
    // The element number leads back to the pixel. With 4 channels and a width of 37, element 153
    // is channel 1 of pixel 38, that is x = 1, y = 1. The iterators in the message are
    // dereferenced only on failure, when neither stands at its end.
    const auto mismatch = std::mismatch(got.begin(), got.end(), want.begin());
    EXPECT_TRUE(mismatch.first == got.end())
        << "element " << (mismatch.first - got.begin()) << ": " << *mismatch.first << " instead of "
        << *mismatch.second << " (photometric " << d.photometric << ", " << d.bitsPerSample << " bits, "
        << d.samplesPerPixel << " samples)";
}

// Gives each test a temporary directory of its own, so fixed file names such as rgb8.tif can recur
// between tests and between parameters without clashing.
class TiffFixtureOracle : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no tool is started without a
    // directory to write to.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // A 37 x 23 picture with detail in every channel, written by ImageMagick.
    QString magick(const QString& name, int depth, const QStringList& options)
    {
        // The fixed seed makes the plasma repeatable, so a failure can be reproduced. The options
        // come after the picture because convert applies its operations in order to the image
        // already read.
        QStringList args = {QStringLiteral("-size"), QStringLiteral("37x23"), QStringLiteral("-seed"),
                            QStringLiteral("7"), QStringLiteral("plasma:fractal")};
        args << options << QStringLiteral("-depth") << QString::number(depth) << QStringLiteral("-compress")
             << QStringLiteral("none") << path(name);
        // EXPECT is used because ASSERT returns without a value, which a function returning
        // QString does not allow. The path is therefore returned even if the tool failed, and the
        // caller's comparison runs on it.
        EXPECT_TRUE(vftest::runTool(QStringLiteral("/usr/bin/convert"), args));
        return path(name);
    }

    // Removes the directory and the files in it when the fixture is destroyed at the end of the
    // test.
    QTemporaryDir dir;
};

// The parameter is the number of bits per sample that ImageMagick is asked to write.
class TiffMagickDepth : public TiffFixtureOracle, public ::testing::WithParamInterface<int> {};

// Writes one picture per colour model at the given depth and compares each. Since
// compareWithLibtiff returns after its own fatal failures, one bad model does not hide the others.
TEST_P(TiffMagickDepth, EveryColourModel)
{
    const int depth = GetParam();
    // Draws a slanted gradient into alpha alone: -channel A confines the formula and +channel
    // lifts the restriction. With a 37 x 23 picture it runs from 0 at the top left to (36 + 44) /
    // 83 = 0.96 at the bottom right, so swapped or shifted alpha shows.
    const QStringList alpha = {QStringLiteral("-alpha"),   QStringLiteral("set"),
                               QStringLiteral("-channel"), QStringLiteral("A"),
                               QStringLiteral("-fx"),      QStringLiteral("(i+2*j)/(w+2*h)"),
                               QStringLiteral("+channel")};
    compareWithLibtiff(magick("gray.tif", depth, {QStringLiteral("-colorspace"), QStringLiteral("Gray")}));
    // The polarity setting asks for photometric 0, which exercises the complement in the
    // expectations.
    compareWithLibtiff(magick("white.tif", depth,
                              {QStringLiteral("-colorspace"), QStringLiteral("Gray"),
                               QStringLiteral("-define"), QStringLiteral("quantum:polarity=min-is-white")}));
    compareWithLibtiff(magick("rgb.tif", depth, {QStringLiteral("-type"), QStringLiteral("TrueColor")}));
    compareWithLibtiff(magick("rgba.tif", depth, alpha));
    compareWithLibtiff(magick("graya.tif", depth,
                              QStringList{QStringLiteral("-colorspace"), QStringLiteral("Gray")} + alpha));
    compareWithLibtiff(magick("cmyk.tif", depth, {QStringLiteral("-colorspace"), QStringLiteral("CMYK")}));
    compareWithLibtiff(magick("lab.tif", depth, {QStringLiteral("-colorspace"), QStringLiteral("Lab")}));
    // Palettes are written at these four depths with 2, 4, 16 and 64 colours; the cap of 6 leaves
    // the 8-bit palette with fewer than 256.
    if (depth == 1 || depth == 2 || depth == 4 || depth == 8)
        compareWithLibtiff(magick("palette.tif", depth,
                                  {QStringLiteral("-colors"), QString::number(1 << std::min(depth, 6)),
                                   QStringLiteral("-type"), QStringLiteral("Palette")}));
}

// Range leaves out its end, so this runs depths 1 to 16, all of which are checked through
// expectedElements.
INSTANTIATE_TEST_SUITE_P(Depths, TiffMagickDepth, ::testing::Range(1, 17));
// These two depths are above 16, so compareWithLibtiff checks them through expectedFloats.
INSTANTIATE_TEST_SUITE_P(WideIntegers, TiffMagickDepth, ::testing::Values(24, 32));

// The parameter is the width of the floating-point format in bits: 16, 32 or 64.
class TiffMagickFloat : public TiffFixtureOracle, public ::testing::WithParamInterface<int> {};

// ImageMagick's floats, deflated with its floating-point predictor, then stored plain by tiffcp,
// which undoes the predictor.
TEST_P(TiffMagickFloat, EveryColourModel)
{
    const int depth = GetParam();
    const QStringList alpha = {QStringLiteral("-alpha"),   QStringLiteral("set"),
                               QStringLiteral("-channel"), QStringLiteral("A"),
                               QStringLiteral("-fx"),      QStringLiteral("(i+2*j)/(w+2*h)"),
                               QStringLiteral("+channel")};
    const QStringList models[] = {
        {QStringLiteral("-colorspace"), QStringLiteral("Gray")},
        {QStringLiteral("-type"), QStringLiteral("TrueColor")},
        alpha,
        {QStringLiteral("-colorspace"), QStringLiteral("CMYK")},
        {QStringLiteral("-colorspace"), QStringLiteral("Lab")},
    };
    // The counter pairs the two files of a model: float0.tif gives plain0.tif. It is increased
    // where the second name is built, once the first has been used.
    int n = 0;
    for (const QStringList& model : models) {
        const QString deflated = path(QStringLiteral("float%1.tif").arg(n));
        QStringList args = {QStringLiteral("-size"), QStringLiteral("37x23"), QStringLiteral("-seed"),
                            QStringLiteral("7"), QStringLiteral("plasma:fractal")};
        args << model << QStringLiteral("-define") << QStringLiteral("quantum:format=floating-point")
             << QStringLiteral("-depth") << QString::number(depth) << QStringLiteral("-compress")
             << QStringLiteral("zip") << deflated;
        // Unlike magick(), this sits directly in the test body, so a failing tool ends the test at
        // once.
        ASSERT_TRUE(vftest::runTool(QStringLiteral("/usr/bin/convert"), args));
        const QString plain = path(QStringLiteral("plain%1.tif").arg(n++));
        ASSERT_TRUE(vftest::runTool(QStringLiteral("tiffcp"),
                                    {QStringLiteral("-c"), QStringLiteral("none"), deflated, plain}));
        compareWithLibtiff(plain);
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, TiffMagickFloat, ::testing::Values(16, 32, 64));

// raw2tiff's 32-bit integers, singles and doubles with the values writers should not make but
// files hold: NaN, infinities, -0, subnormals and numbers outside 0..1.
TEST_F(TiffFixtureOracle, Raw2tiffWideAndFloatSamples)
{
    const int w = 23, h = 11;
    // The seed is fixed and the generator runs on through all the files, so the samples are the
    // same on each run but differ from file to file.
    std::mt19937 random(11);
    // 1e-40 is subnormal as a single and normal as a double, while 5e-324 is the smallest
    // subnormal double and becomes 0 as a single. The last entry, 0.3, is an ordinary value.
    const double specials[] = {std::nan(""), HUGE_VAL, -HUGE_VAL, -0.0, 1e-40, 5e-324, -0.5, 1.5, 3e9, 0.3};
    for (const char* type : {"long", "float", "double"}) {
        const int bytes = type[0] == 'd' ? 8 : 4;
        for (const char* photometric : {"minisblack", "rgb", "cielab"}) {
            const int bands = photometric[0] == 'm' ? 1 : 3;
            QByteArray raw;
            for (int i = 0; i < w * h * bands; ++i) {
                const uint32_t r = random();
                uint64_t bits;
                if (type[0] == 'l') {
                    // Every seventh sample is an extreme: the top value for odd i, the bare sign
                    // bit for even i. For the a and b channels of CIELab the sign bit flips to 0,
                    // the bottom of the scale.
                    bits = i % 7 == 0 ? (i % 2 ? 0xFFFFFFFFu : 0x80000000u) : r;
                } else {
                    // Every third sample is one of the ten specials. The others spread over about
                    // -0.1 to 0.97, so some of them also fall below the clamp.
                    const double v =
                        i % 3 == 0 ? specials[(r >> 4) % std::size(specials)] : double(r) / 4e9 - 0.1;
                    // For singles the value is narrowed first, so the bits packed are those of the
                    // rounded number.
                    bits = bytes == 8 ? vftest::doubleBits(v) : vftest::floatBits(float(v));
                }
                raw += vftest::packWords({bits}, bytes);
            }
            const QString input =
                path(QStringLiteral("%1-%2.raw").arg(QLatin1String(type), QLatin1String(photometric)));
            QFile f(input);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(raw);
            // Closing flushes the buffered samples to disk before raw2tiff, a separate process,
            // opens the file.
            f.close();
            const QString out =
                path(QStringLiteral("%1-%2.tif").arg(QLatin1String(type), QLatin1String(photometric)));
            // The raw file has no header, so these options must describe it exactly: for RGB
            // doubles, 23 x 11 x 3 samples of 8 bytes are 6072 bytes.
            ASSERT_TRUE(vftest::runTool(QStringLiteral("raw2tiff"),
                                        {QStringLiteral("-w"), QString::number(w), QStringLiteral("-l"),
                                         QString::number(h), QStringLiteral("-b"), QString::number(bands),
                                         QStringLiteral("-d"), QLatin1String(type), QStringLiteral("-c"),
                                         QStringLiteral("none"), QStringLiteral("-p"),
                                         QLatin1String(photometric), QStringLiteral("-L"), input, out}));
            compareWithLibtiff(out);
        }
    }
}

// Sends each source through tiffcp once per layout. The pixels stay the same while their
// arrangement in the file changes.
TEST_F(TiffFixtureOracle, TiffcpLayouts)
{
    // The name ends up in the output file's name, which the trace prints; the options go to tiffcp
    // ahead of the two paths.
    struct Layout {
        const char* name;
        QStringList options;
    };
    // The order matters, because the packed loop below picks layouts by index. The sizes do not
    // divide 37 x 23: tiles of 16 need 3 x 2 with padded edges, one 64 x 32 tile is larger than
    // the picture, and 5 rows per strip leave a last strip of 3.
    const Layout layouts[] = {
        {"tiles16",
         {QStringLiteral("-t"), QStringLiteral("-w"), QStringLiteral("16"), QStringLiteral("-l"),
          QStringLiteral("16")}},
        {"tiles64x32",
         {QStringLiteral("-t"), QStringLiteral("-w"), QStringLiteral("64"), QStringLiteral("-l"),
          QStringLiteral("32")}},
        {"separate", {QStringLiteral("-p"), QStringLiteral("separate")}},
        {"separate-tiles",
         {QStringLiteral("-p"), QStringLiteral("separate"), QStringLiteral("-t"), QStringLiteral("-w"),
          QStringLiteral("16"), QStringLiteral("-l"), QStringLiteral("16")}},
        {"rows5", {QStringLiteral("-r"), QStringLiteral("5")}},
        {"separate-rows7",
         {QStringLiteral("-p"), QStringLiteral("separate"), QStringLiteral("-r"), QStringLiteral("7")}},
        {"bigendian", {QStringLiteral("-B")}},
        {"bigendian-tiles",
         {QStringLiteral("-B"), QStringLiteral("-t"), QStringLiteral("-w"), QStringLiteral("16"),
          QStringLiteral("-l"), QStringLiteral("16")}},
        {"lsb2msb", {QStringLiteral("-f"), QStringLiteral("lsb2msb")}},
    };
    const QStringList alpha = {QStringLiteral("-alpha"),  QStringLiteral("set"), QStringLiteral("-channel"),
                               QStringLiteral("A"),       QStringLiteral("-fx"), QStringLiteral("i/w"),
                               QStringLiteral("+channel")};
    // The depth in a file name is more than a label: the loop below looks for "16" in the source
    // path to decide which layouts apply, so a new 16-bit source has to carry it.
    const QString sources[] = {
        magick("rgb8.tif", 8, {QStringLiteral("-type"), QStringLiteral("TrueColor")}),
        magick("rgba16.tif", 16, alpha),
        magick("white8.tif", 8,
               {QStringLiteral("-colorspace"), QStringLiteral("Gray"), QStringLiteral("-define"),
                QStringLiteral("quantum:polarity=min-is-white")}),
        magick("lab16.tif", 16, {QStringLiteral("-colorspace"), QStringLiteral("Lab")}),
        magick("palette8.tif", 8,
               {QStringLiteral("-colors"), QStringLiteral("40"), QStringLiteral("-type"),
                QStringLiteral("Palette")}),
    };
    int n = 0;
    for (const QString& source : sources)
        for (const Layout& layout : layouts) {
            // tiffcp separates the planes of 8-bit files only.
            if (layout.options.contains(QStringLiteral("separate")) && source.contains(QStringLiteral("16")))
                continue;
            const QString out = path(QStringLiteral("cp%1-%2.tif").arg(n++).arg(QLatin1String(layout.name)));
            // The options are copied because appending the two paths would otherwise need to
            // change the const layout.
            ASSERT_TRUE(
                vftest::runTool(QStringLiteral("tiffcp"), QStringList(layout.options) << source << out));
            compareWithLibtiff(out);
        }
    // Packed depths keep their samples across tiles, strip sizes and fill order.
    const QString packed[] = {
        magick("gray1.tif", 1, {QStringLiteral("-colorspace"), QStringLiteral("Gray")}),
        magick("rgb5.tif", 5, {QStringLiteral("-type"), QStringLiteral("TrueColor")}),
        magick("gray12.tif", 12, {QStringLiteral("-colorspace"), QStringLiteral("Gray")}),
        magick("rgb13.tif", 13, {QStringLiteral("-type"), QStringLiteral("TrueColor")}),
    };
    // The indices stand for tiles16, tiles64x32, rows5, bigendian and lsb2msb, none of which
    // separates planes. Rows start on a byte boundary, so a 5-bit RGB row of 37 pixels, 555 bits,
    // takes 70 bytes with 5 bits of padding.
    for (const QString& source : packed)
        for (int i : {0, 1, 4, 6, 8}) {
            const QString out = path(QStringLiteral("cp%1-packed.tif").arg(n++));
            ASSERT_TRUE(
                vftest::runTool(QStringLiteral("tiffcp"), QStringList(layouts[i].options) << source << out));
            compareWithLibtiff(out);
        }
}

// Every compression tiffcp writes, over strips, tiles, separate planes and both byte orders:
// each file equals libtiff's decode and its uncompressed twin. (FillOrder 2 stays with the fax
// schemes: libtiff reverses the stored bytes of every scheme, while LZW, Deflate and PackBits
// data are read as stored.)
TEST_F(TiffFixtureOracle, TiffcpCompressions)
{
    // Both files go through the same reader, so this shows that compression changes nothing but
    // not that the pixels are right; compareWithLibtiff covers that. The ASSERTs leave the lambda
    // only.
    const auto twin = [](const QString& compressed, const QString& plain) {
        PixelPlane a, b;
        ASSERT_EQ(vftest::readTiffPlane(readFile(compressed), a), QString());
        ASSERT_EQ(vftest::readTiffPlane(readFile(plain), b), QString());
        EXPECT_EQ(vftest::comparableElements(a), vftest::comparableElements(b));
    };
    // The empty entry keeps tiffcp's default layout. -B and -L ask for big-endian and
    // little-endian output, and 3 rows per strip cut 23 rows into seven full strips and one of 2.
    const QStringList layouts[] = {
        {},
        {QStringLiteral("-r"), QStringLiteral("5")},
        {QStringLiteral("-t"), QStringLiteral("-w"), QStringLiteral("16"), QStringLiteral("-l"),
         QStringLiteral("16")},
        {QStringLiteral("-p"), QStringLiteral("separate")},
        {QStringLiteral("-p"), QStringLiteral("separate"), QStringLiteral("-t"), QStringLiteral("-w"),
         QStringLiteral("16"), QStringLiteral("-l"), QStringLiteral("16")},
        {QStringLiteral("-B")},
        {QStringLiteral("-L"), QStringLiteral("-r"), QStringLiteral("3")},
    };
    const QString sources[] = {
        magick("rgb8.tif", 8, {QStringLiteral("-type"), QStringLiteral("TrueColor")}),
        magick("rgb16.tif", 16, {QStringLiteral("-type"), QStringLiteral("TrueColor")}),
        magick("gray8.tif", 8, {QStringLiteral("-colorspace"), QStringLiteral("Gray")}),
        magick("gray16.tif", 16, {QStringLiteral("-colorspace"), QStringLiteral("Gray")}),
    };
    int n = 0;
    // The suffix :2 on lzw and zip turns on horizontal differencing, so those files also need the
    // predictor undone, in units of 8 or 16 bits depending on the source.
    for (const QString& source : sources)
        for (const char* scheme : {"lzw", "lzw:2", "zip", "zip:2", "packbits"})
            for (const QStringList& layout : layouts) {
                // tiffcp separates the planes of 8-bit files only.
                if (layout.contains(QStringLiteral("separate")) && source.contains(QStringLiteral("16")))
                    continue;
                const QString out = path(QStringLiteral("c%1.tif").arg(n++));
                ASSERT_TRUE(vftest::runTool(QStringLiteral("tiffcp"),
                                            QStringList{QStringLiteral("-c"), QLatin1String(scheme)}
                                                << layout << source << out));
                SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                                 .arg(source, QLatin1String(scheme), layout.join(' '))
                                 .toStdString());
                compareWithLibtiff(out);
                // The source serves as the plain twin because magick() writes with -compress none.
                twin(out, source);
            }
    // Bilevel: tiffcp's fax schemes, its other schemes (whose compressed bytes it stores
    // bit-reversed under FillOrder 2, as it does the fax codes), and ImageMagick's.
    const QString bilevel = magick("bilevel.tif", 1,
                                   {QStringLiteral("-colorspace"), QStringLiteral("Gray"),
                                    QStringLiteral("-threshold"), QStringLiteral("50%")});
    // The g3 variants are one-dimensional coding, two-dimensional coding, and the latter with
    // byte-aligned line ends. Strips of 4 rows make the coder start afresh several times in 23
    // rows, the last strip holding 3.
    for (const char* scheme : {"g3", "g3:2d", "g3:2d:fill", "g4", "none", "lzw", "packbits", "zip"})
        for (const QStringList& layout :
             {QStringList{}, QStringList{QStringLiteral("-f"), QStringLiteral("lsb2msb")},
              QStringList{QStringLiteral("-r"), QStringLiteral("4")}}) {
            const QString out = path(QStringLiteral("c%1.tif").arg(n++));
            ASSERT_TRUE(vftest::runTool(QStringLiteral("tiffcp"),
                                        QStringList{QStringLiteral("-c"), QLatin1String(scheme)}
                                            << layout << bilevel << out));
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(scheme), layout.join(' ')).toStdString());
            compareWithLibtiff(out);
            twin(out, bilevel);
        }
    // The width of 301 is no multiple of 8, so each row ends inside a byte. No uncompressed copy
    // of this picture is written, so it is compared with libtiff alone.
    for (const char* scheme : {"Group4", "Fax"}) {
        const QString out = path(QStringLiteral("magick-%1.tif").arg(QLatin1String(scheme)));
        QStringList args = {QStringLiteral("-size"),
                            QStringLiteral("301x77"),
                            QStringLiteral("-seed"),
                            QStringLiteral("3"),
                            QStringLiteral("plasma:fractal"),
                            QStringLiteral("-colorspace"),
                            QStringLiteral("Gray"),
                            QStringLiteral("-threshold"),
                            QStringLiteral("50%"),
                            QStringLiteral("-compress"),
                            QLatin1String(scheme),
                            out};
        ASSERT_TRUE(vftest::runTool(QStringLiteral("/usr/bin/convert"), args));
        compareWithLibtiff(out);
    }
}

// One block of random bytes per sample size is wrapped by raw2tiff in several ways, so the same
// input is read as CIELab or RGB, by pixel or by band.
TEST_F(TiffFixtureOracle, Raw2tiffLabAndBands)
{
    const int w = 29, h = 13;
    std::mt19937 random(5);
    for (int bytesPerSample : {1, 2}) {
        // Any bit pattern is a valid integer sample, so random bytes need no shaping. Three bands
        // of 29 x 13 samples fill the file in either interleaving: by band, the first 377 samples
        // all belong to the first channel.
        QByteArray raw;
        for (int i = 0; i < w * h * 3 * bytesPerSample; ++i)
            raw += char(random() & 0xFF);
        const QString input = path(QStringLiteral("in%1.raw").arg(bytesPerSample));
        QFile f(input);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(raw);
        // The tool runs as another process, so the data must have left QFile's buffer by now.
        f.close();
        const QString type = bytesPerSample == 1 ? QStringLiteral("byte") : QStringLiteral("short");
        // The last entry adds strips of 4 rows, which cut the 13 rows into three full strips and
        // one of a single row.
        for (const QStringList& extra :
             {QStringList{QStringLiteral("-p"), QStringLiteral("cielab")},
              QStringList{QStringLiteral("-p"), QStringLiteral("cielab"), QStringLiteral("-i"),
                          QStringLiteral("band")},
              QStringList{QStringLiteral("-p"), QStringLiteral("rgb"), QStringLiteral("-i"),
                          QStringLiteral("band")},
              QStringList{QStringLiteral("-p"), QStringLiteral("rgb"), QStringLiteral("-i"),
                          QStringLiteral("band"), QStringLiteral("-r"), QStringLiteral("4")}}) {
            // Joining the options gives each variant its own file name, for example
            // raw1--pcielab-iband.tif.
            const QString out =
                path(QStringLiteral("raw%1-%2.tif").arg(bytesPerSample).arg(extra.join(QString())));
            QStringList args = {
                QStringLiteral("-w"), QString::number(w),    QStringLiteral("-l"), QString::number(h),
                QStringLiteral("-b"), QStringLiteral("3"),   QStringLiteral("-d"), type,
                QStringLiteral("-c"), QStringLiteral("none")};
            args << extra << input << out;
            ASSERT_TRUE(vftest::runTool(QStringLiteral("raw2tiff"), args));
            compareWithLibtiff(out);
        }
    }
}

} // namespace
