/*
 * Checks the conversion of pixel elements between 8-bit, 16-bit, float and double at three levels:
 * the single-value rules in ScalarConvert, the row kernels, and the bulk calls convertMemory and
 * convertBlock. Expected results come from small oracles in portable C++, so the tested code is
 * compared with separate arithmetic. The row kernels convert a leading multiple of 16 elements and
 * return that count; the float to integer ones round exact halves to even, where the scalar rules
 * add one half and truncate. That difference reveals which path handled an element, and the bulk
 * tests use it to demand the scalar result throughout. Destination buffers are mostly prefilled
 * with a marker byte so that stray writes show up. The Qt message handler and logging rules used
 * by the log tests are process-wide state.
 */
#include "pixels/DataConvert.h"

#include "pixels/DataTypes.h"
#include "platform/SystemInfo.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

using namespace Zenfa::DataStorage;
namespace SC = Zenfa::DataStorage::ScalarConvert;

namespace {

// Comparing bit patterns is stricter than comparing floats: it tells -0.0 from 0.0 and lets a NaN
// equal itself. The memcpy avoids the undefined behaviour of reading a float through an integer
// pointer.
uint32_t bitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

float floatOf(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

// Independent statements of the rules, written with portable C++ only.
int32_t truncateOracle(double s)
{
    // NaN and sums outside the 32-bit range give 0x80000000, like the processor's conversion.
    if (!(s > -2147483649.0 && s < 2147483648.0))
        return std::numeric_limits<int32_t>::min();
    // The guard above keeps this cast defined, since C++ leaves out-of-range and NaN conversions
    // undefined. The lower bound is one below the smallest int because -2147483648.5 still
    // truncates to a representable value. The test is negated so that a NaN, for which both
    // comparisons are false, takes the early return.
    return int32_t(s);
}
uint8_t floatToU8Oracle(float x)
{
    // Product and sum are float expressions and are widened only afterwards, because rounding in
    // single precision is part of the rule. Masking a negative result wraps it: -0.01 gives -2.55
    // + 0.5 = -2.05, truncated to -2, whose low byte is 254.
    return uint8_t(truncateOracle(double(x * 255.0f + 0.5f)) & 0xFF);
}
uint16_t floatToU16Oracle(float x)
{
    return uint16_t(truncateOracle(double(x * 65535.0f + 0.5f)) & 0xFFFF);
}
uint8_t doubleToU8Oracle(double x)
{
    // Here the arithmetic is in double from the start, so a value just below a half is not pushed
    // up by single-precision rounding as it can be in the float oracle.
    return uint8_t(truncateOracle(x * 255.0 + 0.5) & 0xFF);
}
uint16_t doubleToU16Oracle(double x)
{
    return uint16_t(truncateOracle(x * 65535.0 + 0.5) & 0xFFFF);
}

// What the vector rows give inside 0..1: the nearest integer, ties to even.
uint8_t floatToU8Vector(float x)
{
    // nearbyint follows the current rounding mode, so this relies on the default of nearest, ties
    // to even: 126.5 gives 126 and 127.5 gives 128. Callers pass values in 0..1, which keeps the
    // cast to an unsigned byte in range.
    return uint8_t(std::nearbyint(x * 255.0f));
}
uint16_t floatToU16Vector(float x)
{
    return uint16_t(std::nearbyint(x * 65535.0f));
}

bool isTie(float product)
{
    // The exact comparison is intended: a tie exists only when the rounded float product itself
    // ends in .5, whatever the unrounded product would be.
    return product - std::floor(product) == 0.5f;
}

// A product below one half whose single-precision sum with 0.5 rounds to 1.
bool sumRoundsUp(float product)
{
    // Floats just below 0.5 are 2^-25 apart, but just below 1 they are 2^-24 apart. For the
    // product 0.5 - 2^-25 the sum lies midway between 1 - 2^-24 and 1, and ties to even picks 1.
    // One step lower the sum is exact and stays below 1.
    return product < 0.5f && product + 0.5f == 1.0f;
}

// Runs a row kernel on data placed at an element offset inside a 64-byte aligned buffer, so that
// both the streamed (aligned) and the plain variant can be chosen.
template <typename D, typename S>
std::vector<D> runRow(int (*row)(int, D*, const S*), const std::vector<S>& src, size_t offset, int* converted)
{
    // The extra 64 bytes pay for moving the start up to a 64-byte boundary, which takes at most
    // 63. The offset is counted in elements, so a nonzero one misaligns the data for the kernel
    // while keeping it aligned for its own type.
    std::vector<unsigned char> sbuf((src.size() + offset) * sizeof(S) + 64),
        dbuf((src.size() + offset) * sizeof(D) + 64);
    auto align = [](unsigned char* p) { return p + (64 - reinterpret_cast<uintptr_t>(p) % 64) % 64; };
    S* s = reinterpret_cast<S*>(align(sbuf.data())) + offset;
    D* d = reinterpret_cast<D*>(align(dbuf.data())) + offset;
    // An empty source vector may hand out a null data pointer, which memcpy must not be given even
    // for zero bytes.
    if (!src.empty())
        std::memcpy(s, src.data(), src.size() * sizeof(S));
    *converted = row(int(src.size()), d, s);
    // The whole destination is returned, not just the converted part. Elements from *converted
    // onwards were left to the caller by the kernel and hold the buffer's initial zeros, so tests
    // must compare only the first *converted entries.
    return std::vector<D>(d, d + src.size());
}

// Collects Qt log messages while it is in scope and puts the former handler back at the end, even
// when an ASSERT leaves the test early. Instances share one list, and constructing a new one
// clears it, so they must not be nested.
struct MessageCapture {
    MessageCapture()
    {
        messages().clear();
        previous =
            qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& ctx, const QString& msg) {
                messages().append(QString::fromLatin1(ctx.category) + QLatin1Char(' ') +
                                  QString::number(type) + QLatin1Char(' ') + msg);
            });
    }
    ~MessageCapture() { qInstallMessageHandler(previous); }
    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }
    QtMessageHandler previous;
};

} // namespace

