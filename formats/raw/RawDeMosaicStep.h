#pragma once
// The demosaic step of the RAW development: picks the kernel for the record's sensor layout and
// runs it on the plane in place.

namespace Zenfa::DataStorage {

class PixelPlane;
class ProgressData;
struct RawImageRecord;

// 0 full colour (nothing done); for RGBG layouts 1 the SuperCCD path (the diagonal kernel, then
// the upright resampling, half the progress each), 2 X-Trans, 4 Bayer; 3 GMCY; -1 no known layout
// (nothing done). A kernel's cancel passes through, with the progress stages closed.
int RawDeMosaic(const RawImageRecord& record, PixelPlane& plane, ProgressData* progress);

} // namespace Zenfa::DataStorage
