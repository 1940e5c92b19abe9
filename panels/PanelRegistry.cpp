#include "panels/PanelRegistry.h"

#include "document/AdjustLayer.h"
#include "document/Layer.h"
#include "document/ShapesLayer.h"
#include "formats/FileSaveOptionsBMP.h"
#include "formats/FileSaveOptionsJpeg.h"
#include "formats/FileSaveOptionsPDF.h"
#include "formats/FileSaveOptionsPNG.h"
#include "formats/FileSaveOptionsTiff.h"
#include "formats/FileSaveOptionsWebp.h"
#include "formats/FileSaveOptionsZenfa.h"
#include "panels/CombinerUI.h"
#include "panels/SaveOptionsBMP.h"
#include "panels/SaveOptionsJpeg.h"
#include "panels/SaveOptionsPDF.h"
#include "panels/SaveOptionsPNG.h"
#include "panels/SaveOptionsTiff.h"
#include "panels/SaveOptionsWebp.h"
#include "panels/SaveOptionsZenfa.h"
#include "panels/ShapesLayerUI.h"
#include "panels/adjustments/Adj_BlackAndWhiteUI.h"
#include "panels/adjustments/Adj_BrightnessContrastUI.h"
#include "panels/adjustments/Adj_CurvesUI.h"
#include "panels/adjustments/Adj_PosterizeUI.h"
#include "panels/adjustments/Adj_ThresholdUI.h"
#include "panels/adjustments/Adj_VibranceSaturationUI.h"

#include <mutex>
#include <typeinfo>

namespace Zenfa::Document {

namespace {

// The blending panel edits on behalf of a layer; any other owner gets none.
BaseAutomationUI* makeCombinerPanel(const Scriptable&, Scriptable* owner)
{
    auto* layer = dynamic_cast<Layer*>(owner);
    return layer ? new CombinerUI(layer, nullptr) : nullptr;
}

BaseAutomationUI* makeShapesLayerPanel(const Scriptable& object, Scriptable*)
{
    return new ShapesLayerUI(const_cast<ShapesLayer*>(static_cast<const ShapesLayer*>(&object)));
}

// An adjustment's panel edits on behalf of its adjustment layer.
template <class Panel> BaseAutomationUI* makeAdjustmentPanel(const Scriptable&, Scriptable* owner)
{
    auto* layer = dynamic_cast<AdjustLayer*>(owner);
    return layer ? new Panel(layer) : nullptr;
}

template <class Record, class Panel> QWidget* makeOptionsPanel(FileFormat::FileSaveOptionsBase* record)
{
    return new Panel(static_cast<Record*>(record));
}

} // namespace

void RegisterPanels()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace FileFormat;
        SetPanelMaker(typeid(LayerCombiner), &makeCombinerPanel);
        SetPanelMaker(typeid(ShapesLayer), &makeShapesLayerPanel);
        SetPanelMaker(typeid(Adjustment_BlackAndWhite), &makeAdjustmentPanel<Adj_BlackAndWhiteUI>);
        SetPanelMaker(typeid(Adjustment_BrightnessContrast), &makeAdjustmentPanel<Adj_BrightnessContrastUI>);
        SetPanelMaker(typeid(Adjustment_Curves), &makeAdjustmentPanel<Adj_CurvesUI>);
        SetPanelMaker(typeid(Adjustment_Posterize), &makeAdjustmentPanel<Adj_PosterizeUI>);
        SetPanelMaker(typeid(Adjustment_Threshold), &makeAdjustmentPanel<Adj_ThresholdUI>);
        SetPanelMaker(typeid(Adjustment_VibranceSaturation), &makeAdjustmentPanel<Adj_VibranceSaturationUI>);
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
    });
}

} // namespace Zenfa::Document