TEST(SimdLevel, ReportsSse2OfThisProcessor)
{
    std::string features;
    ASSERT_TRUE(Zenfa::Platform::processorFeatures(features));
    // Splitting into words makes the match exact, so a longer feature name that merely contains
    // these letters does not count.
    const bool sse2 =
        QString::fromStdString(features).split(QLatin1Char(' ')).contains(QStringLiteral("SSE2"));
    EXPECT_EQ(simdLevel(), sse2 ? 1 : 0);
    // Asking twice checks that the answer stays the same from one call to the next.
    EXPECT_EQ(simdLevel(), simdLevel());
}

TEST(ScalarRules, FactorsAreTheNearestFloats)
{
    EXPECT_EQ(bitsOf(SC::u8ToFloat(1)), 0x3B808081u);
    EXPECT_EQ(bitsOf(SC::u16ToFloat(1)), 0x37800080u);
    // The factor is only the float nearest to 1/255, yet 255 times it has to round to exactly 1.0,
    // otherwise full white would not survive widening.
    EXPECT_EQ(SC::u8ToFloat(255), 1.0f);
    EXPECT_EQ(SC::u16ToFloat(65535), 1.0f);
    EXPECT_EQ(SC::u8ToDouble(255), 1.0);
    EXPECT_EQ(SC::u16ToDouble(65535), 1.0);
    EXPECT_EQ(SC::u8ToFloat(0), 0.0f);
}

TEST(ScalarRules, EdgeValues)
{
    EXPECT_EQ(SC::u16ToU8(0), 0);
    // Narrowing is (x + 127) / 257 in integers, so the first step lies between 129 and 130: 129 +
    // 127 = 256 gives 0, while 130 + 127 = 257 gives 1. Likewise 32768 + 127 = 32895 is one short
    // of 128 * 257 and gives 127.
    EXPECT_EQ(SC::u16ToU8(129), 0);
    EXPECT_EQ(SC::u16ToU8(130), 1);
    EXPECT_EQ(SC::u16ToU8(32768), 127);
    EXPECT_EQ(SC::u16ToU8(32896), 128);
    EXPECT_EQ(SC::u16ToU8(65535), 255);
    EXPECT_EQ(SC::u8ToU16(255), 65535);
    EXPECT_EQ(SC::u8ToU16(1), 257);
    EXPECT_EQ(SC::scalarFloatTo8(1.0f), 255);
    EXPECT_EQ(SC::scalarFloatTo8(0.5f), 128);
    // The plain rule does not clamp, it wraps: 1.5 * 255 + 0.5 = 383, and 383 - 256 = 127. For 16
    // bits, 2.0 gives 131070.5, truncated to 131070, whose low 16 bits are 65534.
    EXPECT_EQ(SC::scalarFloatTo8(1.5f), 127);
    EXPECT_EQ(SC::scalarFloatTo8(-0.01f), 254);
    EXPECT_EQ(SC::scalarFloatTo16(1.0f), 65535);
    EXPECT_EQ(SC::scalarFloatTo16(2.0f), 65534);
    EXPECT_EQ(SC::doubleToU8(1.5), 127);
    EXPECT_EQ(SC::doubleToU8(-0.01), 254);
    EXPECT_EQ(SC::doubleToU16(2.0), 65534);
}

