#include "pixels/RecursiveGaussian.h"

#include "frame/ProgressData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <memory>

// Last, so that the standard headers above keep their own settings.
#include "pixels/FloatOrder.h"

namespace Zenfa::DataStorage {

namespace {

// The processor's truncating conversions: NaN and values beyond 32 bits give INT_MIN.
inline std::int32_t truncF(float v)
{
    return _mm_cvtt_ss2si(_mm_set_ss(v));
}
inline std::int32_t truncD(double v)
{
    return _mm_cvttsd_si32(_mm_set_sd(v));
}

// The longest extension of a line past its end; only sigmas above 21 800 reach it, where the
// backward sweep then starts from a state short of the edge's steady state.
constexpr std::int32_t kMaxExtension = 1 << 16;

void copyImage(int width, int height, const std::uint8_t* src, int srcStride, std::uint8_t* dst,
               int dstStride)
{
    if (src == dst && srcStride == dstStride)
        return;
    for (int y = 0; y < height; ++y)
        std::memmove(dst + std::ptrdiff_t(y) * dstStride, src + std::ptrdiff_t(y) * srcStride,
                     std::size_t(width));
}

struct Coefficients {
    double c1, c2, c3, S, B;
};

// Lines filtered together: rows in blocks of 8; columns in blocks of 32, so that each row of the
// work buffer is read in whole cache lines.
constexpr int kLines = 8;
constexpr int kColumns = 32;

// Third-order recursion forward over Lines interleaved lines (x[i * Lines + j] is sample i of
// line j), on into the extension with each line's last sample repeated, then backward from the
// end of the extension; w receives the results in the same layout. Each line sees exactly the
// operations of a line filtered alone, two lines per vector of doubles.
template <int Lines> void blockFilter(const Coefficients& k, const double* x, int n, int p, double* w)
{
    const __m128d c1 = _mm_set1_pd(k.c1), c2 = _mm_set1_pd(k.c2), c3 = _mm_set1_pd(k.c3);
    const __m128d B = _mm_set1_pd(k.B), S = _mm_set1_pd(k.S), c23 = _mm_set1_pd(k.c2 + k.c3);
    auto at = [](const double* base, std::ptrdiff_t i, int j) { return _mm_loadu_pd(base + i * Lines + j); };
    auto put = [](double* base, std::ptrdiff_t i, int j, __m128d v) {
        _mm_storeu_pd(base + i * Lines + j, v);
    };
    auto rec = [&](__m128d w3, __m128d w2, __m128d xi, __m128d w1) {
        return _mm_add_pd(_mm_add_pd(_mm_add_pd(_mm_mul_pd(c3, w3), _mm_mul_pd(c2, w2)), _mm_mul_pd(B, xi)),
                          _mm_mul_pd(c1, w1));
    };
    for (int j = 0; j < Lines; j += 2) {
        const __m128d x0 = at(x, 0, j);
        put(w, 0, j, x0);
        const __m128d w1 = _mm_add_pd(_mm_mul_pd(B, at(x, 1, j)), _mm_mul_pd(S, x0));
        put(w, 1, j, w1);
        put(w, 2, j,
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(c23, x0), _mm_mul_pd(B, at(x, 2, j))), _mm_mul_pd(c1, w1)));
    }
    for (std::ptrdiff_t i = 3; i < n; ++i)
        for (int j = 0; j < Lines; j += 2)
            put(w, i, j, rec(at(w, i - 3, j), at(w, i - 2, j), at(x, i, j), at(w, i - 1, j)));
    for (std::ptrdiff_t i = n; i < std::ptrdiff_t(n) + p; ++i)
        for (int j = 0; j < Lines; j += 2)
            put(w, i, j, rec(at(w, i - 3, j), at(w, i - 2, j), at(x, n - 1, j), at(w, i - 1, j)));
    const std::ptrdiff_t e = std::ptrdiff_t(n) + p - 1;
    for (int j = 0; j < Lines; j += 2) {
        const __m128d we = at(w, e, j);
        const __m128d w1 = _mm_add_pd(_mm_mul_pd(B, at(w, e - 1, j)), _mm_mul_pd(S, we));
        put(w, e - 1, j, w1);
        put(w, e - 2, j,
            _mm_add_pd(_mm_add_pd(_mm_mul_pd(c23, we), _mm_mul_pd(B, at(w, e - 2, j))), _mm_mul_pd(c1, w1)));
    }
    for (std::ptrdiff_t i = e - 3; i >= 0; --i)
        for (int j = 0; j < Lines; j += 2)
            put(w, i, j, rec(at(w, i + 3, j), at(w, i + 2, j), at(w, i, j), at(w, i + 1, j)));
}

} // namespace

