#include "widgets/SkinnedSlider.h"

#include "widgets/WidgetRounding.h"

namespace Zenfa::GUI {

SkinnedSlider::SkinnedSlider(QWidget* parent) : QSlider(parent) {}

void SkinnedSlider::setValue(int v)
{
    if (v != value())
        QAbstractSlider::setValue(v);
    if (hasDoubleScale())
        emit valueDoubleChanged(doubleValue());
}

void SkinnedSlider::setDoubleValue(double d)
{
    if (!hasDoubleScale())
        return;
    const int i = valueFromDouble(d);
    if (i != value()) {
        QAbstractSlider::setValue(i);
        emit valueDoubleChanged(doubleValue());
    }
}

double SkinnedSlider::doubleValue() const
{
    return hasDoubleScale() ? doubleFromValue(value()) : 0.0;
}

double SkinnedSlider::doubleFromValue(int v) const
{
    if (maximum() == minimum() || doubleMin == doubleMax)
        return v;
    return double(v - minimum()) * (doubleMax - doubleMin) / double(maximum() - minimum()) + doubleMin;
}

int SkinnedSlider::valueFromDouble(double d) const
{
    if (maximum() != minimum() && doubleMin != doubleMax)
        return roundToInt((d - doubleMin) * double(maximum() - minimum()) / (doubleMax - doubleMin) +
                          minimum());
    return roundToInt(d);
}

void SkinnedSlider::setDoubleRange(double minimum, double maximum)
{
    doubleMin = minimum;
    doubleMax = maximum;
}

void SkinnedSlider::sliderChange(SliderChange change)
{
    QSlider::sliderChange(change);
    // Announced even without a scale (then as 0.0): owners listen for any change but a range one.
    if (change != SliderRangeChange)
        emit valueDoubleChanged(doubleValue());
}

} // namespace Zenfa::GUI
