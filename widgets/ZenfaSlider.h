#pragma once
// The slider of the parameter rows. Beside the value signals it tells its row when the user has
// finished with it: at the release of a drag (a click on the groove is a drag that ends at once)
// and half a second after the last wheel step.

#include "widgets/SkinnedSlider.h"

#include <QTimer>

class ZenfaSlider : public Zenfa::GUI::SkinnedSlider {
    Q_OBJECT

public:
    explicit ZenfaSlider(QWidget* parent = nullptr);

    bool isDragging() const { return dragging; }
    QTimer& wheelTimer() { return wheelRest; }

signals:
    void calculateNowSignal();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QTimer wheelRest;
    bool dragging = false;
};
