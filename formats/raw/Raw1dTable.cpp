/*
 * Samples a function over 0..1 into a table and reads it back by blending two neighbouring
 * samples; Fill has to run before Interpolate, which until then blends zeros.
 */
#include "formats/raw/Raw1dTable.h"

#include "formats/raw/RawFunctions.h"

#include <stdexcept>

namespace Zenfa::DataStorage {

raw_1d_table::raw_1d_table(uint32_t count) : m_values(std::size_t(count) + 2, 0.0f), m_count(count) {}

void raw_1d_table::Fill(const raw_1d_function& f)
{
    const double step = 1.0 / double(m_count);
    for (uint32_t i = 0; i <= m_count; ++i)
        m_values[i] = float(f.Evaluate(step * double(i)));
    m_values[std::size_t(m_count) + 1] = m_values[m_count];
}

float raw_1d_table::Interpolate(float x) const
{
    const float p = float(m_count) * x;
    // The range test comes before the conversion, which is undefined for NaN and huge values.
    if (!(p > -1.0f && p < float(m_count) + 1.0f))
        throw std::runtime_error("raw_1d_table::Interpolate parameter out of range");
    const int64_t i = int64_t(p);
    if (i < 0 || i > int64_t(m_count))
        throw std::runtime_error("raw_1d_table::Interpolate parameter out of range");
    // With a count of 4, x = 0.3 gives p = 1.2, so samples 1 and 2 weigh 0.8 and 0.2.
    const float fraction = p - float(i);
    const float* const v = m_values.data() + i;
    return (1.0f - fraction) * v[0] + fraction * v[1];
}

} // namespace Zenfa::DataStorage
