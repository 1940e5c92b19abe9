/*
 * Draws a flat band along the edge of a coverage channel and blends it with an alpha rule of its
 * own. Render scales the record and picks the element type; renderColorStroke then measures edge
 * distances chunk by chunk, turns them into coverage in a scratch alpha plane, blurs that plane
 * and only afterwards writes colour and alpha to the target. StrokeCombiner later blends such a
 * plane into what lies below and recomputes the alpha there. The margin ties the steps together:
 * the work rectangles, the chunks and the dirty region all grow by it or by twice as much.
 */
#include "document/effects/ColorStroke.h"

#include "document/effects/CoverageGlow.h"
#include "document/effects/EdgeDistance.h"
#include "document/effects/EffectRegions.h"
#include "document/effects/EffectScaling.h"
#include "document/effects/EffectStop.h"
#include "document/effects/EmbossRender.h"
#include "document/effects/StrokeAlpha.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/ElementCode.h"
#include "pixels/GaussianBlurPlane.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"
#include "pixels/tBufferMgr.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

namespace {

constexpr DataStorage::ChannelSet kAlphaOnly = 0x2000;
// Bits 1 to 12, which stops just short of the alpha bit above, so the colour fill cannot touch the
// coverage.
constexpr DataStorage::ChannelSet kColourChannels = 0x1FFE;

template <class T>
void runStrokeAlpha(DataStorage::DataChannel& below, const DataStorage::DataChannel& stroke,
                    const RectList& rects, float opacity)
{
    StrokeAlpha<T> job(below, stroke, opacity);
    StrokeAlpha<T>::RunRegion(job, rects);
}

// The coverage of one element at squared distance d2 from the edge, of class c.
float strokeCoverage(const ColorStroke::Params& p, float r, float d2, std::uint8_t c)
{
    const float r2 = r * r;
    const float d = std::sqrt(d2);
    // Full up to one unit short of the radius, then a linear fall to zero. For r 10, d 9 gives 1,
    // d 9.25 gives 0.75 and d 10 gives 0.
    const float band = d <= r - 1.0f ? 1.0f : std::max(0.0f, r - d);
    if (p.Position == 1)
        return d2 < r2 ? band : 0.0f;
    // Inside and outside share one formula; the side is chosen beforehand, by measureOutside in
    // the edge map.
    if (p.Position == 0 || p.Position == 2) {
        // Class 0 gets only a ramp one unit wide, whatever the radius: d2 0.25 is d 0.5 and gives
        // 0.5.
        if (c == 0)
            return d2 < 1.0f ? std::max(0.0f, 1.0f - d) : 0.0f;
        return d2 < r2 ? band : 0.0f;
    }
    return 0.0f;
}

template <class T> T coverageValue(float v)
{
    // Float coverage stays in 0..1. Integer types are scaled and truncated, not rounded: with a
    // full scale of 255, 0.5 becomes 127.
    if constexpr (std::is_same<T, float>::value)
        return v;
    else
        return T(v * float(fullScaleOf<T>()));
}

} // namespace

void ColorStroke::StrokeCombiner::Combine(DataStorage::PixelPlane& target, const RectList& rects,
                                          DataStorage::ChannelSet channels,
                                          const DataStorage::PixelPlane& layer,
                                          const DataStorage::DataChannel& layerAlpha, IPoint layerOffset,
                                          bool alphaFollowsLayer,
                                          DataStorage::tBufferMgr<DataStorage::PixelPlane>* buffers) const
{
    using namespace DataStorage;
    const CombineFunction combine = Function();
    if (!combine)
        return;
    // Fetched before the blend, so a target without alpha is left wholly unchanged, its colours
    // included.
    DataChannel* below = target.channelForWrite(ChannelAlpha);
    if (!below)
        return;
    // The alpha below as it was (its tiles shared): the blend writes its own alpha, and the
    // stroke's rule replaces that with one computed from the alpha under the stroke.
    const DataChannel under(*below);
    const IPoint alphaOffset = alphaFollowsLayer ? layerOffset : IPoint(0, 0);
    combine(target, rects, channels, target, below, layer, layerAlpha, layerOffset, alphaOffset,
            OpacityCoeff(), buffers);
    // The stroke's coverage is read where the destination alpha lies.
    if (below->type() != layerAlpha.type())
        return;
    // Puts back the alpha from before the blend, since the stroke's rule must start from it. With
    // coverage 0.5, opacity 0.5 and alpha 1 below, the result is 0.25 + 0.5 = 0.75; starting from
    // the blended alpha would count the stroke twice.
    copyRects(*below, under, rects, IPoint(0, 0));
    switch (target.channelType(0)) {
    case TypeU8:
        runStrokeAlpha<std::uint8_t>(*below, layerAlpha, rects, OpacityCoeff());
        break;
    case TypeU16:
        runStrokeAlpha<std::uint16_t>(*below, layerAlpha, rects, OpacityCoeff());
        break;
    case TypeFloat:
        runStrokeAlpha<float>(*below, layerAlpha, rects, OpacityCoeff());
        break;
    default:
        break;
    }
}

