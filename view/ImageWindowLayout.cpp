/*
 * Places the scroll bars, tab buttons, drawing area and viewports of the image window, and carries
 * out changes of split mode, tab, side and divider position. The split state lives in the viewport
 * pair, while the tab to show in tabbed mode is kept here as currentTab. A change is written to
 * the pair first, then viewports are shown or hidden, and setGeometry reads the state back to
 * compute the rectangles. Changes of mode and tab run between the pair's BeginUpdate and
 * EndUpdate, and the pair's signals go out after that. The progress widget is a top-level window
 * held over the drawing area by global coordinates.
 */
#include "view/ImageWindowLayout.h"

#include "application/ZenfaApplication.h"
#include "display/DisplayLog.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "frame/RoundHalfAway.h"
#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/StyleRegistry.h"
#include "view/ImageWindow.h"
#include "view/MultiViewport.h"
#include "view/ScrollBarsJoint.h"
#include "view/ViewOverlays.h"
#include "widgets/ZenfaStyledPushBTab.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace Zenfa::DataView {

namespace {

// Dynamic property names are matched exactly as spelled, so any reader must use these same
// strings. The first marks a progress widget whose showing was asked for while the window was
// hidden, the second one whose geometry still has to be set again.
const char* const kReshow = "ReshowProgress";
const char* const kRefresh = "RefreshGeomety";

// The labels are stored as source text and translated at each use, which lets RetranslateTabs redo
// them after a language change. A text without a translation comes back unchanged.
QString translatedLabel(const QString& text)
{
    return text.isEmpty() ? QString() : QCoreApplication::translate("ImageWindow", text.toUtf8().constData());
}

// Caption alignment flags: each caption sits at the outer edge of its area.
int captionAlignment(int direction, bool swapped, int index)
{
    // Sums of Qt alignment values: 64 bottom, 32 top, 2 right, 1 left.
    constexpr int bottomRight = 66, bottomLeft = 65, topLeft = 33;
    // Viewport 0 is on the right unless swapped. For index 1 when swapped, the test is false !=
    // true, so its caption goes bottom right, where that viewport then is.
    if (direction == 0)
        return (index == 0) != swapped ? bottomRight : bottomLeft;
    if (index == 0)
        return swapped ? topLeft : bottomLeft;
    return swapped ? bottomLeft : topLeft;
}

} // namespace

ImageWindowLayout::ImageWindowLayout(ImageWindow* w, MultiViewport* p) : QLayout(w), window(w), pair(p)
{
    for (int i = 0; i < 2; ++i) {
        tabs[i] = new ZenfaStyledPushBTab(w);
        tabs[i]->setCheckable(true);
        tabs[i]->hide();
    }
    tabs[0]->setChecked(true);
    setTabFontBold(tabs[0], true);
    // The context marked here must match the one in translatedLabel, or the lookup fails. Only the
    // source text is stored; the buttons get their text from RetranslateTabs or SetTabLabel.
    labels[0] = QString::fromLatin1(QT_TRANSLATE_NOOP("ImageWindow", "After"));
    labels[1] = QString::fromLatin1(QT_TRANSLATE_NOOP("ImageWindow", "Before"));

    vertical = new QScrollBar(Qt::Vertical, w);
    vertical->setObjectName(QStringLiteral("VertScroll"));
    QSizePolicy vp = vertical->sizePolicy();
    // Ignored drops the bar's length hint, so a long bar never forces the window to stay large.
    // The same is done for the width of the horizontal bar.
    vp.setVerticalPolicy(QSizePolicy::Ignored);
    vertical->setSizePolicy(vp);
    vertical->setProperty("noScrollRightBorder", true);
    horizontal = new QScrollBar(Qt::Horizontal, w);
    horizontal->setObjectName(QStringLiteral("HorzScroll"));
    QSizePolicy hp = horizontal->sizePolicy();
    hp.setHorizontalPolicy(QSizePolicy::Ignored);
    horizontal->setSizePolicy(hp);
    // The horizontal bar is placed through this nested row: setGeometry sets the row's rectangle
    // and never the bar's own.
    infoBar = new QHBoxLayout;
    infoBar->setObjectName(QStringLiteral("InfoBarLayout"));
    infoBar->setSpacing(0);
    infoBar->setContentsMargins(0, 0, 0, 0);
    addChildLayout(infoBar);
    infoBar->addWidget(horizontal);
    joint = new ScrollBarsJoint(w);
    joint->setObjectName(QStringLiteral("ScrollBarsJoint"));

    if (auto* app = qobject_cast<ZenfaApplication*>(qApp))
        connect(app, &ZenfaApplication::styleChanged, this, &ImageWindowLayout::UpdateSplitterColor);
}

