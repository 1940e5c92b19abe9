/*
 * Keeps each tone curve in two forms, control points in the unit square and an integer table over
 * the pixel columns, and lets the mouse or the owner edit either. Setters and mouse handlers
 * change one form, UpdateCurveTable brings the table in line, then update() and ChangedByMouse
 * pass the result on. Press, move and release share grabbed, dragging, dragMin, dragMax and
 * nearCurve, so switching the active curve or its mode drops the grab. Rows count up from the
 * bottom edge, in mouse positions, tables and painting alike.
 */
#include "widgets/CurvesWidget.h"

#include "imagebridge/ImageBridge.h"
#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/InterfaceScaling.h"
#include "widgets/CurveModel.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Zenfa::GUI {

namespace {

constexpr float kEpsilon = 1e-6f;
// Tables keep at least this many entries, however small the widget is squeezed.
constexpr int kMinimumArea = 3;

bool near(float a, float b)
{
    return std::fabs(a - b) <= kEpsilon;
}

// The diagonal is the neutral curve; SetCurvePoints treats it like an empty list.
bool isLine(const std::vector<CurvePoint>& p)
{
    return p.size() == 2 && near(p[0].X, 0.0f) && near(p[0].Y, 0.0f) && near(p[1].X, 1.0f) &&
           near(p[1].Y, 1.0f);
}

// Picks arrive from float documents: limited to 0..1, NaN as 0.
float limit01(float v)
{
    // The order of the tests matters: NaN fails v > 0 and lands on 0, while testing v < 1 first
    // would turn it into 1.
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

// The left button is held during a move, and still counts in the release that ends the drag, so
// that the release applies the final position.
bool leftHeld(const QMouseEvent* event)
{
    // Qt leaves the released button out of buttons() during a release, so button() is asked for
    // that case.
    return (event->buttons() & Qt::LeftButton) ||
           (event->type() == QEvent::MouseButtonRelease && event->button() == Qt::LeftButton);
}

} // namespace

CurvesWidget::CurvesWidget(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::StyledPanel);
    // Without tracking, moves arrive only while a button is held, and hover() could not set
    // nearCurve, which a left press needs before it grabs anything.
    setMouseTracking(true);
    penCursor = DataStorage::loadCursor("pen_cursor.png", 2, 19);
}

CurvesWidget::~CurvesWidget()
{
    // The widget owns its curves. They are held by pointer and none is removed earlier, so a
    // pointer from GetCurve outlives later AddCurve calls but not the widget.
    for (Curve* c : curves)
        delete c;
}

int CurvesWidget::AddCurve(const QColor& colour, bool makeActiveCurve)
{
    auto* curve = new Curve;
    curve->pen = QPen(Qt::black, 1, Qt::SolidLine);
    curve->pen.setColor(colour);
    curves.push_back(curve);
    const int index = int(curves.size()) - 1;
    UpdateCurveTable(index);
    if (makeActiveCurve && active != index)
        makeActive(index);
    return index;
}

// A grab is an index into the active curve's points; kept across a switch, it would point into
// another curve's list.
void CurvesWidget::makeActive(int index)
{
    grabbed = -1;
    dragging = false;
    active = index;
    update();
}

void CurvesWidget::SetActiveCurve(int index)
{
    // -1 is accepted and means that no curve is active: activeCurve() then gives null and the
    // mouse handlers leave all curves alone.
    if (index != active && (index == -1 || validIndex(index)))
        makeActive(index);
}

void CurvesWidget::SetCurveVisible(int index, bool visible)
{
    if (!validIndex(index) || curves[std::size_t(index)]->visible == visible)
        return;
    curves[std::size_t(index)]->visible = visible;
    update();
}

void CurvesWidget::SetCurveChanged(int index, bool changed)
{
    if (!validIndex(index))
        return;
    curves[std::size_t(index)]->marked = changed;
    update();
}

