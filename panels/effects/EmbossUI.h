#pragma once
// The property panel of the emboss family: Emboss, Bevel and Scarf share it, each with its own
// default record (the shared body is EffectPanel).

#include "document/effects/BaseEmboss.h"
#include "panels/effects/EffectPanel.h"

namespace Zenfa::Document {

class EmbossUI : public EffectPanel {
    Q_OBJECT
public:
    // defaults is what the Default button writes.
    EmbossUI(const EffectLocation& location, const BaseEmboss::sParams& defaults, QWidget* parent = nullptr);
    ~EmbossUI() override;

public slots:
    void OnBlendModeChanged(int index);
    void OnHlOpacityChanged(int value);
    void OnHlColorChanged(Zenfa::DataStorage::ColorExchange color);
    void OnShOpacityChanged(int value);
    void OnShColorChanged(Zenfa::DataStorage::ColorExchange color);
    void OnSizeChanged(int value);
    void OnSmoothChanged(int value);
    void OnAngleChanged(int value);
    void OnAltitudeChanged(int value);
    void OnDepthChanged(int value);
    void OnBorderChanged(int value);
    void OnPositionChanged(int index);
    void OnDefaultPressed();
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool keep);

protected:
    void retitle(QGroupBox* group, const LayerEffect* effect) override;
};

} // namespace Zenfa::Document
