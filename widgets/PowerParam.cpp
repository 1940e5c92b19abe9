/*
 * Keeps a spin box and a slider on one integer value, with positionOf() and valueOf() translating
 * between the value and the slider scale. A change in either control updates the other with its
 * signals blocked, emits sliderChanged at once and restarts a timer. The end of editing, the
 * slider's own signal or that timer leads to ParamBoxEndEditing(), which emits valueChanged if the
 * value differs from lastValue. The spin box holds the true value; the slider position is derived
 * from it.
 */
#include "widgets/PowerParam.h"

#include "frame/RoundHalfUp.h"
#include "widgets/ParamRowForm.h"
#include "widgets/ZenfaSlider.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>

#include <climits>

using Zenfa::roundHalfUp;

struct PowerParam::Form : ParamRowForm {
    QSpinBox* box = nullptr;
};

PowerParam::PowerParam(QWidget* parent) : QFrame(parent), form(std::make_unique<Form>())
{
    form->box = new QSpinBox;
    form->build(this, form->box, "PowerParamClass", "vboxLayout");
    positionMaximum = form->box->maximum() - form->box->minimum();
    lastValue = form->box->value();
    // One position per unit until setRange() is called, since the initial linearLength of -1
    // counts as linear. The signals are connected further down, so this setup triggers no handler.
    form->slider->setRange(0, positionMaximum);
    form->slider->setValue(positionOf(form->box->value()));

    connect(form->box, qOverload<int>(&QSpinBox::valueChanged), this, &PowerParam::sboxChanged);
    connect(form->slider, &ZenfaSlider::valueChanged, this, &PowerParam::lineChanged);
    connect(form->box, &QSpinBox::editingFinished, this, &PowerParam::ParamBoxEndEditing);
    connect(form->slider, &ZenfaSlider::calculateNowSignal, this, &PowerParam::ParamBoxEndEditing);
    connect(&endEditing, &QTimer::timeout, this, &PowerParam::ParamBoxEndEditing);
    endEditing.setSingleShot(true);
    endEditing.setInterval(250);
}

PowerParam::~PowerParam() = default;

int PowerParam::value() const
{
    return form->box->value();
}

void PowerParam::setText(const QString& text)
{
    form->label->setText(text);
}

QString PowerParam::text() const
{
    return form->label->text();
}

void PowerParam::setEndEditingDelay(int msec)
{
    // A delay below 90 ms turns the timed report off: the change handlers do not start the timer
    // then, and valueChanged waits for one of the other two triggers.
    endEditing.setInterval(msec);
}

QSpinBox* PowerParam::spinBox() const
{
    return form->box;
}

ZenfaSlider* PowerParam::slider() const
{
    return form->slider;
}

void PowerParam::getRange(int* minimum, int* maximum, int* linearEnd) const
{
    if (minimum)
        *minimum = form->box->minimum();
    if (maximum)
        *maximum = form->box->maximum();
    // For a linear row linearLength is 0, so the linear end comes back as the minimum and not as
    // the value given to setRange().
    if (linearEnd)
        *linearEnd = form->box->minimum() + linearLength;
}

// The scale works in single precision throughout, so that a position maps back to the value it
// came from up to rounding.
int PowerParam::positionOf(int value) const
{
    const long long d = (long long)value - form->box->minimum();
    const int L = linearLength;
    if (L < 1)
        return int(qBound(0LL, d, (long long)INT_MAX));
    if (d <= L)
        return int(10 * d);
    const float R = float((long long)form->box->maximum() - form->box->minimum());
    const float x = float(d);
    float a = float(L), p = float(L), e = float(L);
    // Each pass doubles the value bound e and adds half of the previous travel to p. With L 100
    // and a range of 1000, a distance of 300 stops at e 400 and p 175, so it lies in values 200 to
    // 400 over 150 to 175. It is halfway, giving 162.5 and position 1625.
    do {
        a = a / 2;
        p = p + a;
        e = 2 * e;
    } while (x > e);
    // Value segment [e / 2, e] over position segment [p - a, p]; the last one ends at the range.
    const float A = e / 2, P = p - a;
    float B = e, Q = p;
    // The last segment is cut at the range and stretched to 2 L, so the maximum lands exactly on
    // position 20 L, the slider's end.
    if (e >= R) {
        B = R;
        Q = float(2 * L);
    }
    return roundHalfUp(double(10.0f * (((x - A) * (Q - P)) / (B - A) + P)), INT_MIN, INT_MAX, 0);
}