void CurvesWidget::SetCurveMode(int index, int mode)
{
    if (!validIndex(index))
        return;
    Curve& curve = *curves[std::size_t(index)];
    if (curve.mode == mode)
        return;
    curve.mode = mode;
    if (index == active)
        grabbed = -1, dragging = false;
    setCursor(mode == 1 ? penCursor : QCursor(Qt::ArrowCursor));
    if (curve.tableFollowsPoints) {
        update();
        emit ChangedByMouse(index);
        return;
    }
    // A freehand table returning to spline mode gets points fitted to it, and is then rebuilt from
    // them, so that the drawn line is the spline and no longer the raw stroke.
    if (mode == 0 && FitCurvePoints(curve.points, curve.table, areaH)) {
        BuildCurveTable(curve.points, curve.table, areaW, areaH);
        curve.tableFollowsPoints = true;
        update();
        emit ChangedByMouse(index);
        return;
    }
    // The fit failed: eleven samples of the freehand table, between the current end points (the
    // line's ends for a curve without points).
    const CurvePoint first = curve.points.empty() ? CurvePoint{0.0f, 0.0f} : curve.points.front();
    const CurvePoint last = curve.points.empty() ? CurvePoint{1.0f, 1.0f} : curve.points.back();
    std::vector<CurvePoint> samples{first};
    const int n = int(curve.table.size());
    // In an area 256 wide, k = 1 reads column 25 and k = 9 column 230; column 25 becomes x =
    // 25/255, about 0.098. The limit n - 1 keeps the read inside a shorter table.
    for (int k = 1; k <= 9 && n > 0; ++k) {
        const int j = std::min(int(float(k) * float(areaW) / 10.0f), n - 1);
        samples.push_back(
            {float(j) / float(areaW - 1), limit01(float(curve.table[std::size_t(j)]) / float(areaH - 1))});
    }
    samples.push_back(last);
    curve.points = samples;
    UpdateCurveTable(index);
    update();
    emit ChangedByMouse(index);
}

// A list equal to the stored one within kEpsilon returns without a signal, so an owner that writes
// the points back from its ChangedByMouse slot does not start a loop.
void CurvesWidget::SetCurvePoints(int index, const std::vector<CurvePoint>& points)
{
    if (!validIndex(index))
        return;
    Curve& curve = *curves[std::size_t(index)];
    if (points.size() < 2 || isLine(points)) {
        // The stored neutral curve may be a short list or the diagonal itself; either way there is
        // nothing new to report.
        if (curve.mode == 0 && (curve.points.size() < 2 || isLine(curve.points)))
            return;
        if (curve.mode == 1 && curve.table.empty())
            return;
        curve.points.clear();
    } else {
        bool same = points.size() == curve.points.size();
        for (std::size_t i = 0; same && i < points.size(); ++i)
            same = near(points[i].X, curve.points[i].X) && near(points[i].Y, curve.points[i].Y);
        if (same)
            return;
        curve.points = points;
    }
    if (index == active)
        grabbed = -1, dragging = false;
    UpdateCurveTable(index);
    update();
    emit ChangedByMouse(index);
}

// Clearing tableFollowsPoints makes these values the master for a pen curve. In spline mode the
// points still win at the next UpdateCurveTable.
void CurvesWidget::SetCurveTable(int index, const std::vector<float>& values)
{
    if (!validIndex(index) || values.empty())
        return;
    Curve& curve = *curves[std::size_t(index)];
    CurveTableFromValues(curve.table, values, areaH);
    curve.tableFollowsPoints = false;
    update();
    emit ChangedByMouse(index);
}

void CurvesWidget::GetCurveTable(int index, std::vector<float>& out) const
{
    // An invalid index empties the output, so that a reused vector does not keep another curve's
    // values.
    out = validIndex(index) ? CurveTableToValues(curves[std::size_t(index)]->table, areaH)
                            : std::vector<float>();
}

