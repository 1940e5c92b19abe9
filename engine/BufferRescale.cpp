#include "engine/BufferRescale.h"

#include "engine/ResamplingFilters.h"
#include "frame/JobsPool.h"
#include "frame/ProgressData.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <type_traits>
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

// Means of the 2 x 2 blocks of pixels of four bytes over two rows, (sum + 2) / 4 per byte, for
// the first n blocks in runs of two; returns how many it wrote. Each run is read before it is
// written, at an address not above the one it read.
int boxMeans2x2(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, int n)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i two = _mm_set1_epi16(2);
    int x = 0;
    for (; x + 2 <= n; x += 2) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 8 * x));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 8 * x));
        // Words: the column sums of source pixels 0, 1 (lo) and 2, 3 (hi), four bytes each.
        const __m128i lo = _mm_add_epi16(_mm_unpacklo_epi8(va, zero), _mm_unpacklo_epi8(vb, zero));
        const __m128i hi = _mm_add_epi16(_mm_unpackhi_epi8(va, zero), _mm_unpackhi_epi8(vb, zero));
        const __m128i sums = _mm_unpacklo_epi64(_mm_add_epi16(lo, _mm_srli_si128(lo, 8)),
                                                _mm_add_epi16(hi, _mm_srli_si128(hi, 8)));
        const __m128i means = _mm_srli_epi16(_mm_add_epi16(sums, two), 2);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + 4 * x), _mm_packus_epi16(means, means));
    }
    return x;
}

