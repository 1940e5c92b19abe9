#pragma once
// The light-direction picker: a grey sphere lit from the chosen direction with a cross on the
// point that faces the light. The direction is (x, y) in the closed unit disc; the third component
// is implied. Clicking or dragging moves it; releasing the left button commits it.

#include <QFrame>
#include <QPointF>

class LightDir : public QFrame {
    Q_OBJECT

public:
    explicit LightDir(QWidget* parent = nullptr);

    QPointF value() const { return light; }

public slots:
    // A vector outside the unit disc is scaled onto its rim.
    void setValue(QPointF vector);

signals:
    // The left button's release: the committed direction, changed or not.
    void valueChanged(QPointF vector);
    // Every change of the stored direction.
    void focusShifted(QPointF vector);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void pointAt(const QPointF& position);
    void store(const QPointF& vector);

    QPointF light{0.0, 0.0};
};
