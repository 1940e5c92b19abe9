// Feeds arbitrary float bit patterns (NaN, infinities, subnormals, values far outside 0..1)
// through the colour arithmetic of the non-separable blend modes and through their float paths on
// RGB, CMYK and Lab planes. Every blend value they compute must lie in 0..1 and none may be NaN;
// the Lab copies of Color and Luminosity, which carry the stored values unchanged, are exempt.

#include "compositing/CombineFunctions.h"
#include "compositing/CombineNonSeparable.h"
#include "frame/RectList.h"
#include "fuzz/FuzzReader.h"
#include "fuzz/TileSweep.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataConvert.h"
#include "pixels/PixelPlane.h"
#include "pixels/tBufferMgr.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;
namespace NS = Zenfa::Document::NonSeparable;

namespace {

using fuzz::Reader;

void check(float v)
{
    if (!(v >= 0.0f && v <= 1.0f))
        std::abort();
}

void check(const NS::Rgb& c)
{
    check(c.r);
    check(c.g);
    check(c.b);
}

// The colour arithmetic on the unit values the modes hand it: their float inputs limited to 0..1.
void arithmetic(Reader& r)
{
    float b[3], s[3];
    for (int i = 0; i < 3; ++i) {
        b[i] = ScalarConvert::clampFraction(r.take<float>());
        s[i] = ScalarConvert::clampFraction(r.take<float>());
    }
    const NS::Pair cb = NS::Chroma(b[0], b[1], b[2]);
    const NS::Pair cs = NS::Chroma(s[0], s[1], s[2]);
    check(NS::ClipColor(NS::Lum(b[0], b[1], b[2]), cs.x, cs.y));
    check(NS::SetLum(b[0], b[1], b[2], NS::Lum(s[0], s[1], s[2])));
    const NS::Pair hue = NS::SetSat(cs, NS::Sat(cb), 0.0001f, false);
    check(NS::ClipColor(NS::Lum(b[0], b[1], b[2]), hue.x, hue.y));
    const NS::Pair sat = NS::SetSat(cb, NS::Sat(cs), 0.0001f, false);
    check(NS::ClipColor(NS::Lum(b[0], b[1], b[2]), sat.x, sat.y));
}

void planes(Reader& r)
{
    static const CombineFunction modes[] = {&CombineDarkerColor, &CombineLighterColor, &CombineHue,
                                            &CombineSaturation,  &CombineColor,        &CombineLuminosity};
    static const ChannelSet sets[] = {RgbSet, CmykSet, LabSet};
    const uint8_t choice = r.take<uint8_t>();
    const int mode = choice % 6;
    const ChannelSet set = sets[(choice / 6) % 3];
    const int w = 1 + r.take<uint8_t>() % 9, h = 1 + r.take<uint8_t>() % 3;
    const ISize size(w, h);
    PixelPlane backdrop(set | channelBit(ChannelAlpha), TypeFloat, size, PixelPlane::ProfilePtr());
    PixelPlane layer(set | channelBit(ChannelAlpha), TypeFloat, size, PixelPlane::ProfilePtr());
    std::vector<float> values(size_t(w) * h);
    for (PixelPlane* p : {&backdrop, &layer}) {
        for (uint32_t id = 1; id <= 13; ++id) {
            if (!p->hasChannel(id))
                continue;
            for (float& v : values)
                v = r.take<float>();
            setData(*p->channelForWrite(id), IRect(0, 0, w, h), values.data(), unsigned(w * 4), 1);
        }
    }
    RectList rects;
    rects.unite(IRect(0, 0, w, h));
    tBufferMgr<PixelPlane> buffers;
    modes[mode](backdrop, rects, 0x3FFE, backdrop, backdrop.channel(ChannelAlpha), layer,
                *layer.channel(ChannelAlpha), IPoint(0, 0), IPoint(0, 0),
                ScalarConvert::clampFraction(r.take<float>()), &buffers);
    if (set == LabSet && mode >= 4)
        return; // plain copies
    const PixelPlane& scratch = buffers.GetBuffer(QStringLiteral("CmbFn_HSL"), TypeFloat, size, set, true);
    for (uint32_t id = 1; id <= 12; ++id) {
        if (!(set & channelBit(id)))
            continue;
        // The black of Hue, Saturation, Color and Luminosity is the layer's own.
        if (id == ChannelBlack && mode >= 2)
            continue;
        getData(*scratch.channel(id), IRect(0, 0, w, h), values.data(), unsigned(w * 4), 1);
        for (float v : values)
            check(v);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzz::TileSweep sweep;
    Reader r{data, size};
    if (r.take<uint8_t>() & 1)
        arithmetic(r);
    else
        planes(r);
    return 0;
}
