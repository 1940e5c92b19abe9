/*
 * Moves pixel rectangles and parameter text between the filter record and the master, using
 * RpcSlaveBroker's request and reply messages. For pixels, glueAdvanceState first sends back
 * output samples the next request no longer covers, then loads mask, output and input and points
 * the record into the holders. The holders in s_rectData persist between calls, so a request
 * inside a held rectangle needs no message, and fetches are enlarged to make that likelier. Inside
 * a PadReadScope, mask and input samples may stay in the broker's pad until keepPadReads copies
 * them out. Parameter trees travel as Boost INFO text, which is screened before it is parsed.
 */
#include "hostbridge/GlueExchange.h"

#include "hostbridge/GlueFilterRecord.h"
#include "hostbridge/RpcProtocol.h"
#include "hostbridge/RpcSlaveBroker.h"
#include "hostbridge/RpcTrace.h"

#include <boost/property_tree/info_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <algorithm>
#include <cstring>
#include <limits>
#include <sstream>
#include <sys/mman.h>

namespace Zenfa::Glue {

namespace {

// Indexed directly by kind (RPC_InRect, RPC_OutRect, RPC_MaskRect) without a range check, so
// callers must pass one of these three.
RectHolder s_rectData[3];
// True only while a PadReadScope is open; loadRectData may leave samples in the pad only then.
bool s_padReads = false;

// The deepest nesting the parameter text may have. The filter's trees are two levels deep; the
// tree's destructor recurses once per level, so a hostile text must not nest without bound.
constexpr int kMaxParameterDepth = 100;

inline std::uint32_t swap_bytes_32(std::uint32_t v)
{
    return __builtin_bswap32(v);
}

// Rounds up to a multiple of 64: 65 gives 128 and 64 stays 64. Negative values also move upwards,
// so -1 gives 0.
std::int64_t roundUp64(std::int64_t v)
{
    return (v + 63) & ~std::int64_t(63);
}

// Rounds towards minus infinity, not towards zero: 130 gives 128 and -1 gives -64.
std::int64_t roundDown64(std::int64_t v)
{
    return v & ~std::int64_t(63);
}

// Faults in the whole pages of a fresh buffer in one call: a buffer of a pad payload is a
// thousand pages, each of which would otherwise trap on its first write. Nothing is written; a
// kernel without the call leaves the pages to their first write.
void prefault(void* data, std::size_t bytes)
{
    const std::uintptr_t page = 4096;
    // madvise needs a page-aligned start, so begin is rounded up and end down, leaving partly
    // covered pages alone. For data at 0x1010 and 0x3000 bytes, the call covers 0x2000 to 0x4000.
    // A buffer without a whole page gives end <= begin and no call.
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(page - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
}

GlueRect fromHostRect(std::int32_t top, std::int32_t left, std::int32_t bottom, std::int32_t right)
{
    GlueRect r;
    r.left = left;
    r.top = top;
    r.right = right;
    r.bottom = bottom;
    return r;
}

// An all-zero 32-bit rectangle counts as not filled in; the callers then fall back to the 16-bit
// one.
bool allZero(const VRect& r)
{
    return r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0;
}

// The product of the factors when it stays within limit; false otherwise.
bool productWithin(std::initializer_list<std::uint64_t> factors, std::uint64_t limit, std::uint64_t& product)
{
    // Each step multiplies a value no larger than the 64-bit limit by a 64-bit factor, so 128 bits
    // cannot overflow before the test. With the limit 4294967295, 65536 * 65536 is 4294967296 and
    // fails. On failure product keeps its old value.
    unsigned __int128 p = 1;
    for (const std::uint64_t f : factors) {
        p *= f;
        if (p > limit)
            return false;
    }
    product = static_cast<std::uint64_t>(p);
    return true;
}

// Checks what Boost's INFO reader would do with the text before it runs: a directive line (the
// reader opens the file an include names) and the brace nesting, token by token as the reader
// splits them (quoted strings with escapes, words, comments after ';').
bool screenParameterText(const std::string& text, std::string& error)
{
    int depth = 0;
    std::size_t lineStart = 0;
    auto space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    // The comparison includes text.size() so that the last line, even an empty one, is visited;
    // lineStart then becomes size + 1 and ends the loop.
    while (lineStart <= text.size()) {
        std::size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = text.size();
        // The reader sees a line only up to its first zero byte.
        const std::size_t zero = text.find('\0', lineStart);
        const std::size_t end = zero != std::string::npos && zero < lineEnd ? zero : lineEnd;
        std::size_t i = lineStart;
        while (i < end && space(text[i]))
            ++i;
        // Only the first non-blank character of a line makes a directive; a '#' further along is
        // part of a word or string.
        if (i < end && text[i] == '#') {
            error = "directive in parameter text";
            return false;
        }
        while (i < end) {
            while (i < end && space(text[i]))
                ++i;
            if (i >= end || text[i] == ';')
                break;
            if (text[i] == '{') {
                // Depth carries over from line to line. The 100th open brace passes and the 101st
                // is refused.
                if (++depth > kMaxParameterDepth) {
                    error = "parameter text nested too deeply";
                    return false;
                }
                ++i;
            } else if (text[i] == '}') {
                // A surplus closing brace is held at 0. Were depth to go negative, later opening
                // braces could nest deeper than the limit before the count noticed.
                depth = std::max(0, depth - 1);
                ++i;
            } else if (text[i] == '"') {
                bool escaped = false;
                ++i;
                while (i < end && (escaped || text[i] != '"')) {
                    // A backslash escapes one character only, so in \\" the second backslash
                    // clears the flag again and the quote closes the string. A string that is
                    // still open ends with its line.
                    escaped = !escaped && text[i] == '\\';
                    ++i;
                }
                if (i < end)
                    ++i;
            } else {
                // A word runs on to a blank or ';', braces included: "a{" is one word and does not
                // raise the depth, while "a {" does.
                while (i < end && !space(text[i]) && text[i] != ';')
                    ++i;
            }
        }
        lineStart = lineEnd + 1;
    }
    return true;
}

} // namespace

// Gives 0 for a mode not listed here; setRect and checkLoadRectData take that as a reason to
// refuse.
std::uint32_t bytesPerSampleOfMode(std::int16_t imageMode)
{
    switch (imageMode) {
    case plugInModeGrayScale:
    case plugInModeRGBColor:
    case plugInModeCMYKColor:
    case plugInModeLabColor:
        return 1;
    case plugInModeGray16:
    case plugInModeRGB48:
    case plugInModeLab48:
    case plugInModeCMYK64:
        return 2;
    case plugInModeRGB96:
    case plugInModeGray32:
        return 4;
    default:
        return 0;
    }
}

// The override lets the mask use one byte per sample whatever the image mode is. Without it the
// size follows the current record's mode, and is 0 when there is no record.
std::uint32_t RectHolder::bytesPerSample() const
{
    if (bytesOverride_ != 0)
        return bytesOverride_;
    const FilterRecord* fr = currentFilterRecord();
    return fr ? bytesPerSampleOfMode(fr->imageMode) : 0;
}

// Makes the holder describe rect and sizes its buffer to width * planes * height * bytes per
// sample. For 128 by 64 pixels, planes 0:2 and 2 bytes, that is 49152 bytes. An empty rectangle
// needs no sample size and empties the holder. With Fill::Unset the caller must fill the buffer
// itself.
bool RectHolder::setRect(const GlueRect& rect, std::uint32_t loPlane, std::uint32_t hiPlane,
                         std::uint32_t bytesOverride, Fill fill)
{
    borrowed_ = nullptr;
    rect_ = rect;
    loPlane_ = loPlane;
    hiPlane_ = hiPlane;
    // Must be set before bytesPerSample() is called below, which reads it.
    bytesOverride_ = bytesOverride;
    std::uint64_t size = 0;
    if (!rect.empty()) {
        const std::uint32_t bytes = bytesPerSample();
        // Differences are taken in 64 bits because right - left can overflow 32 bits when the
        // signs differ. Plane bounds are inclusive, hence the + 1.
        const bool valid = hiPlane >= loPlane && bytes != 0 &&
                           productWithin({std::uint64_t(std::int64_t(rect.right) - rect.left),
                                          std::uint64_t(hiPlane - loPlane) + 1,
                                          std::uint64_t(std::int64_t(rect.bottom) - rect.top), bytes},
                                         std::numeric_limits<unsigned>::max(), size);
        if (!valid) {
            rpc_trace_always("RectHolder::setRect() refused (%d,%d,%d,%d) %d:%d [%d]\n", rect.left, rect.top,
                             rect.right, rect.bottom, static_cast<int>(loPlane), static_cast<int>(hiPlane),
                             static_cast<int>(bytes));
            // A refused rectangle leaves an empty holder, so haveData cannot match it later, and
            // the memory is given back.
            rect_ = GlueRect();
            loPlane_ = hiPlane_ = 0;
            buf_.clear();
            buf_.shrink_to_fit();
            return false;
        }
    }
    const std::size_t had = buf_.capacity();
    buf_.resize(static_cast<std::size_t>(size));
    // A changed capacity means newly allocated memory; a buffer that is merely reused has its
    // pages already.
    if (buf_.capacity() != had)
        prefault(buf_.data(), buf_.capacity());
    if (fill == Fill::Zero)
        std::fill(buf_.begin(), buf_.end(), std::uint8_t(0));
    rpc_trace("RectHolder::setRect() done\n    rect_ = (%d,%d,%d,%d) %d:%d [%d]\n", rect_.left, rect_.top,
              rect_.right, rect_.bottom, static_cast<int>(loPlane_), static_cast<int>(hiPlane_),
              static_cast<int>(buf_.size()));
    return true;
}

// Ends a borrow by copying the samples into the holder's own buffer. That buffer must already have
// its full size, which is why loadRectData calls setRect before it borrows.
void RectHolder::keep()
{
    if (!borrowed_)
        return;
    std::memcpy(buf_.data(), borrowed_, buf_.size());
    borrowed_ = nullptr;
}

namespace {

// Moves the samples read in place into their holders' buffers, the record's pointers with them.
void keepPadReads()
{
    FilterRecord* fr = currentFilterRecord();
    // The output holder is left out because loadRectData never borrows for RPC_OutRect.
    for (const int kind : {RPC_InRect, RPC_MaskRect}) {
        RectHolder& h = s_rectData[kind];
        if (!h.borrowed())
            continue;
        // The old address has to be taken before keep() ends the borrow, as the record's pointer
        // is moved by its distance from it.
        std::uint8_t* const from = h.data();
        h.keep();
        if (!fr)
            continue;
        void*& field = kind == RPC_InRect ? fr->inData : fr->maskData;
        const auto at = static_cast<std::uint8_t*>(field);
        // A pointer 0x120 bytes into the borrowed block ends up 0x120 bytes into the buffer. A
        // pointer outside the block is not ours to move and stays as it is.
        if (at >= from && at < from + h.size())
            field = h.buffer().data() + (at - from);
    }
}

} // namespace

// A plain flag, not a count: when an inner scope ends, pad reads end for the outer scope as well.
PadReadScope::PadReadScope()
{
    s_padReads = true;
}

PadReadScope::~PadReadScope()
{
    // Clears the flag and the broker's callback, then moves what is still borrowed, so no holder
    // refers to the pad once the scope is gone.
    s_padReads = false;
    RpcSlaveBroker::set_pad_reader(nullptr);
    keepPadReads();
}

// Tells whether the held samples cover the request: a holder with planes 0:2 also serves 1:1.
// Planes are compared in 64 bits, since a negative int32 compared with a uint32 would turn into a
// huge number. An empty holder covers nothing.
bool RectHolder::haveData(const GlueRect& rect, std::int32_t loPlane, std::int32_t hiPlane) const
{
    return !rect_.empty() && std::int64_t(loPlane_) <= loPlane && std::int64_t(hiPlane_) >= hiPlane &&
           rect_.contains(rect);
}

RectHolder* rectData()
{
    return s_rectData;
}

// Prefers the 32-bit rectangle of the big-document record unless it is all zero. Any kind other
// than input or output gives the mask rectangle, and without a record the result is empty.
GlueRect requestedRect(int kind)
{
    const FilterRecord* fr = currentFilterRecord();
    if (!fr)
        return GlueRect();
    if (const BigDocumentStruct* big = fr->bigDocumentData) {
        const VRect& r = kind == RPC_InRect    ? big->inRect32
                         : kind == RPC_OutRect ? big->outRect32
                                               : big->maskRect32;
        if (!allZero(r))
            return fromHostRect(r.top, r.left, r.bottom, r.right);
    }
    const Rect& r = kind == RPC_InRect ? fr->inRect : kind == RPC_OutRect ? fr->outRect : fr->maskRect;
    return fromHostRect(r.top, r.left, r.bottom, r.right);
}

// Picks the rectangle to fetch for a non-empty r: r itself or a larger one with the same top left
// corner. It grows only within the image bounds and only while the samples fit one payload. ok
// turns false only without a record, with reversed planes or with a mode of no sample size; a
// rectangle returned ungrown is still ok.
GlueRect checkLoadRectData(const GlueRect& r, std::uint32_t loPlane, std::uint32_t hiPlane, bool* ok)
{
    if (ok)
        *ok = false;
    const FilterRecord* fr = currentFilterRecord();
    if (!fr || hiPlane < loPlane)
        return r;
    VPoint whole, floatCoord, imageSize;
    VRect filter;
    if (const BigDocumentStruct* big = fr->bigDocumentData) {
        whole = big->wholeSize32;
        floatCoord = big->floatCoord32;
        imageSize = big->imageSize32;
        filter = allZero(big->filterRect32) ? VRect{fr->filterRect.top, fr->filterRect.left,
                                                    fr->filterRect.bottom, fr->filterRect.right}
                                            : big->filterRect32;
    } else {
        whole = VPoint{fr->wholeSize.v, fr->wholeSize.h};
        floatCoord = VPoint{fr->floatCoord.v, fr->floatCoord.h};
        imageSize = VPoint{fr->imageSize.v, fr->imageSize.h};
        filter = VRect{fr->filterRect.top, fr->filterRect.left, fr->filterRect.bottom, fr->filterRect.right};
    }
    std::int64_t bLeft, bTop, bRight, bBottom;
    if (whole.h != 0 || whole.v != 0) {
        // A negative float coordinate shifts the bounds: floatCoord.h = -10 with whole.h = 200
        // gives 10 to 210. A positive one is clamped to 0 and gives 0 to 200.
        const std::int64_t fh = std::min<std::int64_t>(floatCoord.h, 0);
        const std::int64_t fv = std::min<std::int64_t>(floatCoord.v, 0);
        bLeft = -fh;
        bRight = std::int64_t(whole.h) - fh;
        bTop = -fv;
        bBottom = std::int64_t(whole.v) - fv;
    } else if (imageSize.h != 0 || imageSize.v != 0) {
        bLeft = 0;
        bTop = 0;
        bRight = imageSize.h;
        bBottom = imageSize.v;
    } else {
        bLeft = filter.left;
        bTop = filter.top;
        bRight = filter.right;
        bBottom = filter.bottom;
    }

    const std::uint64_t pixel = std::uint64_t(bytesPerSampleOfMode(fr->imageMode)) * (hiPlane - loPlane + 1);
    if (pixel == 0)
        return r;
    if (ok)
        *ok = true;
    // A request reaching outside the bounds is fetched exactly as asked, never grown.
    if (r.left < bLeft || r.top < bTop || r.right > bRight || r.bottom > bBottom)
        return r;

    const std::uint64_t payload = RpcSlaveBroker::get_max_data_size();
    // Rounds the far edges up to 64 but not past the bounds. As r lies inside them, the result
    // still covers r, and both sizes stay above zero for the divisions below.
    const std::int64_t aRight = std::min(roundUp64(r.right), bRight);
    const std::int64_t aBottom = std::min(roundUp64(r.bottom), bBottom);
    const std::uint64_t aWidth = std::uint64_t(aRight - r.left);
    const std::uint64_t aHeight = std::uint64_t(aBottom - r.top);
    std::uint64_t bytes = 0;
    // If even the rounded rectangle does not stay below one payload, there is no room to grow and
    // r is returned.
    if (!productWithin({aWidth, aHeight, pixel}, payload - 1, bytes))
        return r;

    // Width grows first. With a payload of 1000000, pixel = 3 and r from 0,0 to 100,100, aHeight
    // is 128 and columns is 1000000 / 384 = 2604. An image 1000 wide is taken whole; one 4000 wide
    // is cut at the 64 boundary 2560.
    const std::int64_t columns = std::int64_t(payload / (aHeight * pixel));
    std::int64_t width;
    if (r.left + columns < bRight) {
        const std::int64_t a = roundDown64(r.left + columns);
        // If the boundary falls short of r.right, the full column count is used; it is at least
        // aWidth and so still covers r.
        width = a < r.right ? columns : a - r.left;
    } else {
        width = bRight - r.left;
    }
    // Height takes what the width leaves. For width 1000 in the example, rows is 1000000 / 3000 =
    // 333, cut to 320 in a tall image, which makes 960000 bytes. As width never exceeds columns,
    // rows is at least aHeight and the result stays within the payload.
    const std::int64_t rows = std::int64_t(payload / (std::uint64_t(width) * pixel));
    std::int64_t height;
    if (rows > std::int64_t(aHeight)) {
        if (r.top + rows > bBottom) {
            height = bBottom - r.top;
        } else {
            const std::int64_t b = roundDown64(r.top + rows);
            height = b >= r.bottom ? b - r.top : std::int64_t(aHeight);
        }
    } else {
        height = std::int64_t(aHeight);
    }

    GlueRect grown;
    grown.left = r.left;
    grown.top = r.top;
    grown.right = static_cast<std::int32_t>(r.left + width);
    grown.bottom = static_cast<std::int32_t>(r.top + height);
    if (grown.contains(r)) {
        rpc_trace("checkLoadRectData: expand rect from [%d,%d:%d,%d] to [%d,%d:%d,%d]\n", r.left, r.top,
                  r.right, r.bottom, grown.left, grown.top, grown.right, grown.bottom);
        return grown;
    }
    rpc_trace(" checkLoadRectData : logic error\n");
    return r;
}

// Makes the holder of this kind cover r and the planes, asking the master only when it does not
// already. An empty r succeeds and leaves the holder alone. A fetch replaces what the holder had,
// so changed output samples must be saved first, as glueAdvanceState does.
bool loadRectData(int kind, const GlueRect& r, std::int32_t loPlane, std::int32_t hiPlane)
{
    if (r.empty())
        return true;
    RectHolder& holder = s_rectData[kind];
    // The request record carries each plane number in one byte.
    if (loPlane < 0 || hiPlane > 255 || hiPlane < loPlane) {
        rpc_trace_always("Zenfa::Glue::loadRectData( %d ) : invalid planes [%d:%d]\n", kind, loPlane,
                         hiPlane);
        return false;
    }
    if (holder.haveData(r, loPlane, hiPlane))
        return true;
    bool ok = false;
    const GlueRect chosen = checkLoadRectData(r, std::uint32_t(loPlane), std::uint32_t(hiPlane), &ok);
    if (!ok) {
        rpc_trace_always("Zenfa::Glue::loadRectData( %d ) : no bytes per sample in image mode\n", kind);
        return false;
    }
    // The stream below fills every byte of the buffer.
    if (!holder.setRect(chosen, std::uint32_t(loPlane), std::uint32_t(hiPlane), kind == RPC_MaskRect ? 1 : 0,
                        RectHolder::Fill::Unset))
        return false;
    if (holder.buffer().size() > RpcMsgPad::MaxDataStreamSize) {
        rpc_trace_always("Zenfa::Glue::loadRectData( %d ) : %zu bytes exceed the stream limit\n", kind,
                         holder.buffer().size());
        // Emptied because setRect has already recorded the rectangle, and haveData would otherwise
        // report samples that were never fetched.
        holder.setRect(GlueRect(), 0, 0, 0);
        return false;
    }
    rpc_trace("Zenfa::Glue::loadRectData( %d ) : [%d,%d,%d,%d] [%d:%d]\n", kind, chosen.left, chosen.top,
              chosen.right, chosen.bottom, loPlane, hiPlane);

    auto request = makeRecord<RectRequestMsg>();
    // Asks for the enlarged rectangle, matching the size the holder was just given.
    request.left = chosen.left;
    request.top = chosen.top;
    request.bottom = chosen.bottom;
    request.right = chosen.right;
    request.loPlane = static_cast<std::uint8_t>(loPlane);
    request.hiPlane = static_cast<std::uint8_t>(hiPlane);
    request.kind = static_cast<std::uint8_t>(kind);
    RpcSlaveBroker::send_message(S2M_GetRectData, request);
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_DataStream);
    // A fetch that came whole in the first block is read where it lies, while a scope allows it.
    // The payload follows a header of odd length: the scope's readers take samples of any size
    // from any address.
    if (s_padReads && kind != RPC_OutRect && RpcSlaveBroker::whole_in_first_block(holder.size())) {
        holder.borrow(RpcSlaveBroker::pad()->data());
        // Hands the broker the function that moves borrowed samples and record pointers out of the
        // pad.
        RpcSlaveBroker::set_pad_reader(&keepPadReads);
        // Comes after borrow, since fixBuffer swaps bytes wherever holder.data() points, here in
        // the pad itself.
        fixBuffer(holder);
        return true;
    }
    const bool received = RpcSlaveBroker::receive_data_block(holder.data(), holder.size());
    if (!received) {
        // The buffer was never filled: the holder must not claim its rectangle.
        holder.setRect(GlueRect(), 0, 0, 0);
        return false;
    }
    fixBuffer(holder);
    return true;
}

namespace {

// Samples are interleaved by plane, row after row. In a holder from 0,0, 100 wide, with planes 0:2
// of 1 byte, top 2, left 5, plane 1 lies at (2 * 100 + 5) * 3 + 1 = 616. The corner and plane must
// be inside the holder; fixPointers asserts this first.
std::uint8_t* pointInto(RectHolder& holder, const GlueRect& r, std::int32_t loPlane)
{
    const std::uint64_t n = holder.planeCount();
    const std::uint64_t s = holder.bytesPerSample();
    const std::uint64_t width = std::uint64_t(std::int64_t(holder.rect().right) - holder.rect().left);
    const std::uint64_t offset = ((std::uint64_t(std::int64_t(r.top) - holder.rect().top) * width +
                                   std::uint64_t(std::int64_t(r.left) - holder.rect().left)) *
                                      n +
                                  std::uint64_t(std::int64_t(loPlane) - holder.loPlane())) *
                                 s;
    return holder.data() + offset;
}

} // namespace

// Loads the three requested rectangles, then sets the record's pointers and strides. A failed load
// returns before any pointer is set below, and doing all loads first means each pointer is taken
// from where its holder's samples finally lie.
bool fixPointers()
{
    FilterRecord* fr = currentFilterRecord();
    if (!fr)
        return false;
    const GlueRect maskR = requestedRect(RPC_MaskRect);
    const GlueRect outR = requestedRect(RPC_OutRect);
    const GlueRect inR = requestedRect(RPC_InRect);
    if (!loadRectData(RPC_MaskRect, maskR, 0, 0) ||
        !loadRectData(RPC_OutRect, outR, fr->outLoPlane, fr->outHiPlane) ||
        !loadRectData(RPC_InRect, inR, fr->inLoPlane, fr->inHiPlane))
        return false;

    if (maskR.empty()) {
        fr->maskData = nullptr;
        fr->maskRowBytes = 0;
    } else {
        RectHolder& h = s_rectData[RPC_MaskRect];
        RPC_ASSERT(rectData()[RPC_MaskRect].haveData(maskR, 0, 0));
        // The stride is the holder's width, which may exceed the requested one; one plane of one
        // byte makes width and bytes equal.
        fr->maskRowBytes = h.rect().right - h.rect().left;
        fr->maskData = pointInto(h, maskR, 0);
    }

    const std::int32_t modeBytes = static_cast<std::int32_t>(bytesPerSampleOfMode(fr->imageMode));
    if (inR.empty()) {
        fr->inData = nullptr;
        fr->inRowBytes = fr->inColumnBytes = fr->inPlaneBytes = 0;
    } else {
        RectHolder& h = s_rectData[RPC_InRect];
        RPC_ASSERT(rectData()[RPC_InRect].haveData(inR, fr->inLoPlane, fr->inHiPlane));
        // Bytes from one pixel to the next: three planes of 2 bytes give 6, and a holder 128 wide
        // then has rows of 768 bytes. Held planes count here, even those the filter did not
        // request.
        const std::int32_t ns = static_cast<std::int32_t>(h.planeCount() * h.bytesPerSample());
        fr->inPlaneBytes = modeBytes;
        fr->inColumnBytes = ns;
        fr->inRowBytes = (h.rect().right - h.rect().left) * ns;
        fr->inData = pointInto(h, inR, fr->inLoPlane);
    }

    if (outR.empty()) {
        fr->outData = nullptr;
        fr->outRowBytes = fr->outColumnBytes = fr->outPlaneBytes = 0;
    } else {
        RectHolder& h = s_rectData[RPC_OutRect];
        RPC_ASSERT(rectData()[RPC_OutRect].haveData(outR, fr->outLoPlane, fr->outHiPlane));
        const std::int32_t ns = static_cast<std::int32_t>(h.planeCount() * h.bytesPerSample());
        fr->outPlaneBytes = modeBytes;
        fr->outColumnBytes = ns;
        fr->outRowBytes = (h.rect().right - h.rect().left) * ns;
        fr->outData = pointInto(h, outR, fr->outLoPlane);
    }
    return true;
}

// Sends the held output samples to the master and empties the holder. Unless forced, it puts this
// off while the next output request is empty or still covered, so several steps can write into one
// buffer before it travels.
bool saveOutRectData(bool force)
{
    RectHolder& holder = s_rectData[RPC_OutRect];
    if (holder.rect().empty())
        return true;
    if (!force) {
        const FilterRecord* fr = currentFilterRecord();
        const GlueRect outR = requestedRect(RPC_OutRect);
        if (outR.empty())
            return true;
        if (fr && holder.haveData(outR, fr->outLoPlane, fr->outHiPlane))
            return true;
    }
    const GlueRect& r = holder.rect();
    rpc_trace("Zenfa::Glue::saveOutRectData() : [%d,%d,%d,%d] [%d:%d]\n", r.left, r.top, r.right, r.bottom,
              static_cast<int>(holder.loPlane()), static_cast<int>(holder.hiPlane()));
    auto request = makeRecord<RectRequestMsg>();
    request.left = r.left;
    request.top = r.top;
    request.bottom = r.bottom;
    request.right = r.right;
    request.loPlane = static_cast<std::uint8_t>(holder.loPlane());
    request.hiPlane = static_cast<std::uint8_t>(holder.hiPlane());
    request.kind = RPC_OutRect;
    RpcSlaveBroker::send_message(S2M_SetRectData, request);
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_ClearToSend);
    // Swaps in place into the master's byte order, the reverse of the swap made after loading, so
    // it must run just once before the send.
    fixBuffer(holder);
    if (!RpcSlaveBroker::send_data_block(holder.buffer().data(), holder.buffer().size())) {
        rpc_report_error("Zenfa::Glue::saveOutRectData() : send_data_block() failed\n");
        return false;
    }
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_Void);
    // Emptied only after the master has acknowledged the data; the next output request then
    // fetches afresh.
    holder.setRect(GlueRect(), 0, 0, 0);
    return true;
}

