/*
 * Couples an integer spin box with a slider and separates live changes from finished ones. A box
 * change moves the slider, whose signal arrives in sliderValueChanged, which updates the box,
 * emits sliderChanged and restarts the timer. The end of typing, the slider's own end signal and
 * the timer meet in ParamBoxEndEditing, which snaps the value and sends the final signals through
 * calculateNowSignal. lastValue holds the value last settled and filters out repeats.
 */
#include "widgets/ZenfaParam.h"

#include "widgets/ParamRowForm.h"
#include "widgets/SnapToStep.h"
#include "widgets/ZenfaSlider.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

struct ZenfaParam::Form : ParamRowForm {
    QSpinBox* box = nullptr;
};

ZenfaParam::ZenfaParam(QWidget* parent) : QFrame(parent), form(std::make_unique<Form>())
{
    form->box = new QSpinBox;
    form->build(this, form->box, "ZenfaParamClass", "zenfaParamLayout");
    steps = form->slider->singleStep();
    lastValue = form->slider->value();

    connect(form->box, qOverload<int>(&QSpinBox::valueChanged), form->slider, &ZenfaSlider::setValue);
    connect(form->box, &QSpinBox::editingFinished, this, &ZenfaParam::ParamBoxEndEditing);
    connect(form->slider, &ZenfaSlider::calculateNowSignal, this, &ZenfaParam::ParamBoxEndEditing);
    connect(form->slider, &ZenfaSlider::valueChanged, this, &ZenfaParam::sliderValueChanged);
    connect(&endEditing, &QTimer::timeout, this, &ZenfaParam::ParamBoxEndEditing);
    endEditing.setSingleShot(true);
    endEditing.setInterval(250);
}

ZenfaParam::~ZenfaParam() = default;

int ZenfaParam::value() const
{
    return form->slider->value();
}

double ZenfaParam::doubleValue() const
{
    const ZenfaSlider* s = form->slider;
    if (s->doubleMinimum() == s->doubleMaximum())
        return 0.0;
    return s->doubleFromValue(s->value());
}

void ZenfaParam::setText(const QString& text)
{
    form->label->setText(text);
}

QString ZenfaParam::text() const
{
    return form->label->text();
}

QSpinBox* ZenfaParam::spinBox() const
{
    return form->box;
}

ZenfaSlider* ZenfaParam::slider() const
{
    return form->slider;
}

void ZenfaParam::setEndEditingDelay(int msec)
{
    endEditing.setInterval(msec);
}

// One step size serves the box arrows, the slider and the snapping at the end of editing.
void ZenfaParam::setSteps(int s)
{
    steps = s;
    {
        const QSignalBlocker blocker(form->box);
        form->box->setSingleStep(s);
    }
    const QSignalBlocker blocker(form->slider);
    form->slider->setSingleStep(s);
}

// Sets the value from code, moving input outside the box range to the nearer end. The blocked
// slider cannot reach sliderValueChanged, so sliderChanged is emitted by hand and no timer starts.
void ZenfaParam::setIntValue(int value)
{
    value = qBound(form->box->minimum(), value, form->box->maximum());
    if (form->slider->value() == value)
        return;
    {
        const QSignalBlocker blocker(form->box);
        form->box->setValue(value);
    }
    {
        const QSignalBlocker blocker(form->slider);
        form->slider->setValue(value);
    }
    // Counts as settled, so an end of editing on this same value emits no valueChanged.
    lastValue = value;
    if (!signalsBlocked())
        emit sliderChanged(value);
}

// The slider turns the double into an integer position, so anything finer than one position is
// lost.
void ZenfaParam::setDoubleValue(double value)
{
    setIntValue(form->slider->valueFromDouble(value));
}

void ZenfaParam::setRange(int minimum, int maximum)
{
    // Read before the slider gets its new range, which may move its value. An old 80 on a new
    // range of 0 to 50 ends as 50.
    const int old = form->slider->value();
    {
        const QSignalBlocker blocker(form->box);
        form->box->setRange(minimum, maximum);
    }
    {
        const QSignalBlocker blocker(form->slider);
        form->slider->setRange(minimum, maximum);
    }
    setIntValue(qBound(minimum, old, maximum));
    // The next end of editing announces the value even when it is unchanged.
    lastValue = form->slider->minimum() - 1;
}

void ZenfaParam::setRange(int minimum, int maximum, double doubleMinimum, double doubleMaximum)
{
    setRange(minimum, maximum);
    if (doubleMinimum == 0.0 && doubleMaximum == 0.0)
        return;
    {
        const QSignalBlocker blocker(form->slider);
        form->slider->setDoubleRange(doubleMinimum, doubleMaximum);
    }
    lastValue = form->slider->minimum() - 1;
}

// Slider and box take the snapped value with signals blocked, so the correction sends no further
// sliderChanged. The box then normally equals lastValue, and a second trigger, such as loss of
// focus after Enter, returns at once.
void ZenfaParam::ParamBoxEndEditing()
{
    int v = form->box->value();
    if (v == lastValue)
        return;
    // A step of 0 or less turns snapping off.
    if (steps > 0)
        v = Zenfa::GUI::snapToStep(v, steps);
    lastValue = v;
    {
        const QSignalBlocker blocker(form->slider);
        form->slider->setValue(v);
    }
    {
        const QSignalBlocker blocker(form->box);
        form->box->setValue(v);
    }
    calculateNowSignal();
}

void ZenfaParam::calculateNowSignal()
{
    // A timeout still pending would only repeat the value being settled now.
    if (endEditing.isActive())
        endEditing.stop();
    if (!isEnabled() || signalsBlocked())
        return;
    const ZenfaSlider* s = form->slider;
    const double d = s->hasDoubleScale() ? s->doubleFromValue(s->value()) : 0.0;
    const int i = s->value();
    emit valueChanged(d);
    emit valueChanged(i);
    emit valueChanged(QString::number(i));
}

void ZenfaParam::sliderValueChanged(int value)
{
    {
        // Unblocked, the box would call the slider's setValue in the middle of the slider's own
        // change.
        const QSignalBlocker blocker(form->box);
        form->box->setValue(value);
    }
    if (!isEnabled() || signalsBlocked())
        return;
    // Posted through the event loop, so the focus moves only after the current event has been
    // handled.
    if (form->boxWantsFocus(this))
        QTimer::singleShot(0, this, &ZenfaParam::setSpinBoxFocus);
    // sender() is the slider only when its signal made this call. Starting a running timer begins
    // the wait anew, so the timeout comes once the value rests.
    if (sender() == form->slider && endEditing.interval() >= 90)
        endEditing.start();
    emit sliderChanged(value);
}

void ZenfaParam::setSpinBoxFocus()
{
    form->focusBox();
}
