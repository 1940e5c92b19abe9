#pragma once
// The property panel of the colour stroke (the shared body is EffectPanel).

#include "panels/effects/EffectPanel.h"

namespace Zenfa::Document {

class ColorStrokeUI : public EffectPanel {
    Q_OBJECT
public:
    ColorStrokeUI(const EffectLocation& location, QWidget* parent = nullptr);
    ~ColorStrokeUI() override;

public slots:
    void OnBlendModeChanged(int index);
    void OnOpacityChanged(int value);
    void OnColorChanged(Zenfa::DataStorage::ColorExchange color);
    void OnSizeChanged(int value);
    void OnPositionChanged(int index);
    void OnSmoothChanged(int value);
    void OnBorderChanged(int value);
    void OnDefaultPressed();
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool keep);
};

} // namespace Zenfa::Document
