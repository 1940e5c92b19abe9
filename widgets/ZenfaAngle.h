#pragma once
// A small circular dial for an angle in whole degrees. A press or drag points the needle at the
// pointer (Shift snaps to 5 degrees, Control to 10); shiftChanged follows every new angle and
// valueChanged comes at the release. Every stored angle lies in the window
// [minimum, minimum + 180] for a half circle, [minimum, minimum + 360] otherwise.

#include <QFrame>

namespace Zenfa::GUI {

class ZenfaAngle : public QFrame {
    Q_OBJECT

public:
    explicit ZenfaAngle(QWidget* parent = nullptr);

    int value() const { return angle; }
    int minimum() const { return windowStart; }
    void setMinimum(int minimum) { windowStart = minimum; }
    bool isClockwise() const { return clockwise; }
    void setClockwise(bool on) { clockwise = on; }
    bool isHalfCircle() const { return halfCircle; }
    void setHalfCircle(bool on) { halfCircle = on; }
    // 180 or 360.
    int period() const { return halfCircle ? 180 : 360; }

    // a taken into the window by whole periods.
    int wrap(long long a) const;
    // The angle the pointer at (x, y) points to, before snapping and wrapping.
    int angleAt(QPoint position) const;

    QSize sizeHint() const override;

public slots:
    void setValue(int value);

signals:
    void valueChanged(int value);
    void shiftChanged(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    struct Geometry {
        double cx, cy, r;
        int w, h;
    };
    Geometry geometry() const;
    void pointAt(QMouseEvent* event);

    int angle = 0;
    int windowStart = -180;
    bool clockwise = true;
    bool halfCircle = false;
};

} // namespace Zenfa::GUI
