#include "engine/TextureSynthesis.h"

#include "engine/FFT2D.h"
#include "engine/GraphCutStitch.h"
#include "frame/JobsPool.h"
#include "frame/JobsPoolProfile.h"
#include "frame/ProgressData.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <time.h>

namespace {

constexpr int kMaxLevels = 30;
// Keeps the power-of-two sizes and the pixel counts of single rows within int.
constexpr int kMaxSide = 1 << 28;

int powerOfTwoNotBelow(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}

// Level L of a pyramid of an image w x h: left-aligned in rows of the full width w, starting
// at row offset(L); it measures w / 2^L by h / 2^L.
std::vector<int> pyramidOffsets(int h, int levels)
{
    std::vector<int> offsets(std::size_t(levels) + 1, 0);
    for (int L = 0; L < levels; ++L)
        offsets[std::size_t(L) + 1] = offsets[std::size_t(L)] + (h >> L);
    return offsets;
}

// The calling thread's processor time in nanoseconds: what a patch costs by itself, without the
// time its thread waited for a processor that other programs had.
std::int64_t threadNanoseconds()
{
    timespec t{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t) != 0)
        return 0;
    return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Rows of the sample's pyramid a piece of the job pool takes at least.
constexpr std::uint32_t kPyramidRowsPerJob = 32;

// Fills the pyramid (w x 2h pixels of 4 floats) from the widened image, which it uses as
// scratch: each reduction overwrites every other pixel of the current grid in place with the
// mean of the four pixels under it, so the next level is read from the same buffer. Every row
// of a level is its own work: with onPool, the rows are cut over the job pool. A patch's own
// pyramid is built without: a thread of the grid that waited for pieces of its own could take
// up another thread's piece of the grid, which waits for patches below it in the same stack.
void buildPyramid(std::vector<float>& image, int w, int h, int levels, const std::vector<int>& offsets,
                  std::vector<float>& pyramid, bool onPool)
{
    // Without the pool the rows are run here directly: a patch builds its pyramid on every
    // placement, and a job for the pool is a function object on the heap.
    const auto run = [onPool](std::uint32_t count, const auto& rows, std::uint32_t grain) {
        if (onPool)
            Zenfa::JobsPool::parallelFor(0, count, rows, grain, 0);
        else
            rows(0, count);
    };
    for (int L = 0; L <= levels; ++L) {
        const int f = 1 << L;
        const int lw = w / f, lh = h / f;
        const auto copyRows = [&](std::uint32_t fromRow, std::uint32_t toRow) {
            for (int y = int(fromRow); y < int(toRow); ++y) {
                float* to = &pyramid[(std::size_t(offsets[std::size_t(L)] + y) * w) * 4];
                const float* from = &image[(std::size_t(y) * f * w) * 4];
                for (int x = 0; x < lw; ++x)
                    std::copy_n(from + std::size_t(x) * f * 4, 4, to + std::size_t(x) * 4);
            }
        };
        run(std::uint32_t(std::max(lh, 0)), copyRows, kPyramidRowsPerJob);
        if (L == levels)
            break;
        // Row pairs k: the rows y = 2 f k and y + f, for y + f < h.
        const std::int64_t pairs = h > f ? (std::int64_t(h) - f - 1) / (2 * f) + 1 : 0;
        const auto reduceRows = [&](std::uint32_t fromPair, std::uint32_t toPair) {
            for (std::int64_t y = std::int64_t(fromPair) * 2 * f; y < std::int64_t(toPair) * 2 * f;
                 y += 2 * f)
                for (std::int64_t x = 0; x + f < w; x += 2 * f) {
                    float* p00 = &image[(std::size_t(y) * w + std::size_t(x)) * 4];
                    const float* p10 = p00 + std::size_t(f) * 4;
                    const float* p01 = &image[(std::size_t(y + f) * w + std::size_t(x)) * 4];
                    const float* p11 = p01 + std::size_t(f) * 4;
                    for (int c = 0; c < 4; ++c)
                        p00[c] = ((p00[c] + p10[c]) + p01[c] + p11[c]) * 0.25f;
                }
        };
        run(std::uint32_t(pairs), reduceRows, kPyramidRowsPerJob / 2);
    }
}

void widen(const std::uint8_t* bytes, int width, int height, std::vector<float>& out)
{
    const std::size_t rowValues = std::size_t(width) * 4;
    Zenfa::JobsPool::parallelFor(
        0, std::uint32_t(height),
        [&](std::uint32_t fromRow, std::uint32_t toRow) {
            for (std::size_t i = fromRow * rowValues; i < toRow * rowValues; ++i)
                out[i] = float(bytes[i]);
        },
        kPyramidRowsPerJob, 0);
}

// clamp(v, 0, hi) where a negative upper bound gives 0.
inline int clampCandidate(int v, int hi)
{
    v = std::min(std::max(v, 0), hi);
    return std::max(v, 0);
}

// Complex arrays of rows x columns in the row layout of complexFft2d.
struct Spectrum {
    std::vector<double> data;
    std::vector<double*> rows;
    Spectrum(int rowCount, int columns)
        : data(std::size_t(rowCount) * columns * 2, 0.0), rows(std::size_t(rowCount))
    {
        for (int i = 0; i < rowCount; ++i)
            rows[std::size_t(i)] = &data[std::size_t(i) * columns * 2];
    }
    void clear() { std::fill(data.begin(), data.end(), 0.0); }
};

// What one patch needs of its own: several patches are searched and stitched at the same time
// on regions of the output that do not meet, each in its own lane.
struct Lane {
    std::vector<float> patchCopy, patchPyramid;
    std::vector<Spectrum> patchSpectra;
    std::vector<int> ip;
    std::vector<double> w;
    std::vector<double> correlation;
    std::vector<std::uint8_t> block;
    StitchScratch stitch;
};

class Synthesis {
public:
    Synthesis(Zenfa::DataStorage::ProgressData* progress, int W, int H, int W2, int H2, int Mw, int Mh,
              int Kw, int Kh, const std::uint8_t* texture, std::uint8_t* output, int levels)
        : m_progress(progress), W(W), H(H), W2(W2), H2(H2), Mw(Mw), Mh(Mh), Kw(Kw), Kh(Kh),
          m_texture(texture), m_output(output), m_levels(levels)
    {
    }

