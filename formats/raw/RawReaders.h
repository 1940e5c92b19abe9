#pragma once
// The sensor data of an unpacked LibRaw processor as the development's plane: 16-bit channels,
// one pixel per site of the active area, a mosaic site's value in the channel of its filter
// colour and 0 in the others. The readers also leave the filter pattern of the delivered plane,
// the per-colour histograms, the black levels (estimated when the camera data gave none) and the
// automatic neutral in the record. On false the message is logged and the plane is unchanged.
// A frame or output size that CheckImageSize refuses throws its FileFormatError.

#include <cstdint>
#include <vector>

class LibRaw;

namespace Zenfa::DataStorage {

class PixelPlane;
struct RawImageRecord;

// Picks the reader by the record's layout flags: full colour, Fuji SuperCCD, GMCY, RGBG.
bool ReadImage(RawImageRecord& record, const LibRaw& processor, PixelPlane& plane);
// RGB Bayer and X-Trans mosaics.
bool ReadBayerImage(RawImageRecord& record, const LibRaw& processor, PixelPlane& plane);
// Green, cyan, magenta and yellow mosaics; slot k holds the sites of the k-th letter of cdesc.
bool ReadGMCYImage(RawImageRecord& record, const LibRaw& processor, PixelPlane& plane);
// Fuji SuperCCD frames, read from the symmetric active area into the rotated diagonal layout:
// the direct form site by site, the other with two frame rows interleaved into one.
bool ReadDirectRafImage(RawImageRecord& record, const LibRaw& processor, PixelPlane& plane);
bool ReadRafImage(RawImageRecord& record, const LibRaw& processor, PixelPlane& plane);
// Data without a mosaic: one colour from raw_image, two or three from the colour images.
bool ReadFullColorImage(RawImageRecord& record, const LibRaw& processor, PixelPlane& plane);

// 'R' 0, 'G' 1, 'B' 2, 'E' 3; any other letter logs and gives -1.
int color_num_by_char(char letter);
// The first bin at which the running count times 256 reaches the threshold; 0 when none does.
uint32_t HistogramPercentile(const std::vector<uint32_t>& histogram, uint64_t threshold);

} // namespace Zenfa::DataStorage
