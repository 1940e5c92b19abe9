#pragma once
// Float row loops of the demosaic kernels, four floats at a time with SSE2 or one at a time; both
// forms give the same floats. The rows must not overlap the output.

namespace Zenfa::DataStorage {

// out[i] = (a[i] + b[i]) + c[i], i < n.
void SumOfThreeRow(const float* a, const float* b, const float* c, float* out, int n, bool vector = true);
// out[i] = |a[i] - b[i]|, i < n.
void AbsDifferenceRow(const float* a, const float* b, float* out, int n, bool vector = true);

} // namespace Zenfa::DataStorage
