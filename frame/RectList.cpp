/*
 * Keeps a region as a list of non-empty rectangles that do not overlap, and does set operations on
 * it. Adding goes through unite, which cuts or merges a newcomer against the stored rectangles;
 * clipping, intersecting and growing rebuild the list through it. The bounding box is a cache:
 * changes either set it directly or mark it stale, and boundingRect recomputes it on demand.
 */
#include "frame/RectList.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Zenfa {

namespace {

bool sameRows(const IRect& a, const IRect& b)
{
    return a.top == b.top && a.bottom == b.bottom;
}

bool sameColumns(const IRect& a, const IRect& b)
{
    return a.left == b.left && a.right == b.right;
}

std::int32_t saturated(std::int64_t v)
{
    return std::int32_t(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

// Adds in 64 bits and clamps, so an edge near the limits of 32 bits stops there instead of
// wrapping to the other side.
IRect adjusted(const IRect& r, int left, int top, int right, int bottom)
{
    return {saturated(std::int64_t(r.left) + left), saturated(std::int64_t(r.top) + top),
            saturated(std::int64_t(r.right) + right), saturated(std::int64_t(r.bottom) + bottom)};
}

} // namespace

// Compares the newcomer w with the stored rectangles one by one. Whatever reaches the end of the
// scan overlaps none of them and can be appended, which is what keeps the list free of overlaps.
bool RectList::unite(const IRect& r)
{
    if (r.isEmpty())
        return false;
    if (m_rects.empty()) {
        m_rects.push_back(r);
        m_bounds = r;
        m_stale = false;
        return true;
    }
    m_stale = true;

    IRect w = r;
    std::size_t i = 0;
    while (i < m_rects.size()) {
        // A copy, not a reference: e is still needed after its slot has been erased below.
        const IRect e = m_rects[i];
        const IRect in = w.intersected(e);
        if (in.isEmpty()) {
            // Merging neighbours that share a whole edge keeps regions grown by whole tile rows or
            // columns down to a few rectangles. The grown w may now touch rectangles already
            // passed, hence the restart.
            const bool sideBySide = sameRows(e, w) && (e.right == w.left || w.right == e.left);
            const bool stacked = sameColumns(e, w) && (e.bottom == w.top || w.bottom == e.top);
            if (sideBySide || stacked) {
                // e leaves the list because w takes over its area: (0,0,10,5) and (10,0,20,5)
                // become a w of (0,0,20,5).
                m_rects.erase(m_rects.begin() + i);
                w = w.united(e);
                i = 0;
            } else {
                ++i;
            }
            continue;
        }
        const IRect u = w.united(e);
        // e covers w entirely, so nothing is left to add.
        if (u == e)
            return false;
        // w covers e, which is dropped. i stays, as the next rectangle has moved into its slot,
        // and w has not grown, so no restart is needed.
        if (u == w) {
            m_rects.erase(m_rects.begin() + i);
            continue;
        }
        // Partial overlap: add the parts of w outside e one by one; each restarts the scan, so
        // they are checked against every stored rectangle, e included.
        bool changed = false;
        // The top and bottom parts span the full width and the side parts only the rows of the
        // overlap, so the parts never overlap each other. For w (0,0,10,10) and e (5,5,15,15) they
        // are (0,0,10,5) and (0,5,5,10).
        if (w.top != in.top)
            changed |= unite(IRect(w.left, w.top, w.right, in.top));
        if (w.left != in.left)
            changed |= unite(IRect(w.left, in.top, in.left, in.bottom));
        if (w.right != in.right)
            changed |= unite(IRect(in.right, in.top, w.right, in.bottom));
        if (w.bottom != in.bottom)
            changed |= unite(IRect(w.left, in.bottom, w.right, w.bottom));
        return changed;
    }
    m_rects.push_back(w);
    return true;
}

bool RectList::subtract(const IRect& r)
{
    if (m_rects.empty() || r.isEmpty())
        return false;

    bool changed = false;
    // Backwards, so that the pieces appended at the end (which lie outside r) are not visited.
    for (std::size_t i = m_rects.size(); i-- > 0;) {
        const IRect e = m_rects[i];
        const IRect in = e.intersected(r);
        if (in.isEmpty())
            continue;
        changed = true;
        if (in == e) {
            m_rects.erase(m_rects.begin() + i);
            continue;
        }
        // The same cut as in unite, here of what remains of e. Taking (3,3,6,6) out of (0,0,10,10)
        // leaves all four parts.
        IRect parts[4];
        int n = 0;
        if (in.top != e.top)
            parts[n++] = IRect(e.left, e.top, e.right, in.top);
        if (in.left != e.left)
            parts[n++] = IRect(e.left, in.top, in.left, in.bottom);
        if (in.right != e.right)
            parts[n++] = IRect(in.right, in.top, e.right, in.bottom);
        if (in.bottom != e.bottom)
            parts[n++] = IRect(e.left, in.bottom, e.right, e.bottom);
        // At least one part exists because in differs from e; it reuses the slot, so the indexes
        // still to be visited do not shift.
        m_rects[i] = parts[0];
        for (int k = 1; k < n; ++k)
            m_rects.push_back(parts[k]);
    }
    if (changed)
        m_stale = true;
    return changed;
}

void RectList::clipTo(const IRect& r)
{
    if (m_rects.empty())
        return;
    if (r.isEmpty()) {
        clear();
        return;
    }
    // Built aside and swapped in at the end, since unite would change the list being read.
    // Rectangles wholly outside r become empty and unite ignores them; clipped ones may now share
    // an edge and merge.
    RectList clipped;
    for (std::size_t i = m_rects.size(); i-- > 0;)
        clipped.unite(m_rects[i].intersected(r));
    m_rects.swap(clipped.m_rects);
    m_bounds = clipped.m_bounds;
    m_stale = clipped.m_stale;
}

bool RectList::unite(const RectList& other)
{
    // A list united with itself gains nothing, and leaving here also keeps the loop below from
    // walking a vector that unite is changing.
    if (&other == this || other.isEmpty())
        return false;
    if (m_rects.empty()) {
        *this = other;
        return true;
    }
    bool changed = false;
    for (const IRect& r : other.m_rects)
        changed |= unite(r);
    return changed;
}

void RectList::intersect(const RectList& other)
{
    if (&other == this)
        return;
    if (other.isEmpty()) {
        clear();
        return;
    }
    if (other.size() == 1) {
        clipTo(other.m_rects.front());
        return;
    }
    if (m_rects.size() == 1) {
        // Copied first, because the assignment overwrites the list that holds it.
        const IRect r = m_rects.front();
        *this = other;
        clipTo(r);
        return;
    }
    // The general case clips a fresh copy of this region to each rectangle of other and unites the
    // results; the cost grows with the product of both sizes, hence the shortcuts above.
    RectList result;
    for (const IRect& q : other.m_rects) {
        RectList part = *this;
        part.clipTo(q);
        result.unite(part);
    }
    swap(result);
}

RectList RectList::intersected(const RectList& other) const
{
    RectList copy = *this;
    copy.intersect(other);
    return copy;
}

// Moving all rectangles alike keeps them disjoint, so no rebuild is needed. The cached bounds move
// along and m_stale is left alone: fresh bounds stay right, stale ones are recomputed anyway.
void RectList::offset(const IPoint& d)
{
    if (d.x == 0 && d.y == 0)
        return;
    for (IRect& r : m_rects)
        r = r.translated(d);
    if (!m_rects.empty())
        m_bounds = m_bounds.translated(d);
}

// Adds the four amounts to the matching edges, so a positive left or top and a negative right or
// bottom shrink the region, and the opposite signs grow it.
void RectList::offsetClip(int left, int top, int right, int bottom)
{
    if (m_rects.empty())
        return;
    if (m_rects.size() == 1) {
        const IRect r = adjusted(m_rects.front(), left, top, right, bottom);
        if (r.isEmpty()) {
            clear();
            return;
        }
        m_rects.front() = r;
        m_bounds = r;
        m_stale = false;
        return;
    }
    // Shrinking clips to the reduced bounding box, because shrinking each rectangle would open
    // gaps between neighbours. With bounds (0,0,20,10), a left of 2 clips to (2,0,20,10). The
    // amounts used up are then zeroed, so that only growth remains.
    if (left > 0 || top > 0 || right < 0 || bottom < 0) {
        clipTo(adjusted(boundingRect(), std::max(left, 0), std::max(top, 0), std::min(right, 0),
                        std::min(bottom, 0)));
        left = std::min(left, 0);
        top = std::min(top, 0);
        right = std::max(right, 0);
        bottom = std::max(bottom, 0);
    }
    if ((left == 0 && top == 0 && right == 0 && bottom == 0) || m_rects.empty())
        return;
    std::vector<IRect> old;
    // Grown neighbours overlap, so the old rectangles are moved out and united again one by one
    // into an empty list.
    old.swap(m_rects);
    clear();
    for (const IRect& r : old)
        unite(adjusted(r, left, top, right, bottom));
    m_stale = true;
}

void RectList::swap(RectList& other) noexcept
{
    m_rects.swap(other.m_rects);
    std::swap(m_bounds, other.m_bounds);
    std::swap(m_stale, other.m_stale);
}

void RectList::clear()
{
    m_rects.clear();
    m_bounds = IRect();
    m_stale = false;
}

const IRect& RectList::boundingRect() const
{
    // Even this const call writes the cache, so threads sharing a list need a lock here too. The
    // returned reference shows later changes of the list's bounds; copy it to keep the current
    // box.
    if (m_stale) {
        m_stale = false;
        if (m_rects.empty()) {
            m_bounds = IRect();
        } else {
            m_bounds = m_rects.front();
            for (std::size_t i = 1; i < m_rects.size(); ++i) {
                const IRect& e = m_rects[i];
                if (e.isEmpty())
                    continue;
                m_bounds = m_bounds.isEmpty() ? e : m_bounds.united(e);
            }
        }
    }
    return m_bounds;
}

} // namespace Zenfa
