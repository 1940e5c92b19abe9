/*
 * Turns mouse input on the bar into changes of the gradient and paints the result. hitTest
 * classifies a point and stores the stop it finds as the selection, which dragging, the pop-up
 * editor and OnContextChanged then work on. A drag only repaints until the button is released,
 * when dataChanged is emitted, while edits in the pop-up emit it at once. While the pop-up is
 * visible the press, move, release and double-click handlers do nothing, so the selection stays on
 * the stop being edited. DrawGradientBar keeps no state and can paint any gradient for other
 * callers.
 */
#include "widgets/GradientEdit.h"

#include "colour/ProfileRegistry.h"
#include "styles/InterfaceScaling.h"
#include "styles/StyleRegistry.h"
#include "widgets/GradientContextUI.h"
#include "widgets/PopupDialog.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace Zenfa::GUI {

using Zenfa::Document::GradientData;
using Zenfa::Document::GradientPoint;

namespace {

// Built on first use and then kept, because a QPixmap needs a running GUI application. The two
// grey squares lie on a diagonal, so the 8 by 8 tile repeats without a seam.
const QPixmap& checker()
{
    static const QPixmap pixmap = [] {
        QPixmap p(8, 8);
        p.fill(Qt::white);
        QPainter painter(&p);
        painter.fillRect(0, 0, 4, 4, QColor(0xC0, 0xC0, 0xC0));
        painter.fillRect(4, 4, 4, 4, QColor(0xC0, 0xC0, 0xC0));
        return p;
    }();
    return pixmap;
}

// The washed-out grey of a disabled editor, from the toolkit's grey level; alpha kept.
QColor disabledGrey(const QColor& c)
{
    // Black gives 0 + 51 = 51 and white gives 204 + 51 = 255, so the level stays a valid channel
    // without clamping.
    const int level = 8 * qGray(c.rgb()) / 10 + 51;
    return QColor(level, level, level, c.alpha());
}

int truncChannel(float v)
{
    // Written as a negated comparison so that NaN also ends up as 0 and never reaches the cast.
    if (!(v > 0.0f))
        return 0;
    return v >= 255.0f ? 255 : int(v);
}

// A stop prepared for blending: its channels run from 0 to 255 as floats, in screen colours, with
// the stop's opacity as the alpha.
struct StopColour {
    float position;
    float rgba[4];
};

// The pair of stops around t for one flag: the nearest carrying stops at or below left and at or
// above left + 1.
void pairFor(const std::vector<GradientPoint>& points, int left, float t, bool all,
             uint8_t GradientPoint::*flag, int& p, int& q)
{
    const int n = int(points.size());
    if (all) {
        p = left;
        q = left + 1;
        return;
    }
    // The first and last stops serve as fallbacks even when they lack the flag. With stops at 0,
    // 0.3, 0.6 and 1, the second without a colour, t = 0.4 gives left = 1; the search passes over
    // 0.3 and blends the colour from 0 to 0.6.
    p = 0;
    for (int k = left; k >= 1; --k)
        if (points[size_t(k)].*flag && points[size_t(k)].Position < t) {
            p = k;
            break;
        }
    q = n - 1;
    for (int k = left + 1; k <= n - 2; ++k)
        if (points[size_t(k)].*flag && points[size_t(k)].Position >= t) {
            q = k;
            break;
        }
}

// The share of b at t: s = 0 gives the plain linear share, s = 1 the smoothed one, and values
// between mix the two. With stops at 0.2 and 0.6, t = 0.3 has a linear share of 0.25.
float weightOf(const StopColour& a, const StopColour& b, float t, float s)
{
    const float span = b.position - a.position;
    // A segment without width takes its right stop.
    float u = span != 0.0f ? (t - a.position) / span : 1.0f;
    // std::clamp would let NaN through, so a share that is not finite is replaced first.
    if (!std::isfinite(u))
        u = 1.0f;
    u = std::clamp(u, 0.0f, 1.0f);
    return u * (1.0f - s) + Zenfa::Document::smoothStep(u) * s;
}

} // namespace

GradientEdit::GradientEdit(QWidget* parent) : QWidget(parent)
{
    // Without tracking, moves would arrive only with a button held, and the cursor could not
    // follow the marker band.
    setMouseTracking(true);
    spare.Position = 0.0f;
    spare.ColorEnabled = 1;
    spare.OpacityEnabled = 1;
    spare.Opacity = 100;
    spare.Color = Zenfa::DataStorage::ColorExchange(Zenfa::DataStorage::ColorExchange::KindRGB);
    stopEditor = new GradientContextUI(nullptr);
    connect(stopEditor, &GradientContextUI::ParamsChanged, this, &GradientEdit::OnContextChanged);
}

