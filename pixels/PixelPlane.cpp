/*
 * Stores an image as reference-counted channels in a slot table and shares them between planes
 * until one is written. Copying a plane copies the slot pointers; channelForWrite and
 * channelForOverwrite then replace a channel that has other holders before handing it out.
 * Assignments build a temporary plane and swap it in, so the old content goes with the temporary,
 * after the locks are given back. Methods that replace a channel or profile likewise declare the
 * holder of the old object before the guard: locals are destroyed in reverse order, so the release
 * follows the unlock.
 */
#include "pixels/PixelPlane.h"

#include "pixels/DataPyramid.h"

#include <mutex>
#include <utility>

namespace Zenfa::DataStorage {

namespace {

using Guard = std::lock_guard<Zenfa::SpinLock>;

[[maybe_unused]] const int kPlaneMetaType = qRegisterMetaType<PixelPlane>("Zenfa::DataStorage::PixelPlane");

constexpr uint32_t signature(const char (&s)[5])
{
    // The first letter goes into the highest byte: "GRAY" becomes 0x47524159. Going through
    // uint8_t keeps a negative char from spreading its sign into the other bytes.
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

uint32_t tilesFor(int32_t side)
{
    // Rounds up to tiles of 64: a side of 64 needs 1 tile, 65 needs (65 + 63) / 64 = 2. The 64-bit
    // sum cannot overflow for a side near the int32_t maximum.
    return side > 0 ? uint32_t((int64_t(side) + 63) / 64) : 0u;
}

bool validId(uint32_t id)
{
    return id < PixelPlane::SlotCount;
}

} // namespace

PixelPlane::PixelPlane() = default;

PixelPlane::PixelPlane(ChannelSet set, int type, ISize size, const ProfilePtr& profile)
    : m_commonType(type), m_profile(profile)
{
    // The size comes first because setChannelType creates a channel with the plane's current width
    // and height.
    setSize(size);
    for (uint32_t id = 1; id < SlotCount; ++id)
        if (set & channelBit(id))
            setChannelType(id, type);
}

PixelPlane::PixelPlane(const PixelFormat& format, ISize size, const ProfilePtr& profile) : m_profile(profile)
{
    setSize(size);
    // An id listed twice yields one channel, in the type of its later entry.
    for (uint32_t k = 0; k < format.count(); ++k)
        if (format.channelId(k) != ChannelNone)
            setChannelType(format.channelId(k), format.type(k));
}

PixelPlane::PixelPlane(const PixelPlane& other) : RefCounted(other), Tagged(other)
{
    Guard guard(other.m_lock);
    m_width = other.m_width;
    m_height = other.m_height;
    m_tilesAcross = other.m_tilesAcross;
    m_tilesDown = other.m_tilesDown;
    m_count = other.m_count;
    m_commonType = other.m_commonType;
    m_palette = other.m_palette;
    m_profile = other.m_profile;
    for (uint32_t id = 0; id < SlotCount; ++id)
        m_slots[id] = other.m_slots[id];
}

PixelPlane::PixelPlane(PixelPlane&& other) noexcept : PixelPlane()
{
    // The delegated default constructor has made this plane empty, so the swap leaves the source
    // empty.
    swap(other);
}

PixelPlane::PixelPlane(const DataChannel& channel, uint32_t id)
{
    // Filling the first slot also gives the plane the channel's size and type; an id above 30
    // leaves it empty.
    setChannel(id, channel);
}

PixelPlane::PixelPlane(const PyramidLevel& level)
{
    assignFromLevel(level);
}

PixelPlane::PixelPlane(const DataPyramid& pyramid)
{
    if (pyramid.levelCount() > 0)
        assignFromLevel(pyramid.level(0));
}

// Members go in reverse order of declaration: channels, then profile, then palette.
PixelPlane::~PixelPlane() = default;

void PixelPlane::assignFromLevel(const PyramidLevel& level)
{
    setSize(level.size());
    m_count = level.channelCount();
    m_commonType = level.channelType(0);
    m_palette = level.palette();
    m_profile = level.profile();
    const IRect whole(0, 0, level.width(), level.height());
    for (uint32_t id = 0; id < PyramidLevel::SlotCount; ++id) {
        // The look-up brings the channel up to date over the whole level, so it has to come before
        // the slot is shared.
        if (!level.channel(whole, id))
            continue;
        Guard guard(level.m_lock);
        m_slots[id] = level.m_slots[id];
    }
}

PixelPlane& PixelPlane::operator=(const PixelPlane& other)
{
    if (&other != this) {
        PixelPlane copy(other);
        swap(copy);
    }
    return *this;
}

PixelPlane& PixelPlane::operator=(PixelPlane&& other) noexcept
{
    if (&other != this) {
        // Going through a temporary empties the source; a direct swap would leave it holding this
        // plane's old content.
        PixelPlane taken(std::move(other));
        swap(taken);
    }
    return *this;
}

PixelPlane& PixelPlane::operator=(const PyramidLevel& level)
{
    PixelPlane copy(level);
    swap(copy);
    return *this;
}

PixelPlane& PixelPlane::operator=(const DataPyramid& pyramid)
{
    PixelPlane copy(pyramid);
    swap(copy);
    return *this;
}

void PixelPlane::setSize(ISize size)
{
    m_width = size.width;
    m_height = size.height;
    m_tilesAcross = tilesFor(size.width);
    m_tilesDown = tilesFor(size.height);
}

uint32_t PixelPlane::channelCount() const
{
    Guard guard(m_lock);
    return m_count;
}

DataPalette::shared_ptr_t PixelPlane::palette() const
{
    Guard guard(m_lock);
    // The pointer is copied under the lock, so its reference is taken before another thread can
    // swap the palette out and release it.
    return m_palette;
}

PixelPlane::ProfilePtr PixelPlane::profile() const
{
    Guard guard(m_lock);
    return m_profile;
}

ChannelSet PixelPlane::channels(ChannelSet filter) const
{
    ChannelSet set = 0;
    Guard guard(m_lock);
    for (uint32_t id = 0; id < SlotCount; ++id)
        if (m_slots[id])
            set |= channelBit(id);
    return set & filter;
}

bool PixelPlane::hasChannel(uint32_t id) const
{
    if (!validId(id))
        return false;
    Guard guard(m_lock);
    return bool(m_slots[id]);
}

const DataChannel* PixelPlane::channel(uint32_t id) const
{
    if (!validId(id))
        return nullptr;
    Guard guard(m_lock);
    return m_slots[id].get();
}

const DataChannel* PixelPlane::channel(const IRect&, uint32_t id) const
{
    return channel(id);
}

int PixelPlane::channelType(uint32_t id) const
{
    Guard guard(m_lock);
    if (id == 0)
        return m_commonType;
    return validId(id) && m_slots[id] ? m_slots[id]->type() : 0;
}

int PixelPlane::colorType() const
{
    Guard guard(m_lock);
    if (m_commonType != 0)
        return m_commonType;
    // Only colour slots count here: three u8 colour channels and a float channel outside that
    // range have common type 0 but give u8.
    int type = 0;
    for (uint32_t id = ChannelGray; id <= ChannelIndexed; ++id) {
        if (!m_slots[id])
            continue;
        if (type == 0)
            type = m_slots[id]->type();
        else if (type != m_slots[id]->type())
            return 0;
    }
    return type;
}

PixelFormat PixelPlane::pixelFormat(ChannelSet filter) const
{
    PixelFormat format;
    Guard guard(m_lock);
    for (uint32_t id = 0; id < SlotCount && format.count() < PixelFormat::MaxEntries; ++id)
        if (m_slots[id] && (filter & channelBit(id)))
            format.append(id, m_slots[id]->type());
    return format;
}

DataChannel* PixelPlane::channelForWrite(uint32_t id)
{
    if (!validId(id))
        return nullptr;
    DataChannel::shared_ptr_t old;
    Guard guard(m_lock);
    DataChannel::shared_ptr_t& slot = m_slots[id];
    // Two or more references mean that the channel is also held elsewhere, so writing in place
    // would change the other holder's image too.
    if (slot && slot->refCount() >= 2) {
        DataChannel::shared_ptr_t copy(new DataChannel(*slot));
        old.swap(slot);
        slot.swap(copy);
    }
    return slot.get();
}

DataChannel* PixelPlane::channelForWrite(const IRect&, uint32_t id)
{
    return channelForWrite(id);
}

// Suited only to callers that write every element: an unshared channel is returned with its old
// content, not zeroed.
DataChannel* PixelPlane::channelForOverwrite(uint32_t id)
{
    if (!validId(id))
        return nullptr;
    DataChannel::shared_ptr_t old;
    Guard guard(m_lock);
    DataChannel::shared_ptr_t& slot = m_slots[id];
    if (slot && slot->refCount() >= 2) {
        DataChannel::shared_ptr_t blank(new DataChannel(slot->size(), slot->type()));
        old.swap(slot);
        slot.swap(blank);
    }
    return slot.get();
}

void PixelPlane::setChannelType(uint32_t id, int type)
{
    if (!validId(id))
        return;
    DataChannel::shared_ptr_t old;
    Guard guard(m_lock);
    DataChannel::shared_ptr_t& slot = m_slots[id];
    if (!slot) {
        // If the constructor throws, the slot stays empty and the count is not yet raised.
        slot = new DataChannel(ISize(m_width, m_height), type);
        ++m_count;
    } else if (slot->type() != type) {
        DataChannel::shared_ptr_t converted(new DataChannel(*slot, type));
        old.swap(slot);
        slot.swap(converted);
    }
    if (m_count == 1)
        m_commonType = type;
    else if (m_commonType != type)
        m_commonType = 0;
}

void PixelPlane::setChannel(uint32_t id, const DataChannel& channel)
{
    if (!validId(id))
        return;
    // Made before the lock is taken; after the swap below it holds the slot's previous channel,
    // which is released once the lock is free.
    DataChannel::shared_ptr_t shared(new DataChannel(channel));
    Guard guard(m_lock);
    DataChannel::shared_ptr_t& slot = m_slots[id];
    if (!slot)
        ++m_count;
    slot.swap(shared);
    // True for the first channel and when the only channel is replaced, so the plane takes on that
    // channel's size. With other channels present the size stays.
    if (m_count == 1) {
        setSize(channel.size());
        m_commonType = channel.type();
    } else if (m_commonType != channel.type()) {
        m_commonType = 0;
    }
}

void PixelPlane::removeChannel(uint32_t id)
{
    if (!validId(id))
        return;
    DataChannel::shared_ptr_t old;
    Guard guard(m_lock);
    if (!m_slots[id])
        return;
    old.swap(m_slots[id]);
    --m_count;
    if (m_count == 0) {
        m_commonType = 0;
    } else if (m_commonType == 0) {
        // Only a common type of 0 needs new work: a type shared by all channels is still shared
        // after one is gone. Removing the float from u8, u8, float turns 0 into u8.
        int type = 0;
        for (uint32_t k = 1; k < SlotCount; ++k) {
            if (!m_slots[k])
                continue;
            if (type == 0) {
                type = m_slots[k]->type();
            } else if (type != m_slots[k]->type()) {
                type = 0;
                break;
            }
        }
        m_commonType = type;
    }
}

void PixelPlane::swapChannel(uint32_t id, PixelPlane& other, uint32_t otherId)
{
    if (!validId(id) || !validId(otherId))
        return;
    Zenfa::SpinLockPair locks(m_lock, other.m_lock);
    m_slots[id].swap(other.m_slots[otherId]);
}

void PixelPlane::resize(ISize size, bool keep)
{
    DataChannel::shared_ptr_t resized[SlotCount];
    Guard guard(m_lock);
    for (uint32_t id = 0; id < SlotCount; ++id) {
        const DataChannel::shared_ptr_t& ch = m_slots[id];
        if (!ch)
            continue;
        if (ch->size() == size) {
            resized[id] = ch;
        } else if (keep) {
            // The copy is resized rather than the channel itself, since other planes may still
            // hold that channel at its old size.
            resized[id] = new DataChannel(*ch);
            resized[id]->resize(size, true);
        } else {
            resized[id] = new DataChannel(size, ch->type());
        }
    }
    // The plane is first changed here, after all new channels exist, so a throw above leaves size
    // and slots as they were.
    setSize(size);
    // The old channels land in `resized`, released after the lock is given back.
    for (uint32_t id = 0; id < SlotCount; ++id)
        m_slots[id].swap(resized[id]);
}

void PixelPlane::setProfile(const ProfilePtr& profile)
{
    ProfilePtr old(profile);
    Guard guard(m_lock);
    m_profile.swap(old);
}

bool PixelPlane::isProfileCompatible(const ProfilePtr& profile) const
{
    if (!profile)
        return true;
    ChannelSet colour = 0;
    {
        Guard guard(m_lock);
        if (m_width == 0 && m_height == 0)
            return true;
        for (uint32_t id = ChannelGray; id <= ChannelIndexed; ++id)
            if (m_slots[id])
                colour |= channelBit(id);
    }
    const uint32_t space = profile->colorSpace();
    // The set has to match exactly: gray together with red, or no colour channel at all, falls to
    // the default.
    switch (colour) {
    case GraySet:
        return space == signature("GRAY");
    case RgbSet:
    case IndexedSet:
        return space == signature("RGB ");
    case CmykSet:
        return space == signature("CMYK");
    case LabSet:
        return space == signature("Lab ");
    default:
        return false;
    }
}

void PixelPlane::swap(PixelPlane& other)
{
    // Swapping with itself would hand the same lock to the pair twice; past this test the two
    // locks differ.
    if (&other == this)
        return;
    Zenfa::SpinLockPair locks(m_lock, other.m_lock);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_tilesAcross, other.m_tilesAcross);
    std::swap(m_tilesDown, other.m_tilesDown);
    std::swap(m_count, other.m_count);
    std::swap(m_commonType, other.m_commonType);
    m_palette.swap(other.m_palette);
    m_profile.swap(other.m_profile);
    for (uint32_t id = 0; id < SlotCount; ++id)
        m_slots[id].swap(other.m_slots[id]);
}

} // namespace Zenfa::DataStorage
