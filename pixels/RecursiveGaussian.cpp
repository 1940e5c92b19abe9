#include "pixels/RecursiveGaussian.h"

#include "frame/ProgressData.h"
#include "frame/RoundHalfAwayIndefinite.h"
#include "pixels/DataConvert.h"
#include "pixels/OperatorRows.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <memory>

// Last, so that the standard headers above keep their own settings.
#include "pixels/FloatOrder.h"

namespace Zenfa::DataStorage {

namespace {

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

// One line alone: x holds the n samples; w receives the n results and needs room for the p
// extension samples behind them. The vector roads below give the same values bit for bit.
void lineFilter(const Coefficients& k, const double* x, int n, int p, double* w)
{
    w[0] = x[0];
    w[1] = k.B * x[1] + k.S * x[0];
    w[2] = (k.c2 + k.c3) * x[0] + k.B * x[2] + k.c1 * w[1];
    for (std::ptrdiff_t i = 3; i < n; ++i)
        w[i] = k.c3 * w[i - 3] + k.c2 * w[i - 2] + k.B * x[i] + k.c1 * w[i - 1];
    for (std::ptrdiff_t i = n; i < std::ptrdiff_t(n) + p; ++i)
        w[i] = k.c3 * w[i - 3] + k.c2 * w[i - 2] + k.B * x[n - 1] + k.c1 * w[i - 1];
    const std::ptrdiff_t e = std::ptrdiff_t(n) + p - 1;
    w[e - 1] = k.B * w[e - 1] + k.S * w[e];
    w[e - 2] = (k.c2 + k.c3) * w[e] + k.B * w[e - 2] + k.c1 * w[e - 1];
    for (std::ptrdiff_t i = e - 3; i >= 0; --i)
        w[i] = k.c3 * w[i + 3] + k.c2 * w[i + 2] + k.B * w[i] + k.c1 * w[i + 1];
}

// The scalar road, one line at a time.
void blurLines(const Coefficients& k, int width, int height, const std::uint8_t* source, int sourceStride,
               std::uint8_t* destination, int destinationStride, float* work, std::int32_t p,
               ProgressData* progress)
{
    const std::size_t n = std::size_t(std::max(width, height));
    std::vector<double> x(n), w(n + std::size_t(p));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = source + std::ptrdiff_t(y) * sourceStride;
        for (int i = 0; i < width; ++i)
            x[std::size_t(i)] = row[i];
        lineFilter(k, x.data(), width, p, w.data());
        float* out = work + std::size_t(y) * width;
        for (int i = 0; i < width; ++i)
            out[i] = float(w[std::size_t(i)]);
        if (!progressStep(progress))
            return;
    }
    for (int c = 0; c < width; ++c) {
        for (int i = 0; i < height; ++i)
            x[std::size_t(i)] = work[std::size_t(i) * width + std::size_t(c)];
        lineFilter(k, x.data(), height, p, w.data());
        for (int i = 0; i < height; ++i)
            // Clamped to 0..255; NaN and values beyond 32 bits round to INT_MIN and so give 0.
            destination[std::ptrdiff_t(i) * destinationStride + c] =
                std::uint8_t(std::clamp(roundHalfAwayIndefinite(w[std::size_t(i)]), 0, 255));
        if (!progressStep(progress))
            return;
    }
}

// The vector roads filter L lines together with the recursion's state held in registers: sample
// i of a block is a Lanes, line j in lane j % V of v[j / V]. The arithmetic is written in the
// compiler's generic vectors, so that one source serves the SSE2 baseline (two lanes to a
// register, eight lines) and, compiled again for AVX, four lanes to a register (twelve lines: three
// registers to a state, so that the three states, the coefficients and a sample fit the sixteen
// registers, and three chains in flight cover the latency of a step). With AVX-512, eight lanes to
// a register and twenty-four lines, again three registers to a state: half the instructions for the
// same arithmetic. Each line sees exactly the operations of lineFilter: no contraction
// (FloatOrder.h, which also keeps AVX-512's fused multiply-add out), and AVX brings none.

// A register's lanes aligned to their whole size, stated so that it holds whatever a function is
// compiled for (without AVX the compiler would give a 32-byte vector only 16). No smaller alignment
// will do: clang takes a reference to a vector (the conversions' parameters below) to be aligned to
// the vector's size whatever its typedef says, and loads through it with an instruction that
// faults on a state off that boundary, as the stack places a state of a less aligned type.
typedef double Doubles4 __attribute__((vector_size(32), aligned(32)));
// Eight lanes for AVX-512, used only by its own road.
typedef double Doubles8 __attribute__((vector_size(64), aligned(64)));
typedef float Floats8u __attribute__((vector_size(32), aligned(4), may_alias));
typedef float Floats4 __attribute__((vector_size(16)));
typedef std::int32_t Ints4 __attribute__((vector_size(16)));
// Unaligned form for the work buffer's rows.
typedef float Floats4u __attribute__((vector_size(16), aligned(4), may_alias));

typedef float Floats8 __attribute__((vector_size(32)));
typedef std::int32_t Ints8 __attribute__((vector_size(32)));

// The register of V lanes (a type, not a template argument, so that it keeps its alignment).
template <int V> struct DoublesOf;
template <> struct DoublesOf<4> {
    using type = Doubles4;
};
template <> struct DoublesOf<8> {
    using type = Doubles8;
};

template <int L, int V = 4> struct Lanes {
    using D = typename DoublesOf<V>::type;
    static_assert(L % V == 0, "lines come in whole registers");
    static_assert(alignof(D) == sizeof(D), "a state is aligned as the code that reaches it assumes");
    D v[L / V];
};

// The samples of the backward sweep between two calls of its settle.
constexpr int kSettleStretch = 48;

template <int L, int V = 4> struct Sweeps {
    static constexpr int R = L / V;
    using State = DataStorage::Lanes<L, V>;
    using D = typename State::D;
    D c1, c2, c3, B, S, c23;

    explicit Sweeps(const Coefficients& k)
    {
        const double c23k = k.c2 + k.c3;
        for (int j = 0; j < V; ++j) {
            c1[j] = k.c1;
            c2[j] = k.c2;
            c3[j] = k.c3;
            B[j] = k.B;
            S[j] = k.S;
            c23[j] = c23k;
        }
    }

    // Register j of a sample: held, or made by x(j, out) where it is needed, so that a sample being
    // widened takes one register at a time.
    static void lane(const State& x, int j, D& out) { out = x.v[j]; }
    template <class Make> static void lane(const Make& x, int j, D& out) { x(j, out); }

    // One step of the recursion over every line: o, m, y are the states three, two and one
    // samples back; the new state takes the place of the oldest, o.
    template <class X> void step(State& o, const State& m, const State& y, const X& x) const
    {
        for (int j = 0; j < R; ++j) {
            D xj;
            lane(x, j, xj);
            o.v[j] = c3 * o.v[j] + c2 * m.v[j] + B * xj + c1 * y.v[j];
        }
    }

    // count steps on from the states a, b, c (oldest first) with the samples sample(k), k = 0 ..
    // count - 1, handing each new state to put(k, state); a, b, c end as the last three states.
    // Three steps at a time, each writing over the oldest state, so that no state moves.
    template <class Sample, class Put>
    void run(State& a, State& b, State& c, std::ptrdiff_t count, const Sample& sample, const Put& put) const
    {
        std::ptrdiff_t k = 0;
        for (; k + 3 <= count; k += 3) {
            step(a, b, c, sample(k));
            put(k, a);
            step(b, c, a, sample(k + 1));
            put(k + 1, b);
            step(c, a, b, sample(k + 2));
            put(k + 2, c);
        }
        for (; k < count; ++k) {
            step(a, b, c, sample(k));
            put(k, a);
            const State t = a;
            a = b;
            b = c;
            c = t;
        }
    }

    // The first three states of a sweep from the edge sample e0 and the next two, e1 and e2.
    void start(const State& e0, const State& e1, const State& e2, State& a, State& b, State& c) const
    {
        for (int j = 0; j < R; ++j) {
            a.v[j] = e0.v[j];
            b.v[j] = B * e1.v[j] + S * a.v[j];
            c.v[j] = c23 * a.v[j] + B * e2.v[j] + c1 * b.v[j];
        }
    }

    // Forward over the n samples whose registers load(i, j, out) gives, on into the extension with
    // sample n - 1 repeated; w receives all n + p states.
    template <class Load> void forward(const Load& load, int n, int p, State* w) const
    {
        const auto whole = [&load](int i) {
            State x;
            for (int j = 0; j < R; ++j)
                load(i, j, x.v[j]);
            return x;
        };
        State a, b, c;
        start(whole(0), whole(1), whole(2), a, b, c);
        w[0] = a;
        w[1] = b;
        w[2] = c;
        run(
            a, b, c, n - 3,
            [&load](std::ptrdiff_t k) { return [&load, i = int(k + 3)](int j, D& out) { load(i, j, out); }; },
            [w](std::ptrdiff_t k, const State& s) { w[k + 3] = s; });
        const State last = whole(n - 1);
        run(
            a, b, c, p, [&last](std::ptrdiff_t) -> const State& { return last; },
            [w, n](std::ptrdiff_t k, const State& s) { w[n + k] = s; });
    }

    // Backward from the end of the extension over the forward states in w; store(i, results)
    // receives the results of the n samples, last first, and settle(lo, hi) hears after each
    // stretch of them that the results of samples lo .. hi - 1 are all stored. Work that needs many
    // registers belongs in settle: in store it would push the states out of their registers.
    template <class Store, class Settle>
    void backward(int n, int p, const State* w, const Store& store, const Settle& settle) const
    {
        const std::ptrdiff_t e = std::ptrdiff_t(n) + p - 1;
        State a, b, c;
        start(w[e], w[e - 1], w[e - 2], a, b, c);
        if (e < n)
            store(int(e), a);
        if (e - 1 < n)
            store(int(e - 1), b);
        if (e - 2 < n)
            store(int(e - 2), c);
        // From e - 3 down to n without results, then from n - 1 (or e - 3 if lower) down to 0.
        const std::ptrdiff_t top = std::min<std::ptrdiff_t>(e - 3, n - 1);
        run(
            a, b, c, e - 3 - top, [w, e](std::ptrdiff_t k) -> const State& { return w[e - 3 - k]; },
            [](std::ptrdiff_t, const State&) {});
        int settled = n;
        if (e - 2 < n) {
            settle(int(e - 2), settled);
            settled = int(e - 2);
        }
        // Stretches of a multiple of three steps, so that the states keep their places between them.
        constexpr std::ptrdiff_t kStretch = kSettleStretch;
        for (std::ptrdiff_t k0 = 0; k0 <= top;) {
            const std::ptrdiff_t from = top - k0, count = std::min(kStretch, from + 1);
            run(
                a, b, c, count, [w, from](std::ptrdiff_t k) -> const State& { return w[from - k]; },
                [&store, from](std::ptrdiff_t k, const State& s) { store(int(from - k), s); });
            k0 += count;
            settle(int(top - k0 + 1), settled);
            settled = int(top - k0 + 1);
        }
    }
};

// Four rows of bytes, interleaved sample by sample.
void interleaveRows4(const std::uint8_t* const* rows, int width, std::uint8_t* out)
{
    int i = 0;
    for (; i + 16 <= width; i += 16) {
        __m128i r[4];
        for (int j = 0; j < 4; ++j)
            r[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[j] + i));
        const __m128i a0 = _mm_unpacklo_epi8(r[0], r[1]), a1 = _mm_unpackhi_epi8(r[0], r[1]);
        const __m128i a2 = _mm_unpacklo_epi8(r[2], r[3]), a3 = _mm_unpackhi_epi8(r[2], r[3]);
        std::uint8_t* o = out + std::size_t(i) * 4;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_unpacklo_epi16(a0, a2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 16), _mm_unpackhi_epi16(a0, a2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32), _mm_unpacklo_epi16(a1, a3));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 48), _mm_unpackhi_epi16(a1, a3));
    }
    for (; i < width; ++i)
        for (int j = 0; j < 4; ++j)
            out[std::size_t(i) * 4 + std::size_t(j)] = rows[j][i];
}

