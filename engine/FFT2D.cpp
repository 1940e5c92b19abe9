#include "engine/FFT2D.h"

#include <algorithm>
#include <cmath>
#include <utility>

// The butterflies read the input in bit-reversed order and use one twiddle per block: block k
// of a radix-4 stage turns by omega = table[k] (and omega^2, omega^3); because the table is in
// bit-reversed order, the same prefix serves every stage and every smaller size. The stages
// span 1, 4, 16, ... elements; a length that is not a power of four ends with one radix-2 stage
// over the whole length, whose only block has the twiddle 1.

namespace {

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

// The block twiddle of sign S: (cos, S sin).
template <int S> inline void blockTwiddle(const double* w, int k, double& wr, double& wi)
{
    wr = w[2 * k];
    wi = S > 0 ? w[2 * k + 1] : -w[2 * k + 1];
}

// One radix-4 butterfly on four complex values, in place; (w1, w2, w3) are the block's powers.
template <int S, bool Twiddled>
inline void butterfly4(double* p0, double* p1, double* p2, double* p3, double w1r, double w1i, double w2r,
                       double w2i, double w3r, double w3i)
{
    const double x0r = p0[0] + p1[0], x0i = p0[1] + p1[1];
    const double x1r = p0[0] - p1[0], x1i = p0[1] - p1[1];
    const double x2r = p2[0] + p3[0], x2i = p2[1] + p3[1];
    const double x3r = p2[0] - p3[0], x3i = p2[1] - p3[1];
    p0[0] = x0r + x2r;
    p0[1] = x0i + x2i;
    const double y2r = x0r - x2r, y2i = x0i - x2i;
    // Sign -: y1 = x1 - i x3, y3 = x1 + i x3; sign + swaps them.
    double y1r, y1i, y3r, y3i;
    if (S < 0) {
        y1r = x1r + x3i;
        y1i = x1i - x3r;
        y3r = x1r - x3i;
        y3i = x1i + x3r;
    } else {
        y1r = x1r - x3i;
        y1i = x1i + x3r;
        y3r = x1r + x3i;
        y3i = x1i - x3r;
    }
    if (Twiddled) {
        p1[0] = w1r * y1r - w1i * y1i;
        p1[1] = w1r * y1i + w1i * y1r;
        p2[0] = w2r * y2r - w2i * y2i;
        p2[1] = w2r * y2i + w2i * y2r;
        p3[0] = w3r * y3r - w3i * y3i;
        p3[1] = w3r * y3i + w3i * y3r;
    } else {
        p1[0] = y1r;
        p1[1] = y1i;
        p2[0] = y2r;
        p2[1] = y2i;
        p3[0] = y3r;
        p3[1] = y3i;
    }
}

template <int S> void rowButterflies(double* d, int n, const double* w)
{
    int len = 1;
    for (; 4 * len <= n; len *= 4) {
        const int blocks = n / (4 * len);
        for (int k = 0; k < blocks; ++k) {
            double* b = d + 8 * len * k;
            if (k == 0) {
                for (int j = 0; j < len; ++j)
                    butterfly4<S, false>(b + 2 * j, b + 2 * (j + len), b + 2 * (j + 2 * len),
                                         b + 2 * (j + 3 * len), 0, 0, 0, 0, 0, 0);
                continue;
            }
            double w1r, w1i;
            blockTwiddle<S>(w, k, w1r, w1i);
            const double w2r = w1r * w1r - w1i * w1i, w2i = 2 * w1r * w1i;
            const double w3r = w1r * w2r - w1i * w2i, w3i = w1r * w2i + w1i * w2r;
            for (int j = 0; j < len; ++j)
                butterfly4<S, true>(b + 2 * j, b + 2 * (j + len), b + 2 * (j + 2 * len),
                                    b + 2 * (j + 3 * len), w1r, w1i, w2r, w2i, w3r, w3i);
        }
    }
    if (len < n) {
        for (int j = 0; j < len; ++j) {
            double* p = d + 2 * j;
            double* q = d + 2 * (j + len);
            const double r = p[0] - q[0], i = p[1] - q[1];
            p[0] += q[0];
            p[1] += q[1];
            q[0] = r;
            q[1] = i;
        }
    }
}

template <int S, bool Twiddled>
void rowQuartet(double* r0, double* r1, double* r2, double* r3, int length, double w1r, double w1i)
{
    double w2r = 0, w2i = 0, w3r = 0, w3i = 0;
    if (Twiddled) {
        w2r = w1r * w1r - w1i * w1i;
        w2i = 2 * w1r * w1i;
        w3r = w1r * w2r - w1i * w2i;
        w3i = w1r * w2i + w1i * w2r;
    }
    for (int e = 0; e < length; e += 2)
        butterfly4<S, Twiddled>(r0 + e, r1 + e, r2 + e, r3 + e, w1r, w1i, w2r, w2i, w3r, w3i);
}

template <int S> void acrossRowButterflies(int n, int length, double** a, const double* w)
{
    int len = 1;
    for (; 4 * len <= n; len *= 4) {
        const int blocks = n / (4 * len);
        for (int k = 0; k < blocks; ++k) {
            double** b = a + 4 * len * k;
            double w1r = 1, w1i = 0;
            if (k != 0)
                blockTwiddle<S>(w, k, w1r, w1i);
            for (int j = 0; j < len; ++j) {
                if (k == 0)
                    rowQuartet<S, false>(b[j], b[j + len], b[j + 2 * len], b[j + 3 * len], length, 1, 0);
                else
                    rowQuartet<S, true>(b[j], b[j + len], b[j + 2 * len], b[j + 3 * len], length, w1r, w1i);
            }
        }
    }
    if (len < n) {
        for (int j = 0; j < len; ++j) {
            double* p = a[j];
            double* q = a[j + len];
            for (int e = 0; e < length; ++e) {
                const double d = p[e] - q[e];
                p[e] += q[e];
                q[e] = d;
            }
        }
    }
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

} // namespace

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
    for (int row = 0; row < rows; ++row) {
        double* d = a[row];
        for (int i = 0, r = 0; i < n; ++i, r = nextReversed(r, n)) {
            if (i < r) {
                std::swap(d[2 * i], d[2 * r]);
                std::swap(d[2 * i + 1], d[2 * r + 1]);
            }
        }
    }
}

void bitReverseRows(int rows, int rowLength, double** a, int* /*ip*/)
{
    for (int i = 0, r = 0; i < rows; ++i, r = nextReversed(r, rows)) {
        if (i < r)
            std::swap_ranges(a[i], a[i] + rowLength, a[r]);
    }
}

void butterfliesInRowsNegative(int rows, int rowLength, double** a, const double* w)
{
    for (int row = 0; row < rows; ++row)
        rowButterflies<-1>(a[row], rowLength / 2, w);
}

void butterfliesInRowsPositive(int rows, int rowLength, double** a, const double* w)
{
    for (int row = 0; row < rows; ++row)
        rowButterflies<1>(a[row], rowLength / 2, w);
}

void butterfliesAcrossRowsNegative(int rows, int rowLength, double** a, const double* w)
{
    acrossRowButterflies<-1>(rows, rowLength, a, w);
}

void butterfliesAcrossRowsPositive(int rows, int rowLength, double** a, const double* w)
{
    acrossRowButterflies<1>(rows, rowLength, a, w);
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
