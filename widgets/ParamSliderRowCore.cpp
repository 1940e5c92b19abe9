#include "widgets/ParamSliderRowCore.h"

#include "widgets/GeneralSlider.h"
#include "widgets/ZenfaSpinBox.h"
#include "widgets/ZenfaSpinBoxDbl.h"

namespace Zenfa::GUI {

template <class V, class Spin>
ParamSliderRowCore<V, Spin>::ParamSliderRowCore(QWidget* rowWidget, Spin* spinBox, const char* rowName)
    : row(rowWidget), spin(spinBox), form(rowWidget, spinBox, rowName)
{
}

template <class V, class Spin> ParamSliderRowCore<V, Spin>::~ParamSliderRowCore()
{
    stopRestTimer();
    // The children outlive the row's own part: a spin box losing focus as it goes must not reach
    // the row's slots.
    spin->disconnect(row);
    form.slider->disconnect(row);
}

template <class V, class Spin> bool ParamSliderRowCore<V, Spin>::sliderDragged() const
{
    return form.slider->IsPressed();
}

template <class V, class Spin> void ParamSliderRowCore<V, Spin>::setSliderPosition(int position)
{
    const bool wasBlocked = form.slider->blockSignals(true);
    form.slider->setValue(position);
    form.slider->blockSignals(wasBlocked);
}

template <class V, class Spin> void ParamSliderRowCore<V, Spin>::stopRestTimer()
{
    if (restTimerId != 0) {
        row->killTimer(restTimerId);
        restTimerId = 0;
    }
}

template <class V, class Spin> void ParamSliderRowCore<V, Spin>::announce(V value)
{
    emitValueChanged(value);
    lastAnnounced = value;
}

template <class V, class Spin> void ParamSliderRowCore<V, Spin>::setValue(V value)
{
    const V old = lastAnnounced;
    lastAnnounced = value;
    const bool spinBlocked = spin->blockSignals(true);
    spin->setValue(value);
    spin->blockSignals(spinBlocked);
    setSliderPosition(positionOf(value));
    if (value != old && !row->signalsBlocked())
        emitValueChanged(value);
}

template <class V, class Spin> void ParamSliderRowCore<V, Spin>::sliderChanged(int position)
{
    const V remembered = lastAnnounced;
    const bool wasBlocked = row->blockSignals(true);
    setValue(valueOf(position));
    row->blockSignals(wasBlocked);
    lastAnnounced = remembered;

    const V v = spin->value();
    if (row->signalsBlocked()) {
        lastAnnounced = v;
    } else if (throttleWhileDragging && sliderDragged()) {
        restTicks = 0;
        if (restTimerId == 0)
            restTimerId = row->startTimer(32, Qt::CoarseTimer);
    } else {
        announce(v);
    }
    form.offerTyping(row);
}

template <class V, class Spin> bool ParamSliderRowCore<V, Spin>::restTick(int timerId)
{
    if (restTimerId == 0 || timerId != restTimerId)
        return false;
    if (restTicks++ < 7)
        return true;
    restTicks = 0;
    const V v = spin->value();
    if (v != lastAnnounced)
        announce(v);
    return true;
}

template <class V, class Spin> void ParamSliderRowCore<V, Spin>::sliderFinalized()
{
    const V v = spin->value();
    if (restTimerId != 0) {
        stopRestTimer();
        if (v != lastAnnounced)
            emitValueChanged(v);
    }
    emitFinalizedValue(v);
    lastAnnounced = v;
}

template <class V, class Spin>
void ParamSliderRowCore<V, Spin>::spinBoxChanged(V value, bool quietWhenBlocked)
{
    const int position = positionOf(value);
    if (position == form.slider->value())
        return;
    setSliderPosition(position);
    if (sliderDragged())
        return;
    if (!(quietWhenBlocked && row->signalsBlocked()))
        emitValueChanged(value);
    lastAnnounced = value;
}

template <class V, class Spin> void ParamSliderRowCore<V, Spin>::spinBoxFinalized()
{
    if (sliderDragged())
        return;
    stopRestTimer();
    const V v = spin->value();
    if (v != lastAnnounced)
        emitValueChanged(v);
    emitFinalizedValue(v);
    lastAnnounced = v;
}

template <class V, class Spin> void ParamSliderRowCore<V, Spin>::placeSliderAfterResize()
{
    const int steps = form.slider->PixelLength();
    setSteps(steps);
    const int position = positionOf(spin->value());
    form.slider->blockSignals(true);
    form.slider->setRange(0, steps - 1);
    form.slider->setValue(position);
    form.slider->blockSignals(false);
}

template class ParamSliderRowCore<int, ZenfaSpinBox>;
template class ParamSliderRowCore<double, ZenfaSpinBoxDbl>;

} // namespace Zenfa::GUI