// Eight rows of bytes, interleaved sample by sample.
void interleaveRows8(const std::uint8_t* const* rows, int width, std::uint8_t* out)
{
    int i = 0;
    for (; i + 16 <= width; i += 16) {
        __m128i r[8];
        for (int j = 0; j < 8; ++j)
            r[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[j] + i));
        __m128i a[8], b[8];
        for (int j = 0; j < 4; ++j) {
            a[2 * j] = _mm_unpacklo_epi8(r[2 * j], r[2 * j + 1]);
            a[2 * j + 1] = _mm_unpackhi_epi8(r[2 * j], r[2 * j + 1]);
        }
        // Pairs of lines 0-1 with 2-3 and 4-5 with 6-7, then fours of lines 0-3 with 4-7.
        for (int h = 0; h < 2; ++h)
            for (int j = 0; j < 2; ++j) {
                b[4 * h + 2 * j] = _mm_unpacklo_epi16(a[4 * h + j], a[4 * h + 2 + j]);
                b[4 * h + 2 * j + 1] = _mm_unpackhi_epi16(a[4 * h + j], a[4 * h + 2 + j]);
            }
        std::uint8_t* o = out + std::size_t(i) * 8;
        for (int q = 0; q < 4; ++q) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32 * q), _mm_unpacklo_epi32(b[q], b[4 + q]));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 32 * q + 16), _mm_unpackhi_epi32(b[q], b[4 + q]));
        }
    }
    for (; i < width; ++i)
        for (int j = 0; j < 8; ++j)
            out[std::size_t(i) * 8 + std::size_t(j)] = rows[j][i];
}

