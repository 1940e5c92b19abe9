#include "engine/BufferRescale.h"

#include "engine/ResamplingFilters.h"
#include "frame/JobsPool.h"
#include "frame/ProgressData.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace Zenfa::DataStorage {

namespace {

void runRows(int rows, bool inCaller, const JobsPool::RangeJob& job)
{
    if (inCaller)
        job(0, std::uint32_t(rows));
    else
        JobsPool::parallelFor(0, std::uint32_t(rows), job, 1, JobsPool::workerCount());
}

std::size_t pixels(int w, int h)
{
    return std::size_t(w) * std::size_t(h);
}

} // namespace

template <typename T, int N>
void reduceBoxed(T* dst, int dw, int dh, const T* src, int sw, int sh, int fx, int fy, ProgressData* progress)
{
    if (dw < 1 || dh < 1 || sw < 1 || sh < 1)
        return;
    if (fx < 1 || fy < 1 || dw != int((std::int64_t(sw) + fx - 1) / fx) ||
        dh != int((std::int64_t(sh) + fy - 1) / fy))
        throw std::invalid_argument("reduceBoxed: the destination size does not match the factors");
    ProgressStage stage(progress);
    if (progress)
        progress->setTotal(dh);

    // In place, rows and pixels go in increasing order: a destination pixel's index never
    // exceeds that of the first source pixel of its block, so no source element still to be
    // read has been overwritten.
    const auto job = [=](std::uint32_t r0, std::uint32_t r1) {
        const std::size_t srcRow = std::size_t(sw) * N;
        for (std::uint32_t y = r0; y < r1; ++y) {
            const int y0 = int(y) * fy;
            const int y1 = std::min(y0 + fy, sh);
            T* out = dst + std::size_t(y) * std::size_t(dw) * N;
            for (int x = 0; x < dw; ++x) {
                const int x0 = x * fx;
                const int x1 = std::min(x0 + fx, sw);
                std::uint32_t sum[N] = {};
                for (int j = y0; j < y1; ++j) {
                    const T* p = src + std::size_t(j) * srcRow + std::size_t(x0) * N;
                    for (int i = x0; i < x1; ++i, p += N)
                        for (int c = 0; c < N; ++c)
                            sum[c] += p[c];
                }
                const std::uint32_t n = std::uint32_t(y1 - y0) * std::uint32_t(x1 - x0);
                for (int c = 0; c < N; ++c)
                    out[std::size_t(x) * N + c] = T(boxMean(sum[c], n));
            }
            if (!progressStep(progress))
                return;
        }
    };
    runRows(dh, static_cast<const void*>(dst) == static_cast<const void*>(src), job);
}

