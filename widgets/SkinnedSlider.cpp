/*
 * Maps integer slider positions linearly onto a real range and announces the real value next to
 * the integer one. The integer position is the only stored value, so real values are limited to
 * its steps. Changes made through the base class are announced by sliderChange().
 */
#include "widgets/SkinnedSlider.h"

#include "frame/RoundHalfUp.h"

#include <climits>

namespace Zenfa::GUI {

SkinnedSlider::SkinnedSlider(QWidget* parent) : QSlider(parent) {}

// Hides the base slot, which is not virtual. With a scale, a change is announced from
// sliderChange() and again here, and setting the same value still announces once.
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

// With positions 0 to 200 over -1.0 to 1.0, position 150 gives 150 * 2 / 200 - 1 = 0.5, and
// valueFromDouble(0.5) leads back to 150.
double SkinnedSlider::doubleFromValue(int v) const
{
    if (maximum() == minimum() || doubleMin == doubleMax)
        return v;
    return double(v - minimum()) * (doubleMax - doubleMin) / double(maximum() - minimum()) + doubleMin;
}

int SkinnedSlider::valueFromDouble(double d) const
{
    if (maximum() != minimum() && doubleMin != doubleMax)
        return roundHalfUp((d - doubleMin) * double(maximum() - minimum()) / (doubleMax - doubleMin) +
                               minimum(),
                           INT_MIN, INT_MAX, 0);
    return roundHalfUp(d, INT_MIN, INT_MAX, 0);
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