// Conversions of four lanes by the processor's own instructions, taken as one on AVX where the
// generic vectors' conversions would be split in two; the truncating one gives INT_MIN for NaN and
// values beyond 32 bits, which the generic conversion leaves undefined.
struct Sse2Conversions {
    static constexpr int V = 4;
    static __m128i truncate(const Doubles4& v)
    {
        const __m128i lo = _mm_cvttpd_epi32(__m128d(__builtin_shufflevector(v, v, 0, 1)));
        const __m128i hi = _mm_cvttpd_epi32(__m128d(__builtin_shufflevector(v, v, 2, 3)));
        return _mm_unpacklo_epi64(lo, hi);
    }
    static void widen(const float* p, Doubles4& out)
    {
        out = __builtin_convertvector(Floats4(*reinterpret_cast<const Floats4u*>(p)), Doubles4);
    }
    static void widen(__m128i v, Doubles4& out) { out = __builtin_convertvector(Ints4(v), Doubles4); }
    static void widenBytes(const std::uint8_t* p, Doubles4& out)
    {
        std::int32_t four;
        std::memcpy(&four, p, 4);
        const __m128i zero = _mm_setzero_si128();
        widen(_mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero), out);
    }
    static void narrow(const Doubles4& v, float* p)
    {
        *reinterpret_cast<Floats4u*>(p) = __builtin_convertvector(v, Floats4);
    }
};

