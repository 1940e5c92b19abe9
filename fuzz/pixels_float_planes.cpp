// Float planes holding any bit patterns (NaN, infinities, huge values) through the histograms,
// the block reductions and the three rescalers, with fuzzed sizes, factors and rectangles. Any
// crash or sanitizer report is a finding.

#include "fuzz/FuzzReader.h"
#include "fuzz/TileSweep.h"
#include "pixels/BlockReduction.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/HistogramData.h"
#include "pixels/InterpolatedRescale.h"
#include "pixels/NearestRescale.h"
#include "pixels/PixelPlane.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

using fuzz::Reader;

} // namespace

// One plane is built from the head of the input and goes through the histograms, the block
// reductions and the rescalers in turn. Nothing compares their results, so a run fails only by
// crashing, by a sanitizer report or by an exception other than the one caught below.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Declared first, so it is destroyed last, after the plane and the channels below are gone.
    const fuzz::TileSweep sweep;
    Reader r{data, size};
    const int w = 1 + r.take<uint8_t>() % 140, h = 1 + r.take<uint8_t>() % 140;
    const uint8_t flags = r.take<uint8_t>();
    const int type = (flags & 1) ? TypeDouble : TypeFloat;

    // Elements from the input bytes, repeated; the rest of the input steers the operations.
    std::vector<float> values(size_t(w) * h * 4);
    const size_t pool = std::min<size_t>(r.n, 256);
    for (size_t i = 0; i < values.size(); ++i) {
        float v = 0;
        // The modulus keeps all four bytes inside the pool: with 256 bytes the offsets stay within
        // 0 to 252, and since 4 and 253 share no factor each offset is used before any repeats.
        // Under 4 bytes, pool - 3 would be zero or wrap around, so the values stay 0.
        if (pool >= 4)
            std::memcpy(&v, r.p + (i * 4) % (pool - 3), 4);
        values[i] = v;
    }
    r.p += pool;
    r.n -= pool;

    PixelPlane plane(RgbSet | CmykSet | channelBit(ChannelAlpha), type, ISize(w, h), {});
    int k = 0;
    for (uint32_t id = 1; id < 31; ++id) {
        if (!plane.hasChannel(id))
            continue;
        // Four blocks of w * h values serve all channels in rotation; the fifth channel gets the
        // first block again.
        const float* src = values.data() + size_t(k++ % 4) * size_t(w) * h;
        if (type == TypeFloat) {
            setData(*plane.channelForWrite(id), IRect(0, 0, w, h), src, unsigned(w * 4));
        } else {
            std::vector<double> d(src, src + size_t(w) * h);
            setData(*plane.channelForWrite(id), IRect(0, 0, w, h), d.data(), unsigned(w * 8));
        }
    }

    for (ChannelSet ids : {ChannelSet(RgbSet | (1u << 24) | (1u << 23) | (1u << 13)),
                           ChannelSet(CmykSet | (1u << 24)), ChannelSet(0x1FFE | (1u << 23))}) {
        HistogramData histograms;
        histograms.setChannels(ids);
        histograms.compute(plane, nullptr);
        for (int i = 0; i < histograms.count(); ++i) {
            Histogram copy(histograms.histogram(i)), target;
            copy.updateStats();
            // The sum is an int from 1 to 256, so a size of zero is never asked for.
            copy.resampleTo(target, 1 + r.take<uint8_t>());
        }
    }

    // Factors reach 9 while a side may be 1, so a block can be larger than the picture.
    const int fx = 1 + r.take<uint8_t>() % 9, fy = 1 + r.take<uint8_t>() % 9,
              channels = 1 + r.take<uint8_t>() % 4;
    std::vector<float> buffer(values.begin(),
                              values.begin() + std::ptrdiff_t(size_t(w) * h * size_t(channels)));
    std::vector<float> alpha(values.begin(), values.begin() + std::ptrdiff_t(size_t(w) * h)), sums, weights;
    // The first reduction gets its own copy, so that the weighted one starts from the unmodified
    // values.
    std::vector<float> plain = buffer;
    reduceBlocks(fx, fy, w, h, plain.data(), sums, channels);
    reduceBlocksWeighted(fx, fy, w, h, buffer.data(), sums, alpha.data(), weights, channels);

    const DataChannel* source = plane.channel(ChannelRed);
    const int dw = 1 + r.take<uint8_t>() % 200, dh = 1 + r.take<uint8_t>() % 200;
    DataChannel destination(ISize(dw, dh), type);
    // The signed bytes move each edge by -128 to 127, so rectangles can stick out of the channel,
    // be empty or be inverted: dw = 1 with -128 gives -127.
    const IRect d(r.take<int8_t>(), r.take<int8_t>(), dw + r.take<int8_t>(), dh + r.take<int8_t>());
    const IRect s(r.take<int8_t>(), r.take<int8_t>(), w + r.take<int8_t>(), h + r.take<int8_t>());
    try {
        // A refusal here also skips the two rescalers after it.
        rescaleNearest(&destination, source, d, s, nullptr);
        rescaleBilinear(&destination, source, d, s, nullptr);
        rescaleBicubic(&destination, source, d, s, nullptr);
    } catch (const std::length_error&) {
        // Negative destination extents are refused this way.
    }
    return 0;
}
