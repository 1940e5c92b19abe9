#include "engine/FFT2D.h"

#include "pixels/DataConvert.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

// The butterflies read the input in bit-reversed order and use one twiddle per block: block k
// of a radix-4 stage turns by omega = table[k] (and omega^2, omega^3); because the table is in
// bit-reversed order, the same prefix serves every stage and every smaller size. The stages
// span 1, 4, 16, ... elements; a length that is not a power of four ends with one radix-2 stage
// over the whole length, whose only block has the twiddle 1.
//
// Two vector roads compute the butterflies: SSE2, one complex number a register (real part in the
// low lane), and AVX, two complex numbers a register, taken after a processor check. Every product
// and sum is the one the scalar form (a + bi)(c + di) = (ac - bd) + (ad + bc)i computes, in the
// same order and without fused operations, so both roads give the same bits.

namespace {

using Vec = __m128d;

inline Vec load(const double* p)
{
    return _mm_loadu_pd(p);
}
inline void store(double* p, Vec v)
{
    _mm_storeu_pd(p, v);
}
inline Vec swapParts(Vec v)
{
    return _mm_shuffle_pd(v, v, 1);
}

// A factor w = wr + wi i held as (wr, wr) and (-wi, wi), so that w y costs two products and a sum:
// (wr yr + (-wi) yi, wr yi + wi yr), where x + (-y) rounds exactly like x - y.
struct Twiddle {
    Vec re, im;
};

inline Twiddle prepare(double wr, double wi)
{
    return {_mm_set1_pd(wr), _mm_set_pd(wi, -wi)};
}

inline Vec mul(Vec y, const Twiddle& w)
{
    return _mm_add_pd(_mm_mul_pd(y, w.re), _mm_mul_pd(swapParts(y), w.im));
}

// The three powers by which block k of a radix-4 stage turns its outputs 1, 2 and 3.
struct BlockTwiddles {
    Twiddle w1, w2, w3;
};

// Block k's omega is (cos, S sin) of table pair k; its square and cube are computed from it, not
// read, so that one table prefix serves every size.
template <int S> BlockTwiddles blockTwiddles(const double* w, int k)
{
    const double w1r = w[2 * k];
    const double w1i = S > 0 ? w[2 * k + 1] : -w[2 * k + 1];
    const double w2r = w1r * w1r - w1i * w1i, w2i = 2 * w1r * w1i;
    const double w3r = w1r * w2r - w1i * w2i, w3i = w1r * w2i + w1i * w2r;
    return {prepare(w1r, w1i), prepare(w2r, w2i), prepare(w3r, w3i)};
}

// The block twiddles of one transform length are the same for every row, so a pass along rows
// derives them once into a table on the stack; blocks past its end (rows longer than
// 4 kTableBlocks elements) are derived where they are used.
constexpr int kTableBlocks = 256;

template <int S> struct BlockTable {
    BlockTwiddles entries[kTableBlocks];
    int count = 0;
    const double* w = nullptr;

    BlockTable(const double* table, int blocks) : count(std::min(blocks, kTableBlocks)), w(table)
    {
        for (int k = 0; k < count; ++k)
            entries[k] = blockTwiddles<S>(w, k);
    }
    BlockTwiddles operator[](int k) const { return k < count ? entries[k] : blockTwiddles<S>(w, k); }
};

// One radix-4 butterfly on four complex values, in place.
template <int S, bool Twiddled>
inline void butterfly4(double* p0, double* p1, double* p2, double* p3, const BlockTwiddles& t)
{
    const Vec a0 = load(p0), a1 = load(p1), a2 = load(p2), a3 = load(p3);
    const Vec x0 = _mm_add_pd(a0, a1), x1 = _mm_sub_pd(a0, a1);
    const Vec x2 = _mm_add_pd(a2, a3), x3 = _mm_sub_pd(a2, a3);
    // i x3 = (-x3i, x3r); with s = (x3i, -x3r) = -i x3, sign - gives y1 = x1 - i x3 = x1 + s and
    // y3 = x1 + i x3 = x1 - s; sign + swaps them.
    const Vec s = _mm_xor_pd(swapParts(x3), _mm_set_pd(-0.0, 0.0));
    const Vec y1 = S < 0 ? _mm_add_pd(x1, s) : _mm_sub_pd(x1, s);
    const Vec y3 = S < 0 ? _mm_sub_pd(x1, s) : _mm_add_pd(x1, s);
    const Vec y2 = _mm_sub_pd(x0, x2);
    store(p0, _mm_add_pd(x0, x2));
    if (Twiddled) {
        store(p1, mul(y1, t.w1));
        store(p2, mul(y2, t.w2));
        store(p3, mul(y3, t.w3));
    } else {
        store(p1, y1);
        store(p2, y2);
        store(p3, y3);
    }
}

// The final radix-2 stage: (p, q) becomes (p + q, p - q).
inline void butterfly2(double* p, double* q)
{
    const Vec a = load(p), b = load(q);
    store(p, _mm_add_pd(a, b));
    store(q, _mm_sub_pd(a, b));
}

template <int S> void rowButterflies(double* d, int n, const BlockTable<S>& table)
{
    const BlockTwiddles none{};
    int len = 1;
    for (; 4 * len <= n; len *= 4) {
        const int blocks = n / (4 * len);
        const int step = 2 * len;
        for (int j = 0; j < len; ++j) {
            double* p = d + 2 * j;
            butterfly4<S, false>(p, p + step, p + 2 * step, p + 3 * step, none);
        }
        for (int k = 1; k < blocks; ++k) {
            const BlockTwiddles t = table[k];
            double* b = d + 8 * len * k;
            for (int j = 0; j < len; ++j) {
                double* p = b + 2 * j;
                butterfly4<S, true>(p, p + step, p + 2 * step, p + 3 * step, t);
            }
        }
    }
    if (len < n) {
        for (int j = 0; j < len; ++j)
            butterfly2(d + 2 * j, d + 2 * (j + len));
    }
}

template <int S, bool Twiddled>
void rowQuartet(double* r0, double* r1, double* r2, double* r3, int length, const BlockTwiddles& t)
{
    for (int e = 0; e < length; e += 2)
        butterfly4<S, Twiddled>(r0 + e, r1 + e, r2 + e, r3 + e, t);
}

template <int S> void acrossRowButterflies(int n, int length, double** a, const double* w)
{
    const BlockTwiddles none{};
    int len = 1;
    for (; 4 * len <= n; len *= 4) {
        const int blocks = n / (4 * len);
        for (int j = 0; j < len; ++j)
            rowQuartet<S, false>(a[j], a[j + len], a[j + 2 * len], a[j + 3 * len], length, none);
        for (int k = 1; k < blocks; ++k) {
            double** b = a + 4 * len * k;
            const BlockTwiddles t = blockTwiddles<S>(w, k);
            for (int j = 0; j < len; ++j)
                rowQuartet<S, true>(b[j], b[j + len], b[j + 2 * len], b[j + 3 * len], length, t);
        }
    }
    if (len < n) {
        for (int j = 0; j < len; ++j) {
            double* p = a[j];
            double* q = a[j + len];
            for (int e = 0; e < length; e += 2)
                butterfly2(p + e, q + e);
        }
    }
}

// Steps r, the bit reversal of a counter over log2(n) bits, to the reversal of the next value.
inline int nextReversed(int r, int n)
{
    int bit = n >> 1;
    while (r & bit) {
        r ^= bit;
        bit >>= 1;
    }
    return r | bit;
}

inline void swapComplex(double* d, int i, int r)
{
    const Vec x = load(d + 2 * i), y = load(d + 2 * r);
    store(d + 2 * i, y);
    store(d + 2 * r, x);
}

// Builds the table for nw doubles (nw / 2 pairs): pair m holds (cos, sin) of 2 pi m / (2 nw).
void makeTwiddles(int nw, int* ip, double* w)
{
    ip[0] = nw;
    ip[1] = 1;
    if (nw <= 2)
        return;
    const int nwh = nw >> 1;
    const double delta = std::atan(1.0) / nwh;
    w[0] = 1;
    w[1] = 0;
    w[nwh] = std::cos(delta * nwh);
    w[nwh + 1] = w[nwh];
    for (int j = 2; j < nwh; j += 2) {
        const double x = std::cos(delta * j);
        const double y = std::sin(delta * j);
        w[j] = x;
        w[j + 1] = y;
        w[nw - j] = y;
        w[nw - j + 1] = x;
    }
    bitReverseTable(nw, w);
}

// The AVX road. Its functions carry their own target so that the rest of the program keeps the
// SSE2 baseline; they run only when avxUsable() holds.
#define FFT_AVX __attribute__((target("avx")))

using Vec2 = __m256d;

FFT_AVX inline Vec2 load2(const double* p)
{
    return _mm256_loadu_pd(p);
}
FFT_AVX inline void store2(double* p, Vec2 v)
{
    _mm256_storeu_pd(p, v);
}
FFT_AVX inline Vec2 swapParts2(Vec2 v)
{
    return _mm256_permute_pd(v, 0x5);
}

struct Twiddle2 {
    Vec2 re, im;
};

struct BlockTwiddles2 {
    Twiddle2 w1, w2, w3;
};

// The same factors for both numbers of a register.
FFT_AVX inline BlockTwiddles2 broadcast(const BlockTwiddles& t)
{
    return {{_mm256_broadcast_pd(&t.w1.re), _mm256_broadcast_pd(&t.w1.im)},
            {_mm256_broadcast_pd(&t.w2.re), _mm256_broadcast_pd(&t.w2.im)},
            {_mm256_broadcast_pd(&t.w3.re), _mm256_broadcast_pd(&t.w3.im)}};
}

FFT_AVX inline Twiddle2 join(const Twiddle& low, const Twiddle& high)
{
    return {_mm256_insertf128_pd(_mm256_castpd128_pd256(low.re), high.re, 1),
            _mm256_insertf128_pd(_mm256_castpd128_pd256(low.im), high.im, 1)};
}

// The factors of block `low` for the lower number of a register and of block `high` for the upper.
FFT_AVX inline BlockTwiddles2 join(const BlockTwiddles& low, const BlockTwiddles& high)
{
    return {join(low.w1, high.w1), join(low.w2, high.w2), join(low.w3, high.w3)};
}

FFT_AVX inline Vec2 mul2(Vec2 y, const Twiddle2& w)
{
    return _mm256_add_pd(_mm256_mul_pd(y, w.re), _mm256_mul_pd(swapParts2(y), w.im));
}

enum class Turn { None, All, UpperOnly };

// butterfly4 on the two numbers of each register at once. UpperOnly turns only the upper numbers:
// the lower ones belong to block 0, whose factor 1 must not round anything (a product by 1 + 0i
// could change the sign of a zero).
template <int S, Turn T>
FFT_AVX inline void butterfly4x2(Vec2& a0, Vec2& a1, Vec2& a2, Vec2& a3, const BlockTwiddles2& t)
{
    const Vec2 x0 = _mm256_add_pd(a0, a1), x1 = _mm256_sub_pd(a0, a1);
    const Vec2 x2 = _mm256_add_pd(a2, a3), x3 = _mm256_sub_pd(a2, a3);
    const Vec2 s = _mm256_xor_pd(swapParts2(x3), _mm256_set_pd(-0.0, 0.0, -0.0, 0.0));
    const Vec2 y1 = S < 0 ? _mm256_add_pd(x1, s) : _mm256_sub_pd(x1, s);
    const Vec2 y3 = S < 0 ? _mm256_sub_pd(x1, s) : _mm256_add_pd(x1, s);
    const Vec2 y2 = _mm256_sub_pd(x0, x2);
    a0 = _mm256_add_pd(x0, x2);
    if (T == Turn::None) {
        a1 = y1;
        a2 = y2;
        a3 = y3;
    } else if (T == Turn::All) {
        a1 = mul2(y1, t.w1);
        a2 = mul2(y2, t.w2);
        a3 = mul2(y3, t.w3);
    } else {
        a1 = _mm256_blend_pd(y1, mul2(y1, t.w1), 0xC);
        a2 = _mm256_blend_pd(y2, mul2(y2, t.w2), 0xC);
        a3 = _mm256_blend_pd(y3, mul2(y3, t.w3), 0xC);
    }
}

template <int S, Turn T>
FFT_AVX inline void butterfly4x2(double* p0, double* p1, double* p2, double* p3, const BlockTwiddles2& t)
{
    Vec2 a0 = load2(p0), a1 = load2(p1), a2 = load2(p2), a3 = load2(p3);
    butterfly4x2<S, T>(a0, a1, a2, a3, t);
    store2(p0, a0);
    store2(p1, a1);
    store2(p2, a2);
    store2(p3, a3);
}

FFT_AVX inline void butterfly2x2(double* p, double* q)
{
    const Vec2 a = load2(p), b = load2(q);
    store2(p, _mm256_add_pd(a, b));
    store2(q, _mm256_sub_pd(a, b));
}

// The first stage of a row (blocks of 4 adjacent numbers, one factor each) takes blocks k and
// k + 1 together: the numbers of block k go to the lower halves of four registers, those of
// block k + 1 to the upper halves.
template <int S, Turn T> FFT_AVX inline void firstStagePair(double* b, const BlockTwiddles2& t)
{
    const Vec2 q0 = load2(b), q1 = load2(b + 4), q2 = load2(b + 8), q3 = load2(b + 12);
    Vec2 a0 = _mm256_permute2f128_pd(q0, q2, 0x20);
    Vec2 a1 = _mm256_permute2f128_pd(q0, q2, 0x31);
    Vec2 a2 = _mm256_permute2f128_pd(q1, q3, 0x20);
    Vec2 a3 = _mm256_permute2f128_pd(q1, q3, 0x31);
    butterfly4x2<S, T>(a0, a1, a2, a3, t);
    store2(b, _mm256_permute2f128_pd(a0, a1, 0x20));
    store2(b + 4, _mm256_permute2f128_pd(a2, a3, 0x20));
    store2(b + 8, _mm256_permute2f128_pd(a0, a1, 0x31));
    store2(b + 12, _mm256_permute2f128_pd(a2, a3, 0x31));
}

// The factors of the first stage, blocks 2m and 2m + 1 joined in entry m, derived once for all rows
// like BlockTable (whose entries they are, so both roads use the same factors).
template <int S> struct PairTable {
    BlockTwiddles2 entries[kTableBlocks / 2];
    int count = 0;

    FFT_AVX explicit PairTable(const BlockTable<S>& table) : count(table.count / 2)
    {
        for (int m = 0; m < count; ++m)
            entries[m] = join(table.entries[2 * m], table.entries[2 * m + 1]);
    }
    FFT_AVX BlockTwiddles2 get(const BlockTable<S>& table, int m) const
    {
        return m < count ? entries[m] : join(table[2 * m], table[2 * m + 1]);
    }
};

// A length 2 x 4^k (k >= 1) ends with a radix-4 stage of two blocks, span `len`, and the radix-2
// stage that joins them; both are done in one sweep over the eight sequences p[0..7] (the inputs
// m = 0..7 of the radix-4 butterflies: m < 4 in block 0, m >= 4 in block 1), `count` registers
// each, saving a pass over the data. t holds block 1's factors.
template <int S> FFT_AVX void lastStagesFused(double* const* p, int count, const BlockTwiddles2& t)
{
    for (int i = 0, e = 0; i < count; ++i, e += 4) {
        Vec2 a[8];
        for (int m = 0; m < 8; ++m)
            a[m] = load2(p[m] + e);
        butterfly4x2<S, Turn::None>(a[0], a[1], a[2], a[3], t);
        butterfly4x2<S, Turn::All>(a[4], a[5], a[6], a[7], t);
        for (int m = 0; m < 4; ++m) {
            store2(p[m] + e, _mm256_add_pd(a[m], a[m + 4]));
            store2(p[m + 4] + e, _mm256_sub_pd(a[m], a[m + 4]));
        }
    }
}

// rowButterflies for n >= 8, where every stage has an even number of blocks or of butterflies
// per block.
template <int S>
FFT_AVX void rowButterfliesAvx(double* d, int n, const BlockTable<S>& table, const PairTable<S>& pairs)
{
    firstStagePair<S, Turn::UpperOnly>(d, pairs.get(table, 0));
    for (int m = 1; m < n / 8; ++m)
        firstStagePair<S, Turn::All>(d + 16 * m, pairs.get(table, m));

    const BlockTwiddles2 none{};
    int len = 4;
    for (; 4 * len <= n; len *= 4) {
        const int blocks = n / (4 * len);
        const int step = 2 * len;
        if (blocks == 2) {
            double* p[8];
            for (int m = 0; m < 8; ++m)
                p[m] = d + m * step;
            lastStagesFused<S>(p, len / 2, broadcast(table[1]));
            return;
        }
        for (int j = 0; j < len; j += 2) {
            double* p = d + 2 * j;
            butterfly4x2<S, Turn::None>(p, p + step, p + 2 * step, p + 3 * step, none);
        }
        for (int k = 1; k < blocks; ++k) {
            const BlockTwiddles2 t = broadcast(table[k]);
            double* b = d + 8 * len * k;
            for (int j = 0; j < len; j += 2) {
                double* p = b + 2 * j;
                butterfly4x2<S, Turn::All>(p, p + step, p + 2 * step, p + 3 * step, t);
            }
        }
    }
    if (len < n) {
        for (int j = 0; j < len; j += 2)
            butterfly2x2(d + 2 * j, d + 2 * (j + len));
    }
}

template <int S> FFT_AVX void inRowButterfliesAvx(int rows, double** a, int n, const BlockTable<S>& table)
{
    const PairTable<S> pairs(table);
    for (int row = 0; row < rows; ++row)
        rowButterfliesAvx<S>(a[row], n, table, pairs);
}

template <int S, Turn T>
FFT_AVX void rowQuartetAvx(double* r0, double* r1, double* r2, double* r3, int length,
                           const BlockTwiddles2& t)
{
    for (int e = 0; e < length; e += 4)
        butterfly4x2<S, T>(r0 + e, r1 + e, r2 + e, r3 + e, t);
}

// acrossRowButterflies for rows of an even number of complex values.
template <int S> FFT_AVX void acrossRowButterfliesAvx(int n, int length, double** a, const double* w)
{
    const BlockTwiddles2 none{};
    int len = 1;
    for (; 4 * len <= n; len *= 4) {
        const int blocks = n / (4 * len);
        if (blocks == 2) {
            const BlockTwiddles2 t = broadcast(blockTwiddles<S>(w, 1));
            for (int j = 0; j < len; ++j) {
                double* p[8];
                for (int m = 0; m < 8; ++m)
                    p[m] = a[j + m * len];
                lastStagesFused<S>(p, length / 4, t);
            }
            return;
        }
        for (int j = 0; j < len; ++j)
            rowQuartetAvx<S, Turn::None>(a[j], a[j + len], a[j + 2 * len], a[j + 3 * len], length, none);
        for (int k = 1; k < blocks; ++k) {
            double** b = a + 4 * len * k;
            const BlockTwiddles2 t = broadcast(blockTwiddles<S>(w, k));
            for (int j = 0; j < len; ++j)
                rowQuartetAvx<S, Turn::All>(b[j], b[j + len], b[j + 2 * len], b[j + 3 * len], length, t);
        }
    }
    if (len < n) {
        for (int j = 0; j < len; ++j) {
            double* p = a[j];
            double* q = a[j + len];
            for (int e = 0; e < length; e += 4)
                butterfly2x2(p + e, q + e);
        }
    }
}

// Exchanges two rows of a length divisible by 4.
FFT_AVX void swapRowsAvx(double* p, double* q, int length)
{
    for (int e = 0; e < length; e += 4) {
        const Vec2 x = load2(p + e), y = load2(q + e);
        store2(p + e, y);
        store2(q + e, x);
    }
}

#undef FFT_AVX

std::atomic<bool> sse2Forced{false};

bool avxUsable()
{
    return Zenfa::DataStorage::processorHasAvx() && !sse2Forced.load(std::memory_order_relaxed);
}

template <int S> void inRowButterflies(int rows, int rowLength, double** a, const double* w)
{
    const int n = rowLength / 2;
    const BlockTable<S> table(w, n / 4);
    if (n >= 8 && avxUsable()) {
        inRowButterfliesAvx<S>(rows, a, n, table);
        return;
    }
    for (int row = 0; row < rows; ++row)
        rowButterflies<S>(a[row], n, table);
}

template <int S> void acrossRows(int rows, int rowLength, double** a, const double* w)
{
    if (rowLength >= 4 && avxUsable())
        acrossRowButterfliesAvx<S>(rows, rowLength, a, w);
    else
        acrossRowButterflies<S>(rows, rowLength, a, w);
}

} // namespace

