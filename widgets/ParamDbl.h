#pragma once
// The parameter row for real values: the integer row's caption, spin box and slider, with the
// same announcements (valueChanged at most once per distinct value, quiet while a drag moves,
// finalizedValue once an interaction is finished), over a real-valued scale.

#include <QWidget>

class QTimerEvent;
class ZenfaSpinBoxDbl;

namespace Zenfa::GUI {

class GeneralSlider;
struct ParamSliderRowForm;

class ParamDbl : public QWidget {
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

    ZenfaSpinBoxDbl* spinBox() const { return spin; }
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
    bool sliderDragged() const;
    void setSliderPosition(int position);
    void stopRestTimer();

    ZenfaSpinBoxDbl* spin;
    ParamSliderRowForm* form;
    bool throttleWhileDragging = true;
    int restTimerId = 0;
    int restTicks = 0;
    double lastAnnounced = -777777.0;
    DrawingScaleBase* scale;
};

} // namespace Zenfa::GUI
