#include "widgets/ParamDbl.h"

#include "widgets/GeneralSlider.h"
#include "widgets/ZenfaSpinBoxDbl.h"

#include <QLabel>
#include <QTimerEvent>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Zenfa::GUI {

namespace {

// The value step of one position, or 0 when the scale is degenerate; the all-zero scale of a new
// row maps one to one.
double valuePerPosition(double spanLessOne, int steps)
{
    const double q = spanLessOne / double(steps - 1);
    return std::isfinite(q) && q > 0 ? q : 0.0;
}

int truncateToInt(double x)
{
    if (!(x == x))
        return 0;
    return int(std::trunc(std::clamp(x, double(INT_MIN), double(INT_MAX))));
}

} // namespace

int ParamDbl::DrawingScaleBase::ValueToPosition(double value) const
{
    const double q = valuePerPosition(span - 1.0, steps);
    if (q == 0)
        return 0;
    return truncateToInt((value - minimum) / q + 0.5);
}

double ParamDbl::DrawingScaleBase::PositionToValue(int position) const
{
    const double q = valuePerPosition(span - 1.0, steps);
    if (q == 0)
        return minimum;
    return position * q + minimum;
}

ParamDbl::ParamDbl(QWidget* parent)
    : QWidget(parent), ParamSliderRowCore(this, new ZenfaSpinBoxDbl(this), "ParamDblClass"),
      scale(new DrawingScaleBase)
{
    spin->setSingleStep(0.01);
    connect(spin, &ZenfaSpinBoxDbl::valueChanged, this, &ParamDbl::OnSpinBoxChanged);
    connect(spin, &ZenfaSpinBoxDbl::finalizedValue, this, &ParamDbl::OnSpinBoxFinalized);
    connect(form.slider, &GeneralSlider::valueChanged, this, &ParamDbl::OnSliderChanged);
    // Queued: the slider's own handling of a change comes first.
    connect(form.slider, &GeneralSlider::finalizedValue, this, &ParamDbl::OnSliderFinalized,
            Qt::QueuedConnection);
    connect(this, &ParamDbl::resized, this, &ParamDbl::OnResized, Qt::QueuedConnection);
}

ParamDbl::~ParamDbl()
{
    delete scale;
}

double ParamDbl::Value() const
{
    return spin->value();
}

ZenfaSpinBoxDbl* ParamDbl::spinBox() const
{
    return spin;
}

GeneralSlider* ParamDbl::slider() const
{
    return form.slider;
}

void ParamDbl::SetText(const QString& text)
{
    form.label->setText(text);
}

void ParamDbl::SetDecimals(int decimals)
{
    const int n = std::clamp(decimals, 0, 16);
    spin->setDecimals(n);
    spin->setSingleStep(std::pow(10.0, -n));
}

void ParamDbl::SetRange(double minimum, double maximum)
{
    DrawingScaleBase* next =
        new DrawingScaleBase(form.slider->PixelLength(), maximum - minimum + 1.0, minimum);
    delete scale;
    scale = next;
    spin->setMinimum(minimum);
    spin->setMaximum(maximum);
}

void ParamDbl::SetValue(double value)
{
    setValue(value);
}

void ParamDbl::OnSliderChanged(int position)
{
    sliderChanged(position);
}

void ParamDbl::timerEvent(QTimerEvent* event)
{
    if (!restTick(event->timerId()))
        QWidget::timerEvent(event);
}

void ParamDbl::OnSliderFinalized(int)
{
    sliderFinalized();
}

void ParamDbl::OnSpinBoxChanged(double value)
{
    spinBoxChanged(value, false);
}

void ParamDbl::OnSpinBoxFinalized(double)
{
    spinBoxFinalized();
}

void ParamDbl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

void ParamDbl::OnResized()
{
    placeSliderAfterResize();
}

} // namespace Zenfa::GUI
