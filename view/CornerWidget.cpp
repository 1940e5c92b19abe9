/*
 * Turns the corner's mouse events into events for the image window, passing on screen positions. A
 * press sets m_dragging, moves and the release are forwarded only while it is set, and leaving the
 * widget counts as a release. Without a window, presses and keys do nothing; painting and the
 * double click need just the overlays.
 */
#include "view/CornerWidget.h"

#include "view/ForwardedInput.h"
#include "view/ImageWindow.h"
#include "view/ViewOverlays.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace Zenfa::DataView {

CornerWidget::CornerWidget(ViewOverlays* overlays, QWidget* parent)
    : QWidget(parent), m_overlays(overlays), m_originTool(overlays)
{
}

CornerWidget::~CornerWidget()
{
    // The window ends a temporary tool that is still running before the overlays go; this is
    // for a corner destroyed on its own.
    if (m_window && m_window->GetTemporaryTool() == &m_originTool)
        m_window->SetTemporaryTool(nullptr);
}

void CornerWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QBrush(m_overlays->GetRulerScheme().background, Qt::SolidPattern));
}

void CornerWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_window)
        return;
    m_dragging = true;
    setCursor(Qt::CrossCursor);
    // A temporary tool already set is taken out first, and the origin tool must be in place before
    // the press is forwarded, or the press would miss it.
    m_window->SetTemporaryTool(nullptr);
    m_window->SetTemporaryTool(&m_originTool);
    forwardMouse(*m_window, QEvent::MouseButtonPress, event->screenPos(), event->button(), event->buttons(),
                 event->modifiers());
}

void CornerWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && m_window)
        forwardMouse(*m_window, QEvent::MouseMove, event->screenPos(), event->button(), event->buttons(),
                     event->modifiers());
}

void CornerWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging || !m_window)
        return;
    m_dragging = false;
    setCursor(Qt::ArrowCursor);
    forwardMouse(*m_window, QEvent::MouseButtonRelease, event->screenPos(), event->button(), event->buttons(),
                 event->modifiers());
}

void CornerWidget::leaveEvent(QEvent*)
{
    if (!m_dragging)
        return;
    // Goes through mouseReleaseEvent so that the drag ends the same way; a real release that
    // follows finds m_dragging false and is ignored.
    QMouseEvent release = releaseAtPointer(*this);
    mouseReleaseEvent(&release);
}

// QWidget's own handler would pass the second press to mousePressEvent; this one does not, so no
// drag starts.
void CornerWidget::mouseDoubleClickEvent(QMouseEvent*)
{
    m_overlays->SetOrigin(IPoint(0, 0));
}

void CornerWidget::keyPressEvent(QKeyEvent* event)
{
    if (m_window)
        forwardKey(*m_window, *event);
}

void CornerWidget::keyReleaseEvent(QKeyEvent* event)
{
    if (m_window)
        forwardKey(*m_window, *event);
}

} // namespace Zenfa::DataView
