#pragma once
// Harness of the separable blend families: a family's factory walked over its 81 tuples at run
// time, tile planes of any element type with edge values, one piece run on the vector rows or on
// the forced scalar road, and the rule by which the two roads may differ.

#include "compositing/DataProcessing_combiner_fn.h"
#include "frame/Rect.h"
#include "pixels/BaseDataProcessing.h"
#include "pixels/DataTypes.h"
#include "pixels/OperatorRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vftest {

using SeparableFactory = Zenfa::DataStorage::BaseDataProcessing::shared_ptr_t (*)(int, int, int, int, int);

// The free codes of a member: destination, backdrop colour (= backdrop alpha), layer colour and
// layer alpha.
struct SeparableTuple {
    int d, x1, x2, a2;
};

inline std::vector<SeparableTuple> separableTuples()
{
    std::vector<SeparableTuple> out;
    for (int d = -1; d >= -3; --d)
        for (int x1 = -1; x1 >= -3; --x1)
            for (int x2 = -1; x2 >= -3; --x2)
                for (int a2 = -1; a2 >= -3; --a2)
                    out.push_back({d, x1, x2, a2});
    return out;
}

inline Zenfa::DataStorage::CombinerProcessing& combinerFields(Zenfa::DataStorage::BaseDataProcessing& op)
{
    auto* p = dynamic_cast<Zenfa::DataStorage::CombinerProcessing*>(&op);
    EXPECT_NE(p, nullptr);
    return *p;
}

inline size_t elementBytes(int type)
{
    return type == Zenfa::DataStorage::TypeU8 ? 1 : type == Zenfa::DataStorage::TypeU16 ? 2 : 4;
}

inline double fullScaleOf(int type)
{
    return type == Zenfa::DataStorage::TypeU8 ? 255.0 : type == Zenfa::DataStorage::TypeU16 ? 65535.0 : 1.0;
}

// Elements of one type in 16-byte aligned storage, the plane starting `shift` elements in.
class AnyPlane {
public:
    AnyPlane(int type, size_t count, size_t shift = 0)
        : m_type(type), m_count(count), m_shift(shift),
          m_chunks((count + shift) * elementBytes(type) / 16 + 2)
    {
    }

    int type() const { return m_type; }
    size_t count() const { return m_count; }
    void* data() { return bytes() + m_shift * elementBytes(m_type); }
    const void* data() const { return bytes() + m_shift * elementBytes(m_type); }

    // Integer elements take v as their value, float elements v rounded to float.
    void set(size_t i, double v)
    {
        unsigned char* p = static_cast<unsigned char*>(data()) + i * elementBytes(m_type);
        if (m_type == Zenfa::DataStorage::TypeU8) {
            *p = uint8_t(v);
        } else if (m_type == Zenfa::DataStorage::TypeU16) {
            const uint16_t e = uint16_t(v);
            std::memcpy(p, &e, 2);
        } else {
            const float e = float(v);
            std::memcpy(p, &e, 4);
        }
    }
    double get(size_t i) const
    {
        const unsigned char* p = static_cast<const unsigned char*>(data()) + i * elementBytes(m_type);
        if (m_type == Zenfa::DataStorage::TypeU8)
            return *p;
        if (m_type == Zenfa::DataStorage::TypeU16) {
            uint16_t e;
            std::memcpy(&e, p, 2);
            return e;
        }
        float e;
        std::memcpy(&e, p, 4);
        return e;
    }
    uint32_t bits(size_t i) const
    {
        uint32_t e = 0;
        std::memcpy(&e, static_cast<const unsigned char*>(data()) + i * elementBytes(m_type),
                    elementBytes(m_type));
        return e;
    }
    // Every byte of the storage, the plane and the slack around it.
    std::vector<unsigned char> allBytes() const
    {
        return std::vector<unsigned char>(bytes(), bytes() + m_chunks.size() * 16);
    }
    void fillBytes(unsigned char b) { std::memset(bytes(), b, m_chunks.size() * 16); }

private:
    struct alignas(16) Chunk {
        unsigned char b[16];
    };
    // From the storage as a whole, not the first chunk's array: the plane runs across chunks.
    unsigned char* bytes() { return reinterpret_cast<unsigned char*>(m_chunks.data()); }
    const unsigned char* bytes() const { return reinterpret_cast<const unsigned char*>(m_chunks.data()); }

    int m_type;
    size_t m_count, m_shift;
    std::vector<Chunk> m_chunks;
};

// Colours: mostly in range; floats also -0.0, NaN, infinities and values outside 0..1.
inline void fillColours(AnyPlane& p, std::mt19937& rng)
{
    const double full = fullScaleOf(p.type());
    static const double specials[] = {0.0,      -0.0,      1.0, std::numeric_limits<double>::quiet_NaN(),
                                      HUGE_VAL, -HUGE_VAL, 1.5, -0.25,
                                      2.0,      1e-9,      0.5, 0.3};
    for (size_t i = 0; i < p.count(); ++i) {
        const int pick = std::uniform_int_distribution<int>(0, 9)(rng);
        const double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
        if (p.type() == Zenfa::DataStorage::TypeFloat)
            p.set(i, pick == 0 ? specials[std::uniform_int_distribution<int>(0, 11)(rng)] : u);
        else
            p.set(i, pick == 0 ? 0.0 : pick == 1 ? full : std::floor(u * full + 0.5));
    }
}

