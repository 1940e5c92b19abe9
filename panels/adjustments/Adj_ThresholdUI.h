#pragma once
// The Threshold panel: one row 0 to 100 and, above it, the histogram of the merged image drawn
// once per start.

#include "document/Scriptable.h"
#include "panels/adjustments/AdjustmentPanel.h"
#include "panels/adjustments/PanelRecords.h"
#include "pixels/HistogramData.h"

#include <vector>

class QLabel;

namespace Zenfa::GUI {
class Param;
}

namespace Zenfa::Document {

class Adj_ThresholdUI : public BaseAutomationUI {
    Q_OBJECT
public:
    using Edit = AdjustmentPanel<ThresholdRecord>;
    using sPreset = Edit::sPreset;

    explicit Adj_ThresholdUI(AdjustLayer* layer);
    ~Adj_ThresholdUI() override;

    void InitUI(bool withDefaults);
    void ParamsToUI();
    const Edit::Params& WorkingParams() const { return m_edit.params; }
    const Adjustment::ptr_t& EditedAdjustment() const { return m_edit.edited; }
    // The statistics of the last start's image, one per computed channel.
    const std::vector<DataStorage::Histogram>& Statistics() const { return m_statistics; }

    // The 256 x 128 picture of a plane's histogram as the panel shows it (white, black columns),
    // keeping the computed statistics in statistics; a null image for no channels at all.
    static QImage HistogramPicture(const DataStorage::PixelPlane& image,
                                   std::vector<DataStorage::Histogram>& statistics);

signals:
    void DefferedUpdate();

public slots:
    void retranslate();
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool ok);
    void OnRestoreDefaults();
    void OnLayerInvalidate();
    void OnThresholdChanged(int value);
    void SetCustomPreset();
    void Preset_Activated(const QString& name);
    void Preset_GetParams(Zenfa::Document::Presets::Preset::ptr_t& handle);

private:
    Edit m_edit;
    std::vector<DataStorage::Histogram> m_statistics;
    QLabel* m_image = nullptr;
    Zenfa::GUI::Param* m_threshold = nullptr;
};

} // namespace Zenfa::Document
