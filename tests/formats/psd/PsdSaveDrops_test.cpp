// What a Photoshop save cannot hold is reported by the save check's lost word, one bit per kind of
// drop: layer effects, adjustment kinds other than invert and hue/saturation, text on a path, and
// text and shape layers written as pixels unless they are kept editable, by the format's option
// bit 2 or by the save options' choice, which then writes their type-tool blocks.

#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/FileSaveOptionsPSD.h"

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "document/adjustments/AdjustmentTable.h"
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
#include "document/effects/ColorOverlay.h"
#include "pixels/PixelPlane.h"

#include "formats/SaveOptionsFixture.h"
#include "tests/formats/psd/PsdSaveFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::Adjustment;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;

namespace {

// Builds small documents in memory, runs the Photoshop save check on them and compares the bits it
// reports with the expected ones. The helpers stack up: one makes a pixel or adjustment layer,
// another can add an effect to it, a third puts it over a background, and the last hands the
// document to the format together with a blank merged plane. Two tests end at the check, while the
// third carries its result on into save options, export and save and searches the written bytes.
// That third test also goes through the stored settings, so the fixture forgets them when a test
// ends.
constexpr uint32_t RGBA = 0x201C;
const ISize DocSize{16, 12};
// The check may report other losses as well; masking with these four bits keeps them out of the
// comparison, so an expected 0 means none of these four.
constexpr uint32_t LayerDrops = LostLayerEffects | LostAdjustments | LostTextOnPath | LostEditableLayers;

Layer::ptr_t raster(const QString& name)
{
    Zenfa::IntrusivePtr<Zenfa::Document::RasterLayer> layer(new Zenfa::Document::RasterLayer());
    layer->SetName(name);
    layer->SetChannelMask(RGBA);
    PixelPlane::shared_ptr_t plane(new PixelPlane(RGBA, -1, DocSize, nullptr));
    // Channel 13 is bit 0x2000 of the channel set, the alpha. Filling it to the maximum over the
    // whole document makes the layer opaque.
    plane->channelForWrite(13)->fillRectMax(IRect(0, 0, DocSize.width, DocSize.height));
    layer->SetPixelPlane(plane);
    layer->SetCombiner(Zenfa::Document::LayerCombinerHandle(new Zenfa::Document::LayerCombiner()));
    // The count lives in the object, so a handle made from the raw pointer shares ownership and
    // the layer outlives the local handle.
    return Layer::ptr_t(layer.get());
}

// The layer takes over the adjustment, so pass a freshly allocated one and do not delete it. Null
// is accepted and gives an adjustment layer with nothing in it, which one of the cases below
// relies on.
Layer::ptr_t adjustment(Adjustment* made)
{
    Zenfa::IntrusivePtr<Zenfa::Document::AdjustLayer> layer(new Zenfa::Document::AdjustLayer());
    layer->SetChannelMask(RGBA);
    layer->SetAdjustment(Adjustment::ptr_t(made));
    layer->SetCombiner(Zenfa::Document::LayerCombinerHandle(new Zenfa::Document::LayerCombiner()));
    return Layer::ptr_t(layer.get());
}

// The effect is added to the layer passed in, not to a copy; returning the same handle lets the
// calls nest inside document().
Layer::ptr_t withEffect(Layer::ptr_t layer)
{
    layer->InsertEffect(Zenfa::Document::Scriptable::ptr_t(new Zenfa::Document::ColorOverlay()), -1);
    return layer;
}

// A background, then the layer, inside a group when nested.
DocumentData::ptr_t document(Layer::ptr_t layer, bool nested = false)
{
    DocumentData::ptr_t d(new DocumentData());
    d->SetSize(DocSize);
    d->SetChannelSet(RGBA);
    d->SetDataType(-1);
    Layer::ptr_t background = raster(QStringLiteral("Background"));
    d->InsertLayer(background, 0, 0, 0);
    // Parent 0 is the top level. For a nested document the id that InsertLayer returned for the
    // group takes its place, so the group has to be inserted before the layer.
    uint32_t parent = 0;
    if (nested) {
        Layer::ptr_t group(new Zenfa::Document::LayerGroup());
        group->SetChannelMask(RGBA);
        group->SetCombiner(Zenfa::Document::LayerCombinerHandle(new Zenfa::Document::LayerCombiner()));
        parent = d->InsertLayer(group, 0, 0, 0);
    }
    d->InsertLayer(layer, parent, 0, 0);
    return d;
}

struct Check {
    uint32_t available = 0, lost = 0;
};

// The format comes in by reference because the result depends on the option flags the caller has
// set on it. Both words start at zero in Check, so the bits seen by a test were put there by this
// call.
Check check(FileFormatPSD& format, const DocumentData::ptr_t& d)
{
    DocumentList list;
    list.entries.push_back({d, QString()});
    const PixelPlane merged(RGBA, -1, DocSize, nullptr);
    Check c;
    format.CheckSaveDocument(list, merged, c.available, c.lost);
    return c;
}

// The caller owns the returned object. An id without a case gives null, which the test over the
// adjustment table turns into a failure, so a kind added to the table needs a case here too.
Adjustment* adjustmentOfType(int type)
{
    using namespace Zenfa::Document;
    switch (type) {
    case Adjustment_Levels::kTypeId:
        return new Adjustment_Levels;
    case Adjustment_Curves::kTypeId:
        return new Adjustment_Curves;
    case Adjustment_BrightnessContrast::kTypeId:
        return new Adjustment_BrightnessContrast;
    case Adjustment_VibranceSaturation::kTypeId:
        return new Adjustment_VibranceSaturation;
    case Adjustment_HueSaturation::kTypeId:
        return new Adjustment_HueSaturation;
    case Adjustment_ColorBalance::kTypeId:
        return new Adjustment_ColorBalance;
    case Adjustment_Invert::kTypeId:
        return new Adjustment_Invert;
    case Adjustment_Threshold::kTypeId:
        return new Adjustment_Threshold;
    case Adjustment_Posterize::kTypeId:
        return new Adjustment_Posterize;
    case Adjustment_BlackAndWhite::kTypeId:
        return new Adjustment_BlackAndWhite;
    case Adjustment_PhotoFilter::kTypeId:
        return new Adjustment_PhotoFilter;
    case Adjustment_GradientMapSolid::kTypeId:
        return new Adjustment_GradientMapSolid;
    case Adjustment_GradientMapNoise::kTypeId:
        return new Adjustment_GradientMapNoise;
    case Adjustment_SelectiveColor::kTypeId:
        return new Adjustment_SelectiveColor;
    case Adjustment_LUT3D::kTypeId:
        return new Adjustment_LUT3D;
    default:
        return nullptr;
    }
}

class PsdSaveDrops : public vftest::SaveOptionsFixture {
protected:
    // Runs whether the test passed or stopped at an assertion, so a stored choice does not carry
    // over into the next test.
    ~PsdSaveDrops() override { forget("FileOptions/PSD"); }
};

} // namespace

