/*
 * Builds the widget tree of the main window by hand: a top bar above a row that holds the tools
 * column, the image view with a hint pane, and a right column of parameters. The small helpers
 * create, name and preset widgets and layouts, and setupUi() strings them together from the
 * outside in, storing the pointers in members that the window class then uses. The order of the
 * calls is the order on screen, and for the stacked widgets it is also the page index. Once the
 * tree is complete, setupUi() has retranslateUi() fill in the texts and then connects slots by
 * object name, so both steps have to stay at the end. YieldingCaption stands apart: it is an event
 * filter that takes over the painting of one caption when its row is too narrow.
 */
#include "product/PluginUIClass.h"

#include "product/ColorPanels.h"
#include "product/LightDir.h"
#include "product/TexturePrew.h"
#include "product/ZipViewUi.h"
#include "view/ImageWindow.h"
#include "view/Navigator.h"
#include "widgets/RollupBar.h"
#include "widgets/RollupBox.h"
#include "widgets/ZenfaParam.h"
#include "widgets/ZenfaStyledPushBTab.h"
#include "widgets/colorButton.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOption>
#include <QTextEdit>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

namespace Ui {

namespace {

// Returns the object with its concrete type, so a widget can be created, named and assigned in one
// expression. The name matters beyond debugging: connectSlotsByName() at the end of setupUi()
// matches slots against it, and findChild() lookups use it too.
template <typename T> T* named(T* object, const char* name)
{
    // The name is read as Latin-1, so it should stay plain ASCII like the member names it repeats.
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// With a widget as parent the layout becomes that widget's own layout at once. With nullptr it is
// a free sub-layout that belongs to nobody until addLayout() puts it into another one, so a caller
// passing nullptr has to follow up with that call. The margins are given in the order left, top,
// right, bottom.
QVBoxLayout* vbox(QWidget* parent, const char* name, int spacing, int l, int t, int r, int b)
{
    auto* layout = named(new QVBoxLayout(parent), name);
    layout->setSpacing(spacing);
    layout->setContentsMargins(l, t, r, b);
    return layout;
}

// Horizontal twin of vbox(), with the same rule for a null parent and the same margin order.
QHBoxLayout* hbox(QWidget* parent, const char* name, int spacing, int l, int t, int r, int b)
{
    auto* layout = named(new QHBoxLayout(parent), name);
    layout->setSpacing(spacing);
    layout->setContentsMargins(l, t, r, b);
    return layout;
}

// Sets shape and shadow but no thickness. Callers that need an exact line set equal minimum and
// maximum sizes afterwards, as topLine does with 2.
QFrame* lineFrame(QWidget* parent, const char* name, QFrame::Shape shape, QFrame::Shadow shadow)
{
    auto* frame = named(new QFrame(parent), name);
    frame->setFrameShape(shape);
    frame->setFrameShadow(shadow);
    return frame;
}

// A top-bar button, added to its row.
QToolButton* topButton(QWidget* parent, QBoxLayout* row, const char* name)
{
    // The button gets its parent here and not from the row, because several rows are still free
    // sub-layouts at this point and have no widget to hand on. The parent passed must be the
    // widget that the row finally ends up in.
    auto* button = named(new QToolButton(parent), name);
    row->addWidget(button);
    // Without a focus policy a click on the bar leaves the keyboard focus where it was, for
    // example in the image view.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    return button;
}

// A button of the tools column, added to its group.
QToolButton* toolButton(QWidget* parent, QBoxLayout* group, const char* name)
{
    auto* button = named(new QToolButton(parent), name);
    group->addWidget(button);
    // A 24 pixel icon in a button of at least 29 leaves 5 pixels for the frame and the padding.
    button->setMinimumSize(QSize(29, 29));
    button->setFocusPolicy(Qt::NoFocus);
    button->setIconSize(QSize(24, 24));
    // A checkable button toggles by itself on a click, before the clicked signal goes out, so the
    // signal's argument is already the new state.
    button->setCheckable(true);
    button->setAutoRaise(true);
    return button;
}

// Creates one of the two flat, checkable captions that head the texture and colour pages. The
// caller adds it to a layout, unlike topButton() and toolButton(), which do that themselves.
ZenfaStyledPushBTab* tabButton(QWidget* parent, const char* name)
{
    auto* button = named(new ZenfaStyledPushBTab(parent), name);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    button->setMinimumHeight(20);
    button->setMaximumHeight(20);
    QFont font = button->font();
    // Where the family is not installed the toolkit substitutes another font; the height stays at
    // 20 either way because minimum and maximum are equal.
    font.setFamily(QStringLiteral("Lucida Grande"));
    button->setFont(font);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCheckable(true);
    button->setFlat(true);
    return button;
}

// Wants no height but takes whatever is left over, which pushes the items before it to the top.
// The caller must pass the result to addItem(), which makes the layout its owner.
QSpacerItem* verticalSpacer()
{
    return new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

// A parameter row's caption that gives way to the row's value box where the row is too narrow
// for both, so that the box keeps the width and the right edge of the rows above it. Squeezed
// below its text, the caption draws the text elided at its end and offers the whole text as its
// tool tip; with room, the label draws itself as every other caption does.
class YieldingCaption : public QObject {
public:
    // The filter is a child of the caption it watches, so it is deleted along with it and the
    // label pointer cannot outlive its target. That is why the creator may drop the pointer.
    explicit YieldingCaption(QLabel* caption) : QObject(caption), label(caption)
    {
        // Any width above 0 counts as the label's own minimum, which the layout then keeps to
        // instead of the whole text's width.
        label->setMinimumWidth(1);
        // Paint and tool-tip events reach eventFilter() before the label sees them; returning true
        // there keeps them from the label.
        label->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The event type is tested before elides(), so the text is measured just for paint and
        // tool-tip events and not for every event that passes. Returning false hands the event to
        // the label unchanged, which also covers a caption that has enough room.
        if (watched != label || (event->type() != QEvent::Paint && event->type() != QEvent::ToolTip) ||
            !elides())
            return false;
        if (event->type() == QEvent::ToolTip) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), label->text(), label);
            return true;
        }
        // Painting on the label from outside its paintEvent() works because this runs while the
        // label's own paint event is being delivered.
        QPainter painter(label);
        QStyleOption option;
        // Takes over the label's current palette and state, so the elided text follows style and
        // enabled changes like an ordinary caption.
        option.initFrom(label);
        const QRect room = textRoom();
        // visualAlignment() swaps left and right in a right-to-left layout. The elision uses the
        // same width that elides() compared with, so the decision and the drawing cannot disagree.
        label->style()->drawItemText(
            &painter, room, int(QStyle::visualAlignment(label->layoutDirection(), label->alignment())),
            option.palette, label->isEnabled(),
            label->fontMetrics().elidedText(label->text(), Qt::ElideRight, room.width()),
            label->foregroundRole());
        // Keeps the label from painting its full text over the elided one.
        return true;
    }

private:
    // The area left for text: the contents rectangle less the label's margin on both sides. A
    // contents width of 60 with a margin of 2 gives 56.
    QRect textRoom() const
    {
        const int m = label->margin();
        return label->contentsRect().adjusted(m, m, -m, -m);
    }
    // The comparison is strict: with 56 pixels of room a text of 56 still counts as fitting and
    // one of 57 is elided. It is computed afresh on each call, so a new text, font or width needs
    // no notification.
    bool elides() const { return label->fontMetrics().horizontalAdvance(label->text()) > textRoom().width(); }

