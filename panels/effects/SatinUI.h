/*
 * Declares the satin panel, whose public slots receive the control changes and the start, accept
 * and default requests.
 */
#pragma once
// The property panel of the satin (the shared body is EffectPanel).

#include "panels/effects/EffectPanel.h"

namespace Zenfa::Document {

class SatinUI : public EffectPanel {
    Q_OBJECT
public:
    // Takes no default record, unlike EmbossUI, which is given one by its caller.
    SatinUI(const EffectLocation& location, QWidget* parent = nullptr);
    ~SatinUI() override;

public slots:
    void OnBlendModeChanged(int index);
    void OnOpacityChanged(int value);
    void OnColorChanged(Zenfa::DataStorage::ColorExchange color);
    void OnDistanceChanged(int value);
    void OnAngleChanged(int value);
    void OnSizeChanged(int value);
    void OnInvertChanged(int state);
    void OnDefaultPressed();
    void start(Zenfa::Document::WorkSpace* WS);
    void accept(bool keep);
};

} // namespace Zenfa::Document
