/*
 * Moves pixels between the host's filter record and tiled channels, and wraps the host callbacks
 * this needs. A transfer handles one plane and one tile at a time: plane number and rectangle go
 * into the record, hostAdvanceState asks the host for that piece, and the buffer the record then
 * points at is converted. Loading runs from getImageFromHost through loadPlane to
 * convertBlockFromHost; writing runs from putImageToHost through putChannel to convertBlockToHost
 * and ends with flushOutput. Both directions share the current filter record, so what one step
 * leaves in it is seen by the next. hostCallMutex is held around the advance, handle and flush
 * calls.
 */
#include "hostbridge/HostCalls.h"

#include "application/ZenfaApplication.h"
#include "frame/RoundHalfAway.h"
#include "hostbridge/GlueExchange.h"
#include "hostbridge/GlueFilterRecord.h"
#include "hostbridge/HostColorModes.h"
#include "hostbridge/SlaveProcess.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"
#include "pixels/MaskBounds.h"
#include "pixels/PixelPlane.h"
#include "pixels/TileMemory.h"
#include "platform/Alert.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Zenfa::Glue {

using Zenfa::DataStorage::DataChannel;
namespace DS = Zenfa::DataStorage;

namespace {

constexpr int kTile = DataChannel::TileSide;

// One row through a per-element rule; written as a plain loop over contiguous samples so the
// compiler vectorises it with the same results on every path.
// Samples are read and written through memcpy: the host's samples may lie in the pad, whose
// payload starts at an odd address.
template <class D, class S, class F> void convertRow(void* dst, const void* src, int count, F rule)
{
    // A sample is fully read into v before its result is stored, so dst and src may be the same
    // row when both element types have the same size; invertRow and invertHostRow rely on this. A
    // count of zero or less writes nothing.
    auto* d = static_cast<unsigned char*>(dst);
    const auto* s = static_cast<const unsigned char*>(src);
    for (int i = 0; i < count; ++i) {
        S v;
        std::memcpy(&v, s + std::size_t(i) * sizeof(S), sizeof(S));
        const D r = rule(v);
        std::memcpy(d + std::size_t(i) * sizeof(D), &r, sizeof(D));
    }
}

// The rectangle a request covers once it is clipped to the document; empty when nothing is left.
IRect clipToDocument(const IRect& r)
{
    // A request for columns 50 to 700 of a 640 wide document becomes 50 to 640. One that lies
    // wholly outside, say 700 to 800, comes out as 700 to 640 with a negative width, so callers
    // must test width and height for less than 1 before using the result. Without a record the
    // document is empty and the same test catches it.
    const IRect doc = hostDocumentRect();
    return IRect(std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, doc.right),
                 std::min(r.bottom, doc.bottom));
}

enum class Field { In, Out, Mask };

// Points one of the record's rectangles at r (document coordinates); the 32-bit copy of a big
// document too, which the glue reads first.
void setRecordRect(FilterRecord& fr, Field which, const IRect& r)
{
    // The record's rectangles start with top, while IRect starts with left, so the members are
    // reordered here. The 16-bit copy cannot hold a coordinate above 32767 (40000 turns into
    // -25536); for such documents only the 32-bit copy carries the true value.
    Rect& small = which == Field::In ? fr.inRect : which == Field::Out ? fr.outRect : fr.maskRect;
    small = Rect{static_cast<std::int16_t>(r.top), static_cast<std::int16_t>(r.left),
                 static_cast<std::int16_t>(r.bottom), static_cast<std::int16_t>(r.right)};
    if (BigDocumentStruct* big = fr.bigDocumentData) {
        VRect& wide = which == Field::In    ? big->inRect32
                      : which == Field::Out ? big->outRect32
                                            : big->maskRect32;
        wide = VRect{r.top, r.left, r.bottom, r.right};
    }
}

void clearRecordRect(FilterRecord& fr, Field which)
{
    // An empty rectangle tells the host that nothing is wanted for this field. The transfers clear
    // the two fields they do not use before the first advance, so that a rectangle left by an
    // earlier transfer is not requested again.
    setRecordRect(fr, which, IRect());
}

// Runs job(tile rectangle in channel coordinates, tile number) over the tiles of a w x h channel,
// rows first; stops at the first job that fails.
template <class Job> bool forEachTile(int w, int h, Job job)
{
    // The divisions round up, so a partial tile at the right or bottom edge is counted. A 100 x 64
    // channel gives two tiles, columns 0 to 64 as number 0 and 64 to 100 as number 1. The numbers
    // follow the grid of a channel that is exactly w x h; for a channel of another size they must
    // be worked out anew, as putChannel does.
    const int across = std::max(1, (w + kTile - 1) / kTile);
    const int down = std::max(1, (h + kTile - 1) / kTile);
    for (int r = 0; r < down; ++r)
        for (int c = 0; c < across; ++c) {
            const IRect tile(c * kTile, r * kTile, std::min(c * kTile + kTile, w),
                             std::min(r * kTile + kTile, h));
            if (!job(tile, std::uint32_t(r * across + c)))
                return false;
        }
    return true;
}

bool isInkChannel(std::uint32_t id)
{
    // Relies on the four ink ids being consecutive, from cyan to black. These planes are inverted
    // on their way in and out, because the host's ink values run opposite to the channel's.
    return id >= DS::ChannelCyan && id <= DS::ChannelBlack;
}

