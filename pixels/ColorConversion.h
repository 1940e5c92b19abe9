#pragma once
// Pixel storage meets the colour engine: a processor for a pair of pixel formats with their
// profiles, and the colour-managed transfers of planes built on it (rectangle and region copies
// between planes, and plane rectangles to and from interleaved memory).

#include "colour/cProcessing.h"
#include "colour/cProfile.h"
#include "frame/Rect.h"
#include "frame/RefCounted.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"

namespace Zenfa {
class RectList;
}

namespace Zenfa::DataStorage {

class PixelPlane;

using ProcessingPtr = Zenfa::CMM::cProcessing::ptr_t;

// The colour kind of a channel set's colour part (ids 1-12) when it is exactly one kind's set:
// gray {1} 1, RGB {2,3,4} 2, CMYK {5-8} 3, Lab {9-11} 4, indexed {12} 5; any other part 0.
int colorKindOfChannels(ChannelSet set);

// The profile registry's default profile of a colour kind ("*Gray22", "*sRGB", "*CMYK", "*Lab",
// "*sRGB" for kinds 1-5); null for any other kind.
Zenfa::CMM::cProfile::ptr_t defaultProfileOfKind(int kind);

// A processor from the source layout and profile to the destination's, or null when nothing is
// to convert (same kind and same profile object) or no conversion is possible. A null profile of
// a known kind is replaced, in the caller's variable, by the registry's default profile of the
// kind. -1 for intent, proofing intent or flags asks for the transform cache's defaults.
ProcessingPtr makeCMMProcessing(const PixelFormat& source, Zenfa::CMM::cProfile::ptr_t& sourceProfile,
                                const PixelFormat& destination,
                                Zenfa::CMM::cProfile::ptr_t& destinationProfile, int intent = -1,
                                int proofingIntent = -1, int flags = -1);

// makeCMMProcessing between the colour channels and profiles of two planes, with the defaults.
ProcessingPtr makePlaneProcessing(const PixelPlane& source, const PixelPlane& destination);

// Runs the processor's conversion over count pixels.
void convertPixels(const Zenfa::CMM::cProcessing& processing, const void* in, void* out, int count);

// The layouts on either side of a processor, from its transform's format words; empty formats
// when the processor has no transform.
PixelFormat processingInputFormat(const Zenfa::CMM::cProcessing& processing);
PixelFormat processingOutputFormat(const Zenfa::CMM::cProcessing& processing);

// Converts the processor's channels of the source rectangle into the destination at the point.
// Both planes must hold every channel of the processor's layouts, with the element types the
// layouts name.
void convertRect(PixelPlane& destination, const PixelPlane& source, const Zenfa::CMM::cProcessing& processing,
                 const IRect& sourceRect, const IPoint& destinationPoint);

// Colour-correct copies of all channels: the colour channels through makePlaneProcessing, the
// others (13-30) as they are; without a processor every channel is copied as it is.
void copyRectConverted(PixelPlane& destination, const PixelPlane& source, const IRect& sourceRect,
                       const IPoint& destinationPoint);
void copyRegionConverted(PixelPlane& destination, const PixelPlane& source, const RectList& region,
                         const IPoint& offset);

// A plane rectangle to and from interleaved memory through a processor. The buffer is addressed
// from the rectangle given (its top-left pixel first); only the part inside the plane is
// transferred. A stride of 0 is the given width times the buffer-side pixel size.
void getDataConverted(const PixelPlane& plane, const IRect& rect, void* buffer, unsigned stride,
                      const Zenfa::CMM::cProcessing& processing);
void setDataConverted(PixelPlane& plane, const IRect& rect, const void* buffer, unsigned stride,
                      const Zenfa::CMM::cProcessing& processing);

// Binds one write accessor per entry with a non-zero id, in entry order, to the tile of the
// plane's channel, after making the slot private. The plane must hold every channel of the
// format. content as for the accessor: OverwriteContent when the caller stores every element of
// the tile inside the plane.
void bindWriteTiles(DataChannel::TileReadWrite writers[16], PixelPlane& plane, const PixelFormat& format,
                    int tile, int checkMode,
                    DataChannel::TileReadWrite::Content content = DataChannel::TileReadWrite::KeepContent);

} // namespace Zenfa::DataStorage
