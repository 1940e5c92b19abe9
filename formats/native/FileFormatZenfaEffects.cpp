/*
 * Stores layer effects as sub-blocks and rebuilds them through one table, kEffectRows, which ties
 * a block id to factories, a type test and a pair of field functions. Each record opens with a
 * shared prefix of disabled flag, blend mode and opacity; the class's Fields specialisation
 * handles the rest. EffectBlockId gives the id for the caller's directory, WriteLayerEffect writes
 * the record, and ReadLayerEffect takes that id to choose the row again. A field added on one side
 * must be added at the same place on the other, since the records carry no field tags.
 */
#include "formats/native/FileFormatZenfa.h"

#include "compositing/BlendModes.h"
#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "formats/native/BlockFileStruct.h"

#include <cmath>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ColorExchange;
using Zenfa::Document::LayerCombiner;
using Zenfa::Document::LayerCombinerHandle;
using Zenfa::Document::LayerEffect;
using Zenfa::Document::Scriptable;

namespace {

// Signed values travel as their unsigned 32-bit pattern, so 0xFFFFFFFF comes back as -1.
int32_t readInt(BaseReadWrite& s)
{
    return int32_t(s.ReadUInt32());
}

// Writes the integers in order; returns their bytes.
uint64_t writeInts(BaseReadWrite& s, std::initializer_list<int32_t> values)
{
    for (int32_t v : values)
        s.WriteUInt32(uint32_t(v));
    return 4 * uint64_t(values.size());
}

// What each class stores after the shared prefix: its main colour, then its own fields in the
// file's order (which is not always the class's own settings order).
template <class E> struct Fields;

template <> struct Fields<Zenfa::Document::ColorOverlay> {
    static void read(BaseReadWrite& s, Zenfa::Document::ColorOverlay& e)
    {
        e.ParamsForEdit().OverlayColor = FileFormatZenfa::ReadColor(s);
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::ColorOverlay& e)
    {
        return FileFormatZenfa::WriteColor(s, e.Params().OverlayColor);
    }
};

// After the colour come four integers, 16 bytes, read back one by one in the order of the writer's
// list.
template <> struct Fields<Zenfa::Document::DropShadow> {
    static void read(BaseReadWrite& s, Zenfa::Document::DropShadow& e)
    {
        auto& p = e.ParamsForEdit();
        p.OverlayColor = FileFormatZenfa::ReadColor(s);
        p.Distance = readInt(s);
        p.Angle = readInt(s);
        p.Spread = readInt(s);
        p.Size = readInt(s);
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::DropShadow& e)
    {
        const auto& p = e.GetParams();
        return FileFormatZenfa::WriteColor(s, p.OverlayColor) +
               writeInts(s, {p.Distance, p.Angle, p.Spread, p.Size});
    }
};

// Laid out like the drop shadow, with Choke in the place of Spread; the block id alone tells the
// two apart.
template <> struct Fields<Zenfa::Document::InnerShadow> {
    static void read(BaseReadWrite& s, Zenfa::Document::InnerShadow& e)
    {
        auto& p = e.ParamsForEdit();
        p.OverlayColor = FileFormatZenfa::ReadColor(s);
        p.Distance = readInt(s);
        p.Angle = readInt(s);
        p.Choke = readInt(s);
        p.Size = readInt(s);
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::InnerShadow& e)
    {
        const auto& p = e.Params();
        return FileFormatZenfa::WriteColor(s, p.OverlayColor) +
               writeInts(s, {p.Distance, p.Angle, p.Choke, p.Size});
    }
};

// Three integers follow the colour, without distance or angle. The inner glow has the same layout
// with Choke where this one has Spread.
template <> struct Fields<Zenfa::Document::OuterGlow> {
    static void read(BaseReadWrite& s, Zenfa::Document::OuterGlow& e)
    {
        auto& p = e.ParamsForEdit();
        p.GlowColor = FileFormatZenfa::ReadColor(s);
        p.Spread = readInt(s);
        p.Range = readInt(s);
        p.Size = readInt(s);
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::OuterGlow& e)
    {
        const auto& p = e.Params();
        return FileFormatZenfa::WriteColor(s, p.GlowColor) + writeInts(s, {p.Spread, p.Range, p.Size});
    }
};

template <> struct Fields<Zenfa::Document::InnerGlow> {
    static void read(BaseReadWrite& s, Zenfa::Document::InnerGlow& e)
    {
        auto& p = e.ParamsForEdit();
        p.GlowColor = FileFormatZenfa::ReadColor(s);
        p.Choke = readInt(s);
        p.Range = readInt(s);
        p.Size = readInt(s);
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::InnerGlow& e)
    {
        const auto& p = e.Params();
        return FileFormatZenfa::WriteColor(s, p.GlowColor) + writeInts(s, {p.Choke, p.Range, p.Size});
    }
};

template <> struct Fields<Zenfa::Document::Satin> {
    static void read(BaseReadWrite& s, Zenfa::Document::Satin& e)
    {
        auto& p = e.ParamsForEdit();
        p.OverlayColor = FileFormatZenfa::ReadColor(s);
        p.Distance = readInt(s);
        p.Angle = readInt(s);
        p.Size = readInt(s);
        p.Invert = s.ReadUInt8() != 0;
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::Satin& e)
    {
        const auto& p = e.Params();
        // The sum is complete before the invert byte is written, which makes that byte the last of
        // the record, where read expects it.
        const uint64_t size =
            FileFormatZenfa::WriteColor(s, p.OverlayColor) + writeInts(s, {p.Distance, p.Angle, p.Size});
        s.WriteUInt8(p.Invert ? 1 : 0);
        return size + 1;
    }
};

// Position is stored as its value + 1 in one byte; written without overflow for any value.
uint64_t writePosition(BaseReadWrite& s, int32_t position)
{
    // Positions 0, 1 and 2 become 1, 2 and 3, and -1 becomes 0. The addition is unsigned, so the
    // largest int32_t wraps instead of being undefined, and the cast keeps the low byte.
    s.WriteUInt8(uint8_t(uint32_t(position) + 1u));
    return 1;
}

template <> struct Fields<Zenfa::Document::ColorStroke> {
    static void read(BaseReadWrite& s, Zenfa::Document::ColorStroke& e)
    {
        auto& p = e.paramsForEdit();
        p.OverlayColor = FileFormatZenfa::ReadColor(s);
        p.Size = readInt(s);
        p.Opacity = readInt(s);
        p.Smooth = readInt(s);
        p.Border = readInt(s);
        // 2 across the edge, 3 outside it; 1 and any other byte inside it.
        const uint8_t position = s.ReadUInt8();
        // Undoes writePosition for 0 to 2: a stored 3 gives 2. Unlike the emboss record, an
        // unknown byte sets 0 here rather than keeping the value the effect was made with.
        p.Position = position == 2 ? 1 : position == 3 ? 2 : 0;
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::ColorStroke& e)
    {
        const auto& p = e.params();
        return FileFormatZenfa::WriteColor(s, p.OverlayColor) +
               writeInts(s, {p.Size, p.Opacity, p.Smooth, p.Border}) + writePosition(s, p.Position);
    }
};

// Emboss, bevel and scarf share one record; a position byte outside 1 to 3 keeps the kind's
// default position.
struct EmbossFields {
    static void read(BaseReadWrite& s, Zenfa::Document::BaseEmboss& e)
    {
        auto& p = e.ParamsForEdit();
        p.HighlightColor = FileFormatZenfa::ReadColor(s);
        p.ShadowColor = FileFormatZenfa::ReadColor(s);
        // The nine integers, 36 bytes, go through a pointer list whose order has to match the list
        // in write below.
        for (int32_t* v : {&p.HighlightOpacity, &p.ShadowOpacity, &p.Size, &p.Smooth, &p.Angle, &p.Altitude,
                           &p.Depth, &p.Border, &p.Gradient})
            *v = readInt(s);
        const uint8_t position = s.ReadUInt8();
        if (position >= 1 && position <= 3)
            p.Position = position - 1;
    }
    static uint64_t write(BaseReadWrite& s, const Zenfa::Document::BaseEmboss& e)
    {
        const auto& p = e.Params();
        return FileFormatZenfa::WriteColor(s, p.HighlightColor) +
               FileFormatZenfa::WriteColor(s, p.ShadowColor) +
               writeInts(s, {p.HighlightOpacity, p.ShadowOpacity, p.Size, p.Smooth, p.Angle, p.Altitude,
                             p.Depth, p.Border, p.Gradient}) +
               writePosition(s, p.Position);
    }
};
// The inherited functions take a BaseEmboss, so the derived effect converts implicitly and one
// layout serves three block ids.
template <> struct Fields<Zenfa::Document::Emboss> : EmbossFields {
};
template <> struct Fields<Zenfa::Document::Bevel> : EmbossFields {
};
template <> struct Fields<Zenfa::Document::Scarf> : EmbossFields {
};

// The combiner a read effect starts from: the stroke has its own kind.
template <class E> struct CombinerOf {
    using type = LayerCombiner;
};
// Without this specialisation a stroke read from a file would start from a plain LayerCombiner.
template <> struct CombinerOf<Zenfa::Document::ColorStroke> {
    using type = Zenfa::Document::ColorStroke::StrokeCombiner;
};

// One row per effect class the format stores: the sub-block id inside the effects list, the
// class's effect type and its fields. read and write take only an effect for which is() holds.
struct EffectRow {
    uint32_t blockId;
    // Returns a new heap object; ReadLayerEffect puts it in an intrusive handle at once.
    LayerEffect* (*make)();
    LayerCombiner* (*makeCombiner)();
    bool (*is)(const LayerEffect&);
    void (*read)(BaseReadWrite&, LayerEffect&);
    uint64_t (*write)(BaseReadWrite&, const LayerEffect&);
};

// Captureless lambdas convert to plain function pointers, so a row is constant data. Its read and
// write use static_cast with no check, which is why the effect must come from make of the same row
// or have passed is.
template <class E> constexpr EffectRow row(uint32_t blockId)
{
    return {
        blockId,
        []() -> LayerEffect* { return new E(); },
        []() -> LayerCombiner* { return new typename CombinerOf<E>::type(); },
        [](const LayerEffect& e) { return dynamic_cast<const E*>(&e) != nullptr; },
        [](BaseReadWrite& s, LayerEffect& e) { Fields<E>::read(s, static_cast<E&>(e)); },
        [](BaseReadWrite& s, const LayerEffect& e) { return Fields<E>::write(s, static_cast<const E&>(e)); }};
}

// Id 23 is not used.
const EffectRow kEffectRows[] = {
    row<Zenfa::Document::ColorOverlay>(14), row<Zenfa::Document::ColorStroke>(15),
    row<Zenfa::Document::DropShadow>(16),   row<Zenfa::Document::Bevel>(17),
    row<Zenfa::Document::Emboss>(18),       row<Zenfa::Document::Scarf>(19),
    row<Zenfa::Document::InnerGlow>(20),    row<Zenfa::Document::InnerShadow>(21),
    row<Zenfa::Document::OuterGlow>(22),    row<Zenfa::Document::Satin>(24),
};

// The test also holds for classes derived from the row's class, so were one listed class to derive
// from another, the derived one would have to come first.
const EffectRow* rowOf(const LayerEffect& effect)
{
    for (const EffectRow& r : kEffectRows)
        if (r.is(effect))
            return &r;
    return nullptr;
}

} // namespace