GradientEdit::~GradientEdit()
{
    // The editor has no parent until the first pop-up adopts it, so an editor that was never
    // opened must be deleted here. Once adopted, it goes with the pop-up. The QPointers turn null
    // if either object is destroyed earlier.
    if (stopEditor && !stopEditor->parent())
        stopEditor->deleteLater();
    if (popup && !popup->parent())
        popup->deleteLater();
}

GradientContextUI* GradientEdit::StopEditor() const
{
    return stopEditor;
}

PopupDialog* GradientEdit::StopPopup() const
{
    return popup;
}

void GradientEdit::SetGradient(const GradientData& g)
{
    gradient.Points = g.Points;
    gradient.Smooth = g.Smooth;
    // The selection is an index and is kept as long as it still fits the new list, even if another
    // stop now stands there.
    if (selected >= int(gradient.Points.size()))
        selected = -1;
    update();
}

int GradientEdit::radius() const
{
    return int(std::lround(6.0 * Zenfa::Style::uiScale()));
}

// Besides returning the kind of place, this sets hit and, on a marker, selected and selectedX; a
// miss leaves those two unchanged. Where markers overlap, the lowest index wins. Callers test for
// any stop with >= FirstStop, so the order of the enum matters.
int GradientEdit::hitTest(QPoint p)
{
    const int r = radius();
    const int w = width();
    const int h = height();
    const int cy = h - 3 - r;
    const int n = int(gradient.Points.size());
    for (int i = 0; i < n; ++i) {
        // At a width of 213 and a radius of 6 the centres span 200 pixels, so position 0.25 lies
        // at 0.25 * 200 + 6 = 56.
        const float fx = gradient.Points[size_t(i)].Position * float(w - 1 - 2 * r) + float(r);
        // Casting a float outside the int range is undefined, so such a stop is put far out of
        // reach. The squares below need 64 bits, as 1000000 squared overflows an int.
        const int cx = std::isfinite(fx) && std::fabs(fx) < 1e9f ? int(fx) : -1000000;
        const qint64 dx = p.x() - cx;
        const qint64 dy = p.y() - cy;
        if (dx * dx + dy * dy < qint64(r) * r) {
            selected = i;
            selectedX = cx;
            hit = i == 0 ? FirstStop : (i == n - 1 ? LastStop : MiddleStop);
            return hit;
        }
    }
    hit = p.y() >= h - 2 * r - 3 && p.y() < h - 3 ? Band : Outside;
    return hit;
}

void GradientEdit::refreshCursor()
{
    setCursor(hit == Band ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

bool GradientEdit::popupVisible() const
{
    return popup && popup->isVisible();
}

void GradientEdit::mousePressEvent(QMouseEvent* event)
{
    if (popupVisible())
        return;
    if (event->button() == Qt::RightButton) {
        if (!dragging && hitTest(event->pos()) >= FirstStop)
            openStopEditor(selected);
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    dragging = true;
    const int x = event->pos().x();
    if (hitTest(event->pos()) == Band) {
        const int r = radius();
        const float t = float(x - r) / float(width() - 1 - 2 * r);
        // New stops keep one percent away from the ends. If nothing is inserted, hit remains Band
        // and the moves that follow change nothing.
        if (t > 0.01f && t < 0.99f) {
            const int index = gradient.InsertPoint(t);
            if (index >= 0) {
                selected = index;
                selectedX = x;
                hit = MiddleStop;
                update();
            }
        }
    }
    // Keeps the marker from jumping to the pointer. Pressing at 59 on a marker centred at 56
    // stores -3; moving to 79 with a radius of 6 and a span of 200 then gives (79 - 6 - 3) / 200 =
    // 0.35.
    dragOffset = selectedX - x;
}

void GradientEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (popupVisible())
        return;
    // Hovering runs hitTest too, so the selection follows the pointer over the markers even
    // without a click.
    if (!dragging) {
        hitTest(event->pos());
        refreshCursor();
        return;
    }
    if (hit != MiddleStop)
        return;
    const int r = radius();
    const QPoint p = event->pos();
    const float t = float(p.x() - r + dragOffset) / float(width() - 1 - 2 * r);
    const bool removed = t < 0.01f || t > 0.99f || p.y() < 0 || p.y() >= height();
    const int n = int(gradient.Points.size());
    if (selected >= 0 && selected < n) {
        // The stop is kept in spare before it is removed, so that coming back within this drag can
        // add it again with its colour and opacity. A selection of -1 marks that state.
        if (removed) {
            spare = gradient.Points[size_t(selected)];
            gradient.RemovePoint(selected);
            selected = -1;
            update();
        } else if (gradient.Points[size_t(selected)].Position != t) {
            // The new position may pass a neighbour, so the list is sorted again and the selection
            // takes the stop's new index.
            gradient.Points[size_t(selected)].Position = t;
            selected = gradient.SortPoint(selected);
            update();
        }
    } else if (selected < 0 && !removed) {
        GradientPoint back = spare;
        back.Position = t;
        selected = gradient.AddPoint(back);
        update();
    }
}

void GradientEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (popupVisible())
        return;
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    dragging = false;
    // hit is still MiddleStop after a stop was dragged off, so a removal is announced as well.
    if (hit == MiddleStop)
        emit dataChanged();
}

void GradientEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (popupVisible() || dragging)
        return;
    if (hitTest(event->pos()) >= FirstStop)
        openStopEditor(selected);
}

