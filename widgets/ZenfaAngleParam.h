#pragma once
// The labelled angle row: caption with a degree unit, the angle dial and a wrapping spin box that
// shows the same angle. valueChanged comes on every change of the spin box (typed, stepped or
// turned with the wheel) and at every release of the dial, not while the dial is dragged.

#include <QFrame>

#include <memory>

class QSpinBox;

namespace Zenfa::GUI {
class ZenfaAngle;
}

class ZenfaAngleParam : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    explicit ZenfaAngleParam(QWidget* parent = nullptr);
    ~ZenfaAngleParam() override;

    // An empty text clears the unit too.
    void setText(const QString& text);
    QString text() const;
    void setClockwise(bool on);
    // The window becomes [0, 180] or [-180, 180]; the angle is wrapped into it.
    void setHalfCircle(bool on);
    void setMinimum(int minimum);

    Zenfa::GUI::ZenfaAngle* dial() const;
    QSpinBox* spinBox() const;

    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void setValue(int value);

signals:
    void valueChanged(int value);

private slots:
    void my_valueChanged(int value);
    void my_shiftChanged(int value);

private:
    struct Form;
    void rewindow(int minimum, int spinValue);

    std::unique_ptr<Form> form;
    // Wheel deltas not yet worth a whole notch, kept so that fine wheels still step.
    int wheelRemainder = 0;
};
