/*
 * Shows a small picture of the whole image with a frame around the part the main view displays,
 * plus a percentage box, a slider and two buttons for the zoom. User input does not move the frame
 * or the controls for good by itself: it is turned into a pivot or zoom for the attached
 * MultiViewport, whose change signals come back through OnSyncImageZoomed and OnSyncVRect to
 * update the display. The controls are written with their signals blocked on that way back, which
 * keeps the loop from feeding itself. Positions cross between thumbnail and full image through
 * `imageRatio`, so it must be current before a frame is drawn or a mouse position is mapped.
 * During a drag the view is updated live, and EmitDefferedUpdate is called once the gesture ends.
 */
#include "view/Navigator.h"

#include "application/ZenfaApplication.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "frame/RoundHalfAway.h"
#include "frame/ZoomScale.h"
#include "pixels/ApplyProcessing.h"
#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/InterfaceScaling.h"
#include "styles/StyleIcons.h"
#include "styles/StyleRegistry.h"
#include "view/MultiViewport.h"
#include "widgets/ZenfaSlider.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Zenfa::DataView {

namespace {

// The navigator's slider metric of the program's styles: the widest its zoom slider may get.
constexpr QStyle::PixelMetric kZoomSliderWidth = QStyle::PixelMetric(QStyle::PM_CustomBase + 16);

// Effect schemes pass through here before they are given to the thumbnail, so it keeps size 4 even
// when everything else in the scheme is copied from the master viewport.
void setSchemeMode(GPU::EffectScheme& scheme)
{
    scheme.size = 4;
}

} // namespace

