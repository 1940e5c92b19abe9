#pragma once
// Declared first in a target's input function, so that it goes last: once the input's channels
// are gone, the uniform-tile registry drops the shared tiles of the values nothing references any
// more. Inputs fill channels with ever new values, for which the registry would otherwise keep a
// tile each, run after run, until the fuzzer's memory limit. A target that includes this also
// includes a header of pixels/ itself, through which it links the library.

#include "pixels/UniformTileRegistry.h"

namespace fuzz {

struct TileSweep {
    TileSweep() = default;
    TileSweep(const TileSweep&) = delete;
    TileSweep& operator=(const TileSweep&) = delete;
    ~TileSweep() { Zenfa::DataStorage::UniformTileRegistry::sweepUnreferenced(); }
};

} // namespace fuzz
