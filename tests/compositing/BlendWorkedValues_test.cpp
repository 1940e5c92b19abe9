// Worked values of the three source-over row families against the operators' loop form, which
// they equal except at exact halves (ties to even against adding 0.5), where the numerator passes
// the composite alpha (full scale against the bare quotient), at NaN and at -0.0; the backdrop
// conversions of lanes without coverage; and the narrowings of the frame against the element
// conversions they share.

#include "BlendReference.h"

#include "compositing/BlendRowsWide.h"
#include "compositing/CompositingRows.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#if defined(__SSE2__)

using namespace Zenfa::DataStorage;
using namespace blendref;

namespace {

// Pins down single results of the three kernel families where rounding, limiting or special values
// decide the outcome, and ties the block conversions to the scalar ones. The first test builds a
// table in which row() runs a kernel and the loop form on the same inputs, then compares both with
// written values. The second compares bit patterns, since float equality cannot see the sign of
// zero or a NaN payload. The third feeds one list of floats through the narrowing, element and
// backdrop conversions, which must agree lane by lane.
constexpr Family kOpacity = Family::AlphaTimesOpacity, kFull = Family::FullOpacity,
                 kConstant = Family::ConstantAlpha;

// Float holds each 8-bit and 16-bit value exactly, so one row type serves all three destinations.
struct Row {
    const char* what;
    float member, loop, memberWant, loopWant;
};

// One row: the member's value and the loop form's beside the values they must have.
template <int D, int X1, int X2, int A2>
Row row(const char* what, Family family, float f, ElementType<X1> x1, ElementType<X1> a1, ElementType<X2> x2,
        ElementType<A2> a2, float memberWant, float loopWant)
{
    // f is the opacity for kOpacity and the layer alpha for kConstant, whose rows pass a2 as 0;
    // the kFull rows pass 1.
    return {what, float(one<D, X1, X2, A2>(family, f, x1, a1, x2, a2)),
            float(blendElement<D, X1, X2, A2, true>(family, f, x1, a1, x2, a2)), memberWant, loopWant};
}

TEST(BlendWorkedValues, EveryFamilyAgainstTheLoopForm)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Constant alpha 102: ab and as are both 0.4, Ao is 0.64, and (0.6 x 0.4 x 146 + 0.4 x 22) /
    // 0.64 = 68.5, so 68 against 69. Layer colour 2.0 into 16 bits is limited to 65535, while the
    // loop keeps the low bits of 131070, which is 65534. A quotient of 1.00000012 shows in float
    // but not in 16 bits, where the excess is under 0.01. Two alphas of 3 give Ao = 3 + 3 - 9 =
    // -3; the numerator 0 is not below it, so the member gives 1.
    const Row rows[] = {
        row<-1, -1, -1, -1>("8-bit tie at 176.5", kFull, 1, 134, 238, 236, 102, 176, 177),
        row<-2, -1, -1, -1>("16-bit tie at 56738.5", kFull, 1, 127, 5, 255, 13, 56738, 56739),
        row<-3, -1, -1, -1>("co one unit above Ao, float", kFull, 1, 255, 1, 255, 4, 1.0f, 1.00000012f),
        row<-3, -1, -1, -1>("co one unit above Ao, float, opacity 1", kOpacity, 1, 255, 1, 255, 4, 1.0f,
                            1.00000012f),
        row<-2, -1, -1, -1>("co one unit above Ao, 16-bit", kFull, 1, 255, 1, 255, 4, 65535, 65535),
        row<-2, -1, -1, -1>("co one unit above Ao, 16-bit, opacity 1", kOpacity, 1, 255, 1, 255, 4, 65535,
                            65535),
        row<-3, -1, -1, -1>("co one unit above Ao, float, constant", kConstant, 4 * c8, 255, 1, 255, 0, 1.0f,
                            1.00000012f),
        row<-2, -3, -3, -3>("float layer colour 2.0", kFull, 1, 0.3f, 0.0f, 2.0f, 1.0f, 65535, 65534),
        row<-2, -3, -3, -3>("float layer colour -0.5", kFull, 1, 0.3f, 0.0f, -0.5f, 1.0f, 32768, 32769),
        row<-2, -1, -1, -1>("16-bit tie at 41268.5, opacity 0.5", kOpacity, 0.5f, 255, 1, 98, 3, 41268,
                            41269),
        row<-1, -1, -1, -1>("constant alpha 102, tie at 68.5", kConstant, 102 * c8, 146, 102, 22, 0, 68, 69),
        row<-1, -3, -3, -3>("float layer colour -0.01 into 8 bits", kFull, 1, 0.5f, 0.0f, -0.01f, 1.0f, 253,
                            254),
        row<-1, -3, -3, -3>("NaN layer colour into 8 bits", kFull, 1, 0.5f, 0.5f, nan, 0.5f, 255, 0),
        row<-2, -3, -3, -3>("NaN layer alpha into 16 bits", kFull, 1, 0.5f, 0.5f, 0.5f, nan, 65535, 0),
        row<-3, -3, -3, -3>("Ao = -3 into float", kFull, 1, 0.0f, 3.0f, 0.0f, 3.0f, 1.0f, 0.0f),
        row<-3, -3, -3, -3>("layer alpha 0 gives (a1 x x1) / a1", kFull, 1, 7 * c8, 3 * c8, 0.9f, 0.0f,
                            0.0274509843f, 0.0274509843f),
        row<-3, -3, -3, -3>("float -1 under half alphas", kFull, 1, -1.0f, 0.5f, 0.0f, 0.5f, -0.333333343f,
                            -0.333333343f),
        row<-2, -3, -3, -3>("float layer alpha +infinity", kOpacity, 0.5f, 0.5f, 0.5f, 0.5f,
                            std::numeric_limits<float>::infinity(), 65535, 0),
        row<-1, -2, -1, -1>("16-bit 129 computed at alpha 0", kConstant, 0.0f, 129, 1000, 0, 0, 1, 1),
        row<-1, -2, -1, -1>("16-bit 129 without coverage", kConstant, 0.0f, 129, 0, 0, 0, 0, 0),
        row<-1, -2, -1, -1>("16-bit 130 without coverage", kConstant, 0.0f, 130, 0, 0, 0, 1, 1),
        row<-2, -1, -1, -1>("8-bit 200 without coverage", kFull, 1, 200, 0, 9, 0, 51400, 51400),
        row<-2, -1, -1, -1>("8-bit 255 without coverage", kOpacity, 0.7f, 255, 0, 9, 0, 65535, 65535),
        row<-2, -3, -3, -1>("float 0.5 without coverage", kFull, 1, 0.5f, 0.0f, 0.2f, 0, 32768, 32768),
        row<-2, -3, -3, -1>("float 1.5 without coverage", kOpacity, 0.3f, 1.5f, 0.0f, 0.2f, 0, 32766, 32767),
        row<-2, -3, -3, -1>("float NaN without coverage", kConstant, 0.0f, nan, -0.0f, 0.2f, 0, 0, 0),
        row<-2, -3, -3, -1>("float -0.25 without coverage", kFull, 1, -0.25f, 0.0f, 0.2f, 0, 49152, 49153),
        row<-1, -3, -3, -1>("float 1.2 without coverage", kFull, 1, 1.2f, 0.0f, 0.2f, 0, 50, 50),
        row<-3, -1, -1, -1>("8-bit 128 without coverage into float", kFull, 1, 128, 0, 9, 0, 0.501960814f,
                            0.501960814f),
        row<-3, -2, -2, -1>("16-bit 32768 without coverage into float", kFull, 1, 32768, 0, 9, 0,
                            0.500007629f, 0.500007629f),
    };
    // EXPECT lets the remaining rows run after a failure, and the text of the row says which one
    // failed.
    for (const Row& r : rows) {
        EXPECT_TRUE(same(r.member, r.memberWant)) << r.what << ": member " << show(r.member);
        EXPECT_TRUE(same(r.loop, r.loopWant)) << r.what << ": loop " << show(r.loop);
    }
}

