#pragma once
// The integer parameter row of the tool panels and the product window: caption, unit and spin box
// on one line, a slider under them. sliderChanged is the live signal, for cheap feedback; the
// three valueChanged signals are the final ones, emitted once the user has finished (release,
// wheel rest, end of typing, or a rest of the value for the end-of-editing delay).

#include <QFrame>
#include <QTimer>

#include <memory>

class QSpinBox;
class ZenfaSlider;

class ZenfaParam : public QFrame {
    Q_OBJECT

public:
    explicit ZenfaParam(QWidget* parent = nullptr);
    ~ZenfaParam() override;

    int value() const;
    // 0.0 without a double scale.
    double doubleValue() const;
    void setText(const QString& text);
    QString text() const;
    void setRange(int minimum, int maximum);
    // Both doubles 0.0 keep the slider's double scale as it is.
    void setRange(int minimum, int maximum, double doubleMinimum, double doubleMaximum);
    // Below 90 ms slider movements no longer start the end-of-editing timer.
    void setEndEditingDelay(int msec);
    QSpinBox* spinBox() const;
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
    void tabletAxisChanged(int value);

private slots:
    void sliderValueChanged(int value);
    void setSpinBoxFocus();
    void calculateNowSignal();

private:
    struct Form;

    int steps = 1;
    int lastValue = 0;
    QTimer endEditing;
    std::unique_ptr<Form> form;
};
