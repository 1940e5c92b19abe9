#pragma once
// Resampling of the 8-bit channels of tiled planes: cubic convolution with a box or area
// pre-reduction when shrinking, area-weighted reduction, and box means of whole blocks. The filter
// rules are those of ResamplingFilters.h, the same ones the interleaved-buffer forms of
// BufferRescale.h apply, so a plane and a buffer of the same pixels resample to the same bytes.
//
// Only channels of ids 1 to 30 with 8-bit elements take part; a source channel that holds one
// value costs one fill of the destination's channel. Destination channels that the source has are
// created in the destination when missing. Results do not depend on the job split. With a
// progress record each call runs in a stage of its own, counts steps and tests the cancel flag
// after every row (cubic), every channel of a tile (summing) or every tile (box); a cancelled call
// returns with the destination partly written. Memory failures propagate as exceptions. Calls
// with an empty size on either side write nothing.

namespace Zenfa::DataStorage {

class DataChannel;
class PixelPlane;
class ProgressData;

// Resamples src into dst, which already has the wanted size. src may be dst itself. flag changes
// nothing in the result.
template <typename T, class Source, class Destination>
void rescaleBSpline(const Source* src, Destination* dst, ProgressData* progress, bool flag);

// Area-weighted reduction; dst must not be larger than src on either side (std::invalid_argument
// otherwise). With a non-uniform alpha channel among the channels, colours are averaged weighted
// by alpha. src may be dst itself. flag changes nothing in the result.
template <typename T, class Source, class Destination>
void rescaleSumming(const Source& src, Destination& dst, ProgressData* progress, bool flag);

// Box means of fx x fy blocks of one channel. Requires fx, fy >= 1, dst width = ceil(src width /
// fx) and dst height = ceil(src height / fy), both channels 8-bit; std::invalid_argument otherwise.
template <typename T>
void reduceBoxed(const DataChannel* src, DataChannel* dst, int fx, int fy, ProgressData* progress);

extern template void rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(const PixelPlane*, PixelPlane*,
                                                                           ProgressData*, bool);
extern template void rescaleSumming<unsigned char, PixelPlane, PixelPlane>(const PixelPlane&, PixelPlane&,
                                                                           ProgressData*, bool);
extern template void reduceBoxed<unsigned char>(const DataChannel*, DataChannel*, int, int, ProgressData*);

} // namespace Zenfa::DataStorage
