#pragma once
// The noise gradient map panel: a colour model (RGB, HSB, Lab) whose three channels each get a
// minimum and maximum row, the roughness, the transparency and dithering switches and the seed
// with its "Random Seed" button. The range rows' labels and tracks follow the model.

#include "document/Scriptable.h"
#include "document/adjustments/Adjustment_GradientMapNoise.h"
#include "panels/adjustments/AdjustmentPanel.h"
#include "panels/adjustments/ParamsRecord.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class ZenfaDualParam;
class ZenfaSpinBox;

namespace Zenfa::GUI {
class Param;
}

namespace Zenfa::Document {

// The eleven keys in the preset's group; exact equality.
struct GradientMapNoiseRecord : ParamsRecord<Adjustment_GradientMapNoise> {
    static constexpr const char* kStoreName = "GradientMapNoise";
};

class GradientMapNoiseUI : public BaseAutomationUI {
    Q_OBJECT
public:
    using Edit = AdjustmentPanel<GradientMapNoiseRecord>;
    using sPreset = Edit::sPreset;

    explicit GradientMapNoiseUI(AdjustLayer* layer);
    ~GradientMapNoiseUI() override;

    void InitUI(bool withDefaults);
    void ParamsToUI();
    void UpdateChannelsUI();
    const Edit::Params& WorkingParams() const { return m_edit.params; }
    const Adjustment::ptr_t& EditedAdjustment() const { return m_edit.edited; }

    // A seed from 1 to 1000, drawn on the calling (GUI) thread from a generator of the panels'
    // own, never from the one the noise kernel seeds while rendering.
    static int RandomSeed();

signals:
    void DefferedUpdate();

public slots:
    void retranslate();
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool ok);
    void OnRestoreDefaults();
    void OnLayerInvalidate();
    void OnColorModelTypeActivated(int index);
    void OnSeedChanged();
    void OnChannel1Changed(int min, int max);
    void OnChannel2Changed(int min, int max);
    void OnChannel3Changed(int min, int max);
    void OnRoughnessChanged(int value);
    void OnUseTransparencyChanged(bool checked);
    void OnBtnRandomSeedClicked();
    void OnChDitheringChanged(bool checked);
    void SetCustomPreset();
    void Preset_Activated(const QString& name);
    void Preset_GetParams(Zenfa::Document::Presets::Preset::ptr_t& handle);

private:
    void channelChanged(float& lower, float& upper, int min, int max);

    Edit m_edit;
    QLabel* m_modelLabel = nullptr;
    QComboBox* m_model = nullptr;
    ZenfaDualParam* m_channels[3] = {};
    Zenfa::GUI::Param* m_roughness = nullptr;
    QCheckBox* m_transparency = nullptr;
    QCheckBox* m_dithering = nullptr;
    QPushButton* m_seedButton = nullptr;
    ZenfaSpinBox* m_seed = nullptr;
};

} // namespace Zenfa::Document