CurvesWidget::Curve* CurvesWidget::GetCurve(int index)
{
    return validIndex(index) ? curves[std::size_t(index)] : nullptr;
}

void CurvesWidget::SmoothCurve(int index)
{
    if (!validIndex(index))
        return;
    Curve& curve = *curves[std::size_t(index)];
    // Only a freehand table is smoothed; one built from points would lose the smoothing at its
    // next rebuild.
    if (curve.tableFollowsPoints)
        return;
    SmoothCurveTable(curve.table);
    if (curve.visible)
        update();
    emit ChangedByMouse(index);
}

float CurvesWidget::SetFirstPointX(float x)
{
    return moveEndPoint(true, x);
}

float CurvesWidget::SetLastPointX(float x)
{
    return moveEndPoint(false, x);
}

// Returns the x actually taken, which may differ from the one asked for, or 0 without an active
// curve or points. With the neighbour at 0.3, a first point sent to 0.5 stops at 0.29. Table and
// signal follow only if the point really moved.
float CurvesWidget::moveEndPoint(bool first, float x)
{
    Curve* curve = activeCurve();
    if (!curve || curve->points.empty())
        return 0.0f;
    // An end point stays 0.01 away from its neighbour, inside 0..1; the neighbour's limit gives way
    // to 0 for the first point and wins over 1 for the last.
    const std::vector<CurvePoint>& p = curve->points;
    const std::size_t n = p.size();
    float limited = 0.0f;
    if (first)
        limited = std::max(0.0f, std::min(limit01(x), n > 1 ? p[1].X - 0.01f : 1.0f));
    else
        limited = std::max(n > 1 ? p[n - 2].X + 0.01f : 0.0f, std::min(limit01(x), 1.0f));
    CurvePoint& end = first ? curve->points.front() : curve->points.back();
    if (std::fabs(limited - end.X) > kEpsilon) {
        end.X = limited;
        finishEdit();
    }
    return limited;
}

// Edits the active curve in one of three ways: y within 0..1 moves the point at x or inserts a new
// one, and y outside that range removes the point at x. A point counts as being at x within one
// column, 1/256 for an area 256 wide.
void CurvesWidget::SetCurvePoint(float x, float y)
{
    Curve* curve = activeCurve();
    if (!curve)
        return;
    x = limit01(x);
    // NaN would fail both range tests below and be stored as a coordinate.
    if (std::isnan(y))
        y = 0.0f;
    const bool remove = y < 0.0f || y > 1.0f;
    const float tau = 1.0f / float(areaW);
    std::vector<CurvePoint>& p = curve->points;
    std::size_t i = 0;
    for (; i < p.size(); ++i) {
        if (std::fabs(p[i].X - x) <= tau) {
            if (std::fabs(p[i].Y - y) <= tau)
                return;
            if (remove)
                p.erase(p.begin() + std::ptrdiff_t(i));
            else
                p[i].Y = y;
            finishEdit();
            return;
        }
        // The points are in order of X, so the first one beyond x marks the place for the
        // insertion.
        if (p[i].X > x)
            break;
    }
    if (remove)
        return;
    p.insert(p.begin() + std::ptrdiff_t(i), CurvePoint{x, y});
    finishEdit();
}

void CurvesWidget::finishEdit()
{
    // The edit may have shifted the indices, so the grab goes before UpdateCurveTable could try to
    // follow it.
    grabbed = -1;
    dragging = false;
    UpdateCurveTable(active);
    update();
    emit ChangedByMouse(active);
}

float CurvesWidget::ValueAt(float x) const
{
    const Curve* curve = activeCurve();
    if (!curve || curve->table.empty() || areaH < 2)
        return 0.0f;
    const int n = int(curve->table.size());
    // With 256 entries, x = 0.5 reads column 127; a row of 51 there, in an area 256 high, gives
    // 51/255 = 0.2.
    const int i = std::clamp(int(float(n - 1) * limit01(x)), 0, n - 1);
    return float(curve->table[std::size_t(i)]) / float(areaH - 1);
}

