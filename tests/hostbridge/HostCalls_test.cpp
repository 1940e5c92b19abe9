// The filter's side of the host image: sample conversions, and planes, masks and channels moved
// between a slave of this test and the test host's document.

#include "support/AppEnvironment.h"
#include "support/CriticalLogCapture.h"
#include "support/GlueSlave.h"
#include "support/SelfProcess.h"

#include "application/ZenfaApplication.h"
#include "hostbridge/GlueFilterRecord.h"
#include "hostbridge/HostCalls.h"
#include "hostbridge/HostColorModes.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <vector>

using namespace Zenfa::Glue;
using TestHost::HostDocument;
using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::DataChannel;
namespace DS = Zenfa::DataStorage;

namespace {

// Converts a single sample. The type codes must agree with the template arguments, since the
// converter sees bare pointers: -1 goes with uint8_t, -2 with uint16_t and -3 with float. The
// destination comes first in both lists.
template <class D, class S> D fromHost(S v, int dstType, int hostType)
{
    D out{};
    // The ASSERT macros need a function returning void, so a refused conversion is recorded as a
    // failure and the zero value is returned.
    EXPECT_TRUE(convertFromHost(&out, &v, dstType, hostType, 1));
    return out;
}

// The opposite direction, with the host's type as destination.
template <class D, class S> D toHost(S v, int hostType, int srcType)
{
    D out{};
    EXPECT_TRUE(convertToHost(&out, &v, hostType, srcType, 1));
    return out;
}

// The host's sample at (x, y, plane) as a channel of the mode's type holds it.
double expectedChannelValue(std::int16_t mode, int x, int y, int plane, std::uint32_t id)
{
    // The sample comes as 32 bits whatever the mode. For float modes these are the bits of the
    // float, not a number to convert.
    const std::uint32_t raw = HostDocument::patternSample(mode, x, y, plane);
    const int type = hostSampleType(mode);
    double v = 0;
    // For the ids 5 to 8 the channel must hold the complement of the host's sample: 200 is
    // expected as 55.
    if (type == DS::TypeU8) {
        v = raw;
        if (id >= 5 && id <= 8)
            v = 255 - raw;
    } else if (type == DS::TypeU16) {
        // Scales 0..32768 to 0..65535, rounding down, and inverts after that: 16384 gives 32767,
        // whose complement is 32768. The largest product, 32768 x 65535, still fits in 32 unsigned
        // bits.
        v = double((std::min<std::uint32_t>(raw, 32768) * 65535) >> 15);
        if (id >= 5 && id <= 8)
            v = 65535 - v;
    } else {
        // Copying the bytes reinterprets the pattern; a cast would convert the integer's value
        // instead.
        float f;
        std::memcpy(&f, &raw, 4);
        v = f;
    }
    return v;
}

// Tiles are 64 x 64 elements, numbered row by row, and an edge tile keeps the full row length of
// 64. In a channel 150 wide, with 3 tiles across, the element (70, 65) lies in tile 1 x 3 + 1 = 4
// at 1 x 64 + 6 = 70.
double channelValue(const DataChannel& c, int x, int y)
{
    const std::uint32_t tile = std::uint32_t(y / 64) * c.tilesAcross() + std::uint32_t(x / 64);
    DataChannel::TileReadOnly t(&c, tile);
    const int at = (y % 64) * 64 + (x % 64);
    switch (c.type()) {
    case DS::TypeU8:
        return t.elements<std::uint8_t>()[at];
    case DS::TypeU16:
        return t.elements<std::uint16_t>()[at];
    default:
        return t.elements<float>()[at];
    }
}

} // namespace

TEST(HostSampleConversion, EdgesOfTheHostScales)
{
    // The host's 16-bit scale ends at 32768; above it counts as full.
    EXPECT_EQ((fromHost<std::uint16_t, std::uint16_t>(32768, -2, -2)), 65535);
    EXPECT_EQ((fromHost<std::uint16_t, std::uint16_t>(40000, -2, -2)), 65535);
    EXPECT_EQ((fromHost<std::uint8_t, std::uint16_t>(32768, -1, -2)), 255);
    EXPECT_EQ((fromHost<float, std::uint16_t>(32768, -3, -2)), 1.0f);
    EXPECT_EQ((fromHost<float, std::uint16_t>(50000, -3, -2)), 1.0f);
    EXPECT_EQ((fromHost<std::uint16_t, std::uint8_t>(255, -2, -1)), 65535);
    EXPECT_NEAR((fromHost<float, std::uint8_t>(128, -3, -1)), 128.0f / 255.0f, 1e-6);
    // 0.5 x 255 is 127.5, so this expects rounding up and not truncation.
    EXPECT_EQ((fromHost<std::uint8_t, float>(0.5f, -1, -3)), 128);
    EXPECT_EQ((fromHost<std::uint16_t, float>(1.0f, -2, -3)), 65535);

    EXPECT_EQ((toHost<std::uint16_t, std::uint16_t>(65535, -2, -2)), 32768);
    EXPECT_EQ((toHost<std::uint16_t, std::uint16_t>(0, -2, -2)), 0);
    EXPECT_EQ((toHost<std::uint16_t, std::uint8_t>(255, -2, -1)), 32768);
    EXPECT_EQ((toHost<std::uint8_t, std::uint16_t>(65535, -1, -2)), 255);
    // The step down to 8 bits rounds by adding 127 before dividing by 257. 128 gives 255 / 257 =
    // 0, and 130 is the first value to reach 1.
    EXPECT_EQ((toHost<std::uint8_t, std::uint16_t>(128, -1, -2)), 0);
    EXPECT_EQ((toHost<std::uint16_t, float>(1.5f, -2, -3)), 32768);
    EXPECT_EQ((toHost<std::uint16_t, float>(-0.25f, -2, -3)), 0);
    // NaN must be settled before the cast, because converting it to an integer is undefined in
    // C++.
    EXPECT_EQ((toHost<std::uint16_t, float>(std::numeric_limits<float>::quiet_NaN(), -2, -3)), 0);
    // Float to float has no integer scale to keep to, so a value above 1 passes unclamped.
    EXPECT_EQ((toHost<float, float>(1.5f, -3, -3)), 1.5f);
}