void GradientEdit::enterEvent(QEvent* event)
{
    // A plain QEvent carries no position, so the pointer is looked up globally.
    hitTest(mapFromGlobal(QCursor::pos()));
    refreshCursor();
    QWidget::enterEvent(event);
}

void GradientEdit::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
}

void GradientEdit::openStopEditor(int i)
{
    const int n = int(gradient.Points.size());
    if (!stopEditor || i < 0 || i >= n)
        return;
    const GradientPoint& p = gradient.Points[size_t(i)];
    stopEditor->position = p.Position;
    stopEditor->colorEnabled = p.ColorEnabled;
    stopEditor->opacityEnabled = p.OpacityEnabled;
    stopEditor->opacity = p.Opacity;
    stopEditor->color = p.Color;
    // The first and last stops anchor the bar, so their position cannot be edited.
    stopEditor->locked = i == 0 || i == n - 1;
    stopEditor->UpdateControls();

    // The pop-up is created once and reused. Adding the editor to its layout makes the pop-up the
    // editor's parent, which the destructor relies on.
    if (!popup) {
        popup = new PopupDialog(this, false);
        auto* layout = new QVBoxLayout(popup);
        layout->setSpacing(2);
        if (Zenfa::Style::isModernStyle())
            layout->setContentsMargins(3, 3, 7, 7);
        else
            layout->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(stopEditor);
        connect(popup, &PopupDialog::finished, this, &GradientEdit::StopPopupForm);
    }
    const QRect place = PopupDialog::FitToScreen(QCursor::pos() - QPoint(2, 2), popup);
    popup->Popup(place.topLeft());
    emit EyedropperEnabled(true, selected);
}

void GradientEdit::StopPopupForm(int)
{
    if (popup)
        emit EyedropperEnabled(false, 0);
}

// Writes the editor's fields back to the selected stop. Sorting comes last because the new
// position may change the stop's index, and the next change must reach the same stop.
void GradientEdit::OnContextChanged()
{
    if (!stopEditor || selected < 0 || selected >= int(gradient.Points.size()))
        return;
    GradientPoint& p = gradient.Points[size_t(selected)];
    p.Opacity = stopEditor->opacity;
    p.Position = stopEditor->position;
    p.ColorEnabled = stopEditor->colorEnabled ? 1 : 0;
    p.OpacityEnabled = stopEditor->opacityEnabled ? 1 : 0;
    p.Color = stopEditor->color;
    selected = gradient.SortPoint(selected);
    update();
    emit dataChanged();
}

void GradientEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int r = radius();
    const int w = width();
    const int h = height();
    DrawGradientBar(painter, this, gradient, QRect(QPoint(r + 1, 1), QPoint(w - r - 2, h - 2)), isEnabled());
    painter.setRenderHint(QPainter::Antialiasing);
    // The same centre line as in hitTest; the two must change together or clicks would miss the
    // markers.
    const double cy = h - 3 - r;
    for (const GradientPoint& p : gradient.Points) {
        const QPointF centre(double(p.Position) * (w - 2 - 2 * r) + r + 1, cy);
        painter.setPen(Qt::white);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, r + 1, r + 1);
        QColor fill = p.Color.toQColor();
        painter.setPen(isEnabled() ? Qt::black : Qt::darkGray);
        painter.setBrush(isEnabled() ? fill : disabledGrey(fill));
        painter.drawEllipse(centre, r, r);
    }
}