// Saving must come before loading, because loading a new output rectangle overwrites the samples
// of the old one. Either failure returns -50.
OSErr glueAdvanceState()
{
    if (!saveOutRectData(false)) {
        rpc_trace("glueAdvanceState() : syncRectsSave error\n");
        return -50;
    }
    if (!fixPointers()) {
        rpc_trace("glueAdvanceState() : syncRectsLoad error\n");
        return -50;
    }
    return 0;
}

// Does nothing when both sides share a byte order. Otherwise it reverses each sample in place, so
// a second call undoes the first.
void fixBuffer(RectHolder& holder)
{
    const FilterRecord* fr = currentFilterRecord();
    if (!fr || !RpcSlaveBroker::other_byte_order())
        return;
    const std::int16_t mode = fr->imageMode;
    std::uint8_t* const buf = holder.data();
    const std::size_t size = holder.size();
    // The mask has one byte per sample even in a 16-bit or 32-bit mode, so testing the mode alone
    // would scramble it.
    if (holder.bytesPerSample() == 1)
        return;
    if (mode >= plugInModeGray16 && mode <= plugInModeCMYK64) {
        for (std::size_t i = 0; i + 1 < size; i += 2)
            std::swap(buf[i], buf[i + 1]);
    } else if (mode == plugInModeRGB96 || mode == plugInModeGray32) {
        for (std::size_t i = 0; i + 3 < size; i += 4) {
            std::uint32_t v;
            // Goes through memcpy because samples borrowed from the pad may lie at an address not
            // aligned for 32-bit access.
            std::memcpy(&v, &buf[i], 4);
            v = swap_bytes_32(v);
            std::memcpy(&buf[i], &v, 4);
        }
    }
}

