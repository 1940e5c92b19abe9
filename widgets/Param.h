#pragma once
// The labelled parameter row of the property panels: a caption and a spin box on one line, the
// kit's slider under them, kept in step through a scale from values to slider positions.
// valueChanged carries every new value the panel should show (at most once per distinct value);
// finalizedValue comes once an interaction is finished. While the slider is dragged, values are
// announced only when the drag rests for 8 ticks of 32 ms, and at its end.

#include "widgets/ParamSliderRowCore.h"

#include <QString>
#include <QWidget>

#include <vector>

class QColor;
class ZenfaSpinBox;

namespace Zenfa::GUI {

class GeneralSlider;

class Param : public QWidget, private ParamSliderRowCore<int, ZenfaSpinBox> {
    Q_OBJECT
    Q_PROPERTY(int value READ Value WRITE SetValue)
    Q_PROPERTY(int minimum READ Minimum WRITE SetMinimum)
    Q_PROPERTY(int maximum READ Maximum WRITE SetMaximum)
    Q_PROPERTY(int singleStep READ SingleStep WRITE SetSingleStep)
    Q_PROPERTY(QString prefix READ Prefix WRITE SetPrefix)
    Q_PROPERTY(QString suffix READ Suffix WRITE SetSuffix)

public:
    // Values to slider positions, linear; the operations are virtual so that another curve can
    // take its place. A degenerate scale (one value, or fewer than 2 positions) puts every value
    // at position 0 and every position at the minimum.
    class DrawingScaleBase {
    public:
        DrawingScaleBase(int steps = 0, int count = 0, int minimum = 0)
            : steps(steps), count(count), minimum(minimum)
        {
        }
        virtual ~DrawingScaleBase() = default;
        virtual int ValueToPosition(int value) const;
        virtual int PositionToValue(int position) const;

        int steps;
        int count;
        int minimum;
    };

    explicit Param(QWidget* parent = nullptr);
    ~Param() override;

    int Value() const;
    int Minimum() const;
    int Maximum() const;
    int SingleStep() const;
    QString Prefix() const;
    QString Suffix() const;

    void SetValue(int value);
    void SetRange(int minimum, int maximum);
    void SetMinimum(int minimum);
    void SetMaximum(int maximum);
    void SetSingleStep(int step);
    void SetPrefix(const QString& prefix);
    void SetSuffix(const QString& suffix);
    void SetText(const QString& text);
    void SetSliderColors(const QColor* colors, size_t count);
    void SetSliderColors(const std::vector<QColor>& colors);
    // An extra widget in the caption line at index, as high as the spin box, with a 5-pixel gap.
    void InsertWidget(int index, QWidget* widget);

    ZenfaSpinBox* spinBox() const;
    GeneralSlider* slider() const;

signals:
    void valueChanged(int value);
    void finalizedValue(int value);
    void resized();

public slots:
    void OnSliderChanged(int position);
    void OnSliderFinalized(int);
    void OnSpinBoxChanged(int value);
    void OnSpinBoxFinalized(int);
    void OnResized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int positionOf(int value) const override { return scale->ValueToPosition(value); }
    int valueOf(int position) const override { return scale->PositionToValue(position); }
    void setSteps(int steps) override { scale->steps = steps; }
    void emitValueChanged(int value) override { emit valueChanged(value); }
    void emitFinalizedValue(int value) override { emit finalizedValue(value); }

    DrawingScaleBase* scale;
};

} // namespace Zenfa::GUI