// The fill value of a plane the host does not supply, in the channel's type: full scale of the
// host type, converted like host data.
bool hostFillValue(int hostType, int channelType, void* out)
{
    // Full scale differs by host type: 255, 32768 or 1.0. Going through convertFromHost turns each
    // into the channel's own full scale, so 32768 becomes 65535 in a 16-bit channel. The buffer
    // behind out must hold one element of channelType.
    const std::uint8_t u8 = 255;
    const std::uint16_t u16 = 32768;
    const float f = 1.0f;
    const void* source = hostType == DS::TypeU8    ? static_cast<const void*>(&u8)
                         : hostType == DS::TypeU16 ? static_cast<const void*>(&u16)
                                                   : static_cast<const void*>(&f);
    return convertFromHost(out, source, channelType, hostType, 1);
}

} // namespace

void clearRecordRects(FilterRecord& fr)
{
    for (const Field which : {Field::In, Field::Out, Field::Mask})
        clearRecordRect(fr, which);
}

const QLoggingCategory& adobePluginLog()
{
    // Built on first use, so logging works from whichever function runs first, with no dependence
    // on the order in which globals are constructed.
    static const QLoggingCategory category("lib.adobeplugin");
    return category;
}

std::mutex& hostCallMutex()
{
    // Not recursive: code that holds it must not call hostAdvanceState or one of the handle
    // functions below, since each of them locks it again and would block forever.
    static std::mutex mutex;
    return mutex;
}

std::int16_t hostAdvanceState()
{
    // The request must already be in the record, as rectangles and plane numbers, and the buffer
    // pointers are to be read only after this returns 0. With no record or no callback the result
    // is -1, which the transfers treat like a failure reported by the host.
    std::lock_guard<std::mutex> lock(hostCallMutex());
    FilterRecord* fr = currentFilterRecord();
    if (!fr || !fr->advanceState)
        return -1;
    return fr->advanceState();
}

Handle hostNewHandle(std::int32_t size)
{
    std::lock_guard<std::mutex> lock(hostCallMutex());
    FilterRecord* fr = currentFilterRecord();
    // Each handle function checks the whole chain of record, procedure table and entry, because a
    // host may leave out any of them. The fallback is a neutral value: null here and for locking,
    // 0 for the size, and no action for disposing and unlocking.
    if (!fr || !fr->handleProcs || !fr->handleProcs->newProc)
        return nullptr;
    return fr->handleProcs->newProc(size);
}

void hostDisposeHandle(Handle handle)
{
    std::lock_guard<std::mutex> lock(hostCallMutex());
    FilterRecord* fr = currentFilterRecord();
    if (fr && fr->handleProcs && fr->handleProcs->disposeProc)
        fr->handleProcs->disposeProc(handle);
}

std::int32_t hostGetHandleSize(Handle handle)
{
    std::lock_guard<std::mutex> lock(hostCallMutex());
    FilterRecord* fr = currentFilterRecord();
    // A size of 0 therefore also stands for "the host cannot tell"; hostDocumentTitle then leaves
    // the title empty.
    if (!fr || !fr->handleProcs || !fr->handleProcs->getSizeProc)
        return 0;
    return fr->handleProcs->getSizeProc(handle);
}

Ptr hostLockHandle(Handle handle, bool moveHigh)
{
    std::lock_guard<std::mutex> lock(hostCallMutex());
    FilterRecord* fr = currentFilterRecord();
    if (!fr || !fr->handleProcs || !fr->handleProcs->lockProc)
        return nullptr;
    return fr->handleProcs->lockProc(handle, moveHigh ? 1 : 0);
}

void hostUnlockHandle(Handle handle)
{
    std::lock_guard<std::mutex> lock(hostCallMutex());
    FilterRecord* fr = currentFilterRecord();
    if (fr && fr->handleProcs && fr->handleProcs->unlockProc)
        fr->handleProcs->unlockProc(handle);
}

IRect hostDocumentRect()
{
    const FilterRecord* fr = currentFilterRecord();
    if (!fr)
        return IRect();
    // The 32-bit size is preferred whenever the record carries big-document data, as the 16-bit
    // size cannot express a side above 32767. With no record the result is empty, which makes each
    // clipped request empty as well.
    if (const BigDocumentStruct* big = fr->bigDocumentData)
        return IRect(0, 0, big->wholeSize32.h, big->wholeSize32.v);
    return IRect(0, 0, fr->wholeSize.h, fr->wholeSize.v);
}

bool hostHasInputTransparency()
{
    const FilterRecord* fr = currentFilterRecord();
    return fr && fr->inTransparencyMask != 0;
}

bool hostWithoutOutTransparency()
{
    // The negative form keeps a null record on the same side as hostHasInputTransparency: without
    // a record, neither direction has transparency.
    const FilterRecord* fr = currentFilterRecord();
    return !fr || fr->outTransparencyMask == 0;
}

bool hostHasSelection()
{
    const FilterRecord* fr = currentFilterRecord();
    return fr && fr->haveMask != 0;
}

QString hostDocumentTitle()
{
    QString title;
    const FilterRecord* fr = currentFilterRecord();
    if (!fr || !fr->propertyProcs || !fr->propertyProcs->getPropertyProc)
        return title;
    // Stays null if the host supplies no title, and the size then decides whether anything is
    // read. No lock is held here, since the handle functions below each take hostCallMutex
    // themselves.
    Handle handle = nullptr;
    fr->propertyProcs->getPropertyProc(0x3842494D /* 8BIM */, 0x7469746C /* titl */, 0, nullptr, &handle);
    const std::int32_t size = hostGetHandleSize(handle);
    if (size > 0) {
        // fromUtf8 copies the bytes into the string, so the title stays valid after the handle is
        // unlocked and disposed. The copy has to happen while the handle is locked, because the
        // pointer is only good for that time.
        if (const Ptr bytes = hostLockHandle(handle, false))
            title = QString::fromUtf8(bytes, size);
        hostUnlockHandle(handle);
    }
    hostDisposeHandle(handle);
    return title;
}

