/*
 * Copies pixel elements between separate channel tiles and one interleaved buffer, and lends each
 * thread two reusable blocks of memory. The public pack and unpack calls choose an element type
 * from the format and hand over to a typed template. That template first tries a whole-pixel loop
 * for tightly laid three- or four-entry formats, then falls back to one strided pass per entry.
 * The memory blocks sit in a record kept per thread, so requests from different threads share no
 * block and take no lock here.
 */
#include "pixels/ScratchBuffers.h"

#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"

#include <QThreadStorage>
#include <emmintrin.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

namespace Zenfa::DataStorage {

namespace {

// Equals 4096 pixels of 16 bytes, so a full 64 x 64 tile of four floats per pixel fits without
// growing.
constexpr uint64_t kInitialBytes = 65536;

class Buffer {
public:
    Buffer() : m_data(allocate(kInitialBytes)), m_capacity(kInitialBytes) {}
    ~Buffer() { std::free(m_data); }
    // Each object owns its block; a copy would free the same memory twice.
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    void* request(uint64_t size, bool zero)
    {
        // The old block goes before the new one is allocated, so the two never exist together.
        // Pointer and capacity are reset first because allocate may throw: the destructor then
        // frees null, and a later non-empty request allocates afresh.
        if (m_capacity < size) {
            std::free(m_data);
            m_data = nullptr;
            m_capacity = 0;
            m_data = allocate(size);
            m_capacity = size;
        }
        // Without zero the caller gets whatever an earlier request or malloc left there. With it,
        // bytes past size stay as they were.
        if (zero)
            std::memset(m_data, 0, size);
        return m_data;
    }

private:
    static void* allocate(uint64_t size)
    {
        // Matters where size_t has 32 bits: a request of 2^32 + 16 bytes would otherwise be cut to
        // 16 by the cast below.
        if (size > SIZE_MAX)
            throw std::bad_alloc();
        void* p = std::malloc(size_t(size));
        if (!p)
            throw std::bad_alloc();
        return p;
    }

    void* m_data;
    // Size of the block at m_data, and 0 whenever m_data is null.
    uint64_t m_capacity;
};

// Two independent blocks, so a thread can use both at once: growing one does not move the other.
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

// A thread's first request for either buffer creates the whole record, which allocates both
// initial blocks.
ScratchRecord& record()
{
    QThreadStorage<ScratchRecord*>& storage = records();
    if (!storage.hasLocalData())
        storage.setLocalData(new ScratchRecord);
    return *storage.localData();
}

// Formats of N entries of T laid back to back without placeholders, every accessor bound:
// whole pixels at a time. Other formats go entry by entry.
template <class T> bool isDense(const PixelFormat& format)
{
    // Three uint16_t entries need a pixel size of 6; with 8 there is padding, and the format goes
    // entry by entry.
    if (format.pixelSize() != format.count() * sizeof(T))
        return false;
    // Placeholders consume no accessor, so only without them does entry k belong to accessor k, as
    // the fast paths assume.
    for (uint32_t k = 0; k < format.count(); ++k)
        if (format.channelId(k) == ChannelNone)
            return false;
    return true;
}

template <class T, uint32_t N> void packDense(uint8_t* out, const T* const* src, int count)
{
    int m = 0;
    if constexpr (std::is_same_v<T, uint8_t> && N == 4) {
        // Sixteen pixels at a time: the four channels interleaved byte by byte.
        for (; m + 16 <= count; m += 16, out += 64) {
            // Unaligned loads, since the start index can put the source at any element of the
            // tile.
            const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src[0] + m));
            const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src[1] + m));
            const __m128i c2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src[2] + m));
            const __m128i c3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src[3] + m));
            const __m128i lo01 = _mm_unpacklo_epi8(c0, c1), hi01 = _mm_unpackhi_epi8(c0, c1);
            const __m128i lo23 = _mm_unpacklo_epi8(c2, c3), hi23 = _mm_unpackhi_epi8(c2, c3);
            auto* o = reinterpret_cast<__m128i*>(out);
            // lo01 and lo23 hold pixels 0 to 7 as byte pairs; joining the pairs gives pixels 0 to
            // 3 here, then 4 to 7, 8 to 11 and 12 to 15.
            _mm_storeu_si128(o + 0, _mm_unpacklo_epi16(lo01, lo23));
            _mm_storeu_si128(o + 1, _mm_unpackhi_epi16(lo01, lo23));
            _mm_storeu_si128(o + 2, _mm_unpacklo_epi16(hi01, hi23));
            _mm_storeu_si128(o + 3, _mm_unpackhi_epi16(hi01, hi23));
        }
    }
    // Finishes what the block loop left, or does everything for other types. With 20 four-byte
    // pixels, one block covers 16 and this loop 4.
    for (; m < count; ++m, out += N * sizeof(T))
        for (uint32_t c = 0; c < N; ++c)
            std::memcpy(out + c * sizeof(T), src[c] + m, sizeof(T));
}

