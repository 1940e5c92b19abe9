#include "formats/native/ZenfaEffects.h"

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
#include "formats/native/ZenfaContainer.h"
#include "formats/native/ZenfaFileStruct.h"
#include "formats/native/ZenfaLayerRecord.h"
#include "formats/native/ZenfaValues.h"

#include <cmath>
#include <type_traits>

namespace Zenfa::Document::FileFormat::Native {

using Zenfa::Document::LayerCombiner;
using Zenfa::Document::LayerCombinerHandle;
using Zenfa::Document::LayerEffect;
using Zenfa::Document::Scriptable;

namespace {

// The position byte holds the choice + 1 (written without overflow for any value). A byte outside
// 1 to 3 reads as 0 for the stroke, while the emboss family keeps its kind's default.
template <class E> constexpr bool kKeepsChoiceOnBadByte = false;
template <> constexpr bool kKeepsChoiceOnBadByte<Zenfa::Document::Emboss> = true;
template <> constexpr bool kKeepsChoiceOnBadByte<Zenfa::Document::Bevel> = true;
template <> constexpr bool kKeepsChoiceOnBadByte<Zenfa::Document::Scarf> = true;

// What each class stores after the shared prefix: its record's fields in list order, colours as
// colour records, numbers as 32-bit integers, flags and choices as one byte each.
template <class E, class R> void readFields(BaseReadWrite& s, R& r)
{
    using Field = Zenfa::Document::EffectField<R>;
    for (const Field& f : Zenfa::Document::effectFields<R>()) {
        switch (f.kind) {
        case Field::Colour:
            r.*f.colour = ReadColor(s);
            break;
        case Field::Number:
            r.*f.number = int32_t(s.ReadUInt32());
            break;
        case Field::Flag:
            r.*f.flag = s.ReadUInt8() != 0;
            break;
        case Field::Choice: {
            const uint8_t b = s.ReadUInt8();
            if (b >= 1 && b <= 3)
                r.*f.number = b - 1;
            else if (!kKeepsChoiceOnBadByte<E>)
                r.*f.number = 0;
            break;
        }
        }
    }
}

template <class R> uint64_t writeFields(BaseReadWrite& s, const R& r)
{
    using Field = Zenfa::Document::EffectField<R>;
    uint64_t size = 0;
    for (const Field& f : Zenfa::Document::effectFields<R>()) {
        switch (f.kind) {
        case Field::Colour:
            size += WriteColor(s, r.*f.colour);
            break;
        case Field::Number:
            s.WriteUInt32(uint32_t(r.*f.number));
            size += 4;
            break;
        case Field::Flag:
            s.WriteUInt8(r.*f.flag ? 1 : 0);
            size += 1;
            break;
        case Field::Choice:
            s.WriteUInt8(uint8_t(uint32_t(r.*f.number) + 1u));
            size += 1;
            break;
        }
    }
    return size;
}

// The combiner a read effect starts from: the stroke has its own kind.
template <class E> struct CombinerOf {
    using type = LayerCombiner;
};
template <> struct CombinerOf<Zenfa::Document::ColorStroke> {
    using type = Zenfa::Document::ColorStroke::StrokeCombiner;
};

// One row per effect class the format stores: the sub-block id inside the effects list, the
// class's effect type and its fields. read and write take only an effect for which is() holds.
struct EffectRow {
    uint32_t blockId;
    LayerEffect* (*make)();
    LayerCombiner* (*makeCombiner)();
    bool (*is)(const LayerEffect&);
    void (*read)(BaseReadWrite&, LayerEffect&);
    uint64_t (*write)(BaseReadWrite&, const LayerEffect&);
};

// The class's record, through the accessor its class names it by.
template <class E> auto& recordOf(E& e)
{
    if constexpr (std::is_same_v<E, Zenfa::Document::ColorStroke>)
        return e.paramsForEdit();
    else
        return e.ParamsForEdit();
}

template <class E> constexpr EffectRow row(uint32_t blockId)
{
    return {blockId,
            []() -> LayerEffect* { return new E(); },
            []() -> LayerCombiner* { return new typename CombinerOf<E>::type(); },
            [](const LayerEffect& e) { return dynamic_cast<const E*>(&e) != nullptr; },
            [](BaseReadWrite& s, LayerEffect& e) { readFields<E>(s, recordOf(static_cast<E&>(e))); },
            [](BaseReadWrite& s, const LayerEffect& e) {
                // Writing reads the record only.
                return writeFields(s, recordOf(const_cast<E&>(static_cast<const E&>(e))));
            }};
}

// Id 23 is not used.
const EffectRow kEffectRows[] = {
    row<Zenfa::Document::ColorOverlay>(14), row<Zenfa::Document::ColorStroke>(15),
    row<Zenfa::Document::DropShadow>(16),   row<Zenfa::Document::Bevel>(17),
    row<Zenfa::Document::Emboss>(18),       row<Zenfa::Document::Scarf>(19),
    row<Zenfa::Document::InnerGlow>(20),    row<Zenfa::Document::InnerShadow>(21),
    row<Zenfa::Document::OuterGlow>(22),    row<Zenfa::Document::Satin>(24),
};

const EffectRow* rowOf(const LayerEffect& effect)
{
    for (const EffectRow& r : kEffectRows)
        if (r.is(effect))
            return &r;
    return nullptr;
}

} // namespace

uint32_t EffectBlockId(const Scriptable* effect)
{
    const auto* e = dynamic_cast<const LayerEffect*>(effect);
    const EffectRow* r = e ? rowOf(*e) : nullptr;
    return r ? r->blockId : 0;
}

Scriptable::ptr_t ReadLayerEffect(uint32_t blockId, BaseReadWrite& stream)
{
    const EffectRow* r = nullptr;
    for (const EffectRow& candidate : kEffectRows)
        if (candidate.blockId == blockId)
            r = &candidate;
    if (!r)
        return {};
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
    return Scriptable::ptr_t(effect.get());
}

uint64_t WriteLayerEffect(BaseReadWrite& stream, const Scriptable& effect)
{
    const auto* e = dynamic_cast<const LayerEffect*>(&effect);
    const EffectRow* r = e ? rowOf(*e) : nullptr;
    if (!r)
        return 0;
    stream.WriteUInt8(e->Disabled() ? 1 : 0);
    const LayerCombinerHandle combiner = e->Combiner();
    stream.WriteUInt32(combiner ? uint32_t(combiner->Mode()) : uint32_t(BlendNormal));
    stream.WriteFloat(combiner ? combiner->OpacityCoeff() : 1.0f);
    return 9 + r->write(stream, *e);
}

uint64_t WriteLayerEffects(ZenfaFileStruct& stream, const std::vector<Scriptable::ptr_t>& effects)
{
    std::vector<BlockDirectoryItem> items;
    uint64_t total = 0;
    for (const Scriptable::ptr_t& effect : effects) {
        const uint32_t id = EffectBlockId(effect.get());
        if (id == 0)
            continue;
        const uint64_t size = WriteLayerEffect(stream, *effect);
        items.push_back({id, size});
        total += size;
    }
    if (items.empty())
        return 0;
    return total + WriteBlockDirectory(stream, items);
}

void ReadEffectList(BaseReadWrite& window, std::vector<Scriptable::ptr_t>& effects)
{
    const BlockDirectory directory = ReadBlockDirectory(window);
    SeekStart(window);
    for (const BlockDirectoryEntry& entry : directory) {
        BlockFileStruct block = EntryWindow(window, 0, entry);
        if (Scriptable::ptr_t effect = ReadLayerEffect(entry.id, block))
            effects.push_back(effect);
    }
}

} // namespace Zenfa::Document::FileFormat::Native