ColorStroke::Params::Params() : combiner(new StrokeCombiner), OverlayColor(QColor(Qt::black)) {}

// A stroke combiner copied from any combiner, so that no copy loses the stroke's alpha rule.
LayerCombinerHandle ColorStroke::CopiedStrokeCombiner::copy(const LayerCombinerHandle& source)
{
    return LayerCombinerHandle(source ? new StrokeCombiner(*source) : new StrokeCombiner);
}

float ColorStroke::Params::radius() const
{
    // Across the edge the band extends to both sides, so each gets about half: Size 10 gives 5.5
    // there and 10 inside or outside.
    return Position == 1 ? (float(Size) + 1.0f) * 0.5f : float(Size);
}

std::int32_t ColorStroke::Params::wholeRadius() const
{
    const float r = radius();
    // Converting a float outside the int range is undefined, so both ends are tested first. The
    // negated comparison also catches NaN, which becomes 0.
    if (!(r > -2147483648.0f))
        return r != r ? 0 : std::numeric_limits<std::int32_t>::min();
    // The upper test is needed because the largest int rounds up to 2147483648 as a float.
    // Ordinary values are truncated, 5.5 to 5.
    return r >= 2147483648.0f ? std::numeric_limits<std::int32_t>::max() : std::int32_t(r);
}

std::int32_t ColorStroke::Params::margin() const
{
    // The default record gives 0 + 5 + 1 = 6, and so a reach of 12.
    return saturatedInt(std::int64_t(Smooth) + wholeRadius() + 1);
}

std::int32_t ColorStroke::Params::reach() const
{
    return saturatedInt(2 * std::int64_t(margin()));
}

ColorStroke::ColorStroke() = default;
ColorStroke::ColorStroke(const ColorStroke& other) : LayerEffect(other), m_params(other.m_params) {}
ColorStroke::~ColorStroke() = default;

void ColorStroke::Save(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("ColorStroke"));
    SaveHead(group, m_params.combiner);
    saveEffectFields(group, m_params);
}

void ColorStroke::Load(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("ColorStroke"));
    // CombinerRef hands out the handle itself, so it may have been emptied; a plain combiner in
    // its place would lose the stroke's alpha rule.
    if (!m_params.combiner)
        m_params.combiner = new StrokeCombiner;
    LoadHead(group, m_params.combiner);
    loadEffectFields(group, m_params);
}

bool ColorStroke::IsEqual(const LayerEffect& other) const
{
    const auto* o = qobject_cast<const ColorStroke*>(&other);
    return o && LayerEffect::IsEqual(other) && m_params == o->m_params;
}

void ColorStroke::Scale(float factor)
{
    m_params.Size = scaledEdgeSize(m_params.Size, factor);
    m_params.Smooth = scaledEdgeSmooth(m_params.Smooth, factor);
}

ColorStroke::Params ColorStroke::at(const Params& p, float scale)
{
    // Border is a percentage and Position a choice, so they keep their stored values at every
    // scale.
    Params copy = p;
    if (scale != 1.0f) {
        copy.Size = scaledEdgeSize(p.Size, scale);
        copy.Smooth = scaledEdgeSmooth(p.Smooth, scale);
    }
    return copy;
}