// Builds the widgets first and connects their signals last, so that the initial slider value and
// box text do not run the zoom slots.
Navigator::Navigator(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("Navigator"));
    const bool modern = Style::isModernStyle();

    gpuWidget = new GPU::GPUWidget;
    gpuWidget->setObjectName(QStringLiteral("NavigatorGPU"));
    if (modern)
        gpuWidget->setMinimumHeight(130);
    thumbnail = new GPU::FastViewport;
    thumbnail->setObjectName(QStringLiteral("NavigatorViewport"));
    thumbnail->SetGPUWidget(gpuWidget);
    thumbnail->setVisible(true);

    // The filter sits on the application as well as on the GPU widget further down, so eventFilter
    // is called for events of unrelated objects too and has to sort them out by `watched`.
    qApp->installEventFilter(this);
    if (auto* app = qobject_cast<ZenfaApplication*>(qApp))
        connect(app, &ZenfaApplication::languageChanged, this, &Navigator::Retranslate);
    if (modern)
        setMinimumWidth(155);
    else
        setMinimumSize(155, 155);

    caption = new QLabel(this);
    caption->setObjectName(QStringLiteral("Caption"));
    QFont captionFont = font();
    captionFont.setWeight(QFont::Black);
    caption->setFont(captionFont);
    caption->setAlignment(Qt::AlignCenter);
    caption->setFrameShadow(QFrame::Plain);
    caption->setLineWidth(0);
    caption->setMinimumHeight(18);
    caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);

    auto* edit = new QLineEdit;
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    zoomCombo = new QComboBox(this);
    zoomCombo->setObjectName(QStringLiteral("ZoomEdit"));
    zoomCombo->setEditable(true);
    zoomCombo->setLineEdit(edit);
    zoomCombo->setFocusPolicy(Qt::ClickFocus);
    fitText = tr("Fit image");
    QStringList items{fitText,
                      QStringLiteral("25%"),
                      QStringLiteral("50%"),
                      QStringLiteral("100%"),
                      QStringLiteral("150%"),
                      QStringLiteral("200%"),
                      QStringLiteral("300%"),
                      QStringLiteral("400%")};
    if (modern)
        items << QStringLiteral("500%") << QStringLiteral("800%") << QStringLiteral("1000%")
              << QStringLiteral("1200%") << QStringLiteral("1600%") << QStringLiteral("3200%")
              << QStringLiteral("6400%");
    // The separator goes in at index 1, directly below the fit entry, and counts as an item: the
    // classic list has 8 entries and a count of 9, the modern one 15 and 16. The visible maximum
    // is taken from that count later, so the list opens without scrolling.
    zoomCombo->addItems(items);
    zoomCombo->insertSeparator(1);
    zoomCombo->view()->setTextElideMode(Qt::ElideNone);
    if (modern) {
        QFont bold = zoomCombo->view()->font();
        bold.setWeight(QFont::Bold);
        zoomCombo->view()->setFont(bold);
    }
    // An editable combo box brings its own completer, which would extend a typed 40 to 400%. It
    // has to be removed after the line edit is installed, because installing it sets the completer
    // up.
    edit->setCompleter(nullptr);
    zoomCombo->setProperty("navigatorZoomEdit", true);
    if (QWidget* container = zoomCombo->view()->parentWidget())
        Style::setIgnoreScale(container, true, true);
    // Typed percentages are applied to the view but not added to the list.
    zoomCombo->setInsertPolicy(QComboBox::NoInsert);
    zoomCombo->setFixedWidth(80);
    // The box was polished, and so scaled, before it got its width: scaled now, it also keeps
    // its unscaled width for every later change of the scale.
    Style::rescaleWidget(zoomCombo, false);
    zoomCombo->setMaxVisibleItems(zoomCombo->count());

    zoomOutButton = new QToolButton(this);
    zoomOutButton->setObjectName(QStringLiteral("ZoomButtonOut"));
    zoomInButton = new QToolButton(this);
    zoomInButton->setObjectName(QStringLiteral("ZoomButtonIn"));
    for (QToolButton* button : {zoomOutButton, zoomInButton}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        if (modern)
            button->hide();
    }
    Style::setShapeIcon(zoomOutButton, "skin/palette-button-minus", "None", QSize(-1, -1));
    Style::setShapeIcon(zoomInButton, "skin/palette-button-plus", "None", QSize(-1, -1));
    zoomOutButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    zoomInButton->setSizePolicy(zoomOutButton->sizePolicy());

    zoomSlider = new ZenfaSlider(this);
    zoomSlider->setObjectName(QStringLiteral("ZoomSlider"));
    zoomSlider->setOrientation(Qt::Horizontal);
    zoomSlider->setMouseTracking(true);
    zoomSlider->setFocusPolicy(Qt::NoFocus);
    // The slider works on a fine integer scale that stands for a fraction from 0 to 1 of its span;
    // zoomToSlider and sliderToZoom convert between that fraction and a zoom. A page step of 8000
    // is one twentieth of the span and equals the tick interval.
    zoomSlider->setRange(0, 160000);
    zoomSlider->setSingleStep(100);
    zoomSlider->setPageStep(8000);
    zoomSlider->Zenfa::GUI::SkinnedSlider::setValue(80000);
    const int widest = style()->pixelMetric(kZoomSliderWidth);
    // A style that does not know this metric can answer 0, and a maximum width of 0 would make the
    // slider disappear.
    if (widest > 0)
        zoomSlider->setMaximumWidth(widest);
    QSizePolicy sliderPolicy(modern ? QSizePolicy::Expanding : QSizePolicy::Maximum, QSizePolicy::Fixed);
    sliderPolicy.setHorizontalStretch(140);
    zoomSlider->setSizePolicy(sliderPolicy);
    zoomSlider->setTickPosition(QSlider::TicksAbove);
    zoomSlider->setTickInterval(8000);

    auto* infoBar = new QHBoxLayout;
    infoBar->setObjectName(QStringLiteral("InfoBarLayout"));
    infoBar->setSpacing(6);
    if (modern)
        infoBar->setContentsMargins(6, 3, 6, 4);
    else
        infoBar->setContentsMargins(0, 4, 0, 1);
    infoBar->addWidget(zoomCombo);
    infoBar->addItem(new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    infoBar->addWidget(zoomOutButton);
    infoBar->addWidget(zoomSlider);
    infoBar->addWidget(zoomInButton);

    auto* mainLayout = new QVBoxLayout;
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(modern ? QMargins(0, 0, 0, 0) : QMargins(6, 0, 6, 0));
    mainLayout->addWidget(caption);
    auto* gpuFrame = new QFrame;
    gpuFrame->setFrameStyle(modern ? int(QFrame::NoFrame) : int(QFrame::Panel | QFrame::Sunken));
    auto* gpuLayout = new QVBoxLayout(gpuFrame);
    gpuLayout->setSpacing(0);
    gpuLayout->setContentsMargins(modern ? QMargins(0, 1, 0, 4) : QMargins(0, 0, 0, 0));
    gpuLayout->addWidget(gpuWidget);
    if (modern) {
        auto* row = new QHBoxLayout;
        row->setSpacing(0);
        row->setContentsMargins(0, 0, 0, 0);
        row->addItem(new QSpacerItem(4, 1, QSizePolicy::Minimum, QSizePolicy::Minimum));
        row->addWidget(gpuFrame);
        row->addItem(new QSpacerItem(2, 1, QSizePolicy::Minimum, QSizePolicy::Minimum));
        mainLayout->addLayout(row);
        auto* line = new QFrame;
        line->setFrameStyle(QFrame::HLine | QFrame::Plain);
        line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        mainLayout->addWidget(line);
    } else {
        mainLayout->addWidget(gpuFrame);
    }
    mainLayout->addLayout(infoBar);

    Retranslate();
    // Installing the layout makes this widget the parent of the frames and, through them, of the
    // GPU widget, which were created without one.
    setLayout(mainLayout);
    setFocusProxy(gpuWidget);
    gpuWidget->installEventFilter(this);
    setFocusPolicy(Qt::WheelFocus);
    setMouseTracking(true);

    GPU::EffectScheme effect = thumbnail->GetEffectScheme();
    setSchemeMode(effect);
    thumbnail->SetEffectScheme(effect);
    GPU::EffectScheme second = thumbnail->GetSecondEffectScheme();
    setSchemeMode(second);
    thumbnail->SetSecondEffectScheme(second);

    // The frame is a single shape with id -1, and the shade is four shapes with ids 1 to 4, enough
    // for the strips above, below, left and right of the frame. UpdateViewFrame addresses the
    // shapes by these ids.
    frameDecoration.Init(2, false, 4, 1.0f);
    frameDecoration.AddArea(false, true, -1, 0, 0, -1, -1);
    frameDecoration.UpdateBounds();
    shadeDecoration.Init(2, false, 4, modern ? 2.0f : 1.0f);
    for (int id = 1; id <= 4; ++id)
        shadeDecoration.AddArea(true, false, id, 0, 0, -1, -1);
    shadeDecoration.UpdateBounds();
    thumbnail->Connect(&shadeDecoration, 0, nullptr);
    thumbnail->Connect(&frameDecoration, 0, nullptr);

    // With no view attached this disables the controls and shows 100%.
    OnSyncImageZoomed(1.0);

    connect(gpuWidget, &GPU::GPUWidget::ResizeGPU, this, &Navigator::OnResizeGPU);
    connect(gpuWidget, &QObject::destroyed, this, &Navigator::OnDestroyedGPU);
    // Both a new thumbnail picture and a new thumbnail size make the old fit invalid, so both lead
    // to a fresh one.
    connect(thumbnail, &GPU::FastViewport::SetBaseImage, this, &Navigator::OnFitImage);
    connect(thumbnail, &GPU::FastViewport::ViewportSized, this, &Navigator::OnFitImage);
    connect(edit, &QLineEdit::editingFinished, this, &Navigator::OnZoomEdit);
    // Queued because OnZoomEdit does nothing while the popup list is visible; by the time the call
    // is delivered, the list has had the chance to close.
    connect(zoomCombo, QOverload<int>::of(&QComboBox::activated), this, &Navigator::OnZoomEdit,
            Qt::QueuedConnection);
    connect(zoomSlider, &QSlider::valueChanged, this, &Navigator::OnZoomSlider);
    connect(zoomSlider, &ZenfaSlider::calculateNowSignal, this, &Navigator::OnDefferedEndDrag);
    connect(zoomSlider, &QSlider::sliderReleased, this, &Navigator::OnDefferedEndDrag);
    connect(zoomOutButton, &QToolButton::clicked, this, &Navigator::OnZoomButtonOut);
    connect(zoomInButton, &QToolButton::clicked, this, &Navigator::OnZoomButtonIn);
}

