#pragma once
// Type lists for typed tests over every element type combination of the operator families, and
// reference element conversions through the storage layer's own converter.

#include "pixels/ApplyProcessing.h"
#include "pixels/BaseDataProcessing.h"
#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"
#include "support/OperatorFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace vftest {

template <int D, int S> struct Codes2 {
    static constexpr int dst = D, src = S;
    using DT = Zenfa::DataStorage::ElementType<D>;
    using ST = Zenfa::DataStorage::ElementType<S>;
};

template <int D, int A, int B> struct Codes3 {
    static constexpr int dst = D, a = A, b = B;
    using DT = Zenfa::DataStorage::ElementType<D>;
    using AT = Zenfa::DataStorage::ElementType<A>;
    using BT = Zenfa::DataStorage::ElementType<B>;
};

#define VFTEST_CODES2_ROW(D) Codes2<D, -1>, Codes2<D, -2>, Codes2<D, -3>
using AllCodes2 = ::testing::Types<VFTEST_CODES2_ROW(-1), VFTEST_CODES2_ROW(-2), VFTEST_CODES2_ROW(-3)>;
#undef VFTEST_CODES2_ROW

#define VFTEST_CODES3_ROW(D, A) Codes3<D, A, -1>, Codes3<D, A, -2>, Codes3<D, A, -3>
#define VFTEST_CODES3_PLANE(D) VFTEST_CODES3_ROW(D, -1), VFTEST_CODES3_ROW(D, -2), VFTEST_CODES3_ROW(D, -3)
using AllCodes3 = ::testing::Types<VFTEST_CODES3_PLANE(-1), VFTEST_CODES3_PLANE(-2), VFTEST_CODES3_PLANE(-3)>;
#undef VFTEST_CODES3_PLANE
#undef VFTEST_CODES3_ROW

// One element converted by convertMemory.
template <int To, int From>
Zenfa::DataStorage::ElementType<To> refConvert(Zenfa::DataStorage::ElementType<From> x)
{
    Zenfa::DataStorage::ElementType<To> out{};
    EXPECT_TRUE(Zenfa::DataStorage::convertMemory(&out, &x, To, From, 1));
    return out;
}

template <class T> constexpr T fullValue()
{
    if constexpr (sizeof(T) == 1)
        return 255;
    else if constexpr (sizeof(T) == 2)
        return 65535;
    else
        return 1.0f;
}

