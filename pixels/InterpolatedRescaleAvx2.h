#pragma once
// The bilinear rescaler's rows eight destination columns at a time, for processors with AVX2.
// The functions carry their own target, so the rest of the program keeps the SSE2 baseline; call
// them only while avx2ResampleRowsUsable() holds. Every lane runs the single-precision operations
// of the four-column rows in the same order, so both give the same bits.

#include <cstdint>

namespace Zenfa::DataStorage {

// The processor (and the system's saving of the wide registers) supports AVX2, and the test-only
// switch below is off. The resamplers' eight-wide roads (these rows, the transformed channel's
// bilinear pixels) run only while it holds.
bool avx2ResampleRowsUsable();

// Test-only switch: while set, avx2ResampleRowsUsable() answers false, so the SSE2 roads run on
// every machine and can be compared with the wide ones. Never set by the product.
void forceSse2ResampleRows(bool on);

// Taps c[k] and c[k] + 1 of one source row for the columns k of [kb, ke), ke - kb a multiple of
// 8, as floats into first[k] and second[k].
void gatherPairsAvx2(const uint8_t* row, const int32_t* c, int kb, int ke, float* first, float* second);
void gatherPairsAvx2(const uint16_t* row, const int32_t* c, int kb, int ke, float* first, float* second);
void gatherPairsAvx2(const float* row, const int32_t* c, int kb, int ke, float* first, float* second);

// Taps c0[k] and c1[k] of one source row, for columns whose taps are not side by side.
void gatherTapsAvx2(const uint8_t* row, const int32_t* c0, const int32_t* c1, int kb, int ke, float* first,
                    float* second);
void gatherTapsAvx2(const uint16_t* row, const int32_t* c0, const int32_t* c1, int kb, int ke, float* first,
                    float* second);
void gatherTapsAvx2(const float* row, const int32_t* c0, const int32_t* c1, int kb, int ke, float* first,
                    float* second);

// Where the taps of every four columns lie within 16 bytes, a row's taps for eight columns come
// from two loads and two byte shuffles. The plan holds, per group of four columns (k / 4), the
// load's start in elements from the row pointer and the shuffles picking each column's two taps.
struct TapShuffles {
    static constexpr int Groups = 17;
    uint8_t first[Groups][16];
    uint8_t second[Groups][16];
    int32_t start[Groups];
};
// False when some group's taps spread too far. A row may be read from readableBefore elements
// before its pointer to readableAfter elements after it.
bool planTapShuffles(const int32_t* c0, const int32_t* c1, int kb, int ke, int elementSize,
                     int readableBefore, int readableAfter, TapShuffles& plan);
void gatherShuffledAvx2(const uint8_t* row, const TapShuffles& plan, int kb, int ke, float* first,
                        float* second);
void gatherShuffledAvx2(const uint16_t* row, const TapShuffles& plan, int kb, int ke, float* first,
                        float* second);

// One destination row over [kb, ke), ke - kb a multiple of 8: the samples a0, a1 of the upper
// source row and b0, b1 of the lower one weighted by (wy0 wx0, wy0 wx1, wx0 wy1, wx1 wy1) and
// summed in that order. Integers round halves up and clamp to the type (NaN gives 0) into out;
// floats clamp to [0, 1] when clampFloat holds (NaN stays).
struct BilinearRowAvx2 {
    const float *a0, *a1, *b0, *b1, *wx0, *wx1;
    float wy0, wy1;
};
void bilinearRowAvx2(const BilinearRowAvx2& row, int kb, int ke, uint8_t* out);
void bilinearRowAvx2(const BilinearRowAvx2& row, int kb, int ke, uint16_t* out);
void bilinearRowAvx2(const BilinearRowAvx2& row, int kb, int ke, bool clampFloat, float* out);

// out[k] = (a[2k] + a[2k + 1] + b[2k] + b[2k + 1] + 2) / 4 for k of [0, n): what the bilinear
// row stores for weights of one half on both axes, read straight from two source rows.
void averageQuadsAvx2(const uint8_t* a, const uint8_t* b, int n, uint8_t* out);

// A source tile's share of the rows of a destination tile whose taps are all halves and pairs
// of side-by-side elements, 8-bit: per row, the 32 rounded quarters
// (a[2j] + a[2j + 1] + b[2j] + b[2j + 1] + 2) / 4 of two tile rows a and b, of which the columns
// the tile feeds are picked. Consecutive picks (j0 ..) store the 32 quarters at target with the
// lanes keep marks, others (at most 16 columns) pick quarter lo[i] (below 16) or hi[i] + 16 for
// byte i of a 16-byte store at target; 0x80 picks nothing. Stores blend with what the row holds,
// so the 32 (16) bytes at target must be writable.
struct QuarterPick {
    alignas(32) uint8_t keep[32];
    alignas(16) uint8_t lo[16];
    alignas(16) uint8_t hi[16];
    int32_t target;
    bool consecutive;
};
// The lines a later call reads: asked for while this one runs, one pair per row.
struct QuarterAhead {
    const uint8_t* tile;
    const uint8_t* lines;
    int count;
};
// For each i below count: rows lines[2i] and lines[2i + 1] of the 64 x 64 tile into out[i] +
// pick.target; ahead.tile (when not null) is asked for at the lines of ahead.
void quarterTileRowsAvx2(const uint8_t* tile, const uint8_t* lines, int count, uint8_t* const* out,
                         const QuarterPick& pick, const QuarterAhead& ahead);

// Where no source tile feeds more than 16 columns of a destination tile, the same quarters for a
// whole destination tile part in one call: row by row across each band's source tiles, the row
// held in two registers and stored once. Runs while avx2QuarterBandsUsable() holds: AVX2 is
// usable (avx2ResampleRowsUsable()) and the test-only switch below is off.
bool avx2QuarterBandsUsable();

// Test-only switch: while set, avx2QuarterBandsUsable() answers false, so the eight-bit halves
// take quarterTileRowsAvx2 and can be compared with the bands. Never set by the product.
void forceAvx2QuarterTiles(bool on);

// One column group of a part, the destination columns in one source tile, for half h of a
// destination row (bytes 32h .. 32h + 31) where half[h] holds. The 32 quarters of a tile's two
// rows come packed in a register of two 16-byte lanes, the low lane: quarters 0-7 then 16-23,
// the high lane: 8-15 then 24-31. Byte p of the row's half takes byte own[h][p] % 16 of the
// register's lane holding p (the low one for p % 32 below 16) or byte other[h][p] % 16 of its
// other lane, 0x80 picking nothing (a byte is picked by one group only).
struct QuarterSpread {
    alignas(32) uint8_t own[2][32];
    alignas(32) uint8_t other[2][32];
    bool half[2];
};

// The part's source tiles by band of tile rows and group of tile columns: unit u (group
// u % groups of band u / groups) is the 64 x 64 tile tiles[u]. Band b gives rows first[b] ..
// first[b + 1] - 1, at most 64 rows in all; row i reads tile rows lines[2i] and lines[2i + 1] of
// each of its band's tiles and is stored into the 64 bytes at out[i] where written has its bit
// (the other bytes are left as they are).
struct QuarterBandsAvx2 {
    const uint8_t* const* tiles;
    int bands, groups;
    const int* first;
    const uint8_t* lines;
    uint8_t* const* out;
    const QuarterSpread* group;
    uint64_t written;
};
void quarterBandsAvx2(const QuarterBandsAvx2& bands);

// Both band roads' row layout: for each row i of a part given by first and lines (as above, and
// as in QuarterBands), the offsets in a 64 x 64 tile of its two tile lines, offsets[2i] and
// offsets[2i + 1], and its band, bandOf[i].
inline void quarterRowLines(int bands, const int* first, const uint8_t* lines, int32_t* offsets, int* bandOf)
{
    for (int b = 0; b < bands; ++b)
        for (int i = first[b]; i < first[b + 1]; ++i) {
            bandOf[i] = b;
            offsets[2 * i] = int32_t(lines[2 * i]) * 64;
            offsets[2 * i + 1] = int32_t(lines[2 * i + 1]) * 64;
        }
}

} // namespace Zenfa::DataStorage
