#include "engine/ReliefCoordinates.h"

#include "frame/JobsPool.h"
#include "frame/ProgressData.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

using Zenfa::IRect;
using Zenfa::DataStorage::ProgressData;

namespace {

constexpr int kBlockSide = 75;
constexpr int kWindowMargin = 200;
constexpr float kSeedFactor = 0.6f;
constexpr float kSeedOffset = 0.001f;
constexpr float kWeightCoefficient = 0.0001f;
constexpr float kMinNz = 0.1f;
constexpr float kDegeneracy = 0.0001f;

// A seed lies at most kBlockSide - 1 pixels from its block's far edge and the window reaches
// kWindowMargin beyond the block, so no window pixel is farther than this from its seed along
// either axis.
constexpr int kMaxReach = kBlockSide - 1 + kWindowMargin;
constexpr int kWeightStride = kMaxReach + 1;

// exp(-k^2 / 20) over k = -6 .. 6, normalised; index k + 6.
constexpr int kTaps = 6;
constexpr float kKernel[2 * kTaps + 1] = {
    0.021700051f, 0.037611682f, 0.058986854f, 0.083706334f, 0.10748106f,  0.12487518f, 0.13127767f,
    0.12487518f,  0.10748106f,  0.083706334f, 0.058986854f, 0.037611682f, 0.021700051f};

// Rows of a few thousand pixels are too little work for a thread of their own.
constexpr std::uint32_t kPixelsPerPiece = 16384;

inline std::ptrdiff_t rowStart(int y, int width)
{
    return std::ptrdiff_t(y) * std::ptrdiff_t(width);
}

// Runs rowJob(y) for every row on the job pool. Callers only use it for work whose rows are
// independent of each other, so the split leaves every result bit-identical to a serial run.
template <typename RowJob> void forEachRow(int width, int height, const RowJob& rowJob)
{
    const std::uint32_t grain = std::max<std::uint32_t>(1, kPixelsPerPiece / std::uint32_t(width));
    Zenfa::JobsPool::parallelFor(
        0, std::uint32_t(height),
        [&rowJob](std::uint32_t from, std::uint32_t to) {
            for (std::uint32_t y = from; y < to; ++y)
                rowJob(int(y));
        },
        grain, 0);
}

// Block (bx, by) grown by margin on every side and clipped to the rectangle; computed in 64 bits,
// since the far edge of the last block may lie past the largest int.
IRect blockRect(int bx, int by, int margin, int width, int height)
{
    auto low = [&](int b) { return int(std::max<std::int64_t>(std::int64_t(b) * kBlockSide - margin, 0)); };
    auto high = [&](int b, int size) {
        return int(std::min<std::int64_t>((std::int64_t(b) + 1) * kBlockSide + margin, size));
    };
    return IRect(low(bx), low(by), high(bx, width), high(by, height));
}

// The horizontal pass over one row; only selected pixels are written.
void smoothRow(const float* src, float* dst, const std::uint8_t* sel, int width)
{
    for (int x = 0; x < width; ++x) {
        if (!sel[x])
            continue;
        const float own = src[x];
        float sum = 0.0f;
        for (int k = -kTaps; k <= kTaps; ++k) {
            const int at = std::clamp(x + k, 0, width - 1);
            sum += kKernel[k + kTaps] * (sel[at] ? src[at] : own);
        }
        dst[x] = sum;
    }
}

// The vertical pass for one row, all columns at once so that the rows are read in order.
void smoothColumnsOfRow(const float* src, float* dst, const std::uint8_t* mask, int width, int height, int y)
{
    const float* srcRows[2 * kTaps + 1];
    const std::uint8_t* selRows[2 * kTaps + 1];
    for (int k = -kTaps; k <= kTaps; ++k) {
        const std::ptrdiff_t start = rowStart(std::clamp(y + k, 0, height - 1), width);
        srcRows[k + kTaps] = src + start;
        selRows[k + kTaps] = mask + start;
    }
    const std::ptrdiff_t start = rowStart(y, width);
    const float* own = src + start;
    const std::uint8_t* sel = mask + start;
    float* out = dst + start;
    for (int x = 0; x < width; ++x) {
        if (!sel[x])
            continue;
        float sum = 0.0f;
        for (int k = 0; k <= 2 * kTaps; ++k)
            sum += kKernel[k] * (selRows[k][x] ? srcRows[k][x] : own[x]);
        out[x] = sum;
    }
}

// The running sums of a row, outwards from a pixel already computed: rightwards adding the
// metric of each new pixel, leftwards subtracting it. The running values stay in registers, since
// the compiler cannot know that the four rows do not overlap.
inline void chainRight(float* u, float* v, const float* a, const float* c, int from, int end)
{
    float cu = u[from - 1];
    float cv = v[from - 1];
    for (int x = from; x < end; ++x) {
        cu = cu + a[x];
        cv = cv + c[x];
        u[x] = cu;
        v[x] = cv;
    }
}

inline void chainLeft(float* u, float* v, const float* a, const float* c, int from)
{
    float cu = u[from + 1];
    float cv = v[from + 1];
    for (int x = from; x >= 0; --x) {
        cu = cu - a[x];
        cv = cv - c[x];
        u[x] = cu;
        v[x] = cv;
    }
}

void identityCoordinates(int width, int height, float* uv)
{
    forEachRow(width, height, [&](int y) {
        float* out = uv + 2 * rowStart(y, width);
        for (int x = 0; x < width; ++x) {
            out[2 * x] = float(x);
            out[2 * x + 1] = float(y);
        }
    });
}

} // namespace

