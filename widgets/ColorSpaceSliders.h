#pragma once
// A colour edited through its components in one colour space: one row for grey, three for RGB
// and Lab, four for CMYK, each a slider and spin box pair whose groove shows its component's
// range. Only the sliders' final values change the colour; a typed value waits for the next one.

#include "pixels/ColorExchange.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <vector>

class QSpacerItem;
class QVBoxLayout;

namespace Zenfa::GUI {

class SliderAndSpinBox;

class ColorSpaceSliders : public QWidget {
    Q_OBJECT

public:
    explicit ColorSpaceSliders(QWidget* parent = nullptr);

    // Rows in use: 1, 3 or 4; 0 before the first space with rows.
    int rowCount() const { return rows; }
    int colorSpace() const { return space; }
    const Zenfa::DataStorage::ColorExchange& color() const { return current; }
    SliderAndSpinBox* row(int index) const { return sliders[size_t(index)]; }

    void SetColorSpace(int space);

public slots:
    void setColor(Zenfa::DataStorage::ColorExchange color);
    void onColorChanged(Zenfa::DataStorage::ColorExchange color);
    void SetSlidersAccordingColorSpace();
    void onSliderAndSpinBoxChanged(int value);

signals:
    void colorChanged(Zenfa::DataStorage::ColorExchange color);

private slots:
    void Retranslate();

private:
    // c in the current space's kind (c itself when it has that kind already).
    Zenfa::DataStorage::ColorExchange inSpace(const Zenfa::DataStorage::ColorExchange& c) const;
    void showComponents(const Zenfa::DataStorage::ColorExchange& c);

    int rows = 0;
    std::array<SliderAndSpinBox*, 4> sliders{};
    QVBoxLayout* layout;
    std::vector<QSpacerItem*> spacers;
    Zenfa::DataStorage::ColorExchange current{Zenfa::DataStorage::ColorExchange::KindRGB};
    int space = 0;
    uint32_t channels = 0;
    Zenfa::DataStorage::ColorExchange lastEmitted{Zenfa::DataStorage::ColorExchange::KindRGB};
};

} // namespace Zenfa::GUI