// Bitwise equality, so that NaN results compare equal to NaN expectations.
template <class T> bool sameElement(T a, T b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A 200 x 130 plane of random elements in which some tiles are uniform: tile -> value, with the
// values given as fractions of full scale (0, 1 or something in between). Float planes also hold
// the awkward values -0.0, NaN and samples just outside 0..1 in their mixed tiles.
template <class T>
Plane<T> operatorPlane(uint32_t seed, std::initializer_list<std::pair<int, double>> uniformTiles)
{
    constexpr int W = 200, H = 130;
    Plane<T> p = randomPlane<T>(W, H, seed);
    if constexpr (sizeof(T) == 4) {
        const float odd[] = {-0.0f, std::numeric_limits<float>::quiet_NaN(), 1.002f, -0.25f, 0.0f, 1.0f};
        for (size_t i = 0; i < p.v.size(); i += 97)
            p.v[i] = odd[(i / 97) % 6];
    } else {
        for (size_t i = 0; i < p.v.size(); i += 89)
            p.v[i] = (i / 89) % 2 ? fullValue<T>() : T(0);
    }
    for (const auto& [tile, fraction] : uniformTiles) {
        const int tx = tile % 4, ty = tile / 4;
        T value;
        if constexpr (sizeof(T) == 4)
            value = float(fraction);
        else
            value = T(std::lround(fraction * fullValue<T>()));
        for (int y = ty * 64; y < std::min(H, ty * 64 + 64); ++y)
            for (int x = tx * 64; x < std::min(W, tx * 64 + 64); ++x)
                p.at(x, y) = value;
    }
    return p;
}

// The identity for equal types, else refConvert.
template <int To, int From> Zenfa::DataStorage::ElementType<To> refTo(Zenfa::DataStorage::ElementType<From> x)
{
    if constexpr (To == From)
        return x;
    else
        return refConvert<To, From>(x);
}

// The element as the block conversion writes it in a row of 16 (its vector road, when present).
template <int To, int From>
Zenfa::DataStorage::ElementType<To> blockConverted(Zenfa::DataStorage::ElementType<From> x)
{
    Zenfa::DataStorage::ElementType<From> row[16];
    Zenfa::DataStorage::ElementType<To> out[16];
    std::fill(row, row + 16, x);
    EXPECT_TRUE(Zenfa::DataStorage::convertBlock(out, row, To, From, 16, 1, sizeof(out[0]), sizeof(row[0]),
                                                 sizeof out, sizeof row));
    return out[0];
}

// One element of a type code from a double (taken as is: no rounding beyond the type's own).
inline void storeElement(int type, double v, void* out)
{
    if (type == Zenfa::DataStorage::TypeU8) {
        const uint8_t e = uint8_t(v);
        std::memcpy(out, &e, 1);
    } else if (type == Zenfa::DataStorage::TypeU16) {
        const uint16_t e = uint16_t(v);
        std::memcpy(out, &e, 2);
    } else {
        const float e = float(v);
        std::memcpy(out, &e, 4);
    }
}

inline double loadElement(int type, const void* in)
{
    if (type == Zenfa::DataStorage::TypeU8)
        return *static_cast<const uint8_t*>(in);
    if (type == Zenfa::DataStorage::TypeU16)
        return *static_cast<const uint16_t*>(in);
    return *static_cast<const float*>(in);
}

// The element that processTile writes for one element per source, on a piece of width elements
// (all sources equal along the row), read back as a double.
inline double runElements(Zenfa::DataStorage::BaseDataProcessing& op, int width, double a, double b = 0.0)
{
    // The buffers hold this many elements of up to 4 bytes, the largest storeElement writes.
    constexpr int kMaxWidth = 64;
    const int dt = op.planeType(0), at = op.planeType(1), bt = op.planeType(2);
    const std::size_t aSize = Zenfa::DataStorage::elementSize(at),
                      bSize = Zenfa::DataStorage::elementSize(bt);
    if (width < 0 || width > kMaxWidth || aSize > 4 || bSize > 4) {
        ADD_FAILURE() << "runElements: width " << width << " or element sizes " << aSize << ", " << bSize
                      << " outside what the buffers hold";
        return std::numeric_limits<double>::quiet_NaN();
    }
    alignas(16) uint8_t d[kMaxWidth * 4] = {}, sa[kMaxWidth * 4] = {}, sb[kMaxWidth * 4] = {};
    for (int i = 0; i < width; ++i) {
        storeElement(at, a, sa + std::size_t(i) * aSize);
        if (bt)
            storeElement(bt, b, sb + std::size_t(i) * bSize);
    }
    const Zenfa::ISize dims(width, 1);
    if (bt)
        op.processTile(d, sa, sb, dims, 0);
    else
        op.processTile(d, sa, dims, 0);
    return loadElement(dt, d);
}

// Which 64 x 64 tiles of a plane are uniform (over their part inside the plane).
class UniformTiles {
public:
    template <class T> explicit UniformTiles(const Plane<T>& p) : m_across((p.width + 63) / 64)
    {
        for (int ty = 0; ty < (p.height + 63) / 64; ++ty)
            for (int tx = 0; tx < m_across; ++tx) {
                bool same = true;
                for (int j = ty * 64; j < std::min(p.height, ty * 64 + 64); ++j)
                    for (int i = tx * 64; i < std::min(p.width, tx * 64 + 64); ++i)
                        same = same && sameElement(p.at(i, j), p.at(tx * 64, ty * 64));
                m_uniform.push_back(same);
            }
    }
    // Whether the tile that holds (x, y) is uniform.
    bool at(int x, int y) const { return m_uniform[size_t(y / 64) * m_across + x / 64]; }

private:
    int m_across;
    std::vector<bool> m_uniform;
};

// Runs a two-plane operator over the whole destination (initially init) with the source aligned.
template <class DT, class ST>
Plane<DT> runTwoPlanes(Zenfa::DataStorage::BaseDataProcessing& op, const Plane<DT>& init, const Plane<ST>& s)
{
    using namespace Zenfa::DataStorage;
    DataChannel dst = makeChannel(init), src = makeChannel(s);
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    applyProcessing(op, target, {&src, {0, 0}});
    return readChannel<DT>(dst);
}

template <class DT, class AT, class BT>
Plane<DT> runThreePlanes(Zenfa::DataStorage::BaseDataProcessing& op, const Plane<DT>& init,
                         const Plane<AT>& a, const Plane<BT>& b)
{
    using namespace Zenfa::DataStorage;
    DataChannel dst = makeChannel(init), ca = makeChannel(a), cb = makeChannel(b);
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    applyProcessing(op, target, {&ca, {0, 0}}, {&cb, {0, 0}});
    return readChannel<DT>(dst);
}

} // namespace vftest
