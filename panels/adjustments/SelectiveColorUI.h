#pragma once
// The Selective Colour panel: a tone (one of nine colour families), its cyan, magenta, yellow and
// black rows, and the relative-or-absolute switch that holds for all tones.

#include "document/Scriptable.h"
#include "document/adjustments/Adjustment_SelectiveColor.h"
#include "panels/adjustments/AdjustmentPanel.h"
#include "panels/adjustments/ParamsRecord.h"

class QCheckBox;
class QComboBox;
class QLabel;

namespace Zenfa::GUI {
class Param;
}

namespace Zenfa::Document {

// "Realtive" and a group per tone with its four amounts as text; exact equality.
struct SelectiveColorRecord : ParamsRecord<Adjustment_SelectiveColor> {
    static constexpr const char* kStoreName = "SelectiveColor";
};

class SelectiveColorUI : public BaseAutomationUI {
    Q_OBJECT
public:
    using Edit = AdjustmentPanel<SelectiveColorRecord>;
    using sPreset = Edit::sPreset;

    explicit SelectiveColorUI(AdjustLayer* layer);
    ~SelectiveColorUI() override;

    void InitUI(bool withDefaults);
    void ParamsToUI();
    int CurrentTone() const { return m_tone; }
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
    void OnComboBoxChanged(int index);

private:
    Edit m_edit;
    int m_tone = 0;
    QLabel* m_toneLabel = nullptr;
    QComboBox* m_toneBox = nullptr;
    Zenfa::GUI::Param* m_rows[4] = {};
    QCheckBox* m_relative = nullptr;
    QLabel* m_relativeLabel = nullptr;
};

} // namespace Zenfa::Document
