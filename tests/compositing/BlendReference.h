#pragma once
// Per-element references of the three source-over row families (layer alpha times an opacity, the
// layer alpha alone, one constant layer alpha) for every destination type, written from their
// rule: Ao = (Ab + As) - Ab x As, co = (1 - As) x (Ab x Cb) + Cs x As, the backdrop converted to
// the destination where Ao is 0, full scale where co does not fall below Ao, else co / Ao at
// destination scale rounded with ties to even and its low bits kept. The loop form is the
// operators' own: it adds 0.0 to the products and the quotient, never compares co with Ao, and
// converts by adding 0.5 and truncating. Plus the planes of one member and the checks every
// member goes through.

#include "LerpReference.h"

#include "compositing/CompositingRows.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace blendref {

using namespace lerpref;
using Zenfa::ISize;

enum class Family { AlphaTimesOpacity, FullOpacity, ConstantAlpha };

inline const char* familyName(Family f)
{
    return f == Family::AlphaTimesOpacity ? "blendRows"
           : f == Family::FullOpacity     ? "blendFullOpacityRows"
                                          : "blendConstAlphaRows";
}

template <int D> constexpr float fullScaleOf()
{
    return D == TypeU8 ? 255.0f : D == TypeU16 ? 65535.0f : 1.0f;
}

// f is the opacity (AlphaTimesOpacity), unused (FullOpacity) or the constant layer alpha.
template <int D, int X1, int X2, int A2, bool Loop = false>
ElementType<D> blendElement(Family family, float f, ElementType<X1> x1, ElementType<X1> a1,
                            ElementType<X2> x2, ElementType<A2> a2)
{
    const float z = Loop ? 0.0f : -0.0f; // adding -0.0 changes nothing
    const float ab = conv<TypeFloat, X1>(a1);
    const float as = family == Family::ConstantAlpha ? f
                     : family == Family::FullOpacity ? conv<TypeFloat, A2>(a2)
                                                     : conv<TypeFloat, A2>(a2) * f + z;
    const float ao = (ab + as) - (ab * as + z);
    if (ao == 0.0f)
        return conv<D, X1, Loop>(x1);
    const float cb = conv<TypeFloat, X1>(x1), cs = conv<TypeFloat, X2>(x2);
    const float co = ((1.0f - as) * (ab * cb) + z) + (cs * as + z);
    if constexpr (Loop) {
        const float q = co / ao + 0.0f;
        return D == TypeFloat ? ElementType<D>(q) : conv<D, TypeFloat, true>(q);
    } else {
        if (!(co < ao))
            return ElementType<D>(fullScaleOf<D>());
        const float q = co / ao;
        if constexpr (D == TypeFloat)
            return q;
        else
            return conv<D, TypeFloat>(q);
    }
}

inline std::string tuple5(int d, int x1, int x2, int a2)
{
    return "<" + std::to_string(d) + ", " + std::to_string(x1) + ", " + std::to_string(x1) + ", " +
           std::to_string(x2) + ", " + std::to_string(a2) + ">";
}

template <class T> T sentinel()
{
    return T(77);
}