ImageWindowLayout::~ImageWindowLayout()
{
    // Deleting a layout does not delete its widgets; the horizontal bar belongs to the window and
    // stays.
    delete infoBar;
}

void ImageWindowLayout::addItem(QLayoutItem*)
{
    // Only the window's own children are placed.
}

QPushButton* ImageWindowLayout::TabButton(int index) const
{
    return index == 0 || index == 1 ? tabs[index] : nullptr;
}

// Adds up the fixed parts around the image plus 131 pixels each way. In single view without rulers
// and with bars 15 pixels thick, this gives 146 by 146. Both tabs are counted at the size of the
// second one.
QSize ImageWindowLayout::sum(bool minimum) const
{
    auto size = [minimum](const QWidget* w) { return minimum ? w->minimumSizeHint() : w->sizeHint(); };
    int w = 0;
    int h = 0;
    if (pair->GetSplitMode() == 1) {
        w = 2 * size(tabs[1]).width();
        h = size(tabs[1]).height() + 1;
    }
    w += size(vertical).width();
    h += minimum ? infoBar->minimumSize().height() : infoBar->sizeHint().height();
    if (overlays && overlays->ShowsRulers()) {
        w += overlays->RulerThickness();
        h += overlays->RulerThickness();
    }
    return QSize(w + 131, h + 131);
}

QSize ImageWindowLayout::minimumSize() const
{
    return sum(true);
}

QSize ImageWindowLayout::sizeHint() const
{
    return sum(false);
}

