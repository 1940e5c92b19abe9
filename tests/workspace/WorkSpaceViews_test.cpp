// The workspace's views: the render graph's pyramids on the image window's and the navigator's
// viewports, the viewport's colours during a grey channel view, the view channels, the snapping
// edges and guides handed to the window's overlays, a guideline dragged out of a ruler, and the
// current tool.

#include "display/FastViewport.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/MetaData.h"
#include "document/UndoRedoTree.h"
#include "pixels/DataPyramid.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/QtApplication.h"
#include "support/ViewToolRecorder.h"
#include "view/ImageWindow.h"
#include "view/ImageWindowFixture.h"
#include "view/Navigator.h"
#include "view/Ruler.h"
#include "view/ViewOverlays.h"
#include "workspace/GuideToolWS.h"
#include "workspace/WorkSpace.h"
#include "workspace/WorkSpaceTool.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <gtest/gtest.h>

#include <memory>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;
using Zenfa::DataView::ImageWindow;
using Zenfa::GPU::EffectScheme;
using Zenfa::GPU::FastViewport;

namespace {

// These tests create widgets, which need a QApplication; a QGuiApplication would not do.
QApplication& app()
{
    return vftest::offscreenApplication<QApplication>();
}

// A workspace whose working-channel display mode the test chooses (the render graph keeps its
// own fixed ones).
class TestWorkSpace : public WorkSpace {
public:
    TestWorkSpace() : WorkSpace(QThread::NormalPriority, false) {}
    // Changing this has no effect by itself: a test sets it and then calls UpdateChannelOverlay,
    // which applies it to the view.
    std::uint32_t displayMode = 4;

protected:
    std::uint32_t WorkingDisplayMode() const override { return displayMode; }
};

// NewDocument fills the history, and the layer it returns is dropped here because the history
// keeps the document. Channels are a bit mask: 0x1C sets bits 2, 3 and 4, and 0x2 sets bit 1
// alone.
UndoHistory newDocument(ChannelSet channels, ISize size, int resolution = 300)
{
    UndoHistory history;
    PixelPlane::shared_ptr_t plane(new PixelPlane(channels, TypeU8, size, PixelPlane::ProfilePtr()));
    WorkSpace::NewDocument(history, Layer::RasterKind, plane, QImage(), resolution);
    return history;
}

// Takes the history by value so that a test can pass newDocument(...) straight in. Asking for the
// pyramid makes the render graph validate, and the event loop then delivers what that set off;
// without both steps the view checks would run too early.
void attach(WorkSpace& ws, UndoHistory history)
{
    ws.SetDocument(history, "title", true);
    ws.ImagePyramid(2);
    QCoreApplication::processEvents();
}

// Bundles a workspace with a window that are not linked yet. Each test picks when to call
// SetImageWindow, because linking before and after a document arrives are separate paths.
struct Views {
    FastViewport& viewport() { return *window.GetMasterViewport(); }
    Detail::cSceneGraph& graph() { return ws.RenderGraph(); }
    bool connected(DataPyramid& p) { return viewport().IsConnected(&p); }
    bool visible(DataPyramid& p) { return viewport().IsSourceVisible(&p); }

