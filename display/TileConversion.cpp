// The conversion of pyramid levels into texture pixels and the registry that shares one
// conversion among the grids showing a pyramid with one channel selection.

#include "colour/CIEMath.h"
#include "colour/FixedProcessors.h"
#include "colour/XFormCache.h"
#include "display/DisplayLog.h"
#include "display/TextureGrid.h"
#include "frame/RoundAddedHalfIndefinite.h"
#include "pixels/CMMPixelFormat.h"
#include "pixels/ColorExchange.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane_data.h"
#include "pixels/ScratchBuffers.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

namespace Zenfa::GPU {

using namespace Zenfa::DataStorage;
using Zenfa::CMM::cColorFormat;

namespace {

constexpr ChannelSet kExtraSet = NonColorChannelsSet; // ids 13 to 16
constexpr ChannelSet kCmykSet = CmykSet;

int popCount(ChannelSet s)
{
    return int(std::bitset<32>(s).count());
}

// Relies on the ink ids running without a gap from ChannelCyan to ChannelBlack, as walkEntries
// does when it indexes its four-element ink arrays by id - ChannelCyan.
bool isCmyk(std::uint32_t id)
{
    return id >= ChannelCyan && id <= ChannelBlack;
}

} // namespace

// ---- converters

Zenfa::CMM::cProcessing::ptr_t makeDisplayProcessing(const Zenfa::CMM::cXForm::ptr_t& transform)
{
    // A null transform gives a null converter, which Setup takes as the sign to show the pixels
    // unconverted in mode 0.
    if (!transform)
        return {};
    const cColorFormat word = transform->inputFormat();
    using namespace Zenfa::DataStorage;
    Zenfa::CMM::cProcessing* p = nullptr;
    // Compared as a whole word, before the low three bits are normalised for the switch. Setup
    // passes this word for indexed sources, where the palette entries are converted and not the
    // pixels.
    if (word == kScreenBGRA) {
        p = new tDefCMMProcessing<kScreenBGRA, kScreenBGRA>(transform);
        return Zenfa::CMM::cProcessing::ptr_t(p);
    }
    const std::uint32_t size = word & 7u;
    // The low three bits stay in the key when they are 1 or 2; every other value becomes 0. A word
    // whose low bits are 4 is therefore looked up with 0, and one with 2 keeps its 2. This matches
    // the 0u, 1u and 2u of the case lists below.
    const cColorFormat key = (word & ~7u) | (size == 1 || size == 2 ? size : 0u);
    switch (key) {
// Each case instantiates the converter for one input word. The output side has to agree with the
// displayLayout that Setup chose: three bytes per pixel for inputs without alpha, four for those
// with it, since convertRect steps through the result by that size.
#define VF_SCREEN_OPAQUE(in, unused)                                                                         \
    case in:                                                                                                 \
        p = new tDefCMMProcessing<in, kScreenBGR>(transform);                                                \
        break;
#define VF_SCREEN_ALPHA(in, unused)                                                                          \
    case in:                                                                                                 \
        p = new tDefCMMProcessing<in, kScreenBGRA>(transform);                                               \
        break;
        VF_CMM_BASE_WORDS_OPAQUE(VF_SCREEN_OPAQUE, 0u, ~)
        VF_CMM_BASE_WORDS_OPAQUE(VF_SCREEN_OPAQUE, 1u, ~)
        VF_CMM_BASE_WORDS_OPAQUE(VF_SCREEN_OPAQUE, 2u, ~)
        VF_CMM_BASE_WORDS_ALPHA(VF_SCREEN_ALPHA, 0u, ~)
        VF_CMM_BASE_WORDS_ALPHA(VF_SCREEN_ALPHA, 1u, ~)
        VF_CMM_BASE_WORDS_ALPHA(VF_SCREEN_ALPHA, 2u, ~)
#undef VF_SCREEN_OPAQUE
#undef VF_SCREEN_ALPHA
    default:
        // A word outside the lists leaves the pointer null, so an input without a matching
        // converter ends up in mode 0 like a missing transform.
        break;
    }
    return Zenfa::CMM::cProcessing::ptr_t(p);
}

// ---- the entry

cTextureGrid::sCacheEntry::sCacheEntry(DataPyramid* source) : pyramid(source) {}

cTextureGrid::sCacheEntry::~sCacheEntry() = default;

// The channel set under which the cache's pending regions are kept and invalidated. The first
// channel decides: a colour channel stands for all colours together, an extra channel for itself
// alone. 0 means that there is no cache or no usable channel, and convertCached then converts
// nothing.
ChannelSet cTextureGrid::sCacheEntry::cacheGroup() const
{
    if (convertedCache.levelCount() == 0)
        return 0;
    const PixelFormat& f = convertedCache[0].plane.pixelFormat();
    if (f.count() == 0)
        return 0;
    const std::uint32_t id = f.channelId(0);
    if (id >= 1 && id <= 12)
        return ColorChannelsSet;
    if (id >= 13 && id <= 16)
        return channelBit(id);
    return 0;
}

// Needs textureLayout to be set already and the pyramid to have a level 0. Setup meets both,
// because it gets here only with a converter, which needs colour channels found in level 0.
void cTextureGrid::sCacheEntry::rebuildCache()
{
    PixelFormat compact;
    PixelFormat::compacted(compact, textureLayout);
    const ISize size = pyramid->level(0).size();
    // With the same size and channels the planes are kept and merely marked as pending throughout,
    // which saves building them again when, for instance, only the monitor profile or the hidden
    // channels change.
    if (convertedCache.levelCount() > 0 && convertedCache[0].plane.size() == size &&
        convertedCache[0].plane.channels() == compact.channelSet()) {
        convertedCache.invalidateAll(cacheGroup());
        return;
    }
    convertedCache.build(size, compact, pyramid->profile(), -1);
}

// Derives everything Convert needs from the pyramid and the selection, in a fixed order: the
// source layout, the texture format with its colour words, the transform and converter, and last
// the mode. Mode 0 reads the level directly, mode 1 goes through the cache of converted pixels,
// and mode 2 converts the palette alone.
void cTextureGrid::sCacheEntry::Setup(int transactionIn, ChannelSet set,
                                      const Zenfa::CMM::cProfile::ptr_t& monitor)
{
    transaction = transactionIn;
    channels = set;
    zeroHidden = false;
    hidden = 0;

    PixelFormat s = pyramid->levelCount() > 0 ? pyramid->level(0).pixelFormat(0x1FFFE) : PixelFormat();
    // One non-colour channel at most: the lowest id wins.
    const ChannelSet extras = s.channelSet() & kExtraSet;
    if (popCount(extras) >= 2) {
        bool first = true;
        for (std::uint32_t id = 13; id <= 16; ++id) {
            if (!(extras & channelBit(id)))
                continue;
            if (first)
                first = false;
            else
                s.remove(id);
        }
    }
    // The layout before hiding is kept apart, since the colour word and the hidden fill must
    // describe the whole source pixel, while s loses the hidden channels.
    const PixelFormat full = s;
    const ChannelSet p = s.channelSet() & ColorChannelsSet;
    // Selected channels that the source lacks are ignored; source channels that are not selected
    // become hidden. For an RGB source with red and green selected, hidden holds just blue.
    if (p != set) {
        hidden = p & ~set;
        if (hidden)
            PixelFormat::masked(s, full, hidden);
    }
    sourceLayout = s;
    const bool alpha = (full.channelSet() & channelBit(ChannelAlpha)) != 0;

    // TF_None stays in place unless a branch below accepts the channel set, so a combination that
    // matches none of them is refused further down.
    textureFormat = TF_None;
    textureLayout.clear();
    inputWord = 0;
    outputWord = 0;
    // Both colour words stay 0 for gray, so no transform is looked up and gray values reach the
    // texture by the direct read of mode 0.
    if (p == GraySet) {
        textureFormat = alpha ? TF_16LA : TF_8L;
        textureLayout.append(ChannelGray, TypeU8);
        if (alpha)
            textureLayout.append(ChannelAlpha, TypeU8);
    } else if (p == RgbSet || p == kCmykSet || p == LabSet) {
        // If commonType() is 0 nothing is chosen here, and the source is refused although its
        // channel set is known.
        if (full.commonType() != 0) {
            inputWord = Zenfa::CMM::checkCMMPixelFormat(full);
            const ChannelSet shown = set & p;
            // A single visible channel out of several is shown as plain intensity. Clearing the
            // input word keeps it away from the colour transform, which would need its hidden
            // partners too.
            if (popCount(shown) == 1) {
                inputWord = 0;
                textureFormat = alpha ? TF_16LA : TF_8L;
                std::uint32_t c = 0;
                // Ends because exactly one bit is set in shown; c is then the id of that channel.
                while (!(shown & channelBit(c)))
                    ++c;
                textureLayout.append(c, TypeU8);
                if (alpha)
                    textureLayout.append(ChannelAlpha, TypeU8);
            } else if (alpha) {
                textureFormat = TF_32BGRA;
                outputWord = kScreenBGRA;
                textureLayout = PixelFormat::bgra8();
                displayLayout = textureLayout;
            } else {
                textureFormat = TF_32BGRX;
                outputWord = kScreenBGR;
                // The fourth entry, id 0, pads the texture pixel to four bytes. The converter
                // writes kScreenBGR pixels of three bytes, so displayLayout below leaves the
                // padding out and differs from textureLayout in this case.
                const std::uint32_t ids[] = {ChannelBlue, ChannelGreen, ChannelRed, 0};
                textureLayout = PixelFormat(ids, 4, TypeU8);
                const std::uint32_t bgr[] = {ChannelBlue, ChannelGreen, ChannelRed};
                displayLayout = PixelFormat(bgr, 3, TypeU8);
            }
        }
    } else if (p == IndexedSet) {
        // The words describe palette entries and not the index pixels: convertPalette runs the
        // converter over the entries and then looks up each pixel as a 32-bit colour.
        textureFormat = TF_32BGRA;
        inputWord = outputWord = kScreenBGRA;
        textureLayout = s;
    } else if (p == 0 && s.count() == 1 && s.channelId(0) >= 13 && s.channelId(0) <= 16) {
        textureFormat = TF_8A;
        textureLayout.append(s.channelId(0), TypeU8);
    }

    // Everything a former Setup may have left is dropped, so that no old cache or converter
    // outlives the refusal. Convert then returns false, and the grid reports itself as not
    // configured.
    if (textureFormat == TF_None) {
        mode = 0;
        convertedCache.clear();
        inputWord = outputWord = 0;
        textureLayout.clear();
        transform = {};
        converter = {};
        qCCritical(dataViewLog(), "Unsupported channel set format\n");
        return;
    }

    const Zenfa::CMM::cProfile::ptr_t& source = pyramid->profile();
    // A conversion needs a colour word and two profiles that differ. In all other cases the
    // converter is emptied, and the choice of mode below falls to the direct read.
    if (inputWord != 0 && source && monitor && source != monitor) {
        Zenfa::CMM::cXForm::ptr_t x;
        if (auto* cache = cManagerCMM_XForm::instance())
            x = cache->GetXForm(source, inputWord, monitor, outputWord, {}, std::uint32_t(-1),
                                std::uint32_t(-1), std::uint32_t(-1));
        // An unchanged transform keeps its converter, so a repeated Setup does not build it again.
        if (x != transform) {
            transform = x;
            converter = makeDisplayProcessing(transform);
        }
        if (!transform)
            converter = {};
    } else {
        transform = {};
        converter = {};
    }

    const bool hasPalette = bool(pyramid->palette());
    if (!converter) {
        mode = 0;
        // The direct read would copy hidden red, green or blue from the level, because
        // textureLayout still names all three. The flag makes walkEntries write zeros for them.
        // Single-channel textures do not need it, as their layout holds no hidden channel.
        zeroHidden = hidden != 0 && p == RgbSet && (textureFormat == TF_32BGRX || textureFormat == TF_32BGRA);
        paletteDirty = hasPalette;
        convertedCache.clear();
        displayLayout = textureLayout;
    } else if (hasPalette) {
        // With a palette it is enough to convert its entries, at most 256, however many pixels are
        // shown. The converted planes are therefore released, and the entries are converted at the
        // next Convert.
        mode = 2;
        paletteDirty = true;
        convertedCache.clear();
        displayLayout = s;
    } else {
        mode = 1;
        rebuildCache();
        // Emptied first because the fill of an earlier Setup may have another pixel size or belong
        // to other hidden channels.
        hiddenFill.clear();
        if (hidden) {
            // Hidden Lab channels read as neutral, the others as zeros.
            hiddenFill.assign(full.pixelSize(), 0);
            if (p == LabSet)
                ColorExchange(Zenfa::CMM::sCIELab{50.0f, 0.0f, 0.0f})
                    .toPixel(full, source, hiddenFill.data());
        }
    }
}

// Marks the pyramid's changed region as pending; the pixels are converted later, when
// convertCached is asked for them. Modes 0 and 2 keep no converted pixels and so have nothing to
// invalidate. A repeated transaction number does nothing.
void cTextureGrid::sCacheEntry::SetTransaction(int transactionIn)
{
    if (transactionIn == transaction)
        return;
    transaction = transactionIn;
    if (mode == 1 && convertedCache.levelCount() > 0)
        convertedCache.invalidateRegion(pyramid->changedRegion(), cacheGroup());
}

// Returns false for an unsupported format, a level index out of range or a null buffer. A
// rectangle that misses the level counts as success and writes nothing.
bool cTextureGrid::sCacheEntry::Convert(int levelIndex, const IRect& rect, void* buffer, std::uint32_t pitch)
{
    if (textureFormat == TF_None || levelIndex < 0 || levelIndex >= pyramid->levelCount() || !buffer)
        return false;
    auto* out = static_cast<std::uint8_t*>(buffer);
    switch (mode) {
    case 2:
        return convertPalette(levelIndex, rect, out, pitch);
    case 1:
        // The cached plane must match the level in size, since convertRect uses the level's tile
        // numbers for both. A level that is missing from the cache or has another size is read
        // directly, without the converter.
        if (levelIndex < convertedCache.levelCount() &&
            convertedCache[std::size_t(levelIndex)].plane.size() == pyramid->level(levelIndex).size())
            return convertCached(levelIndex, rect, out, pitch);
        return convertDirect(levelIndex, rect, out, pitch);
    default:
        return convertDirect(levelIndex, rect, out, pitch);
    }
}

bool cTextureGrid::sCacheEntry::convertPalette(int levelIndex, const IRect& rect, std::uint8_t* buffer,
                                               std::uint32_t pitch)
{
    // The copy is made and converted once, at the first call after Setup marked it dirty. The
    // pyramid's own palette stays unchanged, as the converter works in place on the copy.
    if (paletteDirty && pyramid->palette()) {
        const DataPalette& source = *pyramid->palette();
        // Bounds the count passed to the converter whatever the source says: -1 becomes 0 and 300
        // becomes 256.
        paletteCopy.entryCount = std::clamp<std::int64_t>(source.entryCount, 0, 256);
        paletteCopy.flags = source.flags;
        std::memcpy(paletteCopy.entries, source.entries, sizeof(paletteCopy.entries));
        if (converter)
            converter->Process(paletteCopy.entries, paletteCopy.entries,
                               std::int32_t(paletteCopy.entryCount));
        paletteDirty = false;
    }
    const IRect r = rect.intersected(pyramid->level(levelIndex).rect());
    if (r.isEmpty())
        return true;
    pyramid->level(levelIndex)
        .getIndexedColors(r, reinterpret_cast<std::uint32_t*>(buffer), pitch, paletteCopy);
    return true;
}

// The rectangle (inside the level) of the source converted into the level's cache plane, one
// 64 x 64 tile at a time through the thread's scratch buffers.
void cTextureGrid::sCacheEntry::convertRect(int levelIndex, const IRect& rect)
{
    constexpr int side = DataChannel::TileSide;
    const PyramidLevel& lvl = pyramid->level(levelIndex);
    PlaneUpdate& record = convertedCache[std::size_t(levelIndex)];
    const std::uint32_t srcPixel = sourceLayout.pixelSize();
    const std::uint32_t dstPixel = displayLayout.pixelSize();
    auto* src = static_cast<std::uint8_t*>(threadInputBuffer(std::uint64_t(side) * side * srcPixel, false));
    auto* dst = static_cast<std::uint8_t*>(threadScratchBuffer(std::uint64_t(side) * side * dstPixel, false));
    // Hidden channels are placeholders that the packing never writes: filled once, they stay.
    if (hidden) {
        // A fill of exactly one source pixel is repeated 4096 times, once for each pixel of a
        // tile. Any other size, including an empty fill, means zeros.
        if (hiddenFill.size() == srcPixel) {
            for (int i = 0; i < side * side; ++i)
                std::memcpy(src + std::size_t(i) * srcPixel, hiddenFill.data(), srcPixel);
        } else {
            std::memset(src, 0, std::size_t(side) * side * srcPixel);
        }
    }

    DataChannel* targets[PixelFormat::MaxEntries] = {};
    DataChannel::TileReadWrite writers[PixelFormat::MaxEntries];
    std::uint32_t targetCount = 0;
    // Padding entries with id 0 get no target, so targets and writers are packed without gaps,
    // while k still counts layout entries. The loops over j below must skip the same entries, or
    // values would land in the wrong channel.
    for (std::uint32_t k = 0; k < displayLayout.count(); ++k) {
        const std::uint32_t id = displayLayout.channelId(k);
        if (id == 0)
            continue;
        targets[targetCount] = record.plane.channelForWrite(id);
        if (!targets[targetCount])
            return; // the cache plane always holds the display channels
        writers[targetCount] = DataChannel::TileReadWrite(targets[targetCount], DataChannel::NoTile);
        ++targetCount;
    }
    DataChannel::TileReadOnly readers[PixelFormat::MaxEntries];
    const IRect levelRect = lvl.rect();

    // Visits every tile that the rectangle touches. For left 100 and right 200 the first tile is
    // 100 / 64 = 1 and the last is 3, as 3 x 64 = 192 lies below 200 and 4 x 64 = 256 does not.
    // The division is right for non-negative coordinates, which the rectangle's place inside the
    // level ensures.
    for (int ty = rect.top / side; ty * side < rect.bottom; ++ty) {
        for (int tx = rect.left / side; tx * side < rect.right; ++tx) {
            const IRect tile(tx * side, ty * side, tx * side + side, ty * side + side);
            const IRect part = rect.intersected(tile);
            if (part.isEmpty())
                continue;
            const std::uint32_t tileNum = std::uint32_t(ty * lvl.tilesAcross() + tx);
            if (lvl.readTiles(readers, sourceLayout, part, tileNum) == sourceLayout.count()) {
                // One converted pixel stands for the whole tile.
                std::uint32_t j = 0;
                for (std::uint32_t k = 0; k < sourceLayout.count(); ++k) {
                    if (sourceLayout.channelId(k) == 0)
                        continue;
                    if (readers[j].isBound())
                        readers[j].value(src + sourceLayout.offset(k));
                    ++j;
                }
                // One pixel is converted instead of up to 4096, and the result is set for the
                // whole tile even if only part of it was asked for, which holds because the source
                // has the same value all over the tile.
                converter->Process(src, dst, 1);
                j = 0;
                for (std::uint32_t k = 0; k < displayLayout.count(); ++k) {
                    if (displayLayout.channelId(k) == 0)
                        continue;
                    targets[j]->setTileValue(tileNum, dst + displayLayout.offset(k));
                    ++j;
                }
                continue;
            }
            // Old content may be dropped only if this pass writes every pixel of the tile that
            // lies in the level. Clipping to the level lets edge tiles qualify: in a level 100
            // wide, a part from 64 to 100 covers its tile. Otherwise the pixels around the part
            // must survive.
            const auto content = part == tile.intersected(levelRect)
                                     ? DataChannel::TileReadWrite::OverwriteContent
                                     : DataChannel::TileReadWrite::KeepContent;
            for (std::uint32_t j = 0; j < targetCount; ++j)
                writers[j].switchTo(tileNum, content);
            const int x0 = part.left - tile.left;
            const int y0 = part.top - tile.top;
            const int width = part.width();
            // Rows of full tile width follow each other without gaps, so they go through the
            // converter as one run: 10 rows from row 5 start at element 320 and count 640.
            // Narrower parts have gaps between their rows and are converted row by row.
            if (width == side) {
                const int start = y0 * side;
                const int count = part.height() * side;
                packRows(src, readers, sourceLayout, start, count);
                converter->Process(src, dst, count);
                unpackRows(writers, dst, displayLayout, start, count);
            } else {
                for (int y = y0; y < y0 + part.height(); ++y) {
                    const int start = y * side + x0;
                    packRows(src, readers, sourceLayout, start, width);
                    converter->Process(src, dst, width);
                    unpackRows(writers, dst, displayLayout, start, width);
                }
            }
        }
    }
    for (std::uint32_t j = 0; j < targetCount; ++j)
        writers[j].switchTo(DataChannel::NoTile);
}

// Converts only what is still pending inside the rectangle, then copies from the cache plane, so
// showing the same area again costs just the copy.
bool cTextureGrid::sCacheEntry::convertCached(int levelIndex, const IRect& rect, std::uint8_t* buffer,
                                              std::uint32_t pitch)
{
    PlaneUpdate& record = convertedCache[std::size_t(levelIndex)];
    const IRect r = rect.intersected(record.rect());
    if (r.isEmpty())
        return true;
    const ChannelSet group = cacheGroup();
    std::uint32_t listId = 0;
    if (group == ColorChannelsSet)
        listId = record.plane.pixelFormat().channelId(0);
    else if (group)
        listId = record.plane.pixelFormat().channelId(0);
    // The channels of a plane are converted together, so the pending region of the first one
    // speaks for all. Id 0 means that nothing is tracked, and the plane is copied as it is.
    if (listId) {
        // The pieces are collected before any conversion, so the pending region is not being
        // walked while the tiles are written.
        std::vector<IRect> work;
        for (const IRect& d : record.pending.region(listId)) {
            const IRect piece = d.intersected(r);
            if (!piece.isEmpty())
                work.push_back(piece);
        }
        for (const IRect& piece : work)
            convertRect(levelIndex, piece);
        // All pending pieces within r are now converted, so r as a whole can be removed. It is
        // removed for every channel, which keeps their regions alike and the test of the first
        // channel valid.
        if (!work.empty()) {
            for (std::uint32_t k = 0; k < record.plane.pixelFormat().count(); ++k)
                record.pending.subtractRect(record.plane.pixelFormat().channelId(k), r);
        }
    }
    // The buffer is addressed from the rectangle asked for.
    std::uint8_t* origin = buffer + std::ptrdiff_t(r.top - rect.top) * pitch +
                           std::ptrdiff_t(r.left - rect.left) * textureLayout.pixelSize();
    // Texture pixels may be wider than the converted ones: the copy uses textureLayout, with its
    // padding, and not displayLayout.
    tGetData(record.plane, r, origin, pitch, textureLayout);
    return true;
}

namespace {

constexpr int kSide = DataChannel::TileSide;

// Lists the types that invert and invertTile can read. Both treat anything else as double, so
// walkEntries has to sort out other types beforehand.
bool invertible(int type)
{
    return type == TypeU8 || type == TypeU16 || type == TypeFloat || type == TypeDouble;
}

// Floats and doubles: 255 x (1 - v) by roundAddedHalfIndefinite, whose INT32_MIN for NaN and
// values outside 32 bits has the low byte 0; in-range values wrap to their low byte.
std::uint8_t invert(const void* element, int type)
{
    switch (type) {
    case TypeU8:
        return std::uint8_t(255 - *static_cast<const std::uint8_t*>(element));
    case TypeU16: {
        std::uint16_t v;
        std::memcpy(&v, element, 2);
        // 65662 is 65535 + 127, and the added 127 makes the division round instead of cutting off.
        // An ink of 0 gives 65662 / 257 = 255, and 65535 gives 127 / 257 = 0.
        return std::uint8_t((65662 - std::uint32_t(v)) / 257);
    }
    case TypeFloat: {
        float v;
        // Copied bytewise because the element may sit in a plain byte array, as in invertTile,
        // without the alignment of a float.
        std::memcpy(&v, element, 4);
        return std::uint8_t(roundAddedHalfIndefinite((1.0f - v) * 255.0f));
    }
    default: {
        double v;
        std::memcpy(&v, element, 8);
        return std::uint8_t(roundAddedHalfIndefinite((1.0 - v) * 255.0));
    }
    }
}

// Must use the same formulas as invert; otherwise a uniform tile and a stored tile of equal ink
// would differ on screen.
template <class T> void invertRows(const T* tile, const IRect& part, std::uint8_t* out)
{
    const int w = part.width();
    for (int y = 0; y < part.height(); ++y) {
        // The part has level coordinates, and the remainder turns them into a place within the
        // tile: a top of 70 is row 6. This holds only while the part stays inside one tile.
        const T* in = tile + std::size_t(part.top % kSide + y) * kSide + part.left % kSide;
        std::uint8_t* o = out + std::size_t(y) * std::size_t(w);
        for (int x = 0; x < w; ++x) {
            if constexpr (std::is_same_v<T, std::uint8_t>)
                o[x] = std::uint8_t(255 - in[x]);
            else if constexpr (std::is_same_v<T, std::uint16_t>)
                o[x] = std::uint8_t((65662 - std::uint32_t(in[x])) / 257);
            else if constexpr (std::is_same_v<T, float>)
                o[x] = std::uint8_t(roundAddedHalfIndefinite((1.0f - in[x]) * 255.0f));
            else
                o[x] = std::uint8_t(roundAddedHalfIndefinite((1.0 - in[x]) * 255.0));
        }
    }
}

// The ink of the channel's tile over the part (inside the tile), inverted into bytes (255 for no
// ink), rows packed; the channel's type must be invertible.
void invertTile(const DataChannel& channel, std::uint32_t tileNum, const IRect& part, std::uint8_t* out)
{
    const std::size_t count = std::size_t(part.width()) * std::size_t(part.height());
    DataChannel::TileReadOnly reader(&channel, tileNum);
    // No bound tile means no ink, and an ink of 0 inverts to 255.
    if (!reader.isBound()) {
        std::memset(out, 255, count);
        return;
    }
    const int type = channel.type();
    // A uniform tile has one value, so it is inverted once and repeated. The 8 bytes hold the
    // widest type accepted, double.
    if (reader.tile()->rawState() == ChannelTile::Uniform) {
        std::uint8_t value[8];
        reader.value(value);
        std::memset(out, invert(value, type), count);
        return;
    }
    switch (type) {
    case TypeU8:
        return invertRows(reader.elements<std::uint8_t>(), part, out);
    case TypeU16:
        return invertRows(reader.elements<std::uint16_t>(), part, out);
    case TypeFloat:
        return invertRows(reader.elements<float>(), part, out);
    default:
        return invertRows(reader.elements<double>(), part, out);
    }
}

// The bytes, rows of size.width packed, into one entry of the texture pixels.
void scatter(std::uint8_t* out, std::uint32_t pitch, std::uint32_t pixel, ISize size,
             const std::uint8_t* values)
{
    // Writes one byte in every pixel bytes and leaves the neighbours alone, so several entries can
    // be laid into the same pixels one after another. The caller has already added the entry's
    // offset to out.
    for (int y = 0; y < size.height; ++y) {
        std::uint8_t* row = out + std::size_t(y) * pitch;
        const std::uint8_t* v = values + std::size_t(y) * std::size_t(size.width);
        for (int x = 0; x < size.width; ++x)
            row[std::size_t(x) * pixel] = v[x];
    }
}

} // namespace

// Reads the level without the converter, as the whole of mode 0 and as the fallback of mode 1 for
// levels that the cache does not match.
bool cTextureGrid::sCacheEntry::convertDirect(int levelIndex, const IRect& rect, std::uint8_t* buffer,
                                              std::uint32_t pitch)
{
    const PyramidLevel& lvl = pyramid->level(levelIndex);
    const IRect r = rect.intersected(lvl.rect());
    if (r.isEmpty())
        return true;
    const std::uint32_t pixel = textureLayout.pixelSize();
    // If the rectangle starts two pixels left of the level, r starts at 0 and the first pixel is
    // written two pixels into the row; the part outside the level stays untouched.
    std::uint8_t* origin =
        buffer + std::ptrdiff_t(r.top - rect.top) * pitch + std::ptrdiff_t(r.left - rect.left) * pixel;

    if (lvl.hasChannel(ChannelIndexed) && pyramid->palette()) {
        lvl.getIndexedColors(r, reinterpret_cast<std::uint32_t*>(origin), pitch, *pyramid->palette());
        return true;
    }

    const ChannelSet set = channels;
    // Ink grows darker with its value while a texture byte grows brighter, so a selection of inks
    // alone needs the inverting walk. Everything else, unless channels must be zeroed, is a plain
    // read.
    const bool cmykOnly = (set & kCmykSet) && !(set & (RgbSet | GraySet | LabSet | IndexedSet));
    if (!zeroHidden && !cmykOnly) {
        lvl.getData(r, origin, pitch, textureLayout);
        return true;
    }
    walkEntries(lvl, r, origin, pitch);
    return true;
}

// The texture layout entry by entry over the rectangle (inside the level), tile by tile: hidden
// channels as 0 when asked, inks inverted, red, green and blue of a CMYK source from its inks;
// every other entry through the level's own reader, alpha that the level lacks as 255.
void cTextureGrid::sCacheEntry::walkEntries(const PyramidLevel& lvl, const IRect& r, std::uint8_t* origin,
                                            std::uint32_t pitch)
{
    const std::uint32_t pixel = textureLayout.pixelSize();
    const bool sourceIsCmyk = (lvl.channels() & kCmykSet) != 0;
    enum Kind : std::uint8_t { Zero, Ink, FromInks };
    struct Special {
        std::uint32_t offset;
        std::uint32_t id;
        Kind kind;
    };
    Special specials[PixelFormat::MaxEntries];
    std::uint32_t specialCount = 0;
    // Collects the entries that the plain read must leave out, whether the tile loop writes them
    // or an unreadable ink type leaves them unwritten.
    ChannelSet taken = 0;
    // The inks the tiles need: a channel, or null for no ink (hidden or absent).
    const DataChannel* inks[4] = {};
    bool inkNeeded[4] = {};
    bool inkBad[4] = {};
    // Absent and hidden inks are not checked, because they are never read: they count as no ink,
    // whatever their type.
    for (std::uint32_t id = ChannelCyan; id <= ChannelBlack; ++id) {
        if (!lvl.hasChannel(id) || (hidden & channelBit(id)))
            continue;
        inkBad[id - ChannelCyan] = !invertible(lvl.channelType(id));
    }
    // Limits the message to one per ink and call, although black may be needed by red, green and
    // blue alike.
    bool complained[4] = {};
    auto complain = [&](std::uint32_t id) {
        if (complained[id - ChannelCyan])
            return;
        complained[id - ChannelCyan] = true;
        qCCritical(dataViewLog(), "can't convert memory for src type: %d, dst type: %d\n",
                   lvl.channelType(id), int(TypeU8));
    };
    for (std::uint32_t k = 0; k < textureLayout.count(); ++k) {
        const std::uint32_t id = textureLayout.channelId(k);
        if (id == 0)
            continue;
        Special sp{textureLayout.offset(k), id, Zero};
        if (zeroHidden && (hidden & channelBit(id))) {
            sp.kind = Zero;
        } else if (!lvl.hasChannel(id)) {
            if (!(sourceIsCmyk && id >= ChannelRed && id <= ChannelBlue))
                continue; // the plain read: alpha as 255, others untouched
            // Pairs the channels by their order: red with cyan, green with magenta, blue with
            // yellow. Each of them also needs black.
            const std::uint32_t ink = ChannelCyan + (id - ChannelRed);
            if (inkBad[ink - ChannelCyan] || inkBad[ChannelBlack - ChannelCyan]) {
                complain(inkBad[ink - ChannelCyan] ? ink : std::uint32_t(ChannelBlack));
                taken |= channelBit(id);
                continue;
            }
            sp.kind = FromInks;
            inkNeeded[ink - ChannelCyan] = inkNeeded[ChannelBlack - ChannelCyan] = true;
        } else if (isCmyk(id)) {
            if (inkBad[id - ChannelCyan]) {
                complain(id);
                taken |= channelBit(id);
                continue;
            }
            // The texture shows the ink itself, as when one channel of a CMYK source is selected,
            // so it needs inversion but no mixing with black.
            sp.kind = Ink;
            inkNeeded[id - ChannelCyan] = true;
        } else {
            continue;
        }
        taken |= channelBit(id);
        specials[specialCount++] = sp;
    }

    for (std::uint32_t id = ChannelCyan; id <= ChannelBlack; ++id) {
        const std::uint32_t i = id - ChannelCyan;
        if (inkNeeded[i] && !inkBad[i] && lvl.hasChannel(id) && !(hidden & channelBit(id)))
            inks[i] = lvl.channel(r, id);
    }

    // The remaining entries are read in one call for the whole rectangle. The taken ones are
    // masked out, so this read does not fill them, and the tile loop adds them afterwards.
    PixelFormat plain;
    PixelFormat::masked(plain, textureLayout, taken);
    bool anyPlain = false;
    for (std::uint32_t k = 0; k < plain.count(); ++k)
        anyPlain = anyPlain || plain.channelId(k) != 0;
    if (anyPlain)
        lvl.getData(r, origin, pitch, plain);
    if (specialCount == 0)
        return;

    // The buffers hold one tile per ink and one for results, 5 x 4096 = 20480 bytes of stack,
    // which is why the walk goes tile by tile.
    std::uint8_t inkBytes[4][kSide * kSide];
    std::uint8_t values[kSide * kSide];
    for (int ty = r.top / kSide; ty * kSide < r.bottom; ++ty) {
        for (int tx = r.left / kSide; tx * kSide < r.right; ++tx) {
            const IRect part =
                r.intersected(IRect(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide));
            if (part.isEmpty())
                continue;
            const std::uint32_t tileNum = std::uint32_t(ty * lvl.tilesAcross() + tx);
            const std::size_t count = std::size_t(part.width()) * std::size_t(part.height());
            // Each needed ink is inverted once per tile and then shared by the entries below, so
            // black is not read three times for red, green and blue.
            for (std::uint32_t i = 0; i < 4; ++i) {
                if (!inkNeeded[i])
                    continue;
                if (inks[i])
                    invertTile(*inks[i], tileNum, part, inkBytes[i]);
                else
                    std::memset(inkBytes[i], 255, count);
            }
            std::uint8_t* out = origin + std::ptrdiff_t(part.top - r.top) * pitch +
                                std::ptrdiff_t(part.left - r.left) * pixel;
            for (std::uint32_t n = 0; n < specialCount; ++n) {
                const Special& sp = specials[n];
                const std::uint8_t* v = values;
                switch (sp.kind) {
                case Zero:
                    std::memset(values, 0, count);
                    break;
                case Ink:
                    v = inkBytes[sp.id - ChannelCyan];
                    break;
                case FromInks: {
                    // Red from cyan and black, green from magenta, blue from yellow.
                    const std::uint8_t* c = inkBytes[sp.id - ChannelRed];
                    const std::uint8_t* k = inkBytes[ChannelBlack - ChannelCyan];
                    for (std::size_t i = 0; i < count; ++i) {
                        // x / 255 for x up to 255 x 255
                        const std::uint32_t x = std::uint32_t(c[i]) * k[i];
                        // Divides by 255 without a division, rounding down. The inks are already
                        // inverted, so the product is the light that both let through: 200 and 128
                        // give x = 25600, and (25600 + 1 + 100) >> 8 = 100. For 255 and 255 the
                        // result is 255.
                        values[i] = std::uint8_t((x + 1 + (x >> 8)) >> 8);
                    }
                    break;
                }
                }
                scatter(out + sp.offset, pitch, pixel, part.size(), v);
            }
        }
    }
}

// ---- the registry

namespace {

std::mutex& registryMutex()
{
    static std::mutex m;
    return m;
}

std::vector<cTextureGrid::sCacheEntry::ptr_t>& registry()
{
    std::lock_guard<std::mutex> lock(registryMutex());
    // The vector is never deleted, so it is still valid for grids that release their entries while
    // the process is shutting down.
    static auto* entries = new std::vector<cTextureGrid::sCacheEntry::ptr_t>();
    return *entries;
}

enum class SetClass { Rgb, Lab, Cmyk, Gray, Indexed, Other };

// Subsets count for RGB, Lab and CMYK, so red with green is Rgb, while gray and indexed must match
// exactly. An empty set or a mix such as red with cyan is Other, which Configure never accepts as
// a match.
SetClass classify(ChannelSet s)
{
    s &= ColorChannelsSet;
    if (s == 0)
        return SetClass::Other;
    if (!(s & ~RgbSet))
        return SetClass::Rgb;
    if (!(s & ~LabSet))
        return SetClass::Lab;
    if (!(s & ~kCmykSet))
        return SetClass::Cmyk;
    if (s == GraySet)
        return SetClass::Gray;
    if (s == IndexedSet)
        return SetClass::Indexed;
    return SetClass::Other;
}

} // namespace

std::size_t cTextureGrid::RegistrySize()
{
    return registry().size();
}

// The registry holds one reference and this grid another, so a count above 2 means that someone
// else still uses the entry and only this grid's reference goes. Otherwise the entry leaves the
// registry too and its cache is freed with it.
void cTextureGrid::releaseEntry()
{
    if (!entry)
        return;
    if (entry->refCount() > 2) {
        entry = {};
        return;
    }
    auto& entries = registry();
    auto it = std::find(entries.begin(), entries.end(), entry);
    if (it != entries.end())
        entries.erase(it);
    entry = {};
}

// Does its work only when a reconfiguration is due and a source is given; any other call just
// reports whether the present entry can be shown.
bool cTextureGrid::Configure(DataPyramid* source, ChannelSet wanted,
                             const Zenfa::CMM::cProfile::ptr_t& monitor)
{
    if (reconfigure && source) {
        reconfigure = 0;
        pyramid = source;
        const ChannelSet own =
            source->levelCount() > 0 ? source->level(0).channels(ColorChannelsSet) & ColorChannelsSet : 0;
        const SetClass a = classify(own);
        // The wanted channels apply only if they are of the same kind as the source's own. For an
        // RGB source, red alone is accepted, while cyan is replaced by the full RGB set.
        const ChannelSet set =
            (a != SetClass::Other && a == classify(wanted)) ? (wanted & ColorChannelsSet) : own;

        sCacheEntry::ptr_t found;
        for (const auto& e : registry()) {
            if (e->pyramid != source)
                continue;
            // Entries for one single channel are interchangeable: going from red to green finds
            // the red entry, and the Setup below switches it instead of building another one for
            // the same pyramid.
            if (e->channels == set || (popCount(set) == 1 && popCount(e->channels) == 1)) {
                found = e;
                break;
            }
        }
        if (found) {
            // The local reference keeps the found entry alive while the old one is released.
            if (found != entry) {
                releaseEntry();
                entry = found;
            }
            // Setup can be skipped if the entry already has this selection and the grid's
            // transaction is 0 or equal to the entry's.
            if (!((transaction == 0 || transaction == entry->transaction) && entry->channels == set))
                entry->Setup(transaction, set, monitor);
        } else {
            // The old entry goes first, so that its cache can be freed before a new one is built.
            // The push below adds the registry's reference, the second of the two that
            // releaseEntry counts on.
            releaseEntry();
            entry = sCacheEntry::ptr_t(new sCacheEntry(source));
            entry->Setup(0, set, monitor);
            registry().push_back(entry);
        }
    }
    return entry && entry->pyramid->levelCount() > 0 && entry->textureFormat != TF_None;
}

bool cTextureGrid::IsConfigured() const
{
    return entry && entry->pyramid->levelCount() > 0 && entry->textureFormat != TF_None;
}

// True for gray, for a single visible channel and for a lone extra channel, whose colour words are
// both 0. RGB shown without a converter still answers false, since its words are set and another
// monitor profile could call for a conversion.
bool cTextureGrid::IsProfileIndependent() const
{
    return IsConfigured() && entry->inputWord == 0 && entry->outputWord == 0;
}

TextureFormat cTextureGrid::GetTextureFormat() const
{
    return entry ? entry->textureFormat : TF_None;
}

} // namespace Zenfa::GPU