    bool run();

private:
    bool report(int steps);
    double energy(int c, int x0, int y0, int x1, int y1) const;
    double overlapEnergy(int c, int x, int y, bool left, bool top, int kx, int ky, int mx, int my) const;
    void makeLane(Lane& lane) const;
    void readPatch(Lane& lane, int xo, int yo) const;
    void coarseSearch(Lane& lane, bool left, bool top, int& bestX, int& bestY) const;
    void refine(const Lane& lane, bool left, bool top, int& bestX, int& bestY) const;
    std::ptrdiff_t layPatch(Lane& lane, PatchStitcher& stitcher, int i, int j, float* times) const;
    bool layGrid(PatchStitcher& stitcher, int rows, int cols);

    Zenfa::DataStorage::ProgressData* m_progress;
    const int W, H, W2, H2, Mw, Mh, Kw, Kh;
    const std::uint8_t* m_texture;
    std::uint8_t* m_output;
    const int m_levels;

    int F = 1, Wc = 0, Hc = 0, Nx = 1, Ny = 1;
    std::int64_t N = 1;
    std::vector<int> m_sampleOffsets, m_patchOffsets;
    std::vector<float> m_samplePyramid;
    std::vector<double> m_energy; // summed-area table of squares, coarsest level
    std::vector<Spectrum> m_sampleSpectra;
    // The FFT work areas after the sample's transforms: the table is built, and every lane starts
    // from a copy, so that no transform rebuilds it.
    std::vector<int> m_ip;
    std::vector<double> m_w;
};

bool Synthesis::report(int steps)
{
    if (!m_progress)
        return true;
    if (m_progress->cancel.load())
        return false;
    if (steps == 1)
        m_progress->step();
    else
        m_progress->step(steps);
    return true;
}

// Sum of the squares over the inclusive rectangle, by the corners of the summed-area table;
// corners left of column 0 or above row 0 drop out.
double Synthesis::energy(int c, int x0, int y0, int x1, int y1) const
{
    if (x1 < x0 || y1 < y0)
        return 0.0;
    auto at = [&](int x, int y) {
        return m_energy[(std::size_t(y) * Wc + std::size_t(x)) * 4 + std::size_t(c)];
    };
    double sum = at(x1, y1);
    if (x0 > 0)
        sum -= at(x0 - 1, y1);
    if (y0 > 0)
        sum -= at(x1, y0 - 1);
    if (x0 > 0 && y0 > 0)
        sum += at(x0 - 1, y0 - 1);
    return sum;
}

double Synthesis::overlapEnergy(int c, int x, int y, bool left, bool top, int kx, int ky, int mx,
                                int my) const
{
    double sum = 0.0;
    if (left)
        sum += energy(c, x, y, x + kx - 1, y + my - 1);
    if (top)
        sum += energy(c, x, y, x + mx - 1, y + ky - 1);
    if (left && top)
        sum -= energy(c, x, y, x + std::min(kx, mx) - 1, y + std::min(ky, my) - 1);
    return sum;
}

void Synthesis::makeLane(Lane& lane) const
{
    lane.patchCopy.assign(std::size_t(Mw) * Mh * 4, 0.0f);
    lane.patchPyramid.assign(std::size_t(Mw) * 2 * Mh * 4, 0.0f);
    for (int c = 0; c < 4; ++c)
        lane.patchSpectra.emplace_back(Nx, Ny);
    lane.ip = m_ip;
    lane.w = m_w;
    lane.correlation.assign(std::size_t(N) * 4, 0.0);
    lane.block.assign(std::size_t(Mw) * Mh * 4, 0);
}

void Synthesis::readPatch(Lane& lane, int xo, int yo) const
{
    std::vector<float>& patchCopy = lane.patchCopy;
    for (int r = 0; r < Mh; ++r) {
        const int y = std::min(std::max(yo + r, 0), H2 - 1);
        for (int c = 0; c < Mw; ++c) {
            const int x = std::min(std::max(xo + c, 0), W2 - 1);
            const std::uint8_t* from = m_output + (std::size_t(y) * W2 + std::size_t(x)) * 4;
            float* to = &patchCopy[(std::size_t(r) * Mw + std::size_t(c)) * 4];
            for (int k = 0; k < 4; ++k)
                to[k] = float(from[k]);
        }
    }
    buildPyramid(patchCopy, Mw, Mh, m_levels, m_patchOffsets, lane.patchPyramid, false);
}

void Synthesis::coarseSearch(Lane& lane, bool left, bool top, int& bestX, int& bestY) const
{
    const std::vector<float>& patchPyramid = lane.patchPyramid;
    std::vector<Spectrum>& patchSpectra = lane.patchSpectra;
    std::vector<double>& correlation = lane.correlation;
    int* ip = lane.ip.data();
    double* w = lane.w.data();
    const int kx = Kw / F, ky = Kh / F, mx = Mw / F, my = Mh / F;
    const float nf = float(N);
    const float* level = &patchPyramid[std::size_t(m_patchOffsets[std::size_t(m_levels)]) * Mw * 4];
    for (int c = 0; c < 4; ++c) {
        Spectrum& spectrum = patchSpectra[std::size_t(c)];
        spectrum.clear();
        for (int x = 0; x < Wc; ++x)
            for (int y = 0; y < Hc; ++y) {
                const bool inside = (left && x < kx && y < my) || (top && x < mx && y < ky);
                if (inside)
                    spectrum.rows[std::size_t(x)][2 * y] =
                        double(level[(std::size_t(y) * Mw + std::size_t(x)) * 4 + std::size_t(c)] / nf);
            }
        complexFft2d(Nx, 2 * Ny, 1, spectrum.rows.data(), ip, w);
        const Spectrum& sample = m_sampleSpectra[std::size_t(c)];
        for (int k1 = 0; k1 < Nx; ++k1) {
            double* a = spectrum.rows[std::size_t(k1)];
            const double* b = sample.rows[std::size_t(k1)];
            for (int k2 = 0; k2 < Ny; ++k2) {
                const double are = a[2 * k2], aim = a[2 * k2 + 1];
                const double bre = b[2 * k2], bim = b[2 * k2 + 1];
                a[2 * k2] = (are * bre + aim * bim) * Nx * Ny;
                a[2 * k2 + 1] = (are * bim - aim * bre) * Nx * Ny;
            }
        }
        complexFft2d(Nx, 2 * Ny, -1, spectrum.rows.data(), ip, w);
        for (int x = 0; x < Wc; ++x)
            for (int y = 0; y < Hc; ++y)
                correlation[(std::size_t(y) * Nx + std::size_t(x)) * 4 + std::size_t(c)] =
                    spectrum.rows[std::size_t(x)][2 * y];
    }

    const int X = (W - Mw) / F, Y = (H - Mh) / F;
    double best = 1e100;
    bestX = bestY = 0;
    for (int x = 0; x < X; ++x)
        for (int y = 0; y < Y; ++y) {
            double cost = 0.0;
            for (int c = 0; c < 4; ++c)
                cost += overlapEnergy(c, x, y, left, top, kx, ky, mx, my) -
                        2 * correlation[(std::size_t(y) * Nx + std::size_t(x)) * 4 + std::size_t(c)];
            if (cost < best) {
                best = cost;
                bestX = x;
                bestY = y;
            }
        }
}

void Synthesis::refine(const Lane& lane, bool left, bool top, int& bestX, int& bestY) const
{
    const std::vector<float>& patchPyramid = lane.patchPyramid;
    for (int L = m_levels - 1; L >= 0; --L) {
        const int f = 1 << L;
        const int kx = Kw / f, ky = Kh / f, mx = Mw / f, my = Mh / f;
        const float* sample = &m_samplePyramid[std::size_t(m_sampleOffsets[std::size_t(L)]) * W * 4];
        const float* patch = &patchPyramid[std::size_t(m_patchOffsets[std::size_t(L)]) * Mw * 4];
        // The nine candidates around the coarser choice, in the order they are compared.
        constexpr int kCandidates = 9;
        int sxs[kCandidates], sys[kCandidates];
        const int cx = 2 * bestX, cy = 2 * bestY;
        for (int dx = -1, k = 0; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy, ++k) {
                sxs[k] = clampCandidate(cx + dx, W / f - mx - 1);
                sys[k] = clampCandidate(cy + dy, H / f - my - 1);
            }
        // Each candidate's sum over a rectangle runs in the same order as one candidate's alone;
        // the nine sums advance side by side, so that their additions overlap instead of each
        // waiting for the one before it.
        double cost[kCandidates] = {};
        auto rectangles = [&](int r0, int r1, int c0, int c1) {
            double sum[kCandidates] = {};
            const int n = (c1 - c0) * 4;
            for (int r = r0; r < r1; ++r) {
                const float* p = patch + (std::size_t(r) * Mw + std::size_t(c0)) * 4;
                const float* s[kCandidates];
                for (int k = 0; k < kCandidates; ++k)
                    s[k] = sample + (std::size_t(sys[k] + r) * W + std::size_t(sxs[k] + c0)) * 4;
                for (int i = 0; i < n; ++i) {
                    const float pi = p[i];
                    for (int k = 0; k < kCandidates; ++k) {
                        const float d = s[k][i] - pi;
                        sum[k] += double(d * d);
                    }
                }
            }
            for (int k = 0; k < kCandidates; ++k)
                cost[k] += sum[k];
        };
        if (left && my > ky)
            rectangles(ky, my, 0, kx);
        if (ky >= 1 && (top || left))
            rectangles(0, ky, 0, kx);
        if (top && ky >= 1)
            rectangles(0, ky, kx, mx);
        double best = 1e100;
        int nextX = 0, nextY = 0;
        for (int k = 0; k < kCandidates; ++k)
            if (cost[k] < best) {
                best = cost[k];
                nextX = sxs[k];
                nextY = sys[k];
            }
        bestX = nextX;
        bestY = nextY;
    }
}

bool Synthesis::run()
{
    F = 1 << m_levels;
    Wc = W / F;
    Hc = H / F;
    Nx = powerOfTwoNotBelow(std::max(Wc, 1));
    Ny = powerOfTwoNotBelow(std::max(Hc, 1));
    N = std::int64_t(Nx) * Ny;

    // 1. Widen the sample.
    std::optional<Zenfa::JobsPoolProfile::Stage> profiled;
    profiled.emplace("synthesis: pyramid, energy, spectra");
    std::vector<float> sampleCopy(std::size_t(W) * H * 4);
    widen(m_texture, W, H, sampleCopy);
    if (!report(1))
        return false;

    // 2. The sample pyramid.
    m_sampleOffsets = pyramidOffsets(H, m_levels);
    m_samplePyramid.assign(std::size_t(W) * 2 * H * 4, 0.0f);
    buildPyramid(sampleCopy, W, H, m_levels, m_sampleOffsets, m_samplePyramid, true);
    std::vector<float>().swap(sampleCopy);
    if (!report(2))
        return false;

    // 3. Energy table of the coarsest level.
    const float* coarse = &m_samplePyramid[std::size_t(m_sampleOffsets[std::size_t(m_levels)]) * W * 4];
    m_energy.assign(std::size_t(Wc) * Hc * 4, 0.0);
    for (int y = 0; y < Hc; ++y)
        for (int x = 0; x < Wc; ++x)
            for (int c = 0; c < 4; ++c) {
                const float v = coarse[(std::size_t(y) * W + std::size_t(x)) * 4 + std::size_t(c)];
                double sum = double(v * v);
                auto at = [&](int i, int j) {
                    return m_energy[(std::size_t(j) * Wc + std::size_t(i)) * 4 + std::size_t(c)];
                };
                if (x > 0)
                    sum += at(x - 1, y);
                if (y > 0)
                    sum += at(x, y - 1);
                if (x > 0 && y > 0)
                    sum -= at(x - 1, y - 1);
                m_energy[(std::size_t(y) * Wc + std::size_t(x)) * 4 + std::size_t(c)] = sum;
            }
    if (!report(1))
        return false;

    // 4. The sample spectra (the arrays hold the transposed image: row x, column y).
    const int larger = std::max(Nx, Ny);
    m_ip.assign(std::size_t(int(std::sqrt(double(larger)))) + 2, 0);
    m_ip[0] = 1;
    m_w.assign(std::size_t(std::max(larger / 2, 1)), 0.0);
    for (int c = 0; c < 4; ++c) {
        m_sampleSpectra.emplace_back(Nx, Ny);
        Spectrum& spectrum = m_sampleSpectra.back();
        for (int x = 0; x < Wc; ++x)
            for (int y = 0; y < Hc; ++y)
                spectrum.rows[std::size_t(x)][2 * y] =
                    double(coarse[(std::size_t(y) * W + std::size_t(x)) * 4 + std::size_t(c)]) / N;
        complexFft2d(Nx, 2 * Ny, 1, spectrum.rows.data(), m_ip.data(), m_w.data());
    }
    m_patchOffsets = pyramidOffsets(Mh, m_levels);
    PatchStitcher stitcher;
    // Each lane hands its own block buffer with every placement.
    stitcher.setPatchImage(nullptr, Mw, Mh, 4);
    stitcher.setTargetImage(m_output, W2, H2, 4);
    if (!report(1))
        return false;

    // 5. Lay the grid.
    profiled.reset();
    const int Sx = Mw - Kw, Sy = Mh - Kh;
    const int rows = (H2 - 1 - Kh) / Sy;
    const int cols = (W2 - 1 - Kw) / Sx;
    if (rows < 0 || cols < 0)
        return true;
    profiled.emplace("synthesis: grid");
    const bool laid = layGrid(stitcher, rows, cols);
    profiled.emplace("synthesis: release");
    stitcher.releaseTarget();
    return laid;
}

// Chooses the block of patch (i, j), copies it into the lane's block buffer and stitches it in.
// With times (the profile's), the processor seconds of the choice and of the stitch go there.
std::ptrdiff_t Synthesis::layPatch(Lane& lane, PatchStitcher& stitcher, int i, int j, float* times) const
{
    const std::int64_t began = times ? threadNanoseconds() : 0;
    const int Sx = Mw - Kw, Sy = Mh - Kh;
    const int xo = j * Sx, yo = i * Sy;
    int bx = 0, by = 0;
    if (i > 0 || j > 0) {
        readPatch(lane, xo, yo);
        coarseSearch(lane, j > 0, i > 0, bx, by);
        refine(lane, j > 0, i > 0, bx, by);
    }
    for (int r = 0; r < Mh; ++r)
        std::copy_n(m_texture + (std::size_t(by + r) * W + std::size_t(bx)) * 4, std::size_t(Mw) * 4,
                    &lane.block[std::size_t(r) * Mw * 4]);
    const std::int64_t chosen = times ? threadNanoseconds() : 0;
    const std::ptrdiff_t delta =
        stitcher.placePatchShared(lane.stitch, lane.block.data(), 0, 0, xo, yo, Mw, Mh);
    if (times) {
        times[0] = float(double(chosen - began) * 1e-9);
        times[1] = float(double(threadNanoseconds() - chosen) * 1e-9);
    }
    return delta;
}

// Patches are laid as in a row-by-row scan, but a patch touches only the output inside its own
// region, and its choice and seam depend only on what the earlier patches left there. So a patch
// may be laid as soon as the patch before it in its row and the patches of the rows above whose
// regions meet its own are laid: every patch sees exactly what it would see in the scan, and the
// output is the same byte for byte. Rows are not bound to threads: a free thread takes any ready
// patch (see pick), so that a thread held up on a busy processor holds up only the patches that
// wait for its own, while the others go on with whatever else is ready. The progress reports (and
// their cancel checks) are made in scan order as patches complete; once a check finds the cancel
// flag, no further patch is started.
bool Synthesis::layGrid(PatchStitcher& stitcher, int rows, int cols)
{
    const int Sx = Mw - Kw, Sy = Mh - Kh;
    // Rows (columns) this many steps apart still overlap.
    const int reachY = (Mh - 1) / Sy, reachX = (Mw - 1) / Sx;
    const int perRow = cols + 1;
    const std::int64_t total = std::int64_t(rows + 1) * perRow;

    const std::uint32_t threads =
        std::uint32_t(std::min<std::int64_t>(Zenfa::JobsPool::workerCount(), rows + 1));
    std::mutex lock;
    std::condition_variable changed;
    std::vector<int> done(std::size_t(rows) + 1, 0);  // patches laid in each row
    std::vector<char> busy(std::size_t(rows) + 1, 0); // a patch of the row is being laid
    // Rows above firstOpen are laid whole; rows below nextRow have not started. Only rows in
    // between, and nextRow itself, can have a ready patch.
    int firstOpen = 0, nextRow = 0;
    std::int64_t reported = 0;
    bool stop = false, cancelled = false;
    std::ptrdiff_t seamDelta = 0;
    // The profile's record of every patch: the seconds of its choice and of its stitch.
    std::vector<float> patchTimes(Zenfa::JobsPoolProfile::enabled() ? std::size_t(total) * 2 : 0);

    const auto ready = [&](int i, int j) {
        const int need = std::min(perRow, j + reachX + 1);
        for (int r = std::max(0, i - reachY); r < i; ++r)
            if (done[std::size_t(r)] < need)
                return false;
        return true;
    };
    // Under the lock: the row whose next patch is ready and lies on the earliest diagonal of the
    // wavefront (a row trails the one above by reachX + 1 patches), the topmost of a tie; -1 when
    // none is ready. Patches far behind the front hold up more patches below them. A single
    // thread keeps to the scan order, whose patches follow each other in memory.
    const std::int64_t rowWeight = threads <= 1 ? std::int64_t(perRow) : std::int64_t(reachX) + 1;
    const auto pick = [&]() {
        const int last = std::min(nextRow, rows);
        int best = -1;
        std::int64_t bestKey = 0;
        for (int i = firstOpen; i <= last; ++i) {
            const int j = done[std::size_t(i)];
            if (busy[std::size_t(i)] || j >= perRow || !ready(i, j))
                continue;
            const std::int64_t key = rowWeight * i + j;
            if (best < 0 || key < bestKey) {
                best = i;
                bestKey = key;
            }
        }
        return best;
    };
    // Under the lock: how many rows have a ready patch that no thread has taken.
    const auto readyCount = [&]() {
        const int last = std::min(nextRow, rows);
        int count = 0;
        for (int i = firstOpen; i <= last; ++i) {
            const int j = done[std::size_t(i)];
            if (!busy[std::size_t(i)] && j < perRow && ready(i, j))
                ++count;
        }
        return count;
    };
    // Under the lock: the reports of every patch laid so far, in scan order.
    const auto reportLaid = [&]() {
        while (!stop && reported < total) {
            const int r = int(reported / perRow), c = int(reported % perRow);
            if (done[std::size_t(r)] <= c)
                break;
            if (!report(2)) {
                stop = cancelled = true;
                break;
            }
            ++reported;
        }
    };
    const auto worker = [&]() {
        try {
            Lane own;
            makeLane(own);
            std::unique_lock<std::mutex> held(lock);
            for (;;) {
                int i = -1;
                {
                    const Zenfa::JobsPoolProfile::Wait waiting;
                    changed.wait(held, [&] { return stop || firstOpen > rows || (i = pick()) >= 0; });
                }
                if (stop || i < 0)
                    return;
                const int j = done[std::size_t(i)];
                busy[std::size_t(i)] = 1;
                nextRow = std::max(nextRow, i + 1);
                held.unlock();
                float* times = patchTimes.empty() ? nullptr : &patchTimes[(std::size_t(i) * perRow + j) * 2];
                const std::ptrdiff_t delta = layPatch(own, stitcher, i, j, times);
                held.lock();
                busy[std::size_t(i)] = 0;
                seamDelta += delta;
                done[std::size_t(i)] = j + 1;
                while (firstOpen <= rows && done[std::size_t(firstOpen)] == perRow)
                    ++firstOpen;
                reportLaid();
                if (stop || firstOpen > rows) {
                    changed.notify_all();
                } else {
                    // This thread takes a ready patch itself on its way round, so a waiting thread
                    // is woken only for each of the others: waking every waiter had them all
                    // queue up for the lock, most to find nothing.
                    for (int k = readyCount(); k > 1; --k)
                        changed.notify_one();
                }
            }
        } catch (...) {
            {
                std::lock_guard<std::mutex> guard(lock);
                stop = true;
            }
            changed.notify_all();
            throw;
        }
    };

    if (threads <= 1)
        worker();
    else
        Zenfa::JobsPool::parallelFor(
            0, threads,
            [&](std::uint32_t from, std::uint32_t to) {
                for (std::uint32_t k = from; k < to; ++k)
                    worker();
            },
            1, threads);
    stitcher.addActiveSeams(seamDelta);
    if (!patchTimes.empty()) {
        // One line the benchmark reads back to find the grid's longest chain of dependent patches.
        std::string line = "jobs profile: patches " + std::to_string(rows + 1) + " x " +
                           std::to_string(perRow) + ", reach " + std::to_string(reachX) + " " +
                           std::to_string(reachY) + ", ms:";
        char number[32];
        for (std::size_t k = 0; k < patchTimes.size(); k += 2) {
            std::snprintf(number, sizeof number, " %.3f/%.3f", patchTimes[k] * 1e3, patchTimes[k + 1] * 1e3);
            line += number;
        }
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    return !cancelled;
}

} // namespace

bool synthesizeTexture(Zenfa::DataStorage::ProgressData* progress, int width, int height, int outputWidth,
                       int outputHeight, int patchWidth, int patchHeight, int overlapWidth, int overlapHeight,
                       const std::uint8_t* texture, std::uint8_t* output, int levels, QString* errorText)
{
    const bool valid = texture && output && outputWidth >= 1 && outputHeight >= 1 && overlapWidth >= 1 &&
                       overlapHeight >= 1 && overlapWidth < patchWidth && overlapHeight < patchHeight &&
                       patchWidth <= width && patchHeight <= height && width <= kMaxSide &&
                       height <= kMaxSide && outputWidth <= kMaxSide && outputHeight <= kMaxSide &&
                       levels >= 0 && levels <= kMaxLevels;
    if (!valid) {
        if (errorText)
            *errorText = QStringLiteral("texture synthesis: invalid patch, overlap or image sizes");
        return false;
    }
    try {
        Synthesis synthesis(progress, width, height, outputWidth, outputHeight, patchWidth, patchHeight,
                            overlapWidth, overlapHeight, texture, output, levels);
        return synthesis.run();
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    } catch (const std::exception& e) {
        // The job pool could not start its threads, or a lock failed.
        if (errorText)
            *errorText = QStringLiteral("texture synthesis failed: %1").arg(QString::fromLocal8Bit(e.what()));
        return false;
    }
    if (errorText)
        *errorText = QStringLiteral("texture synthesis: not enough memory");
    return false;
}
