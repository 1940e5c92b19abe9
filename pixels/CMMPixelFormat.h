#pragma once
// The mappings between the colour engine's format words and the pixel storage's PixelFormat.

#include "colour/ColorFormat.h"

namespace Zenfa::DataStorage {
class PixelFormat;
}

namespace Zenfa::CMM {

// The word of an interleaved layout, or 0 when the engine cannot process it.
cColorFormat checkCMMPixelFormat(const DataStorage::PixelFormat& format);
// The layout a word describes; an empty format when it cannot be described.
DataStorage::PixelFormat pixelFormatFromCMMFormat(cColorFormat word);

} // namespace Zenfa::CMM