// Alphas: random, 0 and full scale, whole groups of 16 transparent in both (no lane covered) and
// groups where some lanes are; float alphas also -0.0, NaN and values outside 0..1 now and then.
inline void fillAlphas(AnyPlane& a1, AnyPlane& a2, std::mt19937& rng)
{
    for (AnyPlane* p : {&a1, &a2}) {
        const double full = fullScaleOf(p->type());
        const bool isFloat = p->type() == Zenfa::DataStorage::TypeFloat;
        for (size_t i = 0; i < p->count(); ++i) {
            const int pick = std::uniform_int_distribution<int>(0, 15)(rng);
            const double u = std::uniform_real_distribution<double>(0.0, 1.0)(rng);
            double v = isFloat ? u : std::floor(u * full + 0.5);
            if (pick == 0)
                v = 0.0;
            else if (pick == 1)
                v = full;
            else if (pick == 2 && isFloat)
                v = -0.0;
            else if (pick == 3 && isFloat)
                v = std::uniform_int_distribution<int>(0, 1)(rng) ? std::numeric_limits<double>::quiet_NaN()
                                                                  : 1.25;
            p->set(i, v);
        }
    }
    const size_t n = std::min(a1.count(), a2.count());
    for (size_t g = 0; g + 16 <= n; g += 16) {
        const int kind = std::uniform_int_distribution<int>(0, 3)(rng);
        for (size_t i = g; i < g + 16; ++i)
            if (kind == 0 || (kind == 1 && std::uniform_int_distribution<int>(0, 1)(rng))) {
                a1.set(i, 0.0);
                a2.set(i, 0.0);
            }
    }
}

// One piece of the five planes, rows 64 elements apart, on the vector rows or the scalar road.
inline void runPiece(Zenfa::DataStorage::BaseDataProcessing& op, void* d, const void* x1, const void* a1,
                     const void* x2, const void* a2, const Zenfa::ISize& dims, bool scalar)
{
    Zenfa::DataStorage::Simd::forceScalarRows(scalar);
    op.processTile(d, x1, a1, x2, a2, dims, 0);
    Zenfa::DataStorage::Simd::forceScalarRows(false);
}

// The values one operator stores for every pair of 8-bit colours at full alphas, element
// 256 x backdrop + layer, on the rows or on the forced scalar road (in pieces of a whole tile).
inline AnyPlane opaqueEightBitPairs(Zenfa::DataStorage::BaseDataProcessing& op, int d, bool scalar)
{
    const size_t tile = 4096;
    AnyPlane out(d, 65536), x1(-1, 65536), a(-1, 65536), x2(-1, 65536);
    for (size_t i = 0; i < 65536; ++i) {
        x1.set(i, double(i >> 8));
        x2.set(i, double(i & 255));
        a.set(i, 255);
    }
    const auto at = [](AnyPlane& p, size_t first) {
        return static_cast<unsigned char*>(p.data()) + first * elementBytes(p.type());
    };
    for (size_t first = 0; first < 65536; first += tile)
        runPiece(op, at(out, first), at(x1, first), at(a, first), at(x2, first), at(a, first),
                 Zenfa::ISize(int32_t(tile), 1), scalar);
    return out;
}

// Every opaque 8-bit pair of the family's all-8-bit member into 8 and 16 bits, on the rows and on
// the forced scalar road, stored plain and under `inverted`: wrong(d, scalar, plain, inverted, i)
// names what is wrong with element i (256 x backdrop + layer), or is empty; the first three of a run
// fail.
template <class Wrong> void checkOpaqueEightBitPairs(SeparableFactory create, Wrong wrong)
{
    for (int d : {-1, -2}) {
        auto op = create(d, -1, -1, -1, -1);
        ASSERT_TRUE(op);
        for (bool scalar : {false, true}) {
            combinerFields(*op).inverted = 0;
            const AnyPlane plain = opaqueEightBitPairs(*op, d, scalar);
            combinerFields(*op).inverted = 1;
            const AnyPlane inverted = opaqueEightBitPairs(*op, d, scalar);
            int failures = 0;
            for (size_t i = 0; i < 65536; ++i) {
                const std::string what = wrong(d, scalar, plain, inverted, i);
                if (!what.empty() && failures++ < 3)
                    ADD_FAILURE() << "d " << d << (scalar ? " scalar " : " rows ") << (i >> 8) << " and "
                                  << (i & 255) << ": " << what;
            }
            ASSERT_EQ(failures, 0);
        }
    }
}