// Leaves tree empty on failure, since the text is parsed into a local tree that is swapped in only
// when complete. error may be null.
bool parseParameterText(const std::string& text, ParameterTree& tree, std::string* error)
{
    tree.clear();
    std::string reason;
    if (!screenParameterText(text, reason)) {
        if (error)
            *error = reason;
        return false;
    }
    try {
        std::istringstream stream(text);
        ParameterTree parsed;
        boost::property_tree::read_info(stream, parsed);
        tree.swap(parsed);
        return true;
    } catch (const boost::property_tree::ptree_error& e) {
        if (error)
            *error = e.what();
        return false;
    }
}

// Lets Boost's ptree_error pass to the caller; write_parameters_to_host catches it.
std::string formatParameterText(const ParameterTree& tree)
{
    std::ostringstream stream;
    boost::property_tree::write_info(stream, tree, boost::property_tree::info_writer_make_settings(' ', 4));
    return stream.str();
}

// The master first replies with the length, and S2M_ClearToSend then asks for the text. A length
// of 0 succeeds with an empty tree, and the tree is empty after a failure too.
bool read_parameters_from_host(ParameterTree& tree)
{
    RpcSlaveBroker::send_message(S2M_ReadParameters);
    auto reply = makeRecord<Int32Msg>();
    RpcSlaveBroker::load(reply);
    // Read as unsigned, so -1 becomes 4294967295 and meets the limit test below as a huge length.
    const std::uint32_t length = static_cast<std::uint32_t>(reply.value);
    tree.clear();
    // The length comes from the master: nothing is allocated for more than a stream may carry.
    if (length > RpcMsgPad::MaxDataStreamSize) {
        rpc_trace_always("read_parameters_from_host : text length %u exceeds the stream limit\n", length);
        return false;
    }
    std::string text(length, '\0');
    RpcSlaveBroker::send_message(S2M_ClearToSend);
    if (length > 0) {
        RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_DataStream);
        if (!RpcSlaveBroker::receive_data_block(text.data(), text.size()))
            return false;
    }
    if (text.empty())
        return true;
    std::string error;
    if (!parseParameterText(text, tree, &error)) {
        rpc_trace("read_parameters_from_host : ptree_error caught, %s\n", error.c_str());
        return false;
    }
    rpc_trace("read_parameters_from_host : serialized as %d bytes, %d parameters parsed\n",
              static_cast<int>(length), static_cast<int>(tree.size()));
    return true;
}

