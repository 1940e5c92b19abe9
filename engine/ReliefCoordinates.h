#pragma once
// Texture coordinates that follow the relief of the selected area. The source luminance and a
// light direction give a surface normal per pixel; the smoothed normals give a local stretch
// metric, which is integrated outwards from one seed per 75 x 75 block and blended with Gaussian
// weights. A flat surface, or relief turned off, gives (u, v) = (x, y).

#include "frame/Rect.h"

#include <cstdint>

namespace Zenfa::DataStorage {
class ProgressData;
}

// The relief is on when ru > 0 and (lightX, lightY) is not (0, 0).
bool reliefIsOn(float ru, double lightX, double lightY);

// width x height pixels in row order: mask (0 = unselected) and shade (luminance 0 .. 255) are
// the mapping step's buffers; uv receives 2 floats (u, v) a pixel. When the relief is off (see
// reliefIsOn), uv is the identity, or left out when null, and only the four checkpoints of the
// flat road are counted. Every checkpoint tests the cancel flag of progress (null: no progress,
// never cancelled) and counts steps as the mapping step's total expects.
// Returns false when cancelled. Memory failures propagate as exceptions.
bool computeReliefCoordinates(int width, int height, const std::uint8_t* mask, const float* shade, float ru,
                              double lightX, double lightY, float* uv,
                              Zenfa::DataStorage::ProgressData* progress);

// The steps the blocks of a width x height relief count (two a block), besides its fixed ones.
std::int64_t reliefBlockSteps(int width, int height);

// The stages below are what computeReliefCoordinates runs in turn; they are declared here so
// that each can be checked on its own. Planes hold width x height floats in row order; a pixel is
// selected when its mask byte is not 0. None of them checks its sizes: the caller has.

// Light direction in single precision: inside the unit disc it gets the z that makes it a unit
// vector, otherwise its (x, y) part is normalised and z is 0.
struct ReliefLight {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
ReliefLight reliefLightVector(double lightX, double lightY);

// Sobel gradient of the shade, neighbours clamped to the rectangle, for every pixel.
void reliefGradient(int width, int height, const float* shade, float* gx, float* gy);

// Turns the gradient held in (nx, ny) into the normal (nx, ny, nz) of every selected pixel. The
// luminance range is taken over the selected pixels; an empty range or ru <= 0 gives (0, 0, 1)
// everywhere. Unselected pixels are left as they are otherwise: nothing reads them later.
void reliefNormals(int width, int height, const std::uint8_t* mask, const float* shade, float ru,
                   const ReliefLight& light, float* nx, float* ny, float* nz);

// Gaussian smoothing of the three normal planes within the selection (an unselected neighbour
// stands in with the pixel's own value). Only selected pixels get a result. scratch: one plane.
// Tests the cancel flag after every pass without counting steps; false when cancelled.
bool reliefSmoothNormals(int width, int height, const std::uint8_t* mask, float* nx, float* ny, float* nz,
                         float* scratch, Zenfa::DataStorage::ProgressData* progress);

// Replaces the normal planes, in place, by the metric planes: nx by mxx (change of u along x), ny
// by myy (of v along y), nz by mxy (of u along y, equal to that of v along x); unselected pixels
// get the identity. The normalised nz of every selected pixel goes to nzOut (unselected pixels
// are left alone). Returns the largest normalised nz, -1 when nothing is selected.
float reliefMetric(int width, int height, const std::uint8_t* mask, float* nx, float* ny, float* nz,
                   float* nzOut);

// The seed of one block: its selected pixel with the largest nz, the first in row order on ties.
struct ReliefSeed {
    int x = -1;
    int y = -1;
    float nz = -1.0f;
    bool found() const { return x >= 0; }
};
ReliefSeed reliefBlockSeed(int width, const std::uint8_t* mask, const float* nz, const Zenfa::IRect& block);

// Integrates the metric outwards from the seed (sx, sy), which lies inside window, over the
// window: E(seed) = seed, each pixel of a square ring from its neighbour one step closer to the
// seed, a ring's corners as the mean of their two predictions. eu and ev receive E over the
// window, row stride window.width(). Every window pixel depends only on pixels between it and
// the seed, all inside the window, so pixels outside it need not be computed.
void reliefIntegrateSeed(int width, const float* mxx, const float* myy, const float* mxy, int sx, int sy,
                         const Zenfa::IRect& window, float* eu, float* ev);