    // Members are built in the order declared, so the application exists before the workspace and
    // the window widget. Keep it first.
    QApplication& application = app();
    TestWorkSpace ws;
    ImageWindow window;
};

// These colours differ from the black and white schemes of the grey views, so a check can tell a
// restored scheme from one that was left behind.
const EffectScheme kUserScheme{QColor(200, 10, 10, 255), QColor(10, 10, 200, 255), 8};
const QColor kUserBackground(10, 20, 30, 255);

// Follows one link through its life: window first, then a document, a selection, no selection, and
// the unlinking. The overlays must join and leave as the document gives reason to, without a
// second SetImageWindow.
TEST(WorkSpaceViews, AWindowLinkedBeforeAnyDocumentShowsOnlyTheImage)
{
    Views v;
    v.ws.SetImageWindow(&v.window);
    EXPECT_EQ(v.ws.LinkedImageWindow(), &v.window);
    EXPECT_TRUE(v.connected(v.graph().ImagePyramid()));
    EXPECT_TRUE(v.visible(v.graph().ImagePyramid()));
    EXPECT_FALSE(v.connected(v.graph().SelectionPyramid()));
    EXPECT_FALSE(v.connected(v.graph().WorkingPyramid()));
    EXPECT_EQ(v.ws.ViewChannels(), 0u);
    ASSERT_NE(v.ws.WorkSpaceGuideTool(), nullptr);
    EXPECT_EQ(v.window.GetOverlays()->GetGuideTool(), v.ws.WorkSpaceGuideTool());
    EXPECT_EQ(v.ws.WorkSpaceGuideTool()->Window(), &v.window);

    // The document brings its channels and, once something is selected, the selection overlay.
    attach(v.ws, newDocument(0x1C, ISize(40, 30)));
    // The view shows the document's 0x1C with 0x2000 added, hence 0x201C.
    EXPECT_EQ(v.ws.ViewChannels(), 0x201Cu);
    EXPECT_FALSE(v.connected(v.graph().SelectionPyramid()));
    v.ws.SelectAll();
    // The selection overlay is checked only after the graph has validated and the events have run;
    // the same pair of calls follows Deselect.
    v.ws.ImagePyramid(2);
    QCoreApplication::processEvents();
    EXPECT_TRUE(v.connected(v.graph().SelectionPyramid()));
    EXPECT_TRUE(v.visible(v.graph().SelectionPyramid()));
    v.ws.Deselect();
    v.ws.ImagePyramid(2);
    QCoreApplication::processEvents();
    // Deselecting has to hide the overlay; whether it also disconnects is left open here.
    EXPECT_FALSE(v.visible(v.graph().SelectionPyramid()));

    // Unlinking takes every source off and forgets the window.
    v.ws.SetImageWindow(nullptr);
    EXPECT_FALSE(v.connected(v.graph().ImagePyramid()));
    EXPECT_FALSE(v.connected(v.graph().SelectionPyramid()));
    EXPECT_EQ(v.ws.LinkedImageWindow(), nullptr);
    EXPECT_EQ(v.ws.WorkSpaceGuideTool()->Window(), nullptr);
}

// The reverse order of the test above: everything is in the document before the window is linked,
// so SetImageWindow alone has to bring the overlays up to date.
TEST(WorkSpaceViews, LinkingWithADocumentHandsOverResolutionGuidesAndSelection)
{
    Views v;
    attach(v.ws, newDocument(0x1C, ISize(40, 30), 300));
    v.ws.SelectAll();
    // Guides are part of the document, so they are set inside a transaction, which must be
    // committed before the window is linked.
    v.ws.BeginTransaction("guides", "", 0x05);
    v.ws.SetGuides({DataView::GuideLine{5, 6, 90.0f}});
    v.ws.CommitTransaction();
    // Validates the graph before the link, so that the selection is ready to be connected by
    // SetImageWindow itself; no events are processed afterwards.
    v.ws.ImagePyramid(2);
    v.ws.SetImageWindow(&v.window);
    const auto resolution = v.window.GetOverlays()->GetResolution();
    EXPECT_DOUBLE_EQ(resolution.first, 300.0);
    EXPECT_DOUBLE_EQ(resolution.second, 300.0);
    ASSERT_EQ(v.window.GetOverlays()->GetGuides().size(), 1u);
    EXPECT_EQ(v.window.GetOverlays()->GetGuides()[0].x, 5.0);
    EXPECT_TRUE(v.connected(v.graph().SelectionPyramid()));
    EXPECT_TRUE(v.visible(v.graph().SelectionPyramid()));
}

TEST(WorkSpaceViews, TheGuideToolCommitsTheOverlaysGuidesAsAnUndoStep)
{
    Views v;
    attach(v.ws, newDocument(0x1C, ISize(40, 30)));
    v.ws.SetImageWindow(&v.window);
    // This changes the window's overlays alone. CommitGuides is what carries the two lines into
    // the document.
    v.window.GetOverlays()->SetGuides({DataView::GuideLine{1, 2, 0.0f}, DataView::GuideLine{3, 4, 90.0f}});
    v.ws.WorkSpaceGuideTool()->CommitGuides("New Guidelines");
    std::vector<DataView::GuideLine> stored;
    v.ws.GetGuides(stored);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].y, 4.0);
    // CommitGuides opens and closes its own transaction, so the caller needs none and none may be
    // left open.
    EXPECT_FALSE(v.ws.InTransaction());
    v.ws.Undo();
    // Emptied first, so that the two guides read before cannot be taken for the result of the
    // undo.
    stored.clear();
    v.ws.GetGuides(stored);
    EXPECT_TRUE(stored.empty());
    EXPECT_TRUE(v.window.GetOverlays()->GetGuides().empty()) << "undo hands the guides back to the window";
}