void ImageWindowLayout::setGeometry(const QRect& r)
{
    // An empty rectangle is dropped before it is stored, so relayout keeps working from the last
    // usable one.
    if (r.left() > r.right() || r.top() > r.bottom())
        return;
    QLayout::setGeometry(r);
    placed = r;
    // R and B are exclusive edges, one past QRect's inclusive right and bottom. The corners passed
    // to QRect below therefore subtract 1 again.
    int L = r.left(), T = r.top(), R = r.right() + 1, B = r.bottom() + 1;
    const bool swapped = pair->IsSplitSwapped();
    const int mode = pair->GetSplitMode();
    if (mode == 1) {
        // The left button belongs to the viewport that is on the left in a split view: 1 normally,
        // 0 when swapped. With an odd width the right button takes the spare pixel.
        QWidget* left = swapped ? tabs[0] : tabs[1];
        QWidget* right = swapped ? tabs[1] : tabs[0];
        const int hb = left->sizeHint().height();
        const int half = (R - L) / 2;
        left->setGeometry(QRect(QPoint(L, T), QPoint(L + half - 1, T + hb - 1)));
        right->setGeometry(QRect(QPoint(L + half, T), QPoint(R - 1, T + hb - 1)));
        T += hb;
    }
    const bool modern = Style::isModernStyle();
    int m = 0;
    if (modern) {
        L += 1;
        m = 1;
    } else {
        L += 1;
        T += 1;
        R -= 1;
        B -= 1;
    }
    const int vw = vertical->sizeHint().width();
    const int hh = horizontal->sizeHint().height();
    // Rulers take part in the placing only in the modern style. They shift the start of both
    // scroll bars by their thickness.
    const bool rul = modern && overlays && overlays->ShowsRulers();
    const int t = overlays ? overlays->RulerThickness() : 0;
    vertical->setGeometry(QRect(QPoint(R - vw, T - m + (rul ? t : 0)), QPoint(R - 1, B - hh + m - 1)));
    joint->setGeometry(QRect(QPoint(R - vw, B - hh), QPoint(modern ? R : R - 1, B - 1)));
    if (!rul)
        R -= vw;
    infoBar->setGeometry(
        QRect(QPoint(L - m + (rul ? t : 0), B - hh), QPoint(R + m - 1 - (rul ? hh : 0), B - 1)));
    if (!rul)
        B -= hh;
    if (modern)
        T += 1;
    if (overlays)
        overlays->LayoutRulers(L, T, R, B);
    // With rulers the strips of the scroll bars come off only now, because LayoutRulers has to
    // receive the rectangle that still includes them. Without rulers they were taken off above.
    if (rul) {
        R -= vw;
        B -= hh;
    }
    GPU::GPUWidget* gpu = pair->GetGPUWidget();
    if (gpu)
        gpu->setGeometry(QRect(QPoint(L, T), QPoint(R - 2, B - 2)));
    // The size of the drawing area just set, whose last pixel is at R - 2. In the modern single
    // view without rulers, a width of 800 and a 15-pixel bar give L = 1, R = 785 and w = 783. The
    // viewport rectangles below are relative to that area.
    const int w = R - L - 1;
    const int h = B - T - 1;

    if (mode == 0 || mode == 1) {
        // Just the current viewport is sized here. The other keeps its old rectangle, which is why
        // SwitchTab lays out again after changing the tab.
        if (GPU::FastViewport* v = pair->GetCurrentViewport())
            v->SetGeometry(IRect(0, 0, w, h));
    } else if (mode == 2 || mode == 3) {
        const int direction = pair->GetSplitDirection();
        // The split position is the share of viewport 0, and q the share of the left or upper
        // area, whichever viewport is there. Side by side uses halves and leaves the stored
        // position alone for a return to mode 2.
        const double p = mode == 2 ? pair->GetSplitPosition() : 0.5;
        const double q = swapped ? p : 1.0 - p;
        IRect a, d, b;
        ISize combined;
        if (direction == 0) {
            // With w = 803, position 0.25 and no swap, q is 0.75 and dd is 600: the left area
            // spans 0 to 600, the divider 600 to 603 and the right area 603 to 803. The combined
            // width of 800 equals the two areas without the divider.
            const int dd = roundHalfAway<int>(q * (w - 3));
            a = IRect(0, 0, dd, h);
            d = IRect(dd, 0, dd + 3, h);
            b = IRect(dd + 3, 0, w, h);
            combined = ISize(w - 3, h);
        } else {
            const int dd = roundHalfAway<int>(q * (h - 3));
            a = IRect(0, 0, w, dd);
            d = IRect(0, dd, w, dd + 3);
            b = IRect(0, dd + 3, w, h);
            combined = ISize(w, h - 3);
        }
        const int nearIndex = swapped ? 0 : 1;
        const int farIndex = 1 - nearIndex;
        for (auto [index, area] : {std::pair<int, IRect>{nearIndex, a}, {farIndex, b}}) {
            GPU::FastViewport* v = pair->GetViewport(index);
            if (!v)
                continue;
            // Only mode 2 spreads one picture over both areas, so each viewport is told its part
            // of the combined rectangle before it gets its own geometry.
            if (mode == 2) {
                const ISize areaSize(area.width(), area.height());
                pair->ApplySplitLayout(index, areaSize, pair->GetCombinedRect(index, areaSize, combined));
            }
            v->SetGeometry(area);
        }
        if (GPU::FastViewport* divider = pair->GetSplitterViewport()) {
            divider->SetGeometry(d);
            GPU::Decoration* line = pair->GetSplitterLine();
            line->BeginUpdate();
            // The line runs along offset 1, the middle of the divider's three pixels.
            if (direction == 0)
                line->SetLine(1, 1, 0, 1, d.height());
            else
                line->SetLine(1, 0, 1, d.width(), 1);
            line->EndUpdate();
        }
    }
    if (progress && progress->isVisible())
        PlaceProgressWidget();
}

void ImageWindowLayout::relayout()
{
    // The toolkit empties a layout's own geometry whenever it invalidates it (a font change of
    // a tab button is enough); the last rectangle placed is the one to place again.
    if (placed.isValid())
        setGeometry(placed);
}

