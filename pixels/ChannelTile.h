#pragma once
// The 64 x 64-element block in which data channels keep their elements, and the reference that
// channel slots and the uniform-tile registry hold on it.

#include "frame/Rect.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace Zenfa::DataStorage {

class ChannelTile {
public:
    static constexpr int kSide = 64;
    static constexpr int kElements = kSide * kSide;

    enum State : uint32_t { Mixed = 0, Uniform = 1, Untested = 2 };
    // What state() returns when that very call found an untested tile uniform.
    static constexpr int FoundUniform = 3;

    // Counts 0, state mixed, data allocated (element size x 4096 bytes) and not cleared. Only the
    // low byte of the element size is meaningful.
    explicit ChannelTile(uint32_t elementSize);
    ChannelTile(const ChannelTile&) = delete;
    ChannelTile& operator=(const ChannelTile&) = delete;

    // References: channel slots, the registry's entries and short-lived holds (see TileRef).
    void addRef() noexcept
    {
        m_holds.fetch_add(kOneReference, std::memory_order_relaxed);
        m_refs.fetch_add(1, std::memory_order_relaxed);
    }
    void release() noexcept
    {
        m_refs.fetch_sub(1, std::memory_order_release);
        releaseHold(kOneReference);
    }
    // n references (n above 0) taken or released at once, as n calls of addRef or release
    // would: the release that brings the lifetime sum to zero frees the tile.
    void addRefs(uint32_t n) noexcept
    {
        m_holds.fetch_add(n, std::memory_order_relaxed);
        m_refs.fetch_add(n, std::memory_order_relaxed);
    }
    void releaseRefs(uint32_t n) noexcept
    {
        m_refs.fetch_sub(n, std::memory_order_release);
        if (uint32_t(m_holds.fetch_sub(n, std::memory_order_acq_rel)) == n)
            delete this;
    }

    // Kind 1 counts a writer, any other kind a reader. Neither is a reference, but either keeps
    // the tile alive: it is freed when, after any count was decremented, all three are zero.
    // An immortal tile counts no readers: nothing can free it under them, and every reader of
    // the process would otherwise write the one cache line that all of them share.
    // Readers and writers are fields of the word that holds the lifetime sum, so that pinning a
    // tile and letting it go are one atomic operation each instead of two: on x86 each is a full
    // barrier, and the tile drivers pin and let go of a few tiles per 4096 elements.
    void lock(int kind) noexcept
    {
        if (kind == 1)
            acquireHold(kOneWriter);
        else if (!isImmortal())
            acquireHold(kOneReader);
    }
    void unlock(int kind) noexcept
    {
        if (kind == 1)
            releaseHold(kOneWriter);
        else if (!isImmortal())
            releaseHold(kOneReader);
    }

    // Marks a tile that lives as long as the process (the registry's shared zero tile of each
    // element size): a hold that is none of the three counts keeps it, so its references and
    // writers are counted as for any tile while its readers are not. Only for a tile that no
    // other thread can see yet; the mark is never taken back.
    void makeImmortal() noexcept
    {
        m_elementSize |= kImmortal;
        m_holds.fetch_add(1, std::memory_order_relaxed);
    }
    bool isImmortal() const noexcept { return (m_elementSize & kImmortal) != 0; }

    // Set by the uniform-tile registry on the tiles it shares, never taken back: a slot holding
    // such a tile already holds what the registry would give for its value.
    void markRegistered() noexcept { m_registered.store(true, std::memory_order_release); }
    bool isRegistered() const noexcept { return m_registered.load(std::memory_order_acquire); }
    // The registry's shared tile of a value with no writer bound: a slot holding it already holds
    // what setTileValue of that value would give it.
    bool isSharedValueTile() const { return isRegistered() && rawState() == Uniform && writerCount() == 0; }

    // Copies the uniform value (element size bytes). Meaningful for a uniform tile only.
    void value(void* out) const;
    // The word value copies its bytes from, for elements of at most 4 bytes (the value's bytes
    // first). Meaningful for a uniform tile only.
    uint32_t valueWord() const { return m_uniformValue.load(std::memory_order_acquire); }
    // Whether the tile is uniform with the value (element size bytes), by its value word for
    // elements of at most 4 bytes. Inline: the channel's fills ask it of every slot they set.
    bool isUniformWith(const void* value) const
    {
        if (rawState() != Uniform)
            return false;
        // Each size read as whole values: a word assembled in memory from narrower stores would
        // wait for them at every slot.
        const auto* v = static_cast<const uint8_t*>(value);
        uint16_t half;
        uint32_t word;
        switch (elementSize()) {
        case 1:
            return (valueWord() & 0xFFu) == v[0];
        case 2:
            std::memcpy(&half, v, 2);
            return (valueWord() & 0xFFFFu) == half;
        case 3:
            std::memcpy(&half, v, 2);
            return (valueWord() & 0xFFFFFFu) == (uint32_t(half) | uint32_t(v[2]) << 16);
        case 4:
            std::memcpy(&word, v, 4);
            return valueWord() == word;
        default:
            return isLargeUniformWith(value);
        }
    }
    // Stores the state; a non-zero state of a tile of at most 4-byte elements also takes the
    // first data word as the uniform value.
    void setState(uint32_t state);
    // The full scan of an untested tile (state 2); other states answer without scanning.
    bool testUniform(uint32_t elementSize);
    // Whether the elements of r (channel coordinates, inside this tile) are all equal.
    bool isRectUniform(uint32_t elementSize, const IRect& r) const;
    // The state, resolving an untested tile; FoundUniform when this call found it uniform, so
    // that the caller swaps it for the shared tile of its value.
    int state();
    // The stored state, without resolving.
    uint32_t rawState() const { return m_state.load(std::memory_order_acquire); }

