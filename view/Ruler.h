#pragma once
// The ruler along the top or the left side of the image view: a scale in the units chosen from
// its context menu, counted from the ruler origin, a mark at the pointer's position, and the
// place a new guideline is dragged out of. A side-by-side split shows one scale per image.

#include <QAction>
#include <QColor>
#include <QCursor>
#include <QPixmap>
#include <QWidget>

namespace Zenfa::GPU {
class FastViewport;
}

namespace Zenfa::DataView {

class ImageWindow;
class ViewOverlays;

// The rulers' colours and their unit (0 pixels, 1 inches, 2 mm, 3 cm, 4 points, 5 picas,
// 6 percent).
struct RulerScheme {
    QColor background{255, 255, 255};
    QColor marks{0, 0, 0};
    QColor mouseMark{136, 136, 136};
    int units = 0;

    // The current style's ruler colours, these defaults where it has none.
    static RulerScheme fromStyle();
};

// Image pixels per unit at the resolution (dots per inch): 1 for pixels and any unknown unit, 0
// for percent, whose size is the image's.
double imagePixelsPerUnit(int units, double resolution);

class Ruler : public QWidget {
    Q_OBJECT
public:
    // orientation 1 horizontal (along the top), 2 vertical (along the left side).
    Ruler(int orientation, ViewOverlays* overlays, QWidget* parent);
    ~Ruler() override;

    void SetWindow(ImageWindow* window) { m_window = window; }
    int Orientation() const { return m_orientation; }
    // The pointer's global position for the mark; (0, 0) for none. Repaints.
    void SetMousePos(const QPoint& global);
    // The scale is painted again at the next paint, which is requested.
    void Invalidate();
    bool IsDirty() const { return m_dirty; }
    bool IsDragging() const { return m_dragging; }
    QAction* UnitAction(int index) const { return index >= 0 && index < 7 ? m_unitActions[index] : nullptr; }
    const QPixmap& Cache() const { return m_cache; }
    const QCursor& HorizontalSplitCursor() const { return m_horizontalSplitCursor; }
    const QCursor& VerticalSplitCursor() const { return m_verticalSplitCursor; }
    // How often the scale was painted (read by tests).
    int ScalePaints() const { return m_scalePaints; }

    void RetranslateUnits();
    // Paints the scale of one viewport into target, starting offset pixels along the ruler.
    static void PaintScale(QPixmap& target, int orientation, GPU::FastViewport* viewport, int offset,
                           ViewOverlays* overlays, const RulerScheme& scheme, double resolutionX,
                           double resolutionY);

public slots:
    void OnActionUnits_triggered();
    void showContextMenu(const QPoint& pos);
    void Rescale();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void release(QMouseEvent* event);

    int m_orientation;
    QPoint m_mousePos;
    QPixmap m_cache;
    bool m_dirty = true;
    ViewOverlays* m_overlays;
    ImageWindow* m_window = nullptr;
    bool m_dragging = false;
    QAction* m_unitActions[7] = {};
    QCursor m_horizontalSplitCursor;
    QCursor m_verticalSplitCursor;
    int m_scalePaints = 0;
};

} // namespace Zenfa::DataView