template <typename T, int N>
void rescaleSumming(T* dst, int dw, int dh, const T* src, int sw, int sh, ProgressData* progress, bool flag,
                    int alphaPosition)
{
    if (dw < 1 || dh < 1 || sw < 1 || sh < 1)
        return;
    if (dw > sw || dh > sh)
        throw std::invalid_argument("rescaleSumming: the destination is larger than the source");
    ProgressStage stage(progress);
    const bool hasAlpha = alphaPosition >= 0 && alphaPosition < N;

    // Per axis: the destination index and the share of each source position, a zero share past
    // the last position (read when a weight "of the next position" runs off the end), and the
    // end of each destination position: the first source position mapped beyond it.
    struct Axis {
        std::vector<double> fraction;
        std::vector<int> index;
        std::vector<int> end;
        double ratio;
    };
    const auto buildAxis = [](int srcN, int dstN) {
        Axis a;
        a.ratio = double(dstN) / double(srcN);
        a.fraction.resize(std::size_t(srcN) + 1, 0.0);
        a.index.resize(std::size_t(srcN));
        a.end.resize(std::size_t(dstN));
        for (int i = 0; i < srcN; ++i) {
            const float p = float(double(i) * a.ratio);
            const int k = int(p);
            a.index[std::size_t(i)] = k;
            a.fraction[std::size_t(i)] = std::min(double(float(k + 1) - p) / a.ratio, 1.0);
        }
        int i = 0;
        for (int k = 0; k < dstN; ++k) {
            while (i < srcN && a.index[std::size_t(i)] <= k)
                ++i;
            a.end[std::size_t(k)] = i;
        }
        a.end[std::size_t(dstN) - 1] = srcN;
        return a;
    };
    const Axis ax = buildAxis(sw, dw);
    const Axis ay = buildAxis(sh, dh);
    const double area = ax.ratio * ay.ratio;
    const double threshold = double(1e-6f) / area;
    std::vector<double> acc(pixels(dw, dh) * N);
    if (progress)
        progress->setTotal(dh);

    // First source position of destination position k and its weight: a position straddling
    // the border gives k the rest of its share.
    const auto first = [](const Axis& a, int k, int& pos, double& weight) {
        if (k == 0) {
            pos = 0;
            weight = 1.0;
            return;
        }
        const int s = a.end[std::size_t(k) - 1];
        const double spill = 1.0 - a.fraction[std::size_t(s) - 1];
        if (spill <= 0.0) {
            pos = s;
            weight = a.fraction[std::size_t(s)];
        } else {
            pos = s - 1;
            weight = spill;
        }
    };

    std::vector<int> colStart(std::size_t(dw), 0);
    std::vector<double> colWeight(std::size_t(dw), 0.0);
    for (int X = 0; X < dw; ++X)
        first(ax, X, colStart[std::size_t(X)], colWeight[std::size_t(X)]);

    const auto job = [&](std::uint32_t r0, std::uint32_t r1) {
        std::fill(acc.begin() + std::ptrdiff_t(std::size_t(r0) * std::size_t(dw) * N),
                  acc.begin() + std::ptrdiff_t(std::size_t(r1) * std::size_t(dw) * N), 0.0);
        for (int Y = int(r0); Y < int(r1); ++Y) {
            int j = 0;
            double wy = 0.0;
            first(ay, Y, j, wy);
            for (; j < ay.end[std::size_t(Y)]; ++j) {
                const T* row = src + std::size_t(j) * std::size_t(sw) * N;
                double* out = acc.data() + std::size_t(Y) * std::size_t(dw) * N;
                for (int X = 0; X < dw; ++X) {
                    int i = colStart[std::size_t(X)];
                    double wx = colWeight[std::size_t(X)];
                    double sum[N] = {};
                    for (; i < ax.end[std::size_t(X)]; ++i) {
                        const T* p = row + std::size_t(i) * N;
                        const double alpha = hasAlpha ? double(p[alphaPosition]) / 255.0 : 1.0;
                        for (int c = 0; c < N; ++c) {
                            double v = double(p[c]);
                            if (hasAlpha && c != alphaPosition)
                                v = v * alpha;
                            sum[c] += v * wx;
                        }
                        wx = ax.fraction[std::size_t(i) + 1];
                    }
                    for (int c = 0; c < N; ++c)
                        out[std::size_t(X) * N + c] += sum[c] * wy;
                }
                wy = ay.fraction[std::size_t(j) + 1];
            }
            if (progress) {
                progress->step();
                if (progress->cancel.load())
                    return; // a stopped job writes none of its rows
            }
        }
        for (std::size_t k = std::size_t(r0) * std::size_t(dw); k < std::size_t(r1) * std::size_t(dw); ++k) {
            const double* a = acc.data() + k * N;
            T* out = dst + k * N;
            if (!hasAlpha) {
                for (int c = 0; c < N; ++c)
                    out[c] = T(roundToByte(a[c] * area));
                continue;
            }
            const float aNorm = float(a[alphaPosition] * double(1.0f / 255.0f));
            for (int c = 0; c < N; ++c) {
                if (c == alphaPosition)
                    out[c] = T(roundToByte(a[c] * area));
                else
                    out[c] = double(aNorm) < threshold ? T(0) : T(roundToByte(a[c] / double(aNorm)));
            }
        }
    };
    // In place, the one job gathers every row before it writes the first.
    runRows(dh, static_cast<const void*>(dst) == static_cast<const void*>(src), job);
}