// The thumbnail has no parent and is deleted here by hand. The decorations are members and outlive
// this body, so they are detached from the thumbnail before it goes; they were connected as a
// pair, so testing one covers both.
Navigator::~Navigator()
{
    qApp->removeEventFilter(this);
    // The GPU widget dies with the children, after this object has stopped being a navigator.
    if (gpuWidget)
        disconnect(gpuWidget, nullptr, this, nullptr);
    if (thumbnail) {
        if (thumbnail->IsConnected(&frameDecoration)) {
            thumbnail->Disconnect(&frameDecoration);
            thumbnail->Disconnect(&shadeDecoration);
        }
        if (view)
            disconnect(view, nullptr, this, nullptr);
        delete thumbnail;
        thumbnail = nullptr;
    }
}

void Navigator::SetCaptionVisible(bool visible)
{
    caption->setVisible(visible);
}

// The common guard of the input handlers: a missing view counts as no image, so callers may use
// `view` without a further null check once this returns true.
bool Navigator::showsImage() const
{
    return view && view->HasImage();
}

void Navigator::hideDecorations()
{
    frameDecoration.SetVisible(false);
    shadeDecoration.SetVisible(false);
}

void Navigator::setControlsEnabled(bool enabled)
{
    // The casts give the braced list a single element type; the mixed pointer types would not
    // compile in this loop.
    for (QWidget* w : {static_cast<QWidget*>(zoomCombo), static_cast<QWidget*>(zoomSlider),
                       static_cast<QWidget*>(zoomOutButton), static_cast<QWidget*>(zoomInButton)})
        w->setEnabled(enabled);
}

