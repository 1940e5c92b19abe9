/*
 * Quantises the colour channels with the processing that makePosterizeStep1 returns, then smooths
 * the result in place. Process takes one channel through quantising and all its passes before it
 * starts the next, over the united rectangles of the region. smoothPass picks the element type and
 * smoothTyped walks the tiles; a false from either means cancelled, which ends Process and leaves
 * in place what was already written. A pass reads values it has just written itself, so the order
 * of tiles and pixels is part of the result.
 */
#include "document/adjustments/Adjustment_Posterize.h"

#include "document/adjustments/Posterize_Step1.h"
#include "document/adjustments/SrgbProfile.h"
#include "document/adjustments/TileWalk.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <algorithm>
#include <bitset>

namespace Zenfa::Document {

using namespace DataStorage;

void Adjustment_Posterize::sParams::Save(SettingsGroupRW& group) const
{
    group.setValue(QStringLiteral("Sample"), Sample);
    group.setValue(QStringLiteral("Simple"), Simple);
}

void Adjustment_Posterize::sParams::Load(const SettingsGroupRO& group)
{
    // No range check here: Process clamps Simple before use, while Sample reaches
    // makePosterizeStep1 as stored.
    Sample = group.value(QStringLiteral("Sample"), 32).toInt();
    Simple = group.value(QStringLiteral("Simple"), 2).toInt();
}

Adjustment_Posterize::~Adjustment_Posterize() = default;

Adjustment_Posterize* Adjustment_Posterize::Clone() const
{
    return new Adjustment_Posterize(*this);
}

void Adjustment_Posterize::Save(SettingsGroupRW& group) const
{
    SettingsGroupRW own(group, QStringLiteral("Posterize"));
    Params.Save(own);
}

void Adjustment_Posterize::Load(const SettingsGroupRO& group)
{
    const SettingsGroupRO own(group, QStringLiteral("Posterize"));
    Params.Load(own);
}

void Adjustment_Posterize::Reset()
{
    Params = sParams();
}

bool Adjustment_Posterize::IsEqual(const Adjustment& other) const
{
    const auto* o = dynamic_cast<const Adjustment_Posterize*>(&other);
    // Another adjustment type fails the cast and compares unequal.
    return o && o->Params.Sample == Params.Sample && o->Params.Simple == Params.Simple;
}

void Adjustment_Posterize::ProcessingFormat(ChannelSet& channels, int&, Zenfa::CMM::cProfile::ptr_t& profile) const
{
    // The alpha bit counts too: a lone channel leaves here with its profile untouched, but one
    // colour channel with alpha has two bits and becomes RGB with alpha.
    if (std::bitset<32>(channels).count() == 1)
        return;
    if ((channels & ColorChannelsSet) != RgbSet)
        channels = modelChannelSetTable[(channels & channelBit(ChannelAlpha)) ? 1 : 0][2];
    profile = builtInRgbProfile();
}

namespace {

template <class T> bool smoothTyped(DataChannel& channel, const IRect& rect, ProgressData* progress)
{
    // One extra pixel on each side gives the pixels of rect their neighbours. Where rect touches
    // the channel's edge the clipping removes that margin, so the edge pixels keep their value:
    // rect 0..10 in a channel of 100 grows to 0..11, and only 1..10 is written.
    const IRect grown = IRect(rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1).intersected(channel.rect());
    if (grown.width() < 3 || grown.height() < 3)
        return true;
    constexpr int side = DataChannel::TileSide;
    const int across = int(channel.tilesAcross());
    const int down = int(channel.tilesDown());
    const IRect inner(grown.left + 1, grown.top + 1, grown.right - 1, grown.bottom - 1);
    bool go = true;
    // Walks grown rather than inner, so that the steps match the tile count smoothPass announced;
    // a tile touched by the outer ring alone takes a step and writes nothing.
    forEachTileOf(channel, grown, [&](std::uint32_t tileNum, const IRect& part, IPoint origin) {
        if (!progressStep(progress)) {
            go = false;
            return false;
        }
        const IRect work = part.intersected(inner);
        if (work.isEmpty())
            return true;
        const int tx = origin.x / side, ty = origin.y / side;
        DataChannel::TileReadWrite centre(&channel, tileNum);
        // The eight neighbouring tiles, read in their current state (tiles of this pass written
        // before were committed when their accessor moved on).
        DataChannel::TileReadOnly around[3][3];
        const T* data[3][3] = {};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = tx + dx, ny = ty + dy;
                // Tiles outside the channel stay null. They are not read, because inner keeps one
                // pixel away from the channel's edge. The centre comes from the write accessor
                // below.
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= across || ny >= down)
                    continue;
                around[dy + 1][dx + 1] = DataChannel::TileReadOnly(&channel, std::uint32_t(ny * across + nx));
                data[dy + 1][dx + 1] = around[dy + 1][dx + 1].elements<T>();
            }
        T* own = centre.elements<T>();
        data[1][1] = own;
        auto at = [&](int x, int y) -> T {
            // x and y are relative to the tile's origin, -1 to 64.
            const int cx = x < 0 ? 0 : x >= side ? 2 : 1;
            // Picks the tile, then the position in it: with a side of 64, x = -1 gives cx = 0 and
            // lx = 63, and x = 64 gives cx = 2 and lx = 0.
            const int cy = y < 0 ? 0 : y >= side ? 2 : 1;
            const int lx = x - (cx - 1) * side, ly = y - (cy - 1) * side;
            return data[cy][cx][ly * side + lx];
        };
        for (int y = work.top - origin.y; y < work.bottom - origin.y; ++y)
            for (int x = work.left - origin.x; x < work.right - origin.x; ++x) {
                T v;
                // The first opposite pair that agrees wins: rising diagonal, horizontal, falling
                // diagonal, vertical. Another order would change pixels where two pairs agree on
                // different values. With no agreeing pair the pixel stays. Left and upper
                // neighbours may already hold this pass's values.
                if ((v = at(x - 1, y + 1)) == at(x + 1, y - 1) || (v = at(x - 1, y)) == at(x + 1, y) ||
                    (v = at(x - 1, y - 1)) == at(x + 1, y + 1) || (v = at(x, y - 1)) == at(x, y + 1))
                    own[y * side + x] = v;
            }
        return true;
    });
    return go;
}

} // namespace