void CurvesWidget::SetBackground(const QPixmap& image)
{
    background = image;
    update();
}

void CurvesWidget::SetMarkerShape(int shape)
{
    markerShape = shape;
}

QSize CurvesWidget::sizeHint() const
{
    const int fw = frameWidth();
    // Asks for a 256 x 256 drawing area inside the frame, the size areaW and areaH start with.
    return {256 + 2 * fw, 256 + 2 * fw};
}

int CurvesWidget::heightForWidth(int w) const
{
    return w;
}

// Converts to columns and rows of the drawing area: at height 258 with a frame of 1, widget y = 1
// is row 255 and y = 256 is row 0. Nothing is limited here, so positions over the frame or outside
// give negative or too large values, and the callers check the range.
void CurvesWidget::UpdateMousePos(const QMouseEvent* event)
{
    const int fw = frameWidth();
    const int c = qRound(event->localPos().x()) - fw;
    const int r = (height() - 1) - fw - qRound(event->localPos().y());
    if (c != mouseC || r != mouseR) {
        mouseC = c;
        mouseR = r;
        emit MousePosChanged(QPoint(c, r));
    }
}

// The index must be valid. Spline curves put their points in order before the table is built; pen
// curves rebuild from the points only while tableFollowsPoints is set, and otherwise keep the
// freehand table, rescaled when the height has changed.
void CurvesWidget::UpdateCurveTable(int index)
{
    Curve& curve = *curves[std::size_t(index)];
    // The grabbed point is followed through the sort by its value.
    const bool follow = index == active && grabbed >= 0 && grabbed < int(curve.points.size());
    const CurvePoint held = follow ? curve.points[std::size_t(grabbed)] : CurvePoint{};
    if (curve.mode == 0) {
        NormalizeCurvePoints(curve);
        BuildCurveTable(curve.points, curve.table, areaW, areaH);
    } else if (curve.tableFollowsPoints) {
        // A pen curve not drawn on yet still shows its spline.
        BuildCurveTable(curve.points, curve.table, areaW, areaH);
    } else if (previousH >= 1 && previousH != areaH) {
        curve.table = ResampleCurveTable(curve.table, previousH, areaW, areaH);
    }
    if (follow) {
        // The comparison is exact; a point that normalising altered or dropped is not found again,
        // and the grab ends.
        grabbed = -1;
        for (std::size_t i = 0; i < curve.points.size(); ++i)
            if (curve.points[i].X == held.X && curve.points[i].Y == held.Y) {
                grabbed = int(i);
                break;
            }
    }
}

// Returns the point that a press at this column and row would grab, or -1. On a hit it also sets
// dragMin and dragMax, the columns the point may move between; hover() calls it too, but only when
// no drag is running.
int CurvesWidget::HitTest(int c, int r)
{
    const Curve* curve = activeCurve();
    if (!curve || curve->points.size() < 2)
        return -1;
    const std::vector<CurvePoint>& p = curve->points;
    const int last = int(p.size()) - 1;
    const float w = float(areaW);
    // Beside the curve's ends the end point is hit whatever the row: with the first point at 0.2
    // and a width of 256, columns 0 to 51 grab it.
    if (c >= 0 && float(c) < p[0].X * w) {
        dragMin = 0;
        dragMax = int(w * p[1].X - 1.0f);
        return 0;
    }
    if (float(c) > p[std::size_t(last)].X * w && c < areaW) {
        dragMin = int(w * p[std::size_t(last) - 1].X + 1.0f);
        dragMax = areaW - 1;
        return last;
    }
    const double rho = 5.0 * Zenfa::Style::uiScale();
    int hit = -1;
    // Starting at the squared radius lets best serve as the limit too: at scale 1 a point exactly
    // 5 pixels away is missed. On a tie the lower index stays.
    double best = rho * rho;
    for (int i = 0; i <= last; ++i) {
        const double dx = double(p[std::size_t(i)].X) * (areaW - 1) - c;
        const double dy = double(p[std::size_t(i)].Y) * (areaH - 1) - r;
        const double d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            hit = i;
        }
    }
    if (hit < 0)
        return -1;
    // The point is kept a column clear of its neighbours: between 0.25 and 0.5 at width 256 it may
    // use columns 65 to 127.
    dragMin = hit == 0 ? 0 : int(w * p[std::size_t(hit) - 1].X + 1.0f);
    dragMax = hit == last ? areaW - 1 : int(w * p[std::size_t(hit) + 1].X - 1.0f);
    return hit;
}

