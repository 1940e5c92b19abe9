#pragma once
// The staging buffers of texture uploads: four heapSlots whose buffers only grow and are lent again
// and again, so that steady uploads allocate nothing. Main thread only; the process-wide instance
// is created on first use and freed at exit.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Zenfa::GPU {

class TextureHeap {
public:
    static constexpr int SlotCount = 4;

    TextureHeap() = default;
    TextureHeap(const TextureHeap&) = delete;
    TextureHeap& operator=(const TextureHeap&) = delete;

    // The process-wide heap of the upload paths.
    static TextureHeap& Instance();

    // A buffer of at least size bytes: the first free slot large enough, else the smallest free
    // slot gets a new buffer of exactly size bytes. No free slot stops the process.
    void* Alloc(std::size_t size);
    // Lends the buffer's slot again; a buffer no slot holds stops the process.
    void Free(void* buffer);

    // How many buffers were allocated since the heap was made.
    std::uint64_t Allocations() const { return allocations; }
    std::uint64_t Capacity(int slot) const { return heapSlots[slot].capacity; }
    bool Busy(int slot) const { return heapSlots[slot].busy != 0; }

private:
    struct AlignedDelete {
        void operator()(std::uint8_t* p) const;
    };
    struct Slot {
        std::uint64_t capacity = 0;
        std::unique_ptr<std::uint8_t, AlignedDelete> buffer;
        std::uint8_t busy = 0;
    };

    Slot heapSlots[SlotCount];
    std::uint64_t allocations = 0;
};

} // namespace Zenfa::GPU
