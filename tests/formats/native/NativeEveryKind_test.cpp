/*
 * Builds one document in memory with the format's layer kinds, adjustments and effects, saves it
 * to bytes, loads it back and requires both to match. everyAdjustment and everyEffect supply the
 * objects, pixelLayer the raster layers, and everyKindDocument puts them into a tree with a group
 * and two selections. expectSameLayer then walks the built and the loaded tree side by side from
 * the root down. Last, both documents are merged and their pixels compared. The random content
 * comes from one generator with a fixed seed, so the order of the calls that draw from it decides
 * the pixels.
 */
#include "NativeDocumentFixtures.h"
#include "NativeMergedImage.h"
#include "document/TextLayerFixtures.h"
#include "support/PlaneFixtures.h"
#include "support/QtApplication.h"
#include "support/ShapeFixtures.h"
#include "support/TextFonts.h"

#include "document/AdjustLayer.h"
#include "document/LayerEffect.h"
#include "document/LayerGroup.h"
#include "document/NameMapTriple.h"
#include "document/Selection.h"
#include "document/ShapePaths.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "document/adjustments/Adjustment_BlackAndWhite.h"
#include "document/adjustments/Adjustment_BrightnessContrast.h"
#include "document/adjustments/Adjustment_ColorBalance.h"
#include "document/adjustments/Adjustment_Curves.h"
#include "document/adjustments/Adjustment_GradientMapNoise.h"
#include "document/adjustments/Adjustment_GradientMapSolid.h"
#include "document/adjustments/Adjustment_HueSaturation.h"
#include "document/adjustments/Adjustment_Invert.h"
#include "document/adjustments/Adjustment_LUT3D.h"
#include "document/adjustments/Adjustment_Levels.h"
#include "document/adjustments/Adjustment_PhotoFilter.h"
#include "document/adjustments/Adjustment_Posterize.h"
#include "document/adjustments/Adjustment_SelectiveColor.h"
#include "document/adjustments/Adjustment_Threshold.h"
#include "document/adjustments/Adjustment_VibranceSaturation.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "document/lut/LUTLibrary.h"
#include "document/lut/LutTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QTextDocument>

#include <cstdlib>
#include <random>

using namespace Zenfa::Document::FileFormat;
using nativetest::MemoryStream;
using nativetest::save;
using nativetest::Saved;
using namespace Zenfa::Document;
using Zenfa::ISize;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;