// NaN and sums beyond the 32-bit range take the processor's truncating conversion: 0x80000000,
// whose low 8 and 16 bits are 0. In-range values outside 0..1 wrap.
TEST(ScalarRules, NanAndOutOfRangeHaveDefinedResults)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x;
        int u8;
        int u16;
    } const cases[] = {
        {nan, 0, 0},
        {-nan, 0, 0},
        {inf, 0, 0},
        {-inf, 0, 0},
        {1e10f, 0, 0},
        {-1e10f, 0, 0},
        {8421504.0f, 128, 0}, // 8421504 * 255 + 0.5 = 2147483520.5 -> 2147483520, still in range
        {8421505.0f, 0, 0},   // beyond 2^31 after scaling
        {1000.0f, 255000 % 256, 65535000 % 65536},
        {-1.0f, 1, 1}, // trunc(-254.5) = -254 -> 2; trunc(-65534.5) = -65534 -> 2
        {-0.5f / 255.0f, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SC::scalarFloatTo8(c.x), floatToU8Oracle(c.x)) << c.x;
        EXPECT_EQ(SC::scalarFloatTo16(c.x), floatToU16Oracle(c.x)) << c.x;
        EXPECT_EQ(SC::doubleToU8(double(c.x)), doubleToU8Oracle(double(c.x))) << c.x;
        EXPECT_EQ(SC::doubleToU16(double(c.x)), doubleToU16Oracle(double(c.x))) << c.x;
    }
    // Literal results stand beside the oracle comparisons, so a mistake shared by the oracle and
    // the tested rule would still be noticed. For -1.0 the sums are -254.5 and -65534.5;
    // truncation goes toward zero, and both wrap to 2.
    EXPECT_EQ(SC::scalarFloatTo8(nan), 0);
    EXPECT_EQ(SC::scalarFloatTo16(inf), 0);
    EXPECT_EQ(SC::doubleToU8(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(SC::doubleToU16(-1e300), 0);
    EXPECT_EQ(SC::scalarFloatTo8(1000.0f), 255000 % 256);
    EXPECT_EQ(SC::scalarFloatTo8(-1.0f), 2);
    EXPECT_EQ(SC::scalarFloatTo16(-1.0f), 2);
}

// The saturating form: outside 0..1 the nearest end, NaN 0, inside 0..1 the plain rounding.
TEST(ScalarRules, ClampedFloatSaturates)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x;
        int u8;
        int u16;
    } const cases[] = {
        {nan, 0, 0},
        {-nan, 0, 0},
        {inf, 255, 65535},
        {-inf, 0, 0},
        {1e10f, 255, 65535},
        {-1.0f, 0, 0},
        {1.5f, 255, 65535},
        {1.0f, 255, 65535},
        {-0.0f, 0, 0},
        {-1e-30f, 0, 0},
        {0.998f, 254, 65404},
        {0.999f, 255, 65469},
        {1.0f / 510.0f, 1, 129},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SC::clampedFloatTo8(c.x), c.u8) << c.x;
        EXPECT_EQ(SC::clampedFloatTo16(c.x), c.u16) << c.x;
    }
    // Inside 0..1 it is the unclamped rule, value for value.
    for (uint32_t i = 0; i <= 1u << 16; ++i) {
        // Dividing by a power of two is exact, so the 65537 samples are evenly spaced and include
        // both 0 and 1.
        const float x = float(i) / float(1u << 16);
        ASSERT_EQ(SC::clampedFloatTo8(x), SC::scalarFloatTo8(x)) << x;
        ASSERT_EQ(SC::clampedFloatTo16(x), SC::scalarFloatTo16(x)) << x;
    }
}

TEST(ConvertMemory, EveryU8Value)
{
    std::vector<uint8_t> src(256);
    for (int x = 0; x < 256; ++x)
        src[x] = uint8_t(x);
    std::vector<uint16_t> u16(256);
    std::vector<float> f(256);
    std::vector<double> d(256);
    ASSERT_TRUE(convertMemory(u16.data(), src.data(), TypeU16, TypeU8, 256));
    ASSERT_TRUE(convertMemory(f.data(), src.data(), TypeFloat, TypeU8, 256));
    ASSERT_TRUE(convertMemory(d.data(), src.data(), TypeDouble, TypeU8, 256));
    for (int x = 0; x < 256; ++x) {
        // 257 is 65535 / 255, so widening repeats the byte in both halves and maps 255 to 65535
        // exactly.
        EXPECT_EQ(u16[x], x * 257) << x;
        // The expectation multiplies by the rounded reciprocal instead of dividing by 255, because
        // the two can differ in the last bit and the comparison is bit for bit.
        EXPECT_EQ(bitsOf(f[x]), bitsOf(float(x) * floatOf(0x3B808081))) << x;
        EXPECT_EQ(d[x], x * (1.0 / 255.0)) << x;
    }
    // Every way back gives the value again.
    std::vector<uint8_t> back(256);
    for (auto [buffer, type] :
         {std::pair<void*, int>{u16.data(), TypeU16}, {f.data(), TypeFloat}, {d.data(), TypeDouble}}) {
        // Clearing between rounds keeps a correct result from the previous type from hiding a
        // conversion that wrote nothing.
        std::fill(back.begin(), back.end(), 0);
        ASSERT_TRUE(convertMemory(back.data(), buffer, TypeU8, type, 256));
        EXPECT_EQ(back, src) << type;
    }
}

TEST(ConvertMemory, EveryU16Value)
{
    std::vector<uint16_t> src(65536);
    for (int x = 0; x < 65536; ++x)
        src[x] = uint16_t(x);
    std::vector<uint8_t> u8(65536);
    std::vector<float> f(65536);
    std::vector<double> d(65536);
    ASSERT_TRUE(convertMemory(u8.data(), src.data(), TypeU8, TypeU16, 65536));
    ASSERT_TRUE(convertMemory(f.data(), src.data(), TypeFloat, TypeU16, 65536));
    ASSERT_TRUE(convertMemory(d.data(), src.data(), TypeDouble, TypeU16, 65536));
    for (int x = 0; x < 65536; ++x) {
        // Adding 127, just under half of 257, makes the integer division round to nearest. As 257
        // is odd, no input lies exactly halfway. The check below follows from it: (257 * x + 127)
        // / 257 is x again.
        ASSERT_EQ(u8[x], (x + 127) / 257) << x;
        ASSERT_EQ(bitsOf(f[x]), bitsOf(float(x) * floatOf(0x37800080))) << x;
        ASSERT_EQ(d[x], x * (1.0 / 65535.0)) << x;
    }
    std::vector<uint16_t> back(65536);
    for (auto [buffer, type] : {std::pair<void*, int>{f.data(), TypeFloat}, {d.data(), TypeDouble}}) {
        std::fill(back.begin(), back.end(), 0);
        ASSERT_TRUE(convertMemory(back.data(), buffer, TypeU16, type, 65536));
        EXPECT_EQ(back, src) << type;
    }
    // Each 8-bit value's widening narrows back to it.
    for (int x = 0; x < 256; ++x)
        EXPECT_EQ(u8[x * 257], x);
}