void ColorStroke::ExpandDirtyRegion(const IRect& whole, DataStorage::ChannelSet mask,
                                    DataStorage::ChannelRegions& regions) const
{
    const std::int32_t g = m_params.reach();
    const RectList grown = clipRegion(growRegion(regions.UnitedRectList(), g, g), whole);
    if (grown.isEmpty())
        return;
    // Alpha is added even when only colour channels changed, because the stroke writes alpha
    // wherever it is drawn.
    regions.add(mask | kAlphaOnly, grown);
}

IRect ColorStroke::EffectBounds(const IRect& rect, float scale) const
{
    const std::int32_t g = at(m_params, scale).reach();
    return grownRect(rect, g, g);
}

template <class T>
void renderColorStroke(const RectList& dirty, IRect& rect, const DataStorage::DataChannel& source,
                       DataStorage::PixelPlane& target, const ColorStroke::Params& p,
                       const RenderStopFlag* cancel,
                       DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers)
{
    using namespace DataStorage;
    const float r = p.radius();
    // A negative stored Smooth must not shrink the work rectangles below what they cover.
    const std::int32_t m = std::max(p.margin(), 0);
    const IRect extent = source.rect();
    // The caller's request is widened even when nothing is dirty, so this has to stay ahead of the
    // early return.
    rect = grownRect(rect, m, m);
    if (!rect.isEmpty())
        rect = rect.intersected(extent);
    if (dirty.isEmpty())
        return;
    // reach is everything the change can affect; a is the part of it within the widened request.
    // Only a is drawn, and the rest of reach is cleared at the end.
    const RectList reach = clipRegion(growRegion(dirty, m, m), extent);
    const RectList a = clipRegion(growRegion(dirty, m, m), rect);
    if (!a.isEmpty()) {
        // One more margin around a gives the blur real stroke values to read beyond the border of
        // a.
        const IRect box = clipRegion(growRegion(a, m, m), extent).boundingRect();
        PixelPlane& scratch =
            buffers.GetBuffer(QStringLiteral("tmp_pp"), typeCodeOf<T>(), extent.size(), kAlphaOnly, false);
        DataChannel* s = scratch.channelForWrite(ChannelAlpha);
        if (!s)
            return;
        const float full = float(fullScaleOf<T>());
        // An unknown Position still runs through the steps below with zero coverage, so that old
        // alpha in the target is overwritten.
        const bool drawn = p.Position >= 0 && p.Position <= 2;
        const bool walked = forEachEmbossChunk(box, cancel, [&](const IRect& k) {
            // Each chunk is read with a margin around it, so that edges lying just outside it
            // still count and the band has no seams between chunks.
            IRect e = grownRect(k, m, m);
            if (!e.isEmpty())
                e = e.intersected(extent);
            const int w = e.width(), h = e.height();
            // Widened before multiplying, since the product of two ints could overflow.
            const std::uint64_t n = std::uint64_t(w) * std::uint64_t(h);
            EdgeMap<T> map;
            T* data = buffers.GetMemory<T>(QStringLiteral("Data_buf"), n, true);
            map.data = data;
            map.cls = buffers.GetMemory<std::uint8_t>(QStringLiteral("Mask_buf"), n, true);
            map.dist = buffers.GetMemory<float>(QStringLiteral("Float_buf"), n, true);
            // A failed buffer ends the walk. The target has not been written by then, so it keeps
            // its former pixels.
            if (!data || !map.cls || !map.dist)
                return false;
            map.w = w;
            map.h = h;
            // Border 10 with a full scale of 255 puts the edge at 25.5.
            map.thr = float(p.Border) * 0.01f * full;
            // Squared like the distances in dist, and equal to the bound that strokeCoverage
            // tests.
            map.limit = r * r;
            // A negative stored Size would give a negative window, hence the floor of zero.
            map.window = std::max(p.wholeRadius(), 0);
            map.measureOutside = p.Position == 2;
            getData(source, e, data, unsigned(std::size_t(w) * sizeof(T)), 1);
            // When nothing is drawn, cls and dist stay unfilled; the loop below then writes zeros
            // without reading them.
            if (drawn) {
                if (!map.classify(cancel) || !map.spread(cancel))
                    return false;
            }
            for (int yy = 0; yy < h; ++yy) {
                if (renderStopped(cancel))
                    return false;
                for (int xx = 0; xx < w; ++xx) {
                    const std::size_t i = std::size_t(yy) * w + xx;
                    // The stroke overwrites the coverage in the same buffer, which map.data also
                    // points to, so classify and spread must be finished before this loop.
                    data[i] = drawn ? coverageValue<T>(strokeCoverage(p, r, map.dist[i], map.cls[i])) : T(0);
                }
            }
            // Skips the margin and stores the chunk alone. With a margin of 6 on all sides and a
            // chunk 64 wide, w is 76 and first is 6 * 76 + 6 = 462; at the border of the source
            // the margin is cut and the offset shrinks with it.
            const std::size_t first = std::size_t(k.top - e.top) * w + std::size_t(k.left - e.left);
            setData(*s, k, data + first, unsigned(std::size_t(w) * sizeof(T)), 1);
            return true;
        });
        if (!walked)
            return;
        // Clipped to this source: the scratch plane may be larger from earlier renders, and its
        // pixels beyond the source must not be read.
        const float sigma = float(std::max(p.Smooth, 0)) / 3.0f;
        // Blurred in one pass after all chunks are stored, as values near a chunk's border depend
        // on its neighbours. Smooth 6 gives sigma 2, and three sigma, 6, stays within the margin.
        gaussianBlurPlane<T>(scratch, scratch, sigma, sigma, box, kAlphaOnly, extent, nullptr, true, false);
        if (effectStopped(cancel))
            return;
        PixelFormat fmt = target.pixelFormat(kColourChannels);
        fmt.remove(16);
        std::vector<unsigned char> pixel(std::max<std::uint32_t>(fmt.pixelSize(), 1u));
        p.OverlayColor.toPixel(fmt, target.profile(), pixel.data());
        if (fmt.count() > 0)
            fillRects(target, a, pixel.data(), fmt);
        if (effectStopped(cancel))
            return;
        // Only a is copied: the surrounding part of box served as input to the blur and is less
        // accurate near its own border.
        if (DataChannel* alpha = target.channelForWrite(ChannelAlpha))
            copyRects(*alpha, *s, a, IPoint(0, 0));
        if (effectStopped(cancel))
            return;
    }
    // Without this, alpha already in the target would remain where the change reaches but nothing
    // was drawn. When a is empty, the whole of reach is cleared.
    clearAlpha(target, a.isEmpty() ? reach : subtractRegions(reach, a));
}

