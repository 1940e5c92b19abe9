#pragma once
// References of the interpolation operators written apart from their templates: elements carry
// their type code at run time, the formulas follow the working-type groups of the four-plane
// family and the steps of the five-plane family, and the tile walk of the drivers is replayed to
// predict every element of a destination run through them.

#include "LerpReference.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/BaseDataProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/DataConvert.h"
#include "support/OperatorTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace ipolref {

using namespace Zenfa::DataStorage;

constexpr int U8 = -1, U16 = -2, F32 = -3;

// One element of any of the three types: i for the integer types, f for float.
struct Val {
    int t = U8;
    uint32_t i = 0;
    float f = 0.0f;
};

inline Val v8(uint32_t x)
{
    return {U8, x & 0xFF, 0.0f};
}
inline Val v16(uint32_t x)
{
    return {U16, x & 0xFFFF, 0.0f};
}
inline Val vf(float x)
{
    return {F32, 0, x};
}
inline Val make(int t, double x)
{
    return t == F32 ? vf(float(x)) : t == U8 ? v8(uint32_t(x)) : v16(uint32_t(x));
}

inline bool isZero(const Val& v)
{
    return v.t == F32 ? v.f == 0.0f : v.i == 0;
}

inline bool isFull(const Val& v)
{
    return v.t == F32 ? v.f == 1.0f : v.i == (v.t == U8 ? 255u : 65535u);
}

// Calls f with std::integral_constant<int, code> for a type code.
template <class F> void withType(int code, F&& f)
{
    if (code == U8)
        f(std::integral_constant<int, U8>());
    else if (code == U16)
        f(std::integral_constant<int, U16>());
    else
        f(std::integral_constant<int, F32>());
}

template <int T> Val fromElement(ElementType<T> e)
{
    if constexpr (T == F32)
        return vf(e);
    else
        return {T, uint32_t(e), 0.0f};
}

template <int T> ElementType<T> toElement(const Val& v)
{
    if constexpr (T == F32)
        return v.f;
    else
        return ElementType<T>(v.i);
}

// The common type: u16 if any is u16, else u8 if any is u8, else float.
inline int common(std::initializer_list<int> codes)
{
    bool any8 = false;
    for (int c : codes) {
        if (c == U16)
            return U16;
        any8 = any8 || c == U8;
    }
    return any8 ? U8 : F32;
}

// The conversion table; vec: a float becomes an integer as the row kernels round it (ties to
// even), else as the loops do (add 0.5, truncate).
inline Val conv(const Val& x, int to, bool vec = false)
{
    if (x.t == to)
        return x;
    if (x.t == U8 && to == U16)
        return v16(x.i * 257u);
    if (x.t == U16 && to == U8)
        return v8((x.i + 127u) / 257u);
    if (to == F32)
        return vf(float(x.i) * (x.t == U8 ? lerpref::c8 : lerpref::c16));
    if (to == U8)
        return v8(vec ? lerpref::floatTo8(x.f) : lerpref::loopFloatTo8(x.f));
    return v16(vec ? lerpref::floatTo16(x.f) : lerpref::loopFloatTo16(x.f));
}

// mask times opacity in the type t; the loops' float product ends with + 0.0.
inline Val mul(int t, const Val& m, const Val& q, bool vec)
{
    if (t == U8)
        return v8((m.i * q.i + 127u) / 255u);
    if (t == U16)
        return v16((m.i * q.i + 32767u) / 65535u);
    const float p = m.f * q.f;
    return vf(vec ? p : p + 0.0f);
}

inline Val lerp(int t, const Val& a, const Val& b, const Val& w, bool vec)
{
    if (t == U8)
        return v8((b.i * w.i + a.i * (255u - w.i) + 127u) / 255u);
    if (t == U16)
        return v16((b.i * w.i + a.i * (65535u - w.i) + 32767u) / 65535u);
    const float first = (1.0f - w.f) * a.f;
    const float second = w.f * b.f;
    const float r = first + second;
    return vf(vec ? r : r + 0.0f);
}

// scaledOpacity of a four-plane member for the opacity x, in its opacity type q.
inline Val scaledOpacity(int q, float x)
{
    const float c = x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
    if (q == F32)
        return vf(c);
    return conv(vf(c), q);
}

