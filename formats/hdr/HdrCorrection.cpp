/*
 * Maps float colour values into 0..1 with a curve fitted to the picture. Choose reads a low, mid
 * and high point from the value histogram; ApplyHdrCorrection turns them into an offset, a range
 * and an exponent and runs the kernel over the colour channels in place.
 */
#include "formats/hdr/HdrCorrection.h"

#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/ElementwiseProcessing_impl.h"
#include "pixels/PixelPlane.h"

#include <algorithm>
#include <cmath>
#include <utility>

template class Zenfa::DataStorage::ElementwiseProcessing<Zenfa::Document::FileFormat::HdrCorrectionKernel,
                                                         Zenfa::DataStorage::TypeFloat,
                                                         Zenfa::DataStorage::TypeFloat>;

namespace Zenfa::Document::FileFormat {

using namespace Zenfa::DataStorage;

template <int D, int S>
void HdrCorrectionKernel<D, S>::piece(const ISize& dims, int32_t, ElementType<D>* d,
                                      const ElementType<S>* s) const
{
    const float lo = low, r = range, g = gamma;
    // Written as a negation so that NaN is caught along with zero and negative ranges; the output
    // is then a threshold at lo and nothing is divided by the range.
    if (!(r > 0.0f)) {
        walkElements(
            dims, [lo](int32_t, int32_t, float& out, float x) { out = x > lo ? 1.0f : 0.0f; }, d, s);
        return;
    }
    walkElements(
        dims,
        [lo, r, g](int32_t, int32_t, float& out, float x) {
            float t = x - lo;
            // Negated for the same reason: a NaN pixel fails the test and becomes 0.
            if (!(t >= 0.0f))
                t = 0.0f;
            t = t / r;
            if (!(t <= 1.0f))
                t = 1.0f;
            out = std::pow(t, g);
        },
        d, s);
}

template class HdrCorrectionKernel<TypeFloat, TypeFloat>;

HdrToneStatistics::HdrToneStatistics() : counts(size_t(256) * 256, 0) {}

float HdrToneStatistics::ValueOf(uint32_t index)
{
    // The high byte of the index is the shared exponent, the low byte the mantissa. Index 0x8180
    // has exponent 129 and mantissa 128, giving 128.5 / 128, about 1.004.
    const uint32_t e = index >> 8;
    if (e == 0)
        return 0.0f;
    return (float(index & 0xFF) + 0.5f) * std::ldexp(1.0f, int(e) - 136);
}

bool HdrToneStatistics::Choose(float& low, float& mid, float& high) const
{
    std::vector<std::pair<float, uint32_t>> values;
    if (counts[0])
        values.emplace_back(0.0f, counts[0]);
    for (uint32_t i = 256; i < counts.size(); ++i)
        if (counts[i])
            values.emplace_back(ValueOf(i), counts[i]);
    // With fewer than two distinct values there is no range to stretch; the three outputs are left
    // untouched.
    if (values.size() < 2)
        return false;
    // Index order is not value order, as a small mantissa with a higher exponent can be the lesser
    // value: 0x8200 lies below 0x81FF. The walks below rely on ascending values.
    std::sort(values.begin(), values.end());
    const float mean = sum / float(n);
    const uint64_t total = n;

    float lo = values.front().first;
    uint64_t running = 0;
    for (const auto& [v, c] : values) {
        if (v >= mean) {
            lo = v;
            break;
        }
        running += c;
        // The low point is where the darkest 1/128 of the pixels has been passed, 100 of 12800,
        // unless the mean is reached first. The loop for hi mirrors this from the bright end.
        if (running * 128 >= total) {
            lo = v;
            break;
        }
    }
    float hi = values.back().first;
    running = 0;
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        if (it->first <= mean) {
            hi = it->first;
            break;
        }
        running += it->second;
        if (running * 128 >= total) {
            hi = it->first;
            break;
        }
    }
    // The mid point is the mean of the values within lo..hi only, so the outliers cut off above do
    // not pull it.
    float weighted = 0.0f, counted = 0.0f;
    for (const auto& [v, c] : values) {
        if (v >= lo && v <= hi) {
            weighted += v * float(c);
            counted += float(c);
        }
    }
    low = lo;
    high = hi;
    mid = counted > 0.0f ? weighted / counted : mean;
    return true;
}

void ApplyHdrCorrection(PixelPlane& plane, float low, float mid, float high)
{
    HdrCorrection<TypeFloat> op;
    op.low = low;
    op.range = high - low;
    op.gamma = 1.0f;
    if (mid - low > 0.0f) {
        // A mid at or above high (only through rounding) would give an infinite or negative
        // exponent; the plain mapping stands then.
        const float ratio = op.range / (mid - low);
        // The exponent is ln 2 / ln(ratio), which sends mid to 0.5. For low 0, mid 0.25 and high 1
        // the ratio is 4 and gamma 0.5, and 0.25 to the power 0.5 is 0.5.
        if (ratio > 1.0f)
            op.gamma = 0.6931472f / std::log(ratio);
    }
    for (uint32_t id = 1; id <= 12; ++id) {
        if (!(plane.channels(ColorChannelsSet) & channelBit(id)))
            continue;
        DataChannel* channel = plane.channelForWrite(id);
        // The operation is built for float elements, so channels of another type are passed over.
        if (!channel || channel->type() != TypeFloat)
            continue;
        ProcessingTarget target{channel, {}};
        target.region.unite(IRect(0, 0, channel->width(), channel->height()));
        // Source and target are the same channel; this works because each output element depends
        // only on the input at its own position.
        applyProcessing(op, target, ProcessingSource{channel, IPoint(0, 0)});
    }
}

} // namespace Zenfa::Document::FileFormat
