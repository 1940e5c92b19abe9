#pragma once
// What LibRaw's own development (dcraw_process, then dcraw_make_mem_image) makes of an unpacked
// processor, worked out from the records unpack leaves, without developing: the image
// information and the thumbnail keep nothing of its pixels, and developing a 24-megapixel frame
// costs seconds and hundreds of megabytes. Every step of LibRaw 0.20's development that changes
// the image's size or colour count, or refuses the frame, is followed here under the processor's
// options (which the RAW format leaves at their defaults).

#include <libraw/libraw.h>

namespace Zenfa::Document::FileFormat {

// The image the development would give: error is the LibRaw code it would fail with (0 when it
// would not), and then nothing else is set. The sides are those of LibRaw's own arithmetic, which
// keeps them in 16 bits: a stretched or rotated side past 65535 wraps, and may come out 0.
struct RawDevelopedFacts {
    int error = 0;
    int width = 0;
    int height = 0;
    int colors = 0;
    int bits = 0;
};

RawDevelopedFacts RawDevelopedImageFacts(const LibRaw& processor);

} // namespace Zenfa::Document::FileFormat