// Walks through the override: the grey view replaces the effect scheme, changes made meanwhile are
// remembered, and the return to the composite brings back the latest colours, not those from
// before the override.
TEST(WorkSpaceViews, TheGreyViewOverridesTheSchemeAndTheCompositeRestoresTheUsers)
{
    Views v;
    {
        // Blocks the viewport's signals in this scope, so that setting the starting colours
        // announces nothing.
        const QSignalBlocker blocker(&v.viewport());
        v.viewport().SetBackgroundColor(kUserBackground);
        v.viewport().SetEffectScheme(kUserScheme);
    }
    // A gray document: its one colour channel lets the override follow the user's changes.
    attach(v.ws, newDocument(0x2, ISize(20, 20)));
    v.ws.SetImageWindow(&v.window);

    // Mode 2 uses black as the second colour of the grey scheme; the unlinking test uses mode 3,
    // which has white.
    v.ws.displayMode = 2;
    v.ws.UpdateChannelOverlay();
    EXPECT_EQ(v.ws.DisplayScheme(), 2);
    ASSERT_TRUE(v.connected(v.graph().WorkingPyramid()));
    // In the grey view the working pyramid is connected but hidden, so the two states have to be
    // checked apart.
    EXPECT_FALSE(v.visible(v.graph().WorkingPyramid()));
    const EffectScheme greyScheme{QColor(), QColor(0, 0, 0, 255), 0x40};
    EXPECT_EQ(v.viewport().GetEffectScheme(), greyScheme);
    // The override covers the scheme and leaves the background as the user set it.
    EXPECT_EQ(v.viewport().GetBackgroundColor(), kUserBackground);

    // The user picks other colours while the grey view is on: saved, but the grey stays.
    const EffectScheme newScheme{QColor(0, 200, 0, 255), QColor(200, 200, 0, 255), 16};
    const QColor newBackground(50, 60, 70, 255);
    {
        // With the signals blocked the workspace hears nothing of the new colours yet, so the test
        // decides when it is told.
        const QSignalBlocker blocker(&v.viewport());
        v.viewport().SetEffectScheme(newScheme);
        v.viewport().SetBackgroundColor(newBackground);
    }
    // The window's signal is sent by hand, once with 1 and once with 3. The workspace must pick up
    // the colours now in the viewport, keep them for later and put the grey scheme back.
    emit v.window.EffectSchemeChanged(1);
    emit v.window.EffectSchemeChanged(3);
    EXPECT_EQ(v.viewport().GetEffectScheme(), greyScheme);

    // Back to the composite: the user's latest scheme and background.
    v.ws.RefreshView();
    EXPECT_EQ(v.ws.DisplayScheme(), 4);
    EXPECT_EQ(v.viewport().GetEffectScheme(), newScheme);
    EXPECT_EQ(v.viewport().GetBackgroundColor(), newBackground);
    EXPECT_FALSE(v.visible(v.graph().WorkingPyramid()));
    EXPECT_TRUE(v.visible(v.graph().ImagePyramid()));

    // Other display modes show the working channel in the viewport's own colours.
    v.ws.displayMode = 4;
    v.ws.UpdateChannelOverlay();
    // Unlike mode 2, mode 4 makes the working pyramid visible and leaves the scheme alone.
    EXPECT_TRUE(v.visible(v.graph().WorkingPyramid()));
    EXPECT_EQ(v.viewport().GetEffectScheme(), newScheme);
}

// Removing the window during a grey view must end the override too, or the window would keep the
// grey scheme with no workspace left to restore it.
TEST(WorkSpaceViews, UnlinkingRestoresTheViewportsColours)
{
    Views v;
    {
        const QSignalBlocker blocker(&v.viewport());
        v.viewport().SetBackgroundColor(kUserBackground);
        v.viewport().SetEffectScheme(kUserScheme);
    }
    attach(v.ws, newDocument(0x2, ISize(20, 20)));
    v.ws.SetImageWindow(&v.window);
    // Mode 3 is the other grey view: same shape of scheme, with white where mode 2 has black.
    v.ws.displayMode = 3;
    v.ws.UpdateChannelOverlay();
    EXPECT_EQ(v.viewport().GetEffectScheme(), (EffectScheme{QColor(), QColor(255, 255, 255, 255), 0x40}));
    v.ws.SetImageWindow(nullptr);
    EXPECT_EQ(v.viewport().GetEffectScheme(), kUserScheme);
    EXPECT_EQ(v.viewport().GetBackgroundColor(), kUserBackground);
    EXPECT_FALSE(v.connected(v.graph().WorkingPyramid()));
}