template <int D, int X1, int X2, int A2> struct Planes {
    TileBuffer<ElementType<D>> dst;
    TileBuffer<ElementType<X1>> x1, a1;
    TileBuffer<ElementType<X2>> x2;
    TileBuffer<ElementType<A2>> a2;

    Planes(int misaligned = -1)
        : dst(misaligned == 0 ? 1 : 0), x1(misaligned == 1 ? 1 : 0), a1(misaligned == 2 ? 1 : 0),
          x2(misaligned == 3 ? 1 : 0), a2(misaligned == 4 ? 1 : 0)
    {
        std::fill(dst.tile, dst.tile + 4096, sentinel<ElementType<D>>());
    }

    // Edge and random values, alphas with many zeros so that blocks mix covered lanes with lanes
    // whose composite alpha is 0.
    void fillFromPools(uint32_t seed)
    {
        const auto px1 = valuePool<ElementType<X1>>(seed, 97), pa1 = valuePool<ElementType<X1>>(seed + 1, 89);
        const auto px2 = valuePool<ElementType<X2>>(seed + 2, 83);
        const auto pa2 = valuePool<ElementType<A2>>(seed + 3, 79);
        std::mt19937 rng(seed);
        for (int i = 0; i < 4096; ++i) {
            x1.tile[i] = px1[rng() % px1.size()];
            a1.tile[i] = rng() % 4 == 0 ? ElementType<X1>(0) : pa1[rng() % pa1.size()];
            x2.tile[i] = px2[rng() % px2.size()];
            a2.tile[i] = rng() % 4 == 0 ? ElementType<A2>(0) : pa2[rng() % pa2.size()];
        }
    }

    static void call(Family family, const ISize& dims, float f, ElementType<D>* d, const ElementType<X1>* x1p,
                     const ElementType<X1>* a1p, const ElementType<X2>* x2p, const ElementType<A2>* a2p)
    {
        using namespace Zenfa::DataStorage::Simd;
        if (family == Family::AlphaTimesOpacity)
            blendRows<D, X1, X1, X2, A2>(dims, d, x1p, a1p, x2p, a2p, f);
        else if (family == Family::FullOpacity)
            blendFullOpacityRows<D, X1, X1, X2, A2>(dims, d, x1p, a1p, x2p, a2p);
        else
            blendConstAlphaRows<D, X1, X1, X2, A2>(dims, d, x1p, a1p, x2p, a2p, f);
    }

    void run(Family family, const ISize& dims, float f)
    {
        call(family, dims, f, dst.tile, x1.tile, a1.tile, x2.tile, a2.tile);
    }

    ElementType<D> want(Family family, int i, float f) const
    {
        return blendElement<D, X1, X2, A2>(family, f, x1.tile[i], a1.tile[i], x2.tile[i], a2.tile[i]);
    }

    void check(Family family, const ISize& dims, float f) const
    {
        for (int i = 0; i < 4096; ++i) {
            if (!insidePiece(i, dims.width, dims.height)) {
                ASSERT_TRUE(same(dst.tile[i], sentinel<ElementType<D>>()))
                    << "written outside the piece at " << i;
                continue;
            }
            ASSERT_TRUE(same(dst.tile[i], want(family, i, f)))
                << familyName(family) << tuple5(D, X1, X2, A2) << " f " << show(f) << " element " << i
                << ": got " << show(dst.tile[i]) << " want " << show(want(family, i, f)) << "; x1 "
                << show(x1.tile[i]) << " a1 " << show(a1.tile[i]) << " x2 " << show(x2.tile[i]) << " a2 "
                << show(a2.tile[i]);
        }
    }
};

inline std::vector<float> factorsOf(Family family)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    if (family == Family::FullOpacity)
        return {1.0f};
    if (family == Family::AlphaTimesOpacity)
        return {0.5f, 0.3f, 1.0f, 0.999f, 0.01f, 1.5f, -0.25f, nan};
    return {0.0f, 102 * c8, 1.0f, 0.5f, 1000 * c16, -0.5f, 1.5f, nan, inf, -0.0f};
}