struct AvxConversions {
    static constexpr int V = 4;
    __attribute__((target("avx"))) static __m128i truncate(const Doubles4& v)
    {
        return _mm256_cvttpd_epi32(__m256d(v));
    }
    __attribute__((target("avx"))) static void widen(const float* p, Doubles4& out)
    {
        out = Doubles4(_mm256_cvtps_pd(_mm_loadu_ps(p)));
    }
    __attribute__((target("avx"))) static void widen(__m128i v, Doubles4& out)
    {
        out = Doubles4(_mm256_cvtepi32_pd(v));
    }
    __attribute__((target("avx"))) static void widenBytes(const std::uint8_t* p, Doubles4& out)
    {
        std::int32_t four;
        std::memcpy(&four, p, 4);
        widen(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(four)), out);
    }
    __attribute__((target("avx"))) static void narrow(const Doubles4& v, float* p)
    {
        _mm_storeu_ps(p, _mm256_cvtpd_ps(__m256d(v)));
    }
};

// Eight lanes, a sample's bytes from a group of eight interleaved rows; the truncating conversion
// hands its eight results on as two registers of four.
struct Avx512Conversions {
    static constexpr int V = 8;
    __attribute__((target("avx512f"))) static void truncate(const Doubles8& v, __m128i* out)
    {
        // The intrinsic's undefined pass-through register draws a false warning from the compiler;
        // with every lane selected the zero one changes nothing.
        const __m256i t = __m256i(__builtin_ia32_cvttpd2dq512_mask(__v8df(v), __v8si(_mm256_setzero_si256()),
                                                                   __mmask8(0xff), _MM_FROUND_CUR_DIRECTION));
        out[0] = _mm256_castsi256_si128(t);
        out[1] = _mm256_extracti128_si256(t, 1);
    }
    __attribute__((target("avx512f"))) static void widen(const float* p, Doubles8& out)
    {
        out = __builtin_convertvector(Floats8(*reinterpret_cast<const Floats8u*>(p)), Doubles8);
    }
    __attribute__((target("avx512f"))) static void widenBytes(const std::uint8_t* p, Doubles8& out)
    {
        const __m128i eight = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
        out = __builtin_convertvector(Ints8(_mm256_cvtepu8_epi32(eight)), Doubles8);
    }
    __attribute__((target("avx512f"))) static void narrow(const Doubles8& v, float* p)
    {
        *reinterpret_cast<Floats8u*>(p) = __builtin_convertvector(v, Floats8);
    }
};

