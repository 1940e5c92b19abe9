/*
 * Wraps a Qt spin box and decides when its changes are announced. Changes from the inner box
 * arrive in innerValueChanged, which reports them at once or, while the box has focus and
 * keyboardTracking is on, starts a timer that waits for a pause. The end of editing cuts that wait
 * short and adds finalizedValue. lastEmitted and lastFinalized hold what listeners already know,
 * and every announcement is checked against them. The event filter supplies the focus state and
 * can turn the down arrow into a popup request.
 */
#include "widgets/tZenfaSpinBox.h"

#include <QDoubleSpinBox>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <QTimerEvent>

namespace {

// The hold-back timer's tick; a value is announced once this many ticks passed without a change.
constexpr int holdBackTickMs = 32;
// Eight ticks of 32 ms make a pause of about 256 ms.
constexpr int quietTicks = 8;

// The inner box's style option, for the hit test of its arrows (the box's own is protected).
QStyleOptionSpinBox spinBoxOption(const QAbstractSpinBox* box)
{
    QStyleOptionSpinBox opt;
    opt.initFrom(box);
    opt.buttonSymbols = box->buttonSymbols();
    opt.frame = box->hasFrame();
    opt.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
    // Hidden arrows are left out of the option, so the hit test cannot find them.
    if (box->buttonSymbols() != QAbstractSpinBox::NoButtons)
        opt.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return opt;
}

} // namespace

template <class T, class V> tZenfaSpinBox<T, V>::tZenfaSpinBox(QWidget* parent) : QWidget(parent)
{
    inner = new T(this);
    setSizePolicy(inner->sizePolicy());
    setFocusPolicy(Qt::WheelFocus);
    // Focus given to the wrapper goes on to the inner box, whose focus events the filter then
    // sees.
    setFocusProxy(inner);
    QObject::connect(inner.data(), QOverload<V>::of(&T::valueChanged), this,
                     [this](V v) { innerValueChanged(v); });
    QObject::connect(inner.data(), &T::editingFinished, this, [this] { innerEditingFinished(); });
    inner->installEventFilter(this);
}

template <class T, class V> tZenfaSpinBox<T, V>::~tZenfaSpinBox()
{
    // clear only drops the pointer; the inner box is a child widget and is deleted by the QWidget
    // destructor.
    stopHoldBack();
    inner.clear();
}

template <class T, class V> void tZenfaSpinBox<T, V>::setValue(V v)
{
    // Recorded before the inner box changes, so its report of the same value counts as known and
    // stays silent. A value the box adjusts is still reported: in the range 0..99, setValue(150)
    // can lead to valueChanged(99).
    lastEmitted = v;
    lastFinalized = v;
    if (inner)
        inner->setValue(v);
}

template <class T, class V> void tZenfaSpinBox<T, V>::stopHoldBack()
{
    if (holdBackTimer != 0) {
        killTimer(holdBackTimer);
        holdBackTimer = 0;
    }
}

template <class T, class V> void tZenfaSpinBox<T, V>::innerValueChanged(V v)
{
    // Blocking the wrapper's signals does not block those of the inner box, so it is checked here;
    // otherwise lastEmitted would advance although no listener heard the value.
    if (signalsBlocked() || v == lastEmitted)
        return;
    if (keyboardTracking && innerFocus) {
        // Each further change restarts the count but keeps the running timer. The focus alone
        // decides, so arrow and wheel steps in a focused box wait as well.
        holdBackTicks = 0;
        if (holdBackTimer == 0)
            holdBackTimer = startTimer(holdBackTickMs, Qt::CoarseTimer);
        return;
    }
    stopHoldBack();
    // Set before the signal, so a slot that writes the same value back causes no second
    // announcement.
    lastEmitted = v;
    valueChanged(v);
}

template <class T, class V> void tZenfaSpinBox<T, V>::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != holdBackTimer || holdBackTimer == 0) {
        QWidget::timerEvent(event);
        return;
    }
    // The count before the increment is compared with 7, so ticks one to seven return and the
    // eighth goes on.
    if (holdBackTicks++ < quietTicks - 1)
        return;
    holdBackTicks = 0;
    stopHoldBack();
    if (!inner)
        return;
    const V v = inner->value();
    // The value may have returned to the announced one meanwhile: with 5 announced, typing 57 and
    // deleting the 7 again reports nothing.
    if (v != lastEmitted) {
        lastEmitted = v;
        valueChanged(v);
    }
}

template <class T, class V> void tZenfaSpinBox<T, V>::innerEditingFinished()
{
    if (!inner)
        return;
    const V v = inner->value();
    // Enter and the loss of focus both end editing; when Enter has finalized 57, leaving the box
    // does not finalize it again.
    if (v == lastFinalized)
        return;
    // A running timer means the latest value may be unannounced. It is sent first, so listeners
    // get valueChanged before finalizedValue, and the stopped timer cannot repeat it.
    if (holdBackTimer != 0) {
        stopHoldBack();
        if (v != lastEmitted) {
            lastEmitted = v;
            valueChanged(v);
        }
    }
    lastFinalized = v;
    finalizedValue(v);
}