void forceSse2Butterflies(bool on)
{
    sse2Forced.store(on, std::memory_order_relaxed);
}

void bitReverseTable(int nw, double* w)
{
    const int pairs = nw / 2;
    for (int i = 0, r = 0; i < pairs; ++i, r = nextReversed(r, pairs)) {
        if (i < r) {
            std::swap(w[2 * i], w[2 * r]);
            std::swap(w[2 * i + 1], w[2 * r + 1]);
        }
    }
}

void bitReverseInRows(int rows, int rowLength, double** a, int* /*ip*/)
{
    const int n = rowLength / 2;
    // Every row undergoes the same exchanges; for rows of up to kMaxListed elements they are
    // listed once (fewer than n / 2 of them) instead of stepping the reversed counter per row.
    constexpr int kMaxListed = 4096;
    if (n > kMaxListed) {
        for (int row = 0; row < rows; ++row) {
            double* d = a[row];
            for (int i = 0, r = 0; i < n; ++i, r = nextReversed(r, n)) {
                if (i < r)
                    swapComplex(d, i, r);
            }
        }
        return;
    }
    // Offsets in doubles.
    int swaps[kMaxListed];
    int count = 0;
    for (int i = 0, r = 0; i < n; ++i, r = nextReversed(r, n)) {
        if (i < r) {
            swaps[count++] = 2 * i;
            swaps[count++] = 2 * r;
        }
    }
    for (int row = 0; row < rows; ++row) {
        double* d = a[row];
        for (int s = 0; s < count; s += 2) {
            const Vec x = load(d + swaps[s]), y = load(d + swaps[s + 1]);
            store(d + swaps[s], y);
            store(d + swaps[s + 1], x);
        }
    }
}

