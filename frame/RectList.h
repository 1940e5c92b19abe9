#pragma once
// A region: a set of elements kept as a list of pairwise disjoint, non-empty rectangles.

#include "frame/Rect.h"

#include <cstddef>
#include <vector>

namespace Zenfa {

// The bounding rectangle is cached and recomputed on demand, also through const access; a list
// read from several threads at once must therefore be read under the owner's lock (or its bounds
// taken once beforehand).
class RectList {
public:
    RectList() = default;

    // Adds r to the region; true when the stored list changed. Rectangles that share a full edge
    // with r are merged into it.
    bool unite(const IRect& r);
    // Removes r from the region; true when any element was removed.
    bool subtract(const IRect& r);
    // Adds every rectangle of other; takes other whole (bounds included) when this one is empty.
    // True when the stored list changed.
    bool unite(const RectList& other);
    // Keeps only the part of the region inside r; an empty r empties the region.
    void clipTo(const IRect& r);
    // Keeps only the part of the region inside other's area.
    void intersect(const RectList& other);
    // A copy restricted to other's area.
    RectList intersected(const RectList& other) const;
    // Moves every rectangle and the cached bounds by d.
    void offset(const IPoint& d);
    // Adds the deltas to the rectangles' edges, saturating at the int range. One rectangle is
    // adjusted in place (and dropped when that empties it). Several: shrinking deltas (left or
    // top above 0, right or bottom below 0) clip the region to its bounds adjusted by them;
    // growing deltas then rebuild the list by uniting every rectangle adjusted by them, in order.
    void offsetClip(int left, int top, int right, int bottom);
    void swap(RectList& other) noexcept;
    // Empties the rectangles and zeroes the bounds.
    void clear();

    // (0, 0, 0, 0) for an empty region.
    const IRect& boundingRect() const;

    bool isEmpty() const { return m_rects.empty(); }
    std::size_t size() const { return m_rects.size(); }
    const std::vector<IRect>& rects() const { return m_rects; }
    std::vector<IRect>::const_iterator begin() const { return m_rects.begin(); }
    std::vector<IRect>::const_iterator end() const { return m_rects.end(); }
    const IRect& operator[](std::size_t i) const { return m_rects[i]; }

private:
    std::vector<IRect> m_rects;
    mutable IRect m_bounds;
    mutable bool m_stale = false;
};

} // namespace Zenfa
