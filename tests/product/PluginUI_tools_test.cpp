// The window's tools on the X display over a loaded document, driven with the mouse and the keys:
// switching the ten tools and what follows them (buttons, the parameter box, click-to-compare,
// the image window's tool), each tool's parameters while another is active, the shape tools'
// menu and cycle, the brush size keys, the selection commands, and the colour pick mode.

#include "document/DocumentData.h"
#include "document/Layer.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "product/ColorPanels.h"
#include "product/PluginUI.h"
#include "product/tools/EyeDropperTool.h"
#include "product/tools/HotkeysUI.h"
#include "product/tools/ThreadTool.h"
#include "view/ImageWindow.h"
#include "widgets/RollupBox.h"
#include "widgets/colorButton.h"
#include "worker/GlueEntryPoint2.h"
#include "worker/SlaveLoop.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include "PluginUIFixture.h"
#include "display/GPUWidget.h"
#include "support/EventWait.h"
#include "support/LayoutWait.h"
#include "support/StyleGallery.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

using namespace vftest;
using Zenfa::DataStorage::PixelPlane;

namespace {

constexpr Zenfa::DataStorage::ChannelSet kRgba = 0x201C;
const QColor kImageColour(51, 153, 102);

enum ToolId {
    Quick = 1,
    Eraser = 2,
    Rectangle = 3,
    Ellipse = 4,
    Freelines = 5,
    Polylines = 6,
    Restore = 7,
    Smudge = 8,
    Hand = 10,
    Zoom = 11
};

// A uniform opaque plane of the image colour.
PixelPlane::shared_ptr_t uniformPlane(int width, int height)
{
    PixelPlane::shared_ptr_t plane(new PixelPlane(kRgba, Zenfa::DataStorage::TypeU8,
                                                  Zenfa::ISize(width, height), PixelPlane::ProfilePtr()));
    std::vector<float> pixels(std::size_t(width * height) * 4);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = float(kImageColour.redF());
        pixels[i + 1] = float(kImageColour.greenF());
        pixels[i + 2] = float(kImageColour.blueF());
        pixels[i + 3] = 1.0f;
    }
    Zenfa::DataStorage::tSetData(*plane, Zenfa::IRect(0, 0, width, height), pixels.data(),
                                 unsigned(width * 16),
                                 Zenfa::DataStorage::PixelFormat(kRgba, Zenfa::DataStorage::TypeFloat));
    return plane;
}

