/*
 * Carries out what the shape selection tools share: choosing the combine mode, opening a pop-up
 * copy of the panel, and moving the active selection by mouse or arrow key. ParamsUI builds the
 * panel on first use, and the pop-up can only be made once it exists. takeActiveSelection fills
 * the cached mask, offset and bounds that hover, drag and nudge work from. A drag runs MoveBegin,
 * MoveDrag and MoveEnd in that order: the first two only show a preview, and moveSelectionBy makes
 * the change in the document, for drags and nudges alike.
 */
#include "product/tools/AbstractSelectionTool.h"

#include "application/ZenfaApplication.h"
#include "display/FastViewport.h"
#include "document/Selection.h"
#include "frame/RoundHalfAway.h"
#include "frame/ThreadAnnotations.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "platform/Alert.h"
#include "product/tools/HotkeysUI.h"
#include "styles/StyleIcons.h"
#include "view/ImageWindow.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace Zenfa {

namespace {

// The icon, tip and hint tables are indexed by the SelectionMode value, so their order must follow
// the enum.
const char* const kModeIcons[4] = {"tools/new_select", "tools/add_select", "tools/sub_select",
                                   "tools/and_select"};
// The texts are only marked for translation here. Retranslate looks them up at run time, passing
// the comment along as the disambiguation.
const struct {
    const char* source;
    const char* comment;
} kModeTips[4] = {QT_TRANSLATE_NOOP3("Brushes", "New selection", "SelectionTool"),
                  QT_TRANSLATE_NOOP3("Brushes", "Include to selection", "SelectionTool"),
                  QT_TRANSLATE_NOOP3("Brushes", "Exclude from selection", "SelectionTool"),
                  QT_TRANSLATE_NOOP3("Brushes", "Intersect with selection", "SelectionTool")};
const char* const kModeHints[4] = {
    QT_TRANSLATE_NOOP("Brushes", "Selection_MODE_New_HINT"),
    QT_TRANSLATE_NOOP("Brushes", "Selection_MODE_Include_HINT"),
    QT_TRANSLATE_NOOP("Brushes", "Selection_MODE_Exclude_HINT"),
    QT_TRANSLATE_NOOP("Brushes", "Selection_MODE_Intersect_HINT"),
};

// The layout that receives the item takes ownership. One on each side of the mode buttons centres
// them in the space left of the apply button.
QSpacerItem* spacer()
{
    return new QSpacerItem(1, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

QFrame* sunkenLine(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

} // namespace

AbstractSelectionTool::AbstractSelectionTool(QObject* parent)
    : MyAbstractTool(parent), moveCursor(DataStorage::loadCursor("move_select_16x16.png", 1, 1)),
      disabledCursor(DataStorage::loadCursor("disabled_tool.png", 9, 9))
{
    movePreview.Init(8, false, 3, 1.0f);
    // An empty placeholder; MoveBegin puts the picture of the selection in its place.
    movePreview.AddImage(DataStorage::PixelPlane(), IRect(), DPoint(0, 0), true, 1);
    connect(&twin, &TwinPropertyUI::PropertyUpdated, this, &AbstractSelectionTool::PropertyUpdated);
    connect(&twin, &TwinPropertyUI::SetDefaults, this, &AbstractSelectionTool::SetDefaults);
    if (auto* app = qobject_cast<ZenfaApplication*>(QCoreApplication::instance()))
        connect(app, &ZenfaApplication::languageChanged, this, &AbstractSelectionTool::Retranslate);
}

AbstractSelectionTool::~AbstractSelectionTool()
{
    // This body runs before the members are destroyed, so cutting the connections first keeps a
    // late signal from reaching a half-destroyed tool.
    disconnect(&twin, nullptr, this, nullptr);
    // The application object can be gone before the tool is, hence the check.
    if (QCoreApplication::instance())
        disconnect(QCoreApplication::instance(), nullptr, this, nullptr);
    // A panel that sits in another widget is deleted by that parent; only one without a parent is
    // left to delete here. The QPointer is null if the panel has already gone.
    if (panel && !panel->parent())
        panel->deleteLater();
}

Document::WorkSpace* AbstractSelectionTool::Workspace() const
{
    return owner ? owner->workspace() : nullptr;
}

// The panel is stored only at the end, when all its buttons exist, so the other methods can take a
// non-null panel to mean that the four mode buttons are there. Tool tips and status tips are not
// set here but by Retranslate.
QWidget* AbstractSelectionTool::ParamsUI()
{
    if (panel)
        return panel;
    auto* w = new QWidget;
    auto* outer = new QVBoxLayout(w);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    auto* params = new QVBoxLayout;
    params->setObjectName(QStringLiteral("paramsLayout"));
    params->setContentsMargins(0, 0, 0, 0);
    params->setSpacing(2);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 4, 0, 0);
    row->setSpacing(4);
    row->addItem(spacer());
    modeGroup = new QButtonGroup(w);
    modeGroup->setExclusive(true);
    panelWidgets.clear();
    // The button id is the SelectionMode value, which lets PropertyUpdated pass checkedId straight
    // to SetMode.
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(w);
        b->setObjectName(QStringLiteral("bnCreate%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        b->setCheckable(true);
        b->setChecked(i == mode);
        Style::setShapeIcon(b, kModeIcons[i], "None", QSize(-1, -1));
        modeGroup->addButton(b, i);
        modeButtons[i] = b;
        panelWidgets.push_back(b);
        // setChecked does not emit clicked, so SetMode can check a button without setting off
        // PropertyUpdated again.
        connect(b, &QToolButton::clicked, this, &AbstractSelectionTool::PropertyUpdated);
        row->addWidget(b);
    }
    row->addItem(spacer());
    applyMenu = new QMenu(w);
    for (const char* name : {"Inverse select", "Deselect"}) {
        // Adding an existing action does not make the menu its owner. A name without an action is
        // left out.
        if (QAction* action = HotkeysUI::actionByName(name))
            applyMenu->addAction(action);
    }
    applyButton = new QToolButton(w);
    applyButton->setAutoRaise(true);
    applyButton->setMenu(applyMenu);
    applyButton->setPopupMode(QToolButton::InstantPopup);
    Style::setShapeIcon(applyButton, "select/select_apply", "None", QSize(-1, -1));
    row->addWidget(applyButton);
    params->addLayout(row);
    params->addWidget(sunkenLine(w));
    outer->addLayout(params);
    outer->addWidget(sunkenLine(w));

    defaultsButton = new QPushButton(QStringLiteral("Defaults"), w);
    defaultsButton->setObjectName(QStringLiteral("Defaults"));
    outer->addSpacing(5);
    outer->addWidget(defaultsButton, 0, Qt::AlignRight);
    connect(defaultsButton, &QPushButton::clicked, this, &AbstractSelectionTool::SetDefaults);
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    panel = w;
    return panel;
}

void AbstractSelectionTool::Retranslate()
{
    if (!panel)
        return;
    for (int i = 0; i < 4; ++i) {
        modeButtons[i]->setToolTip(
            QCoreApplication::translate("Brushes", kModeTips[i].source, kModeTips[i].comment));
        modeButtons[i]->setStatusTip(QCoreApplication::translate("Brushes", kModeHints[i]));
    }
    applyButton->setStatusTip(QCoreApplication::translate("Tools", "SMART_COMMAND_MENU_HINT"));
    defaultsButton->setText(QCoreApplication::translate("Tools", "Set Defaults"));
    defaultsButton->setStatusTip(QCoreApplication::translate("Tools", "SET_DEFAULTS_HINT"));
}

// A temporary change leaves chosenMode alone, which is how the user's own choice comes back later.
// With New chosen, holding Shift can set Include temporarily; once Shift is released,
// ModeFromModifiers gives New again.
void AbstractSelectionTool::SetMode(int m, bool temporary)
{
    if (m == mode)
        return;
    mode = m;
    if (!temporary)
        chosenMode = m;
    if (panel && m >= 0 && m < 4 && modeButtons[m])
        modeButtons[m]->setChecked(true);
}

// Shift with Alt has to be tested first, since either single test would match it too. Without
// these keys the result is chosenMode and not mode, because mode may still hold a temporary value.
int AbstractSelectionTool::ModeFromModifiers(Qt::KeyboardModifiers modifiers) const
{
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (shift && alt)
        return SelectionIntersect;
    if (shift)
        return SelectionInclude;
    if (alt)
        return SelectionExclude;
    return chosenMode;
}

void AbstractSelectionTool::PropertyUpdated()
{
    if (!modeGroup)
        return;
    // checkedId is -1 while no button is checked, and the mode then stays as it is.
    const int id = modeGroup->checkedId();
    if (id >= 0)
        SetMode(id, false);
}

void AbstractSelectionTool::SetDefaults()
{
    if (panel)
        SetMode(SelectionInclude, false);
}

// Needs a built panel and a window, and does nothing while a pop-up already exists. The pop-up is
// a child of the window, so it goes away with it; the QPointer then turns null and the next call
// builds a new one.
void AbstractSelectionTool::BuildContextUI()
{
    DataView::ImageWindow* window = GetWindow();
    if (!panel || !window || popup)
        return;
    auto* w = new QWidget(window, Qt::Popup | Qt::FramelessWindowHint);
    w->setMinimumWidth(200);
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(w);
    layout->setObjectName(QStringLiteral("paramsLayout"));
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(2);
    auto* row = new QHBoxLayout;
    row->addItem(spacer());
    auto* group = new QButtonGroup(w);
    group->setExclusive(true);
    // Maps each panel button to its copy, so that the twin knows which two widgets stand for the
    // same mode.
    std::map<QWidget*, QWidget*> pairs;
    for (int i = 0; i < 4; ++i) {
        QToolButton* source = modeButtons[i];
        auto* copy = new QToolButton(w);
        copy->setObjectName(source->objectName());
        copy->setFocusPolicy(Qt::NoFocus);
        copy->setCheckable(true);
        copy->setToolTip(source->toolTip());
        copy->setStatusTip(source->statusTip());
        copy->setChecked(source->isChecked());
        copy->setIcon(source->icon());
        Style::setShapeIcon(copy, kModeIcons[i], "None", QSize(-1, -1));
        group->addButton(copy, i);
        // A click on a copy goes to the twin and not to this tool; the tool hears of changes
        // through the twin's PropertyUpdated signal.
        connect(copy, &QToolButton::clicked, &twin, &TwinPropertyUI::ChangeContextUI);
        pairs[source] = copy;
        row->addWidget(copy);
    }
    row->addItem(spacer());
    auto* apply = new QToolButton(w);
    apply->setAutoRaise(true);
    // The panel's own menu is shared. setMenu does not take ownership, so it remains a child of
    // the panel.
    apply->setMenu(applyMenu);
    apply->setPopupMode(QToolButton::InstantPopup);
    Style::setShapeIcon(apply, "select/select_apply", "None", QSize(-1, -1));
    row->addWidget(apply);
    layout->addLayout(row);
    layout->addWidget(sunkenLine(w));
    popup = twin.Build(panelWidgets, window, w, pairs);
}

void AbstractSelectionTool::ExecContextUI()
{
    BuildContextUI();
    // The build can end without a pop-up, for example when no panel or window exists yet.
    if (popup)
        TwinPropertyUI::ShowAtCursor(popup);
}

// The right and bottom edges are exclusive: in an image 100 pixels wide, x from 0 to 99 is inside
// and 100 is not. Without a viewport the answer is false.
bool AbstractSelectionTool::pointerInImage(const IPoint& p) const
{
    GPU::FastViewport* v = Viewport();
    if (!v)
        return false;
    const ISize size = v->GetBaseImageSize();
    const IPoint i = v->ViewportToImage(p);
    return i.x >= 0 && i.y >= 0 && i.x < size.width && i.y < size.height;
}

void AbstractSelectionTool::MousePress(IPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                       Qt::MouseButton button, bool* accepted, std::int64_t,
                                       DataView::PenState*)
{
    // A disabled tool takes the press only if it has a message to show; otherwise the accepted
    // flag is left untouched.
    if (!enabled) {
        if (!disabledMessage.isEmpty()) {
            Platform::showAlert(Platform::AlertIcon::Critical, QString::fromUtf8(Title().data()),
                                disabledMessage);
            if (accepted)
                *accepted = true;
        }
        return;
    }
    // Only a plain right click on the image opens the pop-up: no other button held, and no Shift,
    // Control or Alt.
    if (button == Qt::RightButton && buttons == Qt::RightButton &&
        !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) && pointerInImage(p)) {
        if (accepted)
            *accepted = true;
        // The zero timer opens the pop-up from the event loop, after the handling of this press
        // has returned.
        QTimer::singleShot(0, this, &AbstractSelectionTool::ExecContextUI);
    }
}

// The Menu key and Shift+F10 open the same pop-up as a right click, and likewise only while the
// mouse pointer is over the image. Auto-repeat is ignored so that a held key asks for it once.
void AbstractSelectionTool::KeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat,
                                     bool* accepted, std::int64_t)
{
    if (autoRepeat || !enabled)
        return;
    const bool menuKey = key == Qt::Key_Menu || (key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier));
    if (!menuKey)
        return;
    GPU::FastViewport* v = Viewport();
    if (!v || v->GetBaseImageSize().isEmpty())
        return;
    const IPoint pointer = v->MapFromGlobal(IPoint(QCursor::pos().x(), QCursor::pos().y()));
    if (!pointerInImage(pointer))
        return;
    if (accepted)
        *accepted = true;
    QTimer::singleShot(0, this, &AbstractSelectionTool::ExecContextUI);
}

