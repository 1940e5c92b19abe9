#include "widgets/Param.h"

#include "frame/RoundHalfAway.h"
#include "widgets/GeneralSlider.h"
#include "widgets/ZenfaSpinBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QTimerEvent>

#include <climits>
#include <cmath>

namespace Zenfa::GUI {

namespace {

// The positions per value step, or 0 when the scale is degenerate (one value, fewer than two
// positions): the all-zero scale of a new row still maps one to one.
double positionsQuotient(double countLessOne, int steps)
{
    const double q = countLessOne / double(steps - 1);
    return std::isfinite(q) && q > 0 ? q : 0.0;
}

} // namespace

int Param::DrawingScaleBase::ValueToPosition(int value) const
{
    const double q = positionsQuotient(double(count) - 1, steps);
    if (q == 0)
        return 0;
    // Halves away from zero, limited to the int range.
    return roundHalfAway((double(value) - minimum) / q);
}

int Param::DrawingScaleBase::PositionToValue(int position) const
{
    const double q = positionsQuotient(double(count) - 1, steps);
    if (q == 0)
        return minimum;
    return roundHalfAway(roundHalfAway(position * q) + double(minimum));
}

Param::Param(QWidget* parent)
    : QWidget(parent), ParamSliderRowCore(this, new ZenfaSpinBox(this), "ParamClass"),
      scale(new DrawingScaleBase)
{
    connect(spin, &ZenfaSpinBox::valueChanged, this, &Param::OnSpinBoxChanged);
    connect(spin, &ZenfaSpinBox::finalizedValue, this, &Param::OnSpinBoxFinalized);
    connect(form.slider, &GeneralSlider::valueChanged, this, &Param::OnSliderChanged);
    // Queued, so that a wheel step's final value is read after the spin box has taken it.
    connect(form.slider, &GeneralSlider::finalizedValue, this, &Param::OnSliderFinalized,
            Qt::QueuedConnection);
    connect(this, &Param::resized, this, &Param::OnResized, Qt::QueuedConnection);
}

Param::~Param()
{
    delete scale;
}

int Param::Value() const
{
    return spin->value();
}
int Param::Minimum() const
{
    return spin->minimum();
}
int Param::Maximum() const
{
    return spin->maximum();
}
int Param::SingleStep() const
{
    return spin->singleStep();
}
QString Param::Prefix() const
{
    return spin->prefix();
}
QString Param::Suffix() const
{
    return spin->suffix();
}
void Param::SetSingleStep(int step)
{
    spin->setSingleStep(step);
}
void Param::SetPrefix(const QString& prefix)
{
    spin->setPrefix(prefix);
}
void Param::SetSuffix(const QString& suffix)
{
    spin->setSuffix(suffix);
}
void Param::SetText(const QString& text)
{
    form.label->setText(text);
}
void Param::SetSliderColors(const QColor* colors, size_t count)
{
    form.slider->SetColors(colors, count);
}
void Param::SetSliderColors(const std::vector<QColor>& colors)
{
    form.slider->SetColors(colors);
}
ZenfaSpinBox* Param::spinBox() const
{
    return spin;
}
GeneralSlider* Param::slider() const
{
    return form.slider;
}

void Param::InsertWidget(int index, QWidget* widget)
{
    widget->setMinimumHeight(spin->minimumHeight());
    widget->setMaximumHeight(spin->maximumHeight());
    form.horizontalLayout->insertWidget(index, widget);
    form.horizontalLayout->insertSpacerItem(
        index + 1, new QSpacerItem(5, 1, QSizePolicy::Minimum, QSizePolicy::Minimum));
}

void Param::SetRange(int minimum, int maximum)
{
    const long long count = qBound<long long>(INT_MIN, (long long)maximum - minimum + 1, INT_MAX);
    DrawingScaleBase* next = new DrawingScaleBase(form.slider->PixelLength(), int(count), minimum);
    delete scale;
    scale = next;
    spin->setMinimum(minimum);
    spin->setMaximum(maximum);
}

void Param::SetMinimum(int minimum)
{
    SetRange(minimum, spin->maximum());
}

void Param::SetMaximum(int maximum)
{
    SetRange(spin->minimum(), maximum);
}

void Param::SetValue(int value)
{
    setValue(value);
}

void Param::OnSliderChanged(int position)
{
    sliderChanged(position);
}

void Param::timerEvent(QTimerEvent* event)
{
    if (!restTick(event->timerId()))
        QWidget::timerEvent(event);
}

void Param::OnSliderFinalized(int)
{
    sliderFinalized();
}

void Param::OnSpinBoxChanged(int value)
{
    spinBoxChanged(value, true);
}

void Param::OnSpinBoxFinalized(int)
{
    spinBoxFinalized();
}

void Param::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

void Param::OnResized()
{
    placeSliderAfterResize();
}

} // namespace Zenfa::GUI
