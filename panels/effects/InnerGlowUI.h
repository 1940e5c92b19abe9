#pragma once
// The property panel of the inner glow (the shared body is EffectPanel).

#include "panels/effects/EffectPanel.h"

namespace Zenfa::Document {

class InnerGlowUI : public EffectPanel {
    Q_OBJECT
public:
    InnerGlowUI(const EffectLocation& location, QWidget* parent = nullptr);
    ~InnerGlowUI() override;

public slots:
    void OnBlendModeChanged(int index);
    void OnOpacityChanged(int value);
    void OnColorChanged(Zenfa::DataStorage::ColorExchange color);
    void OnRangeChanged(int value);
    void OnChokeChanged(int value);
    void OnSizeChanged(int value);
    void OnDefaultPressed();
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool keep);
};

} // namespace Zenfa::Document
