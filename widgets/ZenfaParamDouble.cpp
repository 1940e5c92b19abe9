/*
 * Pairs a decimal spin box with a slider that counts in integers, linked by the slider's double
 * scale. A box edit reaches the slider as a double; on the way back showSliderValue writes the
 * box, while sliderValueChanged emits the live signal and starts the timer. ParamBoxEndEditing
 * settles the result on an integer position, and calculateNowSignal sends it out. steps and
 * lastValue are in slider units, so repeats are found by comparing integers.
 */
#include "widgets/ZenfaParamDouble.h"

#include "widgets/ParamRowForm.h"
#include "widgets/SnapToStep.h"
#include "widgets/ZenfaSlider.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalBlocker>

#include <algorithm>

struct ZenfaParamDouble::Form : ParamRowForm {
    QDoubleSpinBox* box = nullptr;
};

ZenfaParamDouble::ZenfaParamDouble(QWidget* parent) : QFrame(parent), form(std::make_unique<Form>())
{
    form->box = new QDoubleSpinBox;
    form->build(this, form->box, "ZenfaParamDoubleClass", "vboxLayout");
    // Gives the slider the box's range before anything is connected, so a double means the same on
    // both sides from the start.
    form->slider->setDoubleRange(form->box->minimum(), form->box->maximum());
    steps = form->slider->singleStep();
    lastValue = form->slider->value();

    connect(form->box, qOverload<double>(&QDoubleSpinBox::valueChanged), form->slider,
            &ZenfaSlider::setDoubleValue);
    connect(form->slider, &ZenfaSlider::valueDoubleChanged, this, &ZenfaParamDouble::showSliderValue);
    connect(form->box, &QDoubleSpinBox::editingFinished, this, &ZenfaParamDouble::ParamBoxEndEditing);
    connect(form->slider, &ZenfaSlider::calculateNowSignal, this, &ZenfaParamDouble::ParamBoxEndEditing);
    connect(form->slider, &ZenfaSlider::valueChanged, this, &ZenfaParamDouble::sliderValueChanged);
    connect(&endEditing, &QTimer::timeout, this, &ZenfaParamDouble::ParamBoxEndEditing);
    endEditing.setSingleShot(true);
    endEditing.setInterval(250);
}

ZenfaParamDouble::~ZenfaParamDouble() = default;

void ZenfaParamDouble::showSliderValue(double value)
{
    // Setting a box rewrites its text: a box that already holds the value keeps what the user is
    // typing ("1" stays "1" instead of becoming "1.00" under the cursor).
    const double shown = QString::number(value, 'f', form->box->decimals()).toDouble();
    // The comparison uses the value as the box would show it: with two decimals 1.2349 becomes
    // 1.23, and a box at 1.23 is left alone.
    if (form->box->value() != shown)
        form->box->setValue(value);
}

double ZenfaParamDouble::sliderDouble() const
{
    return form->slider->doubleValue();
}

double ZenfaParamDouble::doubleValue() const
{
    return sliderDouble();
}

void ZenfaParamDouble::setText(const QString& text)
{
    form->label->setText(text);
}

QString ZenfaParamDouble::text() const
{
    return form->label->text();
}

QDoubleSpinBox* ZenfaParamDouble::spinBox() const
{
    return form->box;
}

ZenfaSlider* ZenfaParamDouble::slider() const
{
    return form->slider;
}

void ZenfaParamDouble::updateSingleStep()
{
    // One arrow step of the spin box moves the slider by one step.
    const ZenfaSlider* s = form->slider;
    // A box without decimals cannot show a step below 1, and equal slider ends would mean a
    // division by zero.
    if (form->box->decimals() < 1 || s->maximum() == s->minimum()) {
        form->box->setSingleStep(1.0);
        return;
    }
    // A box from 0 to 10 over a slider from 0 to 100 gets an arrow step of 0.1, or 0.5 when steps
    // is 5.
    form->box->setSingleStep((form->box->maximum() - form->box->minimum()) * std::max(steps, 1) /
                             double(s->maximum() - s->minimum()));
}

void ZenfaParamDouble::setSteps(int s)
{
    steps = s;
    form->slider->setSingleStep(s);
    updateSingleStep();
}

