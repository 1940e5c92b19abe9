#pragma once
// The Hue/Saturation panel: a colour range (the master or one of six hue ranges), its hue,
// saturation and lightness rows, the hue range strip for the six ranges, and two spectrum strips
// before and after the adjustment, the latter drawn from the panel's own table of changes.

#include "document/Scriptable.h"
#include "document/adjustments/Adjustment_HueSaturation.h"
#include "panels/adjustments/AdjustmentPanel.h"
#include "panels/adjustments/ParamsRecord.h"

#include <QPixmap>

class QComboBox;
class QLabel;

namespace Zenfa::GUI {
class HueSaturationSlider;
class Param;
} // namespace Zenfa::GUI

namespace Zenfa::Document {

// "Params" holds only the ranges whose hue, saturation or lightness is changed; equality within
// 1e-6.
struct HueSaturationRecord : ParamsRecord<Adjustment_HueSaturation> {
    static constexpr const char* kStoreName = "HueSaturation";
    static bool Equal(const Params& a, const Params& b) { return a.IsEqual(b); }
};

class Adj_HueSaturationUI : public BaseAutomationUI {
    Q_OBJECT
public:
    using Edit = AdjustmentPanel<HueSaturationRecord>;
    using sPreset = Edit::sPreset;

    explicit Adj_HueSaturationUI(AdjustLayer* layer);
    ~Adj_HueSaturationUI() override;

    void InitUI(bool withDefaults);
    void ParamsToUI();
    // The lowest range whose hue, saturation or lightness is changed, else the master.
    int FirstChangedRange() const;
    int CurrentRange() const { return m_range; }
    const Edit::Params& WorkingParams() const { return m_edit.params; }
    const Adjustment::ptr_t& EditedAdjustment() const { return m_edit.edited; }
    // The table of changes the result strip is drawn from.
    std::shared_ptr<Adjustment_HueSaturation::sPrecalcParams> Precalculation();

    // The plain spectrum strip: column x in HSL (x / 1025, 1, 0.5).
    static QPixmap SpectrumStrip();
    // The result strip of a table of changes.
    static QPixmap ResultStrip(const Adjustment_HueSaturation::sPrecalcParams& table);
    // The fully saturated colour of hue h (integer degrees 0..360) that the saturation row ends in.
    static QColor SaturatedHue(int h);

signals:
    void DefferedUpdate();

public slots:
    void retranslate();
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool ok);
    void OnRestoreDefaults();
    void OnLayerInvalidate();
    void OnParamChanged(int value);
    void OnComboBoxChanged(int index);
    void OnRangeChanged();
    void SetCustomPreset();
    void Preset_Activated(const QString& name);
    void Preset_GetParams(Zenfa::Document::Presets::Preset::ptr_t& handle);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void DrawResultColors();

    Edit m_edit;
    int m_range = 0;
    Adjustment::ProcessingCaches m_caches;
    QComboBox* m_mode = nullptr;
    Zenfa::GUI::Param* m_hue = nullptr;
    Zenfa::GUI::Param* m_saturation = nullptr;
    Zenfa::GUI::Param* m_lightness = nullptr;
    QLabel* m_origin = nullptr;
    Zenfa::GUI::HueSaturationSlider* m_slider = nullptr;
    QLabel* m_result = nullptr;
};

} // namespace Zenfa::Document