TEST_F(PsdSaveDrops, EachKindOfDropHasItsBit)
{
    // The document is made by a function rather than held, because each case is checked twice and
    // gets a new document each time.
    struct Case {
        const char* what;
        std::function<DocumentData::ptr_t()> make;
        uint32_t lost;
    };
    const Case cases[] = {
        {"pixels only", [] { return document(raster("Top")); }, 0},
        {"an invert layer", [] { return document(adjustment(new Zenfa::Document::Adjustment_Invert)); }, 0},
        {"a hue/saturation layer",
         [] { return document(adjustment(new Zenfa::Document::Adjustment_HueSaturation)); }, 0},
        {"an adjustment layer without an adjustment", [] { return document(adjustment(nullptr)); }, 0},
        {"an effect on a pixel layer", [] { return document(withEffect(raster("Top"))); }, LostLayerEffects},
        {"an effect on an adjustment layer in a group",
         [] { return document(withEffect(adjustment(new Zenfa::Document::Adjustment_Invert)), true); },
         LostLayerEffects},
        {"a levels layer in a group",
         [] { return document(adjustment(new Zenfa::Document::Adjustment_Levels), true); }, LostAdjustments},
        {"text on a path", [] { return document(Layer::ptr_t(new Zenfa::Document::TextOnPathLayer())); },
         LostTextOnPath},
        {"a text layer", [] { return document(Layer::ptr_t(new Zenfa::Document::TextLayer())); },
         LostEditableLayers},
        {"a shapes layer in a group",
         [] { return document(Layer::ptr_t(new Zenfa::Document::ShapesLayer()), true); }, LostEditableLayers},
        {"an effect on a shapes layer",
         [] { return document(withEffect(Layer::ptr_t(new Zenfa::Document::ShapesLayer()))); },
         LostEditableLayers | LostLayerEffects},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new format for each case, since the flag set further down would otherwise still be on
        // for the next one.
        FileFormatPSD format;
        const Check got = check(format, c.make());
        EXPECT_EQ(got.lost & LayerDrops, c.lost);
        // The choice to keep layers editable is offered exactly where it would save something: for
        // text and shapes, but not for text on a path.
        EXPECT_EQ(bool(got.available & FileSaveOptionsPSD::FeatureEditableLayers),
                  bool(c.lost & LostEditableLayers));
        // The format's option bit keeps text and shapes editable: nothing to offer or lose there.
        format.SetFlags(2);
        const Check editable = check(format, c.make());
        // Only the editable bit goes. The shapes layer with an effect expects both bits above and
        // LostLayerEffects alone here.
        EXPECT_EQ(editable.lost & LayerDrops, c.lost & ~LostEditableLayers);
        EXPECT_FALSE(editable.available & FileSaveOptionsPSD::FeatureEditableLayers);
    }
}