class PluginUIToolsTest : public PluginUIFixture {
protected:
    void SetUp() override
    {
        PluginUIFixture::SetUp();
        if (HasFatalFailure())
            return;
        build();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // The plane becomes the document, as the host load leaves it: no tool yet, click-to-compare on.
    void openDocument(int width = 120, int height = 90)
    {
        Zenfa::Document::UndoHistory history;
        PixelPlane::shared_ptr_t plane = uniformPlane(width, height);
        Zenfa::Document::WorkSpace::NewDocument(history, Zenfa::Document::Layer::RasterKind, plane, QImage(),
                                                72);
        window->workspace().SetDocument(history, QStringLiteral("doc.png"), true);
        window->mainView->SetTabClickToggle(true);
        processEventsUntil(2000, [&] { return window->mainView->HasImage(); });
        window->zoomScaleToOne();
        ASSERT_TRUE(vftest::processEventsUntilLaidOut(*window)) << "the window's layout does not settle";
    }

    ToolState& record(int id)
    {
        ToolState* r = window->toolForId(id);
        EXPECT_NE(r, nullptr) << "tool " << id;
        return *r;
    }
    // What a person does to choose the tool: the shape tools from the menu of their button,
    // every other one by a click on its button (unless it is on: the click would switch it off).
    void choose(int id)
    {
        ToolState& r = record(id);
        if (window->activeTool() == &r && !r.menuAction)
            return;
        if (r.menuAction)
            r.menuAction->trigger();
        else
            QTest::mouseClick(r.button, Qt::LeftButton);
    }
    Zenfa::ThreadTool* brush(int id) { return dynamic_cast<Zenfa::ThreadTool*>(record(id).toolObject); }
    Zenfa::ToolParams toolValues(int id)
    {
        Zenfa::ToolParams values;
        record(id).toolObject->GetParams(values);
        return values;
    }
    QWidget* gpu() { return window->mainView->GetGPUWidget(); }
    QPoint imageCentre() { return gpu()->rect().center(); }
    Zenfa::DataView::AbstractTool* viewTool() { return window->mainView->GetTool(); }
    QAction* shapeAction(int id) { return record(id).menuAction; }
};

// Every tool, chosen as a person chooses it, is the only active one, the only checked button
// (the shape tools share theirs), the image window's tool, and shows its panel under its name;
// the hand and zoom tools show none. Click-to-compare is off while a tool is on.
TEST_F(PluginUIToolsTest, EachOfTheTenToolsSwitchesOnAlone)
{
    openDocument();
    // The language gives the shape tools' entries their texts, which their button takes.
    for (int id : {Rectangle, Ellipse, Freelines, Polylines})
        shapeAction(id)->setText(QString::fromLatin1(record(id).name));
    QToolButton* buttons[] = {window->btnSelQuickTool, window->btnSelectMenu, window->btnSelEraseTool,
                              window->btnRestoreBrush, window->btnSmudgeTool, window->btnHandTool,
                              window->btnZoomTool};
    const struct {
        int id;
        bool panel;
    } cases[] = {{Quick, true},  {Rectangle, true}, {Ellipse, true}, {Freelines, true}, {Polylines, true},
                 {Eraser, true}, {Restore, true},   {Smudge, true},  {Hand, false},     {Zoom, false}};
    ASSERT_EQ(window->toolRegistry().size(), 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.id);
        // From the "Original" tab a tool with parameters goes to "Processing".
        window->mainView->SetCurrentTab(1, true);
        choose(c.id);
        ToolState& r = record(c.id);
        EXPECT_EQ(window->activeTool(), &r);
        for (const ToolState* other : window->toolRegistry())
            EXPECT_EQ(other->active, other == &r) << other->name;
        for (QToolButton* b : buttons)
            EXPECT_EQ(b->isChecked(), b == r.button) << b->objectName().toStdString();
        EXPECT_EQ(viewTool(), r.toolInterface);
        EXPECT_FALSE(window->mainView->GetTabClickToggle());
        EXPECT_EQ(window->boxToolParams->isVisible(), c.panel);
        EXPECT_EQ(window->line_9->isVisible(), c.panel);
        if (c.panel) {
            EXPECT_EQ(window->boxToolParams->content(), r.toolObject->ParamsUI());
            EXPECT_EQ(window->boxToolParams->text(),
                      Zenfa::HotkeysUI::withShortcutHint(r.button->toolTip(), {}));
            EXPECT_FALSE(window->boxToolParams->text().contains(QLatin1Char('(')))
                << window->boxToolParams->text().toStdString();
            EXPECT_EQ(window->mainView->GetCurrentTab(), 0);
        } else {
            EXPECT_EQ(window->mainView->GetCurrentTab(), 1);
        }
    }
}