// Every element against the reference, on pools with zeros, full scale, float values outside
// 0..1, -0.0, NaN and infinities, in pieces of several shapes (rows 64 elements apart).
template <int D, int X1, int X2, int A2> void checkMember(Family family)
{
    SCOPED_TRACE(std::string(familyName(family)) + tuple5(D, X1, X2, A2));
    for (const float f : factorsOf(family)) {
        for (const ISize dims : {ISize(4096, 1), ISize(16, 64), ISize(48, 7), ISize(32, 3)}) {
            Planes<D, X1, X2, A2> p;
            p.fillFromPools(uint32_t(3000 + dims.width + dims.height));
            p.run(family, dims, f);
            p.check(family, dims, f);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }
}

// A piece with no coverage anywhere stores the converted backdrop and never touches the layer
// colour, which here lies on a page that cannot be read; a piece whose blocks mix covered and
// uncovered lanes selects lane by lane.
template <int D, int X1, int X2, int A2> void checkCoverage(Family family)
{
    SCOPED_TRACE(std::string(familyName(family)) + tuple5(D, X1, X2, A2));
    const float f = family == Family::ConstantAlpha ? 0.0f : 0.6f;
    {
        Planes<D, X1, X2, A2> p;
        p.fillFromPools(31);
        std::fill(p.a1.tile, p.a1.tile + 4096, ElementType<X1>(0));
        std::fill(p.a2.tile, p.a2.tile + 4096, ElementType<A2>(0));
        void* page = mmap(nullptr, 1 << 16, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(page, MAP_FAILED);
        Planes<D, X1, X2, A2>::call(family, ISize(64, 64), f, p.dst.tile, p.x1.tile, p.a1.tile,
                                    static_cast<const ElementType<X2>*>(page), p.a2.tile);
        munmap(page, 1 << 16);
        for (int i = 0; i < 4096; ++i)
            ASSERT_TRUE(same(p.dst.tile[i], (conv<D, X1>(p.x1.tile[i])))) << "element " << i;
    }
    Planes<D, X1, X2, A2> p;
    p.fillFromPools(29);
    std::mt19937 rng(29);
    for (int i = 0; i < 4096; ++i) {
        const int block = i / 16, lane = i % 16;
        const bool uncovered = (lane * 7 + block) % 5 < 2;
        if (uncovered) {
            p.a1.tile[i] = 0;
            if (family != Family::ConstantAlpha)
                p.a2.tile[i] = 0;
        } else {
            p.a1.tile[i] = ElementType<X1>(X1 == TypeFloat ? 0.5f : float(1 + rng() % 200));
        }
    }
    p.run(family, ISize(4096, 1), f);
    p.check(family, ISize(4096, 1), f);
}

// Any one plane misaligned (the layer alpha included, which the constant-alpha family never reads)
// takes the unaligned path with the aligned path's values; empty pieces write nothing.
template <int D, int X1, int X2, int A2> void checkAlignmentAndEmpty(Family family)
{
    SCOPED_TRACE(std::string(familyName(family)) + tuple5(D, X1, X2, A2));
    const ISize dims(32, 64);
    const float f = 0.4f;
    Planes<D, X1, X2, A2> aligned;
    aligned.fillFromPools(7);
    aligned.run(family, dims, f);
    aligned.check(family, dims, f);
    for (int plane = 0; plane < 5; ++plane) {
        Planes<D, X1, X2, A2> off(plane);
        off.fillFromPools(7);
        off.run(family, dims, f);
        for (int i = 0; i < 4096; ++i)
            ASSERT_TRUE(same(off.dst.tile[i], aligned.dst.tile[i])) << "plane " << plane << " element " << i;
    }
    for (const ISize empty : {ISize(64, 0), ISize(64, -3), ISize(0, 64), ISize(-16, 4)}) {
        Planes<D, X1, X2, A2> p;
        p.fillFromPools(3);
        p.run(family, empty, f);
        for (int i = 0; i < 4096; ++i)
            ASSERT_TRUE(same(p.dst.tile[i], sentinel<ElementType<D>>())) << i;
    }
}

// dst the very buffer of x1, a1 or x2 when that plane has the destination's type.
template <int D, int X1, int X2, int A2> void checkInPlace(Family family)
{
    SCOPED_TRACE(std::string(familyName(family)) + tuple5(D, X1, X2, A2));
    const float f = 0.45f;
    for (int which = 0; which < 3; ++which) {
        if ((which < 2 && X1 != D) || (which == 2 && X2 != D))
            continue;
        Planes<D, X1, X2, A2> p;
        p.fillFromPools(uint32_t(40 + which));
        std::vector<ElementType<D>> want(4096);
        for (int i = 0; i < 4096; ++i)
            want[i] = p.want(family, i, f);
        ElementType<D>* dst = reinterpret_cast<ElementType<D>*>(which == 0   ? static_cast<void*>(p.x1.tile)
                                                                : which == 1 ? static_cast<void*>(p.a1.tile)
                                                                             : static_cast<void*>(p.x2.tile));
        Planes<D, X1, X2, A2>::call(family, ISize(64, 64), f, dst, p.x1.tile, p.a1.tile, p.x2.tile,
                                    p.a2.tile);
        for (int i = 0; i < 4096; ++i)
            ASSERT_TRUE(same(dst[i], want[i])) << "input " << which << " element " << i;
    }
}

// One element of a member, repeated over one block.
template <int D, int X1, int X2, int A2>
ElementType<D> one(Family family, float f, ElementType<X1> x1, ElementType<X1> a1, ElementType<X2> x2,
                   ElementType<A2> a2)
{
    Planes<D, X1, X2, A2> p;
    std::fill(p.x1.tile, p.x1.tile + 16, x1);
    std::fill(p.a1.tile, p.a1.tile + 16, a1);
    std::fill(p.x2.tile, p.x2.tile + 16, x2);
    std::fill(p.a2.tile, p.a2.tile + 16, a2);
    p.run(family, ISize(16, 1), f);
    for (int i = 1; i < 16; ++i)
        EXPECT_TRUE(same(p.dst.tile[i], p.dst.tile[0]));
    return p.dst.tile[0];
}

// Every pair of 8-bit alphas (a1, a2) with 32 colour pairs each, 8-bit planes into 8 bits, against
// the rule: the four corners of the colour square, random pairs, and pairs whose layer colour puts
// Cb + (Cs - Cb) x As / Ao as near a half as the integer colours allow, where the members' integer
// colour road hands its block to the float road. Returns the count of elements within 1/1024 of a
// half, which shows that the sweep reaches them (none when As / Ao is 0 or 1 in every lane, or
// just below 1 as under a constant alpha near 1).
inline int checkEveryAlphaPair8(Family family, float f)
{
    SCOPED_TRACE(std::string(familyName(family)) + " f " + show(f));
    Planes<TypeU8, TypeU8, TypeU8, TypeU8> p;
    std::mt19937 rng(91 + uint32_t(family));
    int nearHalf = 0;
    for (int first = 0; first < 65536; first += 128) {
        for (int i = 0; i < 4096; ++i) {
            const int pair = first + i / 32, k = i % 32, a = pair >> 8, b = pair & 255;
            const double ab = a / 255.0;
            const double as = family == Family::ConstantAlpha ? double(f)
                              : family == Family::FullOpacity ? b / 255.0
                                                              : b / 255.0 * f;
            const double ao = ab + as - ab * as, w = ao > 0 ? as / ao : 0.0;
            int cb = int(rng() % 256), cs = int(rng() % 256);
            if (k < 4) {
                cb = k & 1 ? 255 : 0;
                cs = k & 2 ? 255 : 0;
            } else if (k >= 16 && w > 0) {
                const double half = std::floor((cs - cb) * w) + 0.5;
                cs = std::clamp(cb + int(std::lround(half / w)), 0, 255);
            }
            p.x1.tile[i] = uint8_t(cb);
            p.a1.tile[i] = uint8_t(a);
            p.x2.tile[i] = uint8_t(cs);
            p.a2.tile[i] = uint8_t(b);
            const double r = cb + (cs - cb) * w;
            if (ao > 0 && std::abs(r - std::floor(r) - 0.5) < 1.0 / 1024)
                ++nearHalf;
        }
        p.run(family, ISize(4096, 1), f);
        p.check(family, ISize(4096, 1), f);
        if (::testing::Test::HasFatalFailure())
            break;
    }
    return nearHalf;
}

inline bool haveVectorRoad()
{
    return simdLevel() > 0;
}

// Keeps the 8-bit members on their 16-element SSE2 blocks while it lives, where the processor would
// otherwise take the 32-element road.
struct BlockRoadOnly {
    BlockRoadOnly() { Zenfa::DataStorage::Simd::forceSse2BlendRows(true); }
    ~BlockRoadOnly() { Zenfa::DataStorage::Simd::forceSse2BlendRows(false); }
    BlockRoadOnly(const BlockRoadOnly&) = delete;
    BlockRoadOnly& operator=(const BlockRoadOnly&) = delete;
};

} // namespace blendref
