/*
 * Turns a coverage channel into highlight and shadow amounts and writes them into a target plane.
 * BaseEmboss::Render scales the sizes and picks renderEmboss by element type. For each chunk,
 * renderEmboss fills a Chunk with coverage, classes and distances, takes the gradient, and stores
 * the shaded amounts in channels 10 and 11 of a scratch plane. Once all chunks are done, it blurs
 * these two channels, splits them into the target's colours and copies channel 10 to the target's
 * alpha. Chunks share named buffers from one manager, so a Chunk's maps hold good only during its
 * visit.
 */
#include "document/effects/EmbossRender.h"

#include "document/effects/CoverageGlow.h"
#include "document/effects/EdgeDistance.h"
#include "document/effects/EffectRegions.h"
#include "document/effects/EffectStop.h"
#include "document/effects/GaussianGradient.h"
#include "document/effects/HighlightShadowSplit.h"
#include "frame/RoundHalfAway.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/ElementCode.h"
#include "pixels/GaussianBlurPlane.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"
#include "pixels/tBufferMgr.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>
#include <vector>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

namespace {

constexpr DataStorage::ChannelSet kWorkChannels = 0xC00; // highlight (10) and shadow (11)
constexpr DataStorage::ChannelSet kColourChannels = 0x1FFE;

template <class T> constexpr float fullOf()
{
    return float(fullScaleOf<T>());
}

// A unit amount in the element type: truncated and at most full for integers.
template <class T> T amountOf(float unit)
{
    if constexpr (std::is_same<T, float>::value) {
        return std::min(unit, 1.0f);
    } else {
        const float v = unit * fullOf<T>();
        // The negated test sends NaN to 0 along with negative amounts. In 8 bits an amount of 0.5
        // is 127.5 and truncates to 127.
        if (!(v > 0.0f))
            return T(0);
        return v >= fullOf<T>() ? std::numeric_limits<T>::max() : T(v);
    }
}

RectList listOf(const IRect& r)
{
    RectList l;
    l.unite(r);
    return l;
}

// The maps of one work rectangle and the pass over them that ends in the shaded amounts.
template <class T> struct Chunk {
    const EmbossSetup& s;
    const BaseEmboss::sParams& p;
    int w, h;
    T* data;
    T* data2;
    std::uint8_t* cls;
    float* dist;

    EdgeMap<T> edges() const
    {
        EdgeMap<T> m;
        m.data = data;
        m.cls = cls;
        m.dist = dist;
        m.w = w;
        m.h = h;
        m.thr = s.thr;
        // Squared, because the distances stay squared until distances() takes their root.
        m.limit = s.r * s.r;
        m.window = s.rI;
        m.measureOutside = p.Position == 2;
        return m;
    }

    // Class map, border marking and the starting distances; false after a stop.
    bool classes(const RenderStopFlag* cancel) { return edges().classify(cancel); }

    // The signed distance to the edge (negative on the class-0 side); false after a stop.
    bool distances(const RenderStopFlag* cancel)
    {
        if (!edges().spread(cancel))
            return false;
        for (int y = 0; y < h; ++y) {
            if (renderStopped(cancel))
                return false;
            for (int x = 0; x < w; ++x) {
                const std::size_t i = std::size_t(y) * w + x;
                float d = std::sqrt(dist[i]);
                // A distance under one pixel is shortened before it gets its sign: 0.5 becomes
                // 0.4, while 1.0 stays 1.0.
                if (d < 1.0f)
                    d *= 0.8f;
                dist[i] = cls[i] == 0 ? -d : d;
            }
        }
        return true;
    }

    // The band's weight of a pixel, or a negative value when it is not shaded.
    float weight(std::uint8_t c, float d) const
    {
        // Full weight up to one pixel short of r, then a straight fall to 0: with r = 5, d = 3
        // gives 1 and d = 4.5 gives 0.5.
        const auto inner = [&] { return d > s.r - 1.0f ? std::max(0.0f, s.r - d) : 1.0f; };
        if (p.Position == 0 || p.Position == 2) {
            if (c != 0 && d < s.r)
                return inner();
            // The class-0 side gets a one-pixel fade that softens the edge: d = 0.25 gives 0.75.
            if (c == 0 && d < 1.0f)
                return std::max(0.0f, 1.0f - d);
            return -1.0f;
        }
        // The class is not tested, so the band covers both sides of the edge.
        if (p.Position == 1 && d < s.r)
            return inner();
        return -1.0f;
    }
};

} // namespace