// The brush object plays two tools; each keeps the size, hardness and strength it was left with,
// whichever tools come in between, and choosing the active tool again keeps what was set.
TEST_F(PluginUIToolsTest, RestoreBrushAndSmudgeToolKeepTheirOwnValues)
{
    openDocument();
    const auto values = [](int size, int hard, int strength) {
        return Zenfa::ToolParams{{QStringLiteral("penSize"), size},
                                 {QStringLiteral("brushHard"), hard},
                                 {QStringLiteral("penOpacity"), strength}};
    };
    const auto expectValues = [&](int id, int size, int hard, int strength) {
        const Zenfa::ToolParams got = toolValues(id);
        EXPECT_EQ(got.at(QStringLiteral("penSize")).toInt(), size) << "tool " << id;
        EXPECT_EQ(got.at(QStringLiteral("brushHard")).toInt(), hard) << "tool " << id;
        EXPECT_EQ(got.at(QStringLiteral("penOpacity")).toInt(), strength) << "tool " << id;
    };
    choose(Restore);
    record(Restore).toolObject->SetParams(values(40, 20, 70));
    choose(Smudge);
    expectValues(Smudge, 100, 50, 50);
    record(Smudge).toolObject->SetParams(values(150, 80, 30));
    for (int between : {Restore, Hand, Quick, Restore, Smudge, Zoom, Smudge}) {
        SCOPED_TRACE(testing::Message() << "then " << between);
        choose(between);
        if (between == Restore)
            expectValues(Restore, 40, 20, 70);
        if (between == Smudge)
            expectValues(Smudge, 150, 80, 30);
    }
    // The smudge tool is active and changed again; choosing it once more keeps the change.
    record(Smudge).toolObject->SetParams(values(120, 60, 40));
    QTest::mouseClick(window->btnHandTool, Qt::LeftButton);
    QTest::mouseClick(window->btnSmudgeTool, Qt::LeftButton);
    expectValues(Smudge, 120, 60, 40);
    window->switchTool(Smudge, true);
    expectValues(Smudge, 120, 60, 40);
    choose(Restore);
    expectValues(Restore, 40, 20, 70);
}

// The shape tools' menu: the chosen entry becomes the button's default, with its icon, its text
// as tip with the key's hint, and its status tip; the parameter box takes the text alone.
TEST_F(PluginUIToolsTest, TheChosenShapeToolBecomesTheButtonsDefault)
{
    openDocument();
    // The language sets the entries' texts.
    for (int id : {Rectangle, Ellipse, Freelines, Polylines}) {
        shapeAction(id)->setText(QString::fromLatin1(record(id).name));
        shapeAction(id)->setStatusTip(QStringLiteral("hint of ") + QString::fromLatin1(record(id).name));
    }
    for (int id : {Freelines, Ellipse}) {
        SCOPED_TRACE(testing::Message() << "tool " << id);
        QAction* action = shapeAction(id);
        action->trigger();
        const QString name = QString::fromLatin1(record(id).name);
        EXPECT_EQ(window->selectionToolMenu()->defaultAction(), action);
        EXPECT_TRUE(action->isChecked());
        EXPECT_EQ(window->btnSelectMenu->icon().cacheKey(), action->icon().cacheKey());
        EXPECT_EQ(window->btnSelectMenu->toolTip(), name + QStringLiteral(" (V)"));
        EXPECT_EQ(window->btnSelectMenu->statusTip(), QStringLiteral("hint of ") + name);
        EXPECT_EQ(window->boxToolParams->text(), name);
        EXPECT_EQ(viewTool(), record(id).toolInterface);
    }
    // The same entry again leaves one hint.
    shapeAction(Ellipse)->trigger();
    EXPECT_EQ(window->btnSelectMenu->toolTip(), QStringLiteral("Ellipse Selection (V)"));
}

// A right click on the shape tools' button opens their menu just right of the button, at its top;
// a click on an entry there chooses that tool.
TEST_F(PluginUIToolsTest, TheRightClickMenuOpensBesideTheButtonAndChooses)
{
    openDocument();
    shapeAction(Polylines)->setText(QStringLiteral("Polylines Selection"));
    QMenu* menu = window->selectionToolMenu();
    // What the window system sends for the right button.
    const QPoint centre = window->btnSelectMenu->rect().center();
    QContextMenuEvent request(QContextMenuEvent::Mouse, centre, window->btnSelectMenu->mapToGlobal(centre));
    QApplication::sendEvent(window->btnSelectMenu, &request);
    ASSERT_TRUE(processEventsUntil(2000, [&] { return menu->isVisible(); }));
    const QPoint topRight = window->btnSelectMenu->mapToGlobal(QPoint(window->btnSelectMenu->width() - 1, 0));
    EXPECT_EQ(menu->pos(), topRight + QPoint(2, 0));
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                      menu->actionGeometry(shapeAction(Polylines)).center());
    ASSERT_TRUE(processEventsUntil(2000, [&] { return !menu->isVisible(); }));
    EXPECT_EQ(window->activeTool(), &record(Polylines));
    EXPECT_EQ(menu->defaultAction(), shapeAction(Polylines));
    EXPECT_EQ(viewTool(), record(Polylines).toolInterface);
}