// The integer and float-producing rows equal the scalar rules on every input, streamed
// (aligned) or not.
TEST(RowKernels, ExactRowsEqualTheScalarRules)
{
    ASSERT_GT(simdLevel(), 0);
    std::vector<uint8_t> all8(256 + 9);
    // 7 is odd, so i * 7 modulo 256 visits each byte value once in the first 256 entries, in
    // scrambled order. The nine extra elements are too few for another block of 16, so the kernel
    // has to stop at 256. The 16-bit source below works the same way with its own odd factor.
    for (size_t i = 0; i < all8.size(); ++i)
        all8[i] = uint8_t(i * 7);
    std::vector<uint16_t> all16(65536 + 9);
    for (size_t i = 0; i < all16.size(); ++i)
        all16[i] = uint16_t(i * 40503);
    // Offset 0 places source and destination on a 64-byte boundary; offsets 1 and 3 shift both off
    // it by whole elements. Results and counts must not depend on this.
    for (size_t offset : {0, 1, 3}) {
        int n = 0;
        auto a = runRow(convertRowU8ToU16, all8, offset, &n);
        EXPECT_EQ(n, 256);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(a[i], SC::u8ToU16(all8[i])) << i;
        auto b = runRow(convertRowU8ToFloat, all8, offset, &n);
        EXPECT_EQ(n, 256);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(bitsOf(b[i]), bitsOf(SC::u8ToFloat(all8[i]))) << i;
        auto c = runRow(convertRowU16ToU8, all16, offset, &n);
        EXPECT_EQ(n, 65536);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(c[i], (all16[i] + 127) / 257) << all16[i];
        auto e = runRow(convertRowU16ToFloat, all16, offset, &n);
        EXPECT_EQ(n, 65536);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(bitsOf(e[i]), bitsOf(SC::u16ToFloat(all16[i]))) << all16[i];
    }
    // Starting from -1 proves that the kernel reports a count at all. Fifteen elements do not fill
    // a block, so nothing is converted and the caller has to handle the whole run; an empty row
    // behaves the same.
    int n = -1;
    runRow(convertRowU16ToU8, std::vector<uint16_t>(15, 1), 0, &n);
    EXPECT_EQ(n, 0);
    runRow(convertRowU8ToFloat, std::vector<uint8_t>(), 0, &n);
    EXPECT_EQ(n, 0);
}

namespace {

// Checks the float rows on the given sources: outside exact ties they equal the scalar rule;
// on a tie the row takes the even neighbour, the scalar rule the upper one. One more place
// differs: just below one half the single-precision sum x * scale + 0.5 rounds up to exactly 1,
// so the scalar rule gives 1 where the row gives 0. Returns the number of ties met.
int checkFloatRows(const std::vector<float>& src)
{
    // Ties are counted per scale and per offset, so one value can add up to four: 0.5 is a tie at
    // 255 (127.5) and at 65535 (32767.5), and is met at two offsets. The source must lie in 0..1,
    // since the tie expectations below do not allow for wrapping.
    int ties = 0;
    for (size_t offset : {0, 2}) {
        int n8 = 0, n16 = 0;
        const auto v8 = runRow(convertRowFloatToU8, src, offset, &n8);
        const auto v16 = runRow(convertRowFloatToU16, src, offset, &n16);
        // Clearing the low four bits rounds the length down to a multiple of 16. The tail beyond
        // it is not converted by the rows and is not compared here.
        EXPECT_EQ(n8, int(src.size() & ~size_t(15)));
        EXPECT_EQ(n16, n8);
        for (int i = 0; i < n8; ++i) {
            const float x = src[i];
            const uint8_t s8 = SC::scalarFloatTo8(x);
            const uint16_t s16 = SC::scalarFloatTo16(x);
            EXPECT_EQ(s8, floatToU8Oracle(x)) << x;
            EXPECT_EQ(s16, floatToU16Oracle(x)) << x;
            if (isTie(x * 255.0f)) {
                ++ties;
                // Adding one half to a tie reaches the next integer exactly, so the scalar rule
                // always goes up. The row agrees only when the upper neighbour is even: for 127.5
                // both give 128, but for 126.5 the row gives 126 and the scalar rule 127.
                EXPECT_EQ(s8, uint8_t(std::floor(x * 255.0f) + 1)) << x;
                EXPECT_EQ(v8[i], floatToU8Vector(x)) << x;
                EXPECT_EQ(v8[i] % 2, 0) << x;
            } else if (sumRoundsUp(x * 255.0f)) {
                EXPECT_EQ(s8, 1) << x;
                EXPECT_EQ(v8[i], 0) << x;
            } else if (v8[i] != s8) {
                ADD_FAILURE() << "u8 row " << int(v8[i]) << " scalar " << int(s8) << " for " << x;
            }
            if (isTie(x * 65535.0f)) {
                ++ties;
                EXPECT_EQ(s16, uint16_t(std::floor(x * 65535.0f) + 1)) << x;
                EXPECT_EQ(v16[i], floatToU16Vector(x)) << x;
                EXPECT_EQ(v16[i] % 2, 0) << x;
            } else if (sumRoundsUp(x * 65535.0f)) {
                EXPECT_EQ(s16, 1) << x;
                EXPECT_EQ(v16[i], 0) << x;
            } else if (v16[i] != s16) {
                ADD_FAILURE() << "u16 row " << v16[i] << " scalar " << s16 << " for " << x;
            }
        }
    }
    return ties;
}

// Appends the floats up to the given number of representable steps either side of the centre,
// keeping those in 0..1. For non-negative floats consecutive bit patterns are consecutive values,
// so adding to the pattern steps through them in order.
void addNeighbours(std::vector<float>& out, float centre, int ulps)
{
    if (!(centre >= 0.0f && centre <= 1.0f))
        return;
    const uint32_t c = bitsOf(centre);
    for (int d = -ulps; d <= ulps; ++d) {
        // A negative step becomes a large unsigned number and the addition wraps, which amounts to
        // a subtraction. Stepping below 0.0 yields patterns such as 0xFFFFFFFF, which are NaNs;
        // they fail the range test below and are dropped.
        const float x = floatOf(c + uint32_t(d));
        if (x >= 0.0f && x <= 1.0f)
            out.push_back(x);
    }
}

} // namespace