// Moves the point under the mouse to the mouse position, or inserts a new one there. Needs an
// active curve and leaves grabbed and the drag limits set for the moves that follow.
void CurvesWidget::GrabPoint()
{
    Curve& curve = *activeCurve();
    const CurvePoint p{float(mouseC) / float(areaW - 1), float(mouseR) / float(areaH - 1)};
    const int hit = HitTest(mouseC, mouseR);
    if (hit >= 0) {
        curve.points[std::size_t(hit)] = p;
        grabbed = hit;
        return;
    }
    std::vector<CurvePoint>& points = curve.points;
    // Inserting before the first larger X keeps the list in order; a point with an equal X stays
    // in front.
    const auto at =
        std::find_if(points.begin(), points.end(), [&](const CurvePoint& q) { return q.X > p.X; });
    const auto inserted = points.insert(at, p);
    grabbed = int(inserted - points.begin());
    const float w = float(areaW);
    // HitTest found nothing and left the limits of some earlier hit, so they are worked out for
    // the new point.
    dragMin = grabbed > 0 ? int(w * points[std::size_t(grabbed) - 1].X + 1.0f) : 0;
    dragMax =
        grabbed + 1 < int(points.size()) ? int(w * points[std::size_t(grabbed) + 1].X - 1.0f) : areaW - 1;
}

// Sets nearCurve, the condition for a left press to act, along with the cursor that announces it:
// one shape for grabbing a point, another for inserting one.
void CurvesWidget::hover()
{
    const Curve* curve = activeCurve();
    if (curve && mouseC > 0 && mouseC < areaW - 1 && mouseR > 0 && mouseR < areaH - 1) {
        const int rho = qRound(15 * Zenfa::Style::uiScale());
        const int n = int(curve->table.size());
        nearCurve = false;
        // At scale 1 a mouse at column 100, row 80 looks for a table row of 65 to 94 in columns 85
        // to 114. Searching several columns also catches steep parts of the curve.
        for (int j = std::max(0, mouseC - rho); j < std::min(mouseC + rho, n) && !nearCurve; ++j) {
            const int t = curve->table[std::size_t(j)];
            nearCurve = t >= mouseR - rho && t < mouseR + rho;
        }
        if (nearCurve) {
            setCursor(HitTest(mouseC, mouseR) >= 0 ? Qt::SizeAllCursor : Qt::CrossCursor);
            return;
        }
    }
    nearCurve = false;
    setCursor(Qt::ArrowCursor);
}

// Leaves the table stale; each caller runs UpdateCurveTable afterwards.
void CurvesWidget::removeGrabbedPoint()
{
    Curve& curve = *activeCurve();
    if (grabbed >= 0 && grabbed < int(curve.points.size()))
        curve.points.erase(curve.points.begin() + grabbed);
    grabbed = -1;
}

