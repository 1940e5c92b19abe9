#include "compositing/CombineLockstep.h"

#include "compositing/DataProcessing_blend.h"
#include "frame/RectList.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/ChannelTile.h"
#include "pixels/DataChannel.h"
#include "pixels/DataProcessing_alpha_blend.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>

namespace Zenfa::Document {

namespace DS = Zenfa::DataStorage;

namespace {

constexpr int kSide = DS::DataChannel::TileSide;
// The colour ids 1 to 12.
constexpr int kMostColours = 12;

std::atomic<bool> channelByChannelForced{false};

using Blend8 = DS::DataProcessing_blend<-1, -1, -1, -1, -1>;
using AlphaBlend8 = DS::DataProcessing_alpha_blend<-1, -1, -1>;

bool onGrid(IPoint p)
{
    return (p.x & (kSide - 1)) == 0 && (p.y & (kSide - 1)) == 0;
}

// The destination rectangle a channel covers when its origin sits at origin, kept inside the
// 32-bit range.
IRect placed(const DS::DataChannel& ch, IPoint origin)
{
    const auto clamp = [](int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
    return {clamp(origin.x), clamp(origin.y), clamp(int64_t(origin.x) + ch.width()),
            clamp(int64_t(origin.y) + ch.height())};
}

// The tile of ch under destination position (x, y), ch's origin at origin (on the grid, and the
// position inside ch).
uint32_t tileUnder(const DS::DataChannel& ch, IPoint origin, int32_t x, int32_t y)
{
    return uint32_t((y - origin.y) / kSide) * ch.tilesAcross() + uint32_t((x - origin.x) / kSide);
}

// Offset of destination position (x, y) inside its tile, in elements; the same in every plane,
// since every origin lies on the grid.
size_t inTile(int32_t x, int32_t y)
{
    return size_t(y % kSide) * kSide + size_t(x % kSide);
}

// The piece of rects that the tiles to be left to the channel-by-channel road hold, gathered run
// by run along a tile row so that the region stays short.
class PendingPieces {
public:
    void add(const IRect& p)
    {
        if (m_run.isEmpty()) {
            m_run = p;
            return;
        }
        if (p.top == m_run.top && p.bottom == m_run.bottom && p.left == m_run.right) {
            m_run.right = p.right;
            return;
        }
        flush();
        m_run = p;
    }
    const RectList& region()
    {
        flush();
        return m_region;
    }

private:
    void flush()
    {
        if (!m_run.isEmpty())
            m_region.unite(m_run);
        m_run = {};
    }
    RectList m_region;
    IRect m_run;
};

// The part of r that either step works on, as one rectangle.
IRect reachOf(const IRect& r, const IRect& colourWork, const IRect& alphaWork)
{
    const IRect c = r.intersected(colourWork), a = r.intersected(alphaWork);
    return c.isEmpty() ? a : a.isEmpty() ? c : c.united(a);
}

// Whether no tile holds pieces of two rectangles of the region. The channel-by-channel road
// visits such a tile once per rectangle and step, and the shortcut its driver takes for a later
// piece may depend on what the alpha step wrote for an earlier one, so only that road gives its
// own bytes there. Long regions are left to it too.
bool onePiecePerTile(const RectList& rects, const IRect& colourWork, const IRect& alphaWork)
{
    constexpr size_t kMostRects = 16;
    if (rects.size() > kMostRects)
        return false;
    IRect spans[kMostRects];
    size_t n = 0;
    for (const IRect& r : rects) {
        const IRect reach = reachOf(r, colourWork, alphaWork);
        if (reach.isEmpty())
            continue;
        const IRect span(reach.left / kSide, reach.top / kSide, (reach.right - 1) / kSide + 1,
                         (reach.bottom - 1) / kSide + 1);
        for (size_t k = 0; k < n; ++k)
            if (spans[k].intersects(span))
                return false;
        spans[n++] = span;
    }
    return true;
}

// The value of a uniform 8-bit tile.
uint8_t uniformByte(const DS::ChannelTile& t)
{
    uint8_t v = 0;
    t.value(&v);
    return v;
}

struct ColourPlanes {
    int count = 0;
    uint32_t ids[kMostColours] = {};
    DS::DataChannel* dst[kMostColours] = {};
    const DS::DataChannel* x2[kMostColours] = {};
};

} // namespace

void forceChannelByChannelCombine(bool on)
{
    channelByChannelForced.store(on, std::memory_order_relaxed);
}

bool CombineNormalInLockstep(DS::PixelPlane& target, const RectList& rects, DS::ChannelSet channels,
                             const DS::PixelPlane& backdrop, const DS::DataChannel* backdropAlpha,
                             const DS::PixelPlane& layer, const DS::DataChannel& layerAlpha,
                             IPoint layerOffset, IPoint alphaOffset, float opacity)
{
    using namespace DS;
    if (channelByChannelForced.load(std::memory_order_relaxed) || !backdropAlpha || &backdrop != &target ||
        &layer == &target || backdropAlpha->type() != TypeU8 || layerAlpha.type() != TypeU8 ||
        !onGrid(layerOffset) || !onGrid(alphaOffset) || rects.isEmpty())
        return false;

    // The operators the channel-by-channel road would run, at the modes its driver would give them
    // over tiles where neither alpha plane is uniform.
    const BaseDataProcessing::shared_ptr_t blendOp =
        createBlendProcessing(TypeU8, TypeU8, TypeU8, TypeU8, TypeU8);
    if (!blendOp)
        return false;
    blendOp->setOpacity(opacity);
    Blend8& blend = static_cast<Blend8&>(*blendOp);
    if (blend.quantisedOpacity == 0)
        return false;
    const bool fullOpacity = blend.quantisedOpacity == maxElement<TypeU8>();
    const float limited = opacity > 0.0f ? (opacity < 1.0f ? opacity : 1.0f) : 0.0f;

    ColourPlanes colours;
    const DataChannel* targetAlpha = target.channel(ChannelAlpha);
    const bool withAlpha = (channels & channelBit(ChannelAlpha)) && targetAlpha;
    if (withAlpha && (targetAlpha->type() != TypeU8 || targetAlpha->size() != backdropAlpha->size()))
        return false;
    // Where each step's driver would work: the region's bounds within every plane it reads.
    const IRect bounds = rects.boundingRect();
    const IRect under =
        bounds.intersected(placed(*backdropAlpha, IPoint(0, 0))).intersected(placed(layerAlpha, alphaOffset));
    IRect colourWork;
    for (uint32_t id = ChannelGray; id <= ChannelIndexed; ++id) {
        if (!(channels & channelBit(id)) || !backdrop.hasChannel(id) || !layer.hasChannel(id))
            continue;
        const DataChannel* x1 = target.channel(id);
        const DataChannel* x2 = layer.channel(id);
        if (!x1 || !x2)
            continue;
        if (x1->type() != TypeU8 || x2->type() != TypeU8 || x1->size() != backdropAlpha->size())
            return false;
        const IRect w = under.intersected(placed(*x2, layerOffset));
        if (colours.count > 0 && w != colourWork)
            return false;
        colourWork = w;
        colours.ids[colours.count] = id;
        colours.x2[colours.count++] = x2;
    }
    const IRect alphaWork = withAlpha ? under : IRect();
    if (!onePiecePerTile(rects, colourWork, alphaWork))
        return false;
    BaseDataProcessing::shared_ptr_t alphaOp;
    if (withAlpha) {
        alphaOp = makeAlphaBlendProcessing(TypeU8, TypeU8, TypeU8);
        if (!alphaOp)
            return false;
        alphaOp->setOpacity(opacity);
        if (static_cast<AlphaBlend8&>(*alphaOp).clampedOpacity == 0.0f)
            return false;
    }

    // Write access as the channel-by-channel road takes it, colours in ascending id, then alpha;
    // taking it again there, after a refusal below, changes nothing.
    for (int c = 0; c < colours.count; ++c)
        colours.dst[c] = target.channelForWrite(colours.ids[c]);
    DataChannel* alpha = withAlpha ? target.channelForWrite(ChannelAlpha) : nullptr;
    if (withAlpha && (!alpha || alpha == &layerAlpha))
        return false;
    for (int c = 0; c < colours.count; ++c) {
        // A layer plane that is written here would be read in another order than there.
        const DataChannel* written[] = {colours.dst[c], alpha};
        for (const DataChannel* w : written)
            for (int k = 0; k < colours.count; ++k)
                if (w && (w == colours.x2[k] || w == &layerAlpha))
                    return false;
        if (!colours.dst[c] || colours.dst[c] == backdropAlpha)
            return false;
    }

    // Everything this walk stores it reads again soon, or has just read.
    const Simd::CachedStoresScope cached(true);
    PendingPieces pendingColour, pendingAlpha;
    // The tiles that both steps work on go in runs of up to kRun, in the walk's order, and each
    // plane binds its writers over the whole run before the next plane does. On a target that
    // shares its tiles every binding takes a fresh tile from the pool: so a plane's tiles of a run
    // lie one after the other, where binding plane by plane within each tile would give a plane
    // every fourth tile (RGBA) the pool hands out. Interleaved so, they go back to the pool when
    // the target is let go, and whatever takes them next (a plane filled from memory, a
    // channel-by-channel walk) reads scattered memory: a combine over an owned RGBA 8-bit
    // 4096 x 4096 target filled right after such a combine took 18.8 to 21 ms, against 16.6 after
    // one whose tiles lay in order.
    constexpr int kRun = 16;
    struct RunTile {
        uint32_t tile;
        IRect colourPiece, alphaPiece;
    };
    RunTile run[kRun];
    int inRun = 0;
    DataChannel::TileReadOnly a1Readers[kRun], a2Readers[kRun];
    DataChannel::TileReadOnly x1Readers[kMostColours][kRun], x2Readers[kMostColours];
    DataChannel::TileReadWrite writers[kMostColours][kRun], alphaWriters[kRun];
    for (int i = 0; i < kRun; ++i) {
        a1Readers[i] = DataChannel::TileReadOnly(backdropAlpha, DataChannel::NoTile);
        a2Readers[i] = DataChannel::TileReadOnly(&layerAlpha, DataChannel::NoTile);
        alphaWriters[i] = DataChannel::TileReadWrite(alpha, DataChannel::NoTile);
        for (int c = 0; c < colours.count; ++c) {
            x1Readers[c][i] = DataChannel::TileReadOnly(colours.dst[c], DataChannel::NoTile);
            writers[c][i] = DataChannel::TileReadWrite(colours.dst[c], DataChannel::NoTile);
        }
    }
    for (int c = 0; c < colours.count; ++c)
        x2Readers[c] = DataChannel::TileReadOnly(colours.x2[c], DataChannel::NoTile);
    uint8_t* dst[kMostColours];
    const uint8_t* x1[kMostColours];
    const uint8_t* x2[kMostColours];
    const uint32_t tilesAcross = backdropAlpha->tilesAcross();
    // The driver's content promise for a kernel that stores every element of its piece.
    const auto content = [](const IRect& p) {
        return p.width() == kSide && p.height() == kSide ? DataChannel::TileReadWrite::OverwriteContent
                                                         : DataChannel::TileReadWrite::KeepContent;
    };
    // The driver's piece shape: whole tile rows as one long row.
    const auto dimsOf = [](const IRect& p) {
        return p.width() == kSide ? ISize(kSide * p.height(), 1) : ISize(p.width(), p.height());
    };

    // Binds and works the run, tile by tile letting go of what each tile bound.
    const auto finishRun = [&] {
        // The backdrop bound before the writers: it is read as it was.
        for (int i = 0; i < inRun; ++i)
            if (!run[i].colourPiece.isEmpty())
                for (int c = 0; c < colours.count; ++c)
                    x1Readers[c][i].switchTo(run[i].tile);
        for (int i = 0; i < inRun; ++i)
            if (!run[i].alphaPiece.isEmpty())
                alphaWriters[i].switchTo(run[i].tile, content(run[i].alphaPiece));
        for (int c = 0; c < colours.count; ++c)
            for (int i = 0; i < inRun; ++i)
                if (!run[i].colourPiece.isEmpty())
                    writers[c][i].switchTo(run[i].tile, content(run[i].colourPiece));
        for (int i = 0; i < inRun; ++i) {
            const uint32_t tile = run[i].tile;
            const IRect& colourPiece = run[i].colourPiece;
            const IRect& alphaPiece = run[i].alphaPiece;
            DataChannel::TileReadWrite& alphaWriter = alphaWriters[i];
            // Where both steps work on one piece, the rows run the alpha step beside the colours.
            bool alphaDone = false;
            if (!colourPiece.isEmpty()) {
                const IRect& p = colourPiece;
                const size_t at = inTile(p.left, p.top);
                const ISize dims = dimsOf(p);
                uint8_t* const alphaDst = alphaPiece == p ? alphaWriter.elements<uint8_t>() + at : nullptr;
                for (int c = 0; c < colours.count; ++c) {
                    x2Readers[c].switchTo(tileUnder(*colours.x2[c], layerOffset, p.left, p.top));
                    dst[c] = writers[c][i].elements<uint8_t>() + at;
                    x1[c] = x1Readers[c][i].elements<uint8_t>() + at;
                    x2[c] = x2Readers[c].elements<uint8_t>() + at;
                }
                const uint8_t* a1 = a1Readers[i].elements<uint8_t>() + at;
                const uint8_t* a2 = a2Readers[i].elements<uint8_t>() + at;
                if (Simd::blendPlanesInLockstep(dims, colours.count, dst, x1, x2, a1, a2, fullOpacity,
                                                limited, alphaDst))
                    alphaDone = alphaDst != nullptr;
                else
                    for (int c = 0; c < colours.count; ++c) {
                        blend.kernelMode = fullOpacity ? 2 : 0;
                        blendOp->processTile(dst[c], x1[c], a1, x2[c], a2, dims, int32_t(tile));
                    }
                for (int c = 0; c < colours.count; ++c) {
                    writers[c][i].switchTo(DataChannel::NoTile);
                    x1Readers[c][i].switchTo(DataChannel::NoTile);
                }
            }
            if (!alphaPiece.isEmpty() && !alphaDone) {
                const IRect& p = alphaPiece;
                const size_t at = inTile(p.left, p.top);
                static_cast<AlphaBlend8&>(*alphaOp).kernelMode = limited == 1.0f ? 2 : 0;
                alphaOp->processTile(alphaWriter.elements<uint8_t>() + at,
                                     a1Readers[i].elements<uint8_t>() + at,
                                     a2Readers[i].elements<uint8_t>() + at, dimsOf(p), int32_t(tile));
            }
            alphaWriter.switchTo(DataChannel::NoTile);
        }
        inRun = 0;
    };

    for (const IRect& r : rects) {
        const IRect reach = reachOf(r, colourWork, alphaWork);
        if (reach.isEmpty())
            continue;
        for (int32_t ty = reach.top / kSide; ty * kSide < reach.bottom; ++ty) {
            for (int32_t tx = reach.left / kSide; tx * kSide < reach.right; ++tx) {
                const IRect square(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide);
                const IRect colourPiece = square.intersected(colourWork).intersected(r);
                const IRect alphaPiece = square.intersected(alphaWork).intersected(r);
                const IRect& any = colourPiece.isEmpty() ? alphaPiece : colourPiece;
                if (any.isEmpty())
                    continue;
                const uint32_t tile = uint32_t(ty) * tilesAcross + uint32_t(tx);
                // The next place of the run holds the alpha tiles, kept if the tile joins the run.
                DataChannel::TileReadOnly& a1Reader = a1Readers[inRun];
                DataChannel::TileReadOnly& a2Reader = a2Readers[inRun];
                a1Reader.switchTo(tile);
                a2Reader.switchTo(tileUnder(layerAlpha, alphaOffset, any.left, any.top));
                const bool a1Uniform = a1Reader.tile()->rawState() == ChannelTile::Uniform;
                if (a1Uniform || a2Reader.tile()->rawState() == ChannelTile::Uniform) {
                    pendingColour.add(colourPiece);
                    // Over an opaque backdrop alpha tile the alpha step keeps the backdrop's
                    // value; where the target is its own backdrop alpha that leaves the tile as
                    // it is. The channel-by-channel driver would still bind it for writing there,
                    // and so copy the shared tile, scan the copy and release it for nothing.
                    if (!(a1Uniform && alpha == backdropAlpha && uniformByte(*a1Reader.tile()) == 255))
                        pendingAlpha.add(alphaPiece);
                    continue;
                }
                run[inRun++] = RunTile{tile, colourPiece, alphaPiece};
                if (inRun == kRun)
                    finishRun();
            }
        }
    }
    finishRun();
    for (int i = 0; i < kRun; ++i) {
        a1Readers[i].switchTo(DataChannel::NoTile);
        a2Readers[i].switchTo(DataChannel::NoTile);
    }
    for (int c = 0; c < colours.count; ++c)
        x2Readers[c].switchTo(DataChannel::NoTile);

    // The tiles left over, as CombineNormal and CombineAlphaChannel run them.
    const RectList& leftColour = pendingColour.region();
    if (!leftColour.isEmpty())
        for (int c = 0; c < colours.count; ++c)
            applyProcessing(
                *blendOp, ProcessingTarget{colours.dst[c], leftColour, 0, 0, 1},
                ProcessingSource{colours.dst[c], IPoint(0, 0)}, ProcessingSource{backdropAlpha, IPoint(0, 0)},
                ProcessingSource{colours.x2[c], layerOffset}, ProcessingSource{&layerAlpha, alphaOffset});
    const RectList& leftAlpha = pendingAlpha.region();
    if (alpha && !leftAlpha.isEmpty())
        applyProcessing(*alphaOp, ProcessingTarget{alpha, leftAlpha, 0, 0, 1},
                        ProcessingSource{backdropAlpha, IPoint(0, 0)},
                        ProcessingSource{&layerAlpha, alphaOffset});
    return true;
}

} // namespace Zenfa::Document
