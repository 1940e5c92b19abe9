#pragma once
// A bitmap model of a region for the region tests: the area [-kPad, kExtent - kPad)^2 holds, one
// element per pixel, the region an operation must produce; random rectangles lie around
// [0, 64)^2, reaching past it on every side but never past the bitmap.

#include "frame/Rect.h"
#include "frame/RectList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vftest {

inline constexpr int kExtent = 192;
inline constexpr int kPad = 64;
inline constexpr int kSpan = 64;

using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::RectList;

class Bitmap {
public:
    Bitmap() : m_bits(kExtent * kExtent, 0) {}
    // Returns whether any bit changed.
    bool set(const IRect& r, bool value)
    {
        bool changed = false;
        for (int y = std::max(r.top, -kPad); y < std::min(r.bottom, kExtent - kPad); ++y)
            for (int x = std::max(r.left, -kPad); x < std::min(r.right, kExtent - kPad); ++x) {
                char& b = at(x, y);
                changed |= b != char(value);
                b = char(value);
            }
        return changed;
    }
    void clipTo(const IRect& r)
    {
        for (int y = -kPad; y < kExtent - kPad; ++y)
            for (int x = -kPad; x < kExtent - kPad; ++x)
                if (!r.contains(IPoint(x, y)))
                    at(x, y) = 0;
    }
    // The elements of a list inside the bitmap's area.
    static Bitmap of(const RectList& list)
    {
        Bitmap b;
        for (const IRect& r : list)
            b.set(r, true);
        return b;
    }
    Bitmap& operator|=(const Bitmap& o)
    {
        for (std::size_t i = 0; i < m_bits.size(); ++i)
            m_bits[i] = char(m_bits[i] | o.m_bits[i]);
        return *this;
    }
    Bitmap& operator&=(const Bitmap& o)
    {
        for (std::size_t i = 0; i < m_bits.size(); ++i)
            m_bits[i] = char(m_bits[i] & o.m_bits[i]);
        return *this;
    }
    Bitmap& operator-=(const Bitmap& o)
    {
        for (std::size_t i = 0; i < m_bits.size(); ++i)
            m_bits[i] = char(m_bits[i] & !o.m_bits[i]);
        return *this;
    }
    bool operator==(const Bitmap& o) const { return m_bits == o.m_bits; }
    bool isEmpty() const { return std::find(m_bits.begin(), m_bits.end(), 1) == m_bits.end(); }
    bool get(int x, int y) const { return m_bits[(y + kPad) * kExtent + x + kPad] != 0; }
    // The smallest rectangle holding every set element; empty when none is set. Rows are
    // searched with memchr/memrchr: the random tests ask for millions of elements.
    IRect bounds() const
    {
        int left = kExtent, top = kExtent, right = -kExtent, bottom = -kExtent;
        for (int y = -kPad; y < kExtent - kPad; ++y) {
            const char* row = m_bits.data() + std::size_t(y + kPad) * kExtent;
            const void* first = std::memchr(row, 1, kExtent);
            if (!first)
                continue;
            const void* last = memrchr(row, 1, kExtent);
            left = std::min(left, int(static_cast<const char*>(first) - row) - kPad);
            right = std::max(right, int(static_cast<const char*>(last) - row) - kPad + 1);
            top = std::min(top, y);
            bottom = y + 1;
        }
        return left < right ? IRect(left, top, right, bottom) : IRect();
    }
    // One element per pixel, 1 where set, row by row from (-kPad, -kPad).
    const std::vector<char>& elements() const { return m_bits; }

private:
    char& at(int x, int y) { return m_bits[(y + kPad) * kExtent + x + kPad]; }
    std::vector<char> m_bits;
};

// Disjoint, non-empty, inside the oracle's area and covering exactly its set bits. The random
// tests call this millions of times per element, so the elements are compared plainly and reach
// an assertion, with its message, only at the first difference.
inline void expectMatches(const RectList& l, const Bitmap& oracle)
{
    std::vector<char> cover(kExtent * kExtent, 0);
    const auto& rects = l.rects();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const IRect& r = rects[i];
        ASSERT_FALSE(r.isEmpty()) << "rectangle " << i;
        ASSERT_TRUE(IRect(-kPad, -kPad, kExtent - kPad, kExtent - kPad).contains(r)) << "rectangle " << i;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                char& covered = cover[(y + kPad) * kExtent + x + kPad];
                if (covered) {
                    FAIL() << "rectangle " << i << " overlaps another at " << x << "," << y;
                }
                covered = 1;
            }
    }
    if (cover != oracle.elements()) {
        for (int y = -kPad; y < kExtent - kPad; ++y)
            for (int x = -kPad; x < kExtent - kPad; ++x) {
                const bool covered = cover[(y + kPad) * kExtent + x + kPad] != 0;
                if (covered != oracle.get(x, y)) {
                    ASSERT_EQ(covered, oracle.get(x, y)) << "at " << x << "," << y;
                }
            }
    }
    EXPECT_EQ(l.boundingRect(), oracle.bounds());
}

} // namespace vftest
