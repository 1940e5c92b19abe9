#pragma once
// The one-line colour-component control: a one-letter caption, a colour slider with a gradient
// groove and a small spin box, kept in step. It announces valueChanged for every slider move
// (also during a drag) and for spin box changes that move the slider; owners wanting the
// finished value connect to the slider's finalizedValue.

#include <QWidget>

class QColor;
class QLabel;
class ZenfaSpinBox;

namespace Zenfa::GUI {

class ColorSliderNew;

class SliderAndSpinBox : public QWidget {
    Q_OBJECT

public:
    explicit SliderAndSpinBox(QWidget* parent = nullptr);

    int Value() const;
    // Sets the value without any announcement.
    void SetValue(int value);
    void SetRange(int minimum, int maximum);
    void SetText(const QString& text);
    // The groove's gradient, from first to second.
    void SetColors(const QColor& first, const QColor& second);
    ColorSliderNew* Slider() const { return slider; }
    ZenfaSpinBox* spinBox() const { return spin; }

    // The slider position of a value and the value of a position, over the slider's own range;
    // an empty slider or value range puts everything at position 0 and the minimum.
    int positionOf(int value) const;
    int valueOf(int position) const;

signals:
    void valueChanged(int value);

public slots:
    void OnSliderChanged(int position);
    void OnSpinBoxChanged(int value);

protected:
    bool event(QEvent* event) override;

private:
    void placeSlider(int position);

    int minimum = 0;
    int count = 100;
    QLabel* caption;
    ColorSliderNew* slider;
    ZenfaSpinBox* spin;
};

} // namespace Zenfa::GUI