TEST(HostSampleConversion, FloatOutsideTheScaleSaturatesInsteadOfWrapping)
{
    // A float host may hold values above 1; they must not wrap into dark integers.
    EXPECT_EQ((fromHost<std::uint8_t, float>(1.7f, -1, -3)), 255);
    EXPECT_EQ((fromHost<std::uint16_t, float>(3.0f, -2, -3)), 65535);
    EXPECT_EQ((fromHost<std::uint8_t, float>(-0.4f, -1, -3)), 0);
    EXPECT_EQ((fromHost<std::uint8_t, float>(std::numeric_limits<float>::quiet_NaN(), -1, -3)), 0);
    // 1e30 is far outside the range of an int, so the limit has to be applied while the value is
    // still a float.
    EXPECT_EQ((toHost<std::uint8_t, float>(1e30f, -1, -3)), 255);
}

TEST(HostSampleConversion, Every16BitHostSampleReturnsExactlyAfterLoadAndWriteBack)
{
    // Truncation on the way back would darken every unselected pixel by one level per run.
    std::vector<std::uint16_t> host(32769), channel(32769), back(32769);
    // The scale includes both ends, 0 and 32768, hence 32769 samples.
    for (std::uint32_t v = 0; v <= 32768; ++v)
        host[v] = static_cast<std::uint16_t>(v);
    ASSERT_TRUE(convertFromHost(channel.data(), host.data(), -2, -2, 32769));
    // The return must round. The host sample 1 loads as 65535 >> 15 = 1; going back, 1 x 32768 /
    // 65535 truncates to 0, while (32768 + 32767) / 65535 gives 1 again.
    ASSERT_TRUE(convertToHost(back.data(), channel.data(), -2, -2, 32769));
    // Mismatches are counted and checked once, so a broken conversion prints one failure and not
    // thousands.
    int wrong = 0;
    for (std::uint32_t v = 0; v <= 32768; ++v)
        wrong += back[v] != host[v];
    EXPECT_EQ(wrong, 0);

    // The float channels of a 16-bit host return exactly as well.
    std::vector<float> f(32769);
    ASSERT_TRUE(convertFromHost(f.data(), host.data(), -3, -2, 32769));
    ASSERT_TRUE(convertToHost(back.data(), f.data(), -2, -3, 32769));
    EXPECT_EQ(back, host);
}