// Inlined whole into the roads below, so that each compiles it for its own instruction set.
template <int L, class Ops>
inline void blurBlocks(const Coefficients& k, int width, int height, const std::uint8_t* source,
                       int sourceStride, std::uint8_t* destination, int destinationStride, float* work,
                       std::int32_t p, ProgressData* progress)
{
    constexpr int V = Ops::V;
    using State = Lanes<L, V>;
    using D = typename State::D;
    const Sweeps<L, V> sweeps(k);
    const int n = std::max(width, height);
    // The forward states start on a cache line, so that no register's worth straddles two.
    std::vector<State> lineStore(std::size_t(n) + std::size_t(p) + 1);
    State* const lines = reinterpret_cast<State*>((reinterpret_cast<std::uintptr_t>(lineStore.data()) + 63) &
                                                  ~std::uintptr_t(63));
    // Rows interleaved in groups of a register's lanes: group g holds the bytes of lines V g ..
    // V g + V - 1, one register's worth to a sample.
    std::vector<std::uint8_t> bytes(std::size_t(width) * L);
    std::vector<float> floats(std::size_t(n) * L);

    // Rows. A last block with fewer rows repeats its last row in the spare slots, whose results are
    // dropped.
    for (int y0 = 0; y0 < height; y0 += L) {
        const int count = std::min(L, height - y0);
        const std::uint8_t* rows[L];
        for (int j = 0; j < L; ++j)
            rows[j] = source + std::ptrdiff_t(y0 + std::min(j, count - 1)) * sourceStride;
        const std::size_t group = std::size_t(width) * V;
        for (int g = 0; g < L / V; ++g) {
            if constexpr (V == 8)
                interleaveRows8(rows + 8 * g, width, bytes.data() + g * group);
            else
                interleaveRows4(rows + 4 * g, width, bytes.data() + g * group);
        }
        const std::uint8_t* xb = bytes.data();
        sweeps.forward(
            [xb, group](int i, int j, D& x) { Ops::widenBytes(xb + j * group + std::size_t(i) * V, x); },
            width, p, lines);
        float* f = floats.data();
        // Four samples (s: the first of them, at column i of its block) of lines h .. h + 3 into a
        // block of L columns, one transpose.
        auto scatter = [](const float* s, float* block, int i, int h) {
            __m128 r0 = _mm_loadu_ps(s), r1 = _mm_loadu_ps(s + L), r2 = _mm_loadu_ps(s + 2 * L),
                   r3 = _mm_loadu_ps(s + 3 * L);
            _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
            float* o = block + std::size_t(h) * L + i;
            _mm_storeu_ps(o, r0);
            _mm_storeu_ps(o + L, r1);
            _mm_storeu_ps(o + 2 * L, r2);
            _mm_storeu_ps(o + 3 * L, r3);
        };
        // A full block of lines goes into the full column blocks after each stretch of the backward
        // sweep, while the stretch is still in the first-level cache.
        const int fullEnd = count == L ? width / L * L : 0;
        float* const rowWork = work + std::size_t(y0) * L;
        sweeps.backward(
            width, p, lines,
            [f](int i, const State& s) {
                float* fi = f + std::size_t(i) * L;
                for (int q = 0; q < L / V; ++q)
                    Ops::narrow(s.v[q], fi + V * q);
            },
            [&](int lo, int hi) {
                for (int i = (lo + 3) / 4 * 4; i < std::min(hi, fullEnd); i += 4) {
                    float* block = rowWork + std::size_t(i / L * L) * height;
                    for (int h = 0; h < L; h += 4)
                        scatter(f + std::size_t(i) * L + h, block, i % L, h);
                }
                // The column blocks that the next stretch fills are fetched for writing now: each
                // takes a whole block of lines, far from the last, and would otherwise hold the
                // stores up while its lines come in from a shared cache or memory.
                const int next = std::min(lo, fullEnd);
                for (int c = std::max(0, lo - int(kSettleStretch)) / L * L; c < next; c += L) {
                    const char* b = reinterpret_cast<const char*>(rowWork + std::size_t(c) * height);
                    for (int q = 0; q < L * L * int(sizeof(float)); q += 64)
                        __builtin_prefetch(b + q, 1, 3);
                }
            });
        // The rest: the columns of a narrower last block, all of a block of fewer lines.
        for (int c0 = fullEnd; c0 < width; c0 += L) {
            const int cw = std::min(L, width - c0);
            float* block = work + std::size_t(c0) * height + std::size_t(y0) * cw;
            int h = 0;
            if (cw == L)
                for (; h + 4 <= count; h += 4)
                    for (int i = 0; i < L; i += 4)
                        scatter(f + std::size_t(c0 + i) * L + h, block, i, h);
            for (; h < count; ++h)
                for (int i = 0; i < cw; ++i)
                    block[std::size_t(h) * cw + std::size_t(i)] = f[std::size_t(c0 + i) * L + std::size_t(h)];
        }
        for (int j = 0; j < count; ++j)
            if (!progressStep(progress))
                return;
    }

    // Columns, each block read front to back from its part of the work buffer; a last block with
    // fewer columns is gathered with its last column repeated.
    std::vector<float> edge;
    for (int c0 = 0; c0 < width; c0 += L) {
        const int count = std::min(L, width - c0);
        const float* base = work + std::size_t(c0) * height;
        if (count < L) {
            edge.resize(std::size_t(height) * L);
            for (int i = 0; i < height; ++i)
                for (int j = 0; j < L; ++j)
                    edge[std::size_t(i) * L + std::size_t(j)] =
                        base[std::size_t(i) * count + std::size_t(std::min(j, count - 1))];
            base = edge.data();
        }
        sweeps.forward([base](int i, int j, D& x) { Ops::widen(base + std::size_t(i) * L + V * j, x); },
                       height, p, lines);
        std::uint8_t* out = destination + c0;
        const std::ptrdiff_t outStride = destinationStride;
        const float* const next = work + std::size_t(c0 + count) * height;
        const std::size_t nextCount = std::size_t(std::max(0, std::min(L, width - c0 - count)));
        sweeps.backward(
            height, p, lines,
            [out, outStride, count](int i, const State& s) {
                // v + 0.5 truncated, then saturated through 16 bits to 0..255: the same bytes as
                // the scalar road's roundHalfAwayIndefinite clamped to 0..255, negative values, NaN
                // and INT_MIN included.
                if constexpr (V == 8) {
                    // Four results to a quad, two quads to a register of 16 bits, two of those to a
                    // register of bytes; a last one alone is packed with itself.
                    constexpr int Q = L / 4, W = (Q + 1) / 2;
                    __m128i quad[Q], w16[W];
                    for (int q = 0; q < L / 8; ++q)
                        Ops::truncate(s.v[q] + 0.5, quad + 2 * q);
                    for (int g = 0; g < W; ++g)
                        w16[g] = _mm_packs_epi32(quad[2 * g], quad[std::min(2 * g + 1, Q - 1)]);
                    std::uint8_t* o = out + std::ptrdiff_t(i) * outStride;
                    if (count == L) {
                        for (int g = 0; g < W; g += 2) {
                            const __m128i b = _mm_packus_epi16(w16[g], w16[std::min(g + 1, W - 1)]);
                            if (g + 1 < W)
                                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + 8 * g), b);
                            else
                                _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 8 * g), b);
                        }
                    } else {
                        alignas(16) std::uint8_t bytes[8 * (W + 1)];
                        for (int g = 0; g < W; g += 2)
                            _mm_store_si128(reinterpret_cast<__m128i*>(bytes + 8 * g),
                                            _mm_packus_epi16(w16[g], w16[std::min(g + 1, W - 1)]));
                        std::memcpy(o, bytes, std::size_t(count));
                    }
                } else {
                    constexpr int G = (L + 4) / 8;
                    __m128i w16[G];
                    for (int g = 0; g < G; ++g) {
                        const __m128i lo = Ops::truncate(s.v[2 * g] + 0.5);
                        // A last register alone is packed with itself.
                        const int h = std::min(2 * g + 1, L / 4 - 1);
                        w16[g] = _mm_packs_epi32(lo, h > 2 * g ? Ops::truncate(s.v[h] + 0.5) : lo);
                    }
                    const __m128i b = _mm_packus_epi16(w16[0], w16[G - 1]);
                    std::uint8_t* o = out + std::ptrdiff_t(i) * outStride;
                    if (L == 16 && count == L) {
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), b);
                    } else if (L == 12 && count == L) {
                        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), b);
                        const std::int32_t four = _mm_cvtsi128_si32(_mm_srli_si128(b, 8));
                        std::memcpy(o + 8, &four, 4);
                    } else if (L == 8 && count == L) {
                        _mm_storel_epi64(reinterpret_cast<__m128i*>(o), b);
                    } else {
                        alignas(16) std::uint8_t bytes[16];
                        _mm_store_si128(reinterpret_cast<__m128i*>(bytes), b);
                        std::memcpy(o, bytes, std::size_t(count));
                    }
                }
            },
            [next, nextCount](int lo, int hi) {
                // The next block's part of the work buffer for the same samples, fetched while this
                // sweep has no reads of its own there, so that the next forward sweep finds it near.
                const char* b = reinterpret_cast<const char*>(next + std::size_t(lo) * nextCount);
                const std::size_t bytes = std::size_t(hi - lo) * nextCount * sizeof(float);
                for (std::size_t q = 0; q < bytes; q += 64)
                    __builtin_prefetch(b + q, 0, 3);
            });
        for (int j = 0; j < count; ++j)
            if (!progressStep(progress))
                return;
    }
}

