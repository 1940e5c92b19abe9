#pragma once
// The row around the dual slider: minimum spin box, labels and maximum spin box on one line, the
// slider under them. sliderChanged is the live pair, valueChanged the final one, once per
// different pair.

#include <QColor>
#include <QList>
#include <QTimer>
#include <QWidget>

#include <memory>

class QSpinBox;
class ZenfaDualSlider;

class ZenfaDualParam : public QWidget {
    Q_OBJECT

public:
    explicit ZenfaDualParam(QWidget* parent = nullptr);
    ~ZenfaDualParam() override;

    void setText(const QString& name);
    // Both doubles 0.0: the slider's real scale is the integer range itself.
    void setRange(int minimum, int maximum, double realMinimum, double realMaximum);
    void setGap(int gap);
    void setColors(const QList<QColor>& colors);

    QSpinBox* minimumBox() const;
    QSpinBox* maximumBox() const;
    ZenfaDualSlider* slider() const;

public slots:
    void setValues(int minimum, int maximum);

signals:
    void valueChanged(int minimum, int maximum);
    void sliderChanged(int minimum, int maximum);

private slots:
    void MinValueChanged(int value);
    void MaxValueChanged(int value);
    void setMinValue(int value);
    void setMaxValue(int value);
    void emitValueChanged();

private:
    struct Form;
    void announceLive();
    double realSpan(int from, int units) const;

    int gap = 0;
    QTimer endEditing;
    int lastMinimum = 0;
    int lastMaximum = 0;
    std::unique_ptr<Form> form;
};