// Every integer input of each pair through a row (vector part and tail, from an odd address) and
// through a block with row strides, against the rule of the host's scales written out per value.
TEST(HostSampleConversion, EveryIntegerSampleFollowsItsRuleInRowsAndBlocks)
{
    // One conversion pair: the direction, the type codes on both sides and the result expected for
    // an input value, widened to double so that one comparison serves the three types.
    struct Rule {
        const char* name;
        bool toHost;
        int from, to;
        double (*rule)(std::uint32_t);
    };
    // The comparison below is exact, so the float rules are computed in single precision and with
    // the same operation as the conversion: multiplying by 0.003921569f and dividing by 255.0f may
    // differ in the last bit. The largest integer step, 65535 x 32768 + 32767, is 2147483647 and
    // fits in 32 unsigned bits.
    const Rule rules[] = {
        {"host8 to 8", false, -1, -1, [](std::uint32_t v) { return double(v); }},
        {"host8 to 16", false, -1, -2, [](std::uint32_t v) { return double(v * 257); }},
        {"host8 to float", false, -1, -3, [](std::uint32_t v) { return double(float(v) * 0.003921569f); }},
        {"host16 to 8", false, -2, -1,
         [](std::uint32_t v) { return double((std::min<std::uint32_t>(v, 32768) * 255) >> 15); }},
        {"host16 to 16", false, -2, -2,
         [](std::uint32_t v) { return double((std::min<std::uint32_t>(v, 32768) * 65535) >> 15); }},
        {"host16 to float", false, -2, -3,
         [](std::uint32_t v) {
             return double(float(std::min<std::uint32_t>(v, 32768)) * (1.0f / 32768.0f));
         }},
        {"8 to host8", true, -1, -1, [](std::uint32_t v) { return double(v); }},
        {"8 to host16", true, -1, -2, [](std::uint32_t v) { return double(v * 32768 / 255); }},
        {"8 to host float", true, -1, -3, [](std::uint32_t v) { return double(float(v) / 255.0f); }},
        {"16 to host8", true, -2, -1, [](std::uint32_t v) { return double((v + 127) / 257); }},
        {"16 to host16", true, -2, -2, [](std::uint32_t v) { return double((v * 32768 + 32767) / 65535); }},
        {"16 to host float", true, -2, -3, [](std::uint32_t v) { return double(float(v) * 1.5259022e-5f); }},
    };
    // Reads through memcpy because an element may lie at an address its type isn't aligned to.
    auto read = [](const std::uint8_t* p, int type) -> double {
        if (type == -1)
            return *p;
        if (type == -2) {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        float f;
        std::memcpy(&f, p, 4);
        return f;
    };
    for (const Rule& r : rules) {
        // The complete input range of the source type. For 16-bit host samples this includes the
        // values above 32768, which must act as full.
        const std::uint32_t count = r.from == -1 ? 256u : 65536u;
        const std::size_t inBytes = DS::elementSize(r.from), outBytes = DS::elementSize(r.to);
        // One element in: the rows start off the vector alignment.
        std::vector<std::uint8_t> in((count + 1) * inBytes), out((count + 1) * outBytes, 0xEE);
        std::uint8_t* from = in.data() + inBytes;
        std::uint8_t* to = out.data() + outBytes;
        // The 16-bit inputs are the two low bytes of v, which come first in memory on a
        // little-endian machine.
        for (std::uint32_t v = 0; v < count; ++v) {
            if (inBytes == 1)
                from[v] = std::uint8_t(v);
            else
                std::memcpy(&from[v * 2], &v, 2);
        }
        const bool ok = r.toHost ? convertToHost(to, from, r.to, r.from, int(count))
                                 : convertFromHost(to, from, r.to, r.from, int(count));
        ASSERT_TRUE(ok) << r.name;
        int wrong = 0;
        for (std::uint32_t v = 0; v < count; ++v)
            wrong += read(&to[v * outBytes], r.to) != r.rule(v);
        EXPECT_EQ(wrong, 0) << r.name;

        // The same values as a block of rows 37 elements wide, 3 elements of padding after each.
        const int width = 37, height = int(count / 37);
        // Strides count bytes, not elements: 40 elements make 40, 80 or 160 bytes. With 37
        // columns, 256 inputs fill 6 rows and 65536 fill 1771; the few values left over were
        // covered by the single row above.
        const std::ptrdiff_t inStride = std::ptrdiff_t((width + 3) * inBytes),
                             outStride = std::ptrdiff_t((width + 3) * outBytes);
        std::vector<std::uint8_t> blockIn(std::size_t(inStride) * height),
            blockOut(std::size_t(outStride) * height, 0xEE);
        for (int y = 0; y < height; ++y)
            std::memcpy(&blockIn[std::size_t(y * inStride)], &from[std::size_t(y) * width * inBytes],
                        width * inBytes);
        ASSERT_TRUE(r.toHost ? convertBlockToHost(blockOut.data(), outStride, blockIn.data(), inStride, r.to,
                                                  r.from, width, height)
                             : convertBlockFromHost(blockOut.data(), outStride, blockIn.data(), inStride,
                                                    r.to, r.from, width, height))
            << r.name;
        wrong = 0;
        int padding = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                wrong += read(&blockOut[std::size_t(y * outStride) + x * outBytes], r.to) !=
                         r.rule(std::uint32_t(y * width + x));
            // The bytes between the end of a row and the next must still hold the 0xEE fill. A
            // vector loop that stores a whole register at the tail of a row would overwrite them.
            for (std::size_t b = width * outBytes; b < std::size_t(outStride); ++b)
                padding += blockOut[std::size_t(y * outStride) + b] != 0xEE;
        }
        EXPECT_EQ(wrong, 0) << r.name << " as a block";
        EXPECT_EQ(padding, 0) << r.name << " wrote past its rows";
    }
}

TEST(HostSampleConversion, UnknownTypesFailWithoutWriting)
{
    std::uint8_t in[4] = {1, 2, 3, 4}, out[4] = {9, 9, 9, 9};
    // The unknown code is tried as destination and as source in both directions, since the two are
    // checked separately. -4 lies just past the known codes, while 7 and 3 are positive.
    EXPECT_FALSE(convertFromHost(out, in, -4, -1, 4));
    EXPECT_FALSE(convertFromHost(out, in, -1, 7, 4));
    EXPECT_FALSE(convertToHost(out, in, -1, 3, 4));
    EXPECT_FALSE(convertToHost(out, in, -4, -1, 4));
    EXPECT_FALSE(invertRow(out, 2, 4));
    EXPECT_FALSE(invertHostRow(out, -4, 4));
    EXPECT_EQ(out[0], 9);
}

