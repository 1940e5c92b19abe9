#pragma once
// Out-of-date areas of an image per channel class: one region shared by the colour channels and
// one each for alpha, mask, selection and extra. Also the two region operations that the level
// containers need (snapping to a grid, overlap with a rectangle).

#include "frame/Rect.h"
#include "frame/RectList.h"
#include "pixels/DataTypes.h"

#include <cstdint>

namespace Zenfa::DataStorage {

// Snaps every rectangle of the list outward to multiples of grid and unites them back. Any grid
// works, not only powers of two: v & -g removes at most g - 1 from v, so a snapped rectangle always
// holds the original. With clip, each snapped rectangle is cut back to the list's bounds before
// it is united, so the region never grows beyond them. Nothing for an empty list.
void alignTo(RectList& list, uint32_t grid, bool clip);

// Whether r shares at least one element with a rectangle of the list (touching edges do not).
bool intersects(const RectList& list, const IRect& r);

// Bits and lists: a colour bit (mask ColorChannelsSet) or the bit of id 13-16 marks the
// corresponding list as pending; emptying a list clears the bits that belong to it (for the colour
// list all of ColorChannelsSet). addRect and add or the whole given set into the field, so bits
// outside 1-16 may be present; they carry no region.
class ChannelRegions {
public:
    ChannelRegions() = default;
    // list for every class of set; an empty record when the list or the set is empty.
    ChannelRegions(ChannelSet set, const RectList& list);

    // r empty: remove(set). Otherwise the set field becomes exactly set, and the lists of the
    // channels in set are replaced by r; other lists keep their contents.
    void setRect(ChannelSet set, const IRect& r);
    bool addRect(ChannelSet set, const IRect& r);
    bool add(ChannelSet set, const RectList& list);
    // Merges every non-empty list of other, whatever its bits say; ors other's set in.
    bool Merge(const ChannelRegions& other);
    void remove(ChannelSet set);
    void clipTo(const IRect& r);
    void alignTo(uint32_t grid, bool clip);
    bool subtractRect(uint32_t id, const IRect& r);
    bool subtractList(uint32_t id, const RectList& list);

    // The union of all five lists, whatever the bits say.
    RectList UnitedRectList() const;
    // The union of the lists of the classes in mask & set.
    RectList RectListFor(ChannelSet mask) const;
    // Removes other class by class, over the classes both sets hold. A class whose list is or
    // becomes empty loses its bits. True when a list changed.
    bool Subtract(const ChannelRegions& other);
    // Removes region from the lists of the classes in mask & set, as Subtract does.
    bool SubtractRegion(ChannelSet mask, const RectList& region);
    // Adds region to the class of one channel and sets that channel's bit; ids outside 1-16 do
    // nothing.
    bool addRegionFor(uint32_t id, const RectList& region);
    // Replaces the list of one channel's class; an empty list clears the class.
    void setRegionFor(uint32_t id, const RectList& list);
    // Restricts this record to other's area class by class: the set becomes the common set.
    void intersect(const ChannelRegions& other);

    void swap(ChannelRegions& other) noexcept;

    ChannelSet set() const { return m_set; }
    // The list of a channel id; ids without a list (0, 17 and above) give one shared empty list.
    const RectList& region(uint32_t id) const;
    const RectList& colour() const { return m_colour; }
    // Lists of ids 13 (alpha) to 16 (extra), by id - 13.
    const RectList& extra(uint32_t k) const { return m_extras[k]; }
    static const RectList& emptyRegion();

private:
    RectList* listOf(uint32_t id);
    static ChannelSet bitsOf(uint32_t id);
    bool subtractClasses(ChannelSet classes, const ChannelRegions* other, const RectList* region);

    ChannelSet m_set = 0;
    RectList m_colour;
    RectList m_extras[4];
};

inline void swap(ChannelRegions& a, ChannelRegions& b) noexcept
{
    a.swap(b);
}

} // namespace Zenfa::DataStorage