__attribute__((flatten)) void blurBlocksSse2(const Coefficients& k, int width, int height,
                                             const std::uint8_t* source, int sourceStride,
                                             std::uint8_t* destination, int destinationStride, float* work,
                                             std::int32_t p, ProgressData* progress)
{
    blurBlocks<8, Sse2Conversions>(k, width, height, source, sourceStride, destination, destinationStride,
                                   work, p, progress);
}

__attribute__((target("avx512f"), flatten)) void blurBlocksAvx512(const Coefficients& k, int width,
                                                                  int height, const std::uint8_t* source,
                                                                  int sourceStride, std::uint8_t* destination,
                                                                  int destinationStride, float* work,
                                                                  std::int32_t p, ProgressData* progress)
{
    blurBlocks<24, Avx512Conversions>(k, width, height, source, sourceStride, destination, destinationStride,
                                      work, p, progress);
}

__attribute__((target("avx"), flatten)) void blurBlocksAvx(const Coefficients& k, int width, int height,
                                                           const std::uint8_t* source, int sourceStride,
                                                           std::uint8_t* destination, int destinationStride,
                                                           float* work, std::int32_t p,
                                                           ProgressData* progress)
{
    blurBlocks<12, AvxConversions>(k, width, height, source, sourceStride, destination, destinationStride,
                                   work, p, progress);
}