// The tools' panels ask for their defaults: the active tool gets the built-in values of its record.
TEST_F(PluginUIToolsTest, ThePanelsDefaultsButtonRestoresTheBuiltInValues)
{
    openDocument();
    choose(Smudge);
    record(Smudge).toolObject->SetParams({{QStringLiteral("penSize"), 33},
                                          {QStringLiteral("brushHard"), 90},
                                          {QStringLiteral("penOpacity"), 10}});
    QPushButton* defaults = nullptr;
    for (QPushButton* b : window->boxToolParams->content()->findChildren<QPushButton*>())
        if (b->isVisible())
            defaults = b;
    ASSERT_NE(defaults, nullptr);
    QTest::mouseClick(defaults, Qt::LeftButton);
    EXPECT_EQ(toolValues(Smudge), record(Smudge).defaults);
    EXPECT_EQ(record(Smudge).params, record(Smudge).defaults);
    // Restore Brush's record is untouched.
    choose(Restore);
    EXPECT_EQ(toolValues(Restore).at(QStringLiteral("penOpacity")).toInt(), 100);
}

// The tools column and the parameter box as a person sees them with the smudge tool on: its
// button checked, the box under the tool's name with the smudge rows.
TEST_F(PluginUIToolsTest, TheSmudgeToolLooksAsTheGolden)
{
    ASSERT_TRUE(useGoldenFont(12));
    window->resize(650, 500);
    openDocument();
    choose(Smudge);
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(*window)) << "the window's layout does not settle";
    const QImage tools = grabPage(*window->toolsPanel);
    const QImage box = grabPage(*window->boxToolParams);
    EXPECT_TRUE(matchesGolden(tools, goldenPath("product", "PluginUI-tools-smudge.png"), 48));
    EXPECT_TRUE(matchesGolden(box, goldenPath("product", "PluginUI-toolparams-smudge.png"), 48));
}

struct KeyCase {
    const char* what;
    int tool;
    int size;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    int expected;
};

// The bracket keys step the brush size to the next multiple of 5, within 1 and the tool's largest.
TEST_F(PluginUIToolsTest, BracketKeysStepTheBrushSize)
{
    openDocument();
    const KeyCase cases[] = {
        {"grows to the next step", Quick, 52, Qt::Key_BracketRight, Qt::NoModifier, 55},
        {"grows by a step", Quick, 55, Qt::Key_BracketRight, Qt::NoModifier, 60},
        {"shrinks a step, then to a multiple", Quick, 58, Qt::Key_BracketLeft, Qt::NoModifier, 50},
        {"never below 1", Quick, 3, Qt::Key_BracketLeft, Qt::NoModifier, 1},
        {"never above the largest", Quick, 198, Qt::Key_BracketRight, Qt::NoModifier, 200},
        {"stays at the largest", Quick, 200, Qt::Key_BracketRight, Qt::NoModifier, 200},
        {"the smudge tool's largest", Smudge, 297, Qt::Key_BracketRight, Qt::NoModifier, 300},
        {"the eraser", Eraser, 100, Qt::Key_BracketLeft, Qt::NoModifier, 95},
        {"ignored with Control", Quick, 52, Qt::Key_BracketRight, Qt::ControlModifier, 52},
        {"ignored with Shift", Restore, 52, Qt::Key_BracketLeft, Qt::ShiftModifier, 52},
        {"ignored with Alt", Smudge, 52, Qt::Key_BracketRight, Qt::AltModifier, 52},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        choose(c.tool);
        brush(c.tool)->setPenSize(c.size);
        ASSERT_EQ(brush(c.tool)->PenSize(), c.size);
        QTest::keyClick(gpu(), c.key, c.modifiers);
        EXPECT_EQ(brush(c.tool)->PenSize(), c.expected);
    }
    // Tools without "penSize" take no size; the brush object they do not use keeps its own.
    for (int id : {Rectangle, Hand}) {
        SCOPED_TRACE(testing::Message() << "tool " << id);
        brush(Quick)->setPenSize(52);
        choose(id);
        QTest::keyClick(gpu(), Qt::Key_BracketRight);
        EXPECT_EQ(brush(Quick)->PenSize(), 52);
    }
}