bool Adjustment_Posterize::smoothPass(DataChannel& channel, const IRect& rect, ProgressData* progress)
{
    const IRect grown = IRect(rect.left - 1, rect.top - 1, rect.right + 1, rect.bottom + 1).intersected(channel.rect());
    ProgressStage stage(progress);
    if (progress)
        progress->setTotal(std::int32_t(tileCountOf(grown)));
    switch (channel.type()) {
    case TypeU8:
        return smoothTyped<std::uint8_t>(channel, rect, progress);
    case TypeU16:
        return smoothTyped<std::uint16_t>(channel, rect, progress);
    case TypeFloat:
        return smoothTyped<float>(channel, rect, progress);
    default:
        // An element type without a smoother is left alone and does not count as cancelled.
        return true;
    }
}

void Adjustment_Posterize::Process(const PixelPlane& source, PixelPlane& destination, const ChannelRegions& region,
                                   int, ProgressData* progress, ProcessingCaches&) const
{
    ProgressStage stage(progress);
    const int type = destination.channelType(0);
    const BaseDataProcessing::shared_ptr_t op = makePosterizeStep1(type, Params.Sample);
    if (!op)
        return;
    const bool inPlace = &source == &destination;
    // Alpha is copied unquantised; in place it already holds the right values.
    if (!inPlace && (region.set() & channelBit(ChannelAlpha)) && source.hasChannel(ChannelAlpha) &&
        destination.hasChannel(ChannelAlpha))
        copyRects(*destination.channelForWrite(ChannelAlpha), *source.channel(ChannelAlpha),
                  region.region(ChannelAlpha), IPoint());
    const RectList united = region.UnitedRectList();
    std::int64_t total = 0;
    for (const IRect& r : united)
        total += r.area();
    const ChannelSet set = region.set() & ColorChannelsSet;
    const std::size_t count = std::bitset<32>(set).count();
    if (!count)
        return;
    // A stored count beyond the panel's 8 runs as 8: every pass costs the whole area.
    const int passes = std::clamp(Params.Simple, 0, kMaxPasses);
    const double perChannel = 1.0 / double(count);
    // Progress counts quantising as 1 unit and each smoothing pass as 6. With 3 channels and 2
    // passes, units is 13: each channel takes 1/39 for quantising and 6/39 per pass, 1 in total.
    const double units = 6.0 * double(passes) + 1.0;
    for (std::uint32_t id = 1; id <= 12; ++id) {
        if (!(set & channelBit(id)))
            continue;
        DataChannel* out = destination.hasChannel(id) ? destination.channelForWrite(id) : nullptr;
        const DataChannel* in = inPlace ? out : source.channel(id);
        if (progress)
            progress->setNextWeight(perChannel / units);
        if (!out || !in || out->type() != type || in->type() != type || out->size() != in->size())
            continue;
        applyProcessing(*op, ProcessingTarget{out, united}, ProcessingSource{in, IPoint()}, progress);
        if (progressCancelled(progress))
            return;
        // A pass covers every rectangle before the next begins, so that later passes find
        // neighbouring rectangles equally far along.
        for (int pass = 0; pass < passes; ++pass) {
            const double passShare = perChannel * 6.0 / units;
            for (const IRect& r : united) {
                if (progress)
                    progress->setNextWeight(total > 0 ? passShare * double(r.area()) / double(total) : 0.0);
                if (!smoothPass(*out, r, progress))
                    return;
            }
        }
    }
}

} // namespace Zenfa::Document
