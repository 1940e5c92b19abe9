// The element arithmetic under the compositing row kernels: the vector idioms lane by lane against
// the plain formulas they stand for (exhaustively where the domain allows), the worked values at
// their edges, and the operators' scalar forms against the kernels' where the two part.

#include "LerpReference.h"

#include "pixels/DataConvert.h"
#include "pixels/OperatorElements.h"
#include "pixels/OperatorRowsSse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#if defined(__SSE2__)

using namespace Zenfa::DataStorage;
using namespace Zenfa::DataStorage::SimdRows;

namespace {

// div255 of eight 16-bit lanes, all set to x.
uint16_t div255Of(uint32_t x)
{
    // The cast to short only reinterprets the bits, so x above 32767 still arrives as the same
    // unsigned 16-bit pattern. The 32-bit read covers two lanes and the mask keeps the first.
    return uint16_t(_mm_cvtsi128_si32(div255(_mm_set1_epi16(short(x)))) & 0xFFFF);
}

// Reads back all 16 bits of the lane, not just a byte, so a result above 255 would show up as a
// mismatch instead of being cut off.
uint16_t narrowOf(uint32_t x)
{
    return uint16_t(_mm_cvtsi128_si32(narrow16to8(_mm_set1_epi16(short(x)))) & 0xFFFF);
}

uint32_t div65535Of(uint32_t x)
{
    return uint32_t(_mm_cvtsi128_si32(div65535(_mm_set1_epi32(int(x)))));
}

// Every lane of the block holds x, so the lowest byte of the packed result stands for all sixteen.
uint8_t floatTo8Of(float x)
{
    Block<TypeFloat> b;
    for (auto& v : b.v)
        v = _mm_set1_ps(x);
    return uint8_t(_mm_cvtsi128_si32(floatTo8(b).v) & 0xFF);
}

// Takes the result from the second register, so the upper eight elements of the block are the ones
// checked.
uint16_t floatTo16Of(float x)
{
    Block<TypeFloat> b;
    for (auto& v : b.v)
        v = _mm_set1_ps(x);
    return uint16_t(_mm_cvtsi128_si32(floatTo16(b).v[1]) & 0xFFFF);
}

// Reads element 12, the first lane of the last float register, which depends on the byte block
// being widened right up to its top quarter.
float u8ToFloatOf(uint8_t x)
{
    return _mm_cvtss_f32(u8ToFloat(Block<TypeU8>{_mm_set1_epi8(char(x))}).v[3]);
}

// Element 8 is the first one that comes from the second input register, so this also checks that
// the two halves stay in order.
float u16ToFloatOf(uint16_t x)
{
    const __m128i v = _mm_set1_epi16(short(x));
    return _mm_cvtss_f32(u16ToFloat(Block<TypeU16>{{v, v}}).v[2]);
}

TEST(RowIdioms, Div255WorkedValues)
{
    // The steps sit where x + 127 reaches a multiple of 255: 127 gives 254 / 255 = 0, 128 gives
    // 255 / 255 = 1, and 383 gives 510 / 255 = 2. 65025 is 255 * 255, the largest product of two
    // bytes; 65535 lies beyond it and still has to divide properly, to 257.
    const struct {
        uint32_t x, r;
    } cases[] = {{0, 0}, {127, 0}, {128, 1}, {382, 1}, {383, 2}, {65025, 255}, {65535, 257}};
    for (const auto& c : cases)
        EXPECT_EQ(div255Of(c.x), c.r) << c.x;
}

TEST(RowIdioms, Div255IsTheRoundedDivisionOverItsWholeDomain)
{
    // The counter is 32 bits wide so that the loop can pass 65535 and end, and so that x + 127
    // does not wrap in the expected value.
    for (uint32_t x = 0; x <= 65535; ++x)
        ASSERT_EQ(div255Of(x), (x + 127) / 255) << x;
}

TEST(RowIdioms, Narrow16to8WorkedValuesAndTheWholeDomain)
{
    // The bias is 127, so 129 goes to 0 although 129 / 257 is just over one half: (129 + 127) /
    // 257 = 256 / 257 = 0. The step to 1 comes at 130, and the last step, to 255, at 65408.
    const struct {
        uint32_t x, r;
    } cases[] = {{128, 0}, {129, 0}, {130, 1}, {386, 1}, {387, 2}, {65407, 254}, {65408, 255}, {65535, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(narrowOf(c.x), c.r) << c.x;
    for (uint32_t x = 0; x <= 65535; ++x)
        ASSERT_EQ(narrowOf(x), (x + 127) / 257) << x;
    // v * 257 repeats the byte in both halves of the 16-bit value, so 255 becomes 65535. Narrowing
    // must return the byte unchanged.
    for (uint32_t v = 0; v <= 255; ++v)
        ASSERT_EQ(narrowOf(v * 257), v) << v;
}

TEST(RowIdioms, Div65535AtItsEdgesAndOnADenseSample)
{
    // 32768 is the first value to reach 1, as 32768 + 32767 = 65535. At the top, 65535 * 65535 -
    // 32768 falls one short of the last step and gives 65534.
    const struct {
        uint32_t x, r;
    } cases[] = {{0, 0}, {32767, 0}, {32768, 1}, {65535u * 65535u, 65535}, {65535u * 65535u - 32768, 65534}};
    for (const auto& c : cases)
        EXPECT_EQ(div65535Of(c.x), c.r) << c.x;
    // Around every multiple of 65535 the rounding boundary sits at + 32767 / + 32768.
    for (uint32_t k = 0; k < 65535; ++k) {
        for (int d = -2; d <= 2; ++d) {
            // A negative d wraps when cast to unsigned, and the sum wraps back, so k = 0 with d =
            // -2 gives 32765. Offsets up to 0 must give k, offsets 1 and 2 must give k + 1.
            const uint32_t x = k * 65535u + 32767u + uint32_t(d);
            ASSERT_EQ(div65535Of(x), (uint64_t(x) + 32767) / 65535) << x;
        }
    }
    std::mt19937 rng(5);
    for (int i = 0; i < 4000000; ++i) {
        // The modulus includes 65535 * 65535 itself, the largest sum a 16-bit lerp can hand to the
        // division. It needs 64-bit arithmetic, and the fixed seed repeats the same sample on each
        // run.
        const uint32_t x = uint32_t(rng() % (uint64_t(65535) * 65535 + 1));
        ASSERT_EQ(div65535Of(x), (uint64_t(x) + 32767) / 65535) << x;
    }
}

TEST(RowIdioms, IntegerToFloatMultipliesByTheNearestReciprocal)
{
    // Full scale must come out as exactly 1.0f, with no tolerance, because the comparison is on
    // equal floats.
    EXPECT_EQ(u8ToFloatOf(255), 1.0f);
    EXPECT_EQ(u16ToFloatOf(65535), 1.0f);
    for (uint32_t v = 0; v <= 255; ++v) {
        // The expected value is a product, not v / 255.0f, since the two may round differently in
        // the last bit.
        ASSERT_EQ(u8ToFloatOf(uint8_t(v)), float(v) * lerpref::c8) << v;
        ASSERT_EQ(u8ToFloatOf(uint8_t(v)), ScalarConvert::u8ToFloat(uint8_t(v))) << v;
        ASSERT_EQ(floatTo8Of(u8ToFloatOf(uint8_t(v))), v) << v;
    }
    for (uint32_t v = 0; v <= 65535; ++v) {
        ASSERT_EQ(u16ToFloatOf(uint16_t(v)), ScalarConvert::u16ToFloat(uint16_t(v))) << v;
        ASSERT_EQ(floatTo16Of(u16ToFloatOf(uint16_t(v))), v) << v;
    }
}

// The kernels' conversion and the loops' side by side: products of k + 0.5 with k even, the
// largest float below 0.5, negative products, wrapping, non-finite values.
TEST(RowIdioms, FloatToIntegerKernelAgainstScalarForm)
{
    // The kernel column rounds ties to even while the scalar column adds 0.5 and truncates: a
    // product of 2.5 gives 2 against 3. A product of -1.2 rounds to -1 and wraps to 255 in the
    // kernel, but becomes -0.7 and then 0 in the scalar form. For 200.0f the product is 51000; the
    // scalar form keeps its low byte, 56, and the kernel gives 255.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float x;
        int kernel8, scalar8;
    } cases8[] = {
        {0.0f, 0, 0},
        {1.0f, 255, 255},
        {0.5f, 128, 128},
        {2.5f / 255.0f, 2, 3},
        {0.5f / 255.0f, 0, 1},
        {-1.2f / 255.0f, 255, 0},
        {-1.0f / 255.0f, 255, 0},
        {1.5f, 126, 127},
        {0.3f, 76, 77},
        {200.0f, 255, uint8_t(51000)},
        {-0.005f, 255, 0},
        {nan, 0, 0},
        {inf, 0, 0},
        {-inf, 0, 0},
    };
    for (const auto& c : cases8) {
        // The reference functions are held to the same table as the code under test, which ties
        // the random comparison further down to worked values.
        EXPECT_EQ(floatTo8Of(c.x), c.kernel8) << c.x;
        EXPECT_EQ(lerpref::floatTo8(c.x), c.kernel8) << c.x;
        EXPECT_EQ(ScalarConvert::scalarFloatTo8(c.x), c.scalar8) << c.x;
        EXPECT_EQ(lerpref::loopFloatTo8(c.x), c.scalar8) << c.x;
    }
    // In 16 bits 1.5f gives 98302.5, so 98302 or 98303, less 65536. For 200.0f both forms wrap
    // 13107000 to 65336.
    const struct {
        float x;
        int kernel16, scalar16;
    } cases16[] = {
        {1.0f, 65535, 65535},
        {-1.0f / 65535.0f, 65535, 0},
        {2.5f / 65535.0f, 2, 3},
        {1.5f, 32766, 32767},
        {-0.002f, 65405, 65406},
        {200.0f, 65336, 65336},
        {nan, 0, 0},
        {inf, 0, 0},
    };
    for (const auto& c : cases16) {
        EXPECT_EQ(floatTo16Of(c.x), c.kernel16) << c.x;
        EXPECT_EQ(lerpref::floatTo16(c.x), c.kernel16) << c.x;
        EXPECT_EQ(ScalarConvert::scalarFloatTo16(c.x), c.scalar16) << c.x;
    }
    // An odd integer product between 2^23 and 2^24: the scalar form ties up to the next even one.
    int found = 0;
    // Floats in this range are spaced 1 apart, so n + 0.5 is a tie that goes to the even neighbour
    // n + 1. For n = 8388609 the low 16 bits are 1 in the kernel and 2 in the scalar form.
    for (uint32_t n = 8388609; n < 8400000 && found < 20; n += 2) {
        const float x = float(double(n) / 65535.0);
        // The division rounds, so only those x whose product lands exactly on n are used.
        if (x * 65535.0f != float(n))
            continue;
        ++found;
        EXPECT_EQ(floatTo16Of(x), uint16_t(n));
        EXPECT_EQ(ScalarConvert::scalarFloatTo16(x), uint16_t(n + 1));
    }
    // Without this check the loop could skip every candidate and the test would pass having
    // compared nothing.
    EXPECT_GT(found, 0);
    // The largest float product below 0.5: 0 against 1, since adding 0.5 rounds up to 1.0.
    const float below = std::nextafter(0.5f, 0.0f);
    found = 0;
    // Walks up one float at a time, because below / 255 is itself rounded and need not multiply
    // back to below.
    for (float x = below / 255.0f; x < 0.6f / 255.0f && found < 1; x = std::nextafter(x, 1.0f)) {
        if (x * 255.0f != below)
            continue;
        ++found;
        EXPECT_EQ(floatTo8Of(x), 0);
        EXPECT_EQ(ScalarConvert::scalarFloatTo8(x), 1);
    }
    EXPECT_EQ(found, 1);
}

// The vector conversions against the reference over many floats of every kind.
TEST(RowIdioms, FloatToIntegerVectorFormsMatchTheReference)
{
    std::mt19937 rng(17);
    for (int i = 0; i < 2000000; ++i) {
        uint32_t bits = rng();
        // Taking up to 0x00FFFFFF off the bit pattern of 1.0 reaches down to just above 0.25, and
        // adding 0x00800000 doubles the value, so these rounds cover 0.25 to 2.0. The other rounds
        // use raw bit patterns, NaN and infinities included.
        if (i & 1) // half of them inside 0..2, where the products are ordinary
            bits = 0x3F800000u - (bits % 0x01000000u) + (rng() % 2) * 0x00800000u;
        const float x = lerpref::bitsToFloat(bits);
        ASSERT_EQ(floatTo8Of(x), lerpref::floatTo8(x)) << x;
        ASSERT_EQ(floatTo16Of(x), lerpref::floatTo16(x)) << x;
        ASSERT_EQ(ScalarConvert::scalarFloatTo8(x), lerpref::loopFloatTo8(x)) << x;
        ASSERT_EQ(ScalarConvert::scalarFloatTo16(x), lerpref::loopFloatTo16(x)) << x;
    }
}

// lerp8 over every (a, b, m): the vector form and the loops' form against the rounded lerp.
TEST(RowIdioms, Lerp8ExhaustiveAgainstTheRoundedLerp)
{
    alignas(16) uint8_t a[16], b[16], m[16], r[16];
    for (uint32_t mv = 0; mv <= 255; ++mv) {
        for (uint32_t av = 0; av <= 255; ++av) {
            // Sixteen neighbouring values of b share one block, so sixteen steps of b0 cover 0 to
            // 255.
            for (uint32_t b0 = 0; b0 <= 255; b0 += 16) {
                for (int k = 0; k < 16; ++k) {
                    a[k] = uint8_t(av);
                    b[k] = uint8_t(b0 + k);
                    // With mv = 4 the even lanes use 4 and the odd lanes 5. Flipping the low bit
                    // only swaps masks in pairs, so over the whole mv loop each lane still meets
                    // every mask once and no triple is missed.
                    m[k] = uint8_t(mv ^ (k & 1)); // even and odd bytes see different masks
                }
                const Block<TypeU8> res = lerp8(Block<TypeU8>{_mm_load_si128((const __m128i*)a)},
                                                Block<TypeU8>{_mm_load_si128((const __m128i*)b)},
                                                Block<TypeU8>{_mm_load_si128((const __m128i*)m)});
                _mm_store_si128((__m128i*)r, res.v);
                for (int k = 0; k < 16; ++k) {
                    const uint32_t exact = (a[k] * (255u - m[k]) + b[k] * uint32_t(m[k]) + 127u) / 255u;
                    ASSERT_EQ(r[k], exact) << int(a[k]) << " " << int(b[k]) << " " << int(m[k]);
                    // The qualified name selects the form that takes three plain values, which
                    // must give the same exact result.
                    ASSERT_EQ(Zenfa::DataStorage::lerp8(a[k], b[k], m[k]), exact);
                }
            }
        }
    }
}

TEST(RowIdioms, Lerp16AndLerpFAgainstTheirFormulas)
{
    std::mt19937 rng(23);
    const auto pool = lerpref::valuePool<uint16_t>(3, 64);
    for (int i = 0; i < 400000; ++i) {
        alignas(16) uint16_t a[16], b[16], m[16], r[16];
        // Each of a, b and m is drawn with even odds from the pool or from the full 16-bit range,
        // independently of the others, so pool values also meet arbitrary ones.
        for (int k = 0; k < 16; ++k) {
            a[k] = (rng() & 1) ? pool[rng() % pool.size()] : uint16_t(rng());
            b[k] = (rng() & 1) ? pool[rng() % pool.size()] : uint16_t(rng());
            m[k] = (rng() & 1) ? pool[rng() % pool.size()] : uint16_t(rng());
        }
        auto blk = [](const uint16_t* p) {
            return Block<TypeU16>{
                {_mm_load_si128((const __m128i*)p), _mm_load_si128((const __m128i*)(p + 8))}};
        };
        const Block<TypeU16> res = lerp16(blk(a), blk(b), blk(m));
        _mm_store_si128((__m128i*)r, res.v[0]);
        _mm_store_si128((__m128i*)(r + 8), res.v[1]);
        for (int k = 0; k < 16; ++k) {
            // The two weights add up to 65535, so the sum before the bias is at most 65535 *
            // 65535, the end of the domain tested for div65535.
            const uint64_t exact =
                (uint64_t(a[k]) * (65535u - m[k]) + uint64_t(b[k]) * m[k] + 32767u) / 65535u;
            ASSERT_EQ(r[k], exact) << a[k] << " " << b[k] << " " << m[k];
            ASSERT_EQ(Zenfa::DataStorage::lerp16(a[k], b[k], m[k]), exact);
        }
    }
    const auto fpool = lerpref::valuePool<float>(4, 256);
    for (int i = 0; i < 20000; ++i) {
        alignas(16) float a[16], b[16], m[16], r[16];
        for (int k = 0; k < 16; ++k) {
            a[k] = fpool[rng() % fpool.size()];
            b[k] = fpool[rng() % fpool.size()];
            m[k] = fpool[rng() % fpool.size()];
        }
        auto blk = [](const float* p) {
            return Block<TypeFloat>{
                {_mm_load_ps(p), _mm_load_ps(p + 4), _mm_load_ps(p + 8), _mm_load_ps(p + 12)}};
        };
        const Block<TypeFloat> res = lerpF(blk(a), blk(b), blk(m));
        for (int q = 0; q < 4; ++q)
            _mm_store_ps(r + 4 * q, res.v[q]);
        for (int k = 0; k < 16; ++k) {
            const float ref = lerpref::lerp<TypeFloat>(a[k], b[k], m[k], 1.0f - m[k]);
            // A plain equality would fail on two NaNs and would take -0.0 and +0.0 as equal, hence
            // the separate comparison.
            ASSERT_TRUE(lerpref::same(r[k], ref)) << a[k] << " " << b[k] << " " << m[k];
            // The loops' form is the same value with -0.0 turned into +0.0.
            ASSERT_TRUE(lerpref::same(Zenfa::DataStorage::lerpF(a[k], b[k], m[k]), ref + 0.0f));
        }
    }
}

} // namespace

#endif