// Without a document the window's tool stays none, so the keys leave the size alone.
TEST_F(PluginUIToolsTest, WithoutADocumentToolsHaveNoImageWindowAndNoSizeKeys)
{
    choose(Quick);
    EXPECT_EQ(window->activeTool(), &record(Quick));
    EXPECT_EQ(viewTool(), nullptr);
    EXPECT_TRUE(window->boxToolParams->isVisible());
    brush(Quick)->setPenSize(52);
    QTest::keyClick(gpu(), Qt::Key_BracketRight);
    EXPECT_EQ(brush(Quick)->PenSize(), 52);
    // Picking needs a document too: the button's animation stops and nothing is borrowed.
    QTest::mouseClick(window->textureMColorButton, Qt::LeftButton);
    EXPECT_EQ(window->colorPicker(), nullptr);
    EXPECT_EQ(viewTool(), nullptr);
}

// The edge cases of switching, cycling, picking and the selection commands, each in a window over
// a fresh document.
class EdgeCases;

struct EdgeCase {
    const char* name;
    std::function<void(EdgeCases&, PluginUI&)> run;
};

void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << c.name;
}

class EdgeCases : public PluginUIToolsTest, public ::testing::WithParamInterface<EdgeCase> {
public:
    using PluginUIToolsTest::choose;
    using PluginUIToolsTest::gpu;
    using PluginUIToolsTest::imageCentre;
    using PluginUIToolsTest::record;
    using PluginUIToolsTest::shapeAction;
    using PluginUIToolsTest::viewTool;
};

// The pick starts from the colour button with the quick brush on, and the image window's tool
// becomes the eyedropper.
void startPick(EdgeCases& t, PluginUI& w)
{
    t.choose(Quick);
    QTest::mouseClick(w.textureMColorButton, Qt::LeftButton);
    ASSERT_EQ(w.colorPicker(), w.textureMColorButton);
    ASSERT_NE(t.viewTool(), t.record(Quick).toolInterface);
    ASSERT_NE(dynamic_cast<Zenfa::EyeDropperTool*>(t.viewTool()), nullptr);
    EXPECT_EQ(w.textureMColorButton->cursor().shape(), Qt::BitmapCursor);
}

void expectPickEnded(EdgeCases& t, PluginUI& w, int toolBack)
{
    EXPECT_EQ(w.colorPicker(), nullptr);
    EXPECT_EQ(t.viewTool(), t.record(toolBack).toolInterface);
    EXPECT_EQ(w.textureMColorButton->cursor().shape(), Qt::ArrowCursor);
}

