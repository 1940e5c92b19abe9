#include "widgets/Param.h"

#include "widgets/GeneralSlider.h"
#include "widgets/ParamSliderRowForm.h"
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

// Nearest integer, halves away from zero, limited to the int range.
int nearestAway(double x)
{
    const double r = std::trunc(x + (x < 0 ? -0.5 : 0.5));
    if (r >= double(INT_MAX))
        return INT_MAX;
    if (r <= double(INT_MIN))
        return INT_MIN;
    return int(r);
}

} // namespace

int Param::DrawingScaleBase::ValueToPosition(int value) const
{
    const double q = positionsQuotient(double(count) - 1, steps);
    if (q == 0)
        return 0;
    return nearestAway((double(value) - minimum) / q);
}

int Param::DrawingScaleBase::PositionToValue(int position) const
{
    const double q = positionsQuotient(double(count) - 1, steps);
    if (q == 0)
        return minimum;
    return nearestAway(nearestAway(position * q) + double(minimum));
}

Param::Param(QWidget* parent)
    : QWidget(parent), scale(new DrawingScaleBase), spin(new ZenfaSpinBox(this)),
      form(new ParamSliderRowForm(this, spin, "ParamClass"))
{
    connect(spin, &ZenfaSpinBox::valueChanged, this, &Param::OnSpinBoxChanged);
    connect(spin, &ZenfaSpinBox::finalizedValue, this, &Param::OnSpinBoxFinalized);
    connect(form->slider, &GeneralSlider::valueChanged, this, &Param::OnSliderChanged);
    // Queued, so that a wheel step's final value is read after the spin box has taken it.
    connect(form->slider, &GeneralSlider::finalizedValue, this, &Param::OnSliderFinalized,
            Qt::QueuedConnection);
    connect(this, &Param::resized, this, &Param::OnResized, Qt::QueuedConnection);
}

Param::~Param()
{
    stopRestTimer();
    // The children outlive this part of the row: a spin box losing focus as it goes must not
    // reach the row's slots.
    spin->disconnect(this);
    form->slider->disconnect(this);
    delete form;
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
    form->label->setText(text);
}
void Param::SetSliderColors(const QColor* colors, size_t count)
{
    form->slider->SetColors(colors, count);
}
void Param::SetSliderColors(const std::vector<QColor>& colors)
{
    form->slider->SetColors(colors);
}
ZenfaSpinBox* Param::spinBox() const
{
    return spin;
}
GeneralSlider* Param::slider() const
{
    return form->slider;
}

void Param::InsertWidget(int index, QWidget* widget)
{
    widget->setMinimumHeight(spin->minimumHeight());
    widget->setMaximumHeight(spin->maximumHeight());
    form->horizontalLayout->insertWidget(index, widget);
    form->horizontalLayout->insertSpacerItem(
        index + 1, new QSpacerItem(5, 1, QSizePolicy::Minimum, QSizePolicy::Minimum));
}

void Param::SetRange(int minimum, int maximum)
{
    const int steps = form->slider->PixelLength();
    DrawingScaleBase* next = new DrawingScaleBase(
        steps, int(qBound<long long>(INT_MIN, (long long)maximum - minimum + 1, INT_MAX)), minimum);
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

void Param::setSliderPosition(int position)
{
    const bool wasBlocked = form->slider->blockSignals(true);
    form->slider->setValue(position);
    form->slider->blockSignals(wasBlocked);
}

bool Param::sliderDragged() const
{
    return form->slider->IsPressed();
}

void Param::stopRestTimer()
{
    if (restTimerId != 0) {
        killTimer(restTimerId);
        restTimerId = 0;
    }
}

void Param::SetValue(int value)
{
    const int old = lastAnnounced;
    lastAnnounced = value;
    const bool spinBlocked = spin->blockSignals(true);
    spin->setValue(value);
    spin->blockSignals(spinBlocked);
    setSliderPosition(scale->ValueToPosition(value));
    if (value != old && !signalsBlocked())
        emit valueChanged(value);
}

void Param::OnSliderChanged(int position)
{
    const int remembered = lastAnnounced;
    const bool wasBlocked = blockSignals(true);
    SetValue(scale->PositionToValue(position));
    blockSignals(wasBlocked);
    lastAnnounced = remembered;

    const int v = spin->value();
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

void Param::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != restTimerId || restTimerId == 0) {
        QWidget::timerEvent(event);
        return;
    }
    if (restTicks++ < 7)
        return;
    restTicks = 0;
    const int v = spin->value();
    if (v != lastAnnounced) {
        emit valueChanged(v);
        lastAnnounced = v;
    }
}

void Param::OnSliderFinalized(int)
{
    const int v = spin->value();
    if (restTimerId != 0) {
        stopRestTimer();
        if (v != lastAnnounced)
            emit valueChanged(v);
    }
    emit finalizedValue(v);
    lastAnnounced = v;
}

void Param::OnSpinBoxChanged(int value)
{
    const int position = scale->ValueToPosition(value);
    if (position == form->slider->value())
        return;
    setSliderPosition(position);
    if (sliderDragged())
        return;
    if (!signalsBlocked())
        emit valueChanged(value);
    lastAnnounced = value;
}

void Param::OnSpinBoxFinalized(int)
{
    if (sliderDragged())
        return;
    stopRestTimer();
    const int v = spin->value();
    if (v != lastAnnounced)
        emit valueChanged(v);
    emit finalizedValue(v);
    lastAnnounced = v;
}

void Param::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    emit resized();
}

void Param::OnResized()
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