// Serializes the tree before sending anything, so a format error or an overlong text returns with
// no message begun. The length is announced next, and the text follows once the master is ready.
bool write_parameters_to_host(const ParameterTree& tree)
{
    std::string text;
    try {
        text = formatParameterText(tree);
    } catch (const boost::property_tree::ptree_error& e) {
        rpc_trace("write_parameters_to_host : ptree_error caught, %s\n", e.what());
        return false;
    }
    if (text.size() > RpcMsgPad::MaxDataStreamSize) {
        rpc_trace_always("write_parameters_to_host : %zu bytes exceed the stream limit\n", text.size());
        return false;
    }
    rpc_trace("write_parameters_to_host : %d parameters serialized into %d bytes\n",
              static_cast<int>(tree.size()), static_cast<int>(text.size()));
    auto request = makeRecord<Int32Msg>();
    // Announces the true length, which is 0 for an empty text even though one byte is then
    // streamed.
    request.value = static_cast<std::int32_t>(text.size());
    RpcSlaveBroker::send_message(S2M_WriteParameters, request);
    RPC_ASSERT(RpcSlaveBroker::message_code() == M2S_StreamReady);
    // An empty text still goes as a stream: one zero byte.
    const char zero = '\0';
    if (text.empty())
        RpcSlaveBroker::send_data_block(&zero, 1);
    else
        RpcSlaveBroker::send_data_block(text.data(), text.size());
    auto reply = makeRecord<HandleMsg>();
    RpcSlaveBroker::load(reply);
    FilterRecord* fr = currentFilterRecord();
    if (fr && fr->descriptorParameters) {
        // The master's handle is kept on this side, and the filter's record gets a fixed token in
        // its place.
        glueCallValues().hostDescriptor = reply.handle;
        fr->descriptorParameters->descriptor = toHandle(0x44888888);
    }
    return true;
}

} // namespace Zenfa::Glue
