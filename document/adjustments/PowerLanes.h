#pragma once
// Single-precision powers of many floats at once to a few fixed exponents, step for step the
// double-precision logarithm and exponential that the GNU C library's powf evaluates on x86_64
// processors with FMA and AVX2 (the variant it builds with fused multiply-adds and picks on them),
// so that every value holds the bits of std::pow(float, float). Checked against the C library
// over every float in [0, 1] for each of the exponents 2.5, 1.5 and 1.2; other values and other
// exponents go through the library call.

namespace Zenfa::Document {

// True where the C library's powf is the one powersOf follows (glibc 2.36 on an x86_64
// processor with FMA and AVX2) and powersOf gave the library's bits on a set of checks when
// first asked.
bool powerLanesMatchLibrary();

// v[i] = std::pow(v[i], y) for the n floats of v (n a multiple of 4).
void powersOf(float* v, int n, float y);
// Two powers of the same floats, sharing the lanes' logarithm: b[i] = std::pow(a[i], yb) and
// a[i] = std::pow(a[i], ya) for the n floats of a (n a multiple of 4).
void powersOf(float* a, float* b, int n, float ya, float yb);

} // namespace Zenfa::Document
