/*
 * Builds and edits the entry list that describes one pixel. The entries and their count are the
 * source; byte offsets, pixel size, the id-to-position index and the common type are derived from
 * them. Constructors that take channels, as well as masking, compacting and removal, change the
 * entries first and then call rebuild, which works out the derived fields from scratch. Appending
 * updates those fields in place instead, so a change to how they are derived concerns both paths.
 */
#include "pixels/PixelFormat.h"

#include <cstring>

namespace Zenfa::DataStorage {

// Zeroes the entries here because clear leaves them alone; the other constructors delegate to this
// one and so start from a count of 0.
PixelFormat::PixelFormat()
{
    std::memset(m_entries, 0, sizeof(m_entries));
    clear();
}

PixelFormat::PixelFormat(ChannelSet set, int type) : PixelFormat()
{
    for (uint32_t id = 0; id < 32 && m_count < MaxEntries; ++id) {
        if (set & channelBit(id))
            m_entries[m_count++] = Entry{id, type};
    }
    rebuild();
}

PixelFormat::PixelFormat(const uint32_t* ids, int type) : PixelFormat()
{
    if (!ids)
        return;
    // The count is tested before the list is read, so a list of 16 ids needs no end marker.
    for (; m_count < MaxEntries && ids[m_count] != EndOfList; ++m_count)
        m_entries[m_count] = Entry{ids[m_count], type};
    rebuild();
}

PixelFormat::PixelFormat(const uint32_t* ids, uint32_t count, int type) : PixelFormat()
{
    if (!ids)
        return;
    for (; m_count < count && m_count < MaxEntries; ++m_count)
        m_entries[m_count] = Entry{ids[m_count], type};
    rebuild();
}

PixelFormat::PixelFormat(const Entry* entries) : PixelFormat()
{
    if (!entries)
        return;
    for (; m_count < MaxEntries && entries[m_count].id != EndOfList; ++m_count)
        m_entries[m_count] = entries[m_count];
    rebuild();
}

const PixelFormat& PixelFormat::bgra8()
{
    static const PixelFormat format = [] {
        const uint32_t ids[] = {ChannelBlue, ChannelGreen, ChannelRed, ChannelAlpha};
        return PixelFormat(ids, 4, TypeU8);
    }();
    return format;
}

const PixelFormat& rgbaFloatFormat()
{
    static const PixelFormat format = [] {
        const uint32_t ids[] = {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha};
        return PixelFormat(ids, 4, TypeFloat);
    }();
    return format;
}

void PixelFormat::masked(PixelFormat& out, const PixelFormat& format, ChannelSet hidden)
{
    out = format;
    for (uint32_t k = 0; k < out.m_count; ++k) {
        if (hidden & channelBit(out.m_entries[k].id))
            out.m_entries[k].id = ChannelNone;
    }
    // Hiding alpha in a B, G, R, A format keeps four entries and their offsets, but
    // index(ChannelAlpha) has to become NoIndex, which the rebuild sees to.
    out.rebuild();
}

void PixelFormat::compacted(PixelFormat& out, const PixelFormat& format)
{
    // Copied first so that out may be the format itself.
    const PixelFormat source = format;
    out.clear();
    for (uint32_t k = 0; k < source.m_count; ++k) {
        if (source.m_entries[k].id != ChannelNone)
            out.m_entries[out.m_count++] = source.m_entries[k];
    }
    out.rebuild();
}

ChannelSet PixelFormat::channelSet() const
{
    ChannelSet set = 0;
    for (uint32_t k = 0; k < m_count; ++k)
        set |= channelBit(m_entries[k].id);
    return set;
}

void PixelFormat::append(uint32_t id, int type)
{
    if (m_count >= MaxEntries)
        return;
    const uint32_t k = m_count++;
    m_entries[k] = Entry{id, type};
    // Entries are packed without padding: after two u8 entries a float starts at offset 2 and the
    // pixel size becomes 6.
    m_offsets[k] = m_pixelSize;
    m_pixelSize += elementSize(type);
    // Unlike the rebuild, an appended channel takes over the index of an earlier entry of the
    // same id, and placeholders take no part in the index or the common type.
    if (id == ChannelNone)
        return;
    if (id < IndexSlots)
        m_index[id] = uint8_t(k);
    if (k == 0)
        m_commonType = type;
    else if (m_commonType != type)
        m_commonType = TypeInvalid;
}

void PixelFormat::remove(uint32_t id)
{
    // An id of 31 or more has no index slot, so it is not found and nothing is removed.
    const uint32_t k = index(id);
    if (k == NoIndex || k >= m_count)
        return;
    for (uint32_t i = k + 1; i < m_count; ++i)
        m_entries[i - 1] = m_entries[i];
    --m_count;
    m_entries[m_count] = Entry{0, 0};
    rebuild();
}

void PixelFormat::clear()
{
    std::memset(m_offsets, 0, sizeof(m_offsets));
    // Filling with 0xFF works because an index slot is a single byte.
    std::memset(m_index, NoIndex, sizeof(m_index));
    m_count = 0;
    m_pixelSize = 0;
    m_commonType = TypeInvalid;
}

bool PixelFormat::operator==(const PixelFormat& other) const
{
    if (m_count != other.m_count || m_pixelSize != other.m_pixelSize)
        return false;
    // Order matters: B, G, R and R, G, B differ. Offsets follow from the entries and need no
    // comparison.
    for (uint32_t k = 0; k < m_count; ++k) {
        if (m_entries[k].id != other.m_entries[k].id || m_entries[k].type != other.m_entries[k].type)
            return false;
    }
    return true;
}

void PixelFormat::rebuild()
{
    std::memset(m_offsets, 0, sizeof(m_offsets));
    std::memset(m_index, NoIndex, sizeof(m_index));
    m_pixelSize = 0;
    m_commonType = m_count ? m_entries[0].type : TypeInvalid;
    for (uint32_t k = 0; k < m_count; ++k) {
        const Entry& e = m_entries[k];
        m_offsets[k] = m_pixelSize;
        m_pixelSize += elementSize(e.type);
        if (e.id < IndexSlots && m_index[e.id] == NoIndex)
            m_index[e.id] = uint8_t(k);
        // Once the types differ the value stays TypeInvalid, whatever follows.
        if (e.type != m_commonType)
            m_commonType = TypeInvalid;
    }
}

} // namespace Zenfa::DataStorage