std::atomic<bool> sse2Forced{false}, avxForced{false};

bool avxUsable()
{
    return processorHasAvx() && !sse2Forced.load(std::memory_order_relaxed);
}

bool avx512Usable()
{
    return processorHasAvx512() && avxUsable() && !avxForced.load(std::memory_order_relaxed);
}

} // namespace

void forceSse2Blur(bool on)
{
    sse2Forced.store(on, std::memory_order_relaxed);
}

void forceAvxBlur(bool on)
{
    avxForced.store(on, std::memory_order_relaxed);
}

int gaussianKernel(std::vector<float>& kernel, int maxSize, float sigma)
{
    const float six = 6.0f * sigma;
    const std::int32_t n = roundHalfAwayIndefinite(six);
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
            destination[std::ptrdiff_t(y) * destinationStride + x] = std::uint8_t(roundHalfAwayIndefinite(v));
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
    // NaN and sigmas beyond 32 bits round to INT_MIN, negative sigmas to at most 0: no extension
    // then.
    const std::int32_t p = std::min(std::max(roundHalfAwayIndefinite(3.0f * sigma), 0), kMaxExtension);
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

    if (Simd::scalarRowsForced())
        blurLines(k, width, height, source, sourceStride, destination, destinationStride, work, p, progress);
    else if (avx512Usable())
        blurBlocksAvx512(k, width, height, source, sourceStride, destination, destinationStride, work, p,
                         progress);
    else if (avxUsable())
        blurBlocksAvx(k, width, height, source, sourceStride, destination, destinationStride, work, p,
                      progress);
    else
        blurBlocksSse2(k, width, height, source, sourceStride, destination, destinationStride, work, p,
                       progress);
}

} // namespace Zenfa::DataStorage
