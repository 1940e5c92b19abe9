#pragma once
// The filter's own side of the host image: reading the host's planes and selection mask into
// channels, writing result channels back, and the small questions a filter asks its host. All of
// it goes through the current filter record exactly as a filter inside the host would, so the
// rectangle transport of the glue moves the samples. The filter's own host calls are serialised
// by one process-wide mutex; the record's rectangle fields are set outside it, so two exchanges
// must never run at the same time.
//
// Sample scales: the host's 8-bit samples run 0..255, its 16-bit samples 0..32768 and its float
// samples 0.0..1.0; channels run 0..255, 0..65535 and 0.0..1.0. Type codes are the storage type
// codes (-1 u8, -2 u16, -3 float) for both.

#include "frame/Rect.h"
#include "platform/HostFilter.h"

#include <QLoggingCategory>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace Zenfa::DataStorage {
class DataChannel;
class PixelPlane;
} // namespace Zenfa::DataStorage

namespace Zenfa::Glue {

// "lib.adobeplugin"
const QLoggingCategory& adobePluginLog();

// The mutex every host-call wrapper holds for one call.
std::mutex& hostCallMutex();

// Host-call wrappers: each holds the mutex for the call (released also when the call throws)
// and calls through the current filter record. Without a record, or without the procedure, the
// wrappers fail quietly: -1 from hostAdvanceState, null handles and addresses, size 0.
std::int16_t hostAdvanceState();
Handle hostNewHandle(std::int32_t size);
void hostDisposeHandle(Handle handle);
std::int32_t hostGetHandleSize(Handle handle);
Ptr hostLockHandle(Handle handle, bool moveHigh);
void hostUnlockHandle(Handle handle);

// Empties the record's in, out and mask rectangles (the 32-bit copies of a big document too, which
// the glue reads first): the host asks for no more data once all three are empty.
void clearRecordRects(FilterRecord& fr);

// Host queries; they read the record only.
// 0, 0, whole width, whole height (empty without a record).
IRect hostDocumentRect();
bool hostHasInputTransparency();   // inTransparencyMask != 0
bool hostWithoutOutTransparency(); // outTransparencyMask == 0
bool hostHasSelection();           // haveMask
// The document's title from the host's 'titl' property, decoded as UTF-8 (empty when the host
// has none). The property call itself is made outside the host-call mutex.
QString hostDocumentTitle();

// The sample type of the current image mode: -1, -2, -3, or 0 for the modes the exchange does
// not carry.
int hostSampleType(std::int16_t imageMode);
// 8, 16, 32, or -1: only for messages.
int hostBitsPerChannel(std::int16_t imageMode);

// One row of count samples between the host's scale and the channels' scale. False, with a
// critical message and nothing written, for an unknown type.
bool convertFromHost(void* destination, const void* source, int destinationType, int hostType, int count);
bool convertToHost(void* destination, const void* source, int hostType, int sourceType, int count);
// The same over a width x height block; strides are the byte distances between rows.
bool convertBlockFromHost(void* destination, std::ptrdiff_t destinationStride, const void* source,
                          std::ptrdiff_t sourceStride, int destinationType, int hostType, int width,
                          int height);
bool convertBlockToHost(void* destination, std::ptrdiff_t destinationStride, const void* source,
                        std::ptrdiff_t sourceStride, int hostType, int sourceType, int width, int height);
// Ink planes are stored inverted by the host: these flip one row in place, in the channels'
// scale and in the host's scale.
bool invertRow(void* row, int type, int count);
bool invertHostRow(void* row, int type, int count);

// The host plane of a channel id in the current image mode; reading decides whether the host's
// input or output transparency plane comes before the layer mask. Ids the host has no plane for
// (0, 12, above 14) are fatal.
int hostPlaneIndex(std::uint32_t channelId, bool reading);

// Replaces channel by the host's plane for channelId over rect (clipped to the document). On
// failure the channel keeps its content. Element (x, y) holds the document sample at the
// clipped rectangle's top-left + (x, y).
bool loadPlane(Zenfa::DataStorage::DataChannel& channel, std::uint32_t channelId, const IRect& rect);
// Replaces channel by the host's selection mask over rect. bounds receives the bounding rectangle
// of the selected samples in document coordinates (the clipped rectangle when nothing is
// selected); with crop the channel shrinks to that rectangle.
bool loadMask(Zenfa::DataStorage::DataChannel& channel, const IRect& rect, IRect& bounds, bool crop);
// Writes channel (read from its element 0, 0) into the host's plane for channelId at rect.
bool putChannel(const Zenfa::DataStorage::DataChannel& channel, std::uint32_t channelId, const IRect& rect);
// Hands the output rectangle still held for the host over now instead of at the call's end, and
// clears the record's output rectangle. True when there was none.
bool flushOutput();

// The application object of one host call. createApplication reports its failures through the
// "RPC Error" alert and returns normally; destroyApplication destroys the toolkit's instance and
// reports what its destruction throws.
void createApplication();
void destroyApplication();

// Builds the application object for the length of a scope and destroys it on every way out,
// an exception included, so that the next host call never meets a live one.
class HostApplicationScope {
public:
    HostApplicationScope() { createApplication(); }
    ~HostApplicationScope() { destroyApplication(); }
    HostApplicationScope(const HostApplicationScope&) = delete;
    HostApplicationScope& operator=(const HostApplicationScope&) = delete;
};

} // namespace Zenfa::Glue

// Moving a whole image between the host and a pixel plane.
// Replaces plane by the host's image over rect (clipped to the document unless empty) in the
// host's format and profile; withAlpha always gives an alpha channel. False for a mode the
// exchange does not carry or the first channel that fails to load.
bool getImageFromHost(Zenfa::DataStorage::PixelPlane& plane, const Zenfa::IRect& rect, bool withAlpha);
// Writes every channel of plane (ids 1 to 30, lowest first) into the host's image at rect. False at
// the first channel that fails; a plane without channels succeeds. On success every sample is with
// the host when it returns: the last rectangle does not wait in the pad for the call's end.
bool putImageToHost(const Zenfa::DataStorage::PixelPlane& plane, const Zenfa::IRect& rect);