void ImageWindowLayout::SetSplitMode(int mode, int direction)
{
    pair->BeginUpdate();
    const int previousMode = pair->GetSplitMode();
    // Mode and direction go to the pair before anything else, since the viewport setup, the
    // captions and the line colour read them back from there.
    pair->SetSplitMode(mode);
    pair->SetSplitDirection(direction);
    // The tab being left counts only when coming from tabbed mode; otherwise viewport 0 is taken
    // as the source. Going from tab 1 to single view gives previousTab 1 and tab 0, so the view
    // state is synced from 1 to 0.
    int previousTab = 0;
    if (previousMode == 2 && mode != 2)
        pair->LeaveSplitMode();
    else if (previousMode == 1)
        previousTab = currentTab;
    if (mode == 2 || mode == 3) {
        ConfigureViewports(mode, pair->GetTabIndex(), previousTab);
        SetSplitViewShown(true);
        // Between modes 2 and 3 the divider stays shown but its line changes colour.
        UpdateSplitterColor();
        for (QWidget* b : tabs)
            if (b->isVisible())
                b->hide();
    } else if (mode == 1) {
        // currentTab survives the other modes, so tabbed mode reopens on the tab last used or
        // selected.
        ConfigureViewports(1, currentTab, previousTab);
        for (QWidget* b : tabs)
            if (b->isHidden())
                b->show();
        SetSplitViewShown(false);
    } else {
        ConfigureViewports(mode, 0, previousTab);
        for (QWidget* b : tabs)
            if (b->isVisible())
                b->hide();
        SetSplitViewShown(false);
    }
    pair->ApplyRequests();
    // The second viewport may have been created just above, so the overlays are connected to it
    // before they are updated.
    if (overlays) {
        overlays->ConnectSlaveViewport();
        overlays->Update(true, true, true, true);
    }
    pair->EndUpdate();
    pair->EmitSetBaseImage();
    pair->EmitViewportMoved();
}

// Needs the new mode and direction in the pair already. A mode other than 1, 2 or 3 is treated as
// single view.
void ImageWindowLayout::ConfigureViewports(int mode, int tab, int previousTab)
{
    if (mode != 1 && mode != 2 && mode != 3) {
        pair->SetTabIndex(tab);
        if (tab != previousTab)
            pair->SyncRequested(previousTab, tab);
        for (int i = 0; i < 2; ++i)
            if (GPU::FastViewport* v = pair->GetViewport(i))
                v->setVisible(i == tab);
        relayout();
        return;
    }
    // The second viewport is created the first time a mode needs it and is kept by the pair from
    // then on. It copies the master's background because colours set earlier could not reach it.
    if (!pair->GetViewport(1)) {
        auto* slave = new GPU::FastViewport;
        slave->setObjectName(QStringLiteral("ImageWindowSlaveViewport"));
        slave->setVisible(tab == 1);
        if (GPU::FastViewport* master = pair->GetViewport(0))
            slave->SetBackgroundColor(master->GetBackgroundColor());
        pair->SetViewport(1, slave);
    }
    pair->SetTabIndex(tab);
    if (mode == 1) {
        if (tab != previousTab)
            pair->SyncRequested(previousTab, tab);
        for (int i = 0; i < 2; ++i)
            if (GPU::FastViewport* v = pair->GetViewport(i))
                v->setVisible(i == tab);
        return;
    }
    // Records the arrangement about to be placed, so that applySplitKind can later tell whether
    // side or axis changed. Left and right swapped gives 1; above and below, not swapped, gives 2.
    splitKind = int(pair->IsSplitSwapped()) + 2 * pair->GetSplitDirection();
    if (mode == 3) {
        pair->SyncRequested(previousTab, 2);
    } else {
        setPanClamp();
        pair->EnterSplitMode(previousTab);
    }
    for (int i = 0; i < 2; ++i)
        pair->GetViewport(i)->setVisible(true);
    relayout();
}

// The scroll mode depends on the split direction, so in mode 2 a change of direction has to call
// this again.
void ImageWindowLayout::setPanClamp()
{
    const int clamp = pair->GetSplitDirection() == 0 ? 1 : -1;
    for (int i = 0; i < 2; ++i)
        if (GPU::FastViewport* v = pair->GetViewport(i))
            v->SetScrollMode(clamp);
}

