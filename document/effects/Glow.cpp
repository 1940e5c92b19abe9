/*
 * Paints a plane of one colour whose alpha is the source coverage after blurring and stretching.
 * Each Render works out which area to draw from the dirty region, the request and the size at the
 * given scale, then calls blurCoverage, which works in a float scratch plane taken from the shared
 * buffers. paintCoverage then fills the colour and copies the scratch alpha into the target. The
 * stop flag is tested between steps, and a GlowCoverage without a channel carries a stop or a
 * failed write forward, so paintCoverage must have its result before anything is painted.
 */
#include "document/effects/Glow.h"

#include "document/effects/ChokeCurve.h"
#include "document/effects/CoverageGlow.h"
#include "document/effects/EffectRegions.h"
#include "document/effects/EffectScaling.h"
#include "document/effects/EffectStop.h"
#include "document/effects/SpreadCurve.h"
#include "frame/RoundHalfAway.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/GaussianBlurChannel.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"
#include "pixels/tBufferMgr.h"

#include <QColor>

#include <algorithm>
#include <vector>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

namespace {

constexpr DataStorage::ChannelSet kAlphaBit = DataStorage::channelBit(DataStorage::ChannelAlpha);
// Bits 1 to 12, so channel 0 and the alpha, channel 13, are left out of colour fills.
constexpr DataStorage::ChannelSet kColourChannels = 0x1FFE;

RectList listOf(const IRect& r)
{
    RectList l;
    l.unite(r);
    return l;
}

} // namespace

// Region is in source coordinates, while the returned region is in scratch coordinates, with
// origin as the way back. The channel is set as the last step, so a null one means that the work
// stopped early or the scratch channel could not be written. It is the scratch plane's own
// channel, not a copy.
GlowCoverage blurCoverage(const DataStorage::DataChannel& source, const RectList& region, std::int32_t size,
                          float stretch, bool inverted, const RenderStopFlag* cancel,
                          DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers)
{
    using namespace DataStorage;
    GlowCoverage result;
    const IRect extent = source.rect();
    const std::int32_t blurSize = std::clamp(size, 0, kLargestGlowBlur);
    const RectList grown = growRegion(region, blurSize, blurSize);
    const IRect b = grown.boundingRect();
    const IRect box(0, 0, b.width(), b.height());
    // Moves the box's top left corner to 0, 0. With Size 10 and a region starting at x = 5 the box
    // starts at -5, and source x = 5 lands at scratch x = 10.
    const IPoint toScratch(-b.left, -b.top);
    result.origin = b.topLeft();
    result.region = offsetRegion(region, toScratch);
    PixelPlane& scratch = buffers.GetBuffer(QStringLiteral("tmp_pp"), TypeFloat, b.size(), kAlphaBit, false);
    DataChannel* w = scratch.channelForWrite(13);
    if (!w)
        return result;
    const RectList covered = clipRegion(grown, extent);
    // Everything in the box that the copy below does not reach is filled here: pixels beyond the
    // source and gaps between the grown rectangles. Fill and copy together cover the whole box, so
    // the blur reads no leftover values.
    fillRects(scratch, offsetRegion(subtractRegions(listOf(b), covered), toScratch), nullptr,
              PixelFormat(kAlphaBit, TypeFloat));
    if (effectStopped(cancel))
        return result;
    copyRects(*w, source, covered, toScratch);
    if (effectStopped(cancel))
        return result;
    // The region was grown by blurSize, which is three standard deviations: size 10 gives sigma
    // 3.33 and a margin of 10. The blur therefore finds real coverage around each wanted pixel.
    const float sigma = float(blurSize) / 3.0f;
    gaussianBlurChannel<float>(*w, *w, sigma, sigma, result.region.boundingRect(), box, nullptr, false);
    if (effectStopped(cancel))
        return result;
    // Both curves touch the wanted region only and leave the margin merely blurred. Each job lives
    // inside its own block, so its tile writer is gone before the channel is handed on.
    if (inverted) {
        ChokeCurve job;
        job.Writer = DataChannel::TileReadWrite(w, DataChannel::NoTile);
        job.ChokeFactor = stretch;
        job.Threshold = 0.01f;
        ChokeCurve::RunRegion(job, result.region);
    } else {
        SpreadCurve job;
        job.Writer = DataChannel::TileReadWrite(w, DataChannel::NoTile);
        job.SpreadFactor = stretch;
        job.Threshold = 0.01f;
        SpreadCurve::RunRegion(job, result.region);
    }
    if (effectStopped(cancel))
        return result;
    result.channel = w;
    return result;
}

