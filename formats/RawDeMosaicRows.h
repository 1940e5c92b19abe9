#pragma once
// Float row loops of the demosaic kernels, four floats at a time with SSE2 or one at a time; both
// forms give the same floats. The rows must not overlap the output.

namespace Zenfa::DataStorage {

// out[i] = (a[i] + b[i]) + c[i], i < n.
void SumOfThreeRow(const float* a, const float* b, const float* c, float* out, int n, bool vector = true);
// out[i] = |a[i] - b[i]|, i < n.
void AbsDifferenceRow(const float* a, const float* b, float* out, int n, bool vector = true);

// The four-colour output row: per pixel x < n, A = (c1a + c1b + c1c) / 12 and B likewise from the
// c2 rows, then green, cyan, magenta and yellow = max(0, L - A - B), max(0, L + A - B),
// max(0, L + A + B), max(0, L - A + B), four floats per pixel in out.
void GmcyOutputRow(const float* l, const float* const c1[3], const float* const c2[3], float* out, int n,
                   bool vector = true);

} // namespace Zenfa::DataStorage
