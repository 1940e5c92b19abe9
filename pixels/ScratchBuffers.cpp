#include "pixels/ScratchBuffers.h"

#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"

#include <QThreadStorage>
#include <cstdlib>
#include <cstring>
#include <new>

namespace Zenfa::DataStorage {

namespace {

constexpr uint64_t kInitialBytes = 65536;

class Buffer {
public:
    Buffer() : m_data(allocate(kInitialBytes)), m_capacity(kInitialBytes) {}
    ~Buffer() { std::free(m_data); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    void* request(uint64_t size, bool zero)
    {
        if (m_capacity < size) {
            std::free(m_data);
            m_data = nullptr;
            m_capacity = 0;
            m_data = allocate(size);
            m_capacity = size;
        }
        if (zero)
            std::memset(m_data, 0, size);
        return m_data;
    }

private:
    static void* allocate(uint64_t size)
    {
        if (size > SIZE_MAX)
            throw std::bad_alloc();
        void* p = std::malloc(size_t(size));
        if (!p)
            throw std::bad_alloc();
        return p;
    }

    void* m_data;
    uint64_t m_capacity;
};

struct ScratchRecord {
    Buffer input;
    Buffer scratch;
};

// The storage deletes a thread's record when that thread ends.
QThreadStorage<ScratchRecord*>& records()
{
    static QThreadStorage<ScratchRecord*> storage;
    return storage;
}

ScratchRecord& record()
{
    QThreadStorage<ScratchRecord*>& storage = records();
    if (!storage.hasLocalData())
        storage.setLocalData(new ScratchRecord);
    return *storage.localData();
}

template <class T>
void pack(uint8_t* dst, const DataChannel::TileReadOnly* readers, const PixelFormat& format, int start,
          int count)
{
    const uint32_t step = format.pixelSize();
    uint32_t j = 0;
    for (uint32_t k = 0; k < format.count(); ++k) {
        if (format.channelId(k) == ChannelNone)
            continue;
        const DataChannel::TileReadOnly& reader = readers[j++];
        if (!reader.isBound())
            continue;
        const T* src = reader.elements<T>() + start;
        uint8_t* out = dst + format.offset(k);
        for (int m = 0; m < count; ++m, out += step)
            std::memcpy(out, src + m, sizeof(T));
    }
}

template <class T>
void unpack(DataChannel::TileReadWrite* writers, const uint8_t* src, const PixelFormat& format, int start,
            int count)
{
    const uint32_t step = format.pixelSize();
    uint32_t j = 0;
    for (uint32_t k = 0; k < format.count(); ++k) {
        if (format.channelId(k) == ChannelNone)
            continue;
        DataChannel::TileReadWrite& writer = writers[j++];
        if (!writer.isBound())
            continue;
        T* dst = writer.elements<T>() + start;
        const uint8_t* in = src + format.offset(k);
        for (int m = 0; m < count; ++m, in += step)
            std::memcpy(dst + m, in, sizeof(T));
    }
}

} // namespace

void* threadInputBuffer(uint64_t size, bool zero)
{
    return record().input.request(size, zero);
}

void* threadScratchBuffer(uint64_t size, bool zero)
{
    return record().scratch.request(size, zero);
}

void packRows(void* dst, const DataChannel::TileReadOnly* readers, const PixelFormat& format, int start,
              int count)
{
    if (count <= 0)
        return;
    auto* out = static_cast<uint8_t*>(dst);
    switch (format.commonType()) {
    case TypeU8:
        return pack<uint8_t>(out, readers, format, start, count);
    case TypeU16:
        return pack<uint16_t>(out, readers, format, start, count);
    case TypeFloat:
        return pack<float>(out, readers, format, start, count);
    default:
        return;
    }
}

void unpackRows(DataChannel::TileReadWrite* writers, const void* src, const PixelFormat& format, int start,
                int count)
{
    if (count <= 0)
        return;
    const auto* in = static_cast<const uint8_t*>(src);
    switch (format.commonType()) {
    case TypeU8:
        return unpack<uint8_t>(writers, in, format, start, count);
    case TypeU16:
        return unpack<uint16_t>(writers, in, format, start, count);
    case TypeFloat:
        return unpack<float>(writers, in, format, start, count);
    default:
        return;
    }
}

} // namespace Zenfa::DataStorage
