#pragma once
// Per-thread buffers for tile-at-a-time pixel conversion, and the loops that move tile elements
// between channels and an interleaved buffer.

#include "pixels/DataChannel.h"

#include <cstdint>

namespace Zenfa::DataStorage {

class PixelFormat;

// The calling thread's buffer of at least size bytes (the first size bytes zeroed with zero). A
// thread's buffers start at 65536 bytes, grow to exactly the size asked when it is larger (the old
// contents are dropped) and never shrink. The address stays valid until the same thread asks for
// the same buffer with a larger size, or ends; it must not be handed to another thread.
void* threadInputBuffer(uint64_t size, bool zero);
void* threadScratchBuffer(uint64_t size, bool zero);

// Copies count elements from start on (indices within a 64 x 64 tile) of each channel into the
// interleaved buffer, element m of an entry landing at its offset + (m - start) x pixel size. One
// reader per entry with a non-zero id, in entry order (placeholders consume none); an unbound
// reader leaves its entry's bytes alone. Only formats of one common type u8, u16 or float are
// handled; others write nothing. start + count must not exceed 4096.
void packRows(void* dst, const DataChannel::TileReadOnly* readers, const PixelFormat& format, int start,
              int count);
// The reverse: the buffer's pixels back into the tiles bound to the writers, which their owner
// commits.
void unpackRows(DataChannel::TileReadWrite* writers, const void* src, const PixelFormat& format, int start,
                int count);

} // namespace Zenfa::DataStorage
