#pragma once
// The real-valued parameter row: a QDoubleSpinBox over a ZenfaSlider whose integer positions map
// linearly onto the real range (positions 5..150 standing for 0.5..15.0, say). Live and final
// signals as in ZenfaParam, but the final ones come int first.

#include <QFrame>
#include <QTimer>

#include <memory>

class QDoubleSpinBox;
class ZenfaSlider;

class ZenfaParamDouble : public QFrame {
    Q_OBJECT

public:
    explicit ZenfaParamDouble(QWidget* parent = nullptr);
    ~ZenfaParamDouble() override;

    // The slider's integer grid only.
    void setRange(int minimum, int maximum);
    // The spin box's decimals (2 when negative) and range, which the grid stands for.
    void setDoubleRange(int decimals, double minimum, double maximum);
    double doubleValue() const;
    void setText(const QString& text);
    QString text() const;
    QDoubleSpinBox* spinBox() const;
    ZenfaSlider* slider() const;

public slots:
    void setIntValue(int value);
    void setDoubleValue(double value);
    void setSteps(int steps);
    void ParamBoxEndEditing();

signals:
    void valueChanged(int value);
    void valueChanged(double value);
    void valueChanged(const QString& value);
    void sliderChanged(int value);

private slots:
    void sliderValueChanged(int value);
    void calculateNowSignal();
    void showSliderValue(double value);

private:
    struct Form;
    void updateSingleStep();
    double sliderDouble() const;

    int steps = 1;
    int lastValue = 0;
    QTimer endEditing;
    std::unique_ptr<Form> form;
};
