#include "widgets/ZenfaSlider.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QWheelEvent>

ZenfaSlider::ZenfaSlider(QWidget* parent) : Zenfa::GUI::SkinnedSlider(parent)
{
    // The application style gives the rows' sliders their whole look when it polishes them.
    QApplication::style()->polish(this);
    // Moves without a button reach the slider only with tracking on, and the first of them is
    // what ends a drag whose release happened outside the window.
    setMouseTracking(true);
    wheelRest.setSingleShot(true);
    wheelRest.setInterval(500);
    connect(&wheelRest, &QTimer::timeout, this, &ZenfaSlider::calculateNowSignal);
}

void ZenfaSlider::mousePressEvent(QMouseEvent* event)
{
    SkinnedSlider::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        dragging = true;
}

void ZenfaSlider::mouseMoveEvent(QMouseEvent* event)
{
    SkinnedSlider::mouseMoveEvent(event);
    if (dragging && !(event->buttons() & Qt::LeftButton)) {
        // The button went up outside the window, where the release never reached us: end the
        // drag here as if it had.
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(event->localPos().toPoint()), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&release);
    }
}

void ZenfaSlider::mouseReleaseEvent(QMouseEvent* event)
{
    SkinnedSlider::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && dragging) {
        dragging = false;
        emit calculateNowSignal();
    }
}

void ZenfaSlider::wheelEvent(QWheelEvent* event)
{
    QAbstractSlider::wheelEvent(event);
    wheelRest.start();
}
