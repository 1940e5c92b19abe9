#pragma once
// The Photo Filter panel: a built-in filter from the list or a colour of the user's, the density
// and the preserve-luminosity switch.

#include "document/Scriptable.h"
#include "document/adjustments/Adjustment_PhotoFilter.h"
#include "panels/adjustments/AdjustmentPanel.h"
#include "panels/adjustments/ParamsRecord.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QRadioButton;

namespace Zenfa::GUI {
class Param;
class colorButton;
} // namespace Zenfa::GUI

namespace Zenfa::Document {

// The five keys in the preset's group, "color1" as colour text; exact equality.
struct PhotoFilterRecord : ParamsRecord<Adjustment_PhotoFilter> {
    static constexpr const char* kStoreName = "PhotoFilter";
};

class PhotoFilterUI : public BaseAutomationUI {
    Q_OBJECT
public:
    using Edit = AdjustmentPanel<PhotoFilterRecord>;
    using sPreset = Edit::sPreset;

    explicit PhotoFilterUI(AdjustLayer* layer);
    ~PhotoFilterUI() override;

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
    void OnCoefLightnessChanged(int value);
    void OnrbFilterOrColorChanged(int id, bool checked);
    void OnColorChanged(int rgba);
    void OnPositionChanged(int index);
    void OnchbPerserveLuminocityChanged(int state);
    void SetCustomPreset();
    void Preset_Activated(const QString& name);
    void Preset_GetParams(Zenfa::Document::Presets::Preset::ptr_t& handle);

private:
    void updateEnabled();

    Edit m_edit;
    QRadioButton* m_rbFilter = nullptr;
    QRadioButton* m_rbColor = nullptr;
    QComboBox* m_filter = nullptr;
    Zenfa::GUI::colorButton* m_color = nullptr;
    QButtonGroup* m_group = nullptr;
    Zenfa::GUI::Param* m_density = nullptr;
    QCheckBox* m_luminosity = nullptr;
};

} // namespace Zenfa::Document