// Drawn is in target coordinates, coverage.region in scratch coordinates. False means that there
// was no coverage or that the work was stopped; a stop after the fill leaves the new colour with
// the alpha not yet copied.
bool paintCoverage(DataStorage::PixelPlane& target, const DataStorage::ColorExchange& colour,
                   const RectList& drawn, const GlowCoverage& coverage, const IPoint& shift,
                   const RenderStopFlag* cancel)
{
    using namespace DataStorage;
    if (!coverage.channel)
        return false;
    const PixelFormat colourFormat = target.pixelFormat(kColourChannels);
    // At least one byte, because a target without colour channels has a pixel size of 0 and data()
    // of an empty vector may be null, which fillRects takes as a request of its own, as in
    // clearAlpha.
    std::vector<unsigned char> pixel(std::max<std::uint32_t>(colourFormat.pixelSize(), 1u));
    colour.toPixel(colourFormat, target.profile(), pixel.data());
    fillRects(target, drawn, pixel.data(), colourFormat);
    if (effectStopped(cancel))
        return false;
    // Adding origin undoes the move into the scratch box, and shift displaces the result. The sum
    // is formed in 64 bits and saturated, so extreme coordinates cannot overflow. A target without
    // this channel keeps the colour and still counts as painted.
    if (DataChannel* alpha = target.channelForWrite(13))
        copyRects(*alpha, *coverage.channel, coverage.region,
                  IPoint(saturatedInt(std::int64_t(coverage.origin.x) + shift.x),
                         saturatedInt(std::int64_t(coverage.origin.y) + shift.y)));
    return true;
}

// The fill takes the element type of channel 0, or of channel 13 when channel 0 has none. With
// neither type, no alpha channel or an empty region, nothing is written.
void clearAlpha(DataStorage::PixelPlane& target, const RectList& region)
{
    using namespace DataStorage;
    const int type = target.channelType(0) ? target.channelType(0) : target.channelType(13);
    if (!region.isEmpty() && type && target.hasChannel(13))
        fillRects(target, region, nullptr, PixelFormat(kAlphaBit, type));
}

GlowParams::GlowParams() : combiner(new LayerCombiner), GlowColor(QColor(Qt::red)) {}

std::int32_t scaledGlowSize(std::int32_t size, float factor)
{
    // Size 10 at 0.25 gives 2.5 and so 3, size 200 at 2 gives 400 and so 300, and size 10 at 0.1
    // gives 1. Zero and negative sizes end at 1 too.
    const std::int32_t r = std::min(roundHalfAway<std::int32_t>(float(size) * factor), 300);
    return r < 2 ? 1 : r;
}

std::int32_t glowSizeAt(std::int32_t size, float scale)
{
    // The limits apply to scaled sizes only: a stored 0 stays 0 at scale 1 but becomes 1 at any
    // other scale.
    return scale == 1.0f ? size : scaledGlowSize(size, scale);
}

// ---- outer glow

OuterGlow::OuterGlow() = default;
OuterGlow::OuterGlow(const OuterGlow& other) : LayerEffect(other), m_params(other.m_params) {}
OuterGlow::~OuterGlow() = default;

OuterGlow* OuterGlow::Clone() const
{
    return new OuterGlow(*this);
}

// The field names and their order come from the EffectFieldsOf list in the header, which Load uses
// as well, so a new parameter has to be added there to be stored and read back.
void OuterGlow::Save(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("OuterGlow"));
    SaveHead(group, m_params.combiner);
    saveEffectFields(group, m_params);
}

void OuterGlow::Load(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("OuterGlow"));
    LoadHead(group, m_params.combiner);
    loadEffectFields(group, m_params);
}

bool OuterGlow::IsEqual(const LayerEffect& other) const
{
    const auto* o = qobject_cast<const OuterGlow*>(&other);
    return o && LayerEffect::IsEqual(other) && m_params == o->m_params;
}

// Changes the stored size for good and rounds on every call, so scaling does not reverse exactly:
// 10 at 0.25 becomes 3, and 3 at 4 becomes 12. Spread and Range stay as they are.
void OuterGlow::Scale(float factor)
{
    m_params.Size = scaledGlowSize(m_params.Size, factor);
}

// Grows by the stored size, with no scale applied, and cuts the result to whole before adding it
// for the channels in mask.
void OuterGlow::ExpandDirtyRegion(const IRect& whole, DataStorage::ChannelSet mask,
                                  DataStorage::ChannelRegions& regions) const
{
    const RectList g = clipRegion(growRegion(regions.UnitedRectList(), m_params.Size, m_params.Size), whole);
    regions.add(mask, g);
}

