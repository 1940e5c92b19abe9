#pragma once
// The integer parameter row for wide ranges (pen sizes): its slider is linear, in tenths, over
// the first L units above the minimum and gives each further doubling of the value half of the
// remaining travel, so that small values get fine control. Both signals carry the spin box's
// value, never a slider position.

#include <QFrame>
#include <QTimer>

#include <memory>

class QSpinBox;
class ZenfaSlider;

class PowerParam : public QFrame {
    Q_OBJECT

public:
    explicit PowerParam(QWidget* parent = nullptr);
    ~PowerParam() override;

    // linearEnd - minimum is the linear length; too short a length, or too little range above
    // it, makes the whole row linear.
    void setRange(int minimum, int maximum, int linearEnd);
    void getRange(int* minimum, int* maximum, int* linearEnd) const;
    int value() const;
    void setText(const QString& text);
    QString text() const;
    void setEndEditingDelay(int msec);
    QSpinBox* spinBox() const;
    ZenfaSlider* slider() const;

    // The slider position of a value and the value of a position, under the current range.
    int positionOf(int value) const;
    int valueOf(int position) const;

public slots:
    void setValue(int value);
    void setIntValue(int value);
    void ParamBoxEndEditing();

signals:
    void sliderChanged(int value);
    void valueChanged(int value);

private slots:
    void sboxChanged(int value);
    void lineChanged(int position);
    void setSpinBoxFocus();

private:
    struct Form;

    std::unique_ptr<Form> form;
    int linearLength = -1; // 0 when the row is linear
    int positionMaximum = 0;
    int lastValue = 0;
    QTimer endEditing;
};
