#pragma once
// The bilinear rescaler's 8-bit halves where no source tile feeds more than 16 columns of a
// destination tile (shrinks by six, ten and more), for processors with AVX-512 (BW, VL and VBMI):
// a destination tile part's quarters taken from all of its source tiles in one call. The
// functions carry their own target; call them only while avx512QuarterBandsUsable() holds.

#include <cstdint>

namespace Zenfa::DataStorage {

// The processor supports the instructions (and the system saves the wide registers), and the
// test-only switch below is off.
bool avx512QuarterBandsUsable();

// Test-only switch: while set, avx512QuarterBandsUsable() answers false, so the eight-bit halves
// take the AVX2 tiles on every machine and can be compared with these. Never set by the product.
void forceAvx2QuarterBands(bool on);

// One column group of a part, the destination columns in one source tile: byte p of a
// destination row takes rounded quarter pick[p] / 2 (pick[p] even, below 64) of the tile rows
// where bit p of keep is set.
struct QuarterGroup {
    alignas(64) uint8_t pick[64];
    uint64_t keep;
};

// The part's source tiles by band of tile rows and group of tile columns: unit u (group
// u % groups of band u / groups) is the 64 x 64 tile tiles[u]. Band b gives rows first[b] ..
// first[b + 1] - 1, at most 64 rows in all; row i reads tile rows lines[2i] and lines[2i + 1] of
// each of its band's tiles and is stored into the 64 bytes at out[i], where some group's keep has
// its bit.
struct QuarterBands {
    const uint8_t* const* tiles;
    int bands, groups;
    const int* first;
    const uint8_t* lines;
    uint8_t* const* out;
    const QuarterGroup* group;
};
void quarterBandsAvx512(const QuarterBands& bands);

} // namespace Zenfa::DataStorage
