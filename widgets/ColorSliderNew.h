#pragma once
// The colour-component slider: the kit's slider with a small handle, its whole look drawn by the
// style from the value, the handle half-length and the groove brush.

#include "widgets/GeneralSlider.h"

namespace Zenfa::GUI {

class ColorSliderNew : public GeneralSlider {
    Q_OBJECT

public:
    explicit ColorSliderNew(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

} // namespace Zenfa::GUI