// Everything is cleared first, so each early return leaves a consistent "no selection" state. The
// bounds are in mask coordinates, and the offset places the mask in the image.
void AbstractSelectionTool::takeActiveSelection()
{
    selectionMask = nullptr;
    selectionOffset = IPoint();
    selectionBounds = IRect();
    Document::WorkSpace* ws = Workspace();
    if (!ws || !ws->Document())
        return;
    const Document::Selection::ptr_t& selection =
        ws->Document()->FindSelection(ws->ActiveSelectionId(), true);
    if (!selection)
        return;
    selectionOffset = selection->Offset();
    selectionBounds = selection->Bounds();
    // A plain pointer that does not keep the mask alive, so this method has to run again whenever
    // the selection's mask is replaced.
    selectionMask = selection->Mask().get();
}

// Acts only in New mode; in the other modes the existing selection stays in view.
void AbstractSelectionTool::HideSelectionOverlay()
{
    if (mode != SelectionNew)
        return;
    Document::WorkSpace* ws = Workspace();
    GPU::FastViewport* v = Viewport();
    if (!ws || !v || !ws->Document() || !ws->Document()->FindSelection(ws->ActiveSelectionId(), true))
        return;
    DataStorage::DataPyramid* source = ws->SelectionPyramid(2);
    // With an overlay already hidden, only the remembered pointer is updated to the current
    // pyramid; its visibility is not touched.
    if (hiddenOverlay) {
        hiddenOverlay = source;
        return;
    }
    // An overlay that was not visible anyway is not remembered, so RestoreSelectionOverlay never
    // shows one that was not hidden here.
    if (source && v->IsConnected(source) && v->IsSourceVisible(source)) {
        hiddenOverlay = source;
        v->SetSourceVisible(source, false, true);
    }
}