// 13 of the 15 adjustment kinds have no record form of their own.
TEST_F(PsdSaveDrops, EveryAdjustmentKindButInvertAndHueSaturationIsReported)
{
    std::set<int> held;
    for (const Zenfa::Document::AdjustmentTableRow& row : Zenfa::Document::adjustmentTable) {
        SCOPED_TRACE(row.name);
        Adjustment* made = adjustmentOfType(row.typeId);
        ASSERT_TRUE(made);
        // Catches a case in adjustmentOfType that returns the wrong class, which would credit the
        // result to another kind.
        ASSERT_EQ(made->TypeId(), row.typeId);
        FileFormatPSD format;
        // The document made here owns the adjustment and ends with this condition, so made must
        // not be used after it.
        if (!(check(format, document(adjustment(made))).lost & LostAdjustments))
            held.insert(row.typeId);
    }
    // Comparing whole sets fails both ways: when another kind stops being reported, and when one
    // of these two starts to be.
    EXPECT_EQ(held, (std::set<int>{Zenfa::Document::Adjustment_HueSaturation::kTypeId,
                                   Zenfa::Document::Adjustment_Invert::kTypeId}));
}

// The save options offer the choice; kept, a text layer is written with its type-tool block and
// the lost bit goes; the choice is stored for the next save.
TEST_F(PsdSaveDrops, TheEditableChoiceWritesTextAsText)
{
    for (const bool editable : {false, true}) {
        SCOPED_TRACE(editable);
        // Stored before the options are created, because they are expected to start from this
        // value.
        store("FileOptions/PSD", "UsedEditableLayers", editable);
        DocumentData::ptr_t d = document(raster("Top"));
        Layer::ptr_t text =
            vftest::psdTextLayer(QStringLiteral("Words"), QStringLiteral("Hello"), {1, 1}, RGBA, -1, DocSize);
        d->InsertLayer(text, 0, 0, 0);
        FileFormatPSD format;
        const Check c = check(format, d);
        // The check reports the loss for both stored values; the choice takes effect only in the
        // options created next.
        ASSERT_TRUE(c.lost & LostEditableLayers);
        FileSaveOptionsPtr options =
            format.CreateSaveOptions(2, -1, DocSize, c.available | CapLayers, c.lost, QString());
        EXPECT_EQ(bool(options->lostFeatures & LostEditableLayers), !editable);
        // Layers are offered above and marked as used here, since a type-tool block is part of a
        // layer's record.
        options->usedFeatures |= CapLayers;
        DocumentList list;
        list.entries.push_back({d, QString()});
        const PixelPlane merged(RGBA, -1, DocSize, nullptr);
        format.ExportDocument(options, list, merged);
        vftest::PsdSaveResult saved = vftest::psdSave(format, options);
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        // A block in a layer record starts with the signature 8BIM and its key, here TySh, so this
        // text in the bytes shows that the block was written.
        EXPECT_EQ(saved.bytes.contains("8BIMTySh"), editable);

        // Unchecked again, the record warns and stores the choice.
        auto* record = dynamic_cast<FileSaveOptionsPSD*>(options.get());
        ASSERT_TRUE(record);
        // The choice is turned round: with editable true it becomes false, and after the update
        // the lost bit has to be back.
        record->SetUsedEditableLayers(!editable);
        record->UpdateLostFeatures();
        EXPECT_EQ(bool(options->lostFeatures & LostEditableLayers), editable);
        // Released before the settings are read back. The record pointer refers to the same object
        // and must not be used from here on.
        options.reset();
        EXPECT_EQ(stored("FileOptions/PSD", "UsedEditableLayers").toBool(), !editable);
    }
}
