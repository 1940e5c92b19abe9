#pragma once
// The Posterize panel: Sample 1 to 255 and Simple 0 to 8. Every move of a row marks the preset
// "Custom" and redraws, also when the value did not change.

#include "document/Scriptable.h"
#include "panels/adjustments/AdjustmentPanel.h"
#include "panels/adjustments/PanelRecords.h"

namespace Zenfa::GUI {
class Param;
}

namespace Zenfa::Document {

class Adj_PosterizeUI : public BaseAutomationUI {
    Q_OBJECT
public:
    using Edit = AdjustmentPanel<PosterizeRecord>;
    using sPreset = Edit::sPreset;

    explicit Adj_PosterizeUI(AdjustLayer* layer);
    ~Adj_PosterizeUI() override;

    void InitUI(bool withDefaults);
    void ParamsToUI();
    const Edit::Params& WorkingParams() const { return m_edit.params; }
    const Adjustment::ptr_t& EditedAdjustment() const { return m_edit.edited; }

signals:
    void DefferedUpdate();

public slots:
    void retranslate();
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool ok);
    void OnRestoreDefaults();
    void OnLayerInvalidate();
    void OnParameterChanged(int value);
    void SetCustomPreset();
    void Preset_Activated(const QString& name);
    void Preset_GetParams(Zenfa::Document::Presets::Preset::ptr_t& handle);

private:
    Edit m_edit;
    Zenfa::GUI::Param* m_sample = nullptr;
    Zenfa::GUI::Param* m_simple = nullptr;
};

} // namespace Zenfa::Document
