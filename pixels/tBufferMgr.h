#pragma once
// A cache of named scratch planes: the combine functions of the blend modes take the planes they
// need by name, and the cache keeps them between calls so that a render pass does not allocate
// them afresh for every layer. It takes no lock: one cache serves one thread at a time. Beside it
// the other scratch of a combine call, the backdrop alpha in the colour's element type.

#include "frame/Rect.h"
#include "frame/RefCounted.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <map>

namespace Zenfa::DataStorage {

// T is PixelPlane: a reference-counted plane with its own resize and channel slots.
template <class T> class tBufferMgr {
public:
    tBufferMgr() = default;
    tBufferMgr(const tBufferMgr&) = delete;
    tBufferMgr& operator=(const tBufferMgr&) = delete;

    // The plane cached under name followed by "_Float" (type -3), "_16bit" (-2) or "_8bit" (-1),
    // or under the bare name for any other type; made with the channel set, type and size when
    // missing. exact: the plane is resized to exactly size if it differs; otherwise it grows to at
    // least size in each dimension. Every channel of the set that it lacks is added, of the type.
    // The plane stays owned by the cache. A negative size counts as 0.
    T& GetBuffer(const QString& name, int type, ISize size, ChannelSet channels, bool exact)
    {
        size.width = std::max(size.width, 0);
        size.height = std::max(size.height, 0);
        typename T::shared_ptr_t& entry = m_entries[name + suffix(type)];
        if (!entry)
            entry = new T(channels, type, size, typename T::ProfilePtr());
        T& plane = *entry;
        const ISize have = plane.size();
        if (exact) {
            if (have.width != size.width || have.height != size.height)
                plane.resize(size, false);
        } else if (have.width < size.width || have.height < size.height) {
            plane.resize(ISize(std::max(have.width, size.width), std::max(have.height, size.height)), false);
        }
        for (uint32_t id = 0; id < T::SlotCount; ++id)
            if ((channels & channelBit(id)) && !plane.hasChannel(id))
                plane.setChannelType(id, type);
        return plane;
    }

    // The number of cached planes.
    std::size_t size() const { return m_entries.size(); }
    void clear() { m_entries.clear(); }

    // A block of raw scratch memory kept under a name; each request reads it as its own element
    // type. It only grows, and keeps its contents when it does.
    class sBuffer : public RefCounted<MultiThreadedLocks> {
    public:
        sBuffer() = default;
        sBuffer(const sBuffer&) = delete;
        sBuffer& operator=(const sBuffer&) = delete;
        ~sBuffer() override { std::free(data); }

        std::uint64_t capacity = 0; // bytes
        void* data = nullptr;
    };

    // Memory for at least count elements of E under name, holding what its last user left; valid
    // until the next request under the name. Null when the name has no block and create is false,
    // when count x sizeof(E) does not fit 64 bits or the memory cannot be grown (the block then
    // keeps its memory and capacity), and for a new block asked for nothing.
    template <class E> E* GetMemory(const QString& name, std::uint64_t count, bool create)
    {
        auto found = m_memory.find(name);
        if (found == m_memory.end()) {
            if (!create)
                return nullptr;
            found = m_memory.emplace(name, IntrusivePtr<sBuffer>(new sBuffer)).first;
        }
        sBuffer& block = *found->second;
        if (count > std::numeric_limits<std::uint64_t>::max() / sizeof(E))
            return nullptr;
        const std::uint64_t bytes = count * sizeof(E);
        if (bytes > block.capacity) {
            if (bytes > std::numeric_limits<std::size_t>::max())
                return nullptr;
            void* grown = std::realloc(block.data, std::size_t(bytes));
            if (!grown)
                return nullptr;
            block.data = grown;
            block.capacity = bytes;
        }
        return static_cast<E*>(block.data);
    }
    // The number of memory blocks.
    std::size_t memoryBlocks() const { return m_memory.size(); }

private:
    static QString suffix(int type)
    {
        switch (type) {
        case TypeFloat:
            return QStringLiteral("_Float");
        case TypeU16:
            return QStringLiteral("_16bit");
        case TypeU8:
            return QStringLiteral("_8bit");
        default:
            return QString();
        }
    }

    std::map<QString, typename T::shared_ptr_t> m_entries;
    std::map<QString, IntrusivePtr<sBuffer>> m_memory;
};

// The combine families read the backdrop alpha in the element type of the backdrop colour. An
// alpha of another type lends a converted copy, made on the first request for that type and kept
// for the later channels of the same call. Holds a reference to the alpha: lives within the call.
class AlphaInColourType {
public:
    explicit AlphaInColourType(const DataChannel& alpha) : m_alpha(alpha) {}
    AlphaInColourType(const AlphaInColourType&) = delete;
    AlphaInColourType& operator=(const AlphaInColourType&) = delete;

    // The alpha itself when it has type, else its copy converted to type.
    const DataChannel& as(int type)
    {
        if (m_alpha.type() == type)
            return m_alpha;
        if (!m_copy || m_copy->type() != type)
            m_copy = new DataChannel(m_alpha, type);
        return *m_copy;
    }

private:
    const DataChannel& m_alpha;
    DataChannel::shared_ptr_t m_copy;
};

} // namespace Zenfa::DataStorage
