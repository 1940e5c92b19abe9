#pragma once
// The Colour Balance panel: shadows, midtones and highlights on three tabs, each with its
// cyan-red, magenta-green and yellow-blue rows, and the preserve-luminosity switch. In a Lab
// document the cyan-red rows are hidden and the other two axes read reversed.

#include "document/Scriptable.h"
#include "document/adjustments/Adjustment_ColorBalance.h"
#include "panels/adjustments/AdjustmentPanel.h"
#include "panels/adjustments/ParamsRecord.h"

class QCheckBox;
class QTabWidget;

namespace Zenfa::GUI {
class Param;
}

namespace Zenfa::Document {

// The nine offsets as integers and "Preserve_Luminocity" in the preset's group; exact equality.
struct ColorBalanceRecord : ParamsRecord<Adjustment_ColorBalance> {
    static constexpr const char* kStoreName = "ColorBalance";
};

class ColorBalanceUI : public BaseAutomationUI {
    Q_OBJECT
public:
    using Edit = AdjustmentPanel<ColorBalanceRecord>;
    using sPreset = Edit::sPreset;

    explicit ColorBalanceUI(AdjustLayer* layer);
    ~ColorBalanceUI() override;

    void InitUI(bool withDefaults);
    void ParamsToUI();
    // Whether the form was last built or translated for a Lab document.
    bool IsLab() const { return m_lab; }
    const Edit::Params& WorkingParams() const { return m_edit.params; }
    const Adjustment::ptr_t& EditedAdjustment() const { return m_edit.edited; }

signals:
    void DefferedUpdate();

public slots:
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool ok);
    void OnRestoreDefaults();
    void retranslate();
    void OnLayerInvalidate();
    void SetCustomPreset();
    void Preset_Activated(const QString& name);
    void Preset_GetParams(Zenfa::Document::Presets::Preset::ptr_t& handle);
    void OnColorChanged();
    void OnchbPerserveLuminocityChanged();

private:
    // Exactly L, a and b among the colour channels of the workspace's document.
    bool documentIsLab() const;
    void applyModel();

    Edit m_edit;
    bool m_lab = false;
    QTabWidget* m_tabs = nullptr;
    // Shadows, midtones, highlights; each cyan-red, magenta-green, yellow-blue.
    Zenfa::GUI::Param* m_rows[9] = {};
    QCheckBox* m_luminosity = nullptr;
};

} // namespace Zenfa::Document