// Each block direction checks its destination's type first and names the side of the type it
// refuses.
TEST(HostSampleConversion, UnknownBlockTypesNameTheirSide)
{
    std::uint8_t in[4] = {1, 2, 3, 4}, out[4] = {9, 9, 9, 9};
    // The rows that give two unknown types prove the order of the checks: 7 and 5 are both wrong,
    // yet just the 7 is reported. With a valid destination, the source's 5 is named.
    const struct {
        bool toHost;
        int dstType, srcType;
        const char* line;
    } rows[] = {
        {false, 7, 5, "Unknown zenfa channel type:  7"},
        {false, Zenfa::DataStorage::TypeU8, 5, "Unknown host channel type:  5"},
        {true, 7, 5, "Unknown host channel type:  7"},
        {true, Zenfa::DataStorage::TypeU8, 5, "Unknown zenfa channel type:  5"},
    };
    for (const auto& row : rows) {
        // A new capture for each row keeps earlier messages out, so the count of one also proves
        // that a refusal isn't logged twice.
        vftest::CriticalLogCapture log("lib.adobeplugin");
        const bool ok = row.toHost ? convertBlockToHost(out, 4, in, 4, row.dstType, row.srcType, 4, 1)
                                   : convertBlockFromHost(out, 4, in, 4, row.dstType, row.srcType, 4, 1);
        EXPECT_FALSE(ok);
        ASSERT_EQ(log.lines().size(), 1) << row.line;
        EXPECT_EQ(log.lines()[0].toStdString(), row.line);
    }
    EXPECT_EQ(out[0], 9);
}

TEST(HostSampleConversion, InversionOfInkPlanes)
{
    std::uint8_t a[2] = {0, 200};
    ASSERT_TRUE(invertRow(a, -1, 2));
    EXPECT_EQ(a[0], 255);
    EXPECT_EQ(a[1], 55);
    // The same 1000 is inverted on two scales: invertRow subtracts from 65535 and gives 64535,
    // invertHostRow subtracts from 32768 and gives 31768. Using the wrong one would leave values
    // outside the host's range.
    std::uint16_t b[2] = {0, 1000}, c[3] = {0, 1000, 40000};
    ASSERT_TRUE(invertRow(b, -2, 2));
    EXPECT_EQ(b[0], 65535);
    EXPECT_EQ(b[1], 64535);
    ASSERT_TRUE(invertHostRow(c, -2, 3));
    EXPECT_EQ(c[0], 32768);
    EXPECT_EQ(c[1], 31768);
    EXPECT_EQ(c[2], 0); // above the scale counts as full ink
    float f[1] = {0.25f};
    ASSERT_TRUE(invertHostRow(f, -3, 1));
    EXPECT_EQ(f[0], 0.75f);
}

// ---- through the test host ----------------------------------------------------------------

struct ModeCase {
    std::int16_t mode;
};

// Runs its TEST_P cases once per mode. The plain TEST cases that share the name don't use this
// fixture; the parameterised ones are listed under the prefix Modes.
class HostImageExchange : public ::testing::TestWithParam<ModeCase> {};

// Loads every colour plane of the document over a request that reaches beyond it, compares each
// element with the host's sample, and writes the planes back unchanged.
TEST_P(HostImageExchange, PlanesLoadAsTheHostsSamplesAndComeBackByteExact)
{
    const std::int16_t mode = GetParam().mode;
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = mode;
    // 150 is two tiles and 22 columns, 70 is one tile and 6 rows, which makes 3 x 2 tiles with
    // partly filled ones at the right and bottom.
    options.width = 150; // edge tiles in both directions
    options.height = 70;
    auto doc = vftest::makeDocument(options);
    // The filter reports by way of its result, which the session hands back as calls[0].result.
    // That is why it counts errors and contains no test macros.
    auto filter = [mode](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        const DS::PixelFormat format = hostPixelFormat(false);
        // An empty format must count as an error, or the loop would run zero times and the test
        // would pass. The weights hint at the cause: 100 for a failed load or write, 50 for a
        // wrong size, 1 for an element. The sum is capped before the cast, since four planes of
        // 10500 elements would overflow 16 bits.
        int bad = format.count() == 0 ? 1000 : 0;
        for (std::uint32_t k = 0; k < format.count(); ++k) {
            const std::uint32_t id = format.channelId(k);
            // The channel begins at 1 x 1, so its size afterwards is the work of loadPlane, which
            // has to cut the request from -10 to 400 down to the document's 150 x 70.
            DataChannel channel(ISize{1, 1}, format.type(k));
            if (!loadPlane(channel, id, IRect(-10, -10, 400, 400))) {
                bad += 100;
                continue;
            }
            if (channel.width() != 150 || channel.height() != 70)
                bad += 50;
            // Translates the channel id into the host's plane number, which the expected sample is
            // computed from.
            const int plane = hostPlaneIndex(id, true);
            for (int y = 0; y < 70; ++y)
                for (int x = 0; x < 150; ++x)
                    if (channelValue(channel, x, y) != expectedChannelValue(mode, x, y, plane, id))
                        ++bad;
            if (!putChannel(channel, id, IRect(0, 0, 150, 70)))
                bad += 100;
        }
        *result = static_cast<std::int16_t>(std::min(bad, 30000));
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0) << "elements that differ from the host's conversion";
    EXPECT_EQ(r.status, 0);
    // Without this check the comparison below would also succeed if nothing had been written back.
    EXPECT_FALSE(doc->stores.empty());
    EXPECT_TRUE(doc->result() == doc->source()) << "an unchanged document must come back byte-exact";
}

