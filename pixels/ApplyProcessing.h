#pragma once
// Tile drivers: run one operation over a region of a destination channel, reading 1 to 5 source
// channels, tile by tile on the caller's thread.

#include "frame/Rect.h"
#include "frame/RectList.h"

#include <cstdint>
#include <string>

namespace Zenfa::DataStorage {

class BaseDataProcessing;
class DataChannel;
class ProgressData;

struct ProcessingTarget {
    DataChannel* channel = nullptr;
    // The destination elements to compute; disjoint rectangles.
    RectList region;
    // When set, the part of the region that the sources (or the destination) do not cover is
    // filled with fillValue, an 8-bit value converted to the destination's type.
    uint8_t fillOutside = 0;
    uint8_t fillValue = 0;
    // Set by a caller whose operation stores every element of each piece its kernel is given and
    // reads the destination only through a source: a shared destination tile that a kernel covers
    // whole is then made private without first copying what the kernel is about to overwrite.
    uint8_t overwrites = 0;
};

struct ProcessingSource {
    const DataChannel* channel = nullptr;
    // Destination position of the source's element (0, 0): destination (x, y) reads source
    // (x - origin.x, y - origin.y). The destination channel may be a source too.
    IPoint origin;
};

// Every plane's channel type must equal the operation's planeType; a mismatch stops the process.
// With a progress record the step total is set to the number of destination tiles visited, one
// step is counted per tile, and a cancel request stops the run after the current tile (tiles
// done keep their contents; the outside fill is skipped).
void applyProcessing(BaseDataProcessing& op, const ProcessingTarget& target, const ProcessingSource& s1,
                     ProgressData* progress = nullptr);
void applyProcessing(BaseDataProcessing& op, const ProcessingTarget& target, const ProcessingSource& s1,
                     const ProcessingSource& s2, ProgressData* progress = nullptr);
void applyProcessing(BaseDataProcessing& op, const ProcessingTarget& target, const ProcessingSource& s1,
                     const ProcessingSource& s2, const ProcessingSource& s3,
                     ProgressData* progress = nullptr);
void applyProcessing(BaseDataProcessing& op, const ProcessingTarget& target, const ProcessingSource& s1,
                     const ProcessingSource& s2, const ProcessingSource& s3, const ProcessingSource& s4,
                     ProgressData* progress = nullptr);
void applyProcessing(BaseDataProcessing& op, const ProcessingTarget& target, const ProcessingSource& s1,
                     const ProcessingSource& s2, const ProcessingSource& s3, const ProcessingSource& s4,
                     const ProcessingSource& s5, ProgressData* progress = nullptr);

// a minus b as at most 4 rectangles written to out, in this order: the band above b (a's full
// width), the parts left and right of b (over the rows both share), the band below b (a's full
// width). 0 when either is empty or a equals b; a itself when they do not overlap.
int rectSubtract(const IRect& a, const IRect& b, IRect out[4]);

// Removes every rectangle of b from a; a is emptied when both are the same object.
void subtractRegion(RectList& a, const RectList& b);

// A cache size as the system's cache records give it ("32768K", "1M", "512"): bytes, or 0 for
// any other text and for sizes above 2^40 bytes.
int64_t parseCacheSize(const std::string& text);

} // namespace Zenfa::DataStorage