ReliefLight reliefLightVector(double lightX, double lightY)
{
    const float lx = float(lightX);
    const float ly = float(lightY);
    if (lx * lx + ly * ly < 1.0f)
        return {lx, ly, std::sqrt(1.0f - lx * lx - ly * ly)};
    const float length = std::sqrt(lx * lx + ly * ly);
    return {lx / length, ly / length, 0.0f};
}

void reliefGradient(int width, int height, const float* shade, float* gx, float* gy)
{
    forEachRow(width, height, [&](int y) {
        const float* up = shade + rowStart(std::max(y - 1, 0), width);
        const float* mid = shade + rowStart(y, width);
        const float* down = shade + rowStart(std::min(y + 1, height - 1), width);
        float* outX = gx + rowStart(y, width);
        float* outY = gy + rowStart(y, width);
        for (int x = 0; x < width; ++x) {
            const int xm = std::max(x - 1, 0);
            const int xp = std::min(x + 1, width - 1);
            outX[x] = up[xp] + 2.0f * mid[xp] + down[xp] - 2.0f * mid[xm] - down[xm] - up[xm];
            outY[x] = down[xm] + 2.0f * down[x] + down[xp] - 2.0f * up[x] - up[xp] - up[xm];
        }
    });
}

void reliefNormals(int width, int height, const std::uint8_t* mask, const float* shade, float ru,
                   const ReliefLight& light, float* nx, float* ny, float* nz)
{
    const std::ptrdiff_t pixels = rowStart(height, width);
    float lmin = 255.0f;
    float lmax = 0.0f;
    for (std::ptrdiff_t i = 0; i < pixels; ++i)
        if (mask[i]) {
            lmin = std::min(lmin, shade[i]);
            lmax = std::max(lmax, shade[i]);
        }

    if (!(lmax > lmin) || !(ru > 0.0f)) {
        std::fill(nx, nx + pixels, 0.0f);
        std::fill(ny, ny + pixels, 0.0f);
        std::fill(nz, nz + pixels, 1.0f);
        return;
    }

    const float range = lmax - lmin;
    forEachRow(width, height, [&](int y) {
        const std::ptrdiff_t start = rowStart(y, width);
        for (std::ptrdiff_t i = start; i < start + width; ++i) {
            if (!mask[i])
                continue;
            const float t = (shade[i] - lmin) / range;
            const float p = std::pow(t, ru);
            const float gx = nx[i];
            const float gy = ny[i];
            // The part of the gradient across the light: the way the surface leans away from it.
            const float d = gx * light.x + gy * light.y;
            const float vx = gx - d * light.x;
            const float vy = gy - d * light.y;
            const float vz = -(d * light.z);
            const float length = std::sqrt(vx * vx + vy * vy + vz * vz);
            float ax = 0.0f;
            float ay = 0.0f;
            float az = 1.0f;
            if (length > kDegeneracy) {
                ax = vx / length;
                ay = vy / length;
                az = vz / length;
            }
            const float across = std::sqrt(1.0f - p * p);
            nx[i] = t * light.x + across * ax;
            ny[i] = t * light.y + across * ay;
            nz[i] = t * light.z + across * az;
        }
    });
}