TEST(RowKernels, FloatRowsAtAndNearHalfIntegers)
{
    ASSERT_GT(simdLevel(), 0);
    std::vector<float> src;
    // Dividing by 255 rounds, so the centre itself may miss the exact half after multiplying back.
    // The window of neighbours catches values on, just below and just above it.
    for (int k = 0; k < 255; ++k)
        addNeighbours(src, (k + 0.5f) / 255.0f, 24);
    for (int k = 0; k < 65535; ++k)
        addNeighbours(src, (k + 0.5f) / 65535.0f, 4);
    for (int k = 0; k <= 255; ++k)
        addNeighbours(src, float(k) / 255.0f, 4);
    addNeighbours(src, 1.0f, 4);
    const int ties = checkFloatRows(src);
    EXPECT_GT(ties, 100) << "the sample must meet exact ties";
}

TEST(RowKernels, FloatRowsOnASpreadOfAllFloatsInZeroToOne)
{
    ASSERT_GT(simdLevel(), 0);
    std::vector<float> src;
    // Every 101st bit pattern from 0 to 1.0: about 10 million values across every exponent.
    for (uint32_t u = 0; u <= 0x3F800000u; u += 101)
        src.push_back(floatOf(u));
    src.push_back(1.0f);
    checkFloatRows(src);
}

// Specials through the rows: NaN and overflowing products give 0 too, never garbage.
TEST(RowKernels, FloatRowsGiveDefinedResultsForSpecials)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Sixteen entries fill exactly one block, so the row kernels take all of them. Every finite
    // value here exceeds the 32-bit range once scaled, for example 1e10 * 255 = 2.55e12, and so
    // ends as 0x80000000 with zero low bits.
    const std::vector<float> src = {nan, -nan, inf, -inf, 1e10f, -1e10f, 1e30f, -1e30f,
                                    nan, nan,  inf, inf,  -inf,  1e20f,  nan,   -1e20f};
    int n = 0;
    for (uint8_t v : runRow(convertRowFloatToU8, src, 0, &n))
        EXPECT_EQ(v, 0);
    for (uint16_t v : runRow(convertRowFloatToU16, src, 1, &n))
        EXPECT_EQ(v, 0);
    for (float x : src) {
        EXPECT_EQ(SC::scalarFloatTo8(x), 0) << x;
        EXPECT_EQ(SC::scalarFloatTo16(x), 0) << x;
    }
    // Inside the 16-bit range the u16 row keeps the low 16 bits as the scalar rule does.
    const std::vector<float> wrap(16, 2.0f);
    for (uint16_t v : runRow(convertRowFloatToU16, wrap, 0, &n))
        EXPECT_EQ(v, 65534);
    // The u8 row keeps the low byte of the nearest integer: 1.5 * 255 = 382.5 -> 382 -> 126.
    const std::vector<float> wrap8(16, 1.5f);
    for (uint8_t v : runRow(convertRowFloatToU8, wrap8, 0, &n))
        EXPECT_EQ(v, 126);
}

namespace {

// A float in 0..1 whose product with 255 is exactly an even integer plus one half: the row
// and the scalar rule disagree on it, which shows which path converted an element.
float evenTieForU8()
{
    // Only even k will do: for k + 0.5 the row rounds down to k and the scalar rule goes up to k +
    // 1. With an odd k both would give k + 1 and the value would reveal nothing.
    for (int k = 0; k < 255; k += 2) {
        std::vector<float> near;
        addNeighbours(near, (k + 0.5f) / 255.0f, 64);
        for (float x : near)
            if (x * 255.0f == k + 0.5f)
                return x;
    }
    // No float in 0..1 is negative, so -1 signals that the search failed; callers assert t >= 0
    // before using the result.
    return -1.0f;
}

} // namespace

// The float to integer rows round exact halves to even; bulk conversions never use them, so every
// element of a run, leading multiples of 16 included, follows the scalar rule.
TEST(ConvertMemory, FloatToIntegerRunsFollowTheScalarRule)
{
    const float t = evenTieForU8();
    ASSERT_GE(t, 0.0f);
    // The product is exactly k + 0.5, so subtracting one half recovers k, the value a row kernel
    // would give. The scalar rule gives k + 1, which is what is expected below.
    const uint8_t even = uint8_t(t * 255.0f - 0.5f);
    // Forty elements are two full blocks of 16 and a tail of 8, so a row kernel used for the
    // leading part would show up as a change of value at index 32.
    std::vector<float> src(40, t);
    std::vector<uint8_t> dst(40, 0xAB);
    ASSERT_TRUE(convertMemory(dst.data(), src.data(), TypeU8, TypeFloat, 40));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(dst[i], even + 1) << i;

    // Just below 0.5/65535 and 0.5/255 the sums round up in single precision; NaN and negative
    // values take the truncating rule. All as ScalarConvert says, whatever the run length.
    std::vector<float> mixed(64);
    for (size_t i = 0; i < mixed.size(); ++i)
        mixed[i] = i % 4 == 0 ? std::nextafter(0.5f / 65535.0f, 0.0f)
                   : i % 4 == 1 ? std::nextafter(0.5f / 255.0f, 0.0f)
                   : i % 4 == 2 ? std::nanf("")
                                : -0.25f;
    std::vector<uint16_t> d16(64);
    std::vector<uint8_t> d8(64);
    ASSERT_TRUE(convertMemory(d16.data(), mixed.data(), TypeU16, TypeFloat, 64));
    ASSERT_TRUE(convertMemory(d8.data(), mixed.data(), TypeU8, TypeFloat, 64));
    for (size_t i = 0; i < mixed.size(); ++i) {
        EXPECT_EQ(d16[i], (ScalarConvert::scalarFloatTo16(mixed[i]))) << i;
        EXPECT_EQ(d8[i], (ScalarConvert::scalarFloatTo8(mixed[i]))) << i;
    }
}

