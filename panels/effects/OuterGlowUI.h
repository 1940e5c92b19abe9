#pragma once
// The property panel of the outer glow (the shared body is EffectPanel).

#include "panels/effects/EffectPanel.h"

namespace Zenfa::Document {

class OuterGlowUI : public EffectPanel {
    Q_OBJECT
public:
    OuterGlowUI(const EffectLocation& location, QWidget* parent = nullptr);
    ~OuterGlowUI() override;

public slots:
    void OnBlendModeChanged(int index);
    void OnOpacityChanged(int value);
    void OnColorChanged(Zenfa::DataStorage::ColorExchange color);
    void OnRangeChanged(int value);
    void OnSpreadChanged(int value);
    void OnSizeChanged(int value);
    void OnDefaultPressed();
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool keep);
};

} // namespace Zenfa::Document