int hostSampleType(std::int16_t imageMode)
{
    // Maps the image mode to the element type of the host's buffers. 0 means a mode whose samples
    // cannot be converted, and loadPlane and putChannel refuse to start on it.
    switch (imageMode) {
    case plugInModeGrayScale:
    case plugInModeRGBColor:
    case plugInModeCMYKColor:
    case plugInModeLabColor:
        return DS::TypeU8;
    case plugInModeGray16:
    case plugInModeRGB48:
    case plugInModeLab48:
    case plugInModeCMYK64:
        return DS::TypeU16;
    case plugInModeRGB96:
    case plugInModeGray32:
        return DS::TypeFloat;
    default:
        return 0;
    }
}

int hostBitsPerChannel(std::int16_t imageMode)
{
    switch (hostSampleType(imageMode)) {
    case DS::TypeU8:
        return 8;
    case DS::TypeU16:
        return 16;
    case DS::TypeFloat:
        return 32;
    // The -1 appears in the log messages of loadPlane and putChannel, which call this only once
    // the mode has proved to be unsupported.
    default:
        return -1;
    }
}

namespace {

// Host 16-bit (0..32768, above counts as full) to channel 16-bit: min(v, 32768) x 65535 >> 15.
// For m = min(v, 32768) that is 2m - 1, and 0 for m = 0, which the vector loop computes in 16
// bits (2 x 32768 - 1 wraps to 65535).
void hostU16ToU16(std::uint16_t* d, const void* source, int count)
{
    const auto* s = static_cast<const unsigned char*>(source);
    int i = 0;
#if defined(__SSE2__)
    const __m128i full = _mm_set1_epi16(std::int16_t(0x8000)), one = _mm_set1_epi16(1),
                  zero = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 2 * i));
        // The saturating subtraction yields how far v exceeds 32768, or 0 if it does not, and
        // taking that away clamps v. For 40000 the excess is 7232 and the result 32768; for 100
        // the excess is 0 and the value stays.
        const __m128i m = _mm_sub_epi16(v, _mm_subs_epu16(v, full)); // min(v, 32768)
        // The comparison gives 0xFFFF, that is -1, where m is 0. Subtracting it adds back the one
        // taken off before, so 0 stays 0 instead of wrapping to 65535. For m = 16384 the result is
        // 32767, the same as the scalar loop below.
        const __m128i r = _mm_sub_epi16(_mm_sub_epi16(_mm_add_epi16(m, m), one), _mm_cmpeq_epi16(m, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), r);
    }
#endif
    // Finishes the last 0 to 7 samples, or the whole row where SSE2 is not available, and must
    // give the same values as the vector loop. The largest product, 32768 x 65535, still fits 32
    // bits.
    for (; i < count; ++i) {
        std::uint16_t v;
        std::memcpy(&v, s + 2 * i, 2);
        d[i] = std::uint16_t((std::uint32_t(std::min<std::uint16_t>(v, 32768)) * 65535) >> 15);
    }
}

// Channel 16-bit to host 16-bit, rounded to nearest, so that a sample loaded from the host and
// written back unchanged returns the host's value exactly (truncation would lose one level on
// every run): (v x 32768 + 32767) / 65535, which equals (v + 1) >> 1 for every 16-bit v, the
// rounding average with 0.
void u16ToHostU16(std::uint16_t* d, const std::uint16_t* s, int count)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        // The average instruction computes (v + 0 + 1) >> 1 without overflow, even for 65535,
        // which gives 32768. A host value of 100 was loaded as 199 and returns here as 200 >> 1 =
        // 100.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_avg_epu16(v, zero));
    }
#endif
    for (; i < count; ++i)
        d[i] = std::uint16_t((std::uint32_t(s[i]) * 32768 + 32767) / 65535);
}

// One row of count samples by the rule of its pair of scales (host and channel);
// false for an unknown type. The block conversions below prefer the shared kernels
// for the pairs whose rule is theirs.
bool fromHostRow(void* dst, const void* src, int dstType, int hostType, int count)
{
    switch (hostType) {
    case DS::TypeU8:
        if (dstType == DS::TypeU8)
            std::memcpy(dst, src, std::size_t(std::max(count, 0)));
        else if (dstType == DS::TypeU16)
            convertRow<std::uint16_t, std::uint8_t>(dst, src, count,
                                                    [](std::uint8_t v) { return std::uint16_t(v * 257); });
        else
            convertRow<float, std::uint8_t>(dst, src, count,
                                            [](std::uint8_t v) { return float(v) * 0.003921569f; });
        return true;
    case DS::TypeU16:
        // The host's 16-bit scale ends at 32768; anything above counts as full.
        if (dstType == DS::TypeU8)
            convertRow<std::uint8_t, std::uint16_t>(dst, src, count, [](std::uint16_t v) {
                // Truncates: 16384 gives 127, and 32768 gives exactly 255. Without the clamp, a
                // sample above 32768 could exceed 255 and wrap to a dark value.
                return std::uint8_t((std::uint32_t(std::min<std::uint16_t>(v, 32768)) * 255) >> 15);
            });
        else if (dstType == DS::TypeU16)
            hostU16ToU16(static_cast<std::uint16_t*>(dst), src, count);
        else
            convertRow<float, std::uint16_t>(dst, src, count, [](std::uint16_t v) {
                // Dividing by a power of two is exact in float, so a host sample loaded this way
                // and written back through toHostRow returns unchanged: 16384 becomes 0.5 and then
                // 16384 again.
                return float(std::min<std::uint16_t>(v, 32768)) * (1.0f / 32768.0f);
            });
        return true;
    case DS::TypeFloat:
        if (dstType == DS::TypeU8)
            convertRow<std::uint8_t, float>(dst, src, count,
                                            [](float v) { return roundHalfAway<std::uint8_t>(v * 255.0f); });
        else if (dstType == DS::TypeU16)
            convertRow<std::uint16_t, float>(
                dst, src, count, [](float v) { return roundHalfAway<std::uint16_t>(v * 65535.0f); });
        else
            std::memcpy(dst, src, std::size_t(std::max(count, 0)) * sizeof(float));
        return true;
    default:
        return false;
    }
}