// Not cut to any extent, unlike the rectangle that Render writes back.
IRect OuterGlow::EffectBounds(const IRect& rect, float scale) const
{
    const sParams copy = m_params;
    const std::int32_t s = glowSizeAt(copy.Size, scale);
    return grownRect(rect, s, s);
}

void OuterGlow::Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                       DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag* cancel,
                       float scale, DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const
{
    using namespace DataStorage;
    const sParams copy = m_params;
    const std::int32_t s = glowSizeAt(copy.Size, scale);
    const IRect extent = source.rect();
    IRect grown = grownRect(request, s, s);
    if (!grown.isEmpty())
        grown = grown.intersected(extent);
    // Written before the early return, so the caller gets the grown rectangle even when no channel
    // is dirty.
    request = grown;
    if (region.set() == 0)
        return;
    const RectList u = region.UnitedRectList();
    // With s = 10, a request ending at x = 100 and a dirty region ending at 120, the glow reaches
    // 130. It is drawn up to 110, and 110 to 130 has its alpha cleared at the end, as far as the
    // source extends.
    const RectList c = clipRegion(growRegion(u, s, s), grown);
    if (!c.isEmpty()) {
        const GlowCoverage cover =
            blurCoverage(source, c, s, float(copy.Spread) * 0.01f, false, cancel, buffers);
        // A stopped or failed paint also skips the clearing below, so the target is then
        // incomplete.
        if (!paintCoverage(target, copy.GlowColor, c, cover, IPoint(0, 0), cancel))
            return;
    }
    // The reach beyond the request stays transparent in the effect plane.
    clearAlpha(target, subtractRegions(clipRegion(growRegion(u, s, s), extent), c));
}

// ---- inner glow

InnerGlow::InnerGlow() = default;
InnerGlow::InnerGlow(const InnerGlow& other) : LayerEffect(other), m_params(other.m_params) {}
InnerGlow::~InnerGlow() = default;

InnerGlow* InnerGlow::Clone() const
{
    return new InnerGlow(*this);
}

void InnerGlow::Save(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("InnerGlow"));
    SaveHead(group, m_params.combiner);
    saveEffectFields(group, m_params);
}

void InnerGlow::Load(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("InnerGlow"));
    LoadHead(group, m_params.combiner);
    loadEffectFields(group, m_params);
}

bool InnerGlow::IsEqual(const LayerEffect& other) const
{
    const auto* o = qobject_cast<const InnerGlow*>(&other);
    return o && LayerEffect::IsEqual(other) && m_params == o->m_params;
}

void InnerGlow::Scale(float factor)
{
    m_params.Size = scaledGlowSize(m_params.Size, factor);
}

void InnerGlow::ExpandDirtyRegion(const IRect& whole, DataStorage::ChannelSet mask,
                                  DataStorage::ChannelRegions& regions) const
{
    const RectList g = clipRegion(growRegion(regions.UnitedRectList(), m_params.Size, m_params.Size), whole);
    regions.add(mask & kColourChannels, g);
}

IRect InnerGlow::EffectBounds(const IRect& rect, float scale) const
{
    const sParams copy = m_params;
    const std::int32_t s = glowSizeAt(copy.Size, scale);
    return grownRect(rect, s, s);
}

// Unlike the outer glow, this leaves request unchanged and clears nothing around the drawn area.
void InnerGlow::Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                       DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag* cancel,
                       float scale, DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const
{
    using namespace DataStorage;
    if (region.set() == 0 || request.isEmpty())
        return;
    const sParams copy = m_params;
    const std::int32_t s = glowSizeAt(copy.Size, scale);
    // The dirty region is cut to the request first and grown afterwards, so up to s pixels beyond
    // the request are painted where the source has them.
    const RectList c = clipRegion(region.UnitedRectList(), request);
    const RectList g = clipRegion(growRegion(c, s, s), source.rect());
    if (g.isEmpty())
        return;
    // Choke 50 becomes a factor of 0.5, and true selects ChokeCurve instead of SpreadCurve. The
    // result of the paint is not needed, as no step follows it.
    const GlowCoverage cover = blurCoverage(source, g, s, float(copy.Choke) * 0.01f, true, cancel, buffers);
    paintCoverage(target, copy.GlowColor, g, cover, IPoint(0, 0), cancel);
}

} // namespace Zenfa::Document