// One source row's share of a row of destination pixels of four bytes, in double precision: for
// each destination column X, the sum over its source columns of (byte, times alpha / 255 for the
// bytes other than alpha at an alpha position 0 .. 3) x column weight, added times wy to out. The
// two double lanes of a pair of bytes follow exactly the operations of the plain loop.
void sumRowOfFour(const std::uint8_t* row, double* out, int dw, const int* colStart, const double* colWeight,
                  const int* colEnd, const double* fraction, double wy, int alphaPosition)
{
    static const auto alphaWeights = [] {
        std::vector<double> w(256);
        for (int a = 0; a < 256; ++a)
            w[std::size_t(a)] = double(a) / 255.0;
        return w;
    }();
    const bool hasAlpha = alphaPosition >= 0 && alphaPosition < 4;
    const auto laneMask = [&](int c) { return hasAlpha && c != alphaPosition ? -1 : 0; };
    const __m128d weighted01 =
        _mm_castsi128_pd(_mm_setr_epi32(laneMask(0), laneMask(0), laneMask(1), laneMask(1)));
    const __m128d weighted23 =
        _mm_castsi128_pd(_mm_setr_epi32(laneMask(2), laneMask(2), laneMask(3), laneMask(3)));
    const __m128d one = _mm_set1_pd(1.0);
    const __m128i zero = _mm_setzero_si128();
    const __m128d wyv = _mm_set1_pd(wy);
    for (int X = 0; X < dw; ++X) {
        int i = colStart[X];
        double wx = colWeight[X];
        __m128d s01 = _mm_setzero_pd(), s23 = _mm_setzero_pd();
        for (; i < colEnd[X]; ++i) {
            const std::uint8_t* p = row + std::size_t(i) * 4;
            int packed;
            std::memcpy(&packed, p, 4);
            const __m128i ints = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(packed), zero), zero);
            __m128d v01 = _mm_cvtepi32_pd(ints), v23 = _mm_cvtepi32_pd(_mm_srli_si128(ints, 8));
            if (hasAlpha) {
                // v x 1.0 is v: the alpha byte passes unchanged.
                const __m128d alpha = _mm_set1_pd(alphaWeights[p[alphaPosition]]);
                v01 =
                    _mm_mul_pd(v01, _mm_or_pd(_mm_and_pd(weighted01, alpha), _mm_andnot_pd(weighted01, one)));
                v23 =
                    _mm_mul_pd(v23, _mm_or_pd(_mm_and_pd(weighted23, alpha), _mm_andnot_pd(weighted23, one)));
            }
            const __m128d w = _mm_set1_pd(wx);
            s01 = _mm_add_pd(s01, _mm_mul_pd(v01, w));
            s23 = _mm_add_pd(s23, _mm_mul_pd(v23, w));
            wx = fraction[i + 1];
        }
        double* o = out + std::size_t(X) * 4;
        _mm_storeu_pd(o, _mm_add_pd(_mm_loadu_pd(o), _mm_mul_pd(s01, wyv)));
        _mm_storeu_pd(o + 2, _mm_add_pd(_mm_loadu_pd(o + 2), _mm_mul_pd(s23, wyv)));
    }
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

    // In place, rows go in increasing order and a row is written only after its blocks are read
    // (the 2 x 2 kernel reads each run before it writes it): a destination byte never lies past
    // the source bytes still to be read.
    const auto job = [=](std::uint32_t r0, std::uint32_t r1) {
        const std::size_t srcRow = std::size_t(sw) * N;
        std::vector<std::uint32_t> columnSums(srcRow);
        for (std::uint32_t y = r0; y < r1; ++y) {
            const int y0 = int(y) * fy;
            const int rows = std::min(y0 + fy, sh) - y0;
            const T* first = src + std::size_t(y0) * srcRow;
            T* out = dst + std::size_t(y) * std::size_t(dw) * N;
            int x = 0;
            if constexpr (std::is_same<T, unsigned char>::value && N == 4)
                if (fx == 2 && rows == 2)
                    x = boxMeans2x2(first, first + srcRow, out, std::min(dw, sw / 2));
            if (x < dw) {
                // Block columns summed down first; each block then adds its columns.
                const std::size_t c0 = std::size_t(x) * std::size_t(fx) * N;
                std::fill(columnSums.begin() + std::ptrdiff_t(c0), columnSums.end(), 0u);
                for (int j = 0; j < rows; ++j) {
                    const T* p = first + std::size_t(j) * srcRow;
                    for (std::size_t k = c0; k < srcRow; ++k)
                        columnSums[k] += p[k];
                }
                for (; x < dw; ++x) {
                    const int i0 = x * fx, cols = std::min(i0 + fx, sw) - i0;
                    std::uint32_t sum[N] = {};
                    for (int i = 0; i < cols; ++i)
                        for (int c = 0; c < N; ++c)
                            sum[c] += columnSums[std::size_t(i0 + i) * N + std::size_t(c)];
                    const std::uint32_t n = std::uint32_t(rows) * std::uint32_t(cols);
                    for (int c = 0; c < N; ++c)
                        out[std::size_t(x) * N + std::size_t(c)] = T(boxMean(sum[c], n));
                }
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

    // Each destination row gathers only its own source rows, so one row of accumulators serves
    // the whole job; the finished bytes wait in the job's own rows and reach dst only when every
    // row of the job is done (a stopped job writes nothing; in place, nothing is overwritten
    // before the last source row is read).
    const std::size_t dstRow = std::size_t(dw) * N;
    const auto job = [&](std::uint32_t r0, std::uint32_t r1) {
        std::vector<double> acc(dstRow);
        std::vector<T> bytes(std::size_t(r1 - r0) * dstRow);
        for (int Y = int(r0); Y < int(r1); ++Y) {
            std::fill(acc.begin(), acc.end(), 0.0);
            int j = 0;
            double wy = 0.0;
            first(ay, Y, j, wy);
            for (; j < ay.end[std::size_t(Y)]; ++j) {
                const T* row = src + std::size_t(j) * std::size_t(sw) * N;
                double* out = acc.data();
                if constexpr (std::is_same<T, unsigned char>::value && N == 4) {
                    sumRowOfFour(row, out, dw, colStart.data(), colWeight.data(), ax.end.data(),
                                 ax.fraction.data(), wy, hasAlpha ? alphaPosition : -1);
                    wy = ay.fraction[std::size_t(j) + 1];
                    continue;
                }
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
            for (std::size_t k = 0; k < std::size_t(dw); ++k) {
                const double* a = acc.data() + k * N;
                T* out = bytes.data() + std::size_t(Y - int(r0)) * dstRow + k * N;
                if (!hasAlpha) {
                    for (int c = 0; c < N; ++c)
                        out[c] = T(roundHalfAway<std::uint8_t>(a[c] * area));
                    continue;
                }
                const float aNorm = float(a[alphaPosition] * double(1.0f / 255.0f));
                for (int c = 0; c < N; ++c) {
                    if (c == alphaPosition)
                        out[c] = T(roundHalfAway<std::uint8_t>(a[c] * area));
                    else
                        out[c] = double(aNorm) < threshold
                                     ? T(0)
                                     : T(roundHalfAway<std::uint8_t>(a[c] / double(aNorm)));
                }
            }
        }
        std::copy(bytes.begin(), bytes.end(), dst + std::size_t(r0) * dstRow);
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
    const std::vector<std::int32_t> xPos = tapPositionTable(tx, sw);
    const std::size_t srcRow = std::size_t(sw) * N;
    // The vertical result of destination row y (sw pixels of N floats) into line.
    const auto vertical = [&](std::uint32_t y, float* line) {
        const CubicTap& t = ty[y];
        int pos[5];
        tapPositions(t, sh, pos);
        const T* r[5];
        for (int k = 0; k < 5; ++k)
            r[k] = src + std::size_t(pos[k]) * srcRow;
        if constexpr (std::is_same<T, unsigned char>::value) {
            tapSumColumns(t, r, line, srcRow);
        } else {
            for (std::size_t i = 0; i < srcRow; ++i)
                line[i] = tapSum(t.weight, float(r[0][i]), float(r[1][i]), float(r[2][i]), float(r[3][i]),
                                 float(r[4][i]));
        }
        return progressStep(progress);
    };
    // Destination row y from its vertical result.
    const auto horizontal = [&](std::uint32_t y, const float* line) {
        T* out = dst + std::size_t(y) * std::size_t(dw) * N;
        if constexpr (std::is_same<T, unsigned char>::value && N == 4) {
            // One float lane per byte of the pixel: the four sums share the tap.
            for (int x = 0; x < dw; ++x) {
                const CubicTap& t = tx[std::size_t(x)];
                const std::int32_t* pos = &xPos[std::size_t(x) * 5];
                __m128 sum = _mm_setzero_ps();
                for (int k = 0; k < 5; ++k)
                    sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(t.weight[k]),
                                                     _mm_loadu_ps(line + std::size_t(pos[k]) * 4)));
                const __m128i words = _mm_packs_epi32(roundToBytes4(sum), _mm_setzero_si128());
                const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
                std::memcpy(out + std::size_t(x) * 4, &bytes, 4);
            }
        } else {
            for (int x = 0; x < dw; ++x) {
                const CubicTap& t = tx[std::size_t(x)];
                const std::int32_t* pos = &xPos[std::size_t(x) * 5];
                for (int c = 0; c < N; ++c)
                    out[std::size_t(x) * N + c] = T(roundHalfAway<std::uint8_t>(
                        tapSum(t.weight, line[std::size_t(pos[0]) * N + c], line[std::size_t(pos[1]) * N + c],
                               line[std::size_t(pos[2]) * N + c], line[std::size_t(pos[3]) * N + c],
                               line[std::size_t(pos[4]) * N + c])));
            }
        }
        return progressStep(progress);
    };

    if (static_cast<const void*>(dst) != static_cast<const void*>(src)) {
        // A row's vertical result is needed by that row only: each job keeps one line of its own
        // instead of an sw x dh intermediate, whose mere allocation costs more than the filter.
        runRows(dh, false, [&](std::uint32_t r0, std::uint32_t r1) {
            std::vector<float> line(srcRow);
            for (std::uint32_t y = r0; y < r1; ++y)
                if (!vertical(y, line.data()) || !horizontal(y, line.data()))
                    return;
        });
    } else {
        // In place: every source row is consumed before the first destination byte is written.
        // Every row of the intermediate is written before it is read (a cancelled vertical pass
        // skips the horizontal one), so it is not cleared.
        const std::unique_ptr<float[]> inter(new float[srcRow * std::size_t(dh)]);
        runRows(dh, false, [&](std::uint32_t r0, std::uint32_t r1) {
            for (std::uint32_t y = r0; y < r1; ++y)
                if (!vertical(y, inter.get() + std::size_t(y) * srcRow))
                    return;
        });
        if (progressCancelled(progress))
            return;
        runRows(dh, false, [&](std::uint32_t r0, std::uint32_t r1) {
            for (std::uint32_t y = r0; y < r1; ++y)
                if (!horizontal(y, inter.get() + std::size_t(y) * srcRow))
                    return;
        });
    }
}

template void rescaleBSpline<unsigned char, 4>(unsigned char*, int, int, const unsigned char*, int, int,
                                               ProgressData*, bool);
template void reduceBoxed<unsigned char, 4>(unsigned char*, int, int, const unsigned char*, int, int, int,
                                            int, ProgressData*);
template void rescaleSumming<unsigned char, 4>(unsigned char*, int, int, const unsigned char*, int, int,
                                               ProgressData*, bool, int);

} // namespace Zenfa::DataStorage
