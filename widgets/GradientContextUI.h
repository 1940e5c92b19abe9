#pragma once
// The panel that edits one gradient stop: whether it sets a colour and which (spectrum, recent
// colours, swatch with its dialog, colour-space sliders), whether it sets an opacity and how
// much, and where it sits. The owner writes the public fields, calls UpdateControls, and reads
// the fields back on ParamsChanged. End stops are locked: their position does not change.

#include "pixels/ColorExchange.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class ZenfaSpinBox;

namespace Zenfa::GUI {

class ColorPalette;
class ColorSpaceSliders;
class ColorWidget;
class RecentColors;

class GradientContextUI : public QWidget {
    Q_OBJECT

public:
    explicit GradientContextUI(QWidget* parent = nullptr);

    void UpdateControls();

    float position = 0.0f;
    bool colorEnabled = true;
    bool opacityEnabled = true;
    int opacity = 100;
    Zenfa::DataStorage::ColorExchange color{Zenfa::DataStorage::ColorExchange::KindRGB};
    bool locked = false;

    // The controls, for the owner's layout and for tests.
    QCheckBox* colorCheck() const { return colorBox; }
    QCheckBox* opacityCheck() const { return opacityBox; }
    ColorPalette* palette() const { return spectrum; }
    ColorWidget* swatch() const { return colorSwatch; }
    RecentColors* recentColors() const { return recent; }
    ZenfaSpinBox* opacitySpin() const { return opacityBoxSpin; }
    ZenfaSpinBox* positionSpin() const { return positionBoxSpin; }
    QLabel* positionLabel() const { return positionText; }
    ColorSpaceSliders* sliders() const { return colorSliders; }

signals:
    void ParamsChanged();

protected slots:
    void OnParamsChanged();
    void OnColorSelected(Zenfa::DataStorage::ColorExchange c);
    void OnColorFinished(Zenfa::DataStorage::ColorExchange c);
    void OnColorChanged(Zenfa::DataStorage::ColorExchange c);
    void Retranslate();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QCheckBox* colorBox;
    ColorPalette* spectrum;
    ColorWidget* colorSwatch;
    RecentColors* recent;
    QCheckBox* opacityBox;
    ZenfaSpinBox* opacityBoxSpin;
    ZenfaSpinBox* positionBoxSpin;
    QLabel* positionText;
    ColorSpaceSliders* colorSliders;
};

} // namespace Zenfa::GUI