int PowerParam::valueOf(int position) const
{
    const int m = form->box->minimum();
    const int L = linearLength;
    if (L <= 0)
        return int(qBound((long long)INT_MIN, (long long)m + position, (long long)INT_MAX));
    // Adding 5 rounds tenths to the nearest unit: with L 100, position 994 gives 99 and 995 gives
    // 100 above the minimum.
    if (position <= 10 * L)
        return m + (position + 5) / 10;
    const float R = float((long long)form->box->maximum() - m);
    const float x = float(position) / 10;
    float a = float(L), q = float(L), e = float(L);
    if (x > float(L) && R > float(L)) {
        // Retraces the segments of positionOf(), now searching by position: 1625 gives x 162.5,
        // segment 150 to 175, and the value 300 again. The test R > e stops at the segment holding
        // the maximum, because q only approaches 2 L.
        do {
            a = a / 2;
            q = q + a;
            e = 2 * e;
        } while (x > q && R > e);
    }
    const float P = q - a, A = e / 2;
    float Q = q, B = e;
    if (e >= R) {
        Q = float(2 * L);
        B = R;
    }
    return m + roundHalfUp(double(((x - P) * (B - A)) / (Q - P) + A), INT_MIN, INT_MAX, 0);
}

void PowerParam::setRange(int minimum, int maximum, int linearEnd)
{
    const int v = form->box->value();
    const int c = qBound(minimum, v, maximum);
    const long long L = (long long)linearEnd - minimum;
    const long long above = (long long)maximum - linearEnd;
    // The power scale needs 20 L positions; a length whose positions would not fit is linear.
    if (L >= 11 && L + 10 < above && 20 * L <= INT_MAX) {
        linearLength = int(L);
        positionMaximum = int(20 * L);
    } else {
        linearLength = 0;
        positionMaximum = int(qBound(0LL, (long long)maximum - minimum, (long long)INT_MAX));
    }
    {
        const QSignalBlocker blocker(form->box);
        form->box->setRange(minimum, maximum);
    }
    {
        const QSignalBlocker blocker(form->slider);
        form->slider->setRange(0, positionMaximum);
    }
    if (v == c)
        return;
    {
        const QSignalBlocker blocker(form->box);
        form->box->setValue(c);
    }
    {
        const QSignalBlocker blocker(form->slider);
        form->slider->setValue(positionOf(c));
    }
    // A value below the box's minimum cannot equal its content, so the next ParamBoxEndEditing()
    // reports the clamped value even if nobody edits it.
    lastValue = form->box->minimum() - 1;
}

void PowerParam::setValue(int value)
{
    value = qBound(form->box->minimum(), value, form->box->maximum());
    if (form->box->value() == value)
        return;
    {
        const QSignalBlocker blocker(form->box);
        form->box->setValue(value);
    }
    {
        const QSignalBlocker blocker(form->slider);
        form->slider->setValue(positionOf(value));
    }
    // Recording the value here keeps a later end of editing from reporting a value set by code as
    // an edit; only sliderChanged is emitted.
    lastValue = value;
    if (isEnabled() && !signalsBlocked())
        emit sliderChanged(form->box->value());
}

void PowerParam::setIntValue(int value)
{
    setValue(value);
}

void PowerParam::sboxChanged(int value)
{
    {
        // Unblocked, the slider would call lineChanged(), which would write the value back after
        // rounding it to a slider position and could alter what was typed.
        const QSignalBlocker blocker(form->slider);
        form->slider->setValue(positionOf(value));
    }
    if (!isEnabled() || signalsBlocked())
        return;
    // Each change restarts the single-shot timer, so a run of quick changes yields one
    // valueChanged after the last of them.
    if (endEditing.interval() >= 90)
        endEditing.start();
    emit sliderChanged(form->box->value());
}

void PowerParam::lineChanged(int position)
{
    {
        const QSignalBlocker blocker(form->box);
        form->box->setValue(valueOf(position));
    }
    if (!isEnabled() || signalsBlocked())
        return;
    if (form->boxWantsFocus(this))
        QTimer::singleShot(0, this, &PowerParam::setSpinBoxFocus);
    if (endEditing.interval() >= 90)
        endEditing.start();
    emit sliderChanged(form->box->value());
}

void PowerParam::ParamBoxEndEditing()
{
    const int v = form->box->value();
    if (v == lastValue)
        return;
    // Updated before the enabled check, so a change made while the row is disabled or its signals
    // are blocked is dropped and not reported later.
    lastValue = v;
    if (!isEnabled() || signalsBlocked())
        return;
    if (endEditing.isActive())
        endEditing.stop();
    emit valueChanged(form->box->value());
}

void PowerParam::setSpinBoxFocus()
{
    form->focusBox();
}
