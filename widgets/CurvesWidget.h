#pragma once
// The square tone-curve editor: any number of curves over a three-level grid and an optional
// background (the histogram of the panel that owns it). The active curve is edited with the
// mouse: in spline mode its control points are grabbed, inserted, dragged and removed; in pen mode
// its table is drawn freehand, and the change is reported once the pen rests for a tick of a
// 200 ms timer, or at the release.

#include "pixels/CurveSpline.h"

#include <QCursor>
#include <QFrame>
#include <QPen>
#include <QPixmap>

#include <vector>

namespace Zenfa::GUI {

using DataStorage::CurvePoint;

class CurvesWidget : public QFrame {
    Q_OBJECT

public:
    // One curve: control points in the unit square and a table of one row per column of the
    // drawing area. In spline mode, or when tableFollowsPoints is set, the table is built from the
    // points; otherwise the freehand table is the master.
    struct Curve {
        std::vector<CurvePoint> points;
        std::vector<int> table;
        int mode = 0; // 0 spline, 1 pen
        bool visible = true;
        // Set by the owner for a curve that differs from its source; drawing does not read it.
        bool marked = false;
        bool tableFollowsPoints = true;
        QPen pen;
    };

    explicit CurvesWidget(QWidget* parent = nullptr);
    ~CurvesWidget() override;
    CurvesWidget(const CurvesWidget&) = delete;
    CurvesWidget& operator=(const CurvesWidget&) = delete;

    int AddCurve(const QColor& colour, bool makeActive);
    void SetActiveCurve(int index);
    int ActiveCurve() const { return active; }
    int CurveCount() const { return int(curves.size()); }
    void SetCurveVisible(int index, bool visible);
    void SetCurveChanged(int index, bool changed);
    bool CurveChanged(int index) const { return validIndex(index) && curves[std::size_t(index)]->marked; }
    void SetCurveMode(int index, int mode);
    void SetCurvePoints(int index, const std::vector<CurvePoint>& points);
    void SetCurveTable(int index, const std::vector<float>& values);
    void GetCurveTable(int index, std::vector<float>& out) const;
    Curve* GetCurve(int index);
    void SmoothCurve(int index);
    float SetFirstPointX(float x);
    float SetLastPointX(float x);
    void SetCurvePoint(float x, float y);
    float ValueAt(float x) const;
    void SetBackground(const QPixmap& image);
    void SetMarkerShape(int shape);

    // The drawing area in pixels: never below 3 x 3, so that tables keep at least 3 entries.
    int AreaWidth() const { return areaW; }
    int AreaHeight() const { return areaH; }
    // The id of the running pen timer, -1 when none, and its interval (200 ms): a test lengthens
    // the interval and delivers the ticks itself.
    int PenTimerId() const { return penTimer; }
    void SetPenTickInterval(int ms) { penTick = ms; }

    QSize sizeHint() const override;
    int heightForWidth(int w) const override;

signals:
    void MousePosChanged(QPoint newMousePos);
    void ChangedByMouse(int curve);
    void Resized();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool validIndex(int index) const { return index >= 0 && index < int(curves.size()); }
    Curve* activeCurve() const { return validIndex(active) ? curves[std::size_t(active)] : nullptr; }
    void makeActive(int index);
    void UpdateMousePos(const QMouseEvent* event);
    void UpdateCurveTable(int index);
    int HitTest(int c, int r);
    void GrabPoint();
    void hover();
    void removeGrabbedPoint();
    float moveEndPoint(bool first, float x);
    // Rebuilds the active curve's table after an edit of its points, repaints and reports it.
    void finishEdit();
    void DrawPenLine(QPoint from, QPoint to);
    void DrawGrid(class QPainter& painter);
    void DrawCurve(QPainter& painter, const Curve& curve, bool isActive, const QRect& area);
    void DrawMarker(QPainter& painter, int x, int y);

    int dragMin = 0, dragMax = 0;
    int areaW = 256, areaH = 256;
    QRect drawingRect;
    int previousW = 0, previousH = 0;
    int gridColumns = 4, gridRows = 4;
    QPen gridPen;
    int mouseC = 0, mouseR = 0;
    bool dragging = false;
    bool changed = false;
    bool nearCurve = false;
    // Index of the grabbed point in the active curve's list, -1 when none.
    int grabbed = -1;
    bool penDown = false;
    int penTimer = -1;
    int penTick = 200;
    bool penChanged = false;
    bool penPending = false;
    int markerShape = 1;
    QPixmap background;
    int active = -1;
    std::vector<Curve*> curves;
    QCursor penCursor;
};

} // namespace Zenfa::GUI