// Without coverage a float backdrop reaches a float destination bit for bit: -0.0, infinities and
// a NaN with its payload.
TEST(BlendWorkedValues, AFloatBackdropWithoutCoverageIsStoredBitForBit)
{
    if (!haveVectorRoad())
        GTEST_SKIP();
    const uint32_t bits[] = {0x80000000u, 0x7FC01234u, 0xFFA00001u, 0x7F800000u, 0x3FC00000u, 0xBF000000u};
    for (const uint32_t b : bits) {
        const float x = bitsToFloat(b);
        for (const Family family : {kOpacity, kFull, kConstant}) {
            // Both a2 and the factor are 0, so Ao is 0 in each family whether the layer alpha
            // comes from the plane, the plane times an opacity, or the constant. The layer colour
            // 200 must leave no trace.
            const float got = one<-3, -3, -1, -2>(family, 0.0f, x, 0.0f, 200, 0);
            uint32_t gotBits;
            std::memcpy(&gotBits, &got, 4);
            EXPECT_EQ(gotBits, b) << familyName(family);
        }
    }
}

// The frame's narrowing of a value already at destination scale is the element conversion from
// float without its multiplication, and the backdrop conversion is the element conversion itself.
TEST(BlendWorkedValues, TheFrameNarrowingsAreTheElementConversions)
{
    using namespace Zenfa::DataStorage::SimdRows;
    std::vector<float> xs = valuePool<float>(9, 4096);
    std::mt19937 rng(9);
    for (int i = 0; i < 4096; ++i) {
        // Raw random bits cover the whole float range, NaN, infinities and denormals included.
        const uint32_t b = rng();
        float f;
        std::memcpy(&f, &b, 4);
        xs.push_back(f);
        // Whole numbers from -70000 to 69999 at 16-bit scale, so values beyond both ends of the
        // range are present and the wrap to the low 16 bits is exercised.
        xs.push_back(float(int(rng() % 140000) - 70000) / 65535.0f);
        // Halves from -149.5 to 449.5 at 8-bit scale, where rounding to even and rounding up part
        // ways.
        xs.push_back((float(rng() % 600) - 150.0f + 0.5f) / 255.0f);
    }
    // Takes full blocks of 16; a shorter remainder at the end of the list is left out.
    for (size_t at = 0; at + 16 <= xs.size(); at += 16) {
        Block<TypeFloat> x, x8, x16;
        for (int g = 0; g < 4; ++g) {
            x.v[g] = _mm_loadu_ps(&xs[at + 4 * g]);
            // narrowUnit expects values already at destination scale, so the multiplication that
            // convert does itself is done here, once per destination type.
            x8.v[g] = _mm_mul_ps(x.v[g], _mm_set1_ps(255.0f));
            x16.v[g] = _mm_mul_ps(x.v[g], _mm_set1_ps(65535.0f));
        }
        const Block<TypeU8> a = Simd::narrowUnit<TypeU8>(x8), b = convert<TypeU8, TypeFloat>(x),
                            c = Simd::convertBackdrop<TypeFloat, TypeU8>(x);
        // A mask of 0xFFFF means that all 16 bytes are equal; the 16-bit blocks below need two
        // such comparisons.
        ASSERT_EQ(_mm_movemask_epi8(_mm_cmpeq_epi8(a.v, b.v)), 0xFFFF) << at;
        ASSERT_EQ(_mm_movemask_epi8(_mm_cmpeq_epi8(a.v, c.v)), 0xFFFF) << at;
        const Block<TypeU16> d = Simd::narrowUnit<TypeU16>(x16), e = convert<TypeU16, TypeFloat>(x);
        for (int h = 0; h < 2; ++h)
            ASSERT_EQ(_mm_movemask_epi8(_mm_cmpeq_epi8(d.v[h], e.v[h])), 0xFFFF) << at;
        // The two block conversions could agree and both be wrong, so each lane is also held
        // against the scalar floatTo16.
        for (int k = 0; k < 16; ++k) {
            uint16_t lanes[16];
            std::memcpy(lanes, d.v, 32);
            ASSERT_EQ(lanes[k], floatTo16(xs[at + k])) << show(xs[at + k]);
        }
    }
    // Ties to even, low 16 bits kept.
    Block<TypeFloat> t;
    // The inputs are already at 16-bit scale: 2.5 goes to 2 and 3.5 to 4, -1 wraps to 65535 and
    // 65536 to 0. 98302.5 rounds to 98302, less 65536 is 32766; -32767.5 rounds to -32768, which
    // wraps to 32768; NaN gives 0.
    t.v[0] = _mm_setr_ps(2.5f, 3.5f, -1.0f, 65536.0f);
    t.v[1] = _mm_setr_ps(98302.5f, std::numeric_limits<float>::quiet_NaN(), -32767.5f, 65535.0f);
    t.v[2] = t.v[3] = _mm_setzero_ps();
    const Block<TypeU16> n = Simd::narrowUnit<TypeU16>(t);
    uint16_t lanes[16];
    std::memcpy(lanes, n.v, 32);
    const uint16_t want[8] = {2, 4, 65535, 0, 32766, 0, 32768, 65535};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(lanes[k], want[k]) << k;
}

} // namespace

#endif
