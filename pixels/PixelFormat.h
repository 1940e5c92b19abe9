#pragma once
// The layout of one interleaved pixel: up to 16 channel entries laid back to back.

#include "pixels/DataTypes.h"

#include <cstdint>

namespace Zenfa::DataStorage {

class PixelFormat {
public:
    static constexpr uint32_t MaxEntries = 16;
    // Channel ids 0..30 have an index slot.
    static constexpr uint32_t IndexSlots = 31;
    static constexpr uint8_t NoIndex = 0xFF;
    static constexpr uint32_t EndOfList = 0xFFFFFFFF;

    struct Entry {
        uint32_t id;
        int32_t type;
    };

    PixelFormat();
    // One entry per set bit in ascending id order, all of one type.
    PixelFormat(ChannelSet set, int type);
    // Ids up to the end marker 0xFFFFFFFF (at most 16); a null list gives the empty format.
    PixelFormat(const uint32_t* ids, int type);
    // Exactly count ids (at most 16 are taken).
    PixelFormat(const uint32_t* ids, uint32_t count, int type);
    // Entries up to one whose id is 0xFFFFFFFF (at most 16); a null list gives the empty format.
    explicit PixelFormat(const Entry* entries);

    // Blue, Green, Red, Alpha as u8: the memory order of a 32-bit toolkit image.
    static const PixelFormat& bgra8();

    // out := format with the entries of the hidden channels turned into placeholders (id 0) of
    // the same type; layout and pixel size unchanged.
    static void masked(PixelFormat& out, const PixelFormat& format, ChannelSet hidden);
    // out := format without its placeholders, re-packed.
    static void compacted(PixelFormat& out, const PixelFormat& format);

    uint32_t count() const { return m_count; }
    uint32_t pixelSize() const { return m_pixelSize; }
    // The type shared by every entry; 0 when they differ or the format is empty.
    int commonType() const { return m_commonType; }
    const Entry& entry(uint32_t k) const { return m_entries[k]; }
    uint32_t channelId(uint32_t k) const { return m_entries[k].id; }
    int type(uint32_t k) const { return m_entries[k].type; }
    uint32_t offset(uint32_t k) const { return m_offsets[k]; }
    // Position of the channel's entry, or NoIndex.
    uint32_t index(uint32_t id) const { return id < IndexSlots ? m_index[id] : NoIndex; }
    ChannelSet channelSet() const;

    void append(uint32_t id, int type);
    void remove(uint32_t id);
    void clear();

    bool operator==(const PixelFormat& other) const;
    bool operator!=(const PixelFormat& other) const { return !(*this == other); }

private:
    void rebuild();

    Entry m_entries[MaxEntries];
    uint32_t m_offsets[MaxEntries];
    uint8_t m_index[IndexSlots];
    uint32_t m_count;
    uint32_t m_pixelSize;
    int32_t m_commonType;
};

// Red, Green, Blue, Alpha as floats; the format through which colour values become toolkit
// colours.
const PixelFormat& rgbaFloatFormat();

} // namespace Zenfa::DataStorage