void AbstractSelectionTool::RestoreSelectionOverlay()
{
    GPU::FastViewport* v = Viewport();
    // The overlay may have been disconnected from the viewport in the meantime; it is then
    // forgotten without being shown.
    if (hiddenOverlay && Workspace() && v && v->IsConnected(hiddenOverlay))
        v->SetSourceVisible(hiddenOverlay, true, true);
    hiddenOverlay = nullptr;
}

// Clearing the flag first makes every early return mean "not over the selection".
void AbstractSelectionTool::UpdateHover(const IPoint& viewportPoint)
{
    overSelection = false;
    GPU::FastViewport* v = Viewport();
    if (mode != SelectionNew || !selectionMask || !v)
        return;
    const IPoint i = v->ViewportToImage(viewportPoint);
    const ISize size = v->GetBaseImageSize();
    if (i.x < 0 || i.y < 0 || i.x >= size.width || i.y >= size.height)
        return;
    // From image to mask coordinates: with an offset of 10, image x 15 is mask x 5. The test
    // against the mask's size comes on top of the one against the bounds, so the read below stays
    // within the mask.
    const IPoint m = i - selectionOffset;
    if (m.x < selectionBounds.left || m.y < selectionBounds.top || m.x >= selectionBounds.right ||
        m.y >= selectionBounds.bottom || m.x >= selectionMask->width() || m.y >= selectionMask->height())
        return;
    std::uint8_t value = 0;
    DataStorage::getData(*selectionMask, IRect(m.x, m.y, m.x + 1, m.y + 1), &value, 1, 1);
    // A soft edge counts as selected from half strength up: 128 is inside, 127 is not.
    overSelection = value >= 128;
}

