#pragma once
// The property panel of the colour overlay (the shared body is EffectPanel).

#include "panels/effects/EffectPanel.h"

namespace Zenfa::Document {

class ColorOverlayUI : public EffectPanel {
    Q_OBJECT
public:
    ColorOverlayUI(Layer* layer, int index, QWidget* parent = nullptr);
    ~ColorOverlayUI() override;

public slots:
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool keep);
    void OnBlendModeChanged(int index);
    void OnOpacityChanged(int value);
    void OnColorChanged(Zenfa::DataStorage::ColorExchange color);
    void OnDefaultPressed();
};

} // namespace Zenfa::Document
