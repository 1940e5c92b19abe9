#pragma once
// A toolkit spin box wrapped in a widget of its own, which holds back value announcements while
// the user types into it: with keyboard focus a new value is announced only after eight quiet
// 32 ms ticks or at the end of editing, without focus at once. The end of editing (Enter, loss of
// focus) also announces the finalised value. A value set from code is announced by neither.
//
// The template calls valueChanged, finalizedValue and showPopup as pure virtual operations; the
// concrete classes declare them as their signals.

#include <QAbstractSpinBox>
#include <QPointer>
#include <QWidget>

class QDoubleSpinBox;
class QSpinBox;

template <class T, class V> class tZenfaSpinBox : public QWidget {
public:
    explicit tZenfaSpinBox(QWidget* parent = nullptr);
    ~tZenfaSpinBox() override;

    virtual void valueChanged(V value) = 0;
    virtual void finalizedValue(V value) = 0;
    virtual void showPopup() = 0;

    // Remembers v as announced and finalised, then sets the inner box, which clamps it.
    void setValue(V v);
    // With the option on, a press on the down arrow asks for a pop-up instead of stepping.
    void setPopupOption(bool on) { popupOption = on; }

    // The inner box's properties; a wrapper whose box is gone answers the toolkit's defaults.
    QString prefix() const;
    void setPrefix(const QString& text);
    QString suffix() const;
    void setSuffix(const QString& text);
    QString cleanText() const;
    V minimum() const;
    void setMinimum(V v);
    V maximum() const;
    void setMaximum(V v);
    V singleStep() const;
    void setSingleStep(V v);
    V value() const;
    QAbstractSpinBox::ButtonSymbols buttonSymbols() const;
    void setButtonSymbols(QAbstractSpinBox::ButtonSymbols symbols);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    QPointer<T> inner;

private:
    void innerValueChanged(V v);
    void innerEditingFinished();
    void stopHoldBack();

    bool keyboardTracking = true;
    bool innerFocus = false;
    bool popupOption = false;
    int holdBackTimer = 0;
    int holdBackTicks = 0;
    // The sentinel makes the first real value always count as a change.
    V lastEmitted = V(-777777);
    V lastFinalized = V(-777777);
};

extern template class tZenfaSpinBox<QSpinBox, int>;
extern template class tZenfaSpinBox<QDoubleSpinBox, double>;
