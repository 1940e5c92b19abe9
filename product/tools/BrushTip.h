#pragma once
// The brush tip of the painting tools: a 16-bit stamp built from an inner and an outer radius,
// placed at sub-pixel positions by bilinear weights and accumulated into a 16-bit stroke mask,
// dab after dab along the segments of a stroke. Everything here runs on the tool's worker.

#include "frame/Rect.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"

#include <cstdint>
#include <vector>

namespace Zenfa {

struct BrushTip {
    // Kind 3 only, which the tools never use.
    void* callbackContext = nullptr;
    // 1 integer placement, 2 bilinear sub-pixel placement, 3 sub-pixel with a callback.
    int kind = 2;
    bool round = true;
    float aspect = 1.0f;
    float angle = 0.0f;
    float innerRadius = -1.0f;
    float outerRadius = -1.0f;
    int counter = 0;
    int usedWidth = 0;
    int usedHeight = 0;
    int stampWidth = 0;
    int stampHeight = 0;
    // Row-major, stampWidth x stampHeight, 65535 = full.
    std::vector<std::uint16_t> stamp;
    int generation = 0;
    float dabX = 0.0f, dabY = 0.0f;
    int cellX = 0, cellY = 0;
    int stepX = 0, stepY = 0;
    // Bilinear weights in 1/10000: cell, horizontal, vertical and diagonal neighbour.
    int weights[4] = {10000, 0, 0, 0};
    void (*callback)(void*) = nullptr;
    // Distance travelled since the last dab.
    float carry = 0.0f;

    // The stamp value at (i, j); 0 outside the stamp.
    std::uint32_t at(int i, int j) const
    {
        return i < 0 || j < 0 || i >= stampWidth || j >= stampHeight
                   ? 0u
                   : stamp[std::size_t(j) * std::size_t(stampWidth) + std::size_t(i)];
    }
};

// Rebuilds the round stamp (aspect 1, angle 0) for the inner radius r and the outer radius R.
void buildBrushTip(BrushTip& tip, float r, float R);

// The stroke mask with what a stroke's dabs need: the tip, the scratch copy of one rectangle of
// the mask, the regions that receive the changed tile rectangles, and the values of the stroke
// (taken when it began).
struct StrokeMask {
    BrushTip tip;
    DataStorage::DataChannel mask;
    std::vector<std::uint16_t> scratch;
    IRect scratchRect;
    // Consumed by the tool's flush, and by the main thread.
    RectList batch;
    RectList pending;
    // The extent of the plane being painted (the mask's).
    IRect plane;
    int penSize = 10;
    int brushHard = 50;
    // Asked before each dab of a segment; a false answer stops the segment.
    bool (*enabled)(const void*) = nullptr;
    const void* enabledContext = nullptr;
};

// One dab of the tip at p into the scratch buffer, which holds the mask rectangle
// mask.scratchRect; the dab covers dabWidth x dabHeight pixels around p. True when any pixel
// under it was below full coverage.
bool brushDab(StrokeMask& s, float px, float py, int dabWidth, int dabHeight);
// The press of a stroke: one dab read from and written back to the mask.
bool brushBeginDab(StrokeMask& s, float px, float py);
// Dabs along the segment p0 -> p1, spaced by the stroke's size and hardness, carrying the
// distance left over into the next segment.
bool brushSegment(StrokeMask& s, float x0, float y0, float x1, float y1);

} // namespace Zenfa