bool toHostRow(void* dst, const void* src, int hostType, int srcType, int count)
{
    switch (srcType) {
    case DS::TypeU8:
        if (hostType == DS::TypeU8)
            std::memcpy(dst, src, std::size_t(std::max(count, 0)));
        else if (hostType == DS::TypeU16)
            convertRow<std::uint16_t, std::uint8_t>(dst, src, count, [](std::uint8_t v) {
                // Integer division rounds down: 255 gives 32768 and 128 gives 16448. The product
                // needs more than 16 bits, hence the 32-bit step.
                return std::uint16_t(std::uint32_t(v) * 32768 / 255);
            });
        else
            // A division, not the multiplication by 1/255 of the channel conversions: the two
            // differ in the last bit for half of the values.
            convertRow<float, std::uint8_t>(dst, src, count,
                                            [](std::uint8_t v) { return float(v) / 255.0f; });
        return true;
    case DS::TypeU16:
        if (hostType == DS::TypeU8)
            convertRow<std::uint8_t, std::uint16_t>(dst, src, count, [](std::uint16_t v) {
                return std::uint8_t((std::uint32_t(v) + 127) / 257);
            });
        else if (hostType == DS::TypeU16)
            u16ToHostU16(static_cast<std::uint16_t*>(dst), static_cast<const std::uint16_t*>(src), count);
        else
            convertRow<float, std::uint16_t>(dst, src, count,
                                             [](std::uint16_t v) { return float(v) * 1.5259022e-5f; });
        return true;
    case DS::TypeFloat:
        if (hostType == DS::TypeU8)
            convertRow<std::uint8_t, float>(dst, src, count,
                                            [](float v) { return roundHalfAway<std::uint8_t>(v * 255.0f); });
        else if (hostType == DS::TypeU16)
            convertRow<std::uint16_t, float>(dst, src, count, [](float v) {
                // NaN fails both comparisons and becomes 0.
                const float c = v > 0.0f ? std::min(v, 1.0f) : 0.0f;
                // The clamp to 0..1 comes first because converting an out-of-range float to an
                // integer is undefined in C++. After it the largest result is 32768, the top of
                // the host's scale.
                return std::uint16_t(c * 32768.0f);
            });
        else
            std::memcpy(dst, src, std::size_t(std::max(count, 0)) * sizeof(float));
        return true;
    default:
        return false;
    }
}

// The pairs whose rule is the channel conversions' own (the host's 8-bit and float scales are
// the channels' scales): these go through the shared vector kernels. The constants agree bit for
// bit, so the results do too.
static_assert(0.003921569f == 1.0f / 255.0f && 1.5259022e-5f == 1.0f / 65535.0f);

// The host's 8-bit and float scales are the channels' own: between equal types a block is a
// copy. A whole tile row has a size known here (64 samples), which the compiler turns into a few
// vector moves instead of a library call per row.
template <std::size_t N>
void copyRowsOf(std::uint8_t* d, std::ptrdiff_t dstStride, const std::uint8_t* s, std::ptrdiff_t srcStride,
                int height)
{
    for (int y = 0; y < height; ++y)
        std::memcpy(d + y * dstStride, s + y * srcStride, N);
}

bool copyBlockIfSame(void* dst, std::ptrdiff_t dstStride, const void* src, std::ptrdiff_t srcStride,
                     int dstType, int srcType, int width, int height)
{
    // Equal 16-bit types are not a copy, since the host's scale ends at 32768 and the channel's at
    // 65535; they have to go on to the row rules.
    if (dstType != srcType || dstType == DS::TypeU16)
        return false;
    auto* d = static_cast<std::uint8_t*>(dst);
    const auto* s = static_cast<const std::uint8_t*>(src);
    const std::size_t rowBytes = std::size_t(width) * DS::elementSize(dstType);
    // The test is on bytes, not samples, so it fits 64 8-bit samples and also 16 floats. The next
    // branch takes 256 bytes, a full tile row of floats. Other widths, such as the partial tiles
    // at the right edge, use the general loop.
    if (rowBytes == kTile)
        copyRowsOf<kTile>(d, dstStride, s, srcStride, height);
    else if (rowBytes == kTile * sizeof(float))
        copyRowsOf<kTile * sizeof(float)>(d, dstStride, s, srcStride, height);
    else
        for (int y = 0; y < height; ++y)
            std::memcpy(d + y * dstStride, s + y * srcStride, rowBytes);
    return true;
}