void bitReverseRows(int rows, int rowLength, double** a, int* /*ip*/)
{
    const bool wide = rowLength % 4 == 0 && avxUsable();
    for (int i = 0, r = 0; i < rows; ++i, r = nextReversed(r, rows)) {
        if (i < r) {
            if (wide)
                swapRowsAvx(a[i], a[r], rowLength);
            else
                std::swap_ranges(a[i], a[i] + rowLength, a[r]);
        }
    }
}

void butterfliesInRowsNegative(int rows, int rowLength, double** a, const double* w)
{
    inRowButterflies<-1>(rows, rowLength, a, w);
}

void butterfliesInRowsPositive(int rows, int rowLength, double** a, const double* w)
{
    inRowButterflies<1>(rows, rowLength, a, w);
}

void butterfliesAcrossRowsNegative(int rows, int rowLength, double** a, const double* w)
{
    acrossRows<-1>(rows, rowLength, a, w);
}

void butterfliesAcrossRowsPositive(int rows, int rowLength, double** a, const double* w)
{
    acrossRows<1>(rows, rowLength, a, w);
}

void complexFft2d(int rows, int rowLength, int sign, double** a, int* ip, double* w)
{
    const int n = std::max(2 * rows, rowLength);
    if (n > 4 * ip[0])
        makeTwiddles(n / 4, ip, w);
    if (rowLength >= 5)
        bitReverseInRows(rows, rowLength, a, ip);
    if (rows >= 3)
        bitReverseRows(rows, rowLength, a, ip);
    if (sign < 0) {
        butterfliesInRowsNegative(rows, rowLength, a, w);
        butterfliesAcrossRowsNegative(rows, rowLength, a, w);
    } else {
        butterfliesInRowsPositive(rows, rowLength, a, w);
        butterfliesAcrossRowsPositive(rows, rowLength, a, w);
    }
}
