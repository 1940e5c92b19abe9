#pragma once
// The strip under a hue spectrum that shows and edits one hue range: four bounds b0..b3 as
// fractions of the hue circle (left fall-off b0..b1, core b1..b2, right fall-off b2..b3), read
// cyclically so a range may cross the right edge and continue at the left. The user drags a
// bound, a fall-off band or the core band; valueChanged follows a quarter second of rest during
// a drag and the release. The owner converts between the bounds and its own angles.

#include <QPixmap>
#include <QWidget>

#include <array>

namespace Zenfa::GUI {

class HueSaturationSlider : public QWidget {
    Q_OBJECT

public:
    explicit HueSaturationSlider(QWidget* parent = nullptr);
    ~HueSaturationSlider() override;

    // Stores and repaints when any value differs (exactly); never emits. NaN is taken as 0 and
    // every value is brought into [0, 1].
    void SetValues(float b0, float b1, float b2, float b3);
    const std::array<float, 4>& Values() const { return values; }

    void Activate();
    void Deactivate();
    bool IsActive() const { return active; }

    // One step of the notification timer, as its 32 ms tick runs it.
    void Tick();
    bool TimerRunning() const { return timerId != 0; }

    // The handle images for a strip of height h: left, middle, right.
    static std::array<QImage, 3> HandleImages(int h);

signals:
    void valueChanged();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    float position(const QMouseEvent* event) const;
    void MoveHandle(int i, int depth, float delta);
    void notifyIfMoved();

    std::array<float, 4> values{{0.2f, 0.3f, 0.5f, 0.7f}};
    float lastPosition = -1.0f;
    float lastNotified = -1.0f;
    int activeHandle = -1;
    int activeBand = -1;
    QPixmap leftImage, middleImage, rightImage;
    bool active = true;
    bool pressed = false;
    int timerId = 0;
    int ticks = 0;
};

} // namespace Zenfa::GUI