bool sharedFromHost(int dstType, int hostType)
{
    // 16-bit host data is left out on purpose, as its scale ends at 32768 and not at the channels'
    // 65535. Adding a pair here is only right if the shared kernel gives the same result as the
    // row rule.
    return hostType == DS::TypeU8 || (hostType == DS::TypeFloat && dstType == DS::TypeFloat);
}

bool sharedToHost(int hostType, int srcType)
{
    // The arguments are in destination, source order, as in sharedFromHost, so here the host type
    // comes first. 8-bit to float is left out: toHostRow divides by 255, and the multiplication
    // would differ in the last bit.
    return (srcType == DS::TypeU8 && hostType == DS::TypeU8) ||
           (srcType == DS::TypeU16 && (hostType == DS::TypeU8 || hostType == DS::TypeFloat)) ||
           (srcType == DS::TypeFloat && hostType == DS::TypeFloat);
}

bool knownType(int type)
{
    return type == DS::TypeU8 || type == DS::TypeU16 || type == DS::TypeFloat;
}

// What both directions share: the destination's type is checked before the source's, each
// under its side's name; an empty block converts nothing; equal types are copied; the shared
// converter takes the pairs it has, our rows the others.
bool convertBlockWith(void* dst, std::ptrdiff_t dstStride, const void* src, std::ptrdiff_t srcStride,
                      int dstType, int srcType, int width, int height, const char* dstUnknown,
                      const char* srcUnknown, bool (*shared)(int, int),
                      bool (*row)(void*, const void*, int, int, int))
{
    // Types are checked even for an empty block, so an unknown type is reported and fails whatever
    // the size. Since both are known from here on, the row functions cannot hit their default case
    // and their result needs no test.
    if (!knownType(dstType)) {
        qCCritical(adobePluginLog()).noquote() << dstUnknown << dstType;
        return false;
    }
    if (!knownType(srcType)) {
        qCCritical(adobePluginLog()).noquote() << srcUnknown << srcType;
        return false;
    }
    // Nothing to convert counts as success. The test also protects the code below, where a
    // negative width would turn into a huge byte count.
    if (width <= 0 || height <= 0)
        return true;
    if (copyBlockIfSame(dst, dstStride, src, srcStride, dstType, srcType, width, height))
        return true;
    // shared and row both expect the destination type before the source type. The two callers pass
    // the host type as source or as destination according to the direction, so a swapped pair
    // would pick the wrong scale without any error.
    if (shared(dstType, srcType))
        return DS::convertBlock(dst, src, dstType, srcType, width, height, int(DS::elementSize(dstType)),
                                int(DS::elementSize(srcType)), int(dstStride), int(srcStride));
    for (int y = 0; y < height; ++y)
        row(static_cast<std::uint8_t*>(dst) + y * dstStride,
            static_cast<const std::uint8_t*>(src) + y * srcStride, dstType, srcType, width);
    return true;
}

const char* const kUnknownZenfaType = "Unknown zenfa channel type: ";
const char* const kUnknownHostType = "Unknown host channel type: ";

} // namespace

bool convertBlockFromHost(void* dst, std::ptrdiff_t dstStride, const void* src, std::ptrdiff_t srcStride,
                          int dstType, int hostType, int width, int height)
{
    // Strides are in bytes and may be larger than a row. Only a row stride is taken, so the
    // samples of a row must lie side by side, as they do when a single plane is requested.
    return convertBlockWith(dst, dstStride, src, srcStride, dstType, hostType, width, height,
                            kUnknownZenfaType, kUnknownHostType, &sharedFromHost, &fromHostRow);
}

bool convertBlockToHost(void* dst, std::ptrdiff_t dstStride, const void* src, std::ptrdiff_t srcStride,
                        int hostType, int srcType, int width, int height)
{
    return convertBlockWith(dst, dstStride, src, srcStride, hostType, srcType, width, height,
                            kUnknownHostType, kUnknownZenfaType, &sharedToHost, &toHostRow);
}

bool convertFromHost(void* dst, const void* src, int dstType, int hostType, int count)
{
    // A single row never steps to a next one, so both strides can be 0.
    return convertBlockFromHost(dst, 0, src, 0, dstType, hostType, count, 1);
}

bool convertToHost(void* dst, const void* src, int hostType, int srcType, int count)
{
    return convertBlockToHost(dst, 0, src, 0, hostType, srcType, count, 1);
}

bool invertRow(void* row, int type, int count)
{
    // Works on the channel's scales and is used after the conversion from the host. Flipping all
    // bits equals subtracting from full scale, 255 - v or 65535 - v, because these scales fill
    // their type. Floats outside 0..1 are not clamped.
    switch (type) {
    case DS::TypeU8:
        convertRow<std::uint8_t, std::uint8_t>(row, row, count,
                                               [](std::uint8_t v) { return std::uint8_t(~v); });
        return true;
    case DS::TypeU16:
        convertRow<std::uint16_t, std::uint16_t>(row, row, count,
                                                 [](std::uint16_t v) { return std::uint16_t(~v); });
        return true;
    case DS::TypeFloat:
        convertRow<float, float>(row, row, count, [](float v) { return 1.0f - v; });
        return true;
    default:
        qCCritical(adobePluginLog()).noquote() << "Unknown zenfa channel type: " << type;
        return false;
    }
}

