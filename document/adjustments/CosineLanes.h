#pragma once
// The single-precision cosine of many floats at once, step for step the double-precision
// polynomials that the GNU C library's cosf evaluates on x86_64 processors with FMA and AVX2 (the
// variant it builds with fused multiply-adds and picks on them), so that every value holds the
// bits of std::cos(float). Checked against the C library over every float in [-2.1, 2.1]; any
// other value goes through the library call.

namespace Zenfa::Document {

// True where the C library's cosf is the one cosinesOf follows (glibc 2.36 on an x86_64
// processor with FMA and AVX2) and cosinesOf gave the library's bits on a set of checks when
// first asked.
bool cosineLanesMatchLibrary();

// v[i] = std::cos(v[i]) for the n floats of v (n a multiple of 4); only where
// cosineLanesMatchLibrary() holds.
void cosinesOf(float* v, int n);

} // namespace Zenfa::Document
