#include "display/TextureHeap.h"

#include <QtGlobal>

#include <algorithm>
#include <new>

namespace Zenfa::GPU {

namespace {
constexpr std::size_t Alignment = 64;
}

void TextureHeap::AlignedDelete::operator()(std::uint8_t* p) const
{
    ::operator delete[](p, std::align_val_t(Alignment));
}

TextureHeap& TextureHeap::Instance()
{
    // Created once, under the compiler's guard for local statics; used by the GUI thread only.
    static TextureHeap heap;
    return heap;
}

void* TextureHeap::Alloc(std::size_t size)
{
    // A request of 0 bytes still gets a distinct buffer, so that Free can find its slot.
    const std::uint64_t wanted = std::max<std::uint64_t>(size, 1);
    Slot* smallest = nullptr;
    for (Slot& slot : heapSlots) {
        if (slot.busy)
            continue;
        if (slot.capacity >= wanted) {
            slot.busy = 1;
            return slot.buffer.get();
        }
        if (!smallest || slot.capacity < smallest->capacity)
            smallest = &slot;
        if (slot.capacity == 0)
            break;
    }
    if (!smallest)
        qFatal("Heap is full\n");
    smallest->buffer.reset();
    smallest->buffer.reset(static_cast<std::uint8_t*>(::operator new[](wanted, std::align_val_t(Alignment))));
    smallest->capacity = wanted;
    smallest->busy = 1;
    ++allocations;
    return smallest->buffer.get();
}

void TextureHeap::Free(void* buffer)
{
    for (Slot& slot : heapSlots) {
        if (buffer && slot.buffer.get() == buffer) {
            slot.busy = 0;
            return;
        }
    }
    qFatal("Invalid heap pointer\n");
}

} // namespace Zenfa::GPU