const EdgeCase kEdgeCases[] = {
    {"UncheckingTheActiveToolsButtonSwitchesToNoTool",
     [](EdgeCases& t, PluginUI& w) {
         t.choose(Restore);
         ASSERT_TRUE(w.boxToolParams->isVisible());
         QTest::mouseClick(w.btnRestoreBrush, Qt::LeftButton);
         EXPECT_FALSE(w.btnRestoreBrush->isChecked());
         EXPECT_EQ(w.activeTool(), nullptr);
         EXPECT_EQ(t.viewTool(), nullptr);
         EXPECT_FALSE(w.boxToolParams->isVisible());
         EXPECT_FALSE(w.line_9->isVisible());
         EXPECT_TRUE(w.mainView->GetTabClickToggle());
     }},
    {"TheEllipseChosenInTheMenuComesBackWithAClick",
     [](EdgeCases& t, PluginUI& w) {
         t.shapeAction(Ellipse)->trigger();
         QTest::mouseClick(w.btnHandTool, Qt::LeftButton);
         ASSERT_EQ(t.viewTool(), t.record(Hand).toolInterface);
         QTest::mouseClick(w.btnSelectMenu, Qt::LeftButton);
         EXPECT_EQ(w.activeTool(), &t.record(Ellipse));
         EXPECT_EQ(t.viewTool(), t.record(Ellipse).toolInterface);
         EXPECT_TRUE(w.btnSelectMenu->isChecked());
         EXPECT_FALSE(w.btnHandTool->isChecked());
     }},
    {"TheNextShapeToolAfterThePolylinesIsTheRectangle",
     [](EdgeCases& t, PluginUI& w) {
         t.shapeAction(Polylines)->trigger();
         w.NextSelectTool();
         EXPECT_EQ(w.activeTool(), &t.record(Rectangle));
         EXPECT_EQ(w.selectionToolMenu()->defaultAction(), t.shapeAction(Rectangle));
         EXPECT_TRUE(w.btnSelectMenu->isChecked());
         w.NextSelectTool();
         EXPECT_EQ(w.activeTool(), &t.record(Ellipse));
     }},
    {"TheVKeyFromTheHandToolClicksTheShapeButton",
     [](EdgeCases& t, PluginUI& w) {
         t.shapeAction(Freelines)->trigger();
         QTest::mouseClick(w.btnHandTool, Qt::LeftButton);
         QTest::keyClick(t.gpu(), Qt::Key_V);
         EXPECT_EQ(w.activeTool(), &t.record(Freelines));
         EXPECT_FALSE(w.btnHandTool->isChecked());
         EXPECT_TRUE(w.btnSelectMenu->isChecked());
     }},
    {"TheNextShapeToolWithoutAToolIsTheDefault",
     [](EdgeCases& t, PluginUI& w) {
         w.NextSelectTool();
         EXPECT_EQ(w.activeTool(), &t.record(Rectangle));
     }},
    {"AClickIntoTheImageGivesTheColourButtonItsColour",
     [](EdgeCases& t, PluginUI& w) {
         w.textureMColorButton->setColor(QColor(200, 10, 10));
         startPick(t, w);
         QSignalSpy changed(w.textureMColorButton, &Zenfa::GUI::colorButton::valueChanged);
         QTest::mouseMove(t.gpu(), t.imageCentre());
         QTest::mouseClick(t.gpu(), Qt::LeftButton, Qt::NoModifier, t.imageCentre());
         EXPECT_EQ(w.textureMColorButton->color(), kImageColour);
         EXPECT_EQ(changed.count(), 1);
         expectPickEnded(t, w, Quick);
     }},
    {"TheColourSwatchPicksAsWell",
     [](EdgeCases& t, PluginUI& w) {
         t.choose(Smudge);
         w.viewColor->setCurColor(QColor(1, 2, 3));
         QTest::mouseClick(w.viewColor, Qt::LeftButton);
         ASSERT_EQ(w.colorPicker(), w.viewColor);
         QTest::mouseMove(t.gpu(), t.imageCentre());
         QTest::mouseClick(t.gpu(), Qt::LeftButton, Qt::NoModifier, t.imageCentre());
         EXPECT_EQ(w.viewColor->curColor(), kImageColour);
         EXPECT_EQ(w.colorPicker(), nullptr);
         EXPECT_EQ(t.viewTool(), t.record(Smudge).toolInterface);
     }},
    {"AToolButtonEndsThePickAndGivesTheToolBack",
     [](EdgeCases& t, PluginUI& w) {
         startPick(t, w);
         const QColor before = w.textureMColorButton->color();
         QTest::mousePress(w.btnRestoreBrush, Qt::LeftButton);
         expectPickEnded(t, w, Quick);
         QTest::mouseRelease(w.btnRestoreBrush, Qt::LeftButton);
         EXPECT_EQ(t.viewTool(), t.record(Restore).toolInterface);
         EXPECT_EQ(w.textureMColorButton->color(), before);
     }},
    {"ASecondClickOnThePickerEndsThePick",
     [](EdgeCases& t, PluginUI& w) {
         startPick(t, w);
         QTest::mouseClick(w.textureMColorButton, Qt::LeftButton);
         expectPickEnded(t, w, Quick);
     }},
    {"AnotherPickerTakesOverTheBorrowedTool",
     [](EdgeCases& t, PluginUI& w) {
         startPick(t, w);
         QTest::mouseClick(w.viewColor, Qt::LeftButton);
         EXPECT_EQ(w.colorPicker(), w.viewColor);
         EXPECT_EQ(w.textureMColorButton->cursor().shape(), Qt::ArrowCursor);
         QTest::keyClick(t.gpu(), Qt::Key_X);
         expectPickEnded(t, w, Quick);
     }},
    {"ShiftKeepsThePickALetterEndsIt",
     [](EdgeCases& t, PluginUI& w) {
         startPick(t, w);
         for (Qt::Key k : {Qt::Key_Shift, Qt::Key_Control, Qt::Key_Alt, Qt::Key_CapsLock}) {
             QTest::keyPress(t.gpu(), k);
             QTest::keyRelease(t.gpu(), k);
         }
         EXPECT_EQ(w.colorPicker(), w.textureMColorButton);
         QTest::keyClick(t.gpu(), Qt::Key_X);
         expectPickEnded(t, w, Quick);
     }},
    {"EscapeEndsThePickAndGoesNoFurther",
     [](EdgeCases& t, PluginUI& w) {
         startPick(t, w);
         int seen = 0;
         struct Counter : QObject {
             int* seen;
             explicit Counter(int* s) : seen(s) {}
             bool eventFilter(QObject*, QEvent* e) override
             {
                 if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape)
                     ++*seen;
                 return false;
             }
         } counter(&seen);
         t.gpu()->installEventFilter(&counter);
         QTest::keyClick(t.gpu(), Qt::Key_Escape);
         EXPECT_EQ(seen, 0);
         expectPickEnded(t, w, Quick);
         QTest::keyClick(t.gpu(), Qt::Key_Escape);
         EXPECT_EQ(seen, 1) << "outside a pick Escape reaches the view";
         t.gpu()->removeEventFilter(&counter);
     }},
    {"AToolChosenByItsKeyWhilePickingStays",
     [](EdgeCases& t, PluginUI& w) {
         startPick(t, w);
         QTest::keyClick(t.gpu(), Qt::Key_H);
         EXPECT_EQ(w.colorPicker(), nullptr);
         EXPECT_EQ(w.activeTool(), &t.record(Hand));
         EXPECT_EQ(t.viewTool(), t.record(Hand).toolInterface);
     }},
    {"SelectAllOnAFullySelectedDocumentAddsNoStep",
     [](EdgeCases&, PluginUI& w) {
         QTest::keyClick(w.mainView->GetGPUWidget(), Qt::Key_A, Qt::ControlModifier);
         ASSERT_TRUE(w.workspace().CanUndo());
         Zenfa::DataStorage::DataChannel mask;
         ASSERT_TRUE(w.workingData().copySelectionMask(mask));
         w.workspace().Undo();
         EXPECT_FALSE(w.workspace().CanUndo());
         w.workspace().Redo();
         QTest::keyClick(w.mainView->GetGPUWidget(), Qt::Key_A, Qt::ControlModifier);
         w.workspace().Undo();
         EXPECT_FALSE(w.workspace().CanUndo()) << "the second Select All made a step of its own";
     }},
    {"DeselectAndInverseSelectNeedASelection",
     [](EdgeCases&, PluginUI& w) {
         w.DeSelect();
         w.InverseSelect();
         EXPECT_FALSE(w.workspace().CanUndo());
         w.AllSelect();
         w.InverseSelect();
         w.DeSelect();
         // Inverting everything leaves nothing selected, which Deselect leaves as it is.
         w.workspace().Undo();
         w.workspace().Undo();
         EXPECT_FALSE(w.workspace().CanUndo());
     }},
};

TEST_P(EdgeCases, BehavesAsAPersonExpects)
{
    openDocument();
    GetParam().run(*this, *window);
}

INSTANTIATE_TEST_SUITE_P(Tools, EdgeCases, ::testing::ValuesIn(kEdgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