TEST(ConvertMemory, EqualTypesCopyAndCountZeroDoesNothing)
{
    // Besides the four standard types, plain codes such as 1, 5 and 255 are accepted when source
    // and destination agree. The bytes are arbitrary patterns, so a float or double copy has to
    // keep bits rather than go through arithmetic.
    for (int type : {int(TypeU8), int(TypeU16), int(TypeFloat), int(TypeDouble), 1, 5, 255}) {
        const uint32_t size = elementSize(type);
        // The three bytes past the seven elements guard against writing too far; the first of them
        // is checked after the copy.
        std::vector<unsigned char> src(7 * size), dst(7 * size + 3, 0xCD);
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = uint8_t(i * 31 + 1);
        ASSERT_TRUE(convertMemory(dst.data(), src.data(), type, type, 7)) << type;
        EXPECT_EQ(0, std::memcmp(dst.data(), src.data(), src.size())) << type;
        EXPECT_EQ(dst[7 * size], 0xCD) << type;
    }
    uint8_t d = 0x11;
    const float s = 0.5f;
    // A count of zero succeeds even though the types differ, and leaves the destination byte
    // alone.
    EXPECT_TRUE(convertMemory(&d, &s, TypeU8, TypeFloat, 0));
    EXPECT_EQ(d, 0x11);
}

TEST(ConvertMemory, UnsupportedPairsLogAndWriteNothing)
{
    struct Case {
        int src, dst;
    } const cases[] = {{-1, 5}, {5, -1}, {5, 6}, {0, 0}, {-5, -1}, {-1, -5}, {-1, 0}, {300, 300}, {-3, 256}};
    for (const Case& c : cases) {
        MessageCapture capture;
        unsigned char src[64] = {1, 2, 3}, dst[64];
        std::memset(dst, 0xEE, sizeof(dst));
        EXPECT_FALSE(convertMemory(dst, src, c.dst, c.src, 2)) << c.src << " " << c.dst;
        EXPECT_FALSE(convertBlock(dst, src, c.dst, c.src, 2, 1, 8, 8, 16, 16)) << c.src << " " << c.dst;
        for (unsigned char b : dst)
            ASSERT_EQ(b, 0xEE);
        const QString line = QStringLiteral("lib.ds %1 can't convert memory for src type: %2, dst type: %3\n")
                                 .arg(int(QtCriticalMsg))
                                 .arg(c.src)
                                 .arg(c.dst);
        // One line comes from convertMemory and one from convertBlock, so each refused call logs
        // exactly once, and the text ends with its own newline.
        EXPECT_EQ(MessageCapture::messages(), QStringList({line, line}))
            << MessageCapture::messages().join('/').toStdString();
    }
}

TEST(ConvertMemory, UnsupportedPairIsQuietWhenCriticalIsOff)
{
    QLoggingCategory::setFilterRules(QStringLiteral("lib.ds.critical=false"));
    MessageCapture capture;
    unsigned char buf[8] = {};
    EXPECT_FALSE(convertMemory(buf, buf, 5, -1, 1));
    EXPECT_TRUE(MessageCapture::messages().isEmpty());
    // Filter rules apply to the whole process, so leaving the category switched off would break
    // the log test if it ran afterwards. The checks above are EXPECTs, which do not leave the
    // function, so a failure still reaches this line.
    QLoggingCategory::setFilterRules(QString());
}

