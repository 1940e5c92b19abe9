#include "widgets/ParamDbl.h"

#include "widgets/GeneralSlider.h"
#include "widgets/ParamSliderRowForm.h"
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
    : QWidget(parent), spin(new ZenfaSpinBoxDbl(this)),
      form(new ParamSliderRowForm(this, spin, "ParamDblClass")), scale(new DrawingScaleBase)
{
    spin->setSingleStep(0.01);
    connect(spin, &ZenfaSpinBoxDbl::valueChanged, this, &ParamDbl::OnSpinBoxChanged);
    connect(spin, &ZenfaSpinBoxDbl::finalizedValue, this, &ParamDbl::OnSpinBoxFinalized);
    connect(form->slider, &GeneralSlider::valueChanged, this, &ParamDbl::OnSliderChanged);
    // Queued: the slider's own handling of a change comes first.
    connect(form->slider, &GeneralSlider::finalizedValue, this, &ParamDbl::OnSliderFinalized,
            Qt::QueuedConnection);
    connect(this, &ParamDbl::resized, this, &ParamDbl::OnResized, Qt::QueuedConnection);
}

ParamDbl::~ParamDbl()
{
    stopRestTimer();
    spin->disconnect(this);
    form->slider->disconnect(this);
    delete form;
    delete scale;
}

double ParamDbl::Value() const
{
    return spin->value();
}

GeneralSlider* ParamDbl::slider() const
{
    return form->slider;
}

void ParamDbl::SetText(const QString& text)
{
    form->label->setText(text);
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
        new DrawingScaleBase(form->slider->PixelLength(), maximum - minimum + 1.0, minimum);
    delete scale;
    scale = next;
    spin->setMinimum(minimum);
    spin->setMaximum(maximum);
}

void ParamDbl::setSliderPosition(int position)
{
    const bool wasBlocked = form->slider->blockSignals(true);
    form->slider->setValue(position);
    form->slider->blockSignals(wasBlocked);
}

bool ParamDbl::sliderDragged() const
{
    return form->slider->IsPressed();
}

void ParamDbl::stopRestTimer()
{
    if (restTimerId != 0) {
        killTimer(restTimerId);
        restTimerId = 0;
    }
}

void ParamDbl::SetValue(double value)
{
    const double old = lastAnnounced;
    lastAnnounced = value;
    const bool spinBlocked = spin->blockSignals(true);
    spin->setValue(value);
    spin->blockSignals(spinBlocked);
    setSliderPosition(scale->ValueToPosition(value));
    if (value != old && !signalsBlocked())
        emit valueChanged(value);
}

void ParamDbl::OnSliderChanged(int position)
{
    const double remembered = lastAnnounced;
    const bool wasBlocked = blockSignals(true);
    SetValue(scale->PositionToValue(position));
    blockSignals(wasBlocked);
    lastAnnounced = remembered;

    const double v = spin->value();
    if (signalsBlocked()) {
        lastAnnounced = v;
    } else if (throttleWhileDragging && sliderDragged()) {
        restTicks = 0;
        if (restTimerId == 0)
            restTimerId = startTimer(32, Qt::CoarseTimer);
    } else {
        emit valueChanged(v);
        lastAnnounced = v;
    }
    form->offerTyping(this);
}

void ParamDbl::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != restTimerId || restTimerId == 0) {
        QWidget::timerEvent(event);
        return;
    }
    if (restTicks++ < 7)
        return;
    restTicks = 0;
    const double v = spin->value();
    if (v != lastAnnounced) {
        emit valueChanged(v);
        lastAnnounced = v;
    }
}

void ParamDbl::OnSliderFinalized(int)
{
    const double v = spin->value();
    if (restTimerId != 0) {
        stopRestTimer();
        if (v != lastAnnounced)
            emit valueChanged(v);
    }
    emit finalizedValue(v);
    lastAnnounced = v;
}

void ParamDbl::OnSpinBoxChanged(double value)
{
    const int position = scale->ValueToPosition(value);
    if (position == form->slider->value())
        return;
    setSliderPosition(position);
    if (sliderDragged())
        return;
    emit valueChanged(value);
    lastAnnounced = value;
}

void ParamDbl::OnSpinBoxFinalized(double)
{
    if (sliderDragged())
        return;
    stopRestTimer();
    const double v = spin->value();
    if (v != lastAnnounced)
        emit valueChanged(v);
    emit finalizedValue(v);
    lastAnnounced = v;
}

void ParamDbl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

void ParamDbl::OnResized()
{
    const int steps = form->slider->PixelLength();
    scale->steps = steps;
    const int position = scale->ValueToPosition(spin->value());
    form->slider->blockSignals(true);
    form->slider->setRange(0, steps - 1);
    form->slider->setValue(position);
    form->slider->blockSignals(false);
}

} // namespace Zenfa::GUI
