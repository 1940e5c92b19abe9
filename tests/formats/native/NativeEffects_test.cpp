/*
 * Checks how layer effects are stored: the exact bytes of each kind, and how the reader treats
 * odd, unknown and short records. effectCases pairs effects with the bytes expected for them,
 * built from effectRecord, intBytes and withByte. The round-trip test compares the writer with
 * these bytes, then sends clones of the effects through a whole document on a raster layer and on
 * a group. The reading test goes the other way: it wraps hand-made effect records in a one-layer
 * document and looks at what is loaded or which error comes back.
 */
#include "NativeDocumentFixtures.h"
#include "support/QtApplication.h"

#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/LayerGroup.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"

#include <gtest/gtest.h>

#include <QGuiApplication>

#include <functional>

using namespace Zenfa::Document::FileFormat;
using nativetest::documentBody;
using nativetest::DocumentFile;
using nativetest::headerBytes;
using nativetest::MemoryStream;
using nativetest::named;
using nativetest::newDocument;
using nativetest::rasterLayer;
using nativetest::recordBytes;
using nativetest::recordOf;
using namespace Zenfa::Document;
using Zenfa::DataStorage::ColorExchange;

namespace {

class NativeEffects : public ::testing::Test {
protected:
    // Runs once before the first test of the suite.
    static void SetUpTestSuite() { vftest::offscreenApplication<QGuiApplication>(); }
};

// Colours go through the real colour writer, so the expected records fix where a colour stands but
// not how it is encoded.
QByteArray colourBytes(const ColorExchange& c)
{
    MemoryStream m;
    Native::WriteColor(*m.stream, c);
    return m.bytes;
}

// Negative values keep their two's complement bits: -120 is written as 0xFFFFFF88.
QByteArray intBytes(std::initializer_list<int32_t> ints)
{
    MemoryStream m;
    for (int32_t v : ints)
        m.stream->WriteUInt32(uint32_t(v));
    return m.bytes;
}

// The shared prefix of an effect record, the colour and the kind's integers.
QByteArray effectRecord(uint8_t disabled, uint32_t mode, float opacity, const ColorExchange& colour,
                        std::initializer_list<int32_t> ints = {})
{
    // The prefix is 9 bytes: the disabled flag in one byte, then the mode and the opacity in four
    // each. The colour comes next and the integers last.
    MemoryStream m;
    m.stream->WriteUInt8(disabled);
    m.stream->WriteUInt32(mode);
    m.stream->WriteFloat(opacity);
    return m.bytes + colourBytes(colour) + intBytes(ints);
}

// Takes a copy, so the record passed in stays as it was.
QByteArray withByte(QByteArray bytes, uint8_t last)
{
    bytes.append(char(last));
    return bytes;
}

// Makes a combiner of class C but returns it as the general handle. The stroke needs its own class
// here, the other effects use the default.
template <class C = LayerCombiner> LayerCombinerHandle combiner(int mode, float opacity)
{
    LayerCombinerHandle c(new C());
    c->SetMode(mode);
    c->SetOpacityCoeff(opacity);
    return c;
}

// One effect, the block id it should be stored under and the bytes it should give; what names it
// in failure messages.
struct EffectCase {
    const char* what;
    uint32_t blockId;
    LayerEffectHandle effect;
    QByteArray expected;
};

// Within a case the numbers are chosen to differ, so two fields written in the wrong order change
// the bytes. The outer glow, for one, has spread 10, range 50 and size 5.
std::vector<EffectCase> effectCases()
{
    const ColorExchange blue{QColor(10, 20, 200)};
    const ColorExchange green{QColor(0, 180, 40)};
    std::vector<EffectCase> cases;
    {
        auto* e = new ColorOverlay();
        // This handle owns the new effect and goes into the case; e is just a typed way to reach
        // the parameters.
        LayerEffectHandle keep(e);
        e->ParamsForEdit().OverlayColor = blue;
        e->CombinerRef() = combiner(5, 0.5f);
        cases.push_back({"colour overlay", 14, keep, effectRecord(0, 5, 0.5f, blue)});
    }
    {
        auto* e = new DropShadow();
        LayerEffectHandle keep(e);
        auto& p = e->ParamsForEdit();
        p.OverlayColor = green;
        p.Distance = 7;
        p.Angle = -120;
        p.Spread = 30;
        p.Size = 12;
        e->CombinerRef() = combiner(3, 0.25f);
        // A disabled effect is still stored with all its values; the flag shows up as the first
        // byte, 1.
        e->SetDisabled(true);
        cases.push_back(
            {"drop shadow, disabled", 16, keep, effectRecord(1, 3, 0.25f, green, {7, -120, 30, 12})});
    }
    {
        auto* e = new InnerShadow();
        LayerEffectHandle keep(e);
        auto& p = e->ParamsForEdit();
        p.OverlayColor = blue;
        p.Distance = 3;
        p.Angle = 90;
        p.Choke = 20;
        p.Size = 5;
        e->CombinerRef() = combiner(2, 1.0f);
        cases.push_back({"inner shadow", 21, keep, effectRecord(0, 2, 1.0f, blue, {3, 90, 20, 5})});
    }
    {
        auto* e = new OuterGlow();
        LayerEffectHandle keep(e);
        auto& p = e->ParamsForEdit();
        p.GlowColor = green;
        p.Spread = 10;
        p.Range = 50;
        p.Size = 5;
        e->CombinerRef() = combiner(8, 0.75f);
        cases.push_back(
            {"outer glow, spread before range", 22, keep, effectRecord(0, 8, 0.75f, green, {10, 50, 5})});
    }
    {
        auto* e = new InnerGlow();
        LayerEffectHandle keep(e);
        auto& p = e->ParamsForEdit();
        p.GlowColor = blue;
        p.Choke = 15;
        p.Range = 60;
        p.Size = 9;
        e->CombinerRef() = combiner(2, 0.6f);
        cases.push_back(
            {"inner glow, choke before range", 20, keep, effectRecord(0, 2, 0.6f, blue, {15, 60, 9})});
    }
    {
        auto* e = new Satin();
        LayerEffectHandle keep(e);
        auto& p = e->ParamsForEdit();
        p.OverlayColor = green;
        p.Distance = 14;
        p.Angle = -30;
        p.Size = 22;
        // Invert is stored as a single byte behind the integers, hence withByte.
        p.Invert = true;
        e->CombinerRef() = combiner(9, 0.4f);
        cases.push_back(
            {"satin, invert last", 24, keep, withByte(effectRecord(0, 9, 0.4f, green, {14, -30, 22}), 1)});
    }
    {
        auto* e = new ColorStroke();
        LayerEffectHandle keep(e);
        // This class spells its accessors paramsForEdit and params, with a small first letter,
        // unlike the other effects here.
        auto& p = e->paramsForEdit();
        p.OverlayColor = blue;
        p.Size = 6;
        p.Opacity = 70;
        p.Smooth = 2;
        p.Border = 30;
        p.Position = 2;
        // The stroke works with a combiner class of its own, and the reading test checks that a
        // loaded stroke has it too.
        e->CombinerRef() = combiner<ColorStroke::StrokeCombiner>(4, 0.9f);
        e->SetDisabled(true);
        // Position 2 is stored as byte 3. The shift by one leaves byte 0 free, and the reader
        // takes that as no position given.
        cases.push_back({"stroke outside, position + 1 last", 15, keep,
                         withByte(effectRecord(1, 4, 0.9f, blue, {6, 70, 2, 30}), 3)});
    }
    // The emboss family: highlight colour in the prefix, then the shadow colour and nine values.
    auto emboss = [&](BaseEmboss* e, const char* what, uint32_t id, int32_t position) {
        // Takes over the effect the caller has just created, before anything else is done with it.
        LayerEffectHandle keep(e);
        auto& p = e->ParamsForEdit();
        p.HighlightColor = green;
        p.ShadowColor = blue;
        p.HighlightOpacity = 80;
        p.ShadowOpacity = 60;
        p.Size = 12;
        p.Smooth = 3;
        p.Angle = 135;
        p.Altitude = 40;
        p.Depth = 250;
        p.Border = 20;
        p.Gradient = 7;
        p.Position = position;
        e->CombinerRef() = combiner(6, 0.3f);
        // Only the first colour is in the prefix. The shadow colour follows it, then the integers
        // in the order highlight opacity, shadow opacity, size, smooth, angle, altitude, depth,
        // border and gradient, and last the position plus one.
        cases.push_back({what, id, keep,
                         withByte(effectRecord(0, 6, 0.3f, green) + colourBytes(blue) +
                                      intBytes({80, 60, 12, 3, 135, 40, 250, 20, 7}),
                                  uint8_t(position + 1))});
    };
    // The three kinds share one layout and differ in block id and position, so their last bytes
    // are 2, 3 and 1.
    emboss(new Bevel(), "bevel across the edge", 17, 1);
    emboss(new Emboss(), "emboss outside", 18, 2);
    emboss(new Scarf(), "scarf inside", 19, 0);
    return cases;
}

// The first loop compares the writer alone with the expected bytes; the second part shows that
// reading those bytes gives equal effects again.
TEST_F(NativeEffects, EveryStoredClassRoundTripsItsRecord)
{
    const std::vector<EffectCase> cases = effectCases();
    for (const EffectCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Native::EffectBlockId(c.effect.get()), c.blockId);
        MemoryStream m;
        const uint64_t size = Native::WriteLayerEffect(*m.stream, *c.effect);
        // The returned size must be the number of bytes really written, since directory entries
        // depend on sizes to find the next block.
        EXPECT_EQ(size, uint64_t(m.bytes.size()));
        // Compared as hex so that a failure shows readable bytes.
        EXPECT_EQ(m.bytes.toHex(), c.expected.toHex());
    }

