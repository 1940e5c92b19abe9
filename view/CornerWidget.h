#pragma once
// The square where the two rulers meet. A left-button drag from it moves the rulers' origin: the
// corner starts its origin tool as the window's temporary tool and hands the drag over to the
// image view. A double click puts the origin back at the image's top-left corner.

#include "view/SetOriginTool.h"

#include <QWidget>

namespace Zenfa::DataView {

class ImageWindow;
class ViewOverlays;

class CornerWidget : public QWidget {
    Q_OBJECT
public:
    CornerWidget(ViewOverlays* overlays, QWidget* parent);
    ~CornerWidget() override;

    void SetWindow(ImageWindow* window) { m_window = window; }
    SetOriginTool& OriginTool() { return m_originTool; }
    bool IsDragging() const { return m_dragging; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    ViewOverlays* m_overlays;
    ImageWindow* m_window = nullptr;
    SetOriginTool m_originTool;
    bool m_dragging = false;
};

} // namespace Zenfa::DataView