// Every pair of opaque 8-bit colours at opacity 1 into an 8-bit and a 16-bit destination, on the
// rows and on the scalar road, plainly and under `inverted`: the blend of the exact colours
// (fractions of full scale) rounded to the destination's grid, a tie either way and single
// precision allowed for. Under `inverted` the blend compared is `dual`, 1 - B(1 - Cb, 1 - Cs); a
// mode that is its own dual leaves it out. A mode that divides by a small single-precision
// difference states its own 16-bit bound.
inline void expectOpaqueEightBitPairsNear(SeparableFactory create, double (*blend)(double cb, double cs),
                                          double sixteenBitBound = 0.5 + 65535 * 2e-7,
                                          double (*dual)(double cb, double cs) = nullptr)
{
    checkOpaqueEightBitPairs(create, [&](int d, bool, const AnyPlane& plain, const AnyPlane& inverted,
                                         size_t i) -> std::string {
        const double full = fullScaleOf(d), bound = d == -1 ? 0.5 + 1e-3 : sixteenBitBound;
        for (const AnyPlane* out : {&plain, &inverted}) {
            const auto mode = out == &inverted && dual ? dual : blend;
            const double b = mode(double(i >> 8) / 255, double(i & 255) / 255) * full;
            if (std::abs(out->get(i) - b) > bound)
                return std::string(out == &inverted ? "inverted " : "") + std::to_string(out->get(i)) +
                       " for " + std::to_string(b);
        }
        return {};
    });
}

// Whether the rows' element may stand beside the scalar road's: equal bits; in an integer
// destination at a tie, the rows' value (before the final complement) even and the scalar one one
// above; in a float destination two zeros of either sign, or two NaNs.
inline bool roadsAgree(int type, bool inverted, const AnyPlane& rows, const AnyPlane& scalar, size_t i)
{
    if (rows.bits(i) == scalar.bits(i))
        return true;
    if (type == Zenfa::DataStorage::TypeFloat) {
        const double r = rows.get(i), s = scalar.get(i);
        return (r == 0.0 && s == 0.0) || (std::isnan(r) && std::isnan(s));
    }
    const double full = fullScaleOf(type);
    const double r = inverted ? full - rows.get(i) : rows.get(i);
    const double s = inverted ? full - scalar.get(i) : scalar.get(i);
    return std::fmod(r, 2.0) == 0.0 && s == r + 1;
}

// A worked value: codes (D, X1, X2, A2), inputs (x1, a1, x2, a2; integers as element values),
// opacity, subtractive mode, and the value stored by the scalar road (a 1 x 1 piece) and by the rows
// (a 16 x 1 piece of equal elements). Floats are compared as floats, NaN equal to NaN.
struct WorkedValue {
    int d, x1t, x2t, a2t;
    double x1, a1, x2, a2;
    float opacity;
    bool inverted;
    double scalar, rows;
};

inline double runWorked(SeparableFactory create, const WorkedValue& w, bool rows)
{
    auto op = create(w.d, w.x1t, w.x1t, w.x2t, w.a2t);
    EXPECT_TRUE(op);
    if (!op)
        return -1;
    op->setOpacity(w.opacity);
    combinerFields(*op).inverted = w.inverted ? 1 : 0;
    const size_t n = rows ? 16 : 1;
    AnyPlane d(w.d, n), x1(w.x1t, n), a1(w.x1t, n), x2(w.x2t, n), a2(w.a2t, n);
    for (size_t i = 0; i < n; ++i) {
        x1.set(i, w.x1);
        a1.set(i, w.a1);
        x2.set(i, w.x2);
        a2.set(i, w.a2);
    }
    runPiece(*op, d.data(), x1.data(), a1.data(), x2.data(), a2.data(), Zenfa::ISize(int32_t(n), 1), !rows);
    for (size_t i = 1; i < n; ++i)
        EXPECT_EQ(d.bits(i), d.bits(0)) << "lane " << i;
    return d.get(0);
}

inline void checkWorked(SeparableFactory create, const std::vector<WorkedValue>& table)
{
    for (const WorkedValue& w : table) {
        SCOPED_TRACE(testing::Message() << "<" << w.d << ", " << w.x1t << ", " << w.x2t << ", " << w.a2t
                                        << "> " << w.x1 << ", " << w.a1 << ", " << w.x2 << ", " << w.a2
                                        << " opacity " << w.opacity << (w.inverted ? " inverted" : ""));
        for (bool rows : {false, true}) {
            const double want = rows ? w.rows : w.scalar;
            const double got = runWorked(create, w, rows);
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(got)) << (rows ? "rows " : "scalar ") << got;
            else if (w.d == Zenfa::DataStorage::TypeFloat)
                EXPECT_EQ(float(got), float(want)) << (rows ? "rows" : "scalar");
            else
                EXPECT_EQ(got, want) << (rows ? "rows" : "scalar");
        }
    }
}

// The worked values of a family without rows, whose 16 x 1 piece stores what its 1 x 1 piece
// stores: the `rows` column is not read.
inline void checkWorkedLoop(SeparableFactory create, std::vector<WorkedValue> table)
{
    for (WorkedValue& w : table)
        w.rows = w.scalar;
    checkWorked(create, table);
}

} // namespace vftest
