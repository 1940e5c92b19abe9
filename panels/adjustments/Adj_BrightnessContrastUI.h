/*
 * Declares a panel whose parameters live in m_edit and are shown by two rows that InitUI creates.
 * The two value slots take edits from the rows, ParamsToUI refreshes the rows, and the other slots
 * serve the preset bar and the start and end of an edit.
 */
#pragma once
// The Brightness/Contrast panel: two real rows, -200 to 200 with one decimal.

#include "document/Scriptable.h"
#include "panels/adjustments/AdjustmentPanel.h"
#include "panels/adjustments/PanelRecords.h"

namespace Zenfa::GUI {
class ParamDbl;
}

namespace Zenfa::Document {

class Adj_BrightnessContrastUI : public BaseAutomationUI {
    Q_OBJECT
public:
    using Edit = AdjustmentPanel<BrightnessContrastRecord>;
    using sPreset = Edit::sPreset;

    explicit Adj_BrightnessContrastUI(AdjustLayer* layer);
    ~Adj_BrightnessContrastUI() override;

    void InitUI(bool withDefaults);
    void ParamsToUI();
    // Returns a reference into the panel: it follows later edits and is valid only while the panel
    // lives.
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
    void OnBrightnessChanged(double value);
    void OnContrastChanged(double value);
    void SetCustomPreset();
    void Preset_Activated(const QString& name);
    void Preset_GetParams(Zenfa::Document::Presets::Preset::ptr_t& handle);

private:
    Edit m_edit;
    // Null until InitUI; the rows are then children of the panel, which deletes them.
    Zenfa::GUI::ParamDbl* m_brightness = nullptr;
    Zenfa::GUI::ParamDbl* m_contrast = nullptr;
};

} // namespace Zenfa::Document
