// The AVX2 invert and minimum rows against the element rules, bit for bit: every element type,
// pieces of whole and partial tile rows, every alignment and both store roads, in place, and the
// elements outside the piece left alone.

#include "pixels/DataConvert.h"
#include "pixels/OperatorRows.h"
#include "pixels/OperatorRowsAvx2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Values where the rules could part: the ends of the range, and for float the signed zeros, NaN,
// infinities and values outside [0, 1].
template <class T> std::vector<T> samples(uint32_t seed, size_t n)
{
    std::mt19937 rng(seed);
    std::vector<T> v(n);
    if constexpr (std::is_same_v<T, float>) {
        const float special[] = {0.0f,
                                 -0.0f,
                                 1.0f,
                                 0.5f,
                                 -1.0f,
                                 2.0f,
                                 std::numeric_limits<float>::quiet_NaN(),
                                 std::numeric_limits<float>::infinity(),
                                 -std::numeric_limits<float>::infinity()};
        for (auto& e : v)
            e = rng() % 3 == 0 ? special[rng() % 9] : float(rng() % 100000) / 65536.0f;
    } else {
        for (auto& e : v)
            e = rng() % 5 == 0 ? T(rng() % 2 ? std::numeric_limits<T>::max() : 0) : T(rng());
    }
    return v;
}

template <class T> T invertRule(T s)
{
    if constexpr (std::is_same_v<T, float>)
        return 1.0f - s;
    else
        return T(std::numeric_limits<T>::max() - s);
}

template <class T> T minRule(T a, T b)
{
    return b < a ? b : a;
}

struct Piece {
    int width, height;
};

enum class Placement { Aligned32, Aligned16, Unaligned, InPlace };

// The element type's code in the operators' tables.
template <class T> constexpr int kCode = std::is_same_v<T, uint8_t> ? -1 : std::is_same_v<T, uint16_t> ? -2 : -3;

// The wide walks themselves, or (entry) the rows' entry points, which take the wide walk where it
// can go and the SSE2 rows for the rest, and write every piece.
template <class T> void checkFamily(bool invert, bool entry = false)
{
    const Piece pieces[] = {{64, 64}, {64, 1}, {16, 1}, {48, 3}, {32, 64}, {16, 17}, {64, 2}};
    constexpr size_t kPlane = 64 * 64 + 64; // room for a shifted piece
    uint32_t seed = 1;
    for (const Piece& piece : pieces)
        for (Placement place :
             {Placement::Aligned32, Placement::Aligned16, Placement::Unaligned, Placement::InPlace})
            for (bool cached : {false, true}) {
                SCOPED_TRACE(testing::Message() << piece.width << " x " << piece.height << " placement "
                                                << int(place) << (cached ? " cached" : " streamed"));
                // 64-byte aligned storage; the offset sets the alignment of every plane.
                const size_t shift = place == Placement::Aligned16   ? 16 / sizeof(T)
                                     : place == Placement::Unaligned ? 1
                                                                     : 0;
                const size_t lead = 64 / sizeof(T);
                std::vector<T> a = samples<T>(seed++, kPlane + lead), b = samples<T>(seed++, kPlane + lead);
                std::vector<T> d = samples<T>(seed++, kPlane + lead);
                auto at = [&](std::vector<T>& v) {
                    auto p = reinterpret_cast<uintptr_t>(v.data());
                    return reinterpret_cast<T*>((p + 63) & ~uintptr_t(63)) + shift;
                };
                T* pa = at(a);
                T* pb = at(b);
                T* pd = place == Placement::InPlace ? pa : at(d);
                const std::vector<T> a0(pa, pa + kPlane - lead), b0(pb, pb + kPlane - lead),
                    d0(pd, pd + kPlane - lead);
                const ISize dims(piece.width, piece.height);
                bool took;
                {
                    Simd::CachedStoresScope scope(cached);
                    constexpr int C = kCode<T>;
                    if (entry) {
                        if (invert)
                            Simd::invertRows<C, C>(dims, pd, pa);
                        else
                            Simd::minRows<C, C, C>(dims, pd, pa, pb);
                        took = true;
                    } else {
                        took = invert ? Simd::invertRowsAvx2(dims, pd, pa) : Simd::minRowsAvx2(dims, pd, pa, pb);
                    }
                }
                // Only a streamed piece into a destination off the 32-byte grid is left to SSE2.
                const bool streams = !cached && place != Placement::Unaligned;
                const bool expected = entry || !(streams && place == Placement::Aligned16);
                ASSERT_EQ(took, expected);
                if (!took)
                    continue;
                for (size_t i = 0; i < kPlane - lead; ++i) {
                    const int x = int(i % 64), y = int(i / 64);
                    const bool inside = x < piece.width && y < piece.height;
                    const T before = place == Placement::InPlace ? a0[i] : d0[i];
                    const T want = !inside ? before : invert ? invertRule(a0[i]) : minRule(a0[i], b0[i]);
                    ASSERT_EQ(std::memcmp(&pd[i], &want, sizeof(T)), 0) << "element " << i;
                }
            }
}

class OperatorRowsAvx2 : public testing::Test {
protected:
    void SetUp() override
    {
        if (!processorHasAvx2())
            GTEST_SKIP() << "no AVX2 on this processor";
    }
};

TEST_F(OperatorRowsAvx2, InvertEqualsTheElementRule)
{
    checkFamily<uint8_t>(true);
    checkFamily<uint16_t>(true);
    checkFamily<float>(true);
}

TEST_F(OperatorRowsAvx2, MinimumEqualsTheElementRule)
{
    checkFamily<uint8_t>(false);
    checkFamily<uint16_t>(false);
    checkFamily<float>(false);
}

TEST_F(OperatorRowsAvx2, RowsEntriesWriteEveryPiece)
{
    for (bool invert : {true, false}) {
        checkFamily<uint8_t>(invert, true);
        checkFamily<uint16_t>(invert, true);
        checkFamily<float>(invert, true);
    }
}

TEST_F(OperatorRowsAvx2, SwitchLeavesThePieceToTheNarrowRows)
{
    struct Restore {
        ~Restore() { Simd::forceSse2OperatorRows(false); }
    } restore;
    Simd::forceSse2OperatorRows(true);
    alignas(64) uint8_t s[64 * 4] = {}, d[64 * 4] = {};
    EXPECT_FALSE(Simd::invertRowsAvx2(ISize(64, 4), d, s));
    EXPECT_FALSE(Simd::minRowsAvx2(ISize(64, 4), d, s, s));
    EXPECT_EQ(d[0], 0);
    Simd::forceSse2OperatorRows(false);
    EXPECT_TRUE(Simd::invertRowsAvx2(ISize(64, 4), d, s));
    EXPECT_EQ(d[0], 255);
}

} // namespace
