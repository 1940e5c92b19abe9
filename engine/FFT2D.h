#pragma once
// Two-dimensional complex discrete Fourier transform, in place, unnormalised, radix 4 with
// bit-reversed input ordering along both dimensions (row-column method).
//
// The array is `rows` rows reached through row pointers (they need not be adjacent); each row
// holds rowLength / 2 complex numbers as interleaved real and imaginary doubles. Both sizes are
// powers of two (1 included).
//
// Work areas belong to the caller, who passes the same pair to every call:
// - ip: at least 2 + sqrt(max(rows, rowLength / 2)) ints. ip[0] is the number of twiddle doubles
//   built so far, ip[1] is 1 once they are built. Before the first call clear it and set ip[0]
//   to 0 or 1.
// - w: at least max(rows, rowLength / 2) / 2 doubles, cleared before the first call: the
//   twiddles e^(2 pi i m / N), m < N / 4, as (cos, sin) pairs in bit-reversed order. A table
//   built for size N serves every smaller size unchanged, so it is built only when a call needs
//   more than it holds.
// Calls sharing a work-area pair must not overlap. A call allocates nothing on the heap; it keeps
// factor tables derived from w on the stack (about 50 KB at most).

// sign >= 0: X[k1][k2] = sum x[j1][j2] exp(+2 pi i (j1 k1 / rows + j2 k2 / Q)), Q = rowLength / 2;
// sign < 0: the same with exp(-2 pi i ...). Either followed by the other multiplies by rows x Q.
void complexFft2d(int rows, int rowLength, int sign, double** a, int* ip, double* w);

// The workers of complexFft2d, each in place.
// Permutes the nw / 2 (cos, sin) pairs of a freshly built table into bit-reversed order.
void bitReverseTable(int nw, double* w);
// Bit-reversal permutation of the rowLength / 2 complex elements of every row.
void bitReverseInRows(int rows, int rowLength, double** a, int* ip);
// Bit-reversal permutation along the first index: exchanges the contents of rows.
void bitReverseRows(int rows, int rowLength, double** a, int* ip);
void butterfliesInRowsNegative(int rows, int rowLength, double** a, const double* w);
void butterfliesAcrossRowsNegative(int rows, int rowLength, double** a, const double* w);
void butterfliesInRowsPositive(int rows, int rowLength, double** a, const double* w);
void butterfliesAcrossRowsPositive(int rows, int rowLength, double** a, const double* w);

// Test-only switch: while set, the butterflies take their SSE2 road even where the processor offers
// AVX, so that the two roads can be compared. Never set by the product.
void forceSse2Butterflies(bool on);