    QLabel* label;
};

} // namespace

// Creates the widgets, fills the member pointers and connects by name. Meant to run once per
// window, before anything else touches the members, since they are assigned along the way. The
// sub-layouts and stack pages created without a parent get their owner when they are added further
// down.
void PluginUIClass::setupUi(QMainWindow* window)
{
    // A name the caller has already given the window is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("PluginUIClass"));
    // The starting size equals the minimum size, so the window opens as small as it can get unless
    // a stored geometry is applied later.
    window->resize(650, 500);
    window->setMinimumSize(QSize(650, 500));
    window->setWindowTitle(QStringLiteral("Vestiform"));

    centralwidget = named(new QWidget(window), "centralwidget");
    vboxLayout = vbox(centralwidget, "vboxLayout", 0, 0, 0, 0, 0);

    topRollup = named(new Zenfa::GUI::RollupBar(centralwidget, 0, nullptr), "topRollup");
    topRollup->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    topRollup->setMinimumHeight(16);
    vboxLayout->addWidget(topRollup);

    // The top bar.
    serviceTopPanel = named(new QFrame(centralwidget), "serviceTopPanel");
    // The groups of the bar are nested rows inside hboxLayout, and their left and right margins
    // make the gaps between the groups. Moving a button to another group means passing another
    // row, while its parent stays serviceTopPanel.
    serviceTopPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    hboxLayout = hbox(serviceTopPanel, "hboxLayout", 0, 6, 0, 6, 0);
    btnLink = topButton(serviceTopPanel, hboxLayout, "btnLink");
    horizontalLayout_7 = hbox(nullptr, "horizontalLayout_7", 6, 6, 0, 0, 0);
    btnFileLoad = topButton(serviceTopPanel, horizontalLayout_7, "btnFileLoad");
    btnFileSave = topButton(serviceTopPanel, horizontalLayout_7, "btnFileSave");
    btnPrint = topButton(serviceTopPanel, horizontalLayout_7, "btnPrint");
    hboxLayout->addLayout(horizontalLayout_7);
    horizontalLayout_5 = hbox(nullptr, "horizontalLayout_5", 4, 10, 0, 4, 0);
    btnStrokeLoad = topButton(serviceTopPanel, horizontalLayout_5, "btnStrokeLoad");
    btnStrokeSave = topButton(serviceTopPanel, horizontalLayout_5, "btnStrokeSave");
    hboxLayout->addLayout(horizontalLayout_5);
    horizontalLayout_3 = hbox(nullptr, "horizontalLayout_3", 0, 0, 0, 0, 0);
    btnUndo = topButton(serviceTopPanel, horizontalLayout_3, "btnUndo");
    btnRedo = topButton(serviceTopPanel, horizontalLayout_3, "btnRedo");
    hboxLayout->addLayout(horizontalLayout_3);
    // A column in the middle of the bar: one button at the top edge, one at the bottom edge and an
    // expanding empty widget that fills the height between them. Both buttons stretch sideways but
    // keep their own height.
    verticalLayout_14 = vbox(nullptr, "verticalLayout_14", 0, 0, 0, 0, 0);
    btnTopbarMaxi = topButton(serviceTopPanel, verticalLayout_14, "btnTopbarMaxi");
    btnTopbarMaxi->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    spacerWidget = named(new QWidget(serviceTopPanel), "spacerWidget");
    spacerWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    verticalLayout_14->addWidget(spacerWidget);
    btnTopbarMini = topButton(serviceTopPanel, verticalLayout_14, "btnTopbarMini");
    btnTopbarMini->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    hboxLayout->addLayout(verticalLayout_14);
    frame = named(new QFrame(serviceTopPanel), "frame");
    QSizePolicy framePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The other items in the bar have a stretch of 0, so this frame is served first when there is
    // spare width, until it reaches its maximum of 284. What remains then goes to the expanding
    // column before it.
    framePolicy.setHorizontalStretch(10);
    frame->setSizePolicy(framePolicy);
    frame->setMaximumWidth(284);
    verticalLayout_15 = vbox(frame, "verticalLayout_15", 0, 0, 0, 0, 0);
    rightButtonsLayout = hbox(nullptr, "rightButtonsLayout", 4, 0, 0, 0, 0);
    btnRun = topButton(frame, rightButtonsLayout, "btnRun");
    btnOK = topButton(frame, rightButtonsLayout, "btnOK");
    // Separates the Run and OK buttons on the left from Help and Option, which it pushes to the
    // right edge of the frame.
    horizontalSpacer = new QSpacerItem(0, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    rightButtonsLayout->addItem(horizontalSpacer);
    btnHelp = topButton(frame, rightButtonsLayout, "btnHelp");
    btnOption = topButton(frame, rightButtonsLayout, "btnOption");
    verticalLayout_15->addLayout(rightButtonsLayout);
    hboxLayout->addWidget(frame);
    vboxLayout->addWidget(serviceTopPanel);

    topLine = lineFrame(centralwidget, "topLine", QFrame::HLine, QFrame::Plain);
    topLine->setMinimumHeight(2);
    topLine->setMaximumHeight(2);
    vboxLayout->addWidget(topLine);

    // Holds, from left to right, the tools column, a line, the view with its hint pane, a second
    // line and the right column.
    mainWindowFrame = named(new QFrame(centralwidget), "mainWindowFrame");
    hboxLayout1 = hbox(mainWindowFrame, "hboxLayout1", 0, 0, 0, 0, 0);

    // The tools column.
    toolsPanel = named(new QFrame(mainWindowFrame), "toolsPanel");
    verticalLayout_5 = vbox(toolsPanel, "verticalLayout_5", 1, 0, 0, 0, 1);
    line_4 = lineFrame(toolsPanel, "line_4", QFrame::HLine, QFrame::Sunken);
    verticalLayout_5->addWidget(line_4);
    // The first two tool groups sit in frames of their own, so a whole group can be shown, hidden
    // or disabled as one widget. The third group below is a bare layout, and its buttons belong
    // directly to toolsPanel.
    beforeTools = named(new QFrame(toolsPanel), "beforeTools");
    verticalLayout_4 = vbox(beforeTools, "verticalLayout_4", 1, 1, 0, 1, 0);
    btnSelQuickTool = toolButton(beforeTools, verticalLayout_4, "btnSelQuickTool");
    btnSelectMenu = toolButton(beforeTools, verticalLayout_4, "btnSelectMenu");
    // A right click on this button emits customContextMenuRequested instead of travelling up to
    // the window's contextMenuEvent(). The shape selection tools share this button and are picked
    // from a menu.
    btnSelectMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    btnSelEraseTool = toolButton(beforeTools, verticalLayout_4, "btnSelEraseTool");
    verticalLayout_5->addWidget(beforeTools);
    afterTools = named(new QFrame(toolsPanel), "afterTools");
    verticalLayout_12 = vbox(afterTools, "verticalLayout_12", 1, 1, 0, 1, 0);
    btnSmudgeTool = toolButton(afterTools, verticalLayout_12, "btnSmudgeTool");
    btnRestoreBrush = toolButton(afterTools, verticalLayout_12, "btnRestoreBrush");
    verticalLayout_5->addWidget(afterTools);
    verticalLayout_10 = vbox(nullptr, "verticalLayout_10", 1, 1, 0, 1, 0);
    btnHandTool = toolButton(toolsPanel, verticalLayout_10, "btnHandTool");
    btnZoomTool = toolButton(toolsPanel, verticalLayout_10, "btnZoomTool");
    btnCropTool = toolButton(toolsPanel, verticalLayout_10, "btnCropTool");
    verticalLayout_5->addLayout(verticalLayout_10);
    // Takes the spare height, so the tool buttons stay at the top and lineSplit sits at the bottom
    // of the column.
    verticalSpacer_tools = verticalSpacer();
    verticalLayout_5->addItem(verticalSpacer_tools);
    lineSplit = lineFrame(toolsPanel, "lineSplit", QFrame::HLine, QFrame::Sunken);
    verticalLayout_5->addWidget(lineSplit);
    hboxLayout1->addWidget(toolsPanel);

    line_7 = lineFrame(mainWindowFrame, "line_7", QFrame::VLine, QFrame::Plain);
    line_7->setMinimumWidth(1);
    line_7->setMaximumWidth(1);
    hboxLayout1->addWidget(line_7);

    // The image view and the hint pane under it.
    mainViewLayout = vbox(nullptr, "mainViewLayout", 0, 0, 0, 0, 0);
    mainView = named(new Zenfa::DataView::ImageWindow(mainWindowFrame), "mainView");
    mainView->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The view accepts the focus by click and by Tab, in contrast to the tool and top-bar buttons
    // around it.
    mainView->setFocusPolicy(Qt::StrongFocus);
    mainViewLayout->addWidget(mainView);
    line_12 = lineFrame(mainWindowFrame, "line_12", QFrame::HLine, QFrame::Sunken);
    line_12->setMinimumHeight(1);
    line_12->setMaximumHeight(1);
    mainViewLayout->addWidget(line_12);
    // The hint pane under the view, with a constant height of 75. It and line_12 above it belong
    // together: the window's placeHints() shows or hides them as a pair, depending on the hint
    // position.
    PLtextInfo_2 = named(new QTextEdit(mainWindowFrame), "PLtextInfo_2");
    PLtextInfo_2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    PLtextInfo_2->setMinimumHeight(75);
    PLtextInfo_2->setMaximumHeight(75);
    PLtextInfo_2->setFocusPolicy(Qt::NoFocus);
    PLtextInfo_2->setFrameShape(QFrame::NoFrame);
    PLtextInfo_2->setAutoFormatting(QTextEdit::AutoAll);
    // The pane is filled by the program, so an undo history of replaced hints would serve nobody.
    PLtextInfo_2->setUndoRedoEnabled(false);
    PLtextInfo_2->setReadOnly(true);
    mainViewLayout->addWidget(PLtextInfo_2);
    hboxLayout1->addLayout(mainViewLayout);

    line_5 = lineFrame(mainWindowFrame, "line_5", QFrame::VLine, QFrame::Plain);
    line_5->setMinimumWidth(1);
    line_5->setMaximumWidth(1);
    hboxLayout1->addWidget(line_5);

    // The right column.
    frameRight = named(new QFrame(mainWindowFrame), "frameRight");
    // Equal minimum and maximum widths pin this column at 290, so extra window width goes to the
    // image view. At the minimum window width of 650, that leaves 360 for the tools column, the
    // lines and the view.
    frameRight->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    frameRight->setMinimumWidth(290);
    frameRight->setMaximumWidth(290);
    gridLayout = named(new QGridLayout(frameRight), "gridLayout");
    gridLayout->setSpacing(0);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    // Pages are numbered in the order of addWidget(): pageOption becomes 0 and pageLibrary 1.
    // Inserting a page before them would shift the indexes that callers use.
    stackedWidget = named(new QStackedWidget(frameRight), "stackedWidget");

    // Created without a parent; addWidget() on the stack adopts it. The same holds for the other
    // pages and for the contents widget of the scroll area.
    pageOption = named(new QWidget(), "pageOption");
    vboxLayout1 = vbox(pageOption, "vboxLayout1", 0, 0, 0, 0, 0);
    boxNavigator = named(new Zenfa::GUI::RollupBox(pageOption), "boxNavigator");
    boxNavigator->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    boxNavigator->setMinimumHeight(18);
    mainNavigator = named(new Zenfa::DataView::Navigator(boxNavigator), "mainNavigator");
    // The navigator is put into no layout here, so its place inside the box is given by hand.
    mainNavigator->setGeometry(QRect(10, 10, 241, 180));
    mainNavigator->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    mainNavigator->setMinimumSize(QSize(200, 180));
    vboxLayout1->addWidget(boxNavigator);
    line = lineFrame(pageOption, "line", QFrame::HLine, QFrame::Plain);
    vboxLayout1->addWidget(line);

    scrollArea = named(new QScrollArea(pageOption), "scrollArea");
    scrollArea->setFrameShape(QFrame::NoFrame);
    // Contents that are too wide would be cut off without a bar to reach them, so everything
    // inside has to fit the column's width. With setWidgetResizable() the contents widget follows
    // the viewport, and the geometry given to it below is just a starting value.
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents_2 = named(new QWidget(), "scrollAreaWidgetContents_2");
    scrollAreaWidgetContents_2->setGeometry(QRect(0, 0, 290, 415));
    verticalLayout_9 = vbox(scrollAreaWidgetContents_2, "verticalLayout_9", 0, 0, 0, 0, 0);
    stackedParams = named(new QStackedWidget(scrollAreaWidgetContents_2), "stackedParams");
    stackedParams->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The range from 270 to 290 lets the parameters give up as much as 20 pixels to the vertical
    // scroll bar when it appears in the 290 wide column.
    stackedParams->setMinimumWidth(270);
    stackedParams->setMaximumWidth(290);

    pageParams = named(new QWidget(), "pageParams");
    verticalLayout_8 = vbox(pageParams, "verticalLayout_8", 0, 0, 2, 0, 0);
    widgetParams = named(new QWidget(pageParams), "widgetParams");
    verticalLayout_13 = vbox(widgetParams, "verticalLayout_13", 2, 0, 0, 0, 0);
    _11 = hbox(nullptr, "_11", 0, 0, 0, 0, 0);
    btnTextureSelect = tabButton(widgetParams, "btnTextureSelect");
    // Copied from the button after tabButton() has set the family, so just the weight changes. The
    // bold, checked tab has to agree with the page selected at the end of setupUi(), which is
    // index 0, the texture page.
    QFont bold = btnTextureSelect->font();
    bold.setBold(true);
    btnTextureSelect->setFont(bold);
    btnTextureSelect->setChecked(true);
    btnColorSelect = tabButton(widgetParams, "btnColorSelect");
    _11->addWidget(btnTextureSelect);
    _11->addWidget(btnColorSelect);
    verticalLayout_13->addLayout(_11);

    stackedTextureColor = named(new QStackedWidget(widgetParams), "stackedTextureColor");
    pageTexture = named(new QWidget(), "pageTexture");
    verticalLayout_2 = vbox(pageTexture, "verticalLayout_2", 0, 4, 2, 4, 2);
    horizontalLayout_2 = named(new QHBoxLayout(), "horizontalLayout_2");
    horizontalLayout_2->setSpacing(4);
    _15 = vbox(nullptr, "_15", 2, 0, 0, 0, 0);
    textureAngleParam = named(new ZenfaParam(pageTexture), "textureAngleParam");
    textureScaleParam = named(new ZenfaParam(pageTexture), "textureScaleParam");
    _15->addWidget(textureAngleParam);
    _15->addWidget(textureScaleParam);
    _16 = named(new QHBoxLayout(), "_16");
    _16->setSpacing(4);
    // The button is at least 42 wide and the row's spacing is 4, so the parameter beside it gets
    // at least 46 pixels less than the Angle and Scale rows above.
    textureMColorButton = named(new Zenfa::GUI::colorButton(pageTexture), "textureMColorButton");
    textureMColorButton->setEnabled(true);
    textureMColorButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    textureMColorButton->setMinimumWidth(42);
    // The caption is looked up as a direct child label with the object name "label". If ZenfaParam
    // has no such child the result is null and the row keeps its ordinary caption, so a rename
    // there would switch the eliding off without an error.
    textureMColorUse = named(new ZenfaParam(pageTexture), "textureMColorUse");
    // Beside the colour button the row has less room than Angle and Scale above it.
    if (auto* caption =
            textureMColorUse->findChild<QLabel*>(QStringLiteral("label"), Qt::FindDirectChildrenOnly))
        new YieldingCaption(caption);
    _16->addWidget(textureMColorButton);
    _16->addWidget(textureMColorUse);
    _15->addLayout(_16);
    btnTRepeat = named(new QCheckBox(pageTexture), "btnTRepeat");
    _15->addWidget(btnTRepeat);
    horizontalLayout_6 = named(new QHBoxLayout(), "horizontalLayout_6");
    {
        // Changes just the left margin, to 12, which indents the mirror box under the repeat box.
        // The other three margins remain those the style provides.
        const QMargins m = horizontalLayout_6->contentsMargins();
        horizontalLayout_6->setContentsMargins(12, m.top(), m.right(), m.bottom());
    }
    btnTMirror = named(new QCheckBox(pageTexture), "btnTMirror");
    horizontalLayout_6->addWidget(btnTMirror);
    _15->addLayout(horizontalLayout_6);
    verticalSpacer_texture = verticalSpacer();
    _15->addItem(verticalSpacer_texture);
    horizontalLayout_2->addLayout(_15);
    textureFrame = named(new QFrame(pageTexture), "textureFrame");
    textureFrame->setFrameShape(QFrame::Box);
    // Fixed at 108 by 108. The layout's margins of 3 on each side leave 102 for the preview, less
    // the line the frame draws itself.
    textureFrame->setMinimumSize(QSize(108, 108));
    textureFrame->setMaximumSize(QSize(108, 108));
    verticalLayout_3 = vbox(textureFrame, "verticalLayout_3", 0, 3, 3, 3, 3);
    textureImage = named(new TexturePrew(textureFrame), "textureImage");
    textureImage->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    textureImage->setProperty("iconSize", QSize());
    verticalLayout_3->addWidget(textureImage);
    // Aligned to the top, because the column of parameters beside it can be taller than the frame.
    horizontalLayout_2->addWidget(textureFrame, 0, Qt::AlignTop);
    verticalLayout_2->addLayout(horizontalLayout_2);
    stackedTextureColor->addWidget(pageTexture);

    // Page 1 of stackedTextureColor. The grid takes the spare width, while the fixed 61 pixel box
    // and the colour field share the narrow column on its right.
    pageColor = named(new QWidget(), "pageColor");
    horizontalLayout_4 = hbox(pageColor, "horizontalLayout_4", 4, 4, 2, 4, 2);
    viewGrid = named(new ViewGrid(pageColor), "viewGrid");
    viewGrid->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    viewGrid->setAutoFillBackground(true);
    horizontalLayout_4->addWidget(viewGrid);
    widget = named(new QWidget(pageColor), "widget");
    _19 = vbox(widget, "_19", 4, 0, 0, 0, 0);
    frendlyColor = named(new ViewProp(widget), "frendlyColor");
    frendlyColor->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    frendlyColor->setMinimumSize(QSize(61, 61));
    _19->addWidget(frendlyColor);
    viewColor = named(new ViewColor(widget), "viewColor");
    _19->addWidget(viewColor);
    horizontalLayout_4->addWidget(widget);
    stackedTextureColor->addWidget(pageColor);
    verticalLayout_13->addWidget(stackedTextureColor);

    line_6 = lineFrame(widgetParams, "line_6", QFrame::HLine, QFrame::Plain);
    verticalLayout_13->addWidget(line_6);

    lightFrame = named(new QFrame(widgetParams), "lightFrame");
    horizontalLayout = hbox(lightFrame, "horizontalLayout", 0, 4, 0, 0, 0);
    _14 = vbox(nullptr, "_14", 2, 0, 0, 4, 0);
    miscBright = named(new ZenfaParam(lightFrame), "miscBright");
    miscBalance = named(new ZenfaParam(lightFrame), "miscBalance");
    textureCurve = named(new ZenfaParam(lightFrame), "textureCurve");
    for (ZenfaParam* p : {miscBright, miscBalance, textureCurve})
        _14->addWidget(p);
    verticalSpacer_light = verticalSpacer();
    _14->addItem(verticalSpacer_light);
    horizontalLayout->addLayout(_14);
    lightWidget = named(new QWidget(lightFrame), "lightWidget");
    lightWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    lightWidget->setMinimumSize(QSize(100, 100));
    verticalLayout_11 = vbox(lightWidget, "verticalLayout_11", 6, 0, 0, 0, 0);
    lightShade = named(new LightDir(lightWidget), "lightShade");
    lightShade->setCursor(Qt::PointingHandCursor);
    verticalLayout_11->addWidget(lightShade);
    horizontalLayout->addWidget(lightWidget, 0, Qt::AlignTop);
    verticalLayout_13->addWidget(lightFrame);

    verticalLayout_7 = vbox(nullptr, "verticalLayout_7", 4, 4, 0, 4, 4);
    // The object name connects this button to the window's slot on_btnAllReset_clicked() through
    // connectSlotsByName(). Renaming one without the other still compiles but leaves the button
    // without effect.
    btnAllReset = named(new QPushButton(widgetParams), "btnAllReset");
    verticalLayout_7->addWidget(btnAllReset);
    verticalLayout_13->addLayout(verticalLayout_7);
    verticalLayout_8->addWidget(widgetParams);

    line_9 = lineFrame(pageParams, "line_9", QFrame::HLine, QFrame::Plain);
    verticalLayout_8->addWidget(line_9);
    // Left empty here; just its place below the common parameters and its smallest height are
    // fixed.
    boxToolParams = named(new Zenfa::GUI::RollupBox(pageParams), "boxToolParams");
    boxToolParams->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    boxToolParams->setMinimumHeight(18);
    verticalLayout_8->addWidget(boxToolParams);
    stackedParams->addWidget(pageParams);

    // Page 1 of stackedParams, after pageParams at 0. It starts with nothing but a spacer. No
    // index is set for this stack here, so the page added first is the one shown.
    pageCrop = named(new QWidget(), "pageCrop");
    verticalLayout_6 = vbox(pageCrop, "verticalLayout_6", 2, 0, 0, 0, 0);
    verticalSpacer_crop = verticalSpacer();
    verticalLayout_6->addItem(verticalSpacer_crop);
    stackedParams->addWidget(pageCrop);
    verticalLayout_9->addWidget(stackedParams);
    scrollArea->setWidget(scrollAreaWidgetContents_2);
    vboxLayout1->addWidget(scrollArea);

    line_3 = lineFrame(pageOption, "line_3", QFrame::HLine, QFrame::Plain);
    vboxLayout1->addWidget(line_3);
    frameHints = named(new QFrame(pageOption), "frameHints");
    // Expands vertically, so the hint pane of the right column can grow with the window, but it
    // keeps at least 40 pixels.
    frameHints->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    frameHints->setMinimumHeight(40);
    verticalLayout = vbox(frameHints, "verticalLayout", 0, 0, 0, 0, 0);
    PLtextInfo = named(new QTextEdit(frameHints), "PLtextInfo");
    PLtextInfo->setFrameShape(QFrame::NoFrame);
    PLtextInfo->setReadOnly(true);
    verticalLayout->addWidget(PLtextInfo);
    vboxLayout1->addWidget(frameHints);
    stackedWidget->addWidget(pageOption);

    pageLibrary = named(new QWidget(), "pageLibrary");
    vboxLayout2 = vbox(pageLibrary, "vboxLayout2", 2, 2, 2, 2, 2);
    zipviewComponent = named(new Zenfa::GUI::ZipViewUi(pageLibrary), "zipviewComponent");
    vboxLayout2->addWidget(zipviewComponent);
    stackedWidget->addWidget(pageLibrary);

    // Spans three rows and one column of the grid, and is its sole item.
    gridLayout->addWidget(stackedWidget, 0, 0, 3, 1);
    hboxLayout1->addWidget(frameRight);
    vboxLayout->addWidget(mainWindowFrame);

    window->setCentralWidget(centralwidget);

    // Both stacks are put on their first page explicitly, so the start does not depend on the
    // order in which pages were added.
    stackedWidget->setCurrentIndex(0);
    stackedTextureColor->setCurrentIndex(0);
    // Has to come after the last widget is created, since retranslateUi() dereferences the members
    // without checking them.
    retranslateUi(window);
    // Searches the window's children by object name, so it must follow the naming and the adoption
    // of the parentless pages; a widget added after this call would not be connected.
    QMetaObject::connectSlotsByName(window);
}

// Sets texts and creates nothing, so it can be run again after a change of language. Custom texts
// given to these widgets elsewhere are overwritten by such a call.
void PluginUIClass::retranslateUi(QMainWindow* window)
{
    Q_UNUSED(window);
    btnStrokeLoad->setToolTip(tr("Load selection"));
    // Identifiers such as BTN_STROKELOAD_HINT are lookup keys and not wording: tr() returns its
    // argument when no translation is found, so a missing entry shows the key itself to the user.
    btnStrokeLoad->setStatusTip(tr("BTN_STROKELOAD_HINT"));
    btnStrokeSave->setToolTip(tr("Save selection"));
    btnStrokeSave->setStatusTip(tr("BTN_STROKESAVE_HINT"));
    btnSelQuickTool->setToolTip(tr("Quick Selection"));
    btnSelQuickTool->setStatusTip(tr("BTN_COMPLEX_QUICKBRUSH_HINT"));
    btnSelEraseTool->setToolTip(tr("TIP_SelectEraser"));
    btnSelEraseTool->setStatusTip(tr("HELP_SelectEraser"));
    btnSmudgeTool->setToolTip(tr("Smudge Tool"));
    btnRestoreBrush->setToolTip(tr("Restore Brush"));
    btnRestoreBrush->setStatusTip(tr("BTN_COMPLEX_RESTOREBRUSH_HINT"));
    btnTextureSelect->setStatusTip(tr("WorkTextureTEXT"));
    btnTextureSelect->setText(tr("Texture"));
    btnColorSelect->setStatusTip(tr("WorkColorTEXT"));
    btnColorSelect->setText(tr("Color"));
    textureAngleParam->setText(tr("Angle"));
    textureScaleParam->setText(tr("Scale"));
    textureMColorUse->setText(tr("Colorize"));
    btnTRepeat->setText(tr("Repetition"));
    btnTMirror->setText(tr("Reflection"));
    viewGrid->setStatusTip(tr("viewGridTEXT"));
    frendlyColor->setStatusTip(tr("frendlyColorTEXT"));
    viewColor->setStatusTip(tr("MonoColorBoxTEXT"));
    // The captions differ from the member names in places: miscBalance appears as Deepness and
    // textureCurve as Warping. Search by member name, not by the text on screen.
    miscBright->setText(tr("Brightness"));
    miscBalance->setText(tr("Deepness"));
    textureCurve->setText(tr("Warping"));
    btnAllReset->setStatusTip(tr("ButtonAllResetTEXT"));
    btnAllReset->setText(tr("Reset to Default Settings"));
}

} // namespace Ui