int gaussianKernel(std::vector<float>& kernel, int maxSize, float sigma)
{
    const float six = 6.0f * sigma;
    const std::int32_t n = six >= 0.0f ? truncF(six + 0.5f) : truncF(six - 0.5f);
    std::int32_t size = n < 3 ? 3 : n + 1;
    size = std::min(size, maxSize) | 1;
    if (size < 1)
        size = 1;
    kernel.assign(std::size_t(size), 0.0f);
    const int c = size / 2;
    kernel[std::size_t(c)] = 1.0f;
    float sum = 1.0f;
    if (size >= 2) {
        const float x = -1.0f / (sigma * sigma + sigma * sigma);
        for (int i = 1; i <= c; ++i) {
            const float w = std::exp(float(i * i) * x);
            kernel[std::size_t(c - i)] = w;
            kernel[std::size_t(c + i)] = w;
            sum = (w + w) + sum;
        }
    }
    for (float& v : kernel)
        v = v / sum;
    return size;
}

void convolveSeparable(int width, int height, const std::uint8_t* source, int sourceStride,
                       std::uint8_t* destination, int destinationStride, const std::vector<float>& kernelIn,
                       const bool& enable, float* work, ProgressData* progress)
{
    if (width <= 0 || height <= 0)
        return;
    const std::vector<float> identity{1.0f};
    const std::vector<float>& kernel = kernelIn.empty() ? identity : kernelIn;
    ProgressStage stage(progress);
    if (progress)
        progress->setTotal(height + width);
    const int hk = int(kernel.size() / 2);
    std::unique_ptr<float[]> owned;
    if (!work) {
        owned.reset(new float[std::size_t(width) * std::size_t(height)]());
        work = owned.get();
    }
    if (!enable) {
        copyImage(width, height, source, sourceStride, destination, destinationStride);
        if (progress)
            progress->step(height + width);
        return;
    }
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = source + std::ptrdiff_t(y) * sourceStride;
        float* out = work + std::size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            const int lo = std::max(0, x - hk), hi = std::min(width - 1, x + hk);
            float s = 0.0f, t = 0.0f;
            for (int k = lo; k <= hi; ++k) {
                const float kw = kernel[std::size_t(k - x + hk)];
                s = s + float(row[k]) * kw;
                t = t + kw;
            }
            out[x] = s / t;
        }
        if (!progressStep(progress))
            return;
    }
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const int lo = std::max(0, y - hk), hi = std::min(height - 1, y + hk);
            float s = 0.0f, t = 0.0f;
            for (int k = lo; k <= hi; ++k) {
                const float kw = kernel[std::size_t(k - y + hk)];
                s = s + work[std::size_t(k) * width + x] * kw;
                t = t + kw;
            }
            const float v = s / t;
            // A normalised kernel of non-negative weights stays within 0..255; other kernels keep
            // the low byte of the truncated value.
            destination[std::ptrdiff_t(y) * destinationStride + x] =
                std::uint8_t(v >= 0.0f ? truncF(v + 0.5f) : truncF(v - 0.5f));
        }
        if (!progressStep(progress))
            return;
    }
}

