// An inner shadow, colour overlay, outer or inner glow, drop shadow, satin, emboss, bevel, scarf or colour
// stroke from fuzzed bytes: its fields over the whole int range, its colour, the level scale (0, negative,
// NaN, infinite), a small coverage channel of each element type, dirty regions and a request rectangle. Dirty
// areas, reach, renders, scaling and the settings round trip must stay defined, and a render may write only
// where it may draw. Any breach traps.

#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/EffectRegions.h"
#include "document/effects/EffectScaling.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "fuzz/FuzzReader.h"
#include "fuzz/TileSweep.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"
#include "pixels/tBufferMgr.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;

namespace {

using fuzz::Reader;

// One input byte selects between two paths that follow the same plan: fill an effect's fields,
// read a scale and a small layer, grow the dirty region, render, scale copies, then save and load.
// With bit 1 set, laterEffects takes over and judges a render by the rectangle it hands back;
// otherwise the entry point tests the inner shadow or colour overlay and compares the target's
// elements before and after. Both draw their values from one Reader in a fixed order, so moving a
// read changes what existing inputs mean. A failed expectation ends in check, which traps.
void check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

std::size_t bytesPer(int type)
{
    return type == TypeU8 ? 1 : type == TypeU16 ? 2 : 4;
}

// Rows are packed without padding, which changesInside relies on to turn a byte index back into a
// column and row.
std::vector<std::uint8_t> contents(const DataChannel& c)
{
    std::vector<std::uint8_t> out(std::size_t(c.width()) * c.height() * bytesPer(c.type()));
    getData(c, c.rect(), out.data(), unsigned(std::size_t(c.width()) * bytesPer(c.type())), 1);
    return out;
}

// The remainder keeps the sign, so left and top lie in -159 to 159, while width and height are 0
// to 255. The rectangle can therefore be empty or lie partly or wholly outside a layer, whose
// sides are at most 96.
IRect takeRect(Reader& r)
{
    const int l = r.take<std::int16_t>() % 160, t = r.take<std::int16_t>() % 160;
    return IRect(l, t, l + r.take<std::uint8_t>(), t + r.take<std::uint8_t>());
}

// A first byte of 0 to 8 selects a special value; from 9 up, a raw float is read from the input
// and can have any bit pattern.
float takeScale(Reader& r)
{
    const float table[] = {1.0f,
                           0.5f,
                           0.25f,
                           0.125f,
                           0.0f,
                           -1.0f,
                           std::numeric_limits<float>::quiet_NaN(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity()};
    const std::uint8_t pick = r.take<std::uint8_t>();
    // The limit is the number of table entries and has to change with the table.
    if (pick < 9)
        return table[pick];
    return r.take<float>();
}

// The layer's coverage (type, size, elements), the dirty regions and the request rectangle.
struct FuzzLayer {
    int type = TypeU8, w = 1, h = 1;
    DataChannel coverage;
    RectList list;
    ChannelSet set = 0;
    IRect request;
};

// The reads depend on each other: type and size decide how many coverage bytes follow, and a count
// decides how many dirty rectangles come before the channel choice and the request.
FuzzLayer takeLayer(Reader& r)
{
    FuzzLayer l;
    // The result is -1, -2 or -3, used as the element type. A byte of 5 gives 5 % 3 = 2 and so -3.
    l.type = -1 - int(r.take<std::uint8_t>() % 3);
    l.w = 1 + r.take<std::uint8_t>() % 96;
    l.h = 1 + r.take<std::uint8_t>() % 96;
    std::vector<std::uint8_t> bytes(std::size_t(l.w) * l.h * bytesPer(l.type));
    // The bytes go in raw, so float coverage can hold NaN, infinities and values far outside 0 to
    // 1.
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = r.take<std::uint8_t>();
    l.coverage = DataChannel(ISize(l.w, l.h), l.type);
    setData(l.coverage, l.coverage.rect(), bytes.data(), unsigned(std::size_t(l.w) * bytesPer(l.type)), 1);
    // Zero to four rectangles are united; with zero the dirty list stays empty.
    for (int n = r.take<std::uint8_t>() % 5; n > 0; --n)
        l.list.unite(takeRect(r));
    // 0x201C has bits 2, 3, 4 and 13 set, the same channel ids the entry point compares. A set of
    // 0 marks no channel as dirty, so a render then has nothing to draw.
    l.set = (r.take<std::uint8_t>() & 1) ? 0x201C : 0;
    l.request = takeRect(r);
    return l;
}

// The elements that differ between two channels of one size lie inside the rectangle.
bool changesInside(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int w,
                   std::size_t bytes, const IRect& allowed)
{
    // The comparison is by bytes, so a NaN that was left alone counts as unchanged. Both vectors
    // must have the same length, since only the first one's size bounds the loop.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            // With w = 10 and 4 bytes per element, byte 94 belongs to element 23, which is column
            // 3 of row 2.
            const std::size_t e = i / bytes;
            if (!allowed.contains(IPoint(int(e % std::size_t(w)), int(e / std::size_t(w)))))
                return false;
        }
    return true;
}

// The glows, the drop shadow and the satin: dirty areas inside the image, request rectangles as each one
// hands them back, scaled sizes within their limits and the settings round trip.
void laterEffects(Reader& r, std::uint8_t kind)
{
    // The effects share a few fuzzed numbers, and those not selected for rendering are filled too,
    // because the scaling checks further down run whichever effect was selected.
    OuterGlow outer;
    InnerGlow inner;
    DropShadow drop;
    Satin satin;
    Emboss emboss;
    Bevel bevel;
    Scarf scarf;
    ColorStroke stroke;
    // Bit 0 picks the colour stroke.
    const int which = (kind & 1) ? 5 : (kind >> 2) % 5;
    const std::int32_t stretch = r.take<std::int32_t>();
    std::int32_t size = r.take<std::int32_t>();
    // Three of the four values of the low two bits reduce the size to -63 to 63, so zero and
    // negative sizes still occur; the fourth keeps the full range.
    if ((r.take<std::uint8_t>() & 3) != 0)
        size %= 64;
    outer.ParamsForEdit().Spread = stretch;
    outer.ParamsForEdit().Size = size;
    outer.ParamsForEdit().Range = r.take<std::int32_t>();
    inner.ParamsForEdit().Choke = stretch;
    inner.ParamsForEdit().Size = size;
    DropShadow::Params& d = drop.ParamsForEdit();
    d.Spread = stretch;
    d.Size = size;
    d.Distance = r.take<std::int32_t>();
    d.Angle = r.take<std::int32_t>();
    Satin::sParams& sp = satin.ParamsForEdit();
    sp.Size = size;
    sp.Distance = d.Distance;
    sp.Angle = d.Angle;
    sp.Invert = stretch & 1;
    // The emboss family: its fields over the whole int range, Size up to 2^31 - 1.
    BaseEmboss& relief = (kind >> 5) % 3 == 0   ? static_cast<BaseEmboss&>(emboss)
                         : (kind >> 5) % 3 == 1 ? static_cast<BaseEmboss&>(bevel)
                                                : static_cast<BaseEmboss&>(scarf);
    // This reference stays bound to the selected relief, and its values are copied again for the
    // scaling check.
    BaseEmboss::sParams& ep = relief.ParamsForEdit();
    ep.Size = size;
    // The smoothing can be negative here, down to -63, and above the 50 that scaling must bring it
    // down to.
    ep.Smooth = size % 64;
    ep.Position = d.Distance;
    ep.Border = d.Angle;
    ep.Depth = stretch;
    ep.Altitude = outer.Params().Range;
    // Exclusive or mixes two fields without another read and cannot overflow, as a sum of two
    // full-range integers could.
    ep.Angle = stretch ^ d.Angle;
    ep.HighlightOpacity = d.Angle;
    ep.ShadowOpacity = stretch;
    ColorStroke::Params& cp = stroke.paramsForEdit();
    cp.Size = size;
    cp.Smooth = ep.Smooth;
    cp.Position = d.Distance;
    cp.Border = d.Angle;
    cp.Opacity = stretch;
    // The casts give the branches one common type, so the reference binds to the selected object
    // itself. For example, kind 14 has bit 0 clear and (14 >> 2) % 5 = 3, which selects the satin;
    // kind 50 gives 12 % 5 = 2, the drop shadow.
    LayerEffect& effect = which == 0   ? static_cast<LayerEffect&>(outer)
                          : which == 1 ? static_cast<LayerEffect&>(inner)
                          : which == 2 ? static_cast<LayerEffect&>(drop)
                          : which == 3 ? static_cast<LayerEffect&>(satin)
                          : which == 4 ? static_cast<LayerEffect&>(relief)
                                       : static_cast<LayerEffect&>(stroke);
    const float scale = takeScale(r);
    const FuzzLayer layer = takeLayer(r);
    const int type = layer.type, w = layer.w, h = layer.h;
    const DataChannel& coverage = layer.coverage;
    const ChannelSet set = layer.set;
    const ChannelRegions region(set, layer.list);
    const IRect request = layer.request;
    const IRect whole(0, 0, w, h);

    // The effect grows this copy, and the original region stays as it was for the comparison and
    // the render.
    ChannelRegions dirty = region;
    effect.ExpandDirtyRegion(whole, 0x201C, dirty);
    RectList wholeList;
    wholeList.unite(whole);
    // Taking away the given region and then the image leaves what the effect added outside the
    // image, which must be nothing. The given region has to be subtracted as well because its
    // rectangles may themselves reach outside, for instance to a left edge of -10.
    check(subtractRegions(subtractRegions(dirty.UnitedRectList(), region.UnitedRectList()), wholeList)
              .isEmpty());
    (void)effect.EffectBounds(request, scale);

    PixelPlane target(PixelFormat(0x201C, type), ISize(w, h), PixelPlane::ProfilePtr());
    tBufferMgr<PixelPlane> buffers;
    // Render gets a copy because it may alter the rectangle, and the checks below need the
    // original request.
    IRect asked = request;
    effect.Render(region, coverage, target, asked, nullptr, scale, buffers);
    // The inner glow and the satin must hand the request back unchanged. The outer glow, the
    // emboss family and the stroke may change it, but the result must be empty or inside the
    // image. The drop shadow may widen it as long as it still covers the request; for an empty
    // request any result is accepted.
    if (which == 1 || which == 3)
        check(asked == request);
    else if (which == 0 || which == 4 || which == 5)
        check(asked.isEmpty() || whole.contains(asked));
    else
        check(asked == request || asked.contains(request) || request.isEmpty());

    // Scaling works on copies, since the effect under test must keep its values for the save and
    // load below.
    OuterGlow scaledOuter = outer;
    InnerGlow scaledInner = inner;
    DropShadow scaledDrop = drop;
    Satin scaledSatin = satin;
    scaledSatin.Scale(scale);
    // An Emboss stands in for the whole relief family here: it receives the fields of whichever
    // relief was selected.
    Emboss scaledRelief;
    scaledRelief.ParamsForEdit() = BaseEmboss::sParams(ep);
    scaledRelief.Scale(scale);
    // The limits must hold for any scale, including 0, NaN and infinity, and for any starting
    // size, so a negative size has to come out as at least 1.
    check(scaledRelief.Params().Size >= 1 && scaledRelief.Params().Size <= 200);
    check(scaledRelief.Params().Smooth >= 0 && scaledRelief.Params().Smooth <= 50);
    ColorStroke scaledStroke = stroke;
    scaledStroke.Scale(scale);
    check(scaledStroke.params().Size >= 1 && scaledStroke.params().Size <= 200);
    check(scaledStroke.params().Smooth >= 0 && scaledStroke.params().Smooth <= 50);
    scaledOuter.Scale(scale);
    scaledInner.Scale(scale);
    scaledDrop.Scale(scale);
    for (std::int32_t v : {scaledOuter.Params().Size, scaledInner.Params().Size})
        check(v >= 1 && v <= 300);
    // Unlike the glows, whose size is at least 1, these distances and sizes may end up at 0.
    for (std::int32_t v : {scaledDrop.GetParams().Distance, scaledDrop.GetParams().Size,
                           scaledSatin.Params().Distance, scaledSatin.Params().Size})
        check(v >= 0 && v <= 300);

    SettingsMap store;
    {
        // The inner block ends the writing group's life before the store is read again.
        SettingsGroupRW group(&store, QStringLiteral("Layer"));
        effect.Save(group);
    }
    OuterGlow freshOuter;
    InnerGlow freshInner;
    DropShadow freshDrop;
    Satin freshSatin;
    ColorStroke freshStroke;
    // Clone yields the relief's own class without repeating the three-way choice. Loading a group
    // that was never written comes next, so that the saved group is not read straight into a copy
    // that already matches.
    std::unique_ptr<LayerEffect> freshRelief(relief.Clone());
    freshRelief->Load(SettingsGroupRO(&store, QStringLiteral("Nothing")));
    LayerEffect* loaded = which == 0   ? static_cast<LayerEffect*>(&freshOuter)
                          : which == 1 ? static_cast<LayerEffect*>(&freshInner)
                          : which == 2 ? static_cast<LayerEffect*>(&freshDrop)
                          : which == 3 ? static_cast<LayerEffect*>(&freshSatin)
                          : which == 4 ? freshRelief.get()
                                       : static_cast<LayerEffect*>(&freshStroke);
    loaded->Load(SettingsGroupRO(&store, QStringLiteral("Layer")));
    check(loaded->IsEqual(effect));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The object needs a name to last until the function returns; an unnamed temporary would be
    // destroyed at the end of this statement.
    const fuzz::TileSweep sweep;
    Reader r{data, size};
    const std::uint8_t kind = r.take<std::uint8_t>();
    // Bit 1 decides the path. Bit 0 then has a different meaning on each side: the colour stroke
    // in laterEffects, the colour overlay here.
    if (kind & 2) {
        laterEffects(r, kind);
        return 0;
    }
    const bool overlay = kind & 1;
    InnerShadow shadow;
    ColorOverlay colour;
    // The shadow's fields are read even when the overlay is tested, so both share one input
    // layout. The reference also supplies the original values for the reach and the round trip
    // below.
    InnerShadow::sParams& p = shadow.ParamsForEdit();
    p.Distance = r.take<std::int32_t>();
    p.Angle = r.take<std::int32_t>();
    p.Choke = r.take<std::int32_t>();
    // Sizes beyond a few hundred only cost time here: the blur is limited the same way above.
    p.Size = r.take<std::int32_t>();
    if ((r.take<std::uint8_t>() & 3) != 0)
        p.Size %= 64;
    ColorExchange c(ColorExchange::KindRGB);
    // A flag byte before each component selects a raw float, possibly NaN or far out of range, or
    // a byte divided by 255, which lies in 0 to 1.
    for (int k = 0; k < 4; ++k)
        c.setComponent(k, (r.take<std::uint8_t>() & 1) ? r.take<float>() : r.take<std::uint8_t>() / 255.0f);
    p.OverlayColor = c;
    colour.ParamsForEdit().OverlayColor = c;
    LayerEffect& effect = overlay ? static_cast<LayerEffect&>(colour) : shadow;
    effect.SetDisabled(r.take<std::uint8_t>() & 1);
    const float scale = takeScale(r);
    const FuzzLayer layer = takeLayer(r);
    const int type = layer.type, w = layer.w, h = layer.h;
    const DataChannel& coverage = layer.coverage;
    const ChannelSet set = layer.set;
    const ChannelRegions region(set, layer.list);
    const IRect request = layer.request;

    // Dirty areas stay inside the image; the reach is defined at every scale.
    ChannelRegions dirty = region;
    const IRect whole(0, 0, w, h);
    effect.ExpandDirtyRegion(whole, 0x201C, dirty);
    const RectList given = region.UnitedRectList();
    RectList wholeList;
    wholeList.unite(whole);
    check(subtractRegions(subtractRegions(dirty.UnitedRectList(), given), wholeList).isEmpty());
    (void)effect.EffectBounds(request, scale);

    // A render writes nothing outside the reach of what it was asked to draw.
    PixelPlane target(PixelFormat(0x201C, type), ISize(w, h), PixelPlane::ProfilePtr());
    const std::uint8_t marker[4] = {1, 2, 3, 4};
    // The target starts from known non-zero values, and the snapshot must be taken after this fill
    // and before the render.
    fillRect(target, IRect(0, 0, w, h), marker, PixelFormat(0x201C, TypeU8));
    std::vector<std::vector<std::uint8_t>> before;
    for (std::uint32_t id : {2u, 3u, 4u, 13u})
        before.push_back(contents(*target.channel(id)));
    tBufferMgr<PixelPlane> buffers;
    IRect asked = request;
    effect.Render(region, coverage, target, asked, nullptr, scale, buffers);
    check(asked == request);
    // The bounding box is coarser than the dirty list: gaps between two dirty rectangles count as
    // allowed.
    IRect allowed = given.boundingRect().intersected(request);
    // The overlay colours in place and gets no extra reach. An empty area must skip the growth,
    // which could otherwise turn it into a real rectangle.
    if (!overlay && !allowed.isEmpty()) {
        // Only a scale of exactly 1 uses the fields as they are. NaN compares unequal to 1 and so
        // goes through scaledShadowSize.
        const std::int32_t d = scale == 1.0f ? p.Distance : scaledShadowSize(p.Distance, scale);
        const std::int32_t s = scale == 1.0f ? p.Size : scaledShadowSize(p.Size, scale);
        const IPoint o = shadowOffset(p.Angle, d);
        // The reach covers the area and its shifted copy, then the blur on each side. An area from
        // 10,10 to 20,20 with an offset of 5,0 and a size of 3 becomes 10,10 to 25,20 and then 7,7
        // to 28,23. A size of 0 or less adds nothing.
        const IRect reach = allowed.united(movedRect(allowed, o.x, o.y));
        allowed = s > 0 ? grownRect(reach, s, s) : reach;
    }
    // With no dirty channel, any changed element is a breach.
    if (set == 0)
        allowed = IRect();
    // This index walks the snapshots, so the id list below must keep the order of the one that
    // filled them.
    int k = 0;
    for (std::uint32_t id : {2u, 3u, 4u, 13u})
        check(changesInside(before[std::size_t(k++)], contents(*target.channel(id)), w, bytesPer(type),
                            allowed));

    // Scaling keeps the sizes within their limits.
    InnerShadow scaled = shadow;
    // The shadow is scaled even when the overlay was tested, as its fields are filled in both
    // cases.
    scaled.Scale(scale);
    for (std::int32_t v : {scaled.Params().Distance, scaled.Params().Size})
        check(v == 0 || (v >= 1 && v <= 300));

    // The settings come back as saved.
    SettingsMap store;
    {
        SettingsGroupRW group(&store, QStringLiteral("Layer"));
        effect.Save(group);
    }
    InnerShadow loadedShadow;
    ColorOverlay loadedColour;
    LayerEffect& loaded = overlay ? static_cast<LayerEffect&>(loadedColour) : loadedShadow;
    loaded.Load(SettingsGroupRO(&store, QStringLiteral("Layer")));
    check(loaded.Disabled() == effect.Disabled());
    // For the overlay, the disabled state is what gets compared; the shadow adds its four integer
    // fields.
    if (!overlay) {
        const InnerShadow::sParams& q = loadedShadow.Params();
        check(q.Distance == p.Distance && q.Angle == p.Angle && q.Choke == p.Choke && q.Size == p.Size);
    }
    return 0;
}
