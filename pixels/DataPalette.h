#pragma once
// The colour table of an indexed image, shared by the planes and pyramids that show it.

#include "frame/RefCounted.h"

#include <cstdint>

namespace Zenfa::DataStorage {

class DataPalette : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
public:
    using shared_ptr_t = Zenfa::IntrusivePtr<DataPalette>;

    int64_t entryCount = 0;
    uint8_t flags = 0;
    uint32_t entries[256] = {};
};

} // namespace Zenfa::DataStorage