    uint8_t* data() const { return m_data; }
    uint32_t elementSize() const { return m_elementSize & 0xFF; }
    uint32_t refCount() const { return m_refs.load(std::memory_order_acquire); }
    uint32_t readerCount() const
    {
        return uint32_t(m_holds.load(std::memory_order_acquire) >> kReaderShift) & kReaderMask;
    }
    uint32_t writerCount() const { return uint32_t(m_holds.load(std::memory_order_acquire) >> kWriterShift); }

private:
    // Kept above the element size's one meaningful byte, so that the tile's fields stay as they
    // are.
    static constexpr uint32_t kImmortal = 0x100;

    ~ChannelTile();

    bool isLargeUniformWith(const void* value) const;

    // The hold word: bits 0 to 31 the lifetime sum (references, readers and writers), bits 32 to
    // 51 the readers, bits 52 to 63 the writers. A million readers of one tile at once, or four
    // thousand writers, would need as many accessors alive on it; beyond that the process stops
    // rather than let one field spill into the next.
    static constexpr int kReaderShift = 32;
    static constexpr int kWriterShift = 52;
    static constexpr uint32_t kReaderMask = (1u << (kWriterShift - kReaderShift)) - 1;
    static constexpr uint64_t kWriterMask = (uint64_t(1) << (64 - kWriterShift)) - 1;
    static constexpr uint64_t kOneReader = (uint64_t(1) << kReaderShift) | 1;
    static constexpr uint64_t kOneWriter = (uint64_t(1) << kWriterShift) | 1;
    static constexpr uint64_t kOneReference = 1;

    // A reader or writer hold. The field's value before the increment comes back with it: a full
    // field stops the process.
    void acquireHold(uint64_t one) noexcept
    {
        const uint64_t before = m_holds.fetch_add(one, std::memory_order_relaxed);
        const bool full = one == kOneWriter ? (before >> kWriterShift) == kWriterMask
                                            : ((before >> kReaderShift) & kReaderMask) == kReaderMask;
        if (full) [[unlikely]]
            countOverflow();
    }
    // The counts are kept apart for the decisions that read them (copy on write, the last
    // writer's examination); their sum decides the lifetime, so that exactly one releasing
    // thread sees it reach zero and frees the tile.
    void releaseHold(uint64_t one) noexcept
    {
        if (uint32_t(m_holds.fetch_sub(one, std::memory_order_acq_rel)) == 1)
            delete this;
    }
    [[noreturn]] static void countOverflow() noexcept;

    std::atomic<uint32_t> m_refs{0};
    std::atomic<uint32_t> m_uniformValue{0};
    uint8_t* m_data;
    std::atomic<uint32_t> m_state{Mixed};
    uint32_t m_elementSize;
    std::atomic<uint64_t> m_holds{0};
    std::atomic<bool> m_registered{false};
};

// A nullable pointer to a tile that owns one reference.
class TileRef {
public:
    TileRef() noexcept = default;
    // Takes a new reference on t (if any).
    explicit TileRef(ChannelTile* t) noexcept : m_tile(t)
    {
        if (m_tile)
            m_tile->addRef();
    }
    TileRef(const TileRef& o) noexcept : TileRef(o.m_tile) {}
    TileRef(TileRef&& o) noexcept : m_tile(std::exchange(o.m_tile, nullptr)) {}
    ~TileRef() { reset(); }

    TileRef& operator=(const TileRef& o) noexcept
    {
        TileRef(o).swap(*this);
        return *this;
    }
    TileRef& operator=(TileRef&& o) noexcept
    {
        TileRef(std::move(o)).swap(*this);
        return *this;
    }
    // Holds t with a reference the caller has already taken on it (see ChannelTile::addRefs).
    static TileRef adopt(ChannelTile* t) noexcept
    {
        TileRef ref;
        ref.m_tile = t;
        return ref;
    }
    // Gives up the tile without releasing its reference, which passes to the caller.
    ChannelTile* detach() noexcept { return std::exchange(m_tile, nullptr); }
    // Releases the references of refs[0] to refs[n - 1], leaving them null, with one release per
    // run of consecutive references to the same tile.
    static void releaseEach(TileRef* refs, size_t n) noexcept;
    // Holds t (taking a reference) and releases what was held before.
    void assign(ChannelTile* t) noexcept { TileRef(t).swap(*this); }
    void reset() noexcept
    {
        if (ChannelTile* t = std::exchange(m_tile, nullptr))
            t->release();
    }
    void swap(TileRef& o) noexcept { std::swap(m_tile, o.m_tile); }

    ChannelTile* get() const noexcept { return m_tile; }
    ChannelTile* operator->() const noexcept { return m_tile; }
    explicit operator bool() const noexcept { return m_tile != nullptr; }

private:
    ChannelTile* m_tile = nullptr;
};

} // namespace Zenfa::DataStorage
