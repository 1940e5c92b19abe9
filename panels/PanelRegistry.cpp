/*
 * Connects types of objects with functions that create their editing panels. RegisterPanels enters
 * the functions into three tables, one for scriptable objects, one for layer effects and one for
 * file save options, each keyed by the type's typeid. The small makers above it adapt the uniform
 * signature of each table to what the panel's constructor takes. Several of them cast without a
 * check, so the type a maker is registered under has to match the type it casts to.
 */
#include "panels/PanelRegistry.h"

#include "document/AdjustLayer.h"
#include "document/Layer.h"
#include "document/ShapesLayer.h"
#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorOverlay.h"
#include "document/effects/ColorStroke.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/InnerShadow.h"
#include "document/effects/Satin.h"
#include "formats/bmp/FileSaveOptionsBMP.h"
#include "formats/jpeg/FileSaveOptionsJpeg.h"
#include "formats/native/FileSaveOptionsZenfa.h"
#include "formats/pdf/FileSaveOptionsPDF.h"
#include "formats/png/FileSaveOptionsPNG.h"
#include "formats/psd/FileSaveOptionsPSD.h"
#include "formats/tiff/FileSaveOptionsTiff.h"
#include "formats/webp/FileSaveOptionsWebp.h"
#include "panels/CombinerUI.h"
#include "panels/SaveOptionsBMP.h"
#include "panels/SaveOptionsJpeg.h"
#include "panels/SaveOptionsPDF.h"
#include "panels/SaveOptionsPNG.h"
#include "panels/SaveOptionsPSD.h"
#include "panels/SaveOptionsTiff.h"
#include "panels/SaveOptionsWebp.h"
#include "panels/SaveOptionsZenfa.h"
#include "panels/ShapesLayerUI.h"
#include "panels/adjustments/Adj_BlackAndWhiteUI.h"
#include "panels/adjustments/Adj_BrightnessContrastUI.h"
#include "panels/adjustments/Adj_CurvesUI.h"
#include "panels/adjustments/Adj_HueSaturationUI.h"
#include "panels/adjustments/Adj_LUT3D_UI.h"
#include "panels/adjustments/Adj_LevelsUI.h"
#include "panels/adjustments/Adj_PosterizeUI.h"
#include "panels/adjustments/Adj_ThresholdUI.h"
#include "panels/adjustments/Adj_VibranceSaturationUI.h"
#include "panels/adjustments/ColorBalanceUI.h"
#include "panels/adjustments/GradientMapNoiseUI.h"
#include "panels/adjustments/GradientMapSolidUI.h"
#include "panels/adjustments/PhotoFilterUI.h"
#include "panels/adjustments/SelectiveColorUI.h"
#include "panels/effects/ColorOverlayUI.h"
#include "panels/effects/ColorStrokeUI.h"
#include "panels/effects/DropShadowUI.h"
#include "panels/effects/EmbossUI.h"
#include "panels/effects/InnerGlowUI.h"
#include "panels/effects/InnerShadowUI.h"
#include "panels/effects/OuterGlowUI.h"
#include "panels/effects/SatinUI.h"

#include <mutex>
#include <typeinfo>