namespace {

struct TypedBuffer {
    int type;
    uint32_t size;
};

// Loads one element through memcpy, which needs no alignment at p. Each of the narrower types fits
// in a double without loss, so expectedElement can cast the result back to the source type and get
// the original value. Any code other than the first three is read as a double.
double readAsDouble(const unsigned char* p, int type)
{
    switch (type) {
    case TypeU8:
        return *p;
    case TypeU16: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    case TypeFloat: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    default: {
        double v;
        std::memcpy(&v, p, 8);
        return v;
    }
    }
}

// The expected destination bytes of one element, by the scalar rules.
void expectedElement(unsigned char* out, const unsigned char* in, int dstType, int srcType)
{
    // Equal types are settled first, as a byte copy: no scaling, no rounding, no change to the
    // bits.
    if (dstType == srcType) {
        std::memcpy(out, in, elementSize(srcType));
        return;
    }
    const double x = readAsDouble(in, srcType);
    switch (dstType) {
    case TypeU8: {
        // Each source has its own rule: 16-bit values use the integer division, and floats return
        // to single precision so that the sum rounds as the scalar rule does. Taking a float
        // through the double oracle would differ just below one half.
        const uint8_t v = srcType == TypeU16     ? uint8_t((uint32_t(x) + 127) / 257)
                          : srcType == TypeFloat ? floatToU8Oracle(float(x))
                                                 : doubleToU8Oracle(x);
        std::memcpy(out, &v, 1);
        return;
    }
    case TypeU16: {
        const uint16_t v = srcType == TypeU8      ? uint16_t(x * 257)
                           : srcType == TypeFloat ? floatToU16Oracle(float(x))
                                                  : doubleToU16Oracle(x);
        std::memcpy(out, &v, 2);
        return;
    }
    case TypeFloat: {
        // Integers are scaled with one single-precision multiplication by the exact factor bits. A
        // double is merely rounded to the nearest float, without scaling or clamping.
        const float v = srcType == TypeU8    ? float(x) * floatOf(0x3B808081)
                        : srcType == TypeU16 ? float(x) * floatOf(0x37800080)
                                             : float(x);
        std::memcpy(out, &v, 4);
        return;
    }
    default: {
        const double v = srcType == TypeU8 ? x * (1.0 / 255.0) : srcType == TypeU16 ? x * (1.0 / 65535.0) : x;
        std::memcpy(out, &v, 8);
        return;
    }
    }
}

// A source element in 0..1 (or the integer range) that is not an exact tie for either integer
// scale, so that row and scalar rule agree on it.
void randomElement(unsigned char* p, int type, std::mt19937& rng)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    switch (type) {
    case TypeU8:
        *p = uint8_t(rng());
        return;
    case TypeU16: {
        const uint16_t v = uint16_t(rng());
        std::memcpy(p, &v, 2);
        return;
    }
    case TypeFloat: {
        float v = float(unit(rng));
        // Stepping toward zero leaves the excluded value after a few steps and cannot leave 0..1.
        // Both scales are tested because the destination type is not known here.
        while (isTie(v * 255.0f) || isTie(v * 65535.0f) || sumRoundsUp(v * 255.0f) ||
               sumRoundsUp(v * 65535.0f))
            v = std::nextafter(v, 0.0f);
        std::memcpy(p, &v, 4);
        return;
    }
    default: {
        const double v = unit(rng);
        std::memcpy(p, &v, 8);
    }
    }
}

} // namespace

// Random blocks, planar and interleaved, with padded strides and shifted starts, for every pair
// of standard types: each element follows the scalar rule, and no byte outside the elements is
// written.
TEST(ConvertBlock, RandomGeometriesAgainstTheScalarRules)
{
    // The fixed seed makes a failing geometry come up again when the same build is rerun. The 40
    // rounds over 16 type pairs give 640 blocks.
    std::mt19937 rng(20240605);
    const int types[] = {TypeU8, TypeU16, TypeFloat, TypeDouble};
    for (int round = 0; round < 40; ++round) {
        for (int srcType : types) {
            for (int dstType : types) {
                const uint32_t ss = elementSize(srcType), ds = elementSize(dstType);
                const int width = 1 + int(rng() % 90), height = 1 + int(rng() % 12);
                const int mode = int(rng() % 4); // 0 packed, 1 padded rows, 2 interleaved source, 3 both
                // Steps and strides are in bytes but are always whole multiples of the element
                // size, so elements stay aligned relative to the buffer start. A step of three
                // elements, for instance, picks one channel out of three.
                const int srcStep = int(ss) * (mode >= 2 ? 1 + int(rng() % 4) : 1);
                const int dstStep = int(ds) * (mode == 3 ? 1 + int(rng() % 4) : 1);
                const int srcStride = width * srcStep + (mode == 0 ? 0 : int(ss) * int(rng() % 5));
                const int dstStride = width * dstStep + (mode == 0 ? 0 : int(ds) * int(rng() % 5));
                const size_t srcOff = ss * (rng() % 4), dstOff = ds * (rng() % 4);
                std::vector<unsigned char> sbuf(srcOff + size_t(srcStride) * height + 16);
                // The 0x5A fill covers the shifted start, the gaps between elements, the row
                // padding and 16 bytes at the end. The expected buffer is copied from it and
                // changed only at element positions, so comparing every byte also catches writes
                // in between.
                std::vector<unsigned char> dbuf(dstOff + size_t(dstStride) * height + 16, 0x5A);
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        randomElement(&sbuf[srcOff + size_t(y) * srcStride + size_t(x) * srcStep], srcType,
                                      rng);
                std::vector<unsigned char> expected = dbuf;
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        expectedElement(&expected[dstOff + size_t(y) * dstStride + size_t(x) * dstStep],
                                        &sbuf[srcOff + size_t(y) * srcStride + size_t(x) * srcStep], dstType,
                                        srcType);
                ASSERT_TRUE(convertBlock(&dbuf[dstOff], &sbuf[srcOff], dstType, srcType, width, height,
                                         dstStep, srcStep, dstStride, srcStride));
                for (size_t i = 0; i < dbuf.size(); ++i)
                    ASSERT_EQ(dbuf[i], expected[i])
                        << "byte " << i << " src " << srcType << " dst " << dstType << " w " << width << " h "
                        << height << " steps " << srcStep << "/" << dstStep << " strides " << srcStride << "/"
                        << dstStride;
            }
        }
    }
}