EmbossSetup EmbossSetup::of(const BaseEmboss::sParams& p, float full)
{
    EmbossSetup s;
    s.cs = std::clamp(p.Smooth, 2, 15);
    s.margin = BaseEmboss::Reach(p.Size, p.Smooth);
    // Position 1 counts r on each side of the edge, so it takes half: Size 5 gives 3 there and 5
    // otherwise.
    s.r = p.Position == 1 ? (float(p.Size) + 1.0f) * 0.5f : float(p.Size);
    s.rI = roundHalfAway<std::int32_t>(s.r, 0, std::numeric_limits<std::int32_t>::max());
    s.thr = float(p.Border) * 0.01f * full;
    const float a = float(double(p.Angle) * 0.017453292519943295);
    // b is the light's angle from the vertical, so Altitude 90 gives sb = 0 and lz = 1, a light
    // straight above; Altitude 30 gives lz = 0.5.
    const float b = float((90.0 - double(p.Altitude)) * 0.017453292519943295);
    const float sa = std::sin(a), ca = std::cos(a), sb = std::sin(b), cb = std::cos(b);
    s.lx = -ca * sb;
    s.ly = sa * sb;
    s.lz = cb;
    // A greater Depth makes kd smaller, which lowers nz in shade and lets the slope count for
    // more: Depth 10 gives 1, Depth 100 gives 0.1.
    s.kd = 1.0f / (float(p.Depth) * 0.1f);
    return s;
}

void EmbossSetup::shade(float gx, float gy, float w, float& highlight, float& shadow) const
{
    // The gradient is read as the x and y of a unit normal, and kd scales the z that remains. With
    // kd = 1, Angle 0, Altitude 45 and gy = 0, gx = 0.6 gives nz = 0.8 and v of about 0.14, a
    // highlight; gx = 0.8 gives nz = 0.6 and about -0.14, a shadow. A gradient longer than 1 has
    // no real root and ends as NaN, so both amounts become 0.
    const float nz = std::sqrt(1.0f - gx * gx - gy * gy) * kd;
    const float v = (nz * lz + gx * lx + gy * ly) / std::sqrt(nz * nz + gx * gx + gy * gy);
    if (std::isnan(v)) {
        highlight = shadow = 0.0f;
        return;
    }
    highlight = w * std::max(0.0f, v);
    shadow = w * std::max(0.0f, -v);
}

int embossChunkLength(int length)
{
    if (length <= 0)
        return 0;
    // Splitting evenly avoids a thin last chunk: 1025 gives n = 2 and a length of 513, so the
    // chunks are 513 and 512.
    const int n = (length + 1023) / 1024;
    return (length + n - 1) / n;
}