TEST(WorkSpaceViews, DisplayModesMapToSourceModes)
{
    // Pairs of display mode and source mode. Modes 0, 2 and 3 share 5, while values outside 0 to
    // 5, such as -1 and 99, get the same 3 as mode 4.
    const int expected[][2] = {{0, 5}, {1, 6}, {2, 5}, {3, 5}, {4, 3}, {5, 4}, {6, 3}, {-1, 3}, {99, 3}};
    for (const auto& e : expected)
        EXPECT_EQ(WorkSpace::ViewSourceMode(e[0]), e[1]) << e[0];
}

// The cases run on one workspace, and each starts from the view the one before left, so their
// order matters. Green alone without force keeps 0x201C, with force it becomes 0x2004; going back
// to 0x1C without force then keeps 0x2004 until the next forced update.
TEST(WorkSpaceViews, ViewChannelsFollowTheWorkingChannels)
{
    Views v;
    attach(v.ws, newDocument(0x1C, ISize(20, 20)));
    // Forced once, so that the table starts from a known view.
    v.ws.UpdateViewChannels(true);
    ASSERT_EQ(v.ws.ViewChannels(), 0x201Cu);
    struct Case {
        const char* name;
        ChannelSet working;
        bool force;
        ChannelSet view;
    } cases[] = {
        // The same colour model keeps the channels the view shows.
        {"green alone, same model", 0x4, false, 0x201C},
        {"green alone, forced", 0x4, true, 0x2004},
        {"green alone, then all, same model", 0x1C, false, 0x2004},
        {"all, forced", 0x1C, true, 0x201C},
        // Without colour bits the view keeps its colours beside the extra channel.
        {"the selection", 0x8000, false, 0xA01C},
        {"the selection, forced", 0x8000, true, 0xA01C},
    };
    // A selection has to exist before the last two cases make 0x8000 the working channel. Their
    // result is the view so far with that bit added: 0x201C | 0x8000 = 0xA01C.
    v.ws.SelectAll();
    v.ws.ImagePyramid(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        v.graph().ChangeWorkingChannels(c.working);
        // The mask 0x1FFFE keeps bits 1 to 16, so a flag the graph holds in bit 0 or above bit 16
        // does not disturb the comparison.
        ASSERT_EQ(v.graph().WorkingChannels() & 0x1FFFE, c.working);
        v.ws.UpdateViewChannels(c.force);
        EXPECT_EQ(v.ws.ViewChannels(), c.view) << std::hex << v.ws.ViewChannels();
    }
}

// A layer with the same rectangle as the document adds no edge of its own, so the list stays empty
// until a second rectangle comes in.
TEST(WorkSpaceViews, ASingleLayerCoveringTheDocumentGivesNoSnappingEdges)
{
    Views v;
    attach(v.ws, newDocument(0x1C, ISize(40, 30)));
    v.ws.SetImageWindow(&v.window);
    EXPECT_TRUE(v.window.GetOverlays()->GetSnapRects().empty());
    EXPECT_EQ(v.window.GetOverlays()->SnapRectUpdates(), 0) << "an empty list is not handed over twice";

    // A second, smaller layer: both rectangles become edges.
    v.ws.BeginTransaction("add", "", 0x05);
    // A pointer to the document handle, not a copy of it, because detaching may put a new document
    // into that handle.
    DocumentData::ptr_t* document = v.ws.DocumentForEdit();
    // The document is detached first and its root after it, since the root has to be detached
    // inside the document that is being edited. Skipping either would write into objects that the
    // undo state still shares.
    Scriptable::DetachForWrite(*document);
    Scriptable::DetachForWrite((*document)->RootForWrite());
    Layer::ptr_t small = (*document)->Root()->Children().front();
    Layer::ptr_t copy(small->Clone());
    // The clone must not share the id of the layer it came from. Its id is read again after the
    // insertion, for the filter at the end.
    copy->SetId(0);
    copy->SetPosition(IPoint{5, 6});
    (*document)->InsertLayer(copy, 0, 0, 1);
    v.ws.CommitTransaction();
    // An empty selection state filters nothing out, so both layers count.
    v.ws.UpdateLayerBounds(LayerSelectionState());
    const auto& rects = v.window.GetOverlays()->GetSnapRects();
    ASSERT_EQ(rects.size(), 2u);
    // The clone keeps the 40 x 30 size, so from (5, 6) it reaches to (5 + 40, 6 + 30) = (45, 36).
    // The rectangles hold left, top, right and bottom.
    EXPECT_EQ(rects[0], DRect(5, 6, 45, 36));
    EXPECT_EQ(rects[1], DRect(0, 0, 40, 30));

    // Filtering the second layer out leaves the whole document alone: the list is emptied.
    LayerSelectionState filter;
    filter.selectedIds = {copy->Id()};
    v.ws.UpdateLayerBounds(filter);
    EXPECT_TRUE(v.window.GetOverlays()->GetSnapRects().empty());
}