DPoint AbstractSelectionTool::movePointer(const IPoint& pointer)
{
    DPoint p(pointer.x, pointer.y);
    GPU::FastViewport* v = Viewport();
    if (!v)
        return p;
    // The snap correction is worked out for the selection's rectangle in image units, and
    // therefore scaled to the viewport before it is added to the pointer.
    if (HasSnapTargets()) {
        const IRect r = selectionBounds.translated(selectionOffset);
        const DPoint d = v->ScaleToViewport(SnapRect(DRect(r)));
        p = DPoint(p.x + d.x, p.y + d.y);
    }
    // Above zoom 1 an image pixel covers several viewport pixels, so the point is rounded in image
    // space and mapped back. A pointer at image x 10.3 ends up where image x 10 is drawn.
    if (v->GetZoom() > 1.0) {
        const DPoint i = v->ViewportToImageF(p);
        p = v->ImageToViewport(DPoint(roundHalfAwayReal(i.x), roundHalfAwayReal(i.y)));
    }
    return p;
}

void AbstractSelectionTool::MoveBegin(const IPoint& pointer)
{
    HideSelectionOverlay();
    GPU::FastViewport* v = Viewport();
    // Set before the early return below, since MoveEnd measures the drag from this point. It is
    // the adjusted position, as in MoveDrag and MoveEnd, so the differences are like for like.
    dragStart = movePointer(pointer);
    if (!v || !selectionMask || selectionBounds.isEmpty())
        return;
    DataStorage::PixelPlane plane(DataStorage::channelBit(DataStorage::ChannelSelection),
                                  selectionMask->type(), selectionBounds.size(),
                                  DataStorage::PixelPlane::ProfilePtr());
    DataStorage::copyRect(*plane.channelForWrite(DataStorage::ChannelSelection), *selectionMask,
                          selectionBounds, IPoint(0, 0));
    // The grabbed point relative to the top left corner of the bounds. With an offset of 100,
    // bounds starting at 20 and the pointer at image x 150, it is 30.
    const DPoint image = v->ViewportToImageF(DPoint(pointer.x, pointer.y));
    const DPoint hot(image.x - (selectionOffset.x + selectionBounds.left),
                     image.y - (selectionOffset.y + selectionBounds.top));
    movePreview.SetImage(1, plane, IRect(IPoint(0, 0), selectionBounds.size()), hot);
    const double zoom = v->GetZoom();
    movePreview.SetTransform(DAffineTransform(zoom, 0, 0, 0, zoom, 0, dragStart.x, dragStart.y, 1));
    movePreview.SetVisible(true);
}

