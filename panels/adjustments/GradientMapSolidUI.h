#pragma once
// The solid gradient map panel: a gradient picked from the gradient library or edited on its
// bar, a button that reverses it, the smoothness row and the alpha switch. The library's own
// gradients are shared between panels through the application settings group "Gradient".

#include "document/Scriptable.h"
#include "document/adjustments/Adjustment_GradientMapSolid.h"
#include "panels/adjustments/AdjustmentPanel.h"
#include "panels/adjustments/ParamsRecord.h"

class QCheckBox;
class QToolButton;

namespace Zenfa::GUI {
class GradientEdit;
class GradientLibrary;
class Param;
} // namespace Zenfa::GUI

namespace Zenfa::Document {

// Unlike the adjustment's own settings, a preset keeps "Smoothness", "UseAlpha", "GradientSmooth"
// and the array "gradientsPoints" in its one group.
struct GradientMapSolidRecord : ParamsRecord<Adjustment_GradientMapSolid> {
    static constexpr const char* kStoreName = "GradientMapSolid";
    static void Save(const Params& p, SettingsGroupRW& group);
    static void Load(Params& p, const SettingsGroupRO& group);
};

class GradientMapSolidUI : public BaseAutomationUI {
    Q_OBJECT
public:
    using Edit = AdjustmentPanel<GradientMapSolidRecord>;
    using sPreset = Edit::sPreset;

    explicit GradientMapSolidUI(AdjustLayer* layer);
    ~GradientMapSolidUI() override;

    void InitUI(bool withDefaults);
    void ParamsToUI();
    void RestoreGradientGalleryState();
    const Edit::Params& WorkingParams() const { return m_edit.params; }
    const Adjustment::ptr_t& EditedAdjustment() const { return m_edit.edited; }
    Zenfa::GUI::GradientLibrary* Library() const { return m_library; }
    Zenfa::GUI::GradientEdit* Editor() const { return m_editor; }
    QToolButton* ReverseButton() const { return m_reverse; }

signals:
    void DefferedUpdate();

public slots:
    void retranslate();
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool ok);
    void OnRestoreDefaults();
    void SaveGradientGalleryState();
    void OnSmoothnessChanged(int value);
    void OnAlphaBoxClicked(bool checked);
    void OnLayerInvalidate();
    void SetCustomPreset();
    void Preset_Activated(const QString& name);
    void Preset_GetParams(Zenfa::Document::Presets::Preset::ptr_t& handle);
    void OnDataChanged();
    void OnLibraryItemChanged(int id);
    void OnInverseChanged(bool checked);

private:
    // The gradient of the working record told to the library without its signals.
    void showInLibrary();

    Edit m_edit;
    Zenfa::GUI::GradientLibrary* m_library = nullptr;
    QToolButton* m_reverse = nullptr;
    Zenfa::GUI::GradientEdit* m_editor = nullptr;
    Zenfa::GUI::Param* m_smoothness = nullptr;
    QCheckBox* m_alpha = nullptr;
};

} // namespace Zenfa::Document