void ZenfaParamDouble::setRange(int minimum, int maximum)
{
    const int old = form->slider->value();
    {
        const QSignalBlocker blocker(form->slider);
        form->slider->setRange(minimum, maximum);
    }
    // Needed even if the integer stays the same: setIntValue then rewrites the box, because a
    // slider position can stand for another double on the new range.
    setIntValue(qBound(form->slider->minimum(), old, form->slider->maximum()));
    updateSingleStep();
    // Lies below the slider's range, so the next end of editing announces the value even when it
    // is unchanged.
    lastValue = form->slider->minimum() - 1;
}

void ZenfaParamDouble::setDoubleRange(int decimals, double minimum, double maximum)
{
    {
        const QSignalBlocker blocker(form->box);
        // Decimals come first because the box rounds its limits to them: a limit of 0.001 set
        // under two decimals would become 0.00.
        form->box->setDecimals(decimals < 0 ? 2 : decimals);
        form->box->setRange(minimum, maximum);
    }
    {
        const QSignalBlocker blocker(form->slider);
        form->slider->setDoubleRange(minimum, maximum);
    }
    updateSingleStep();
    lastValue = form->slider->minimum() - 1;
}

// Sets a slider position from code, clamped to the slider's range. A moved slider leads to
// sliderChanged and counts as settled. If it is already there, nothing is emitted and lastValue
// stays, but the box is brought back to the slider's double.
void ZenfaParamDouble::setIntValue(int value)
{
    value = qBound(form->slider->minimum(), value, form->slider->maximum());
    if (form->slider->value() != value) {
        {
            const QSignalBlocker blocker(form->slider);
            form->slider->setValue(value);
        }
        {
            const QSignalBlocker blocker(form->box);
            form->box->setValue(sliderDouble());
        }
        lastValue = value;
        if (!signalsBlocked())
            emit sliderChanged(value);
        return;
    }
    const QSignalBlocker blocker(form->box);
    form->box->setValue(sliderDouble());
}

// The double is moved to a slider position, so doubleValue may afterwards return a slightly
// different number.
void ZenfaParamDouble::setDoubleValue(double value)
{
    setIntValue(form->slider->valueFromDouble(value));
}

void ZenfaParamDouble::ParamBoxEndEditing()
{
    // Box values that fall on the same slider position count as no change.
    int i = form->slider->valueFromDouble(form->box->value());
    if (i == lastValue)
        return;
    if (steps > 0)
        i = Zenfa::GUI::snapToStep(i, steps);
    lastValue = i;
    // The slider is not blocked, so its slots may emit sliderChanged and start the timer before
    // the final signals. calculateNowSignal comes last and stops that timer again.
    form->slider->setValue(i);
    // The box shows what the row applies and announces, also when the slider did not move (a
    // typed 1.23 on a grid of tenths reads 1.2 afterwards).
    {
        const QSignalBlocker blocker(form->box);
        form->box->setValue(sliderDouble());
    }
    calculateNowSignal();
}

void ZenfaParamDouble::calculateNowSignal()
{
    if (endEditing.isActive())
        endEditing.stop();
    if (!isEnabled() || signalsBlocked())
        return;
    const int i = form->slider->value();
    const double d = sliderDouble();
    // A plain %1 ignores the locale, so the text has a point as its decimal separator even where
    // the box shows a comma.
    const QString s = QStringLiteral("%1").arg(d, 0, 'g', -1, QLatin1Char(' '));
    emit valueChanged(i);
    emit valueChanged(d);
    emit valueChanged(s);
}

// Leaves the box text to showSliderValue. A disabled row, or one with blocked signals, returns
// before the timer, so no delayed final signal follows from this call.
void ZenfaParamDouble::sliderValueChanged(int value)
{
    if (!isEnabled() || signalsBlocked())
        return;
    emit sliderChanged(value);
    // At once, where the other rows post it.
    if (form->boxWantsFocus(this))
        form->focusBox();
    // Only a call made by the slider's signal starts the wait, and a further one begins it anew.
    if (sender() == form->slider && endEditing.interval() >= 90)
        endEditing.start();
}