template <class T>
void renderEmboss(const RectList& dirty, IRect& rect, const DataStorage::DataChannel& source,
                  DataStorage::PixelPlane& target, const BaseEmboss::sParams& p, const RenderStopFlag* cancel,
                  DataStorage::tBufferMgr<DataStorage::PixelPlane>* buffers)
{
    using namespace DataStorage;
    constexpr float full = fullOf<T>();
    const EmbossSetup s = EmbossSetup::of(p, full);
    const IRect extent = source.rect();
    const std::int32_t m = s.margin;
    // The caller's request is updated before the early returns, so it is grown and cut even when
    // nothing is drawn.
    rect = grownRect(rect, m, m);
    if (!rect.isEmpty())
        rect = rect.intersected(extent);
    if (dirty.isEmpty() || !buffers)
        return;
    // reach is all that the change can affect, r the part of it that was requested; the difference
    // gets its alpha cleared at the end.
    const RectList reach = clipRegion(growRegion(dirty, m, m), extent);
    const RectList r = clipRegion(growRegion(dirty, m, m), rect);
    if (!r.isEmpty()) {
        // The blur draws on pixels around r, so shading covers Smooth more on each side: Smooth 6
        // means sigma 2 below, and a margin of three sigmas.
        const RectList sRegion = clipRegion(growRegion(r, p.Smooth, p.Smooth), extent);
        const IRect b = sRegion.boundingRect();
        PixelPlane& scratch = buffers->GetBuffer(QStringLiteral("tmp_pp"), typeCodeOf<T>(), extent.size(),
                                                 kWorkChannels, false);
        DataChannel* hc = scratch.channelForWrite(10);
        DataChannel* sc = scratch.channelForWrite(11);
        if (!hc || !sc)
            return;
        // Whatever the blur reads and this call does not shade is 0, not what an earlier render
        // or the source left there.
        fillRects(scratch, listOf(extent), nullptr, PixelFormat(kWorkChannels, typeCodeOf<T>()));
        const bool walked = forEachEmbossChunk(b, cancel, [&](const IRect& chunk) {
            const RectList k = clipRegion(sRegion, chunk);
            if (k.isEmpty())
                return true;
            // Inside the coverage, cs = 2 and Size 5 make the work rectangle reach 7 pixels beyond
            // K on each side: 2 for the gradient and 5 for edges that lie a band's width away.
            const RectList k1 = clipRegion(growRegion(k, s.cs, s.cs), extent);
            // A negative stored Size must not shrink the work rectangle below K.
            const std::int32_t band = std::max(p.Size, 0);
            const IRect f = clipRegion(growRegion(k1, band, band), extent).boundingRect();
            const IRect kb = k.boundingRect();
            const int w2 = f.width(), h2 = f.height();
            const std::uint64_t n = std::uint64_t(w2) * std::uint64_t(h2);
            Chunk<T> c{s,
                       p,
                       w2,
                       h2,
                       buffers->GetMemory<T>(QStringLiteral("Data_buf"), n, true),
                       buffers->GetMemory<T>(QStringLiteral("Data_buf2"), n, true),
                       buffers->GetMemory<std::uint8_t>(QStringLiteral("Mask_buf"), n, true),
                       buffers->GetMemory<float>(QStringLiteral("Float_buf"), n, true)};
            // gaussianGradient takes Float_buf4 and Float_buf5 from the same manager while these
            // maps are in use, so the names must differ.
            float* gx = buffers->GetMemory<float>(QStringLiteral("Float_buf2"), n, true);
            float* gy = buffers->GetMemory<float>(QStringLiteral("Float_buf3"), n, true);
            if (!c.data || !c.data2 || !c.cls || !c.dist || !gx || !gy)
                return false;
            // data holds the coverage for now; the highlight amounts replace it once the distances
            // are known.
            getData(source, f, c.data, unsigned(std::size_t(w2) * sizeof(T)), 1);
            const bool shaded = p.Position >= 0 && p.Position <= 2;
            if (shaded) {
                if (!c.classes(cancel) || !c.distances(cancel))
                    return false;
                // The gradient over K; pixels of the work rectangle outside it are not read.
                gaussianGradient(s.cs, f, c.dist, gx, gy, k, buffers);
            }
            // The derivative taps are not normalised, so the raw gradient grows with cs. A
            // distance map of slope 1 at cs = 2 gives about 1.66, which becomes 0.83 and stays
            // within the unit length that shade expects.
            const float invcs = 1.0f / float(s.cs);
            // Every pixel of KB is written: 0 where K does not shade.
            for (int yy = kb.top; yy < kb.bottom; ++yy)
                for (int xx = kb.left; xx < kb.right; ++xx) {
                    const std::size_t i = std::size_t(yy - f.top) * w2 + std::size_t(xx - f.left);
                    c.data[i] = T(0);
                    c.data2[i] = T(0);
                }
            for (const IRect& part : k)
                for (int yy = part.top; yy < part.bottom; ++yy) {
                    // This row test uses renderStopped, so it takes no count from the seam in
                    // effectStopped.
                    if (renderStopped(cancel))
                        return false;
                    if (!shaded)
                        break;
                    for (int xx = part.left; xx < part.right; ++xx) {
                        const std::size_t i = std::size_t(yy - f.top) * w2 + std::size_t(xx - f.left);
                        const float wgt = c.weight(c.cls[i], std::fabs(c.dist[i]));
                        if (wgt < 0.0f)
                            continue;
                        float hi = 0.0f, lo = 0.0f;
                        s.shade(gx[i] * invcs, gy[i] * invcs, wgt, hi, lo);
                        c.data[i] = amountOf<T>(hi);
                        c.data2[i] = amountOf<T>(lo);
                    }
                }
            // KB lies within the chunk, so the zeros it carries outside K cannot wipe another
            // chunk's amounts.
            const std::size_t first = std::size_t(kb.top - f.top) * w2 + std::size_t(kb.left - f.left);
            setData(*hc, kb, c.data + first, unsigned(std::size_t(w2) * sizeof(T)), 1);
            setData(*sc, kb, c.data2 + first, unsigned(std::size_t(w2) * sizeof(T)), 1);
            return true;
        });
        // Both a stop and a failed allocation end here, before the target is changed.
        if (!walked)
            return;
        const float sigma = float(std::max(p.Smooth, 0)) / 3.0f;
        gaussianBlurPlane<T>(scratch, scratch, sigma, sigma, b, kWorkChannels, extent, nullptr, true, false);
        if (effectStopped(cancel))
            return;
        const PixelFormat fmt = target.pixelFormat(kColourChannels);
        std::vector<unsigned char> hp(std::max<std::uint32_t>(fmt.pixelSize(), 1u)), sp(hp.size());
        p.HighlightColor.toPixel(fmt, target.profile(), hp.data());
        p.ShadowColor.toPixel(fmt, target.profile(), sp.data());
        {
            // The split reads the colour values at the offsets of the target's whole format.
            const PixelFormat whole = target.pixelFormat(0x7FFFFFFE);
            std::vector<unsigned char> hw(std::max<std::uint32_t>(whole.pixelSize(), 1u)), sw(hw.size());
            for (std::uint32_t i = 0; i < fmt.count(); ++i) {
                const std::uint32_t k = whole.index(fmt.channelId(i));
                if (k == PixelFormat::NoIndex)
                    continue;
                const std::size_t bytes = std::size_t(elementSize(fmt.type(i)));
                std::copy_n(hp.data() + fmt.offset(i), bytes, hw.data() + whole.offset(k));
                std::copy_n(sp.data() + fmt.offset(i), bytes, sw.data() + whole.offset(k));
            }
            HighlightShadowSplit<T> split(hc, sc, &target, hw.data(), sw.data());
            split.HighlightFactor = float(p.HighlightOpacity) * 0.01f;
            split.ShadowFactor = float(p.ShadowOpacity) * 0.01f;
            split.RunRegion(r);
        }
        // A stop here leaves the colours written, with the alpha copy and the clearing below not
        // done.
        if (effectStopped(cancel))
            return;
        if (DataChannel* alpha = target.channelForWrite(13))
            copyRects(*alpha, *hc, r, IPoint(0, 0));
    }
    clearAlpha(target, r.isEmpty() ? reach : subtractRegions(reach, r));
}