// One element of a four-plane member by the group formulas: mode 0 weighted mask, 1 mask,
// 2 constant weight (m being the first mask element of the piece, taken by the loop rules).
inline Val ipol3Element(int d, int mode, const Val& q, const Val& a, const Val& b, const Val& m, bool vec)
{
    const int P = common({a.t, b.t}), Q = common({a.t, b.t, m.t});
    if (mode == 1)
        return conv(lerp(P, conv(a, P, vec), conv(b, P, vec), conv(m, P, vec), vec), d, vec);
    if (mode == 2) {
        const Val w = conv(mul(Q, conv(m, Q), q, false), P);
        return conv(lerp(P, conv(a, P, vec), conv(b, P, vec), w, vec), d, vec);
    }
    const Val w = mul(Q, conv(m, Q, vec), q, vec);
    return conv(lerp(Q, conv(a, Q, vec), conv(b, Q, vec), w, vec), d, vec);
}

// The four-plane shortcut rules: the code, and the mode the kernel runs next when it is 0 or -1.
// Null pointers stand for non-uniform tiles.
inline int ipol3Check(const Val& q, const Val* aU, const Val* bU, const Val* mU, int& mode)
{
    if (isZero(q))
        return 1;
    if (!mU) {
        mode = isFull(q) ? 1 : 0;
        return 0;
    }
    if (isZero(*mU))
        return 1;
    if (isFull(*mU) && isFull(q))
        return 2;
    mode = 2;
    return aU && bU ? -1 : 0;
}

// One element of a five-plane member, step by step; am == 0 takes the side w leans to.
inline Val ipol5Element(int d, float opacity, const Val& c1, const Val& a1, const Val& c2, const Val& a2,
                        const Val& m)
{
    if (isZero(m))
        return conv(c1, d);
    const uint32_t op16 = conv(vf(opacity), U16).i;
    const uint32_t w = (conv(m, U16).i * op16 + 32767u) / 65535u;
    if (w == 65535u)
        return conv(c2, d);
    if (isZero(a2))
        return conv(c1, d);
    if (isZero(a1))
        return conv(c2, d);
    auto premultiplied = [](const Val& c, const Val& a) -> uint32_t {
        if (c.t == U8)
            return (c.i * a.i + 127u) / 255u * 257u;
        if (c.t == U16)
            return (c.i * a.i + 32767u) / 65535u;
        return conv(vf(c.f * a.f), U16).i;
    };
    const uint32_t p1 = premultiplied(c1, a1), p2 = premultiplied(c2, a2);
    const uint32_t pm = (p1 * (65535u - w) + p2 * w + 32767u) / 65535u;
    const int A = common({a1.t, a2.t});
    const Val x = conv(a1, A), y = conv(a2, A);
    uint32_t am;
    if (A == U8) {
        const uint32_t w8 = (w + 127u) / 257u;
        am = (w8 * y.i + (255u - w8) * x.i + 127u) / 255u * 257u;
    } else if (A == U16) {
        am = (w * y.i + (65535u - w) * x.i + 32767u) / 65535u;
    } else {
        const float wf = float(w) * lerpref::c16;
        const float first = (1.0f - wf) * x.f;
        const float second = wf * y.f;
        am = conv(vf(first + second), U16).i;
    }
    if (am == 0)
        return w >= 32768u ? conv(c2, d) : conv(c1, d);
    const uint32_t q = std::min<uint32_t>(pm * 65535u / am, 65535u);
    return conv(v16(q), d);
}

inline int ipol5Check(int d, float opacity, const Val* c1U, const Val* a1U, const Val* c2U, const Val* a2U,
                      const Val* mU)
{
    if (mU && isZero(*mU))
        return 1;
    if (mU && isFull(*mU) && opacity == 1.0f)
        return 3;
    if (a2U && isZero(*a2U))
        return 1;
    if (a1U && isZero(*a1U))
        return 3;
    if (c1U && c2U) {
        const Val x = conv(*c1U, d), y = conv(*c2U, d);
        if (d == F32 ? x.f == y.f : x.i == y.i)
            return 1;
    }
    return c1U && a1U && c2U && a2U && mU ? -1 : 0;
}

// Bit for bit, any two NaNs alike; with loose, -0.0 and +0.0 alike too (the row kernels leave
// the sign of a zero sum as it comes).
inline bool same(const Val& x, const Val& y, bool loose = false)
{
    if (x.t != y.t)
        return false;
    if (x.t != F32)
        return x.i == y.i;
    if (std::isnan(x.f) && std::isnan(y.f))
        return true;
    if (loose && x.f == y.f)
        return true;
    return std::memcmp(&x.f, &y.f, 4) == 0;
}

