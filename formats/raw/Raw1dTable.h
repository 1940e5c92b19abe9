#pragma once
// A transfer function sampled at count + 1 evenly spaced points of 0..1 and read back by linear
// interpolation in single precision. The sample after the last repeats it, so that 1.0 itself
// reads a valid interval.

#include "frame/NotCopyable.h"

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {

class raw_1d_function;

class raw_1d_table : public Zenfa::NotCopyable {
public:
    // count + 2 samples, all 0 until Fill.
    explicit raw_1d_table(uint32_t count);
    virtual ~raw_1d_table() = default;

    // Sample i = f(i / count) for i = 0..count, rounded to float; sample count + 1 = sample count.
    void Fill(const raw_1d_function& f);
    // Throws std::runtime_error "raw_1d_table::Interpolate parameter out of range" when the
    // integer part of count x x (truncated toward zero) is below 0 or above count, or for NaN;
    // an x a little below 0 extrapolates the first interval.
    float Interpolate(float x) const;
    uint32_t Count() const { return m_count; }
    const float* Values() const { return m_values.data(); }

private:
    std::vector<float> m_values;
    uint32_t m_count;
};

} // namespace Zenfa::DataStorage
