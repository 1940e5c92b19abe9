#pragma once
// Where the vector rows of exclusion and overlay may store another value than the scalar road,
// beside the rounding and zero-sign rules that every separable family shares: the rows double a
// product after forming it where the scalar road doubles a factor first (equal unless the product
// lies below the smallest normal float or the doubled factor overflows), and overlay's rows take
// the screen form at the tie cb + cb = Ab, which only a float backdrop meets away from Ab = 0;
// hard light's rows take it at cs + cs = As, which only a float layer colour meets away from As = 0.
// Soft light's rows make the scalar road's tests and share its forms: no difference of their own.
// Kept free of the test framework: the separable fuzz target includes it too.

#include "pixels/DataTypes.h"
#include "pixels/OperatorElements.h"

#include <cstring>

namespace vftest {

enum class LaneForms { Shared, Exclusion, Overlay, HardLight };

namespace LaneFormsDetail {
inline bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0 || (a != a && b != b);
}

template <int T> float unit(const void* plane, size_t i, bool complement)
{
    using Zenfa::DataStorage::ElementType;
    ElementType<T> v;
    std::memcpy(&v, static_cast<const unsigned char*>(plane) + i * sizeof v, sizeof v);
    if (complement) {
        if constexpr (T == Zenfa::DataStorage::TypeFloat)
            v = 1.0f - v;
        else
            v = ElementType<T>(Zenfa::DataStorage::maxElement<T>() - v);
    }
    return Zenfa::DataStorage::convertElement<Zenfa::DataStorage::TypeFloat, T>(v);
}

inline float unitOf(int type, const void* plane, size_t i, bool complement)
{
    if (type == Zenfa::DataStorage::TypeU8)
        return unit<Zenfa::DataStorage::TypeU8>(plane, i, complement);
    if (type == Zenfa::DataStorage::TypeU16)
        return unit<Zenfa::DataStorage::TypeU16>(plane, i, complement);
    return unit<Zenfa::DataStorage::TypeFloat>(plane, i, complement);
}
} // namespace LaneFormsDetail

// True when element i of the planes (x1 and a1 of type x1Type, x2 of x2Type, a2 of a2Type) meets
// one of the family's own differences between the roads, at the operator's clamped opacity.
inline bool laneFormsDiffer(LaneForms forms, int x1Type, int x2Type, int a2Type, const void* x1,
                            const void* a1, const void* x2, const void* a2, size_t i, float opacity,
                            bool inverted)
{
    using namespace LaneFormsDetail;
    if (forms == LaneForms::Shared)
        return false;
    const float ab = unitOf(x1Type, a1, i, false), as = unitOf(a2Type, a2, i, false) * opacity;
    const float cb = unitOf(x1Type, x1, i, inverted);
    const float p = cb * ab, q = unitOf(x2Type, x2, i, inverted) * as;
    const float qp = q * p;
    if (forms == LaneForms::Exclusion)
        return !sameBits((q + q) * p, qp + qp);
    if (forms == LaneForms::HardLight)
        return q + q == as || !sameBits((q + q) * p, qp + qp);
    return p + p == ab || !sameBits((p + p) * q, qp + qp);
}

} // namespace vftest