void CurvesWidget::mousePressEvent(QMouseEvent* event)
{
    Curve* curve = activeCurve();
    if (!curve)
        return;
    UpdateMousePos(event);
    penDown = true;
    if (curve->mode == 1) {
        // The table is indexed by column, so its length is checked as well as the area.
        if (QRect(0, 0, areaW, areaH).contains(mouseC, mouseR) && mouseC < int(curve->table.size())) {
            curve->table[std::size_t(mouseC)] = mouseR;
            curve->tableFollowsPoints = false;
            const int x = qRound(event->localPos().x());
            update(QRect(x - 1, drawingRect.top(), 3, areaH));
            if (penTimer < 0)
                penTimer = startTimer(penTick, Qt::CoarseTimer);
            penChanged = false;
            // A press without any move counts as a finished change, which the next tick or the
            // release reports.
            penPending = true;
        }
        return;
    }
    changed = false;
    if (event->button() == Qt::RightButton) {
        const int hit = HitTest(mouseC, mouseR);
        // The end points cannot be removed, nor can any point while another is grabbed. The signal
        // waits for the release, which looks at changed.
        if (hit > 0 && grabbed < 0 && hit < int(curve->points.size()) - 1) {
            curve->points.erase(curve->points.begin() + hit);
            changed = true;
        }
    } else if (event->button() == Qt::LeftButton) {
        if (!nearCurve)
            return;
        // Asked before GrabPoint, which may insert a point and so make every later test a hit.
        const bool existing = HitTest(mouseC, mouseR) >= 0;
        GrabPoint();
        changed = !existing;
        dragging = true;
    } else {
        return;
    }
    UpdateCurveTable(active);
    update();
}

// Fills all columns between two mouse positions, as a quick stroke skips some. From (10, 20) to
// (14, 40) columns 10 to 14 get rows 20, 25, 30, 35 and 40; strokes to the left work the same with
// step -1.
void CurvesWidget::DrawPenLine(QPoint from, QPoint to)
{
    std::vector<int>& t = activeCurve()->table;
    const int n = int(t.size());
    // Equal columns would make span 0 and divide by it below. This write is not range checked: the
    // caller has compared the column with the table's size.
    if (from.x() == to.x()) {
        t[std::size_t(to.x())] = to.y();
        return;
    }
    const int step = to.x() > from.x() ? 1 : -1;
    const float span = float(to.x() - from.x());
    for (int i = from.x();; i += step) {
        if (i >= 0 && i < n)
            t[std::size_t(i)] = int(float(i - from.x()) / span * float(to.y() - from.y()) + float(from.y()));
        if (i == to.x())
            break;
    }
}

void CurvesWidget::mouseMoveEvent(QMouseEvent* event)
{
    Curve* curve = activeCurve();
    if (!curve)
        return;
    // Must be read before UpdateMousePos overwrites it, since the pen line starts here.
    const QPoint old(mouseC, mouseR);
    UpdateMousePos(event);
    const QPoint now(mouseC, mouseR);
    if (curve->mode == 1) {
        const QRect area(0, 0, areaW, areaH);
        if (penDown && area.contains(old) && area.contains(now) && now.x() < int(curve->table.size())) {
            curve->tableFollowsPoints = false;
            DrawPenLine(old, now);
            update();
            penChanged = true;
        }
        return;
    }
    if (dragging && grabbed >= 0 && leftHeld(event)) {
        const int last = int(curve->points.size()) - 1;
        CurvePoint& p = curve->points[std::size_t(grabbed)];
        const float fw = float(areaW - 1);
        const float fh = float(areaH - 1);
        // An inner point pulled to the border of the area or beyond is removed, which ends the
        // drag; an end point is held at the border instead.
        if (grabbed > 0 && grabbed < last) {
            if (mouseC > 0 && mouseC < areaW - 1 && mouseR > 0 && mouseR < areaH - 1) {
                p = {float(std::max(dragMin, std::min(mouseC, dragMax))) / fw, float(mouseR) / fh};
            } else {
                removeGrabbedPoint();
                dragging = false;
            }
        } else {
            p = {float(std::max(dragMin, std::min(mouseC, dragMax))) / fw,
                 float(std::max(0, std::min(mouseR, areaH - 1))) / fh};
        }
        changed = true;
        UpdateCurveTable(active);
        update();
        emit ChangedByMouse(active);
        return;
    }
    // The drag ended without a release here, because the button is no longer held or the grabbed
    // point was lost.
    if (dragging) {
        dragging = false;
        grabbed = -1;
    }
    hover();
}