bool invertHostRow(void* row, int type, int count)
{
    // Works on the host's scales, after the conversion to the host. Flipping bits would be wrong
    // for 16-bit data: 0 has to become 32768, the host's full scale, and not 65535.
    switch (type) {
    case DS::TypeU8:
        convertRow<std::uint8_t, std::uint8_t>(row, row, count,
                                               [](std::uint8_t v) { return std::uint8_t(255 - v); });
        return true;
    case DS::TypeU16:
        // A sample above the host's scale counts as full, as on loading.
        convertRow<std::uint16_t, std::uint16_t>(row, row, count, [](std::uint16_t v) {
            return std::uint16_t(32768 - std::min<std::uint16_t>(v, 32768));
        });
        return true;
    case DS::TypeFloat:
        convertRow<float, float>(row, row, count, [](float v) { return 1.0f - v; });
        return true;
    default:
        qCCritical(adobePluginLog()).noquote() << "Unknown zenfa channel type: " << type;
        return false;
    }
}

int hostPlaneIndex(std::uint32_t id, bool reading)
{
    // Colour planes come first, then transparency, then the layer mask. In an RGB mode alpha is
    // plane 3 and the mask plane 4, or plane 3 if there is no transparency; in CMYK they move up
    // by one. The reading flag matters only for the mask, as input and output can differ in
    // whether they have transparency.
    const FilterRecord* fr = currentFilterRecord();
    const std::int16_t mode = fr ? fr->imageMode : std::int16_t(-1);
    auto colourPlanes = [mode]() -> int {
        switch (mode) {
        case plugInModeGrayScale:
        case plugInModeGray16:
        case plugInModeGray32:
            return 1;
        case plugInModeRGBColor:
        case plugInModeRGB48:
        case plugInModeRGB96:
        case plugInModeLabColor:
        case plugInModeLab48:
            return 3;
        case plugInModeCMYKColor:
        case plugInModeCMYK64:
            return 4;
        default:
            // With an unknown mode, alpha gets plane -1. loadPlane and putChannel have already
            // turned such modes away through hostSampleType.
            return -1;
        }
    };
    switch (id) {
    case DS::ChannelGray:
    case DS::ChannelRed:
    case DS::ChannelCyan:
    case DS::ChannelL:
        return 0;
    case DS::ChannelGreen:
    case DS::ChannelMagenta:
    case DS::ChannelA:
        return 1;
    case DS::ChannelBlue:
    case DS::ChannelYellow:
    case DS::ChannelB:
        return 2;
    case DS::ChannelBlack:
        return 3;
    case DS::ChannelAlpha:
        return colourPlanes();
    case DS::ChannelMask: {
        const bool transparency = fr && (reading ? fr->inTransparencyMask : fr->outTransparencyMask) != 0;
        return colourPlanes() + (transparency ? 1 : 0);
    }
    default:
        // qFatal ends the process, so the return after it is not reached. A new channel id must be
        // given a plane above before it can appear in a plane passed to or from the host.
        qFatal("Unsupported channel: %d for host plane\n", int(id));
        return -1;
    }
}

bool loadPlane(DataChannel& channel, std::uint32_t id, const IRect& request)
{
    FilterRecord* fr = currentFilterRecord();
    if (!fr)
        return false;
    const int hostType = hostSampleType(fr->imageMode);
    if (hostType == 0) {
        qCCritical(adobePluginLog()).noquote().nospace()
            << "Unknown host channel type: " << hostBitsPerChannel(fr->imageMode) << " bits\n";
        return false;
    }
    const int plane = hostPlaneIndex(id, true);
    clearRecordRect(*fr, Field::Mask);
    clearRecordRect(*fr, Field::Out);
    // Equal low and high planes request exactly one plane, which is what makes the host's samples
    // contiguous for the converter.
    fr->inLoPlane = fr->inHiPlane = static_cast<std::int16_t>(plane);

    const IRect r = clipToDocument(request);
    const int w = r.width(), h = r.height();
    if (w < 1 || h < 1)
        return false;
    const int type = channel.type();
    // The data goes into a fresh channel that replaces the caller's only after the last tile has
    // succeeded. If the host fails or cancels midway, the caller's channel keeps its old contents.
    DataChannel fresh(ISize{w, h}, type);

    // When the host has no such plane, the channel is filled with full scale, meaning fully opaque
    // or fully unmasked, and the host is not asked for anything.
    if ((id == DS::ChannelMask && fr->inLayerMasks == 0) ||
        (id == DS::ChannelAlpha && fr->inTransparencyMask == 0)) {
        double value = 0; // room for any element
        if (!hostFillValue(hostType, type, &value))
            return false;
        fresh.fillRect(fresh.rect(), &value);
    } else {
        PadReadScope inPlace;
        const bool ink = isInkChannel(id);
        const std::size_t elementBytes = DS::elementSize(type);
        // Every tile of the plane is fresh and written whole: its memory is faulted in ahead, in
        // bulk, and no tile copies the shared zero tile first.
        DS::reserveFreshTiles(fresh.tileCount(), fresh.elementSize());
        const bool ok = forEachTile(w, h, [&](const IRect& tile, std::uint32_t tileNum) {
            // Tiles count from the channel's corner, the host from the document's. If the clipped
            // request starts at (100, 50), the second tile, columns 64 to 128, is requested as
            // columns 164 to 228 and rows 50 to 114.
            setRecordRect(*fr, Field::In, tile.translated(r.topLeft()));
            if (hostAdvanceState() != 0)
                return false;
            if (!fr->inData) {
                qCCritical(adobePluginLog(), "loadPlane: the host gave no input data\n");
                return false;
            }
            DataChannel::TileReadWrite access(&fresh, tileNum, DataChannel::TileReadWrite::QuickCheck,
                                              DataChannel::TileReadWrite::OverwriteContent);
            auto* base = static_cast<std::uint8_t*>(access.data());
            // A tile is always 64 samples wide in memory, even at the right edge where fewer are
            // used, so the stride does not depend on tile.width().
            const std::ptrdiff_t stride = std::ptrdiff_t(kTile * elementBytes);
            if (!convertBlockFromHost(base, stride, fr->inData, fr->inRowBytes, type, hostType, tile.width(),
                                      tile.height()))
                return false;
            // Inverts after the conversion, so the rule works on the channel's scale whatever the
            // host's depth is.
            for (int y = 0; ink && y < tile.height(); ++y)
                if (!invertRow(base + y * stride, type, tile.width()))
                    return false;
            return true;
        });
        if (!ok)
            return false;
    }
    channel.swap(fresh);
    qCDebug(adobePluginLog(), "loadPlane: done\n");
    return true;
}