bool reliefSmoothNormals(int width, int height, const std::uint8_t* mask, float* nx, float* ny, float* nz,
                         float* scratch, ProgressData* progress)
{
    for (float* plane : {nx, ny, nz}) {
        forEachRow(width, height, [&](int y) {
            const std::ptrdiff_t start = rowStart(y, width);
            smoothRow(plane + start, scratch + start, mask + start, width);
        });
        if (Zenfa::DataStorage::progressCancelled(progress))
            return false;
        forEachRow(width, height, [&](int y) { smoothColumnsOfRow(scratch, plane, mask, width, height, y); });
        if (Zenfa::DataStorage::progressCancelled(progress))
            return false;
    }
    return true;
}

float reliefMetric(int width, int height, const std::uint8_t* mask, float* nx, float* ny, float* nz,
                   float* nzOut)
{
    forEachRow(width, height, [&](int y) {
        const std::ptrdiff_t start = rowStart(y, width);
        for (std::ptrdiff_t i = start; i < start + width; ++i) {
            if (!mask[i]) {
                nx[i] = 1.0f;
                ny[i] = 1.0f;
                nz[i] = 0.0f;
                continue;
            }
            float a = nx[i];
            float b = ny[i];
            float c = std::max(nz[i], kMinNz);
            const float length = std::sqrt(a * a + b * b + c * c);
            a /= length;
            b /= length;
            c /= length;
            const float onePlus = 1.0f + c;
            const float den = c * onePlus;
            nx[i] = (onePlus - b * b) / den;
            ny[i] = (onePlus - a * a) / den;
            nz[i] = a * b / den;
            nzOut[i] = c;
        }
    });
    float nzMax = -1.0f;
    const std::ptrdiff_t pixels = rowStart(height, width);
    for (std::ptrdiff_t i = 0; i < pixels; ++i)
        if (mask[i])
            nzMax = std::max(nzMax, nzOut[i]);
    return nzMax;
}

ReliefSeed reliefBlockSeed(int width, const std::uint8_t* mask, const float* nz, const IRect& block)
{
    ReliefSeed best;
    for (int y = block.top; y < block.bottom; ++y) {
        const std::ptrdiff_t start = rowStart(y, width);
        for (int x = block.left; x < block.right; ++x)
            if (mask[start + x] && nz[start + x] > best.nz) {
                best.x = x;
                best.y = y;
                best.nz = nz[start + x];
            }
    }
    return best;
}

// The rings are grown row by row outwards from the seed's row, each row outwards from the seed's
// column. A pixel at (dx, dy) from the seed lies on ring max(|dx|, |dy|): on a top or bottom side
// when |dx| < |dy| (predicted from the row nearer the seed), on a left or right side when
// |dx| > |dy| (from its neighbour nearer the seed's column), at a corner when they are equal.
// Every prediction reads only pixels computed before it in this order, and each pixel gets the
// same arithmetic as in ring order, so the results are those of ring order, while the rows are
// walked in memory order.
void reliefIntegrateSeed(int width, const float* mxx, const float* myy, const float* mxy, int sx, int sy,
                         const IRect& window, float* eu, float* ev)
{
    // Columns below are counted from the window's left edge.
    const int ew = window.width();
    const int seedX = sx - window.left;
    auto eRow = [&](int y) { return std::ptrdiff_t(y - window.top) * ew; };
    auto mRow = [&](int y) { return rowStart(y, width) + window.left; };

    {
        float* u = eu + eRow(sy);
        float* v = ev + eRow(sy);
        const float* a = mxx + mRow(sy);
        const float* c = mxy + mRow(sy);
        u[seedX] = float(sx);
        v[seedX] = float(sy);
        chainRight(u, v, a, c, seedX + 1, ew);
        chainLeft(u, v, a, c, seedX - 1);
    }

    for (const int dir : {1, -1}) {
        for (int d = 1;; ++d) {
            const int y = sy + dir * d;
            if (y < window.top || y >= window.bottom)
                break;
            float* u = eu + eRow(y);
            float* v = ev + eRow(y);
            const float* pu = eu + eRow(y - dir);
            const float* pv = ev + eRow(y - dir);
            const float* a = mxx + mRow(y);
            const float* b = myy + mRow(y);
            const float* c = mxy + mRow(y);

            const int from = std::max(seedX - d + 1, 0);
            const int to = std::min(seedX + d - 1, ew - 1);
            if (dir > 0) {
                for (int x = from; x <= to; ++x) {
                    u[x] = pu[x] + c[x];
                    v[x] = pv[x] + b[x];
                }
            } else {
                for (int x = from; x <= to; ++x) {
                    u[x] = pu[x] - c[x];
                    v[x] = pv[x] - b[x];
                }
            }

            // A step along the column towards this row: down when dir is 1, up when it is -1.
            auto verticalU = [&](int x) { return dir > 0 ? pu[x] + c[x] : pu[x] - c[x]; };
            auto verticalV = [&](int x) { return dir > 0 ? pv[x] + b[x] : pv[x] - b[x]; };

            const int cl = seedX - d;
            if (cl >= 0) {
                const float hu = u[cl + 1] - a[cl];
                const float hv = v[cl + 1] - c[cl];
                u[cl] = (hu + verticalU(cl)) * 0.5f;
                v[cl] = (hv + verticalV(cl)) * 0.5f;
                chainLeft(u, v, a, c, cl - 1);
            }
            const int cr = seedX + d;
            if (cr < ew) {
                const float hu = u[cr - 1] + a[cr];
                const float hv = v[cr - 1] + c[cr];
                u[cr] = (hu + verticalU(cr)) * 0.5f;
                v[cr] = (hv + verticalV(cr)) * 0.5f;
                chainRight(u, v, a, c, cr + 1, ew);
            }
        }
    }
}