INSTANTIATE_TEST_SUITE_P(Modes, HostImageExchange,
                         ::testing::Values(ModeCase{1}, ModeCase{3}, ModeCase{4}, ModeCase{9}, ModeCase{10},
                                           ModeCase{11}, ModeCase{12}, ModeCase{13}, ModeCase{16},
                                           ModeCase{17}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

// A document wide enough that each fetch holds hundreds of tiles and high enough for several
// fetches into the same reused buffer: every tile must convert from the fetch that covers it.
class HostImageBands : public ::testing::TestWithParam<ModeCase> {};

TEST_P(HostImageBands, ManyTilesPerFetchLoadAndComeBackByteExact)
{
    const std::int16_t mode = GetParam().mode;
    const bool ink = mode == 4;
    // Mode 4 tests a plane that is inverted on load and again on write, mode 11 one that is
    // rescaled in both directions.
    const std::uint32_t id = ink ? DS::ChannelMagenta : DS::ChannelGreen;
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = mode;
    options.width = mode == 4 ? 4200 : 2600; // about 1000 and 500 tiles per fetch
    options.height = 1000;
    auto doc = vftest::makeDocument(options);
    const int w = options.width, h = options.height;
    auto filter = [mode, id, w, h](std::int16_t selector, FilterRecord*, std::intptr_t*,
                                   std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        int bad = 0;
        DataChannel channel(ISize{1, 1}, hostSampleType(mode));
        // A failed load or wrong size ends the filter here, because the loops below rely on the
        // tile grid of a w x h channel.
        if (!loadPlane(channel, id, IRect(0, 0, w, h)) || channel.width() != w || channel.height() != h) {
            *result = 30000;
            return;
        }
        const int plane = hostPlaneIndex(id, true);
        // Goes tile by tile and keeps one reader open for its elements. channelValue would open a
        // tile again for each of up to 4.2 million elements.
        for (std::uint32_t t = 0; t < channel.tileCount(); ++t) {
            DataChannel::TileReadOnly tile(&channel, t);
            // The origin of the tile in the document: at a width of 4200 there are 66 tiles
            // across, so tile 67 starts at (64, 64).
            const int left = int(t % channel.tilesAcross()) * 64, top = int(t / channel.tilesAcross()) * 64;
            for (int y = top; y < std::min(top + 64, h); ++y)
                for (int x = left; x < std::min(left + 64, w); ++x) {
                    // The row step stays 64 in the edge tiles too, although the loops stop at the
                    // document's border.
                    const int at = (y - top) * 64 + (x - left);
                    const double v =
                        mode == 4 ? tile.elements<std::uint8_t>()[at] : tile.elements<std::uint16_t>()[at];
                    bad += v != expectedChannelValue(mode, x, y, plane, id);
                }
        }
        if (!putChannel(channel, id, IRect(0, 0, w, h)))
            bad += 10000;
        *result = static_cast<std::int16_t>(std::min(bad, 30000));
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0) << "elements that differ from the host's conversion";
    EXPECT_EQ(r.status, 0);
    // Kind 0 marks a fetch of input. Requiring two or more of them keeps the premise true: if one
    // fetch covered the document, the reuse of the buffer wouldn't be tested.
    int inputFetches = 0;
    for (const RectRequestMsg& f : doc->fetches)
        inputFetches += f.kind == 0;
    EXPECT_GE(inputFetches, 2);
    EXPECT_GE(doc->stores.size(), 2u);
    EXPECT_TRUE(doc->result() == doc->source()) << "an unchanged plane must come back byte-exact";
}

INSTANTIATE_TEST_SUITE_P(Modes, HostImageBands, ::testing::Values(ModeCase{4}, ModeCase{11}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST(HostImageExchange, SubRectangleLandsAtItsDocumentPosition)
{
    // A 16-bit channel of values the host scale cannot hold exactly: the write-back rounds.
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = 11;
    options.width = 100;
    options.height = 80;
    auto doc = vftest::makeDocument(options);
    auto filter = [](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        // The target rectangle, 60 x 60 at (70, 70), is larger than the channel and reaches past
        // the document. The 30 x 20 channel limits the width to 30, and the document's height of
        // 80 leaves 10 rows.
        DataChannel channel(ISize{30, 20}, DS::TypeU16);
        const std::uint16_t value = 30001; // 30001 x 32768 / 65535 = 15000.96...
        channel.fillRect(channel.rect(), &value);
        *result = putChannel(channel, DS::ChannelGreen, IRect(70, 70, 130, 130)) ? 0 : 1;
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    int wrong = 0;
    // Looks at the whole document, so a write to another plane or outside the 30 x 10 area is
    // caught as well.
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            for (int p = 0; p < 3; ++p) {
                const bool written = p == 1 && x >= 70 && y >= 70; // clipped to 30 x 10
                // Rounding gives 15001; a truncating write-back would leave 15000.
                const std::uint32_t want = written ? 15001u : doc->sourceSample(x, y, p);
                wrong += doc->resultSample(x, y, p) != want;
            }
    EXPECT_EQ(wrong, 0);
}

TEST(HostImageExchange, MissingPlanesAndRefusedWrites)
{
    // Alpha from a host without input transparency is full opacity, fetched from nobody; the
    // layer mask written to a host without output layer masks is a quiet success.
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = 10;
    options.width = 40;
    options.height = 30;
    auto doc = vftest::makeDocument(options);
    auto filter = [](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        int bad = 0;
        DataChannel alpha(ISize{1, 1}, DS::TypeU16);
        // The load must succeed although the host has no such plane, and give the channel the
        // requested size.
        if (!loadPlane(alpha, DS::ChannelAlpha, IRect(0, 0, 40, 30)))
            bad += 100;
        std::uint16_t full = 0;
        // isUniform also delivers the common value, which must be full on the channel's scale,
        // 65535, and not the host's 32768.
        if (!alpha.isUniform(&full) || full != 65535 || alpha.width() != 40)
            bad += 1;
        DataChannel mask(ISize{40, 30}, DS::TypeU16);
        if (!putChannel(mask, DS::ChannelMask, IRect(0, 0, 40, 30)))
            bad += 10;
        *result = static_cast<std::int16_t>(bad);
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    // Both empty lists matter: the opacity was made up on the filter's side, and the accepted mask
    // was never sent.
    EXPECT_TRUE(doc->fetches.empty());
    EXPECT_TRUE(doc->stores.empty());
}

TEST(HostImageExchange, RefusedModeLoadsAndWritesNothing)
{
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = 2; // indexed
    auto doc = vftest::makeDocument(options);
    auto filter = [](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        // A 5 x 5 channel filled with 7 serves as a marker. A load that resized or cleared it
        // before noticing the refused mode would be seen at the end.
        DataChannel channel(ISize{5, 5}, DS::TypeU8);
        const std::uint8_t seven = 7;
        channel.fillRect(channel.rect(), &seven);
        // The checks add 1, 2, 4 and 8, so the sum tells which of them failed: 6 means that both
        // the load and the write were accepted.
        int bad = hostPixelFormat(false).count() != 0 ? 1 : 0;
        bad += loadPlane(channel, DS::ChannelRed, IRect(0, 0, 10, 10)) ? 2 : 0;
        bad += putChannel(channel, DS::ChannelRed, IRect(0, 0, 5, 5)) ? 4 : 0;
        std::uint8_t v = 0;
        bad += channel.isUniform(&v) && v == 7 && channel.width() == 5 ? 0 : 8;
        *result = static_cast<std::int16_t>(bad);
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_TRUE(doc->fetches.empty());
    EXPECT_TRUE(doc->stores.empty());
}

TEST(HostImageExchange, NullDataAfterASuccessfulAdvanceFailsTheExchange)
{
    // A host that accepts the rectangle but delivers no buffer: the exchange must fail and the
    // channel keep its content, not read or write through a null pointer.
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = 3;
    options.width = 20;
    options.height = 20;
    auto doc = vftest::makeDocument(options);
    auto filter = [](std::int16_t selector, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        // Replaces the host's callback by one that reports success with 0 but clears both buffers.
        // A plain function pointer can't carry captures, so the lambda finds the record through
        // currentFilterRecord().
        fr->advanceState = []() -> OSErr {
            FilterRecord* record = currentFilterRecord();
            record->inData = nullptr;
            record->outData = nullptr;
            return 0;
        };
        DataChannel channel(ISize{3, 3}, DS::TypeU8);
        const std::uint8_t seven = 7;
        channel.fillRect(channel.rect(), &seven);
        int bad = loadPlane(channel, DS::ChannelRed, IRect(0, 0, 20, 20)) ? 1 : 0;
        bad += putChannel(channel, DS::ChannelRed, IRect(0, 0, 3, 3)) ? 2 : 0;
        std::uint8_t v = 0;
        // The size and the sevens must survive the failed load, which means the channel may not be
        // resized before the data has arrived.
        bad += channel.isUniform(&v) && v == 7 && channel.width() == 3 ? 0 : 4;
        *result = static_cast<std::int16_t>(bad);
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(doc->result() == doc->source());
}

TEST(HostImageExchange, RefusedRectangleLeavesTheChannel)
{
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = 1;
    // The selection exists so that loadMask gets as far as asking for the rectangle. Without one
    // it would fail earlier, as NoSelectionFails shows.
    options.selectionMask = true;
    auto doc = vftest::makeDocument(options);
    auto filter = [](std::int16_t selector, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        // A non-zero return is the host's refusal, the counterpart to the success without data in
        // the test before.
        fr->advanceState = []() -> OSErr { return -50; };
        DataChannel channel(ISize{3, 3}, DS::TypeU8);
        // Arbitrary bounds that must come back untouched after the refusal. A missing selection is
        // treated differently: there the bounds are emptied.
        IRect bounds(1, 2, 3, 4);
        int bad = loadPlane(channel, DS::ChannelGray, IRect(0, 0, 64, 64)) ? 1 : 0;
        bad += loadMask(channel, IRect(0, 0, 64, 64), bounds, false) ? 2 : 0;
        bad += channel.width() == 3 && bounds == IRect(1, 2, 3, 4) ? 0 : 4;
        *result = static_cast<std::int16_t>(bad);
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
}

// One selection with the request made for it and the expected outcome. Rectangles are given as
// left, top, right, bottom in document coordinates, with right and bottom exclusive.
struct MaskCase {
    const char* name;
    IRect selected; // the non-zero part of the host's mask; empty: nothing selected
    // With crop the channel shrinks to the selected part; without it the channel covers the
    // clipped request and just the bounds tell where the selection lies.
    bool crop;
    IRect request;
    ISize channelSize; // what the channel becomes
    IRect bounds;      // in document coordinates
};

class HostMask : public ::testing::TestWithParam<MaskCase> {};

TEST_P(HostMask, LoadsAsAChannelWithItsBounds)
{
    const MaskCase c = GetParam();
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = 3;
    options.width = 140;
    options.height = 90;
    options.selectionMask = true;
    auto doc = vftest::makeDocument(options);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 140; ++x) {
            const bool in =
                x >= c.selected.left && x < c.selected.right && y >= c.selected.top && y < c.selected.bottom;
            // The values run from 1 to 255, so a selected pixel is never 0 and the bounds are
            // exact. They depend on the position: (70, 10) holds 1 + 100 = 101, and a mask shifted
            // by one pixel no longer matches.
            doc->mask()[std::size_t(y) * 140 + x] = in ? std::uint8_t(1 + (x + 3 * y) % 255) : 0;
        }
    auto filter = [c](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        DataChannel channel(ISize{1, 1}, DS::TypeU8);
        IRect bounds;
        if (!loadMask(channel, c.request, bounds, c.crop)) {
            *result = 1000;
            return;
        }
        // A wrong size adds 500, which also stops the loop below from comparing a channel whose
        // positions mean nothing. Wrong bounds add 300 and the elements are still compared.
        int bad = channel.size() == c.channelSize ? 0 : 500;
        bad += bounds == c.bounds ? 0 : 300;
        // The channel's origin: the bounds when cropped, else the clipped request.
        const IPoint origin = c.crop && !c.selected.isEmpty()
                                  ? c.bounds.topLeft()
                                  : IPoint{std::max(c.request.left, 0), std::max(c.request.top, 0)};
        for (int y = 0; y < channel.height() && bad < 500; ++y)
            for (int x = 0; x < channel.width(); ++x) {
                // Channel coordinates are moved back into the document, where the mask's formula
                // applies.
                const int dx = origin.x + x, dy = origin.y + y;
                const bool in = dx >= c.selected.left && dx < c.selected.right && dy >= c.selected.top &&
                                dy < c.selected.bottom;
                const double want = in ? 1 + (dx + 3 * dy) % 255 : 0;
                bad += channelValue(channel, x, y) != want;
            }
        *result = static_cast<std::int16_t>(std::min(bad, 30000));
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
}

// In ClippedRequest the request is first cut to the document, giving (80, 0) to (140, 50), and
// then to the selection, giving (80, 10) to (100, 50), a channel of 20 x 40. With nothing selected
// there is nothing to crop to, so the clipped request, 100 x 55, serves as both size and bounds.
INSTANTIATE_TEST_SUITE_P(
    Cases, HostMask,
    ::testing::Values(MaskCase{"Cropped", IRect(70, 10, 100, 75), true, IRect(0, 0, 140, 90), ISize{30, 65},
                               IRect(70, 10, 100, 75)},
                      MaskCase{"Uncropped", IRect(70, 10, 100, 75), false, IRect(0, 0, 140, 90),
                               ISize{140, 90}, IRect(70, 10, 100, 75)},
                      MaskCase{"ClippedRequest", IRect(70, 10, 100, 75), true, IRect(80, -20, 500, 50),
                               ISize{20, 40}, IRect(80, 10, 100, 50)},
                      MaskCase{"NothingSelectedKeepsItsSize", IRect(), true, IRect(-5, 5, 100, 60),
                               ISize{100, 55}, IRect(0, 5, 100, 60)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HostMask, NoSelectionFails)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    auto filter = [](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        DataChannel channel(ISize{2, 2}, DS::TypeU8);
        // Starts with non-empty bounds to prove that the failure empties them, so a caller can't
        // go on with an old rectangle.
        IRect bounds(1, 1, 5, 5);
        // The result adds 1 for a load that succeeded, 2 for bounds left standing and 4 for a
        // selection reported where none exists.
        const bool ok = loadMask(channel, IRect(0, 0, 64, 64), bounds, true);
        *result = static_cast<std::int16_t>((ok ? 1 : 0) + (bounds == IRect() ? 0 : 2) +
                                            (hostHasSelection() ? 4 : 0));
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_TRUE(doc->fetches.empty());
}

TEST(HostQueries, DocumentTitleIsTheTitlePropertyAsUtf8)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    // The two escaped bytes are one character in UTF-8. The space behind them is needed: a hex
    // escape takes in as many hex digits as follow it.
    const std::string title = "Bild \xC3\xBC 1";
    // The document keeps a table of its handles. The title's handle must be gone from it at the
    // end, since the filter's side has to dispose of what the property query returned.
    const std::uint64_t handle = doc->newHandle(std::vector<std::uint8_t>(title.begin(), title.end()));
    doc->properties[{0x3842494Du, 0x7469746Cu, 0u}] = {0, handle};
    auto filter = [](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        const bool ok = hostDocumentTitle() == QString::fromUtf8("Bild \xC3\xBC 1") &&
                        hostDocumentRect() == IRect(0, 0, 64, 64);
        *result = ok ? 0 : 1;
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
    EXPECT_EQ(doc->handles.count(handle), 0u) << "the title handle is disposed";
}

TEST(HostQueries, WithoutATitleTheTextIsEmpty)
{
    vftest::RpcTempDir dir;
    auto doc = vftest::makeDocument();
    // No title property is registered here, so the query itself fails. That must give an empty
    // string and not an error of the call.
    auto filter = [](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector == filterSelectorStart)
            *result = hostDocumentTitle().isEmpty() ? 0 : 1;
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
}

// ---- the application object of one host call ------------------------------------------------

class HostApplication : public ::testing::Test {
protected:
    // Runs before the test body, so the setting is in place when the first application object is
    // built.
    void SetUp() override { env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true")); }
    vftest::AppEnvironment env;
};

TEST_F(HostApplication, BuiltAndDestroyedAroundTwoCalls)
{
    // Qt allows one application object at a time, so the second round works only if the first was
    // completely removed.
    for (int call = 0; call < 2; ++call) {
        SCOPED_TRACE(call);
        createApplication();
        ASSERT_NE(zenfaApp(), nullptr);
        EXPECT_TRUE(zenfaApp()->argumentList().isEmpty());
        // By default Qt ends the event loop when the last window closes; here closing a window
        // must not do that.
        EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
        destroyApplication();
        EXPECT_EQ(QCoreApplication::instance(), nullptr);
    }
}

// Started by a host on a machine without a display, the worker must not abort when it builds the
// toolkit's application object.
TEST_F(HostApplication, WithoutADisplayTheToolkitRunsOffscreen)
{
    // The test runs itself again in a child process, because the environment has to be changed
    // before the toolkit starts. The parent checks the exit code and returns; the child skips this
    // block and does the real work.
    if (!vftest::inSelfChild()) {
        vftest::ChildOptions options;
        // The first two variables would offer a display, and the third would choose the platform
        // by itself and hide the fallback.
        options.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
        const vftest::ChildResult child =
            vftest::runSelfCase("HostApplication.WithoutADisplayTheToolkitRunsOffscreen", options);
        EXPECT_EQ(child.exitCode, 0) << child.out << child.err;
        return;
    }
    createApplication();
    ASSERT_NE(zenfaApp(), nullptr);
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    destroyApplication();
}

// Checks the scope's destructor on both ways out, by exception and by normal end.
TEST_F(HostApplication, ScopeDestroysTheObjectOnEveryWayOut)
{
    try {
        // The exception leaves the block while the scope is alive, so unwinding has to destroy the
        // application before the handler runs.
        HostApplicationScope scope;
        ASSERT_NE(zenfaApp(), nullptr);
        throw std::runtime_error("the call failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QCoreApplication::instance(), nullptr) << "a failed call leaves no live application";
    {
        // Building a second scope after the failed one also proves that the exception left nothing
        // behind that blocks a new application.
        HostApplicationScope scope;
        EXPECT_NE(zenfaApp(), nullptr);
    }
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}