// A view tool the workspace can qobject_cast to the tool interface.
class RecordingViewTool : public QObject, public vftest::ViewToolRecorder {
    Q_OBJECT
    Q_INTERFACES(Zenfa::DataView::AbstractTool)
};

// Counts the Setup calls and reports ready from the first one on, so a test can see whether
// binding the tool set it up again.
class CountingTool : public WorkSpaceTool {
public:
    int setups = 0;
    bool IsReady() const override { return setups > 0; }
    void Setup() override { ++setups; }
};

// A tool is bound to one workspace at a time. The test binds it, sets it again, moves it to a
// second workspace and removes it, checking the tool's back pointer and both windows at each step.
TEST(WorkSpaceViews, SetToolBindsTheToolAndTakesItFromAnotherWorkspace)
{
    // No Views object is made here, so the application has to be created by hand before the
    // windows.
    app();
    TestWorkSpace first, second;
    ImageWindow window1, window2;
    first.SetImageWindow(&window1);
    second.SetImageWindow(&window2);
    RecordingViewTool viewTool;
    CountingTool tool;
    // The workspace passes this object on to its window as the view tool, which is why GetTool()
    // is compared with viewTool and not with tool.
    tool.ViewTool = &viewTool;

    first.SetTool(&tool);
    EXPECT_EQ(first.Tool(), &tool);
    EXPECT_EQ(tool.BoundWorkSpace, &first);
    EXPECT_EQ(window1.GetTool(), &viewTool);
    EXPECT_EQ(tool.setups, 1);

    // The current tool again: nothing happens.
    window1.SetTool(nullptr);
    first.SetTool(&tool);
    EXPECT_EQ(window1.GetTool(), nullptr);
    EXPECT_EQ(tool.setups, 1);
    // Puts the view tool back, because the next step checks that window1 loses it; left empty,
    // that check would prove nothing.
    window1.SetTool(&viewTool);

    // Bound elsewhere: the other workspace lets it go first.
    second.SetTool(&tool);
    EXPECT_EQ(first.Tool(), nullptr);
    EXPECT_EQ(window1.GetTool(), nullptr);
    EXPECT_EQ(second.Tool(), &tool);
    EXPECT_EQ(tool.BoundWorkSpace, &second);
    EXPECT_EQ(window2.GetTool(), &viewTool);

    second.SetTool(nullptr);
    EXPECT_EQ(tool.BoundWorkSpace, nullptr);
    EXPECT_EQ(window2.GetTool(), nullptr);
}

// The workspace lives in the inner scope, and the tool and the window outside it. The window is
// unlinked explicitly, while the tool is left bound, so it is the workspace's destruction that has
// to clear BoundWorkSpace.
TEST(WorkSpaceViews, AToolAndAWindowOutlivingTheirWorkspaceForgetIt)
{
    app();
    ImageWindow window;
    CountingTool tool;
    {
        TestWorkSpace ws;
        ws.SetTool(&tool);
        ws.SetImageWindow(&window);
        EXPECT_NE(window.GetOverlays()->GetGuideTool(), nullptr);
        ws.SetImageWindow(nullptr);
    }
    EXPECT_EQ(tool.BoundWorkSpace, nullptr);
    EXPECT_EQ(window.GetOverlays()->GetGuideTool(), nullptr);
    // Another workspace takes the tool without reaching the old one.
    TestWorkSpace other;
    other.SetTool(&tool);
    EXPECT_EQ(tool.BoundWorkSpace, &other);
}