template <class T, uint32_t N> void unpackDense(T* const* dst, const uint8_t* in, int count)
{
    int m = 0;
    if constexpr (std::is_same_v<T, uint8_t> && N == 4) {
        // Sixteen pixels at a time: byte c of every 32-bit pixel gathered into channel c.
        const __m128i low = _mm_set1_epi32(0xFF);
        for (; m + 16 <= count; m += 16, in += 64) {
            const auto* i = reinterpret_cast<const __m128i*>(in);
            const __m128i p0 = _mm_loadu_si128(i), p1 = _mm_loadu_si128(i + 1);
            const __m128i p2 = _mm_loadu_si128(i + 2), p3 = _mm_loadu_si128(i + 3);
            for (uint32_t c = 0; c < 4; ++c) {
                const int shift = int(8 * c);
                // For c = 2, pixel 0x44332211 shifts to 0x4433 and masks to 0x33.
                const __m128i a = _mm_and_si128(_mm_srl_epi32(p0, _mm_cvtsi32_si128(shift)), low);
                const __m128i b = _mm_and_si128(_mm_srl_epi32(p1, _mm_cvtsi32_si128(shift)), low);
                const __m128i d = _mm_and_si128(_mm_srl_epi32(p2, _mm_cvtsi32_si128(shift)), low);
                const __m128i e = _mm_and_si128(_mm_srl_epi32(p3, _mm_cvtsi32_si128(shift)), low);
                // The masked values lie in 0 to 255, so neither saturating pack changes them, and
                // a, b, d, e keep the pixel order.
                const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(d, e));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(dst[c] + m), bytes);
            }
        }
    }
    for (; m < count; ++m, in += N * sizeof(T))
        for (uint32_t c = 0; c < N; ++c)
            std::memcpy(dst[c] + m, in + c * sizeof(T), sizeof(T));
}

// Returns false before writing anything, so the caller can still take the general path.
template <class T>
bool packFast(uint8_t* dst, const DataChannel::TileReadOnly* readers, const PixelFormat& format, int start,
              int count)
{
    const uint32_t n = format.count();
    if ((n != 3 && n != 4) || !isDense<T>(format))
        return false;
    const T* src[4];
    for (uint32_t k = 0; k < n; ++k) {
        // The dense loop writes every channel of a pixel, so a single unbound reader sends the
        // whole call to the general path.
        if (!readers[k].isBound())
            return false;
        // Only the tile side is advanced by start; the interleaved buffer begins with the first
        // pixel copied.
        src[k] = readers[k].elements<T>() + start;
    }
    if (n == 3)
        packDense<T, 3>(dst, src, count);
    else
        packDense<T, 4>(dst, src, count);
    return true;
}

template <class T>
bool unpackFast(DataChannel::TileReadWrite* writers, const uint8_t* src, const PixelFormat& format, int start,
                int count)
{
    const uint32_t n = format.count();
    if ((n != 3 && n != 4) || !isDense<T>(format))
        return false;
    T* dst[4];
    for (uint32_t k = 0; k < n; ++k) {
        // An unbound writer offers no destination, and the general path skips just that entry.
        if (!writers[k].isBound())
            return false;
        dst[k] = writers[k].elements<T>() + start;
    }
    if (n == 3)
        unpackDense<T, 3>(dst, src, count);
    else
        unpackDense<T, 4>(dst, src, count);
    return true;
}

template <class T>
void pack(uint8_t* dst, const DataChannel::TileReadOnly* readers, const PixelFormat& format, int start,
          int count)
{
    if (packFast<T>(dst, readers, format, start, count))
        return;
    const uint32_t step = format.pixelSize();
    uint32_t j = 0;
    for (uint32_t k = 0; k < format.count(); ++k) {
        if (format.channelId(k) == ChannelNone)
            continue;
        // The index advances before the bound test, so an unbound reader still uses up its place.
        // With entries A, placeholder, B, readers[1] serves B.
        const DataChannel::TileReadOnly& reader = readers[j++];
        if (!reader.isBound())
            continue;
        const T* src = reader.elements<T>() + start;
        uint8_t* out = dst + format.offset(k);
        // Steps by whole pixels, so padding and placeholder bytes keep their contents.
        for (int m = 0; m < count; ++m, out += step)
            std::memcpy(out, src + m, sizeof(T));
    }
}

template <class T>
void unpack(DataChannel::TileReadWrite* writers, const uint8_t* src, const PixelFormat& format, int start,
            int count)
{
    if (unpackFast<T>(writers, src, format, start, count))
        return;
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
        // memcpy because an entry's address in the buffer need not be aligned for T.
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
    // The type only selects the element width and pointer type; values are copied bit for bit,
    // without conversion.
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