// The template's body is in this source file, so other callers can link only to the element types
// instantiated here.
template void renderColorStroke<std::uint8_t>(const RectList&, IRect&, const DataStorage::DataChannel&,
                                              DataStorage::PixelPlane&, const ColorStroke::Params&,
                                              const RenderStopFlag*,
                                              DataStorage::tBufferMgr<DataStorage::PixelPlane>&);
template void renderColorStroke<std::uint16_t>(const RectList&, IRect&, const DataStorage::DataChannel&,
                                               DataStorage::PixelPlane&, const ColorStroke::Params&,
                                               const RenderStopFlag*,
                                               DataStorage::tBufferMgr<DataStorage::PixelPlane>&);
template void renderColorStroke<float>(const RectList&, IRect&, const DataStorage::DataChannel&,
                                       DataStorage::PixelPlane&, const ColorStroke::Params&,
                                       const RenderStopFlag*,
                                       DataStorage::tBufferMgr<DataStorage::PixelPlane>&);

void ColorStroke::Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                         DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag* cancel,
                         float scale, DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const
{
    using namespace DataStorage;
    // Scaled once here, so that radius, margin and blur all come from the same sizes.
    const Params copy = at(m_params, scale);
    const RectList dirty = region.UnitedRectList();
    switch (source.type()) {
    case TypeU8:
        renderColorStroke<std::uint8_t>(dirty, request, source, target, copy, cancel, buffers);
        break;
    case TypeU16:
        renderColorStroke<std::uint16_t>(dirty, request, source, target, copy, cancel, buffers);
        break;
    case TypeFloat:
        renderColorStroke<float>(dirty, request, source, target, copy, cancel, buffers);
        break;
    // For other element types the request is not widened either.
    default:
        break;
    }
}

} // namespace Zenfa::Document