bool loadMask(DataChannel& channel, const IRect& request, IRect& bounds, bool crop)
{
    FilterRecord* fr = currentFilterRecord();
    // This is the one failure that touches bounds, setting it empty. The later ones leave both
    // bounds and channel as they were.
    if (!fr || !fr->haveMask) {
        bounds = IRect();
        qCCritical(adobePluginLog(), "Mask data not exist\n");
        return false;
    }
    clearRecordRect(*fr, Field::In);
    clearRecordRect(*fr, Field::Out);
    const IRect r = clipToDocument(request);
    const int w = r.width(), h = r.height();
    if (w < 1 || h < 1)
        return false;
    const int type = channel.type();
    const std::size_t elementBytes = DS::elementSize(type);
    DataChannel fresh(ISize{w, h}, type);
    PadReadScope inPlace;
    DS::reserveFreshTiles(fresh.tileCount(), fresh.elementSize());
    const bool ok = forEachTile(w, h, [&](const IRect& tile, std::uint32_t tileNum) {
        setRecordRect(*fr, Field::Mask, tile.translated(r.topLeft()));
        if (hostAdvanceState() != 0 || !fr->maskData)
            return false;
        DataChannel::TileReadWrite access(&fresh, tileNum, DataChannel::TileReadWrite::QuickCheck,
                                          DataChannel::TileReadWrite::OverwriteContent);
        // The mask is read as 8-bit whatever the depth of the image, so the image mode plays no
        // part here.
        return convertBlockFromHost(access.data(), std::ptrdiff_t(kTile * elementBytes), fr->maskData,
                                    fr->maskRowBytes, type, DS::TypeU8, tile.width(), tile.height());
    });
    if (!ok)
        return false;

    const IRect selected = DS::maskBounds(fresh, IRect(0, 0, w, h));
    // bounds is in document coordinates. With the request at (100, 100) to (300, 300) and selected
    // pixels at (10, 20) to (50, 60) in the channel, bounds becomes (110, 120) to (150, 160). With
    // crop the channel shrinks to those 40 x 40 pixels; without it the channel stays 200 x 200 and
    // its corner is still the request's, not that of bounds.
    if (!selected.isEmpty()) {
        if (crop && selected != IRect(0, 0, w, h)) {
            DataChannel cropped(selected.size(), type);
            DS::copyRect(cropped, fresh, selected, IPoint{0, 0});
            fresh.swap(cropped);
        }
        bounds = selected.translated(r.topLeft());
    } else {
        // A mask with nothing selected is still a success: bounds covers the whole clipped request
        // and the channel is not cropped.
        bounds = r;
    }
    channel.swap(fresh);
    qCDebug(adobePluginLog(), "loadMask(): done\n");
    return true;
}

bool putChannel(const DataChannel& channel, std::uint32_t id, const IRect& request)
{
    FilterRecord* fr = currentFilterRecord();
    if (!fr)
        return false;
    // A host that takes no transparency or layer mask is no error. Reporting success lets
    // putImageToHost carry on with the remaining channels.
    if ((id == DS::ChannelAlpha && fr->outTransparencyMask == 0) ||
        (id == DS::ChannelMask && fr->outLayerMasks == 0))
        return true;
    const int hostType = hostSampleType(fr->imageMode);
    if (hostType == 0) {
        qCCritical(adobePluginLog()).noquote().nospace()
            << "Unknown host bit depth: " << hostBitsPerChannel(fr->imageMode);
        return false;
    }
    clearRecordRect(*fr, Field::Mask);
    clearRecordRect(*fr, Field::In);
    const int plane = hostPlaneIndex(id, false);
    fr->outLoPlane = fr->outHiPlane = static_cast<std::int16_t>(plane);

    const IRect r = clipToDocument(request);
    // The channel's first pixel goes to the corner of the clipped request, matching how loadPlane
    // fills a channel. The smaller of both sizes is used, so neither the channel nor the document
    // is overrun.
    const int w = std::min(r.width(), channel.width()), h = std::min(r.height(), channel.height());
    if (w < 1 || h < 1)
        return false;
    const int type = channel.type();
    const std::size_t elementBytes = DS::elementSize(type);
    const bool ink = isInkChannel(id);
    const bool ok = forEachTile(w, h, [&](const IRect& tile, std::uint32_t) {
        setRecordRect(*fr, Field::Out, tile.translated(r.topLeft()));
        if (hostAdvanceState() != 0)
            return false;
        if (!fr->outData) {
            qCCritical(adobePluginLog(), "putChannel: the host gave no output data\n");
            return false;
        }
        // The channel may be larger than the written area: address its own tile grid.
        const std::uint32_t tileNum =
            std::uint32_t(tile.top / kTile) * channel.tilesAcross() + std::uint32_t(tile.left / kTile);
        DataChannel::TileReadOnly access(&channel, tileNum);
        if (!convertBlockToHost(fr->outData, fr->outRowBytes, access.data(),
                                std::ptrdiff_t(kTile * elementBytes), hostType, type, tile.width(),
                                tile.height()))
            return false;
        // The channel is const, so the inversion is done in the host's buffer, after the
        // conversion and on the host's scale.
        for (int y = 0; ink && y < tile.height(); ++y)
            if (!invertHostRow(static_cast<std::uint8_t*>(fr->outData) + std::ptrdiff_t(y) * fr->outRowBytes,
                               hostType, tile.width()))
                return false;
        return true;
    });
    if (!ok)
        return false;
    qDebug("putChannel: done\n");
    return true;
}