namespace Zenfa::Document {

namespace {

// The blending panel edits on behalf of a layer; any other owner gets none.
BaseAutomationUI* makeCombinerPanel(const Scriptable&, Scriptable* owner)
{
    // A null owner, or one of another type, makes the cast yield null, and then no panel is
    // returned. Callers have to expect that.
    auto* layer = dynamic_cast<Layer*>(owner);
    return layer ? new CombinerUI(layer, nullptr) : nullptr;
}

BaseAutomationUI* makeShapesLayerPanel(const Scriptable& object, Scriptable*)
{
    // This panel edits the object itself, so the owner is ignored. The unchecked cast relies on
    // the function being registered for ShapesLayer alone, and const is removed because the panel
    // takes a layer it can change.
    return new ShapesLayerUI(const_cast<ShapesLayer*>(static_cast<const ShapesLayer*>(&object)));
}

// An adjustment's panel edits on behalf of its adjustment layer.
template <class Panel> BaseAutomationUI* makeAdjustmentPanel(const Scriptable&, Scriptable* owner)
{
    // The adjustment passed in goes unused: the panel receives just the layer. As with the
    // blending panel, the result is null when the owner isn't of the needed type.
    auto* layer = dynamic_cast<AdjustLayer*>(owner);
    return layer ? new Panel(layer) : nullptr;
}

// Fits effect panels that can be built from the location alone. There is no owner to test here, so
// unlike the makers above it doesn't return null.
template <class Panel> BaseAutomationUI* makeEffectPanel(const LayerEffect&, const EffectLocation& location)
{
    return new Panel(location);
}

// ColorOverlayUI takes the layer and the index as separate arguments, hence a maker of its own
// instead of makeEffectPanel.
BaseAutomationUI* makeColorOverlayPanel(const LayerEffect&, const EffectLocation& location)
{
    return new ColorOverlayUI(location.layer, location.index);
}

// The emboss variants share one panel; each gives it its own defaults.
BaseAutomationUI* makeEmbossPanel(const LayerEffect& effect, const EffectLocation& location)
{
    // The effect at hand fills in the defaults, so a Bevel and a Scarf open the same panel class
    // with whatever values their own SetKindDefaults writes. The cast holds because just the three
    // kinds listed in RegisterPanels use this maker.
    BaseEmboss::sParams defaults;
    static_cast<const BaseEmboss&>(effect).SetKindDefaults(defaults);
    return new EmbossUI(location, defaults);
}

// Record has to be the type whose typeid the maker is registered under. The cast isn't checked at
// run time, and the compiler doesn't compare the two, so a wrong pair would hand the panel a
// pointer of the wrong type.
template <class Record, class Panel> QWidget* makeOptionsPanel(FileFormat::FileSaveOptionsBase* record)
{
    return new Panel(static_cast<Record*>(record));
}

} // namespace

// Must run before a panel is wanted for these types. Repeated calls do nothing, and a call from a
// second thread waits until the first has finished. Should the registration throw, the next call
// runs it again from the beginning.
void RegisterPanels()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace FileFormat;
        // The blending panel is keyed by the combiner, although what it edits is the owner passed
        // along with it.
        SetPanelMaker(typeid(LayerCombiner), &makeCombinerPanel);
        SetPanelMaker(typeid(ShapesLayer), &makeShapesLayerPanel);
        // Adjustments share one maker template, so a new one needs just a line here, provided its
        // panel can be constructed from an AdjustLayer pointer.
        SetPanelMaker(typeid(Adjustment_BlackAndWhite), &makeAdjustmentPanel<Adj_BlackAndWhiteUI>);
        SetPanelMaker(typeid(Adjustment_BrightnessContrast), &makeAdjustmentPanel<Adj_BrightnessContrastUI>);
        SetPanelMaker(typeid(Adjustment_Curves), &makeAdjustmentPanel<Adj_CurvesUI>);
        SetPanelMaker(typeid(Adjustment_LUT3D), &makeAdjustmentPanel<Adj_LUT3D_UI>);
        SetPanelMaker(typeid(Adjustment_Posterize), &makeAdjustmentPanel<Adj_PosterizeUI>);
        SetPanelMaker(typeid(Adjustment_Levels), &makeAdjustmentPanel<Adj_LevelsUI>);
        SetPanelMaker(typeid(Adjustment_Threshold), &makeAdjustmentPanel<Adj_ThresholdUI>);
        SetPanelMaker(typeid(Adjustment_VibranceSaturation), &makeAdjustmentPanel<Adj_VibranceSaturationUI>);
        SetPanelMaker(typeid(Adjustment_HueSaturation), &makeAdjustmentPanel<Adj_HueSaturationUI>);
        SetPanelMaker(typeid(Adjustment_SelectiveColor), &makeAdjustmentPanel<SelectiveColorUI>);
        SetPanelMaker(typeid(Adjustment_PhotoFilter), &makeAdjustmentPanel<PhotoFilterUI>);
        SetPanelMaker(typeid(Adjustment_ColorBalance), &makeAdjustmentPanel<ColorBalanceUI>);
        SetPanelMaker(typeid(Adjustment_GradientMapNoise), &makeAdjustmentPanel<GradientMapNoiseUI>);
        SetPanelMaker(typeid(Adjustment_GradientMapSolid), &makeAdjustmentPanel<GradientMapSolidUI>);
        // Effects go into a table of their own, since their makers take a location instead of an
        // owner.
        SetEffectPanelMaker(typeid(InnerShadow), &makeEffectPanel<InnerShadowUI>);
        SetEffectPanelMaker(typeid(OuterGlow), &makeEffectPanel<OuterGlowUI>);
        SetEffectPanelMaker(typeid(InnerGlow), &makeEffectPanel<InnerGlowUI>);
        SetEffectPanelMaker(typeid(ColorOverlay), &makeColorOverlayPanel);
        SetEffectPanelMaker(typeid(Satin), &makeEffectPanel<SatinUI>);
        SetEffectPanelMaker(typeid(ColorStroke), &makeEffectPanel<ColorStrokeUI>);
        SetEffectPanelMaker(typeid(DropShadow), &makeEffectPanel<DropShadowUI>);
        // The list holds pointers because std::type_info objects can't be copied.
        for (const std::type_info* kind : {&typeid(Emboss), &typeid(Bevel), &typeid(Scarf)})
            SetEffectPanelMaker(*kind, &makeEmbossPanel);
        // Save options keep their table in FileSaveOptionsBase, so the call is qualified. In each
        // entry the record type appears twice, as key and as template argument, and both have to
        // name the same class.
        FileSaveOptionsBase::SetPanelMaker(typeid(FileSaveOptionsBMP),
                                           &makeOptionsPanel<FileSaveOptionsBMP, SaveOptionsBMP>);
        FileSaveOptionsBase::SetPanelMaker(typeid(FileSaveOptionsJpeg),
                                           &makeOptionsPanel<FileSaveOptionsJpeg, SaveOptionsJpeg>);
        FileSaveOptionsBase::SetPanelMaker(typeid(FileSaveOptionsPNG),
                                           &makeOptionsPanel<FileSaveOptionsPNG, SaveOptionsPNG>);
        FileSaveOptionsBase::SetPanelMaker(typeid(FileSaveOptionsTiff),
                                           &makeOptionsPanel<FileSaveOptionsTiff, SaveOptionsTiff>);
        FileSaveOptionsBase::SetPanelMaker(typeid(FileSaveOptionsWebp),
                                           &makeOptionsPanel<FileSaveOptionsWebp, SaveOptionsWebp>);
        FileSaveOptionsBase::SetPanelMaker(typeid(FileSaveOptionsPDF),
                                           &makeOptionsPanel<FileSaveOptionsPDF, SaveOptionsPDF>);
        FileSaveOptionsBase::SetPanelMaker(typeid(FileSaveOptionsZenfa),
                                           &makeOptionsPanel<FileSaveOptionsZenfa, SaveOptionsZenfa>);
        FileSaveOptionsBase::SetPanelMaker(typeid(FileSaveOptionsPSD),
                                           &makeOptionsPanel<FileSaveOptionsPSD, SaveOptionsPSD>);
    });
}

} // namespace Zenfa::Document