void ImageWindowLayout::SetSplitViewShown(bool on)
{
    if (splitViewShown == on)
        return;
    // Set before UpdateCaptionPositions is called, which returns at once while this is false.
    splitViewShown = on;
    const int mode = pair->GetSplitMode();
    for (int i = 0; i < 2; ++i) {
        GPU::FastViewport* v = pair->GetViewport(i);
        // A viewport with an empty label is skipped, so its caption stays as it was. When the
        // split view goes away, the others get an empty caption.
        if (labels[i].isEmpty() || !v)
            continue;
        v->SetCaption(on && (mode == 2 || mode == 3) ? translatedLabel(labels[i]) : QString());
    }
    UpdateCaptionPositions();
    if (GPU::FastViewport* divider = pair->GetSplitterViewport())
        divider->setVisible(on);
    pair->GetSplitterLine()->SetVisible(on);
    if (on)
        UpdateSplitterColor();
}

void ImageWindowLayout::UpdateCaptionPositions()
{
    const int mode = pair->GetSplitMode();
    if (!splitViewShown || (mode != 2 && mode != 3))
        return;
    for (int i = 0; i < 2; ++i) {
        GPU::FastViewport* v = pair->GetViewport(i);
        if (!v)
            continue;
        GPU::CaptionStyle style;
        v->GetCaptionStyle(style);
        style.alignment = captionAlignment(pair->GetSplitDirection(), pair->IsSplitSwapped(), i);
        v->SetCaptionStyle(style);
    }
}

// Also runs on every style change, in any mode. The line has its normal colour only in mode 2,
// where the divider can be moved; side by side it takes the disabled one.
void ImageWindowLayout::UpdateSplitterColor()
{
    GPU::FastViewport* divider = pair->GetSplitterViewport();
    if (!divider)
        return;
    divider->SetBackgroundColor(window->palette().color(QPalette::Window));
    const int role = pair->GetSplitMode() == 2 ? int(Style::ViewportSplitterLine)
                                               : int(Style::ViewportSplitterLineDisabled);
    GPU::Decoration* line = pair->GetSplitterLine();
    line->BeginUpdate();
    line->SetShapeColor(1, Style::customColor(role, QColor()));
    line->EndUpdate();
}

// Call this after the pair's EndUpdate. The wait for the deferred update starts afresh, so several
// quick changes lead to one update.
void ImageWindowLayout::afterSplitChange()
{
    const int mode = pair->GetSplitMode();
    if (overlays)
        overlays->Update(true, mode == 2, mode == 2, mode == 2);
    pair->EmitViewportMoved();
    window->RestartDeferredTimer(30);
}

void ImageWindowLayout::applySplitKind()
{
    // The places change only when the side or the axis did; the captions follow either way.
    const int kind = int(pair->IsSplitSwapped()) + 2 * pair->GetSplitDirection();
    const bool moved = kind != splitKind;
    splitKind = kind;
    UpdateCaptionPositions();
    if (moved && window->isVisible())
        relayout();
}

void ImageWindowLayout::SetSplitDirection(int direction)
{
    if (direction == pair->GetSplitDirection())
        return;
    pair->SetSplitDirection(direction);
    // Outside the two split modes the direction is merely stored, and there is nothing to place.
    const int mode = pair->GetSplitMode();
    if (mode != 2 && mode != 3)
        return;
    if (mode == 2)
        setPanClamp();
    pair->BeginUpdate();
    applySplitKind();
    pair->EndUpdate();
    afterSplitChange();
}

void ImageWindowLayout::SetSplitSwapped(bool swapped)
{
    if (swapped == pair->IsSplitSwapped())
        return;
    pair->SetSplitSwapped(swapped);
    const int mode = pair->GetSplitMode();
    if (mode == 1) {
        // In tabbed mode a swap just exchanges the places of the two buttons; the viewport shown
        // stays the same.
        if (window->isVisible()) {
            pair->BeginUpdate();
            relayout();
            pair->EndUpdate();
        }
        return;
    }
    if (mode != 2 && mode != 3)
        return;
    pair->BeginUpdate();
    // Mirroring the position keeps the divider where it is while the pictures change sides.
    // Position 0.3 unswapped puts it at 0.7 of the width; after the swap the position is 0.7,
    // which is again 0.7 from the left.
    if (mode == 2)
        pair->SetSplitPosition(1.0 - pair->GetSplitPosition());
    applySplitKind();
    if (mode == 2)
        pair->ApplyRequests();
    pair->EndUpdate();
    afterSplitChange();
}