// Watches the inner box's events before the box handles them. Returning true keeps an event from
// it; the other cases fall through to the base filter and reach the box as usual.
template <class T, class V> bool tZenfaSpinBox<T, V>::eventFilter(QObject* watched, QEvent* event)
{
    if (!inner || watched != inner.data())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusOut:
        // Cleared before the box handles the loss of focus, so a change made during that handling
        // is announced at once.
        innerFocus = false;
        break;
    case QEvent::FocusIn:
        innerFocus = true;
        // A click leaves the text half selected unless the whole of it is selected after the
        // click has been handled.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
            QTimer::singleShot(0, inner.data(), &T::selectAll);
        break;
    case QEvent::MouseButtonPress:
        if (popupOption) {
            const QPoint at = static_cast<QMouseEvent*>(event)->localPos().toPoint();
            const QStyleOptionSpinBox opt = spinBoxOption(inner);
            if (inner->style()->hitTestComplexControl(QStyle::CC_SpinBox, &opt, at, inner) ==
                QStyle::SC_SpinBoxDown) {
                showPopup();
                // Swallowing the press keeps the down arrow from also lowering the value.
                return true;
            }
        }
        break;
    case QEvent::MouseButtonDblClick:
        // The second press of a fast double click arrives as this event and would otherwise step
        // the value past the popup check.
        if (popupOption)
            return true;
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

template <class T, class V> QSize tZenfaSpinBox<T, V>::sizeHint() const
{
    return inner ? inner->sizeHint() : QWidget::sizeHint();
}

template <class T, class V> QSize tZenfaSpinBox<T, V>::minimumSizeHint() const
{
    return inner ? inner->minimumSizeHint() : QWidget::minimumSizeHint();
}

template <class T, class V> void tZenfaSpinBox<T, V>::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the inner box, so it must be stretched over the wrapper by hand.
    if (inner)
        inner->setGeometry(0, 0, width(), height());
}

// From here on the accessors forward to the inner box. Without one, the getters answer with fixed
// defaults (range 0..99, step 1, value 0) and the setters do nothing.
template <class T, class V> QString tZenfaSpinBox<T, V>::prefix() const
{
    return inner ? inner->prefix() : QString();
}
template <class T, class V> void tZenfaSpinBox<T, V>::setPrefix(const QString& text)
{
    if (inner)
        inner->setPrefix(text);
}
template <class T, class V> QString tZenfaSpinBox<T, V>::suffix() const
{
    return inner ? inner->suffix() : QString();
}
template <class T, class V> void tZenfaSpinBox<T, V>::setSuffix(const QString& text)
{
    if (inner)
        inner->setSuffix(text);
}
template <class T, class V> QString tZenfaSpinBox<T, V>::cleanText() const
{
    return inner ? inner->cleanText() : QString();
}
template <class T, class V> V tZenfaSpinBox<T, V>::minimum() const
{
    return inner ? inner->minimum() : V(0);
}
// A new bound can move the value, and that change passes through innerValueChanged like a user's:
// at value 5, setMinimum(10) reports 10.
template <class T, class V> void tZenfaSpinBox<T, V>::setMinimum(V v)
{
    if (inner)
        inner->setMinimum(v);
}
template <class T, class V> V tZenfaSpinBox<T, V>::maximum() const
{
    return inner ? inner->maximum() : V(99);
}
template <class T, class V> void tZenfaSpinBox<T, V>::setMaximum(V v)
{
    if (inner)
        inner->setMaximum(v);
}
template <class T, class V> V tZenfaSpinBox<T, V>::singleStep() const
{
    return inner ? inner->singleStep() : V(1);
}
template <class T, class V> void tZenfaSpinBox<T, V>::setSingleStep(V v)
{
    if (inner)
        inner->setSingleStep(v);
}
template <class T, class V> V tZenfaSpinBox<T, V>::value() const
{
    return inner ? inner->value() : V(0);
}
template <class T, class V> QAbstractSpinBox::ButtonSymbols tZenfaSpinBox<T, V>::buttonSymbols() const
{
    return inner ? inner->buttonSymbols() : QAbstractSpinBox::UpDownArrows;
}
template <class T, class V>
void tZenfaSpinBox<T, V>::setButtonSymbols(QAbstractSpinBox::ButtonSymbols symbols)
{
    if (inner)
        inner->setButtonSymbols(symbols);
}

// The member definitions are in this file only, so each type pair in use needs its own
// instantiation here; another pair would fail to link.
template class tZenfaSpinBox<QSpinBox, int>;
template class tZenfaSpinBox<QDoubleSpinBox, double>;