// Bytes gathered from interleaved rows of two, three and four bytes a pixel, from each channel's
// offset, at widths on both sides of the vector loops' 16 and 32: every element lands, and no read
// reaches past the last element (the source buffers end there, for the address checks).
TEST(ConvertBlock, InterleavedBytesGatherWithoutReadingPastTheRow)
{
    std::mt19937 rng(91);
    for (int step : {2, 3, 4})
        for (int channel = 0; channel < step; ++channel)
            for (int width : {1, 15, 16, 17, 31, 32, 33, 48, 64, 65, 100}) {
                const int height = 3;
                const int srcStride = width * step;
                // The rows of the last element of the last row end the buffer.
                std::vector<unsigned char> sbuf(size_t(srcStride) * (height - 1) + size_t(width - 1) * step +
                                                size_t(channel) + 1);
                for (auto& b : sbuf)
                    b = uint8_t(rng());
                std::vector<unsigned char> dbuf(size_t(width) * height, 0x5A);
                ASSERT_TRUE(convertBlock(dbuf.data(), sbuf.data() + channel, TypeU8, TypeU8, width, height, 1,
                                         step, width, srcStride));
                for (int y = 0; y < height; ++y)
                    for (int x = 0; x < width; ++x)
                        ASSERT_EQ(dbuf[size_t(y) * width + x],
                                  sbuf[size_t(y) * srcStride + size_t(x) * step + channel])
                            << "step " << step << " channel " << channel << " width " << width << " at " << x
                            << "," << y;
            }
}

// Contiguous and padded blocks from float give the scalar rule's results alike.
TEST(ConvertBlock, FloatToIntegerBlocksFollowTheScalarRule)
{
    const float t = evenTieForU8();
    ASSERT_GE(t, 0.0f);
    const uint8_t even = uint8_t(t * 255.0f - 0.5f);
    std::vector<float> src(5 * 8, t);
    std::vector<uint8_t> dst(5 * 8, 0);
    // Here both strides equal the row length (5 bytes and 20 bytes), so the eight rows form one
    // run of 40 elements, long enough for blocks of 16 even though a row has only five.
    ASSERT_TRUE(convertBlock(dst.data(), src.data(), TypeU8, TypeFloat, 5, 8, 1, 4, 5, 20));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(dst[i], even + 1) << i;

    // A destination stride of 6 leaves one spare byte per row and breaks the run into rows of
    // five. The results must be the same, and the spare byte at index 5 must keep its zero.
    std::vector<uint8_t> padded(6 * 8, 0);
    ASSERT_TRUE(convertBlock(padded.data(), src.data(), TypeU8, TypeFloat, 5, 8, 1, 4, 6, 20));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(padded[size_t(y) * 6 + x], even + 1) << x << "," << y;
        EXPECT_EQ(padded[size_t(y) * 6 + 5], 0) << y;
    }
}

TEST(ConvertBlock, UserTypesCopyElementByElement)
{
    // For these types the code is also the element size in bytes, as the copies below show. The
    // steps leave gaps of one and two bytes, and the strides add odd padding, so neither side is
    // contiguous or aligned.
    for (int type : {1, 2, 3, 4, 8, 12}) {
        const int w = 3, h = 2, srcStep = type + 1, dstStep = type + 2;
        const int srcStride = w * srcStep + 1, dstStride = w * dstStep + 3;
        std::vector<unsigned char> src(size_t(srcStride) * h), dst(size_t(dstStride) * h, 0x77);
        for (size_t i = 0; i < src.size(); ++i)
            src[i] = uint8_t(i + 1);
        std::vector<unsigned char> expected = dst;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::memcpy(&expected[size_t(y) * dstStride + size_t(x) * dstStep],
                            &src[size_t(y) * srcStride + size_t(x) * srcStep], size_t(type));
        ASSERT_TRUE(
            convertBlock(dst.data(), src.data(), type, type, w, h, dstStep, srcStep, dstStride, srcStride));
        EXPECT_EQ(dst, expected) << type;
    }
    unsigned char b = 9;
    // An empty width or height succeeds at once, even for types that differ and strides of zero,
    // and touches neither buffer.
    EXPECT_TRUE(convertBlock(&b, &b, TypeU16, TypeU8, 0, 5, 2, 1, 0, 0));
    EXPECT_TRUE(convertBlock(&b, &b, TypeU16, TypeU8, 5, 0, 2, 1, 0, 0));
    EXPECT_EQ(b, 9);
}

TEST(ConvertBlock, DoubleToFloatRoundsAndKeepsExactValues)
{
    const double src[] = {0.5, 0.25, 1.0, -3.0, 1.0 / 3.0, 1e300, -1e300, 0.1};
    float dst[8];
    // Conversion between the floating types neither scales nor clamps: -3.0 stays -3.0, 1/3 rounds
    // to the nearest float, and 1e300 is beyond the float range and becomes infinity.
    ASSERT_TRUE(convertBlock(dst, src, TypeFloat, TypeDouble, 8, 1, 4, 8, 32, 64));
    EXPECT_EQ(dst[0], 0.5f);
    EXPECT_EQ(dst[1], 0.25f);
    EXPECT_EQ(dst[2], 1.0f);
    EXPECT_EQ(dst[3], -3.0f);
    EXPECT_EQ(dst[4], float(1.0 / 3.0));
    EXPECT_EQ(dst[5], std::numeric_limits<float>::infinity());
    EXPECT_EQ(dst[6], -std::numeric_limits<float>::infinity());
    EXPECT_EQ(dst[7], 0.1f);
    double wide[8];
    ASSERT_TRUE(convertMemory(wide, dst, TypeDouble, TypeFloat, 8));
    // Every float, infinities included, is exactly representable as a double, so the way back must
    // match without tolerance.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(wide[i], double(dst[i]));
}