namespace {

// The 3D LUT layer's record reaches the process's LUT library: its folders are temporary ones.
const auto* const g_lutHome = ::testing::AddGlobalTestEnvironment(new luttest::LutHome);
// Used both for the LUT adjustment and for the removal from the library at the end of the test, so
// the two must keep sharing this constant.
const QString kLutName = QStringLiteral("NativeEveryKind.cube");

class NativeEveryKind : public ::testing::Test {
protected:
    // Runs once before the suite's first test. Qt needs its application object before fonts are
    // used and text is laid out, which happens while the document is being built.
    static void SetUpTestSuite() { vftest::textApplication(); }
};

using DocPtr = Zenfa::IntrusivePtr<DocumentData>;

// One adjustment of every class the format stores, each away from its defaults, in the order of
// their type ids.
std::vector<Adjustment::ptr_t> everyAdjustment()
{
    // The plain pointers below are for editing; emplace_back hands the object to a counted ptr_t,
    // which owns it from then on. A call builds fresh objects, so two results share nothing made
    // here.
    std::vector<Adjustment::ptr_t> out;
    auto* levels = new Adjustment_Levels();
    levels->Channels[0] = {0.05f, 0.95f, 1.2f, 0.0f, 1.0f};
    out.emplace_back(levels);
    auto* curves = new Adjustment_Curves();
    // The middle point is lifted from 0.5 to 0.6, so the curve is not the straight line that would
    // leave the channel unchanged.
    curves->Channels[3].Points = {{0.0f, 0.0f}, {0.5f, 0.6f}, {1.0f, 1.0f}};
    out.emplace_back(curves);
    auto* bc = new Adjustment_BrightnessContrast();
    bc->Params = {10.0, 15.0};
    out.emplace_back(bc);
    auto* vibrance = new Adjustment_VibranceSaturation();
    vibrance->Vibrance = 20.0;
    vibrance->Saturation = -10.0;
    out.emplace_back(vibrance);
    auto* hue = new Adjustment_HueSaturation();
    hue->Params.Entries[0].Hue = 12.0f;
    hue->Params.Entries[0].Saturation = 10.0f;
    out.emplace_back(hue);
    auto* balance = new Adjustment_ColorBalance();
    balance->Params.Midtones_Cyan_Red = 40;
    balance->Params.Highlights_Yellow_Blue = -25;
    balance->Params.Preserve_Luminocity = true;
    out.emplace_back(balance);
    // No values are set for this one: its class alone is what the file has to bring back.
    out.emplace_back(new Adjustment_Invert());
    auto* threshold = new Adjustment_Threshold();
    threshold->Params.Threshold = 30;
    out.emplace_back(threshold);
    auto* posterize = new Adjustment_Posterize();
    posterize->Params = {6, 1};
    out.emplace_back(posterize);
    auto* bw = new Adjustment_BlackAndWhite();
    bw->Params.Coloration = 1.0f;
    bw->Params.Hue = 0.1f;
    bw->Params.Saturation = 0.3f;
    out.emplace_back(bw);
    auto* filter = new Adjustment_PhotoFilter();
    filter->Params.IsFilter = false;
    filter->Params.color1 = QColor(200, 120, 40);
    filter->Params.coef_lightness = 70;
    out.emplace_back(filter);
    auto* solid = new Adjustment_GradientMapSolid();
    solid->Params.Smoothness = 40.0f;
    solid->Params.gradient.Points.front().Color = Zenfa::DataStorage::ColorExchange(QColor(30, 0, 90));
    out.emplace_back(solid);
    auto* noise = new Adjustment_GradientMapNoise();
    noise->Params.Seed = 7;
    noise->Params.Roughness = 80.0f;
    noise->Params.Channel2Max = 0.6f;
    out.emplace_back(noise);
    auto* selective = new Adjustment_SelectiveColor();
    selective->Params.Range(Adjustment_SelectiveColor::Reds).Cyan = -0.2f;
    selective->Params.Range(Adjustment_SelectiveColor::Neutrals).Black = 0.1f;
    out.emplace_back(selective);
    auto* lut = new Adjustment_LUT3D();
    lut->Params.Name = kLutName;
    lut->Params.Lut = luttest::complementLut();
    // The curves below hold 3 values each, the size given here. They are filled after the call, so
    // resizing cannot disturb them, and a different size needs curves of that length.
    lut->Params.Lut->Resize1D(3);
    lut->Params.Lut->CurveR = {0.0f, 0.7f, 1.0f};
    lut->Params.Lut->CurveG = {0.1f, 0.5f, 0.9f};
    lut->Params.Lut->CurveB = {0.0f, 0.3f, 1.0f};
    out.emplace_back(lut);
    return out;
}

// One effect of every class the format stores, with combiners of their own.
std::vector<Scriptable::ptr_t> everyEffect()
{
    // Positions in this list matter: everyKindDocument takes index 1, the drop shadow, for the
    // text layer and index 3, the outer glow, for the shapes layer. An effect added before those
    // would shift both.
    std::vector<Scriptable::ptr_t> out;
    auto* overlay = new ColorOverlay();
    overlay->ParamsForEdit().OverlayColor = Zenfa::DataStorage::ColorExchange(QColor(20, 90, 160));
    overlay->CombinerRef()->SetOpacityCoeff(0.3f);
    out.emplace_back(overlay);
    auto* shadow = new DropShadow();
    shadow->ParamsForEdit().Size = 4;
    shadow->ParamsForEdit().Distance = 3;
    out.emplace_back(shadow);
    auto* inner = new InnerShadow();
    inner->ParamsForEdit().Size = 3;
    inner->ParamsForEdit().Choke = 10;
    out.emplace_back(inner);
    auto* outer = new OuterGlow();
    outer->ParamsForEdit().Size = 5;
    outer->ParamsForEdit().Range = 40;
    out.emplace_back(outer);
    auto* innerGlow = new InnerGlow();
    innerGlow->ParamsForEdit().Size = 4;
    // A disabled effect has to survive the file as well, flag included; expectSameLayer compares
    // Disabled() for each pair.
    innerGlow->SetDisabled(true);
    out.emplace_back(innerGlow);
    auto* satin = new Satin();
    satin->ParamsForEdit().Distance = 4;
    satin->ParamsForEdit().Size = 6;
    satin->ParamsForEdit().Invert = true;
    out.emplace_back(satin);
    auto* stroke = new ColorStroke();
    stroke->paramsForEdit().Size = 2;
    stroke->paramsForEdit().Position = 2;
    stroke->paramsForEdit().OverlayColor = Zenfa::DataStorage::ColorExchange(QColor(200, 40, 40));
    out.emplace_back(stroke);
    auto* bevel = new Bevel();
    bevel->ParamsForEdit().Size = 4;
    out.emplace_back(bevel);
    auto* emboss = new Emboss();
    emboss->ParamsForEdit().Depth = 120;
    emboss->CombinerRef()->SetOpacityCoeff(0.6f);
    out.emplace_back(emboss);
    auto* scarf = new Scarf();
    scarf->ParamsForEdit().Size = 3;
    scarf->ParamsForEdit().Angle = 200;
    out.emplace_back(scarf);
    return out;
}

// Draws from rng in a fixed order, colour channels 2, 3 and 4 and then the mask if one is wanted.
// Another draw here would change the random content of whatever is built after this layer.
Layer::ptr_t pixelLayer(std::mt19937& rng, const QString& name, ISize size, Zenfa::IPoint at, bool withMask)
{
    Zenfa::IntrusivePtr<RasterLayer> layer(new RasterLayer());
    layer->SetName(name);
    layer->SetCombiner(LayerCombinerHandle(new LayerCombiner()));
    layer->SetPosition(at);
    // The channel set has one bit per channel id: 0x1C is bits 2, 3 and 4 for the colours, 0x2000
    // is bit 13 for alpha. The ids passed to channelForWrite below have to be among them.
    RasterLayer::PlaneHandle plane(new PixelPlane(0x1C | 0x2000, -1, size, {}));
    for (uint32_t id : {2u, 3u, 4u})
        vftest::randomize(rng, *plane->channelForWrite(id), 0);
    // Opaque inside, clear at the border, so that the effects have an edge to follow.
    const uint8_t clear = 0, opaque = 255;
    DataChannel& alpha = *plane->channelForWrite(13);
    // This fill covers the whole channel, so it must come before the opaque one or it would wipe
    // it out.
    alpha.fillRect(alpha.rect(), &clear);
    alpha.fillRect({6, 6, size.width - 12, size.height - 12}, &opaque);
    layer->SetPixelPlane(plane);
    if (withMask) {
        DataChannel::shared_ptr_t mask(new DataChannel(size, -1));
        vftest::randomize(rng, *mask, 3);
        layer->SetMask(mask);
    }
    // The reference count lives in the object itself, so a second handle made from the raw pointer
    // shares ownership and the layer outlives the local handle.
    return Layer::ptr_t(layer.get());
}

// InsertLayer takes the parent's id, 0 for the root, and returns the id of the new layer. The
// group therefore goes in before its children, whose calls need groupId.
DocPtr everyKindDocument()
{
    std::mt19937 rng(11);
    DocPtr d(new DocumentData());
    d->SetSize({90, 60});
    d->SetChannelSet(0x1C | 0x2000);
    d->SetDataType(-1);
    Layer::ptr_t base = pixelLayer(rng, "base", {90, 60}, {0, 0}, false);
    d->InsertLayer(base, 0, 0, 0);
    Layer::ptr_t group(new LayerGroup());
    group->SetName("group");
    const uint32_t groupId = d->InsertLayer(group, 0, 0, 0);
    // A 50 x 40 layer at (20, 10) in a 90 x 60 document leaves 20 pixels free at the left and
    // right and 10 above and below, which gives shadows and glows room outside the layer.
    Layer::ptr_t fx = pixelLayer(rng, "fx", {50, 40}, {20, 10}, true);
    for (const Scriptable::ptr_t& e : everyEffect())
        fx->InsertEffect(e, -1);
    d->InsertLayer(fx, groupId, 0, 0);
    // The adjustments over everything, each through a mask of its own on some of them.
    int n = 0;
    for (const Adjustment::ptr_t& a : everyAdjustment()) {
        Zenfa::IntrusivePtr<AdjustLayer> layer(new AdjustLayer());
        layer->SetName(QStringLiteral("adjust %1").arg(a->TypeId()));
        LayerCombinerHandle combiner(new LayerCombiner());
        combiner->SetOpacityCoeff(0.5f);
        layer->SetCombiner(combiner);
        layer->SetAdjustment(a);
        // n is compared first and raised afterwards, so of the 15 adjustments those at positions
        // 0, 3, 6, 9 and 12 get a mask.
        if (n++ % 3 == 0) {
            DataChannel::shared_ptr_t mask(new DataChannel({90, 60}, -1));
            vftest::randomize(rng, *mask, 2);
            layer->SetMask(mask);
        }
        Layer::ptr_t inserted(layer.get());
        // n has been raised by now: the first adjustment sees 1 and goes into the group, the
        // second sees 2 and goes to the root. That puts 8 of the 15 in the group and 7 in the
        // root.
        d->InsertLayer(inserted, n % 2 ? groupId : 0, 0, 0);
    }
    TextLayer::DataHandle text = texttest::makeHolder(texttest::kHtml, 96.0, 11);
    // Set before the rendering below, because the plane drawn there is compared after loading and
    // has to show the text at this angle.
    text->Angle = 10.0f;
    QAbstractTextDocumentLayout::PaintContext paint;
    TextLayer::RenderToPlane(*text, Zenfa::RectList(), paint, nullptr);
    Zenfa::IntrusivePtr<TextLayer> textLayer(new TextLayer());
    textLayer->SetName("text");
    textLayer->SetCombiner(LayerCombinerHandle(new LayerCombiner()));
    textLayer->SetPosition({5, 8});
    textLayer->SetData(text);
    // The call builds a whole new list. The handle keeps the effect at index 1 alive, while the
    // others are released with the temporary list.
    textLayer->InsertEffect(Scriptable::ptr_t(everyEffect()[1]), -1);
    Layer::ptr_t insertedText(textLayer.get());
    d->InsertLayer(insertedText, groupId, 0, 0);
    ShapesLayer::DataHandle shapes(new ShapesLayer::sDataHolder());
    shapes->Style.FillColor = Zenfa::DataStorage::ColorExchange(QColor(60, 200, 90));
    shapes->Style.PenEnabled = 1;
    shapes->Style.PenWidth = 2;
    shapes->ShapeSet->Elements = {vftest::rectanglePath(0, 0, 30, 20), vftest::ellipsePath(20, 15, 12, 8)};
    shapes->Plane = PixelPlane(0x1C | 0x2000, -1, {0, 0}, {});
    Zenfa::Document::NameMapTriple context;
    // The size is the document's and the point is the position the layer is given below. Both are
    // written out separately, so a change to one place needs the same change in the other.
    ShapesLayer::RenderToPlane(*shapes, {90, 60}, {30, 20}, context, nullptr);
    Zenfa::IntrusivePtr<ShapesLayer> shapesLayer(new ShapesLayer());
    shapesLayer->SetName("shapes");
    shapesLayer->SetCombiner(LayerCombinerHandle(new LayerCombiner()));
    shapesLayer->SetPosition({30, 20});
    shapesLayer->SetData(shapes);
    shapesLayer->InsertEffect(Scriptable::ptr_t(everyEffect()[3]), -1);
    Layer::ptr_t insertedShapes(shapesLayer.get());
    d->InsertLayer(insertedShapes, 0, 0, 0);
    Zenfa::IntrusivePtr<TextOnPathLayer> onPath(new TextOnPathLayer());
    onPath->SetName("on path");
    onPath->SetCombiner(LayerCombinerHandle(new LayerCombiner()));
    onPath->SetData(texttest::paintable(QStringLiteral("Along"), 20));
    Layer::ptr_t insertedOnPath(onPath.get());
    d->InsertLayer(insertedOnPath, groupId, 0, 0);
    for (int i = 0; i < 2; ++i) {
        Selection::ptr_t s(new Selection());
        DataChannel::shared_ptr_t mask(new DataChannel({90, 60}, -1));
        vftest::randomize(rng, *mask, 2);
        s->SetMask(mask);
        // A new selection is placed relative to the last one in the list. The first has no such
        // neighbour, and back() on an empty list is undefined, hence the 0.
        d->InsertSelection(s, d->Selections().empty() ? 0 : d->Selections().back()->Id(), 2);
    }
    // The first selection is made active rather than the one inserted last, so a loader that
    // simply activated the latest one would be caught.
    d->SetActiveSelection(d->Selections()[0]->Id());
    return d;
}

// Gives the parameters as the format's own writer stores them, so two adjustments can be compared
// byte for byte without a file around them.
QByteArray adjustmentBytes(const Adjustment& a)
{
    MemoryStream m;
    Native::WriteAdjustmentParams(*m.stream, a);
    return m.bytes;
}

// Compares a, the built layer, with b, the loaded one, and calls itself for the children of
// groups. A failed ASSERT leaves just the current call, so the siblings of a differing layer are
// still compared.
void expectSameLayer(const Layer& a, const Layer& b)
{
    SCOPED_TRACE(a.Name().toStdString());
    // The static_casts further down check nothing at run time and rely on both layers being of the
    // same kind, so a mismatch has to end the comparison here.
    ASSERT_EQ(a.Kind(), b.Kind());
    EXPECT_EQ(a.Name(), b.Name());
    // Loading renumbers ids that collide. Those of the built document were given out by
    // InsertLayer, so they should come back as they were.
    EXPECT_EQ(a.Id(), b.Id());
    EXPECT_EQ(a.Position().x, b.Position().x);
    EXPECT_EQ(a.Position().y, b.Position().y);
    // A group made without a combiner loads with the pass-through one.
    if (a.Combiner()) {
        EXPECT_TRUE(LayerEffect::SameCombiner(a.Combiner(), b.Combiner()));
    }
    // Presence is compared first: after this line a mask in a guarantees one in b, and both can be
    // read.
    ASSERT_EQ(bool(a.Mask()), bool(b.Mask()));
    if (a.Mask()) {
        EXPECT_EQ(vftest::contents(a.Mask().get()), vftest::contents(b.Mask().get()));
    }
    ASSERT_EQ(a.Effects().size(), b.Effects().size());
    for (size_t i = 0; i < a.Effects().size(); ++i) {
        // A cast to a reference throws std::bad_cast if an entry is not a LayerEffect, which gtest
        // reports as a failure.
        const auto& ea = dynamic_cast<const LayerEffect&>(*a.Effects()[i]);
        const auto& eb = dynamic_cast<const LayerEffect&>(*b.Effects()[i]);
        EXPECT_EQ(ea.EffectType(), eb.EffectType());
        EXPECT_TRUE(ea.IsEqual(eb)) << ea.EffectType();
        EXPECT_EQ(ea.Disabled(), eb.Disabled());
    }
    if (a.Kind() == Layer::AdjustKind) {
        const auto& aa = static_cast<const AdjustLayer&>(a).GetAdjustment();
        const auto& ab = static_cast<const AdjustLayer&>(b).GetAdjustment();
        ASSERT_TRUE(aa && ab);
        EXPECT_TRUE(ab->IsEqual(*aa));
        // Besides IsEqual, the stored forms have to agree. Hex text keeps the bytes readable when
        // they differ.
        EXPECT_EQ(adjustmentBytes(*ab).toHex(), adjustmentBytes(*aa).toHex());
    }
    if (a.Kind() == Layer::RasterKind) {
        for (uint32_t id : {2u, 3u, 4u, 13u})
            EXPECT_EQ(vftest::contents(a.PixelPlane().channel(id)),
                      vftest::contents(b.PixelPlane().channel(id)));
    }
    if (a.Kind() == Layer::TextKind) {
        const auto& ta = *static_cast<const TextLayer&>(a).Data();
        const auto& tb = *static_cast<const TextLayer&>(b).Data();
        // The documents are separate objects, so their content is compared as HTML; the rendered
        // result is compared by channel below.
        EXPECT_EQ(ta.TextDocument->toHtml(), tb.TextDocument->toHtml());
        EXPECT_EQ(ta.Angle, tb.Angle);
        ASSERT_EQ(ta.Plane.size(), tb.Plane.size());
        for (uint32_t id : {2u, 3u, 4u, 13u})
            EXPECT_EQ(vftest::contents(ta.Plane.channel(id)), vftest::contents(tb.Plane.channel(id)));
    }
    if (a.Kind() == Layer::ShapesKind) {
        const auto& sa = *static_cast<const ShapesLayer&>(a).Data();
        const auto& sb = *static_cast<const ShapesLayer&>(b).Data();
        EXPECT_TRUE(sa.Style == sb.Style);
        // The elements are matched by number here, and the pixels drawn from the shapes channel by
        // channel below.
        ASSERT_EQ(sa.ShapeSet->Elements.size(), sb.ShapeSet->Elements.size());
        ASSERT_EQ(sa.Plane.size(), sb.Plane.size());
        for (uint32_t id : {2u, 3u, 4u, 13u})
            EXPECT_EQ(vftest::contents(sa.Plane.channel(id)), vftest::contents(sb.Plane.channel(id)));
    }
    if (a.Kind() == Layer::TextOnPathKind) {
        EXPECT_EQ(static_cast<const TextOnPathLayer&>(a).Data()->Text,
                  static_cast<const TextOnPathLayer&>(b).Data()->Text);
    }
    if (a.Kind() == Layer::GroupKind) {
        const auto& ca = static_cast<const LayerGroup&>(a).Children();
        const auto& cb = static_cast<const LayerGroup&>(b).Children();
        // The loop indexes both lists by the first one's size, so the sizes must agree before it
        // starts. The nested traces name the groups on the way down to a failure.
        ASSERT_EQ(ca.size(), cb.size());
        for (size_t i = 0; i < ca.size(); ++i)
            expectSameLayer(*ca[i], *cb[i]);
    }
}

TEST_F(NativeEveryKind, DocumentOfEveryStoredKindLoadsEqualAndMergesTheSame)
{
    const DocPtr d = everyKindDocument();
    DocumentList list;
    list.entries.push_back({d, "every kind"});
    list.current = 0;
    FileFormatZenfa format;
    const Saved s = save(format, list, PixelPlane(0x1C | 0x2000, -1, {90, 60}, {}), 2, true);
    ASSERT_TRUE(s.ok) << s.error.toStdString();
    // getenv returns null when the variable is not set, and nothing is written then. The step
    // follows the check of the save, so a failed save leaves no seed file.
    if (const char* out = std::getenv("VF_NATIVE_SEED_OUT")) {
        // Writes the file for the fuzz corpus.
        QFile file(QString::fromLocal8Bit(out));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(s.bytes);
    }

    // QBuffer takes a pointer to a non-const array. The cast is sound because the buffer is opened
    // for reading only and leaves the bytes as they are.
    QBuffer device(const_cast<QByteArray*>(&s.bytes));
    device.open(QIODevice::ReadOnly);
    DocumentList back;
    ASSERT_TRUE(format.LoadData(&device, back, nullptr)) << format.GetLastError().toStdString();
    ASSERT_EQ(back.entries.size(), 1u);
    const DocumentData& b = *back.entries[0].document;
    expectSameLayer(*d->Root(), *b.Root());
    ASSERT_EQ(b.Selections().size(), 2u);
    for (size_t k = 0; k < 2; ++k)
        EXPECT_EQ(vftest::contents(d->Selections()[k]->Mask().get()),
                  vftest::contents(b.Selections()[k]->Mask().get()));
    // Selections get new ids on loading, so the active id is compared with the loaded list and not
    // with the built document. The first one was active when saving.
    EXPECT_EQ(b.ActiveSelectionId(), b.Selections()[0]->Id());

    const PixelPlane before = nativetest::mergedImageOf(d);
    const PixelPlane after = nativetest::mergedImageOf(back.entries[0].document);
    // Checks the size against fixed numbers, since two empty images would agree with each other
    // and prove nothing.
    ASSERT_EQ(before.size(), ISize(90, 60));
    ASSERT_EQ(after.channels(), before.channels());
    for (uint32_t id : {2u, 3u, 4u, 13u})
        EXPECT_EQ(vftest::contents(after.channel(id)), vftest::contents(before.channel(id))) << id;
    // The LUT library belongs to the whole process, so the entry is taken out again before other
    // tests run.
    lutLibraryRemove(kLutName);
}

} // namespace
