#pragma once
// A horizontal slider with any number of handles over a two-colour gradient bar. Handles keep
// their order unless free order is on; in paired mode handles 0-1, 2-3, ... mark ranges, and a
// pair whose handles meet is drawn and dragged as one (Control splits it). During a drag in
// deferred mode a position is reported only once the pointer rests for 8 ticks of 32 ms, and at
// the release.

#include <QBrush>
#include <QColor>
#include <QPixmap>
#include <QWidget>

#include <vector>

namespace Zenfa::GUI {

class RangeGradientSlider : public QWidget {
    Q_OBJECT

public:
    explicit RangeGradientSlider(QWidget* parent = nullptr);

    void SetValues(const std::vector<float>& values);
    void SetHandleColors(int i, const QColor& fill, const QColor& outline);
    void SetColors(const QColor& start, const QColor& end);
    void SetPaired(bool paired);
    void SetFreeOrder(bool freeOrder);
    // Deferred reports are on after construction.
    void SetDeferred(bool deferred);
    // A locked handle is never picked by the pointer; SetValues unlocks every handle.
    void SetLocked(int i, bool locked);
    float Value(int i) const;
    int Count() const { return int(values.size()); }
    // separate is true while Control is held during a drag: it splits a joined pair.
    void SetValue(int i, bool separate, float v);

    // One 32 ms tick of the rest timer of a drag; the timer calls it, tests may too.
    void restTick();

signals:
    void valueChanged(int slider, float pos);
    void defferedValueChanged();
    void valueCommit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    enum Shape { Full, FullJoined, LeftHalf, RightHalf, Hidden };
    int margin() const;
    int handleHeight() const;
    int trackLength() const;
    int partnerOf(int i) const;
    Shape shapeOf(int i) const;
    const QPixmap& pictureOf(int i, Shape shape);
    void dropPicture(int i);
    void release(int x, bool separate);
    void reportPending();

    bool paired = false;
    std::vector<float> values;
    std::vector<float> drawingOrder;
    std::vector<QColor> fillColors;
    std::vector<QColor> outlineColors;
    std::vector<bool> locked;
    std::vector<QPixmap> pictures;
    std::vector<int> pictureShapes;
    int grabbed = -1;
    int partner = -1;
    float grabbedStart = 0.0f;
    float partnerStart = 0.0f;
    int grabOffset = 0;
    bool joinedDrag = false;
    bool freeOrder = false;
    bool pressed = false;
    QBrush gradientBrush;
    QColor gradientStart = Qt::black;
    QColor gradientEnd = Qt::white;
    int gradientWidth = -1;
    int deferred = 1;
    int timerId = 0;
    int ticks = 0;
    std::vector<float> committed;
    int pending = -1;
};

} // namespace Zenfa::GUI