void separableGaussianBlur(int width, int height, const std::uint8_t* source, int sourceStride,
                           std::uint8_t* destination, int destinationStride, float sigma, const bool& enable,
                           float* work, ProgressData* progress)
{
    if (width <= 0 || height <= 0)
        return;
    if (sigma <= 0.0f) {
        copyImage(width, height, source, sourceStride, destination, destinationStride);
        return;
    }
    if (height < 4 || width < 4 || sigma < 0.5f) {
        std::vector<float> kernel;
        gaussianKernel(kernel, 255, sigma);
        convolveSeparable(width, height, source, sourceStride, destination, destinationStride, kernel, enable,
                          work, progress);
        return;
    }
    ProgressStage stage(progress);
    if (progress)
        progress->setTotal(height + width);
    std::unique_ptr<float[]> owned;
    if (!work) {
        owned.reset(new float[std::size_t(width) * std::size_t(height)]());
        work = owned.get();
    }
    const double s = sigma;
    const double q = s >= 2.5 ? 0.98711 * s - 0.96330 : 3.97156 - 4.14554 * std::sqrt(1.0 - 0.26891 * s);
    // NaN and sigmas beyond 32 bits give a negative conversion: no extension then.
    const std::int32_t p = std::min(std::max(truncF(3.0f * sigma + 0.5f), 0), kMaxExtension);
    const int n = std::max(width, height);
    std::vector<double> line((std::size_t(n) + std::size_t(p)) * kColumns, 0.0);
    std::vector<double> x(std::size_t(n) * kColumns, 0.0);

    if (!enable) {
        copyImage(width, height, source, sourceStride, destination, destinationStride);
        if (progress)
            progress->step(height + width);
        return;
    }
    const double b0 = 1.57825 + 2.44413 * q + 1.4281 * q * q + 0.422205 * q * q * q;
    Coefficients k;
    k.c1 = (2.44413 * q + 2.85619 * q * q + 1.26661 * q * q * q) / b0;
    k.c2 = -(1.4281 * q * q + 1.26661 * q * q * q) / b0;
    k.c3 = 0.422205 * q * q * q / b0;
    k.S = k.c1 + k.c2 + k.c3;
    k.B = 1.0 - k.S;

    // Lines go through the filter eight at a time; a last block with fewer lines repeats its last
    // line in the spare slots, whose results are dropped.
    for (int y0 = 0; y0 < height; y0 += kLines) {
        const std::uint8_t* rows[kLines];
        float* outs[kLines];
        for (int j = 0; j < kLines; ++j) {
            const int y = std::min(y0 + j, height - 1);
            rows[j] = source + std::ptrdiff_t(y) * sourceStride;
            outs[j] = work + std::size_t(y) * width;
        }
        for (int i = 0; i < width; ++i)
            for (int j = 0; j < kLines; ++j)
                x[std::size_t(i) * kLines + std::size_t(j)] = rows[j][i];
        blockFilter<kLines>(k, x.data(), width, p, line.data());
        // Spare slots repeat the last row, which takes the same values again.
        for (int i = 0; i < width; ++i)
            for (int j = 0; j < kLines; ++j)
                outs[j][i] = float(line[std::size_t(i) * kLines + std::size_t(j)]);
        for (int j = 0; j < kLines && y0 + j < height; ++j)
            if (!progressStep(progress))
                return;
    }
    for (int c0 = 0; c0 < width; c0 += kColumns) {
        for (int i = 0; i < height; ++i) {
            const float* row = work + std::size_t(i) * width;
            double* xi = x.data() + std::size_t(i) * kColumns;
            if (c0 + kColumns <= width) {
                for (int j = 0; j < kColumns; ++j)
                    xi[j] = row[c0 + j];
            } else {
                for (int j = 0; j < kColumns; ++j)
                    xi[j] = row[std::min(c0 + j, width - 1)];
            }
        }
        blockFilter<kColumns>(k, x.data(), height, p, line.data());
        const int lines = std::min(kColumns, width - c0);
        for (int i = 0; i < height; ++i) {
            std::uint8_t* out = destination + std::ptrdiff_t(i) * destinationStride + c0;
            for (int j = 0; j < lines; ++j) {
                const double v = line[std::size_t(i) * kColumns + std::size_t(j)];
                const std::int32_t r = v >= 0.0 ? truncD(v + 0.5) : truncD(v - 0.5);
                out[j] = std::uint8_t(std::min(std::max(r, 0), 255));
            }
        }
        for (int j = 0; j < lines; ++j)
            if (!progressStep(progress))
                return;
    }
}

} // namespace Zenfa::DataStorage