template <typename T, int N>
void rescaleBSpline(T* dst, int dw, int dh, const T* src, int sw, int sh, ProgressData* progress, bool flag)
{
    if (dw < 1 || dh < 1 || sw < 1 || sh < 1)
        return;
    ProgressStage stage(progress);
    const double preWeight = preReductionWeight(sw, sh, dw, dh);
    const ResampleRoad road = chooseResampleRoad(sw, sh, dw, dh);
    std::vector<T> tmp;
    switch (road.kind) {
    case ResampleRoad::Box:
        reduceBoxed<T, N>(dst, dw, dh, src, sw, sh, road.fx, road.fy, progress);
        return;
    case ResampleRoad::Summing:
        rescaleSumming<T, N>(dst, dw, dh, src, sw, sh, progress, flag, -1);
        return;
    case ResampleRoad::SummingThenCubic:
        tmp.resize(pixels(road.w1, road.h1) * N);
        if (progress)
            progress->setNextWeight(preWeight);
        rescaleSumming<T, N>(tmp.data(), road.w1, road.h1, src, sw, sh, progress, flag, -1);
        if (progressCancelled(progress))
            return;
        src = tmp.data();
        sw = road.w1;
        sh = road.h1;
        break;
    case ResampleRoad::Cubic:
        break;
    }
    if (progress) {
        progress->setNextWeight(1.0 - preWeight);
        progress->setTotal(2 * dh);
    }

    std::vector<CubicTap> tx, ty;
    buildCubicTaps(tx, sw, dw);
    buildCubicTaps(ty, sh, dh);
    const std::size_t srcRow = std::size_t(sw) * N;
    // Vertical results: sw x dh pixels of N floats.
    std::vector<float> inter(srcRow * std::size_t(dh));

    const auto vertical = [&](std::uint32_t r0, std::uint32_t r1) {
        for (std::uint32_t y = r0; y < r1; ++y) {
            const CubicTap& t = ty[y];
            int pos[5];
            tapPositions(t, sh, pos);
            const T* r[5];
            for (int k = 0; k < 5; ++k)
                r[k] = src + std::size_t(pos[k]) * srcRow;
            float* out = inter.data() + std::size_t(y) * srcRow;
            for (std::size_t i = 0; i < srcRow; ++i)
                out[i] = tapSum(t.weight, float(r[0][i]), float(r[1][i]), float(r[2][i]), float(r[3][i]),
                                float(r[4][i]));
            if (!progressStep(progress))
                return false;
        }
        return true;
    };
    const auto horizontal = [&](std::uint32_t r0, std::uint32_t r1) {
        for (std::uint32_t y = r0; y < r1; ++y) {
            const float* line = inter.data() + std::size_t(y) * srcRow;
            T* out = dst + std::size_t(y) * std::size_t(dw) * N;
            for (int x = 0; x < dw; ++x) {
                const CubicTap& t = tx[std::size_t(x)];
                int pos[5];
                tapPositions(t, sw, pos);
                for (int c = 0; c < N; ++c)
                    out[std::size_t(x) * N + c] = T(roundToByte(
                        tapSum(t.weight, line[std::size_t(pos[0]) * N + c], line[std::size_t(pos[1]) * N + c],
                               line[std::size_t(pos[2]) * N + c], line[std::size_t(pos[3]) * N + c],
                               line[std::size_t(pos[4]) * N + c])));
            }
            if (!progressStep(progress))
                return false;
        }
        return true;
    };

    if (static_cast<const void*>(dst) != static_cast<const void*>(src)) {
        runRows(dh, false, [&](std::uint32_t r0, std::uint32_t r1) {
            if (vertical(r0, r1))
                horizontal(r0, r1);
        });
    } else {
        // In place: every source row is consumed before the first destination byte is written.
        runRows(dh, false, [&](std::uint32_t r0, std::uint32_t r1) { vertical(r0, r1); });
        if (progressCancelled(progress))
            return;
        runRows(dh, false, [&](std::uint32_t r0, std::uint32_t r1) { horizontal(r0, r1); });
    }
}

template void rescaleBSpline<unsigned char, 4>(unsigned char*, int, int, const unsigned char*, int, int,
                                               ProgressData*, bool);
template void reduceBoxed<unsigned char, 4>(unsigned char*, int, int, const unsigned char*, int, int, int,
                                            int, ProgressData*);
template void rescaleSumming<unsigned char, 4>(unsigned char*, int, int, const unsigned char*, int, int,
                                               ProgressData*, bool, int);

} // namespace Zenfa::DataStorage