// The template's body is in this source file, so other sources can link to these three element
// types only.
template void renderEmboss<std::uint8_t>(const RectList&, IRect&, const DataStorage::DataChannel&,
                                         DataStorage::PixelPlane&, const BaseEmboss::sParams&,
                                         const RenderStopFlag*,
                                         DataStorage::tBufferMgr<DataStorage::PixelPlane>*);
template void renderEmboss<std::uint16_t>(const RectList&, IRect&, const DataStorage::DataChannel&,
                                          DataStorage::PixelPlane&, const BaseEmboss::sParams&,
                                          const RenderStopFlag*,
                                          DataStorage::tBufferMgr<DataStorage::PixelPlane>*);
template void renderEmboss<float>(const RectList&, IRect&, const DataStorage::DataChannel&,
                                  DataStorage::PixelPlane&, const BaseEmboss::sParams&, const RenderStopFlag*,
                                  DataStorage::tBufferMgr<DataStorage::PixelPlane>*);

void BaseEmboss::Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                        DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag* cancel,
                        float scale, DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const
{
    using namespace DataStorage;
    // SizesAt writes the scaled sizes into a copy, so the stored parameters keep their own values.
    sParams copy = m_params;
    SizesAt(m_params, scale, copy.Size, copy.Smooth);
    const RectList dirty = region.UnitedRectList();
    switch (source.type()) {
    case TypeU8:
        renderEmboss<std::uint8_t>(dirty, request, source, target, copy, cancel, &buffers);
        break;
    case TypeU16:
        renderEmboss<std::uint16_t>(dirty, request, source, target, copy, cancel, &buffers);
        break;
    case TypeFloat:
        renderEmboss<float>(dirty, request, source, target, copy, cancel, &buffers);
        break;
    default:
        break;
    }
}

} // namespace Zenfa::Document
