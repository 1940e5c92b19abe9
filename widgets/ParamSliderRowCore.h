#pragma once
// What the integer and the real parameter slider rows share: the form, and the announcement
// protocol between spin box, slider and panel. valueChanged goes out at most once per distinct
// value; while the slider is dragged it waits until the drag rests for 8 ticks of 32 ms, and
// finalizedValue follows once an interaction is finished. The rows supply the scale and emit.

#include "widgets/ParamSliderRowForm.h"

class QObject;
class QWidget;

namespace Zenfa::GUI {

template <class V, class Spin> class ParamSliderRowCore {
public:
    virtual ~ParamSliderRowCore();
    ParamSliderRowCore(const ParamSliderRowCore&) = delete;
    ParamSliderRowCore& operator=(const ParamSliderRowCore&) = delete;

protected:
    // row: the row widget, already constructed; spin: the row's spin box, a child of row.
    ParamSliderRowCore(QWidget* row, Spin* spin, const char* rowName);

    virtual int positionOf(V value) const = 0;
    virtual V valueOf(int position) const = 0;
    // The row's own steps, from the slider's pixel length.
    virtual void setSteps(int steps) = 0;
    virtual void emitValueChanged(V value) = 0;
    virtual void emitFinalizedValue(V value) = 0;

    void setValue(V value);
    void sliderChanged(int position);
    // True when the timer was the rest timer.
    bool restTick(int timerId);
    void sliderFinalized();
    // quietWhenBlocked: the integer row says nothing here while its signals are blocked.
    void spinBoxChanged(V value, bool quietWhenBlocked);
    void spinBoxFinalized();
    void placeSliderAfterResize();

    QWidget* row;
    Spin* spin;
    ParamSliderRowForm form;

private:
    bool sliderDragged() const;
    void setSliderPosition(int position);
    void stopRestTimer();
    void announce(V value);

    bool throttleWhileDragging = true;
    int restTimerId = 0;
    int restTicks = 0;
    V lastAnnounced = V(-777777);
};

} // namespace Zenfa::GUI

class ZenfaSpinBox;
class ZenfaSpinBoxDbl;
extern template class Zenfa::GUI::ParamSliderRowCore<int, ZenfaSpinBox>;
extern template class Zenfa::GUI::ParamSliderRowCore<double, ZenfaSpinBoxDbl>;
