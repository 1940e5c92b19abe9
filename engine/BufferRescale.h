#pragma once
// Resampling of interleaved images held in plain memory: w x h pixels of N elements, rows packed
// (row stride N x w elements). Cubic convolution, with a box or area pre-reduction when
// shrinking, split by destination rows over the job pool. The filter rules are those of
// ResamplingFilters.h; results do not depend on how the rows are split.
//
// Sizes must be at least 1 x 1 on both sides; a call with an empty size writes nothing. Memory
// failures propagate as exceptions (std::bad_alloc, std::length_error). With a progress record,
// each call runs in a stage of its own, counts steps and tests the cancel flag after every row;
// a cancelled call returns with dst partly written.

namespace Zenfa::DataStorage {

class ProgressData;

// Resamples src (sw x sh) into dst (dw x dh). src may be dst itself; the buffer must then hold
// max(dw x dh, sw x sh) pixels. flag changes nothing in the result.
template <typename T, int N>
void rescaleBSpline(T* dst, int dw, int dh, const T* src, int sw, int sh, ProgressData* progress, bool flag);

// Box means of fx x fy blocks (the last column and row of blocks may be smaller). Requires
// fx, fy >= 1, dw = ceil(sw / fx) and dh = ceil(sh / fy); throws std::invalid_argument
// otherwise. src may be dst itself.
template <typename T, int N>
void reduceBoxed(T* dst, int dw, int dh, const T* src, int sw, int sh, int fx, int fy,
                 ProgressData* progress);

// Area-weighted reduction, dw <= sw and dh <= sh (std::invalid_argument otherwise). With an
// alpha position of 0 .. N - 1 the other elements are averaged weighted by that alpha; any other
// position means no alpha. src may be dst itself. flag changes nothing in the result.
template <typename T, int N>
void rescaleSumming(T* dst, int dw, int dh, const T* src, int sw, int sh, ProgressData* progress, bool flag,
                    int alphaPosition);

extern template void rescaleBSpline<unsigned char, 4>(unsigned char*, int, int, const unsigned char*, int,
                                                      int, ProgressData*, bool);
extern template void reduceBoxed<unsigned char, 4>(unsigned char*, int, int, const unsigned char*, int, int,
                                                   int, int, ProgressData*);
extern template void rescaleSumming<unsigned char, 4>(unsigned char*, int, int, const unsigned char*, int,
                                                      int, ProgressData*, bool, int);

} // namespace Zenfa::DataStorage
