/*
 * Paints a measuring scale along the image window and starts guideline drags from it. The scale
 * goes into a cached pixmap, which paintEvent rebuilds through PaintScale once Invalidate has
 * marked it dirty; the pointer mark is drawn over the cache, so moving the pointer needs no new
 * scale. Units, origin and resolution come from the overlays object, where the context menu also
 * stores the chosen unit. A drag gives the window a temporary tool and then forwards the press,
 * moves and release to the window.
 */
#include "view/Ruler.h"

#include "application/ZenfaApplication.h"
#include "display/FastViewport.h"
#include "frame/MeasureUnits.h"
#include "stylecolors/CustomColor.h"
#include "styles/InterfaceScaling.h"
#include "styles/StyleIcons.h"
#include "styles/StyleRegistry.h"
#include "view/ForwardedInput.h"
#include "view/ImageWindow.h"
#include "view/MultiViewport.h"
#include "view/ViewOverlays.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace Zenfa::DataView {

namespace {

// An entry is a label interval with its divisions: {6, 2, 3} puts a label every 6 units, a medium
// tick every 3 and a small one every 1. Values must ascend, since chooseStep keeps the last entry
// that fits.
struct StepEntry {
    int value;
    int a; // medium ticks per label interval, the label tick included
    int b; // small ticks per medium interval
};

constexpr StepEntry kPointSteps[] = {{1, 1, 1},  {3, 3, 1},   {6, 2, 3},   {12, 2, 2},  {36, 3, 4},
                                     {72, 2, 3}, {144, 2, 2}, {360, 5, 2}, {720, 2, 5}, {1440, 2, 5}};
constexpr StepEntry kPicaSteps[] = {{1, 4, 3},  {3, 3, 4},  {6, 2, 3},  {12, 2, 2},
                                    {30, 5, 2}, {60, 2, 5}, {120, 2, 5}};
constexpr StepEntry kCommonSteps[] = {{1, 1, 1}, {2, 2, 1}, {5, 5, 1}, {10, 2, 5}, {20, 2, 5}, {50, 5, 2}};

// Picks the largest interval not above n, after dividing n by ten until it is within the table's
// limit. For the common steps that limit is 100, so n = 700 becomes 70 with power 10, and the
// entry 50 stands for 500. An n below 1 leaves found null.
template <std::size_t N>
void chooseStep(const StepEntry (&table)[N], double n, const StepEntry*& found, double& power)
{
    // Ten times the third entry from the end.
    const double top = 10.0 * table[N - 3].value;
    power = 1.0;
    while (n > top) {
        n = std::floor(n / 10.0);
        power *= 10.0;
    }
    found = nullptr;
    for (const StepEntry& e : table)
        if (e.value <= n)
            found = &e;
}

QPen marksPen(const QColor& colour)
{
    QPen pen(colour, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    return pen;
}

QRect corners(int x0, int y0, int x1, int y1)
{
    return QRect(QPoint(x0, y0), QPoint(x1, y1));
}

} // namespace

// Gives the image pixels in one unit for a resolution per inch: at 300, unit 2 (millimetres) gives
// about 11.81 and unit 4 (points) about 4.17. Unit 6 returns 0 because a percentage depends on the
// image's size, so PaintScale works it out itself.
double imagePixelsPerUnit(int units, double resolution)
{
    switch (units) {
    case 1:
        return resolution;
    case 2:
        return resolution / 25.4;
    case 3:
        return resolution / 2.54;
    case 4:
        return resolution / 72.0;
    case 5:
        return resolution / 6.0;
    case 6:
        return 0.0;
    default:
        return 1.0;
    }
}

RulerScheme RulerScheme::fromStyle()
{
    RulerScheme s;
    s.background = Style::customColor(49, QColor(255, 255, 255));
    s.marks = Style::customColor(50, QColor(0, 0, 0));
    s.mouseMark = Style::customColor(51, QColor(136, 136, 136));
    return s;
}

Ruler::Ruler(int orientation, ViewOverlays* overlays, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_overlays(overlays)
{
    for (int i = 0; i < 7; ++i) {
        m_unitActions[i] = new QAction(this);
        m_unitActions[i]->setCheckable(true);
        // The index doubles as the unit number of imagePixelsPerUnit and the scheme, so the order
        // of the actions matters.
        m_unitActions[i]->setData(i);
        connect(m_unitActions[i], &QAction::triggered, this, &Ruler::OnActionUnits_triggered);
    }
    RetranslateUnits();
    Rescale();
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &Ruler::showContextMenu);
    if (ZenfaApplication* app = zenfaApp())
        connect(app, &ZenfaApplication::styleScaleChanged, this, &Ruler::Rescale);
}

Ruler::~Ruler() = default;

void Ruler::RetranslateUnits()
{
    for (int i = 0; i < 7; ++i)
        m_unitActions[i]->setText(unitName(i));
}

void Ruler::Rescale()
{
    // The cursors are rendered at the interface scale.
    m_horizontalSplitCursor = Style::cursorFromResource("split_hor_cursor.svg", -1, -1, QSize(-1, -1));
    m_verticalSplitCursor = Style::cursorFromResource("split_ver_cursor.svg", -1, -1, QSize(-1, -1));
}

void Ruler::SetMousePos(const QPoint& global)
{
    m_mousePos = global;
    update();
}

void Ruler::Invalidate()
{
    m_dirty = true;
    update();
}

void Ruler::showContextMenu(const QPoint& pos)
{
    QMenu menu(this);
    const int units = m_overlays->GetRulerScheme().units;
    for (int i = 0; i < 7; ++i) {
        m_unitActions[i]->setChecked(i == units);
        menu.addAction(m_unitActions[i]);
    }
    menu.exec(mapToGlobal(pos));
}

void Ruler::OnActionUnits_triggered()
{
    auto* action = qobject_cast<QAction*>(sender());
    if (!action)
        return;
    m_overlays->SetRulerUnits(action->data().toInt());
}

void Ruler::paintEvent(QPaintEvent*)
{
    if (!m_window)
        return;
    const RulerScheme scheme = m_overlays->GetRulerScheme();
    if (m_dirty) {
        m_cache = QPixmap(size());
        m_cache.fill(Qt::transparent);
        MultiViewport* pair = m_window->GetMultiViewport();
        const int mode = pair ? pair->GetSplitMode() : 0;
        const bool swapped = pair && pair->IsSplitSwapped();
        const auto resolution = m_overlays->GetResolution();
        GPU::FastViewport* first = nullptr;
        GPU::FastViewport* second = nullptr;
        // A second scale is needed only when the panes follow each other along this ruler:
        // direction 0 for the horizontal ruler, any other for the vertical one. Otherwise one
        // scale serves both panes. Modes 2 and 3 are read from the pair, so it cannot be null in
        // this branch.
        if (mode == 2 || mode == 3) {
            first = m_window->GetViewport(swapped ? 0 : 1);
            const int direction = pair->GetSplitDirection();
            if ((direction == 0 && m_orientation == 1) || (direction != 0 && m_orientation == 2))
                second = m_window->GetViewport(swapped ? 1 : 0);
        } else {
            first = m_window->GetViewport(pair ? pair->GetTabbedIndex() : 0);
        }
        if (first) {
            PaintScale(m_cache, m_orientation, first, 0, m_overlays, scheme, resolution.first,
                       resolution.second);
            if (second) {
                const ISize s = first->GetSize();
                const int offset = (m_orientation == 1 ? s.width : s.height) + 3;
                PaintScale(m_cache, m_orientation, second, offset, m_overlays, scheme, resolution.first,
                           resolution.second);
            }
        }
        ++m_scalePaints;
        m_dirty = false;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
    painter.setPen(marksPen(scheme.mouseMark));
    // The pointer is kept in screen coordinates and mapped at paint time, so the mark stays right
    // when the widget moves. A screen coordinate of 0 along the ruler draws no mark.
    const QPoint p = mapFromGlobal(m_mousePos);
    if (m_orientation == 1 && m_mousePos.x() != 0)
        painter.drawLine(p.x(), 0, p.x(), height() - 1);
    else if (m_orientation == 2 && m_mousePos.y() != 0)
        painter.drawLine(0, p.y(), width() - 1, p.y());
}

void Ruler::PaintScale(QPixmap& target, int orientation, GPU::FastViewport* viewport, int offset,
                       ViewOverlays* overlays, const RulerScheme& scheme, double resolutionX,
                       double resolutionY)
{
    if (!viewport || !overlays)
        return;
    const bool horizontal = orientation == 1;
    const ISize image = viewport->GetBaseImageSize();
    const ISize vs = viewport->GetSize();
    const IPoint origin = overlays->GetOrigin();
    double z, E, F, O;
    // E and F are the image's edges in the viewport, and O is the distance from the near edge to
    // the ruler's zero, scaled by the zoom. Without an image the viewport's own extent is used at
    // zoom 1.
    if (!image.isEmpty()) {
        z = viewport->GetZoom();
        const IRect r = viewport->ImageRectToViewport(IRect(0, 0, image.width, image.height));
        E = horizontal ? r.left : r.top;
        F = horizontal ? r.right : r.bottom;
        O = (horizontal ? origin.x : origin.y) * z;
    } else {
        z = 1.0;
        E = 0.0;
        F = horizontal ? vs.width : vs.height;
        O = horizontal ? origin.x : origin.y;
    }
    const int units = scheme.units;
    const double R = horizontal ? resolutionX : resolutionY;
    // One percent is a hundredth of the image's extent on screen, so 800 pixels give 8 per unit;
    // an extent of zero falls back to 1.
    const double u =
        units == 6 ? (std::fabs(F - E) <= 1e-6 ? 1.0 : (F - E) * 0.01) : z * imagePixelsPerUnit(units, R);
    // A resolution of 0 (or any unit without a size on screen) has no scale to draw.
    if (!std::isfinite(u) || u <= 0.0)
        return;
    const double s = Style::uiScale();
    // Counted in doubles: a tiny unit spans more units than an int holds.
    const double n = std::trunc(70.0 / (u / s));
    // n is how many units fit in 70 scaled pixels, which limits the label spacing unless a single
    // unit is wider. With u = 2 and scale 1, n is 35 and the common steps give 20: labels 40
    // pixels apart, medium ticks 20 and small ones 4.
    const StepEntry* entry = nullptr;
    double power = 1.0;
    if (units == 4)
        chooseStep(kPointSteps, n, entry, power);
    else if (units == 5)
        chooseStep(kPicaSteps, n, entry, power);
    else
        chooseStep(kCommonSteps, n, entry, power);
    int a = 1, b = 1;
    // At a step of one unit the divisions follow the unit: quarters and sixteenths of an inch,
    // halves and tenths of metric units, quarters and twelfths of a pica. Other units get no ticks
    // between labels.
    if (!entry || entry->value == 1) {
        if (units == 1) {
            a = 4;
            b = 4;
        } else if (units == 2 || units == 3) {
            a = 2;
            b = 5;
        } else if (units == 5) {
            a = 4;
            b = 3;
        }
    } else {
        a = entry->a;
        b = entry->b;
    }
    const double step = (entry ? entry->value : 1) * power;
    const double d = u * step;
    if (!std::isfinite(d) || d <= 0.0)
        return;
    const int f = int(10 * s);
    const int m = int(4 * s);
    const int k = int(3 * s);
    const double d1 = d / a;
    const double d2 = d1 / b;
    const bool smallTicks = !(d2 <= 3.5 || b < 2);

    QPainter painter(&target);
    QFont font = painter.font();
    font.setPixelSize(std::max(1, f));
    painter.setFont(font);
    const int W = target.width();
    const int H = target.height();
    const int V = horizontal ? vs.width : vs.height;
    const int o = offset;
    // Only the first pass may fill the whole ruler; on the second this would erase the first
    // pane's scale.
    if (Style::isModernStyle() && o == 0)
        painter.fillRect(QRect(0, 0, W, H), scheme.background);
    // The clip keeps ticks and labels out of the other pane. The fill stops one pixel short of the
    // ruler's edge, so the second pass leaves the edge line drawn by the first.
    if (horizontal) {
        painter.setClipRect(corners(o, 0, V + o, H - 1));
        painter.fillRect(corners(o, 0, V + o, H - 2), scheme.background);
    } else {
        painter.setClipRect(corners(0, o, W - 1, V + o));
        painter.fillRect(corners(0, o, W - 2, V + o), scheme.background);
    }
    painter.setPen(marksPen(scheme.marks));
    // B is where zero falls in the pane. The loop starts before the pane's edge so that the ticks
    // of a partly visible interval still appear: B = 100, u = 2 and step 20 give v = -60 and q =
    // -19.
    const double B = E + O;
    double v = -(std::trunc(B / u / step) + 1) * step;
    double q = v * u + B + 1;
    const QFontMetrics metrics(painter.font());
    // The second condition ends the loop when d is too small to change q in floating point; q
    // would then never reach the end.
    for (; q < V + 1 && q + d > q; q += d, v += step) {
        const int t = int(q + o);
        // Distances count up on both sides of zero, so -60 is labelled 60.
        const QString label = QString::number(std::fabs(v), 'f', 0);
        if (horizontal) {
            painter.drawLine(t, 0, t, H - 1);
            painter.drawText(QPoint(int(t + 2.5), int(f - 2 * s)), label);
        } else {
            painter.drawLine(0, t, W - 1, t);
            // The label reads upwards, and shifting it down by its own width makes it end just
            // below the tick. Without the restore, later ticks would be drawn rotated too.
            painter.save();
            painter.translate(f - 2 * s, metrics.horizontalAdvance(label) + t + 2.5);
            painter.rotate(270);
            painter.drawText(QPoint(0, 0), label);
            painter.restore();
        }
        for (int i = 0; i < a; ++i) {
            const double c = i * d1 + t;
            auto tick = [&](double at, int length) {
                const int x = int(at + 0.5);
                if (horizontal)
                    painter.drawLine(x, H - length, x, H - 1);
                else
                    painter.drawLine(W - length, x, W - 1, x);
            };
            if (i > 0)
                tick(c, m);
            if (smallTicks)
                for (int j = 1; j < b; ++j)
                    tick(j * d2 + c, k);
        }
    }
    // The second pass covers the gap between the panes and stops, since the first has already
    // drawn the edge lines along the full ruler.
    if (o != 0) {
        const QRect gap = horizontal ? corners(o - 2, 0, o, H - 2) : corners(0, o - 2, W - 2, o);
        painter.setClipRect(gap);
        painter.fillRect(gap, scheme.background);
        return;
    }
    painter.setClipping(false);
    QColor faint = scheme.marks;
    faint.setAlpha(85);
    if (horizontal) {
        painter.drawLine(0, H - 1, W - 1, H - 1);
        painter.setPen(marksPen(faint));
        painter.drawLine(0, 0, 0, H - 2);
    } else {
        painter.drawLine(W - 1, 0, W - 1, H - 1);
        painter.setPen(marksPen(faint));
        painter.drawLine(0, 0, W - 2, 0);
    }
}

// ---- dragging a guideline out

void Ruler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_window || !m_overlays->RulerGuidesEnabled())
        return;
    AbstractTool* tool = m_overlays->GetRulerTool();
    GPU::FastViewport* master = m_window->GetMasterViewport();
    if (!tool || !master || !master->IsShown())
        return;
    m_dragging = true;
    setCursor(m_orientation == 2 ? m_horizontalSplitCursor : m_verticalSplitCursor);
    m_overlays->SetRulerDragOrientation(m_orientation == 2 ? 1 : 0);
    // Ending a drag leaves the temporary tool set, so it is cleared before being set again. This
    // comes before the press is forwarded, so that the tool is in place to receive it.
    m_window->SetTemporaryTool(nullptr);
    m_window->SetTemporaryTool(tool);
    forwardMouse(*m_window, QEvent::MouseButtonPress, event->screenPos(), event->button(), event->buttons(),
                 event->modifiers());
}

