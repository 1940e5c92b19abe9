#pragma once
// The image container: a size, up to 31 channel slots indexed by channel id, the element type
// the channels share, an optional palette and an optional colour profile. Copies share channels;
// a slot is made private just before it is written, and tiles are copied only when written.

#include "colour/cProfile.h"
#include "frame/Rect.h"
#include "frame/RefCounted.h"
#include "frame/SpinLock.h"
#include "pixels/DataChannel.h"
#include "pixels/DataPalette.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"

#include <QMetaType>
#include <cstdint>

namespace Zenfa::DataStorage {

class DataPyramid;
class PyramidLevel;

// Locking: the one-byte spin lock guards the slot table and the fields. It is held for a look-up
// or an exchange, while a new channel object is made for a slot, and for the whole of resize; it
// is never held while pixel data move between channels. Operations on two planes (swap,
// assignment, swapChannel) take both locks in address order, so that two threads pairing the
// same planes in opposite roles cannot deadlock. Channels of one plane are expected to have the
// plane's size; nothing checks it.
class PixelPlane : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks>, public Zenfa::Tagged {
public:
    using shared_ptr_t = Zenfa::IntrusivePtr<PixelPlane>;
    using ProfilePtr = Zenfa::CMM::cProfile::ptr_t;
    static constexpr uint32_t SlotCount = 31;
    // The ids 1-30, for sets that mean "every channel".
    static constexpr ChannelSet AllChannels = 0x7FFFFFFE;

    // 0 x 0, no channels, no palette, no profile, common type 0.
    PixelPlane();
    // One zero-filled channel per id of the set, all of the type.
    PixelPlane(ChannelSet set, int type, ISize size, const ProfilePtr& profile);
    // One zero-filled channel per entry with a non-zero id, of the entry's type.
    PixelPlane(const PixelFormat& format, ISize size, const ProfilePtr& profile);
    PixelPlane(const PixelPlane& other);
    // The source is left empty.
    PixelPlane(PixelPlane&& other) noexcept;
    // A one-channel plane sharing the channel's tiles under the id.
    PixelPlane(const DataChannel& channel, uint32_t id);
    // The level's channels 0-16, each first brought up to date over the whole level, shared
    // with the level; its palette and profile.
    explicit PixelPlane(const PyramidLevel& level);
    // Level 0 of the pyramid; an empty plane when it has no levels.
    explicit PixelPlane(const DataPyramid& pyramid);
    ~PixelPlane() override;

    PixelPlane& operator=(const PixelPlane& other);
    PixelPlane& operator=(PixelPlane&& other) noexcept;
    PixelPlane& operator=(const PyramidLevel& level);
    PixelPlane& operator=(const DataPyramid& pyramid);

    int width() const { return m_width; }
    int height() const { return m_height; }
    ISize size() const { return {m_width, m_height}; }
    uint32_t tilesAcross() const { return m_tilesAcross; }
    uint32_t tilesDown() const { return m_tilesDown; }
    uint32_t channelCount() const;
    DataPalette::shared_ptr_t palette() const;
    ProfilePtr profile() const;

    // Occupied ids 0-30 within the filter.
    ChannelSet channels(ChannelSet filter = 0xFFFFFFFF) const;
    bool hasChannel(uint32_t id) const;
    // Null when absent. The pointer stays valid while the plane keeps the channel.
    const DataChannel* channel(uint32_t id) const;
    const DataChannel* channel(const IRect& ignored, uint32_t id) const;
    // Id 0 gives the common type; otherwise the channel's type, 0 when absent.
    int channelType(uint32_t id) const;
    // The common type, or else the type shared by the occupied colour slots 1-12 (0 when they
    // differ or there is none).
    int colorType() const;
    // Occupied ids in the filter, ascending, each with its channel's type (at most 16 entries).
    PixelFormat pixelFormat(ChannelSet filter = 0xFFFFFFFF) const;

    // The slot made private (a shared channel is replaced by a copy sharing its tiles), then
    // returned for writing. Null for an empty slot.
    DataChannel* channelForWrite(uint32_t id);
    DataChannel* channelForWrite(const IRect& ignored, uint32_t id);
    // As channelForWrite, but a shared channel is replaced by a zero-filled one of the same size
    // and type: the old content is not carried over.
    DataChannel* channelForOverwrite(uint32_t id);

    // An empty slot gets a zero-filled channel; an occupied slot of another type a converted copy.
    // A type of 0 throws from the channel constructor.
    void setChannelType(uint32_t id, int type);
    // The slot gets a new channel object sharing the given channel's tiles.
    void setChannel(uint32_t id, const DataChannel& channel);
    void removeChannel(uint32_t id);
    // Exchanges two slots of one plane or of two; counts and common types stay.
    void swapChannel(uint32_t id, PixelPlane& other, uint32_t otherId);
    // With keep the overlapping content stays (overlapping tiles remain shared); otherwise the
    // channels become zero. Channels that already have the size are kept as they are.
    void resize(ISize size, bool keep);
    void setProfile(const ProfilePtr& profile);
    // Whether the profile's colour space fits the plane's colour channels (gray, RGB, CMYK, Lab,
    // or indexed with an RGB profile). True for a 0 x 0 plane and for a null profile.
    bool isProfileCompatible(const ProfilePtr& profile) const;

    // Exchanges every field but the reference count and the tag.
    void swap(PixelPlane& other);

private:
    void setSize(ISize size);
    void assignFromLevel(const PyramidLevel& level);

    int32_t m_width = 0;
    int32_t m_height = 0;
    uint32_t m_tilesAcross = 0;
    uint32_t m_tilesDown = 0;
    uint32_t m_count = 0;
    int32_t m_commonType = 0;
    DataPalette::shared_ptr_t m_palette;
    ProfilePtr m_profile;
    DataChannel::shared_ptr_t m_slots[SlotCount];
    mutable Zenfa::SpinLock m_lock;
};

inline void swap(PixelPlane& a, PixelPlane& b)
{
    a.swap(b);
}

} // namespace Zenfa::DataStorage

Q_DECLARE_METATYPE(Zenfa::DataStorage::PixelPlane)
