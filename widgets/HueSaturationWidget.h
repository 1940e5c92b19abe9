#pragma once
// A colour wheel: the angle picks a hue, the distance from the centre a saturation (the inner
// tenth of the radius is grey). Changes made while the button is held are announced once, at the
// release.

#include <QImage>
#include <QPointF>
#include <QWidget>

namespace Zenfa::GUI {

class HueSaturationWidget : public QWidget {
    Q_OBJECT

public:
    explicit HueSaturationWidget(QWidget* parent = nullptr);

    // Hue in [0, 1), saturation in [0, 1].
    float hue() const { return hueValue; }
    float saturation() const { return saturationValue; }
    void setHueSaturation(float hue, float saturation);

    // The wheel of that diameter in pixels, transparent outside its circle.
    static QImage renderWheel(int diameter);

signals:
    void changed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF centre() const;
    void applyPointer(QPoint position);

    float hueValue = 0.0f;
    float saturationValue = 0.0f;
    bool changePending = false;
    bool pressed = false;
    QImage wheel;
};

} // namespace Zenfa::GUI
