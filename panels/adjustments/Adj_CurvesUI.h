#pragma once
// The Curves panel: one tone curve per colour channel and, on RGB and CMYK documents, a composite
// curve, edited in the curves editor as splines or freehand tables, with the end points on a
// two-handle slider and the preset bar.

#include "document/Scriptable.h"
#include "panels/adjustments/AdjustmentPanel.h"
#include "panels/adjustments/CurvesPanelModel.h"
#include "panels/adjustments/EyeDropperSwitch.h"
#include "panels/adjustments/HistogramList.h"
#include "pixels/HistogramData.h"

#include <vector>

class QComboBox;
class QPushButton;
class QToolButton;

namespace Zenfa::GUI {
class CurvesWidget;
class GradientWidget;
class RangeGradientSlider;
} // namespace Zenfa::GUI

namespace Zenfa::Document {

class Adj_CurvesUI : public BaseAutomationUI {
    Q_OBJECT
public:
    using Edit = AdjustmentPanel<CurvesRecord>;
    using sPreset = Edit::sPreset;

    explicit Adj_CurvesUI(AdjustLayer* layer);
    ~Adj_CurvesUI() override;

    void InitUI(bool withDefaults);
    void ParamsToUI();
    void UpdateControls();
    const CurvesChannels& WorkingChannels() const { return m_edit.params.Channels; }
    const Adjustment::ptr_t& EditedAdjustment() const { return m_edit.edited; }
    int CurrentChannel() const { return m_channel; }
    // The merged image's histograms: one per colour channel of the masked set, and the composite
    // (channel 0) on exactly RGB or CMYK documents. Counted once; an empty image clears them.
    void SetHistogramSource(const DataStorage::PixelPlane* plane);
    const std::vector<DataStorage::Histogram>& Histograms() const { return m_histograms.List(); }
    void UpdateBackground();
    EyeDropperSwitch& EyeDroppers() { return m_droppers; }

signals:
    void DefferedUpdate();
    void DefferedUpdateIfClipped();
    void ParamsToUICalled();

public slots:
    void retranslate();
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool ok);
    void OnRestoreDefaults();
    void OnLayerInvalidate();
    void OnChannelsChanged(int index);
    void OnCurvesBoxMode();
    void OnCurveBoxChanged(int curve);
    void OnCurvesSliderChanged(int handle, float value);
    void OnCurveBoxUpdateBackground();
    void OnEyeDropperBtns();
    void OnClickColor(Zenfa::DataStorage::ColorExchange color, Zenfa::IPoint point);
    void OnSelectColor(Zenfa::DataStorage::ColorExchange color, Zenfa::IPoint point);
    void OnReleaseColor();
    void OnAutoBtns();
    void OnGetAutoLevelsParams();
    void SetCustomPreset();
    void Preset_Activated(const QString& name);
    void Preset_GetParams(Zenfa::Document::Presets::Preset::ptr_t& preset);
    void Preset_Validate(bool silence, const Zenfa::Document::Presets::Preset* preset, bool& valid);

private:
    int curveOf(int id) const;
    bool exactly(DataStorage::ChannelSet set) const { return m_masked == set; }
    int colourModel() const { return DataStorage::ChannelSetColorModel(m_masked); }
    CurvesChannelData& currentRecord();
    const CurvesChannelData* findRecord(int id) const;
    void chooseCurrentChannel();
    void setSliderFromCurve(const CurvesChannelData* record);
    void showPreset(const QString& name);
    void switchEyeDropperOff();
    // The pick as channel values 0..1, NaN as 0; false when the edit takes no pick.
    bool pickedValues(const DataStorage::ColorExchange& color, PickedValues& values) const;

    Edit m_edit;
    HistogramList m_histograms;
    EyeDropperSwitch m_droppers;
    int m_pressRow = 0;
    float m_pointIn = 0.0f;
    float m_pointOut = 0.0f;
    ACCParams m_auto;
    DataStorage::ChannelSet m_masked = 0;
    int m_channel = -1;
    QComboBox* m_cbChannel = nullptr;
    QToolButton* m_btnSplineMode = nullptr;
    QToolButton* m_btnPenMode = nullptr;
    QPushButton* m_btnSmooth = nullptr;
    Zenfa::GUI::GradientWidget* m_frame = nullptr;
    Zenfa::GUI::CurvesWidget* m_curveBox = nullptr;
    Zenfa::GUI::RangeGradientSlider* m_slRange = nullptr;
    QToolButton* m_btnBlackPoint = nullptr;
    QToolButton* m_btnGrayPoint = nullptr;
    QToolButton* m_btnWhitePoint = nullptr;
    QToolButton* m_btnAddPoint = nullptr;
    QPushButton* m_btnAuto = nullptr;
    QPushButton* m_btnAutoOptions = nullptr;
    class QLabel* m_label = nullptr;
};

} // namespace Zenfa::Document
