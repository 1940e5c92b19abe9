#pragma once
// The Levels panel: per channel, and for the composite of RGB and CMYK documents, the input black
// and white points with the gamma as a middle handle, and the output range; the histogram of the
// merged image, black, gray and white eyedroppers picking from the image window, and "Auto" and
// "Options..." for the automatic correction.

#include "document/Scriptable.h"
#include "document/adjustments/Adjustment_Levels.h"
#include "document/adjustments/AutoColorCorrection.h"
#include "document/adjustments/ChannelTables.h"
#include "panels/adjustments/AdjustmentPanel.h"
#include "panels/adjustments/EyeDropperSwitch.h"
#include "panels/adjustments/HistogramList.h"
#include "pixels/ColorExchange.h"

#include <map>

class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;
class ZenfaSpinBox;
class ZenfaSpinBoxDbl;

namespace Zenfa::GUI {
class RangeGradientSlider;
}

namespace Zenfa::Document {

// The working record is the channel map; ColorSpace is the colour model code a preset was made in
// (0 for an empty map), written as "ColorSpace" before the "Channels" group and never compared.
struct LevelsRecord {
    using Adjustment = Adjustment_Levels;
    struct Params {
        std::map<int, LevelsChannelData> Channels;
        int ColorSpace = 0;
    };
    static constexpr const char* kStoreName = "Levels";
    static Params Read(const Adjustment& a) { return Params{a.Channels, 0}; }
    static void Write(Adjustment& a, const Params& p) { a.Channels = p.Channels; }
    static void Save(const Params& p, SettingsGroupRW& group);
    static void Load(Params& p, const SettingsGroupRO& group);
    static bool Equal(const Params& a, const Params& b) { return sameChannelRecords(a.Channels, b.Channels); }
};

// A map of identity records only is a default preset too.
template <> bool AdjustmentPreset<LevelsRecord>::IsDefault() const;

class Adj_LevelsUI : public BaseAutomationUI {
    Q_OBJECT
public:
    using Edit = AdjustmentPanel<LevelsRecord>;
    using sPreset = Edit::sPreset;
    using ChannelMap = std::map<int, LevelsChannelData>;

    explicit Adj_LevelsUI(AdjustLayer* layer);
    ~Adj_LevelsUI() override;

    void InitUI(bool withDefaults);
    void ParamsToUI();
    void UpdateSpinBoxes();
    void SetHistogramSource(const DataStorage::PixelPlane& plane);
    void UpdateHistogramView();

    const ChannelMap& WorkingMap() const { return m_edit.params.Channels; }
    const Adjustment::ptr_t& EditedAdjustment() const { return m_edit.edited; }
    int CurrentChannel() const { return m_current; }
    const ACCParams& AutoParams() const { return m_auto; }
    const HistogramList& Histograms() const { return m_histograms; }
    EyeDropperSwitch& EyeDroppers() { return m_droppers; }

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void DefferedUpdate();

public slots:
    void retranslate();
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool ok);
    void OnRestoreDefaults();
    void OnLayerInvalidate();
    void OnParameterChanged();
    void OnChannelsChanged(int index);
    void OnSliderChanged(int handle, float value);
    void OnEyeDropperBtns();
    void OnAutoBtns();
    void OnGetColor(Zenfa::DataStorage::ColorExchange color);
    void OnGetAutoLevelsParams();
    void SetCustomPreset();
    void Preset_Activated(const QString& name);
    void Preset_GetParams(Zenfa::Document::Presets::Preset::ptr_t& handle);
    void Preset_Validate(bool silence, const Zenfa::Document::Presets::Preset* preset, bool& valid);

private:
    // The workspace's working channel set reduced to the colour channels.
    DataStorage::ChannelSet MaskedSet() const;
    LevelsChannelData& Record(int id) { return m_edit.params.Channels[id]; }
    // The first record that is not identity, else the lowest key; the channel stays for an empty
    // map or when that key is 31.
    void ChooseCurrentChannel();
    void PickLimits(bool black, const float* values, const DataStorage::PixelFormat& format);
    void PickGray(const float* values, const DataStorage::PixelFormat& format);

    Edit m_edit;
    int m_current = 31;
    ACCParams m_auto;
    EyeDropperSwitch m_droppers;
    HistogramList m_histograms;

    QComboBox* cbChannel = nullptr;
    QLabel* lblHistView = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* label_4 = nullptr;
    Zenfa::GUI::RangeGradientSlider* sliderIn = nullptr;
    Zenfa::GUI::RangeGradientSlider* sliderOut = nullptr;
    ZenfaSpinBox* srcDark = nullptr;
    ZenfaSpinBoxDbl* srcGamma = nullptr;
    ZenfaSpinBox* srcLight = nullptr;
    ZenfaSpinBox* dstDark = nullptr;
    ZenfaSpinBox* dstLight = nullptr;
    QToolButton* btnBlackPoint = nullptr;
    QToolButton* btnGrayPoint = nullptr;
    QToolButton* btnWhitePoint = nullptr;
    QPushButton* btnAuto = nullptr;
    QPushButton* btnAutoOptions = nullptr;
};

} // namespace Zenfa::Document