void GradientEdit::DrawGradientBar(QPainter& painter, QWidget* widget, const GradientData& g,
                                   const QRect& rect, bool enabled)
{
    // Works one pixel column at a time. The stops are converted to screen colours once,
    // beforehand, so the loop only blends numbers. Colour and opacity may come from different
    // pairs of stops, since each stop can leave either out.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::darkGray);
    painter.setBrush(QBrush(checker()));
    // An outline drawn without antialiasing falls one pixel beyond its rectangle at the right and
    // bottom. This frame therefore lies just outside rect on all four sides, and the columns do
    // not cover it.
    painter.drawRect(QRect(QPoint(rect.left() - 1, rect.top() - 1), QPoint(rect.right(), rect.bottom())));

    const std::vector<GradientPoint>& points = g.Points;
    const int n = int(points.size());
    if (n == 0) {
        painter.restore();
        return;
    }
    Zenfa::CMM::cProfile::ptr_t screen;
    if (auto* registry = Zenfa::DataStorage::cManagerCMM_Profile::instance())
        screen = registry->GetProfile(Zenfa::DataStorage::cManagerCMM_Profile::ScreenProfileName(widget));
    std::vector<StopColour> stops;
    stops.resize(size_t(n));
    for (int i = 0; i < n; ++i) {
        QColor c = points[size_t(i)].Color.toQColor(screen);
        c.setAlphaF(std::clamp(double(points[size_t(i)].Opacity) * 0.01, 0.0, 1.0));
        stops[size_t(i)] = {points[size_t(i)].Position,
                            {float(c.red()), float(c.green()), float(c.blue()), float(c.alpha())}};
    }
    const float s = float(g.Smooth) * 0.01f;
    const bool allColours = g.AllColorsEnabled();
    const bool allOpacities = g.AllOpacitiesEnabled();
    const int left = rect.left();
    const int span = rect.right() + 1 - left;
    int segment = 0;
    for (int x = left; x <= rect.right(); ++x) {
        const float t = float(x - left) / float(span);
        float rgba[4];
        if (n == 1 || t <= 0.0f || t >= 1.0f) {
            const StopColour& end = t >= 1.0f ? stops.back() : stops.front();
            std::copy(end.rgba, end.rgba + 4, rgba);
        } else {
            // t grows from column to column, so the segment only moves forward and the stops are
            // walked once for the whole bar.
            while (segment + 1 <= n - 2 && points[size_t(segment + 1)].Position < t)
                ++segment;
            const int l = points[size_t(segment)].Position < t ? segment : 0;
            int a = 0, b = 0, c = 0, d = 0;
            pairFor(points, l, t, allColours, &GradientPoint::ColorEnabled, a, b);
            pairFor(points, l, t, allOpacities, &GradientPoint::OpacityEnabled, c, d);
            const float wc = weightOf(stops[size_t(a)], stops[size_t(b)], t, s);
            // When colour and opacity use the same pair, the weight is the same and need not be
            // worked out again.
            const float wo = a == c && b == d ? wc : weightOf(stops[size_t(c)], stops[size_t(d)], t, s);
            // Written as a step from p towards q, so that equal ends give their value exactly
            // before the truncation.
            for (int k = 0; k < 3; ++k)
                rgba[k] =
                    stops[size_t(a)].rgba[k] + (stops[size_t(b)].rgba[k] - stops[size_t(a)].rgba[k]) * wc;
            rgba[3] = stops[size_t(c)].rgba[3] + (stops[size_t(d)].rgba[3] - stops[size_t(c)].rgba[3]) * wo;
        }
        QColor column(truncChannel(rgba[0]), truncChannel(rgba[1]), truncChannel(rgba[2]),
                      truncChannel(rgba[3]));
        // Greying keeps the alpha, so the checkerboard still shows through a disabled bar.
        if (!enabled)
            column = disabledGrey(column);
        painter.setPen(column);
        painter.drawLine(x, rect.top(), x, rect.bottom());
    }
    painter.restore();
}

} // namespace Zenfa::GUI