    // All of them on one layer and on a group, in their order, through a whole document.
    auto d = newDocument();
    Layer::ptr_t raster = rasterLayer("fx", 90);
    Layer::ptr_t group(new LayerGroup());
    group->SetName("group");
    for (const EffectCase& c : cases) {
        // Both layers get clones, so the effects in cases stay free to be compared with later.
        // Index -1 appends, which keeps the order of cases.
        raster->InsertEffect(Scriptable::ptr_t(c.effect->Clone()), -1);
        group->InsertEffect(Scriptable::ptr_t(c.effect->Clone()), -1);
    }
    // The group goes in first because the id it is given is the parent under which the raster
    // layer is inserted.
    const uint32_t groupId = d->InsertLayer(group, 0, 0, 0);
    d->InsertLayer(raster, groupId, 0, 0);
    DocumentFile file;
    file.write(recordOf(*d));
    const DocumentData* back = file.read();
    ASSERT_TRUE(back) << file.error.toStdString();
    ASSERT_EQ(back->Root()->Children().size(), 1u);
    // A cast to a reference throws if the child is not a group, so a wrong class ends the test
    // here.
    const auto& loadedGroup = dynamic_cast<const LayerGroup&>(*back->Root()->Children()[0]);
    ASSERT_EQ(loadedGroup.Children().size(), 1u);
    const Layer& loadedRaster = *loadedGroup.Children()[0];
    ASSERT_EQ(loadedRaster.Effects().size(), cases.size());
    ASSERT_EQ(loadedGroup.Effects().size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        // The same checks run for the effect from the raster layer and for the one from the group.
        for (const Scriptable::ptr_t& loaded : {loadedRaster.Effects()[i], loadedGroup.Effects()[i]}) {
            const auto* e = dynamic_cast<const LayerEffect*>(loaded.get());
            ASSERT_TRUE(e);
            EXPECT_EQ(e->EffectType(), cases[i].effect->EffectType());
            EXPECT_TRUE(e->IsEqual(*cases[i].effect));
            // The disabled flag and the combiner are checked apart from IsEqual, so a loss of
            // either is named on its own line.
            EXPECT_EQ(e->Disabled(), cases[i].effect->Disabled());
            EXPECT_TRUE(LayerEffect::SameCombiner(e->Combiner(), cases[i].effect->Combiner()));
            // Writing the loaded effect again has to give the expected bytes once more, which
            // closes the circle from record to object to record.
            MemoryStream m;
            Native::WriteLayerEffect(*m.stream, *e);
            EXPECT_EQ(m.bytes.toHex(), cases[i].expected.toHex());
        }
    }
}