void AbstractSelectionTool::MoveDrag(const IPoint& pointer)
{
    GPU::FastViewport* v = Viewport();
    if (!v)
        return;
    const DPoint p = movePointer(pointer);
    const double zoom = v->GetZoom();
    movePreview.SetTransform(DAffineTransform(zoom, 0, 0, 0, zoom, 0, p.x, p.y, 1));
}

void AbstractSelectionTool::MoveEnd(const IPoint& pointer)
{
    GPU::FastViewport* v = Viewport();
    if (!v)
        return;
    const DPoint p = movePointer(pointer);
    // A visible preview shows that MoveBegin found a selection to pick up. A pointer back at its
    // start means there is nothing to move.
    if (!(movePreview.Flags() & GPU::Decoration::Visible) || (p.x == dragStart.x && p.y == dragStart.y))
        return;
    const double zoom = v->GetZoom();
    // Viewport distance becomes whole image pixels, with halves rounded away from zero: at zoom 2,
    // a drag of 7 gives 3.5 and so 4, and a drag of -7 gives -4.
    const IPoint offset(int(roundHalfAwayReal((p.x - dragStart.x) / zoom)),
                        int(roundHalfAwayReal((p.y - dragStart.y) / zoom)));
    if (offset == IPoint(0, 0))
        return;
    if (moveSelectionBy(offset))
        RestoreSelectionOverlay();
}

