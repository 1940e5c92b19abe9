#include "view/ImageWindow.h"

#include <QTimerEvent>

namespace Zenfa::DataView {

ImageWindow::ImageWindow(QWidget* parent) : QFrame(parent) {}

ImageWindow::~ImageWindow()
{
    if (DeferredTimerId != 0)
        killTimer(DeferredTimerId);
}

void ImageWindow::StartDeferredUpdate(bool slow)
{
    if (DeferredTimerId != 0)
        killTimer(DeferredTimerId);
    DeferredTimerId = startTimer(slow ? 100 : 30, Qt::CoarseTimer);
}

void ImageWindow::timerEvent(QTimerEvent* event)
{
    if (DeferredTimerId == 0 || event->timerId() != DeferredTimerId) {
        QFrame::timerEvent(event);
        return;
    }
    // One shot per restart: the tools restart it for every step they take.
    killTimer(DeferredTimerId);
    DeferredTimerId = 0;
    DeferredUpdate();
}

void ImageWindow::DeferredUpdate() {}

} // namespace Zenfa::DataView