// Each case puts a list of effect records on one layer. Out-of-range values are repaired and
// unknown ids are passed over without an error, while a record that ends too early fails with the
// read error.
TEST_F(NativeEffects, ReadingCases)
{
    const ColorExchange red{QColor(Qt::red)};
    const QByteArray overlay = effectRecord(0, 2, 1.0f, red);
    const QByteArray shadow = effectRecord(0, 2, 1.0f, red, {4, 30, 0, 8});
    // A stroke record that is complete but for the position byte, which the cases vary.
    auto stroke = [&](uint8_t position) {
        return withByte(effectRecord(0, 2, 1.0f, red, {4, 100, 0, 10}), position);
    };
    // The same for the emboss family: both colours, nine integers and then the position byte.
    auto embossed = [&](uint8_t position) {
        return withByte(effectRecord(0, 2, 1.0f, red) + colourBytes(red) +
                            intBytes({100, 100, 5, 1, 45, 50, 50, 10, 15}),
                        position);
    };
    using Effects = std::vector<Scriptable::ptr_t>;
    // error is "(none)" when reading should succeed. An empty check means that only the error is
    // compared.
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, QByteArray>> list;
        QString error;
        std::function<void(const Effects&)> check;
    };
    // Reduces the loaded effects to their type numbers, so order and count can be compared at
    // once.
    auto types = [](const Effects& effects) {
        std::vector<int> out;
        for (const Scriptable::ptr_t& e : effects)
            out.push_back(dynamic_cast<const LayerEffect&>(*e).EffectType());
        return out;
    };
    const std::vector<Case> cases = {
        {"directory order",
         {{16, shadow}, {14, overlay}},
         "(none)",
         [&](const Effects& e) {
             // The shadow (id 16, type 2) stays before the overlay (id 14, type 1): effects keep
             // the order of the directory and are not sorted by id.
             EXPECT_EQ(types(e), std::vector<int>({2, 1}));
         }},
        {"mode 99 is Normal",
         {{14, effectRecord(0, 99, 1.0f, red)}},
         "(none)",
         [](const Effects& e) {
             // Guards e[0] below. A failed ASSERT leaves this lambda, not the whole test.
             ASSERT_EQ(e.size(), 1u);
             EXPECT_EQ(dynamic_cast<const LayerEffect&>(*e[0]).Combiner()->Mode(), 2);
         }},
        {"opacity 1.5 is 1",
         {{14, effectRecord(0, 4, 1.5f, red)}},
         "(none)",
         [](const Effects& e) {
             ASSERT_EQ(e.size(), 1u);
             EXPECT_EQ(dynamic_cast<const LayerEffect&>(*e[0]).Combiner()->OpacityCoeff(), 1.0f);
             // The mode of the same record must survive when its opacity is cut down to 1.
             EXPECT_EQ(dynamic_cast<const LayerEffect&>(*e[0]).Combiner()->Mode(), 4);
         }},
        {"a NaN opacity keeps the new combiner's",
         {{14, effectRecord(0, 2, std::nanf(""), red)}},
         "(none)",
         [](const Effects& e) {
             ASSERT_EQ(e.size(), 1u);
             // Compared with a fresh combiner and not with a number, so the test holds if the
             // default changes.
             EXPECT_EQ(dynamic_cast<const LayerEffect&>(*e[0]).Combiner()->OpacityCoeff(),
                       LayerCombiner().OpacityCoeff());
         }},
        {"a disabled satin with invert",
         {{24, withByte(effectRecord(1, 2, 1.0f, red, {5, 60, 8}), 1)}},
         "(none)",
         [](const Effects& e) {
             ASSERT_EQ(e.size(), 1u);
             const auto& satin = dynamic_cast<const Satin&>(*e[0]);
             EXPECT_TRUE(satin.Disabled());
             EXPECT_TRUE(satin.Params().Invert);
             EXPECT_EQ(satin.Params().Size, 8);
         }},
        {"stroke position bytes 0, 1, 2, 3 and 7",
         {{15, stroke(0)}, {15, stroke(1)}, {15, stroke(2)}, {15, stroke(3)}, {15, stroke(7)}},
         "(none)",
         [](const Effects& e) {
             std::vector<int> positions;
             for (const Scriptable::ptr_t& s : e) {
                 const auto& stroke = dynamic_cast<const ColorStroke&>(*s);
                 positions.push_back(stroke.params().Position);
                 // The stroke starts from a combiner of its own kind.
                 EXPECT_TRUE(dynamic_cast<const ColorStroke::StrokeCombiner*>(stroke.Combiner().get()));
             }
             // Bytes 1, 2 and 3 give the positions 0, 1 and 2. Bytes 0 and 7 lie outside that
             // range and give 0.
             EXPECT_EQ(positions, std::vector<int>({0, 0, 1, 2, 0}));
         }},
        {"emboss position bytes 0 and 7 keep each kind's default",
         {{17, embossed(0)}, {18, embossed(7)}, {19, embossed(0)}, {18, embossed(1)}},
         "(none)",
         [](const Effects& e) {
             std::vector<int> positions;
             for (const Scriptable::ptr_t& s : e)
                 positions.push_back(dynamic_cast<const BaseEmboss&>(*s).Params().Position);
             // The first three records have bytes out of range and are compared with fresh
             // objects, as the kinds may have different defaults. The fourth has byte 1, which
             // means position 0.
             EXPECT_EQ(positions, std::vector<int>({Bevel().Params().Position, Emboss().Params().Position,
                                                    Scarf().Params().Position, 0}));
             // Block ids and type numbers are separate numberings: id 17 is type 8 and id 19 is
             // type 9.
             EXPECT_EQ(dynamic_cast<const LayerEffect&>(*e[0]).EffectType(), 8);
             EXPECT_EQ(dynamic_cast<const LayerEffect&>(*e[2]).EffectType(), 9);
         }},
        {"id 23 and ids without a class are skipped",
         {{23, overlay}, {14, overlay}, {13, shadow}, {25, shadow}, {99, overlay}},
         "(none)",
         [&](const Effects& e) { EXPECT_EQ(types(e), std::vector<int>({1})); }},
        {"a record shorter than its kind",
         {{16, effectRecord(0, 2, 1.0f, red, {4, 30})}},
         "Read beyond of file!",
         nullptr},
        {"a stroke without its position byte",
         {{15, effectRecord(0, 2, 1.0f, red, {4, 100, 0, 10})}},
         "Read beyond of file!",
         nullptr},
        {"an emboss without its position byte",
         {{18, embossed(1).chopped(1)}},
         "Read beyond of file!",
         nullptr},
        {"a satin without its invert byte",
         {{24, effectRecord(0, 2, 1.0f, red, {5, 60, 8})}},
         "Read beyond of file!",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZenfaLayerStruct s = named(3, "R");
        DocumentFile file;
        // From the inside out: the effect records sit in a block 0x800010 with an empty header,
        // that block belongs to the layer record 0x800007, and the layer is the one child of the
        // root.
        file.writeBytes(
            documentBody({{0x800007, recordBytes(headerBytes(s), {{0x800010, recordBytes({}, c.list)}})}}));
        const DocumentData* back = file.read();
        EXPECT_EQ(file.error, c.error);
        // Cases that expect an error stop here; what was loaded before the error is left
        // unchecked.
        if (!c.check)
            continue;
        // A missing document ends the whole test, later cases included; the trace above names the
        // case.
        ASSERT_TRUE(back);
        ASSERT_EQ(back->Root()->Children().size(), 1u);
        c.check(back->Root()->Children()[0]->Effects());
    }
}

} // namespace
