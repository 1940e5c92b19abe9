#pragma once
// Range-limited smoothing: a separable filter that averages, for every pixel, only those
// neighbours within the radius along the pass direction whose colour lies close to the pixel's
// own. Flat areas are smoothed while edges between different colours stay sharp.

#include "workimages/MegatileProcessing.h"

#include <cstdint>
#include <vector>

namespace Zenfa {

// A neighbour at distance d along the pass counts when the sum over the channels of its squared
// colour differences plus n x d^2 is below (Limit / 3 x n)^2 for n channels: with Limit 75 that
// is 625 for one channel, 5625 for three and 10000 for four. Gray (1), RGB or Lab (3) and CMYK (4)
// channel sets are handled; any other channel count makes processMegatile refuse, so that the run
// fails without writing.
template <class T, int Limit> class Transcate_PP : public MegatileProcessing<T, T> {
public:
    Transcate_PP(const DataStorage::PixelPlane* source, DataStorage::PixelPlane* destination,
                 DataStorage::ChannelSet channels, uint32_t channelCount, uint32_t radius);
    ~Transcate_PP() override;

    // The first (horizontal) pass runs over the whole input block, border rows included, so that
    // the second (vertical) pass finds row means for every row of its window; at the plane's edges
    // the windows are cut short by the clipped block. With a progress record one step is counted
    // per row of each pass, and a cancel request returns false after the current row.
    bool processMegatile(IPoint inOrigin, IPoint inEnd, const T* input, IPoint outOrigin, IPoint outEnd,
                         T* output, DataStorage::ProgressData* progress) override;

    uint32_t radius;
    // The first pass's results for one input block, channel after channel, and the input block
    // spread the same way; the rows of both passes run on the pool's workers.
    std::vector<uint32_t> rowMeans;
    std::vector<uint8_t> planes;
};

extern template class Transcate_PP<unsigned char, 75>;

} // namespace Zenfa
