/*
 * Keeps a spin box and a slider in step by converting between values and slider positions. The
 * spin box holds the value that Value() returns; the slider is usually coarser, so its position is
 * derived from it. Each handler blocks the other control's signals while updating it, so one
 * change doesn't bounce back.
 */
#include "widgets/SliderAndSpinBox.h"

#include "widgets/ColorSliderNew.h"
#include "widgets/ZenfaSpinBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Zenfa::GUI {

SliderAndSpinBox::SliderAndSpinBox(QWidget* parent)
    : QWidget(parent), caption(new QLabel(this)), slider(new ColorSliderNew(this)),
      spin(new ZenfaSpinBox(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    setMinimumSize(0, 0);

    caption->setText(QStringLiteral("Z"));
    caption->setFixedWidth(9);
    layout->addWidget(caption);

    auto* sliderLayout = new QHBoxLayout();
    sliderLayout->setContentsMargins(0, 7, 0, 0);
    slider->setOrientation(Qt::Horizontal);
    slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    slider->setFixedHeight(16);
    slider->setMouseTracking(true);
    slider->setTracking(false);
    sliderLayout->addWidget(slider);
    layout->addLayout(sliderLayout);

    spin->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    spin->setFixedSize(40, 22);
    layout->addWidget(spin);
    layout->invalidate();

    connect(spin, &ZenfaSpinBox::valueChanged, this, &SliderAndSpinBox::OnSpinBoxChanged);
    connect(slider, &ColorSliderNew::valueChanged, this, &SliderAndSpinBox::OnSliderChanged);
}

int SliderAndSpinBox::Value() const
{
    return spin->value();
}

void SliderAndSpinBox::SetText(const QString& text)
{
    caption->setText(text);
}

void SliderAndSpinBox::SetColors(const QColor& first, const QColor& second)
{
    const QColor colors[2] = {first, second};
    slider->SetColors(colors, 2);
}

void SliderAndSpinBox::SetRange(int low, int high)
{
    minimum = low;
    // Computed in 64 bits, as the span of two ints can overflow an int. A reversed range gives a
    // count below 1, which the conversions treat as empty.
    count = int(std::clamp((long long)high - low + 1, (long long)INT_MIN, (long long)INT_MAX));
    spin->setMinimum(low);
    spin->setMaximum(high);
}

int SliderAndSpinBox::positionOf(int value) const
{
    // Value steps per slider step. The division is in floating point, so an empty slider range
    // gives an infinity or NaN, caught below. With values 0 to 255 on a slider of 0 to 99, r is
    // about 2.576 and value 128 goes to 49.69 + 0.5, position 50.
    const double r = double(count - 1) / double(slider->maximum() - slider->minimum());
    if (!std::isfinite(r) || r <= 0)
        return 0;
    return int(std::clamp((double(value) - minimum) / r + 0.5, double(INT_MIN), double(INT_MAX)));
}

int SliderAndSpinBox::valueOf(int position) const
{
    const double r = double(count - 1) / double(slider->maximum() - slider->minimum());
    if (!std::isfinite(r) || r <= 0)
        return minimum;
    // Not an exact inverse of positionOf: in the same example, position 50 gives 128.79 + 0.5, so
    // 129 and not 128.
    return int(std::clamp(std::trunc(position * r + 0.5) + minimum, double(INT_MIN), double(INT_MAX)));
}

// Without the block, OnSliderChanged would write the coarser value back into the spin box, turning
// a typed 128 into 129.
void SliderAndSpinBox::placeSlider(int position)
{
    slider->blockSignals(true);
    slider->setValue(position);
    slider->blockSignals(false);
}

void SliderAndSpinBox::SetValue(int value)
{
    spin->setValue(value);
    placeSlider(positionOf(value));
}

void SliderAndSpinBox::OnSliderChanged(int position)
{
    const int value = valueOf(position);
    spin->blockSignals(true);
    spin->setValue(value);
    spin->blockSignals(false);
    emit valueChanged(value);
}

void SliderAndSpinBox::OnSpinBoxChanged(int value)
{
    const int position = positionOf(value);
    // A step too small to move the handle is not announced: in the example above, 128 and 129 both
    // sit at position 50.
    if (position == slider->value())
        return;
    placeSlider(position);
    if (!slider->IsPressed())
        emit valueChanged(value);
}

bool SliderAndSpinBox::event(QEvent* event)
{
    // Positions depend on the slider's range at the time, so the handle is placed afresh from the
    // spin box's value.
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize)
        placeSlider(positionOf(spin->value()));
    return QWidget::event(event);
}

} // namespace Zenfa::GUI