void Ruler::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && m_window)
        forwardMouse(*m_window, QEvent::MouseMove, event->screenPos(), event->button(), event->buttons(),
                     event->modifiers());
}

void Ruler::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        release(event);
}

void Ruler::release(QMouseEvent* event)
{
    if (!m_dragging || !m_window)
        return;
    // Cleared before forwarding, so a leave event or a second release arriving meanwhile does not
    // end the drag twice.
    m_dragging = false;
    setCursor(Qt::ArrowCursor);
    forwardMouse(*m_window, QEvent::MouseButtonRelease, event->screenPos(), event->button(), event->buttons(),
                 event->modifiers());
}

void Ruler::leaveEvent(QEvent*)
{
    if (!m_dragging)
        return;
    // Leaving in mid-drag ends it with a release made at the pointer, so the window still gets a
    // release for its press. Calling release directly skips the left-button test of
    // mouseReleaseEvent.
    QMouseEvent event = releaseAtPointer(*this);
    release(&event);
}

void Ruler::keyPressEvent(QKeyEvent* event)
{
    if (m_window)
        forwardKey(*m_window, *event);
}

void Ruler::keyReleaseEvent(QKeyEvent* event)
{
    if (m_window)
        forwardKey(*m_window, *event);
}

} // namespace Zenfa::DataView