std::int64_t reliefBlockSteps(int width, int height)
{
    return 2 * (std::int64_t(width / kBlockSide) + 1) * (std::int64_t(height / kBlockSide) + 1);
}

bool reliefIsOn(float ru, double lightX, double lightY)
{
    return ru > 0.0f && (lightX != 0.0 || lightY != 0.0);
}

bool computeReliefCoordinates(int width, int height, const std::uint8_t* mask, const float* shade, float ru,
                              double lightX, double lightY, float* uv, ProgressData* progress)
{
    if (width < 1 || height < 1)
        return true;
    // The normal planes are the largest allocation: three floats a pixel.
    const std::uint64_t pixelCount = std::uint64_t(width) * std::uint64_t(height);
    if (pixelCount > std::uint64_t(PTRDIFF_MAX) / (3 * sizeof(float)))
        throw std::length_error("relief coordinates: the work rectangle is too large");
    const std::size_t pixels = std::size_t(pixelCount);

    if (!reliefIsOn(ru, lightX, lightY)) {
        // The flat normals and the identity metric would change nothing: only the checkpoints
        // after the normals, the smoothing and the metric remain, then the identity.
        for (int i = 0; i < 3; ++i)
            if (!Zenfa::DataStorage::progressStep(progress, 1))
                return false;
        if (uv)
            identityCoordinates(width, height, uv);
        return Zenfa::DataStorage::progressStep(progress, 1);
    }

    // Left uninitialised: every stage writes what a later one reads (the gradient every pixel,
    // the later stages the selected pixels, the metric the rest), and touching 16 bytes a pixel
    // up front costs as much as a stage on large rectangles.
    const std::unique_ptr<float[]> planes(new float[3 * pixels]);
    float* nx = planes.get();
    float* ny = nx + pixels;
    float* nz = ny + pixels;
    // Smoothing scratch, then the normalised nz for the seeds, then the weight sum F.
    const std::unique_ptr<float[]> scratch(new float[pixels]);

    reliefGradient(width, height, shade, nx, ny);
    if (!Zenfa::DataStorage::progressStep(progress, 1))
        return false;
    reliefNormals(width, height, mask, shade, ru, reliefLightVector(lightX, lightY), nx, ny, nz);
    if (!Zenfa::DataStorage::progressStep(progress, 1))
        return false;
    if (!reliefSmoothNormals(width, height, mask, nx, ny, nz, scratch.get(), progress))
        return false;
    if (!Zenfa::DataStorage::progressStep(progress, 1))
        return false;
    const float nzMax = reliefMetric(width, height, mask, nx, ny, nz, scratch.get());
    const float* mxx = nx;
    const float* myy = ny;
    const float* mxy = nz;
    if (!Zenfa::DataStorage::progressStep(progress, 1))
        return false;

    // Every seed is known once the metric is: find them all now, so that the nz plane can give
    // way to the weight sum.
    const float threshold = kSeedFactor * nzMax - kSeedOffset;
    const int blockColumns = width / kBlockSide + 1;
    const int blockRows = height / kBlockSide + 1;
    std::vector<ReliefSeed> seeds(std::size_t(blockColumns) * std::size_t(blockRows));
    for (int bx = 0; bx < blockColumns; ++bx)
        for (int by = 0; by < blockRows; ++by) {
            const IRect block = blockRect(bx, by, 0, width, height);
            ReliefSeed seed = reliefBlockSeed(width, mask, scratch.get(), block);
            if (seed.found() && seed.nz < threshold)
                seed = ReliefSeed();
            seeds[std::size_t(bx) * std::size_t(blockRows) + std::size_t(by)] = seed;
        }

    std::fill(scratch.get(), scratch.get() + pixels, 0.0f);
    float* weightSum = scratch.get();
    std::fill(uv, uv + 2 * pixels, 0.0f);

    std::vector<float> weights(std::size_t(kWeightStride) * kWeightStride);
    for (int dy = 0; dy < kWeightStride; ++dy)
        for (int dx = 0; dx < kWeightStride; ++dx)
            weights[std::size_t(dy) * kWeightStride + std::size_t(dx)] =
                std::exp(-kWeightCoefficient * float(dx * dx + dy * dy));

    // The seeds of a batch of consecutive blocks are integrated side by side; their shares are
    // then added to each pixel in block order, so the sums are those of one block after another.
    const std::size_t windowPixels = std::size_t(std::min(width, kBlockSide + 2 * kWindowMargin)) *
                                     std::size_t(std::min(height, kBlockSide + 2 * kWindowMargin));
    const std::size_t batchSize = std::max<std::uint32_t>(1, Zenfa::JobsPool::workerCount());
    std::vector<float> coordinates(batchSize * 2 * windowPixels);
    struct SeededBlock {
        ReliefSeed seed;
        IRect window;
        float* eu;
        float* ev;
    };
    std::vector<SeededBlock> batch;
    batch.reserve(batchSize);

    const std::size_t blockTotal = seeds.size();
    for (std::size_t first = 0; first < blockTotal; first += batchSize) {
        const std::size_t last = std::min(first + batchSize, blockTotal);
        batch.clear();
        int top = height;
        int bottom = 0;
        for (std::size_t b = first; b < last; ++b) {
            if (!seeds[b].found())
                continue;
            const int bx = int(b / std::size_t(blockRows));
            const int by = int(b % std::size_t(blockRows));
            const IRect window = blockRect(bx, by, kWindowMargin, width, height);
            float* eu = coordinates.data() + 2 * batch.size() * windowPixels;
            batch.push_back({seeds[b], window, eu, eu + windowPixels});
            top = std::min(top, window.top);
            bottom = std::max(bottom, window.bottom);
        }

        if (!batch.empty()) {
            Zenfa::JobsPool::parallelFor(
                0, std::uint32_t(batch.size()),
                [&](std::uint32_t from, std::uint32_t to) {
                    for (std::uint32_t j = from; j < to; ++j) {
                        const SeededBlock& sb = batch[j];
                        reliefIntegrateSeed(width, mxx, myy, mxy, sb.seed.x, sb.seed.y, sb.window, sb.eu,
                                            sb.ev);
                    }
                },
                1, 0);

            forEachRow(width, bottom - top, [&](int row) {
                const int y = top + row;
                for (const SeededBlock& sb : batch) {
                    if (y < sb.window.top || y >= sb.window.bottom)
                        continue;
                    const float* w = weights.data() + std::ptrdiff_t(std::abs(y - sb.seed.y)) * kWeightStride;
                    const std::ptrdiff_t eRow = std::ptrdiff_t(y - sb.window.top) * sb.window.width();
                    const float* u = sb.eu + eRow;
                    const float* v = sb.ev + eRow;
                    float* f = weightSum + rowStart(y, width) + sb.window.left;
                    float* d = uv + 2 * (rowStart(y, width) + sb.window.left);
                    // Right of the seed's column the weights run forwards, left of it backwards.
                    const int seedX = sb.seed.x - sb.window.left;
                    for (int x = seedX; x < sb.window.width(); ++x) {
                        const float wi = w[x - seedX];
                        f[x] += wi;
                        d[2 * x] += wi * u[x];
                        d[2 * x + 1] += wi * v[x];
                    }
                    for (int x = 0; x < seedX; ++x) {
                        const float wi = w[seedX - x];
                        f[x] += wi;
                        d[2 * x] += wi * u[x];
                        d[2 * x + 1] += wi * v[x];
                    }
                }
            });
        }

        for (std::size_t b = first; b < last; ++b)
            if (!Zenfa::DataStorage::progressStep(progress, 2))
                return false;
    }

    forEachRow(width, height, [&](int y) {
        const float* f = weightSum + rowStart(y, width);
        float* out = uv + 2 * rowStart(y, width);
        for (int x = 0; x < width; ++x) {
            if (f[x] != 0.0f) {
                out[2 * x] /= f[x];
                out[2 * x + 1] /= f[x];
            } else {
                out[2 * x] = float(x);
                out[2 * x + 1] = float(y);
            }
        }
    });
    return Zenfa::DataStorage::progressStep(progress, 1);
}