// The navigator has its own viewport, which gets the image pyramid, and the workspace also makes
// it known to the linked window. Both ties must go when the navigator is set to null.
TEST(WorkSpaceViews, TheNavigatorShowsTheImage)
{
    Views v;
    DataView::Navigator navigator;
    v.ws.SetImageWindow(&v.window);
    v.ws.SetNavigator(&navigator);
    EXPECT_EQ(v.window.GetNavigator(), &navigator);
    FastViewport* nav = navigator.GetViewport();
    EXPECT_TRUE(nav->IsConnected(&v.graph().ImagePyramid()));
    v.ws.SetNavigator(nullptr);
    EXPECT_FALSE(nav->IsConnected(&v.graph().ImagePyramid()));
    EXPECT_EQ(v.window.GetNavigator(), nullptr);
}

// Changing the mode while the overlay is connected must store the value and keep the connection.
TEST(WorkSpaceViews, SelectionDisplayModeReachesTheConnectedOverlay)
{
    Views v;
    attach(v.ws, newDocument(0x1C, ISize(20, 20)));
    v.ws.SetImageWindow(&v.window);
    v.ws.SelectAll();
    v.ws.ImagePyramid(2);
    QCoreApplication::processEvents();
    ASSERT_TRUE(v.connected(v.graph().SelectionPyramid()));
    v.ws.SetSelectionDisplay(6);
    EXPECT_EQ(v.ws.SelectionDisplayMode(), 6);
    EXPECT_TRUE(v.connected(v.graph().SelectionPyramid()));
}

} // namespace

#include "WorkSpaceViews_test.moc"

