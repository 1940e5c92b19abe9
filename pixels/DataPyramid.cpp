#include "pixels/DataPyramid.h"

#include <mutex>

namespace Zenfa::DataStorage {

namespace {
using Guard = std::lock_guard<Zenfa::SpinLock>;
}

PyramidLevel::PyramidLevel(const PyramidLevel& other)
{
    *this = other;
}

PyramidLevel& PyramidLevel::operator=(const PyramidLevel& other)
{
    if (&other == this)
        return *this;
    DataChannel::shared_ptr_t copies[SlotCount];
    {
        Guard guard(other.m_lock);
        for (uint32_t id = 0; id < SlotCount; ++id)
            if (other.m_slots[id])
                copies[id] = new DataChannel(*other.m_slots[id]);
    }
    m_owner = other.m_owner;
    m_size = other.m_size;
    m_tilesAcross = other.m_tilesAcross;
    m_tilesDown = other.m_tilesDown;
    m_index = other.m_index;
    Guard guard(m_lock);
    for (uint32_t id = 0; id < SlotCount; ++id)
        m_slots[id].swap(copies[id]);
    return *this;
}

void PyramidLevel::init(DataPyramid* owner, int index, ISize size)
{
    m_owner = owner;
    m_index = index;
    m_size = size;
    m_tilesAcross = (size.width + 63) / 64;
    m_tilesDown = (size.height + 63) / 64;
}

void PyramidLevel::compute(const IRect&, uint32_t)
{
    // The source level holds what callers supplied; derived levels are not kept yet, so every
    // level present is current.
}

const DataChannel* PyramidLevel::channel(const IRect& rect, uint32_t id) const
{
    if (id >= SlotCount)
        return nullptr;
    IRect r = rect;
    if (!r.isEmpty())
        r = r.intersected({0, 0, m_size.width, m_size.height});
    if (!r.isEmpty())
        const_cast<PyramidLevel*>(this)->compute(r, id);
    Guard guard(m_lock);
    return m_slots[id].get();
}

int PyramidLevel::channelType(uint32_t id) const
{
    Guard guard(m_lock);
    if (id == 0) {
        for (const auto& slot : m_slots)
            if (slot)
                return slot->type();
        return 0;
    }
    return id < SlotCount && m_slots[id] ? m_slots[id]->type() : 0;
}

uint32_t PyramidLevel::channelCount() const
{
    Guard guard(m_lock);
    uint32_t n = 0;
    for (const auto& slot : m_slots)
        n += slot ? 1 : 0;
    return n;
}

const DataPalette::shared_ptr_t& PyramidLevel::palette() const
{
    static const DataPalette::shared_ptr_t none;
    return m_owner ? m_owner->palette() : none;
}

const Zenfa::CMM::cProfile::ptr_t& PyramidLevel::profile() const
{
    static const Zenfa::CMM::cProfile::ptr_t none;
    return m_owner ? m_owner->profile() : none;
}

DataPyramid::DataPyramid() = default;
DataPyramid::~DataPyramid() = default;

} // namespace Zenfa::DataStorage