void ImageWindowLayout::setTabFontBold(QPushButton* button, bool bold)
{
    QFont f = button->font();
    // A font already on the wanted side is left alone, because setting a font invalidates the
    // layout.
    if ((f.weight() >= 58) == bold)
        return;
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    button->setFont(f);
}

void ImageWindowLayout::SelectTabButton(int index)
{
    if (index != 0 && index != 1)
        return;
    // In tabbed mode only the checked state changes. currentTab must stay as it is, because
    // SwitchTab reads it as the tab to sync from. In the other modes the choice is stored for the
    // next time tabbed mode opens.
    if (pair->GetSplitMode() == 1) {
        tabs[index]->setChecked(true);
        tabs[1 - index]->setChecked(false);
        return;
    }
    if (currentTab == 0 || currentTab == 1)
        setTabFontBold(tabs[currentTab], false);
    setTabFontBold(tabs[index], true);
    currentTab = index;
    tabs[index]->setChecked(true);
    tabs[1 - index]->setChecked(false);
}

// Leaves the checked state of the buttons to SelectTabButton. The old index is saved before
// currentTab changes, since the view state is synced from the old viewport to the new one.
void ImageWindowLayout::SwitchTab(int index)
{
    if (index != 0 && index != 1)
        return;
    pair->BeginUpdate();
    const int old = currentTab;
    setTabFontBold(tabs[old], false);
    setTabFontBold(tabs[index], true);
    currentTab = index;
    pair->SetTabIndex(index);
    pair->SyncRequested(old, index);
    for (int i = 0; i < 2; ++i)
        if (GPU::FastViewport* v = pair->GetViewport(i))
            v->setVisible(i == index);
    pair->ApplyRequests();
    pair->EndUpdate();
    // The newly shown viewport may still have an outdated rectangle, so it is placed before the
    // base image is announced.
    relayout();
    pair->EmitSetBaseImage();
}

void ImageWindowLayout::SetTabLabel(int index, const QString& text)
{
    // An equal label changes nothing, not even the button text. An empty label is accepted and
    // clears both the button and a shown caption.
    if ((index != 0 && index != 1) || labels[index] == text)
        return;
    labels[index] = text;
    tabs[index]->setText(translatedLabel(text));
    const int mode = pair->GetSplitMode();
    if (splitViewShown && (mode == 2 || mode == 3))
        if (GPU::FastViewport* v = pair->GetViewport(index))
            v->SetCaption(translatedLabel(text));
}

void ImageWindowLayout::RetranslateTabs()
{
    const int mode = pair->GetSplitMode();
    for (int i = 0; i < 2; ++i) {
        if (labels[i].isEmpty())
            continue;
        tabs[i]->setText(translatedLabel(labels[i]));
        if (splitViewShown && (mode == 2 || mode == 3))
            if (GPU::FastViewport* v = pair->GetViewport(i))
                v->SetCaption(translatedLabel(labels[i]));
    }
}

bool ImageWindowLayout::IsDividerMovable() const
{
    return pair->GetSplitMode() == 2;
}

// Must come before DragDivider and EndDividerDrag, which measure from the values stored here. The
// points may use any origin as long as it is the same for the whole drag.
void ImageWindowLayout::BeginDividerDrag(const IPoint& p)
{
    dragging = true;
    dragStart = p;
    dragStartPosition = pair->GetSplitPosition();
}

void ImageWindowLayout::moveDivider(const IPoint& p)
{
    GPU::GPUWidget* gpu = pair->GetGPUWidget();
    double position = 0.5;
    if (gpu) {
        const QRect g = gpu->geometry();
        const bool swapped = pair->IsSplitSwapped();
        // The drag works on the share of the left or upper area, so that moving right or down
        // always enlarges it. With position 0.25 unswapped, s is 0.75; 80 pixels left in an
        // 800-pixel area give 0.65, which is stored as 0.35.
        const double s = swapped ? dragStartPosition : 1.0 - dragStartPosition;
        const bool horizontalAxis = pair->GetSplitDirection() == 0;
        const double delta = horizontalAxis ? p.x - dragStart.x : p.y - dragStart.y;
        const double n = horizontalAxis ? g.right() - g.left() + 1 : g.bottom() - g.top() + 1;
        // Each step is computed from the start of the drag, not from the previous step, so nothing
        // accumulates and the divider follows the pointer again once it returns from beyond a
        // limit.
        const double moved = std::clamp(s + delta / n, 0.1, 0.9);
        position = swapped ? moved : 1.0 - moved;
    }
    SetDividerPosition(position);
}

