#pragma once
// The parameter row for real values: the integer row's caption, spin box and slider, with the
// same announcements (valueChanged at most once per distinct value, quiet while a drag moves,
// finalizedValue once an interaction is finished), over a real-valued scale.

#include "widgets/ParamSliderRowCore.h"

#include <QWidget>

class QTimerEvent;
class ZenfaSpinBoxDbl;

namespace Zenfa::GUI {

class GeneralSlider;

class ParamDbl : public QWidget, private ParamSliderRowCore<double, ZenfaSpinBoxDbl> {
    Q_OBJECT

public:
    // Values to slider positions, linear. A degenerate scale (an empty span, or fewer than 2
    // positions) puts every value at position 0 and every position at the minimum.
    class DrawingScaleBase {
    public:
        DrawingScaleBase(int steps = 0, double span = 0, double minimum = 0)
            : steps(steps), span(span), minimum(minimum)
        {
        }
        virtual ~DrawingScaleBase() = default;
        virtual int ValueToPosition(double value) const;
        virtual double PositionToValue(int position) const;

        int steps;
        double span;
        double minimum;
    };

    explicit ParamDbl(QWidget* parent = nullptr);
    ~ParamDbl() override;

    double Value() const;
    void SetValue(double value);
    void SetRange(double minimum, double maximum);
    void SetText(const QString& text);
    // Decimals shown, 0 to 16; the single step becomes 10 to the minus decimals.
    void SetDecimals(int decimals);

    ZenfaSpinBoxDbl* spinBox() const;
    GeneralSlider* slider() const;

signals:
    void valueChanged(double value);
    void finalizedValue(double value);
    void resized();

public slots:
    void OnSliderChanged(int position);
    void OnSliderFinalized(int);
    void OnSpinBoxChanged(double value);
    void OnSpinBoxFinalized(double);
    void OnResized();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int positionOf(double value) const override { return scale->ValueToPosition(value); }
    double valueOf(int position) const override { return scale->PositionToValue(position); }
    void setSteps(int steps) override { scale->steps = steps; }
    void emitValueChanged(double value) override { emit valueChanged(value); }
    void emitFinalizedValue(double value) override { emit finalizedValue(value); }

    DrawingScaleBase* scale;
};

} // namespace Zenfa::GUI