// The box itself is kept narrow, while the translated fit text can be longer. The list therefore
// gets a minimum width of its own, measured with the list's font.
void Navigator::updatePopupWidth()
{
    QAbstractItemView* list = zoomCombo->view();
    list->setMinimumWidth(QFontMetrics(list->font()).horizontalAdvance(fitText) + 6);
    list->updateGeometry();
}

// Also called by the constructor to set the first texts. The fit entry is looked up by its old
// text, so `fitText` may change only after the search; it must stay equal to the list entry
// because OnZoomEdit recognises the fit command by comparing with it.
void Navigator::Retranslate()
{
    setStatusTip(tr("NAVIGATOR_HINT"));
    caption->setText(tr("Navigator"));
    caption->setToolTip(tr("Navigator"));
    zoomCombo->setToolTip(tr("Scaling"));
    zoomSlider->setToolTip(tr("Scaling"));
    zoomOutButton->setToolTip(tr("Reduce Scale"));
    zoomInButton->setToolTip(tr("Increase Scale"));
    // Renaming the current entry also replaces the text in the edit field, so the shown percentage
    // is saved here and put back at the end without emitting signals.
    const QString editText = zoomCombo->currentText();
    const int fitItem = zoomCombo->findText(fitText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (fitItem >= 0) {
        fitText = tr("Fit image");
        zoomCombo->setItemText(fitItem, fitText);
        updatePopupWidth();
    }
    const QSignalBlocker blocker(zoomCombo);
    zoomCombo->setEditText(editText);
}

// Passing null detaches the navigator. The view is not owned: the old one is disconnected and any
// drag on it is dropped before the new one is taken, so later signals of the old view cannot move
// the frame.
void Navigator::SetMultiViewport(MultiViewport* v)
{
    if (v == view)
        return;
    if (view) {
        disconnect(view, nullptr, this, nullptr);
        view = nullptr;
        dragging = false;
        hideDecorations();
    }
    view = v;
    if (!v || !v->HasImage())
        hideDecorations();
    if (!v) {
        OnSyncImageZoomed(1.0);
        return;
    }
    connect(v, &MultiViewport::SetBaseImage, this, &Navigator::OnSetBaseImage);
    connect(v, &MultiViewport::ImageZoomed, this, &Navigator::OnSyncImageZoomed);
    connect(v, &MultiViewport::ViewportSized, this, &Navigator::OnSyncVRect);
    connect(v, &MultiViewport::ViewportMoved, this, &Navigator::OnSyncVRect);
    connect(v, &MultiViewport::EffectSchemeChanged, this, &Navigator::OnSyncViewportEffectSchemeChanged);
    // Takes over the master's look once on attaching; later changes arrive one property at a time
    // through OnSyncViewportEffectSchemeChanged.
    if (GPU::FastViewport* master = v->GetViewport(0)) {
        thumbnail->SetOverlayColor(master->GetOverlayColor());
        thumbnail->SetOutlineScheme(master->GetOutlineScheme());
        GPU::EffectScheme second = master->GetSecondEffectScheme();
        setSchemeMode(second);
        thumbnail->SetSecondEffectScheme(second);
        GPU::EffectScheme effect = master->GetEffectScheme();
        setSchemeMode(effect);
        thumbnail->SetEffectScheme(effect);
    }
    OnSyncImageZoomed(v->GetImageZoom());
    // The frame needs an explicit call here, since OnSyncVRect draws it only when it runs in
    // response to a signal, and SetMultiViewport may be called directly.
    if (v->HasImage())
        UpdateViewFrame();
}

// The code names the property that changed, so one property is copied instead of all of them;
// codes outside 0 to 4 are ignored.
void Navigator::OnSyncViewportEffectSchemeChanged(int effect)
{
    GPU::FastViewport* master = view ? view->GetViewport(0) : nullptr;
    if (!master)
        return;
    switch (effect) {
    case 0:
        thumbnail->SetBackgroundColor(master->GetBackgroundColor());
        break;
    case 1: {
        GPU::EffectScheme s = master->GetEffectScheme();
        setSchemeMode(s);
        thumbnail->SetEffectScheme(s);
        break;
    }
    case 2: {
        GPU::EffectScheme s = master->GetSecondEffectScheme();
        setSchemeMode(s);
        thumbnail->SetSecondEffectScheme(s);
        break;
    }
    case 3:
        thumbnail->SetOverlayColor(master->GetOverlayColor());
        break;
    case 4:
        thumbnail->SetOutlineScheme(master->GetOutlineScheme());
        break;
    default:
        break;
    }
}

// Brings box and slider in line with a zoom where 1.0 is 100%. Without an image, 1.0 is the one
// value still shown, which serves as the reset state.
void Navigator::OnSyncImageZoomed(double zoom)
{
    // Has to come before the early return, because it also disables the controls and hides the
    // frame when the image is gone.
    OnSyncVRect();
    if (!(zoom == 1.0) && !showsImage())
        return;
    // Rounds to a tenth of a percent: a zoom of 0.33333 becomes 333.33, then 333, and is shown as
    // 33.3%.
    const double percent = roundHalfAwayReal(zoom * 1000.0) / 10.0;
    {
        const QSignalBlocker blocker(zoomCombo);
        zoomCombo->setEditText(QStringLiteral("%1%").arg(percent));
    }
    const int span = zoomSlider->maximum() - zoomSlider->minimum();
    const int value = zoomSlider->minimum() + int(std::trunc(zoomToSlider(zoom) * span));
    // Truncating to a slider position loses precision: a fraction of 0.123456789 gives 19753 out
    // of 160000. If valueChanged got through, OnZoomSlider would send that coarser value back and
    // alter the view's exact zoom.
    const QSignalBlocker blocker(zoomSlider);
    zoomSlider->Zenfa::GUI::SkinnedSlider::setValue(value);
}

void Navigator::OnSyncVRect()
{
    UpdateImageRatio();
    if (showsImage()) {
        // The four controls are switched together, so the state of the box stands for all of them.
        if (!zoomCombo->isEnabled())
            setControlsEnabled(true);
        // `sender()` is null in a direct call, and `fitted` is false until the thumbnail has been
        // fitted once; before that its mapping gives no useful place for the frame.
        if (sender() && fitted)
            UpdateViewFrame();
    } else {
        if (zoomCombo->isEnabled())
            setControlsEnabled(false);
        dragging = false;
        hideDecorations();
    }
}

// Full-image pixels per thumbnail pixel, by axis. A 6000 x 4000 image with a 1500 x 1000 thumbnail
// gives (4, 4), so thumbnail point (100, 50) is image point (400, 200). It stays at 1 while there
// is no image or the thumbnail is still empty, which also keeps a zero size out of the division.
void Navigator::UpdateImageRatio()
{
    imageRatio = DPoint(1.0, 1.0);
    if (!showsImage())
        return;
    const ISize a = view->GetImageSize();
    const ISize b = thumbnail->GetBaseImageSize();
    if ((a.width == b.width && a.height == b.height) || b.width <= 0 || b.height < 1)
        return;
    imageRatio = DPoint(double(a.width) / b.width, double(a.height) / b.height);
}

void Navigator::OnFitImage()
{
    const ISize base = thumbnail->GetBaseImageSize();
    if (base.width <= 0 || base.height <= 0)
        return;
    // Set after the size test, so an empty thumbnail does not count as fitted. Fitting moves the
    // picture inside the thumbnail, hence the sync below, which recomputes the ratio and redraws
    // the frame.
    fitted = true;
    thumbnail->FitImage(false);
    if (view)
        OnSyncImageZoomed(view->GetImageZoom());
}

void Navigator::OnSetBaseImage()
{
    // A new base image can have another size, so the ratio and the frame are worked out again even
    // if the zoom number is the same.
    if (view)
        OnSyncImageZoomed(view->GetImageZoom());
    thumbnail->Repaint(1);
}

// Maps the visible image region into the thumbnail, outlines it and shades the rest of the
// picture. Colours depend on `dragging`, so the mouse handlers call this after changing that flag.
// An empty region or view hides both decorations.
void Navigator::UpdateViewFrame()
{
    if (!view)
        return;
    const DRect visible = view->GetVisibleImageRect(true);
    const ISize viewSize = view->GetViewportSize();
    if (visible.x1 >= visible.x2 || visible.y1 >= visible.y2 || viewSize.width <= 0 || viewSize.height <= 0) {
        hideDecorations();
        return;
    }
    const DRect inThumb(visible.x1 / imageRatio.x, visible.y1 / imageRatio.y, visible.x2 / imageRatio.x,
                        visible.y2 / imageRatio.y);
    DRect r = thumbnail->ImageRectToViewportF(inThumb);
    const bool modern = Style::isModernStyle();
    // Moves the outline just outside the visible region. For x from 10 to 50 this gives 9 to 51;
    // the shape then runs from 0 to 41 and is shifted by 9, so its edges lie on pixels 9 and 50.
    // The modern style widens it sideways only.
    r.x1 -= 1;
    r.x2 += 1;
    if (!modern) {
        r.y1 -= 1;
        r.y2 += 1;
    }

    frameDecoration.BeginUpdate();
    QColor colour = frameColour;
    if (dragging)
        colour = dragFrameColour;
    else if (modern)
        colour = Style::customColor(int(Style::NavigatorImageFrameColor), QColor());
    frameDecoration.SetShapeColor(-1, colour);
    frameDecoration.SetArea(-1, false, 0, 0, r.x2 - r.x1 - 1, r.y2 - r.y1 - 1);
    // The shape is defined from the origin and put in place by the translation in the matrix's
    // last row.
    frameDecoration.SetTransform(DAffineTransform(1, 0, 0, 0, 1, 0, r.x1, r.y1, 1));
    frameDecoration.SetVisible(true);
    frameDecoration.EndUpdate();

    shadeDecoration.BeginUpdate();
    // Shading is drawn for alpha values from 10 to 240; a nearly transparent or nearly opaque
    // colour turns it off.
    const int alpha = shadeColour.alpha();
    if (alpha < 10 || alpha >= 241) {
        shadeDecoration.SetVisible(false);
    } else {
        const ISize base = thumbnail->GetBaseImageSize();
        IRect a = thumbnail->ImageRectToViewport(IRect(0, 0, base.width, base.height));
        if (!a.isEmpty()) {
            const ISize size = thumbnail->GetSize();
            // Cuts the picture's rectangle to the thumbnail's own area, so no shade is laid out
            // beyond its edges.
            a = IRect(std::max(a.left, 0), std::max(a.top, 0), std::min(a.right, size.width),
                      std::min(a.bottom, size.height));
        }
        const IRect b(roundHalfAway<int>(r.x1), roundHalfAway<int>(r.y1), roundHalfAway<int>(r.x2),
                      roundHalfAway<int>(r.y2));
        // The picture minus the frame leaves at most four rectangles. With three pieces, ids 1 to
        // 3 are placed and id 4 is hidden, since it may still hold a strip from the previous frame
        // position.
        IRect pieces[4];
        const int n = DataStorage::rectSubtract(a, b, pieces);
        for (int i = 0; i < n; ++i) {
            const int id = i + 1;
            shadeDecoration.SetShapeColor(id, shadeColour);
            // The rectangles exclude their right and bottom edges while SetArea takes the last
            // pixel, hence the -1: a piece from 0 to 20 becomes 0 to 19.
            shadeDecoration.SetArea(id, true, pieces[i].left, pieces[i].top, pieces[i].right - 1,
                                    pieces[i].bottom - 1);
            shadeDecoration.SetShapeVisible(id, true);
        }
        for (int id = n + 1; id <= 4; ++id)
            shadeDecoration.SetShapeVisible(id, false);
        shadeDecoration.SetVisible(true);
    }
    shadeDecoration.EndUpdate();
}

// Turns left-button gestures on the GPU widget into pivot changes of the view. The widget is
// filtered twice, through the application and directly, so an event that is not consumed passes
// here a second time.
bool Navigator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != gpuWidget || !gpuWidget || !showsImage() || !isEnabled())
        return QFrame::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QFrame::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const DPoint p(mouse->pos().x(), mouse->pos().y());
    const DPoint inThumb = thumbnail->ViewportToImageF(p);
    const DPoint q(inThumb.x * imageRatio.x, inThumb.y * imageRatio.y);
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
        dragging = true;
        // A press outside the frame centres the view on that point at once and drags from there
        // with no offset. The frame is hidden first and comes back with the view's move signal or,
        // at the latest, on release.
        if (frameDecoration.HitTest(p, false).empty()) {
            grabOffset = DPoint(0, 0);
            frameDecoration.SetVisible(false);
            view->SetImagePivot(q, true);
        } else {
            // A press inside keeps the distance between pivot and cursor, so the frame does not
            // jump. With the pivot at (500, 400) and the cursor at (450, 380) the offset is (50,
            // 20); moving to (460, 380) asks for pivot (510, 400).
            const DPoint pivot = view->GetImagePivot();
            grabOffset = DPoint(pivot.x - q.x, pivot.y - q.y);
            UpdateViewFrame();
        }
        return true;
    }
    if (type == QEvent::MouseMove && dragging) {
        // The offset is fixed for the whole drag and the thumbnail does not scroll, so handling
        // the same move twice yields the same pivot. Returning false lets the widget see the move
        // as well.
        view->SetImagePivot(DPoint(grabOffset.x + q.x, grabOffset.y + q.y), true);
        return false;
    }
    if (type == QEvent::MouseButtonRelease && dragging && mouse->button() == Qt::LeftButton) {
        dragging = false;
        UpdateViewFrame();
        view->EmitDefferedUpdate(false);
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

// Runs when editing ends and when a list entry is chosen. Opening the list can also end the
// editing, so nothing is applied while it is visible.
void Navigator::OnZoomEdit()
{
    if (!showsImage() || zoomCombo->view()->isVisible())
        return;
    const QString text = zoomCombo->currentText();
    if (text == fitText) {
        view->Fit2Viewport(false);
        // The box still holds the fit text; this replaces it with the percentage that fitting
        // produced, without relying on a zoom signal.
        OnSyncImageZoomed(view->GetImageZoom());
        view->EmitDefferedUpdate(true);
        return;
    }
    QString number = text;
    // Text from the percent sign on is dropped, so 50 and 50% mean the same.
    const int percentSign = number.indexOf(QLatin1Char('%'));
    if (percentSign >= 0)
        number.truncate(percentSign);
    bool ok = false;
    const double v = locale().toDouble(number, &ok);
    // A value that is not finite is ignored like text that does not convert.
    if (!ok || !std::isfinite(v))
        return;
    // Compared in tenths of a percent, the precision of the box. With a zoom of 0.33333 the box
    // shows 33.3%, and both sides are 333, so merely leaving the field does not change the zoom to
    // 0.333.
    const double tenths = roundHalfAwayReal(v * 10.0);
    if (tenths == roundHalfAwayReal(view->GetImageZoom() * 1000.0))
        return;
    view->SetImageZoom(tenths / 10.0 / 100.0, true);
    view->EmitDefferedUpdate(true);
}

// Applies the zoom live while the slider moves; position 120000 is the fraction 0.75. The deferred
// update is left to OnDefferedEndDrag, so it is not requested for every step.
void Navigator::OnZoomSlider(int value)
{
    if (!showsImage())
        return;
    const double f = double(value - zoomSlider->minimum()) / (zoomSlider->maximum() - zoomSlider->minimum());
    double zoom = 1.0;
    sliderToZoom(f, zoom);
    view->SetImageZoom(zoom, true);
}

void Navigator::OnZoomButtonOut()
{
    if (!showsImage())
        return;
    // A click is a complete gesture, so the deferred update follows at once, after the new zoom is
    // set.
    view->SetImageZoom(nextZoomOut(view->GetImageZoom()), true);
    view->EmitDefferedUpdate(true);
}

void Navigator::OnZoomButtonIn()
{
    if (!showsImage())
        return;
    view->SetImageZoom(nextZoomIn(view->GetImageZoom()), true);
    view->EmitDefferedUpdate(true);
}

void Navigator::OnDefferedEndDrag()
{
    if (view)
        view->EmitDefferedUpdate(false);
}

void Navigator::OnResizeGPU(int width, int height)
{
    // The thumbnail fills the GPU widget; its own size signal then leads to OnFitImage.
    if (thumbnail)
        thumbnail->SetGeometry(IRect(0, 0, width, height));
}

// Runs if the GPU widget is destroyed before the navigator. Clearing the pointer makes the null
// checks in eventFilter, event and the destructor work.
void Navigator::OnDestroyedGPU()
{
    if (thumbnail)
        thumbnail->SetGPUWidget(nullptr);
    gpuWidget = nullptr;
}

bool Navigator::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseTrackingChange:
        // Mouse tracking is a setting of the single widget and is not inherited, so the GPU widget
        // that covers the picture is kept in step by hand.
        if (gpuWidget)
            gpuWidget->setAttribute(Qt::WA_MouseTracking, hasMouseTracking());
        return true;
    case QEvent::StyleChange: {
        // The caption's heavy font is derived from this widget's font, so it is rebuilt when a new
        // style may have changed that; the list width depends on a font too.
        QFont captionFont = font();
        captionFont.setWeight(QFont::Black);
        caption->setFont(captionFont);
        updatePopupWidth();
        return true;
    }
    case QEvent::ContextMenu:
        if (static_cast<QContextMenuEvent*>(e)->reason() != QContextMenuEvent::Keyboard) {
            // Ignoring the event lets a context menu request made with the mouse travel on to the
            // parent widget; keyboard requests take the normal route.
            e->ignore();
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::event(e);
}

} // namespace Zenfa::DataView