// Returns 0 for a null pointer, a scriptable that is no layer effect, or an effect class without a
// row; WriteLayerEffects then leaves the effect out.
uint32_t FileFormatZenfa::EffectBlockId(const Scriptable* effect)
{
    const auto* e = dynamic_cast<const LayerEffect*>(effect);
    const EffectRow* r = e ? rowOf(*e) : nullptr;
    return r ? r->blockId : 0;
}

// An unknown id returns null before a byte is read, and ReadEffectList then passes over the entry.
Scriptable::ptr_t FileFormatZenfa::ReadLayerEffect(uint32_t blockId, BaseReadWrite& stream)
{
    const EffectRow* r = nullptr;
    for (const EffectRow& candidate : kEffectRows)
        if (candidate.blockId == blockId)
            r = &candidate;
    if (!r)
        return {};
    // The handle owns the effect from here on, so it is released if a later read throws.
    Zenfa::IntrusivePtr<LayerEffect> effect(r->make());
    effect->SetDisabled(stream.ReadUInt8() != 0);
    const uint32_t mode = stream.ReadUInt32();
    const float opacity = stream.ReadFloat();
    LayerCombinerHandle combiner(r->makeCombiner());
    // Codes outside the mode table are Normal; a NaN opacity keeps the new combiner's.
    combiner->SetMode(BlendModeInRangeOrNormal(mode));
    if (!std::isnan(opacity))
        combiner->SetOpacityCoeff(opacity);
    effect->CombinerRef() = combiner;
    r->read(stream, *effect);
    // The new handle shares the count kept in the object, so the effect outlives the local handle.
    return Scriptable::ptr_t(effect.get());
}

uint64_t FileFormatZenfa::WriteLayerEffect(BaseReadWrite& stream, const Scriptable& effect)
{
    const auto* e = dynamic_cast<const LayerEffect*>(&effect);
    const EffectRow* r = e ? rowOf(*e) : nullptr;
    if (!r)
        return 0;
    stream.WriteUInt8(e->Disabled() ? 1 : 0);
    const LayerCombinerHandle combiner = e->Combiner();
    // An effect without a combiner is stored as Normal at opacity 1, so the reader needs no
    // special case.
    stream.WriteUInt32(combiner ? uint32_t(combiner->Mode()) : uint32_t(BlendNormal));
    stream.WriteFloat(combiner ? combiner->OpacityCoeff() : 1.0f);
    // The 9 is the prefix: 1 byte for the flag, 4 for the mode and 4 for the opacity. A drop
    // shadow thus takes 25 bytes plus its colour.
    return 9 + r->write(stream, *e);
}

} // namespace Zenfa::Document::FileFormat