void CurvesWidget::mouseReleaseEvent(QMouseEvent* event)
{
    penDown = false;
    Curve* curve = activeCurve();
    if (!curve)
        return;
    // Applies the final position first; for a pen stroke this may still add a line and set
    // penChanged.
    mouseMoveEvent(event);
    if (curve->mode == 1) {
        if (penTimer >= 0) {
            killTimer(penTimer);
            penTimer = -1;
        }
        if (penChanged || penPending)
            emit ChangedByMouse(active);
        penChanged = penPending = false;
        update();
        return;
    }
    if (event->button() == Qt::RightButton) {
        if (changed)
            emit ChangedByMouse(active);
    } else if (event->button() == Qt::LeftButton && dragging) {
        const int last = int(curve->points.size()) - 1;
        if (grabbed > 0 && grabbed < last) {
            const std::vector<CurvePoint>& p = curve->points;
            const float x = p[std::size_t(grabbed)].X;
            // An inner point has to lie strictly between its neighbours, or two points would share
            // an x.
            if (!(x > p[std::size_t(grabbed) - 1].X && x < p[std::size_t(grabbed) + 1].X))
                removeGrabbedPoint();
        }
        dragging = false;
        grabbed = -1;
        UpdateCurveTable(active);
        update();
        emit ChangedByMouse(active);
    }
}

// An inner point still grabbed when the mouse leaves is removed, like one dragged out of the area.
// Clearing nearCurve makes the next left press wait for a new hover.
void CurvesWidget::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    Curve* curve = activeCurve();
    if (curve && grabbed > 0 && curve->mode == 0 && grabbed < int(curve->points.size()) - 1) {
        removeGrabbedPoint();
        UpdateCurveTable(active);
        update();
        emit ChangedByMouse(active);
    }
    grabbed = -1;
    dragging = false;
    nearCurve = false;
}

void CurvesWidget::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != penTimer || penTimer < 0) {
        QFrame::timerEvent(event);
        return;
    }
    // A tick after a move only turns penChanged into penPending; the first tick without a move in
    // between reports. At 200 ms a resting pen is thus reported 200 to 400 ms after its last move.
    if (penChanged) {
        penChanged = false;
        penPending = true;
    } else if (penPending) {
        if (activeCurve())
            emit ChangedByMouse(active);
        penPending = false;
    }
}

void CurvesWidget::resizeEvent(QResizeEvent* event)
{
    // Saved before the new size is set: UpdateCurveTable compares the two heights to decide
    // whether a freehand table needs rescaling.
    previousW = areaW;
    previousH = areaH;
    QFrame::resizeEvent(event);
    const int fw = frameWidth();
    areaW = std::max(kMinimumArea, event->size().width() - 2 * fw);
    areaH = std::max(kMinimumArea, event->size().height() - 2 * fw);
    // QRect includes both corners, hence the - 1 to get exactly areaW by areaH pixels.
    drawingRect = QRect(QPoint(fw, fw), QPoint(fw + areaW - 1, fw + areaH - 1));
    for (int i = 0; i < int(curves.size()); ++i)
        UpdateCurveTable(i);
    emit Resized();
}

void CurvesWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    const int fw = frameWidth();
    QPainter painter(this);
    painter.save();
    // The clip is set in widget coordinates, so it comes before the translation and the flip.
    painter.setClipRect(drawingRect);
    if (!background.isNull()) {
        const QRect target = event->rect() & drawingRect;
        // The image is not scaled; its top left pixel belongs at the corner of the drawing area,
        // so the source is shifted back by the frame.
        painter.drawPixmap(target, background, target.translated(-fw, -fw));
    }
    gridPen.setColor(Zenfa::Style::customColor(Zenfa::Style::ChartGrid, QColor(0xbbbbbb)));
    // From here on the origin is the bottom left pixel and y grows upwards, so table rows are
    // drawn as they are.
    painter.translate(fw, fw + areaH - 1);
    painter.scale(1, -1);
    DrawGrid(painter);
    // The repainted columns of the drawing area, one more on each side for the joining segments.
    const QRect area(event->rect().left() - fw - 1, 0, event->rect().width() + 2, areaH);
    // The active curve is left for last and lies on top of the others.
    for (int i = 0; i < int(curves.size()); ++i)
        if (i != active)
            DrawCurve(painter, *curves[std::size_t(i)], false, area);
    if (const Curve* curve = activeCurve())
        DrawCurve(painter, *curve, true, area);
    painter.restore();
}

// At width 256 with 4 columns the solid lines fall on 64, 128 and 192, the faint ones on 32, 96,
// 160 and 224, and the dashed ones on 16, 48, 80 and so on.
void CurvesWidget::DrawGrid(QPainter& painter)
{
    const QPen savedPen = painter.pen();
    const qreal savedOpacity = painter.opacity();
    const float sx = float(areaW) / float(gridColumns);
    const float sy = float(areaH) / float(gridRows);
    const auto lines = [&](float start, float step) {
        for (int k = 0;; ++k) {
            const int x = int((start + float(k) * step) * sx);
            if (x >= areaW - 1)
                break;
            painter.drawLine(x, 0, x, areaH - 1);
        }
        for (int k = 0;; ++k) {
            const int y = int((start + float(k) * step) * sy);
            if (y >= areaH - 1)
                break;
            painter.drawLine(0, y, areaW - 1, y);
        }
    };
    painter.setOpacity(1.0);
    painter.setPen(gridPen);
    lines(1.0f, 1.0f);
    painter.setOpacity(0.4);
    lines(0.5f, 1.0f);
    QPen dashed(gridPen);
    dashed.setStyle(Qt::DashLine);
    painter.setPen(dashed);
    lines(0.25f, 0.5f);
    painter.setPen(savedPen);
    painter.setOpacity(savedOpacity);
}

void CurvesWidget::DrawCurve(QPainter& painter, const Curve& curve, bool isActive, const QRect& area)
{
    if (!curve.visible || curve.table.empty())
        return;
    // A copy, so that the fading of inactive curves does not reach the stored colour.
    QPen pen = curve.pen;
    if (!isActive) {
        QColor colour = pen.color();
        colour.setAlphaF(0.5);
        pen.setColor(colour);
    }
    painter.setPen(pen);
    const int n = int(curve.table.size());
    const int from = std::max(0, area.left());
    // Each segment joins column i to i + 1, so the last one starts at n - 2.
    const int to = std::min(n - 2, area.right());
    for (int i = from; i <= to; ++i)
        painter.drawLine(i, curve.table[std::size_t(i)], i + 1, curve.table[std::size_t(i) + 1]);
    if (!isActive || curve.mode != 0)
        return;
    for (const CurvePoint& p : curve.points)
        DrawMarker(painter, int(float(areaW - 1) * p.X), int(float(areaH - 1) * p.Y));
}

void CurvesWidget::DrawMarker(QPainter& painter, int x, int y)
{
    // Markers grow with the interface: at scale 1 the circle and the square span 4 pixels and the
    // cross reaches 4 to each side. Other shape values draw none.
    const int s = int(2 * Zenfa::Style::uiScale());
    switch (markerShape) {
    case 1:
        painter.drawEllipse(x - s, y - s, 2 * s, 2 * s);
        break;
    case 2:
        painter.drawRect(x - s, y - s, 2 * s, 2 * s);
        break;
    case 3:
        painter.drawLine(x - 2 * s, y, x + 2 * s, y);
        painter.drawLine(x, y - 2 * s, x, y + 2 * s);
        break;
    default:
        break;
    }
}

} // namespace Zenfa::GUI