bool flushOutput()
{
    // Held for the whole flush, including saveOutRectData, so nothing reached from there may lock
    // it again.
    std::lock_guard<std::mutex> lock(hostCallMutex());
    FilterRecord* fr = currentFilterRecord();
    if (!fr)
        return true;
    // Must come before the fields are cleared: after the last tile, putChannel leaves that tile's
    // rectangle and buffer in the record, and they are needed here. On failure the record stays as
    // it was.
    if (!saveOutRectData(true))
        return false;
    clearRecordRect(*fr, Field::Out);
    fr->outData = nullptr;
    fr->outRowBytes = fr->outColumnBytes = fr->outPlaneBytes = 0;
    return true;
}

void createApplication()
{
    try {
        // Has to run before the application object exists, because Qt chooses its platform plugin
        // while that object is constructed.
        Zenfa::Platform::useOffscreenPlatformWithoutDisplay();
        // The pointer is not kept: Qt registers the object as QCoreApplication::instance(), and
        // destroyApplication deletes it through that.
        new ZenfaApplication();
        if (QCoreApplication::instance()) {
            // Without this, Qt would end the event loop as soon as the last window closes.
            QGuiApplication::setQuitOnLastWindowClosed(false);
            return;
        }
        showRpcErrorAlert("Application constructor failed");
        // Lands in the handler just below, so this path shows both alerts. No exception leaves the
        // function and nothing is returned; a caller can only tell failure by the absence of an
        // application instance.
        throw 1;
    } catch (...) {
        qCCritical(adobePluginLog(), "Exception during Application initialization\n");
        showRpcErrorAlert("Exception during Application initialization");
    }
}

void destroyApplication()
{
    try {
        qCDebug(adobePluginLog(), "HU.Q1\n");
        qCDebug(adobePluginLog(), "HU.Q2\n");
        // Deleting null does nothing, so this also works when createApplication failed.
        delete QCoreApplication::instance();
        qCDebug(adobePluginLog(), "HU.Q3\n");
    } catch (const std::exception& e) {
        qCDebug(adobePluginLog(), "HU.Q4a\n");
        qCCritical(adobePluginLog()).noquote() << "Exception during Application cleanup: " << e.what();
        showRpcErrorAlert("Exception during Application cleanup");
    } catch (...) {
        qCDebug(adobePluginLog(), "HU.Q4b\n");
        qCCritical(adobePluginLog(), "Unknown Exception during Application cleanup\n");
        showRpcErrorAlert("Exception during Application cleanup");
    }
    qCDebug(adobePluginLog(), "HU.QE\n");
}

} // namespace Zenfa::Glue

bool getImageFromHost(Zenfa::DataStorage::PixelPlane& plane, const Zenfa::IRect& rect, bool withAlpha)
{
    using Zenfa::DataStorage::PixelPlane;
    const Zenfa::DataStorage::PixelFormat format = Zenfa::Glue::hostPixelFormat(withAlpha);
    // A format without channels means the host's image cannot be represented; the caller's plane
    // is still untouched at this point.
    if (format.count() == 0)
        return false;
    const Zenfa::IRect area = rect.isEmpty() ? rect : rect.intersected(Zenfa::Glue::hostDocumentRect());
    PixelPlane fresh(format, area.size(), Zenfa::Glue::hostDocumentProfile());
    // The swap comes before loading, so on a later failure the caller is left with the new plane,
    // in which some channels may not be filled.
    plane.swap(fresh);
    for (std::uint32_t id = 0; id < 32; ++id) {
        if (!plane.hasChannel(id))
            continue;
        Zenfa::DataStorage::DataChannel* channel = plane.channelForWrite(id);
        // An empty area has no pixels to load, so the first channel's loadPlane fails and the
        // whole call returns false.
        if (!channel || !Zenfa::Glue::loadPlane(*channel, id, area))
            return false;
    }
    return true;
}

bool putImageToHost(const Zenfa::DataStorage::PixelPlane& plane, const Zenfa::IRect& rect)
{
    // Ids 0 and 31 are not written back, although getImageFromHost looks at them. The first
    // channel that fails ends the call without a flush.
    for (std::uint32_t id = 1; id <= 30; ++id) {
        if (!plane.hasChannel(id))
            continue;
        const Zenfa::DataStorage::DataChannel* channel = plane.channel(id);
        if (!channel || !Zenfa::Glue::putChannel(*channel, id, rect))
            return false;
    }
    // Needed after the last channel, since the output rectangle of its final tile is still pending
    // in the record.
    return Zenfa::Glue::flushOutput();
}
