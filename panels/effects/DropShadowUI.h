#pragma once
// The property panel of the drop shadow (the shared body is EffectPanel).

#include "panels/effects/EffectPanel.h"

namespace Zenfa::Document {

class DropShadowUI : public EffectPanel {
    Q_OBJECT
public:
    DropShadowUI(const EffectLocation& location, QWidget* parent = nullptr);
    ~DropShadowUI() override;

public slots:
    void OnBlendModeChanged(int index);
    void OnOpacityChanged(int value);
    void OnColorChanged(Zenfa::DataStorage::ColorExchange color);
    void OnDistanceChanged(int value);
    void OnAngleChanged(int value);
    void OnSpreadChanged(int value);
    void OnSizeChanged(int value);
    void OnDefaultPressed();
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool keep);
};

} // namespace Zenfa::Document