void ImageWindowLayout::DragDivider(const IPoint& p)
{
    moveDivider(p);
}

void ImageWindowLayout::EndDividerDrag(const IPoint& p)
{
    dragging = false;
    moveDivider(p);
}

void ImageWindowLayout::SetDividerPosition(double position)
{
    const double v = std::clamp(position, 0.1, 0.9);
    // The negated comparison also returns when the difference is not a number. Tiny changes are
    // dropped to save a layout pass.
    if (!(std::fabs(v - pair->GetSplitPosition()) > 1e-6f))
        return;
    pair->SetSplitPosition(v);
    if (pair->GetSplitMode() == 2 && window->isVisible())
        relayout();
}

void ImageWindowLayout::InstallProgressWidget(QWidget* w)
{
    if (w == progress)
        return;
    // The old widget is hidden and let go, not deleted. Clearing its mark keeps a pending request
    // from showing it later.
    if (progress) {
        progress->setProperty(kReshow, QVariant());
        if (!progress->isHidden())
            progress->hide();
        progress = nullptr;
    }
    if (!w)
        return;
    // A widget laid out by its parent's layout would be pulled back into it.
    QWidget* parent = w->parentWidget();
    // A refused widget leaves none installed, since the previous one is already gone.
    if (parent && parent->layout() && parent->layout()->indexOf(w) >= 0) {
        qCCritical(GPU::dataViewLog(), "ProgressWidget has parent layout\n");
        return;
    }
    progress = w;
    w->hide();
    const Qt::WindowFlags wanted = Qt::Tool | Qt::FramelessWindowHint;
    // Changing the flags of a widget makes Qt hide it and set up its window again, so this is done
    // only when they differ.
    if ((w->windowFlags() & (Qt::WindowType_Mask | Qt::FramelessWindowHint)) != wanted) {
        w->setWindowFlags(wanted);
        w->setAttribute(Qt::WA_MacNoShadow);
    }
}

void ImageWindowLayout::ShowProgressWidget()
{
    if (!progress || !progress->isHidden())
        return;
    // The request is only noted on the widget here; ShowProgressWidget has to be called again once
    // the window is visible.
    if (!window->isVisible()) {
        progress->setProperty(kReshow, 1);
        return;
    }
    progress->setProperty(kReshow, QVariant());
    // Placed before it is mapped too: a native window mapped at its size hint and resized at
    // once can be handed its first size back by the window system afterwards.
    PlaceProgressWidget();
    // Set after the placing above, because PlaceProgressWidget clears this mark. With a layout,
    // the layout is invalidated instead of placing at once, and the mark is left for the next
    // placing to clear.
    progress->setProperty(kRefresh, 1);
    progress->show();
    if (progress->layout())
        progress->layout()->invalidate();
    else
        PlaceProgressWidget();
    progress->raise();
}

void ImageWindowLayout::PlaceProgressWidget()
{
    if (!progress)
        return;
    progress->setProperty(kRefresh, QVariant());
    GPU::GPUWidget* gpu = pair->GetGPUWidget();
    if (!gpu)
        return;
    // The widget is a window of its own, so it needs screen coordinates and does not move along
    // with the drawing area by itself. It gets the full width of that area and a height of at
    // least 24 pixels.
    const QPoint topLeft = gpu->mapToGlobal(QPoint(0, 0));
    const QRect wanted(topLeft, QSize(gpu->width(), std::max(progress->sizeHint().height(), 24)));
    // An unchanged rectangle is not set again, so repeated calls cause no move or resize.
    if (progress->geometry() != wanted)
        progress->setGeometry(wanted);
}

void ImageWindowLayout::PaintBackground(QPaintEvent* event)
{
    // Paints on the window itself, which Qt allows only while the window handles its paint event.
    QPainter painter(window);
    painter.setClipRegion(event->region());
    painter.fillRect(QRect(QPoint(0, 0), QPoint(window->width() - 1, window->height() - 1)),
                     window->palette().brush(QPalette::Window));
}

} // namespace Zenfa::DataView