inline std::string show(const Val& v)
{
    return v.t == F32 ? lerpref::show(v.f) : std::to_string(v.i);
}

// A plane of any type, held as Vals.
struct AnyPlane {
    int type = U8, width = 0, height = 0;
    std::vector<Val> v;
    const Val& at(int x, int y) const { return v[size_t(y) * width + x]; }

    template <class T> static AnyPlane of(const vftest::Plane<T>& p)
    {
        constexpr int T0 = vftest::typeCode<T>();
        AnyPlane a;
        a.type = T0;
        a.width = p.width;
        a.height = p.height;
        for (const T& e : p.v)
            a.v.push_back(fromElement<T0>(e));
        return a;
    }
    template <int T> vftest::Plane<ElementType<T>> plane() const
    {
        vftest::Plane<ElementType<T>> p(width, height);
        for (size_t i = 0; i < v.size(); ++i)
            p.v[i] = toElement<T>(v[i]);
        return p;
    }
    DataChannel channel() const
    {
        DataChannel ch;
        withType(type, [&](auto t) { ch = vftest::makeChannel(plane<decltype(t)::value>()); });
        return ch;
    }
    static AnyPlane read(const DataChannel& ch, int type)
    {
        AnyPlane a;
        withType(type, [&](auto t) { a = of(vftest::readChannel<ElementType<decltype(t)::value>>(ch)); });
        return a;
    }
    // Whether the tile holding (x, y) is one value (bitwise).
    bool uniformAt(int x, int y) const
    {
        const int tx = x / 64 * 64, ty = y / 64 * 64;
        for (int j = ty; j < std::min(height, ty + 64); ++j)
            for (int i = tx; i < std::min(width, tx + 64); ++i)
                if (!same(at(i, j), at(tx, ty)))
                    return false;
        return true;
    }
};

// The 200 x 130 operator fixture (3 x 4 tiles, the last column 8 wide, the last row 2 high) of a
// type, with the given tiles uniform at the given fractions of full scale.
inline AnyPlane fixture(int type, uint32_t seed, std::initializer_list<std::pair<int, double>> tiles)
{
    AnyPlane a;
    withType(type, [&](auto t) {
        a = AnyPlane::of(vftest::operatorPlane<ElementType<decltype(t)::value>>(seed, tiles));
    });
    return a;
}

// The element as the driver copies a source into the destination: the element conversion, or the
// block conversion's (its vector road) where they differ. Both are accepted.
inline std::pair<Val, Val> copied(const Val& s, int d)
{
    std::pair<Val, Val> out;
    withType(d, [&](auto dt) {
        withType(s.t, [&](auto st) {
            constexpr int D = decltype(dt)::value, S = decltype(st)::value;
            out.first = fromElement<D>(vftest::refTo<D, S>(toElement<S>(s)));
            out.second = fromElement<D>(vftest::blockConverted<D, S>(toElement<S>(s)));
        });
    });
    return out;
}

// Elements of one type in a flat buffer (16-byte aligned), for calling processTile directly.
struct Buffer {
    int type;
    size_t size;
    std::vector<float> storage; // float-sized cells keep the 16-byte alignment of the allocation

    Buffer(int t, int count) : type(t), size(elementSize(t)), storage(size_t(count) + 4) {}
    void* data() { return storage.data(); }
    const void* data() const { return storage.data(); }
    void set(int i, const Val& v)
    {
        withType(type, [&](auto tt) {
            constexpr int T = decltype(tt)::value;
            const ElementType<T> e = toElement<T>(v);
            std::memcpy(static_cast<uint8_t*>(data()) + size_t(i) * size, &e, sizeof e);
        });
    }
    Val get(int i) const
    {
        Val v;
        withType(type, [&](auto tt) {
            constexpr int T = decltype(tt)::value;
            ElementType<T> e;
            std::memcpy(&e, static_cast<const uint8_t*>(data()) + size_t(i) * size, sizeof e);
            v = fromElement<T>(e);
        });
        return v;
    }
};

// Value pools of a type (LerpReference's: edges, ties, values outside 0..1, non-finite floats).
inline std::vector<Val> pool(int type, uint32_t seed, size_t count)
{
    std::vector<Val> out;
    withType(type, [&](auto tt) {
        constexpr int T = decltype(tt)::value;
        for (auto e : lerpref::valuePool<ElementType<T>>(seed, count))
            out.push_back(fromElement<T>(e));
    });
    return out;
}

} // namespace ipolref