namespace {

// A shown window with rulers whose workspace shows a 400 x 300 document at zoom 1.
class WorkSpaceRulerDrag : public vftest::ImageWindowTest {
protected:
    void TearDown() override
    {
        // The workspace lets go of the window and is destroyed before the base class tears its
        // fixture down; the test may have ended with the two still linked.
        if (ws)
            ws->SetImageWindow(nullptr);
        ws.reset();
        ImageWindowTest::TearDown();
    }
    void showDocument()
    {
        // The rulers are switched on before the window is shown, so the drawing area is laid out
        // at 400 x 300 with them already in place.
        DataView::ViewOverlays& o = *window->GetOverlays();
        o.SetRulersShown(true);
        o.SetRulerGuidesEnabled(true);
        showWithArea(400, 300);
        // The render graph composites only with thumbnails on, as in the product window.
        ws = std::make_unique<WorkSpace>(QThread::NormalPriority, true);
        attach(*ws, newDocument(0x1C, ISize(400, 300)));
        ws->SetImageWindow(window.get());
        QCoreApplication::processEvents();
        // Image point (200, 150) is the centre of both the image and the drawing area, so at zoom
        // 1 a position in the area equals the image position.
        window->SetImagePivotZoom(DPoint(200, 150), 1, false);
        // Waits up to 5000 ms until the viewport has the base image and no deferred update is
        // left. A pending update could still move the view while the drag is under way.
        vftest::processEventsUntil(5000, [&] {
            return window->GetMasterViewport()->GetBaseImageSize() == ISize(400, 300) &&
                   window->DeferredUpdateTimer() == 0;
        });
        // The wait above may also end by running out of time, so the size is checked again.
        ASSERT_EQ(window->GetMasterViewport()->GetBaseImageSize(), ISize(400, 300));
        ASSERT_TRUE(o.VerticalRuler()->isVisible());
    }
    // A mouse event on the left ruler at a point of the drawing area (or of the ruler itself).
    void mouse(QEvent::Type type, QWidget* over, QPoint at, Qt::MouseButtons buttons)
    {
        // Each event goes to the ruler, even when the point lies over the drawing area: Qt sends
        // the moves and the release to the widget that took the press, and the helper imitates
        // that.
        QWidget* ruler = window->GetOverlays()->VerticalRuler();
        // The point is given relative to `over` and goes through global coordinates to become the
        // ruler's own position, which lies outside the ruler for a point in the drawing area.
        const QPoint global = over->mapToGlobal(at);
        QMouseEvent event(type, QPointF(ruler->mapFromGlobal(global)), QPointF(global), Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(ruler, &event);
    }
    // A missing section and a missing key both give an empty string, so a test can ask "nothing
    // stored" with one isEmpty().
    QString storedGuides()
    {
        const MetaDataSection::ptr_t& section = ws->Document()->FindMetaSection("/ZENFA");
        return section && section->HasKey("Guidelines") ? section->GetValue("Guidelines").toString()
                                                        : QString();
    }
    std::unique_ptr<WorkSpace> ws;
};

// Plays a whole drag: press on the ruler, two moves and a release over the drawing area. The tool
// may be the window's temporary tool only between press and release, and the document may change
// only at the release.
TEST_F(WorkSpaceRulerDrag, AGuidelineDraggedOutOfTheRulerIsOneUndoStep)
{
    showDocument();
    QWidget* ruler = window->GetOverlays()->VerticalRuler();
    QWidget* gpu = window->GetGPUWidget();
    mouse(QEvent::MouseButtonPress, ruler, QPoint(6, 100), Qt::LeftButton);
    ASSERT_EQ(window->GetTemporaryTool(), dynamic_cast<DataView::AbstractTool*>(ws->WorkSpaceGuideTool()));
    // Two moves, so that a value taken from the first one, x = 100, would show in the result.
    mouse(QEvent::MouseMove, gpu, QPoint(100, 80), Qt::LeftButton);
    mouse(QEvent::MouseMove, gpu, QPoint(137, 80), Qt::LeftButton);
    EXPECT_TRUE(storedGuides().isEmpty()) << "nothing is written before the release";
    // Qt reports the buttons still held after the event, so a release of the left button carries
    // none.
    mouse(QEvent::MouseButtonRelease, gpu, QPoint(137, 80), Qt::NoButton);
    // The x is the 137 of the release, since the view is at zoom 1. The y is not the mouse's 80
    // but 150, half of the 300 rows, and 90 is the angle.
    EXPECT_EQ(storedGuides(), "137:150:90;");
    EXPECT_EQ(window->GetTemporaryTool(), nullptr);
    EXPECT_TRUE(window->GetOverlays()->GuidesShown());
    // The step just recorded is the active branch of the current state.
    const UndoRedo* node = ws->UndoTree().CurrentNode();
    ASSERT_NE(node, nullptr);
    ASSERT_GE(node->ActiveBranch, 0);
    EXPECT_EQ(node->Branches[std::size_t(node->ActiveBranch)].Name, "New Guidelines");
    ws->Undo();
    EXPECT_TRUE(storedGuides().isEmpty()) << "one undo takes the whole drag back";
    EXPECT_TRUE(window->GetOverlays()->GetGuides().empty());
}

// Unlinking the window while the button is held must abandon the drag: the temporary tool and its
// line disappear, and no undo step is made.
TEST_F(WorkSpaceRulerDrag, DetachingMidDragEndsTheDragAndRecordsNothing)
{
    showDocument();
    // Kept to prove at the end that the undo tree did not move.
    const int before = ws->UndoTree().CurrentId();
    mouse(QEvent::MouseButtonPress, window->GetOverlays()->VerticalRuler(), QPoint(6, 100), Qt::LeftButton);
    mouse(QEvent::MouseMove, window->GetGPUWidget(), QPoint(137, 80), Qt::LeftButton);
    DataView::GuideTool* tool = ws->WorkSpaceGuideTool();
    ASSERT_TRUE(tool->IsDragging());
    ws->SetImageWindow(nullptr);
    EXPECT_FALSE(tool->IsDragging());
    EXPECT_EQ(window->GetTemporaryTool(), nullptr);
    EXPECT_FALSE(tool->LineDecoration().Flags() & GPU::Decoration::Visible);
    // The release still arrives after the unlinking, as it would from a real mouse, and must not
    // finish the drag that was dropped.
    mouse(QEvent::MouseButtonRelease, window->GetGPUWidget(), QPoint(137, 80), Qt::NoButton);
    EXPECT_TRUE(storedGuides().isEmpty());
    EXPECT_EQ(ws->UndoTree().CurrentId(), before);
    EXPECT_TRUE(window->GetOverlays()->GetGuides().empty());
}

} // namespace