void AbstractSelectionTool::KeyNudge(int key, Qt::KeyboardModifiers modifiers)
{
    if (!selectionMask)
        return;
    int step = (modifiers & Qt::ShiftModifier) ? 10 : 1;
    // Zoomed out, the step grows so that the move stays visible: at zoom 0.25, 1 becomes 4 and 10
    // becomes 40. Dividing by a zoom between 0 and 1 cannot shrink the step to zero, and the test
    // above 0 avoids a division by zero.
    GPU::FastViewport* v = Viewport();
    if (v && v->GetZoom() > 0.0 && v->GetZoom() < 1.0)
        step = int(step / v->GetZoom());
    IPoint offset;
    switch (key) {
    case Qt::Key_Left:
        offset = IPoint(-step, 0);
        break;
    case Qt::Key_Up:
        offset = IPoint(0, -step);
        break;
    case Qt::Key_Right:
        offset = IPoint(step, 0);
        break;
    case Qt::Key_Down:
        offset = IPoint(0, step);
        break;
    default:
        return;
    }
    moveSelectionBy(offset);
}

bool AbstractSelectionTool::moveSelectionBy(const IPoint& offset)
{
    Document::WorkSpace* ws = Workspace();
    // Checked before the transaction is opened, so that no undo step is made without a selection.
    if (!ws || !ws->Document() || !ws->Document()->FindSelection(ws->ActiveSelectionId(), true))
        return false;
    ws->BeginTransaction(QStringLiteral("Move Selection"), QString(), 5);
    ws->MoveSelection(ws->ActiveSelectionId(), offset);
    ws->SelectionPyramid(2);
    ws->CommitTransaction();
    // Comes after the commit, so that a derived tool's override sees the moved selection. The base
    // version does nothing.
    RefreshSelection();
    return true;
}

bool AbstractSelectionTool::event(QEvent* event)
{
    // Queued slot calls arrive as MetaCall events, and the base call below runs the slot, so the
    // acquire has to come first. The cast matters because the class has two bases: the
    // WorkJobContext part can have a different address from the object itself.
    if (event->type() == QEvent::MetaCall)
        tsanAcquire(static_cast<const Document::WorkJobContext*>(this));
    return MyAbstractTool::event(event);
}

} // namespace Zenfa
