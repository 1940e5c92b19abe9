// The render graph with real nodes and a real fast viewport (nothing is drawn): states and
// scheduling, the level and passes of a job, restarts, working channels, the selection pyramid,
// anchors, thumbnail requests and merged images.

#include "SceneGraphTestSupport.h"

#include "document/DocumentLog.h"
#include "document/Selection.h"
#include "support/GLDisplay.h"

#include <QMetaObject>

#include <gtest/gtest.h>

#include <memory>

using namespace sgtest;

namespace {

constexpr ISize kDoc{1088, 1088}; // levels 1088, 544 and 272

class SceneGraphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app();
        graph = std::make_unique<TestGraph>();
    }
    void TearDown() override
    {
        graph.reset();
        view.reset();
    }

    // Three layers: a red base over the whole document, a green square and a blue square.
    DocumentData::ptr_t threeLayers()
    {
        return makeDocument(kDoc, {solidLayer(1, IRect(0, 0, 1088, 1088), {200, 0, 0, 255}),
                                   solidLayer(2, IRect(100, 100, 600, 600), {0, 200, 0, 128}),
                                   solidLayer(3, IRect(500, 500, 900, 900), {0, 0, 200, 255})});
    }

    // The graph holds the document weakly: the fixture keeps the last one alive.
    std::uint32_t rebuild(const DocumentData::ptr_t& doc, std::vector<std::uint32_t> ids = {}, int level = 1)
    {
        kept = doc;
        return graph->Rebuild(doc, 0, ids, level);
    }

    void linkView(double zoom, DPoint pivot, ISize size = {400, 300})
    {
        view = std::make_unique<LinkedViewport>();
        linkViewport(*view, *graph, size);
        zoomTo(*view, zoom, pivot);
    }

    // A paint over r on the layer's pixels, as the workspace reports it.
    void paint(std::uint32_t layerId, const IRect& r)
    {
        RectList region;
        region.unite(r);
        graph->InvalidateLayerRegion(layerId, 0x201C, region);
    }

    // A synchronous validation, then the view's zoom and pivot applied to the now filled pyramid.
    void validateThenZoom(double zoom, DPoint pivot)
    {
        graph->Validate(2);
        ASSERT_EQ(graph->State(), cSceneGraph::StateValidated);
        // The validation queued by the build finds nothing to do.
        QCoreApplication::processEvents();
        zoomTo(*view, zoom, pivot);
    }

    std::unique_ptr<TestGraph> graph;
    std::unique_ptr<LinkedViewport> view;
    DocumentData::ptr_t kept;
};

// ---- states and scheduling

TEST_F(SceneGraphTest, ValidateBeforeRebuildDoesNothing)
{
    graph->Validate(1);
    graph->Validate(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(graph->State(), cSceneGraph::StateEmpty);
    EXPECT_EQ(graph->validated, 0);
    EXPECT_EQ(graph->ImagePyramid().levelCount(), 0);
}

TEST_F(SceneGraphTest, DocumentWithoutLayersStaysInStateOneAndNeverValidates)
{
    EXPECT_EQ(rebuild(makeDocument(kDoc, {})), 0u);
    EXPECT_EQ(graph->State(), cSceneGraph::StateNoLayers);
    for (int mode : {0, 1, 2, 3})
        graph->Validate(mode);
    pump([] { return false; }, 50);
    EXPECT_EQ(graph->State(), cSceneGraph::StateNoLayers);
    EXPECT_EQ(graph->validated, 0);
}

TEST_F(SceneGraphTest, SynchronousValidationComposites)
{
    const DocumentData::ptr_t doc = threeLayers();
    rebuild(doc);
    EXPECT_EQ(graph->State(), cSceneGraph::StatePending);
    graph->Validate(2);
    EXPECT_EQ(graph->validated, 1);
    EXPECT_EQ(graph->State(), cSceneGraph::StateValidated);
    EXPECT_EQ(graph->ImagePyramid().sourceLevel(), 0);
    const PixelPlane& composite = graph->Levels()[0].plane;
    const Rgba base = pixelAt(composite, 10, 10);
    EXPECT_EQ(base.r, 200);
    EXPECT_EQ(base.a, 255);
    const Rgba blue = pixelAt(composite, 700, 700);
    EXPECT_EQ(blue.b, 200);
    EXPECT_EQ(blue.r, 0);
    const Rgba mixed = pixelAt(composite, 200, 200);
    EXPECT_NEAR(mixed.g, 100, 2);
    EXPECT_NEAR(mixed.r, 100, 2);
    EXPECT_EQ(pixels(composite), pixels(PixelPlane(graph->ImagePyramid().level(0))));
}

TEST_F(SceneGraphTest, ValidatedGraphAskedAgainReturnsAtOnceUnlessThePyramidIsCoarser)
{
    rebuild(threeLayers());
    linkView(1.0, {544, 544});
    validateThenZoom(0.5, {544, 544});
    const std::size_t renders = graph->log.copy().size();

    // Mode 1 with nothing pending: nothing at all.
    graph->Validate(1);
    // Mode 2 with the pyramid at level 0: nothing either.
    graph->Validate(2);
    EXPECT_EQ(graph->log.copy().size(), renders);
    EXPECT_EQ(graph->validated, 1);

    // An edit rendered by a job at the view's level leaves the pyramid at level 1.
    paint(3, IRect(600, 600, 700, 700));
    ASSERT_TRUE(settle(*graph));
    EXPECT_EQ(graph->CurrentLevel(), 1);
    EXPECT_EQ(graph->ImagePyramid().sourceLevel(), 1);
    graph->log.clear();
    graph->Validate(1);
    EXPECT_TRUE(graph->log.copy().empty());

    // Mode 2 now renders level 0 synchronously.
    const int before = graph->validated;
    graph->Validate(2);
    EXPECT_EQ(graph->validated, before + 1);
    EXPECT_EQ(graph->ImagePyramid().sourceLevel(), 0);
    const std::vector<RenderEntry> log = graph->log.copy();
    ASSERT_FALSE(log.empty());
    for (const RenderEntry& e : log)
        EXPECT_EQ(e.level, 0);
}

// The navigator is told once per finished render, synchronous or on the work thread, after the
// pyramid holds the new pixels; a validation that renders nothing tells it nothing.
TEST_F(SceneGraphTest, TheNavigatorIsRefreshedWhenAJobHasPublishedItsPicture)
{
    rebuild(threeLayers());
    linkView(1.0, {544, 544});
    LinkedViewport navigator;
    graph->SetNavigatorViewport(&navigator);
    graph->Validate(2);
    EXPECT_EQ(navigator.refreshes, 1);
    QCoreApplication::processEvents();
    graph->Validate(2);
    EXPECT_EQ(navigator.refreshes, 1);

    paint(3, IRect(600, 600, 700, 700));
    ASSERT_TRUE(settle(*graph));
    EXPECT_EQ(navigator.refreshes, 2);
    EXPECT_EQ(pixelAt(PixelPlane(graph->ImagePyramid().level(0)), 650, 650).b, 200);

    graph->SetNavigatorViewport(nullptr);
    paint(3, IRect(600, 600, 700, 700));
    ASSERT_TRUE(settle(*graph));
    EXPECT_EQ(navigator.refreshes, 2);
}

TEST_F(SceneGraphTest, RequestsCoalesceIntoOneDeferredValidate)
{
    rebuild(threeLayers());
    graph->Validate(2);
    graph->deferred = 0;
    graph->log.clear();
    for (int i = 0; i < 10; ++i) {
        paint(1, IRect(10 * i, 0, 10 * i + 5, 5));
        graph->MarkLayerChanged(2, -2, 0x201C);
        graph->InvalidateLayerChannels(3, 0x2000);
    }
    EXPECT_EQ(graph->deferred, 1);
    EXPECT_EQ(graph->State(), cSceneGraph::StatePending);
    ASSERT_TRUE(settle(*graph));
    EXPECT_EQ(graph->deferred, 1);
    EXPECT_EQ(graph->validated, 2);
}

TEST_F(SceneGraphTest, ValidationLeftQueuedBehindASynchronousOneStartsNoSecondJob)
{
    rebuild(threeLayers());
    linkView(1.0, {544, 544}, {2000, 2000});
    // The build queued a validation; this one runs before it is delivered.
    graph->Validate(2);
    zoomTo(*view, 1.0, {544, 544});
    graph->published.clear();
    paint(1, IRect(0, 0, 64, 64));
    ASSERT_TRUE(settle(*graph));
    pump([] { return false; }, 50);
    // One job of one pass: no restart, no second job.
    ASSERT_EQ(graph->published.size(), 1u);
    EXPECT_EQ(graph->published[0].code, 1);
}

TEST_F(SceneGraphTest, MismatchingPyramidIsRenderedSynchronouslyAtLevelZeroEvenWithAView)
{
    rebuild(threeLayers());
    linkView(0.25, {544, 544});
    EXPECT_NE(graph->ImagePyramidMismatch(), 0);
    graph->Validate(1);
    // No event was processed: the render ran on this thread.
    EXPECT_EQ(graph->validated, 1);
    EXPECT_EQ(graph->ImagePyramidMismatch(), 0);
    EXPECT_EQ(graph->CurrentLevel(), 0);
    EXPECT_EQ(graph->ImagePyramid().sourceLevel(), 0);
    EXPECT_EQ(graph->ImagePyramid().level(0).size(), kDoc);
    EXPECT_EQ(pixels(graph->Levels()[0].plane), pixels(PixelPlane(graph->ImagePyramid().level(0))));
}

// ---- jobs

TEST_F(SceneGraphTest, JobLevelFollowsTheZoom)
{
    struct Case {
        double zoom;
        int level;
    };
    for (const Case c : {Case{0.3, 1}, Case{0.25, 2}, Case{0.5, 1}, Case{0.2, 2}, Case{0.9, 0}}) {
        SCOPED_TRACE(c.zoom);
        view.reset();
        graph = std::make_unique<TestGraph>();
        rebuild(threeLayers());
        linkView(1.0, {544, 544}, {2000, 2000});
        validateThenZoom(c.zoom, {544, 544});
        paint(1, IRect(0, 0, 64, 64));
        ASSERT_TRUE(settle(*graph));
        EXPECT_EQ(graph->CurrentLevel(), c.level);
        EXPECT_EQ(graph->ImagePyramid().sourceLevel(), c.level);
    }
}

TEST_F(SceneGraphTest, NothingDirtyAtTheLevelPublishesNoPassAndMovesThePyramid)
{
    rebuild(threeLayers());
    linkView(1.0, {544, 544}, {2000, 2000});
    validateThenZoom(0.25, {544, 544});
    // A request without a change runs a job at the view's level 2, still dirty from the build.
    graph->RequestValidation();
    ASSERT_TRUE(settle(*graph));
    ASSERT_EQ(graph->ImagePyramid().sourceLevel(), 2);

    // Zooming in to 1: level 0 is clean, so the job renders nothing.
    graph->log.clear();
    graph->published.clear();
    const int before = graph->validated;
    zoomTo(*view, 1.0, {544, 544});
    graph->ViewportZoomed(1.0);
    ASSERT_TRUE(pump([&] { return graph->validated > before; }));
    ASSERT_TRUE(settle(*graph));
    EXPECT_TRUE(graph->log.copy().empty());
    ASSERT_EQ(graph->published.size(), 1u);
    EXPECT_EQ(graph->published[0].code, 0);
    EXPECT_FALSE(graph->published[0].withRegion);
    EXPECT_EQ(graph->ImagePyramid().sourceLevel(), 0);
    EXPECT_EQ(graph->CurrentLevel(), 0);
}

TEST_F(SceneGraphTest, ZoomingOutNeedsNoJob)
{
    rebuild(threeLayers());
    linkView(1.0, {544, 544});
    validateThenZoom(0.25, {544, 544});
    graph->published.clear();
    graph->ViewportZoomed(0.25);
    graph->ViewportZoomed(0.5);
    pump([] { return false; }, 50);
    EXPECT_TRUE(graph->published.empty());
    EXPECT_EQ(graph->JobPasses(), -1);
    EXPECT_EQ(graph->ImagePyramid().sourceLevel(), 0);
}

TEST_F(SceneGraphTest, PriorityRectangleThatMeetsNothingDirtyRendersOnce)
{
    rebuild(threeLayers());
    linkView(1.0, {100, 100}, {200, 150});
    validateThenZoom(1.0, {100, 100});
    graph->published.clear();
    graph->log.clear();
    paint(1, IRect(900, 900, 1000, 1000));
    ASSERT_TRUE(settle(*graph));
    // Every node renders once: the priority pass found nothing to draw.
    EXPECT_EQ(graph->log.countFor(1), 1);
    EXPECT_EQ(graph->log.countFor(3), 1);
    for (const RenderEntry& e : graph->log.copy()) {
        EXPECT_GE(e.bounds.left, 896);
        EXPECT_GE(e.bounds.top, 896);
    }
}

TEST_F(SceneGraphTest, PriorityPassDrawsTheVisibleAreaFirst)
{
    rebuild(threeLayers());
    linkView(1.0, {100, 100}, {200, 150});
    validateThenZoom(1.0, {100, 100});
    graph->published.clear();
    graph->log.clear();
    paint(1, IRect(0, 0, 1088, 1088));
    ASSERT_TRUE(settle(*graph));
    const std::vector<RenderEntry> log = graph->log.copy();
    ASSERT_EQ(graph->log.countFor(1), 2);
    // The first render of the base covers the visible area (tile aligned), the second the rest.
    EXPECT_LE(log.front().bounds.right, 256);
    EXPECT_LE(log.front().bounds.bottom, 256);
    ASSERT_GE(graph->published.size(), 2u);
    EXPECT_EQ(graph->published[0].code, 1);
    EXPECT_EQ(graph->published[1].code, 2);
}

// Arms the gate, runs the trigger, waits until the job is held in its second pass, runs the action
// and releases the job.
void holdSecondPass(TestGraph& g, const std::function<void()>& trigger, const std::function<void()>& action)
{
    {
        std::lock_guard<std::mutex> lock(g.log.lock);
        g.log.holdSecondPass = true;
        g.log.release = false;
    }
    trigger();
    ASSERT_TRUE(pump([&] {
        std::lock_guard<std::mutex> lock(g.log.lock);
        return g.log.held;
    }));
    EXPECT_TRUE(g.InSecondPass());
    action();
    {
        std::lock_guard<std::mutex> lock(g.log.lock);
        g.log.release = true;
    }
    g.log.cv.notify_all();
}

TEST_F(SceneGraphTest, EditDuringTheSecondPassStopsTheJobAndItsEndAsksForAValidation)
{
    rebuild(threeLayers());
    linkView(1.0, {100, 100}, {200, 150});
    validateThenZoom(1.0, {100, 100});
    const int validatedBefore = graph->validated;
    graph->deferred = 0;
    holdSecondPass(
        *graph, [&] { paint(1, IRect(0, 0, 1088, 1088)); },
        [&] {
            graph->deferred = 0;
            paint(2, IRect(0, 0, 64, 64));
            EXPECT_EQ(graph->StopFlags() & 2, 2);
            EXPECT_EQ(graph->RestartRequests(), 1u);
        });
    // The stopped job's end queues a validation instead of announcing the result.
    ASSERT_TRUE(pump([&] { return graph->deferred >= 1; }));
    EXPECT_EQ(graph->validatedAtDeferred, validatedBefore);
    ASSERT_TRUE(settle(*graph));
    EXPECT_EQ(graph->validated, validatedBefore + 1);
    // What the stopped job left is drawn later: level 0 ends clean and equals a fresh render.
    graph->Validate(2);
    TestGraph fresh;
    const DocumentData::ptr_t same = threeLayers();
    fresh.Rebuild(same, 0, {}, 1);
    fresh.Validate(2);
    EXPECT_EQ(pixels(graph->Levels()[0].plane), pixels(fresh.Levels()[0].plane));
}

TEST_F(SceneGraphTest, PanDuringTheSecondPassRestartsWithTheNewlyVisibleAreaFirst)
{
    rebuild(threeLayers());
    linkView(1.0, {100, 100}, {200, 150});
    validateThenZoom(1.0, {100, 100});
    graph->deferred = 0;
    std::size_t mark = 0;
    holdSecondPass(
        *graph, [&] { paint(1, IRect(0, 0, 1088, 1088)); },
        [&] {
            zoomTo(*view, 1.0, {900, 900});
            graph->ViewportPanned();
            EXPECT_EQ(graph->StopFlags() & 2, 2);
            mark = graph->log.copy().size();
        });
    ASSERT_TRUE(pump([&] { return graph->deferred >= 1; }));
    ASSERT_TRUE(settle(*graph));
    const std::vector<RenderEntry> log = graph->log.copy();
    ASSERT_GT(log.size(), mark);
    // The new job's first pass draws around the new view.
    EXPECT_EQ(log[mark].layerId, 1u);
    EXPECT_GE(log[mark].bounds.left, 700);
    EXPECT_GE(log[mark].bounds.top, 700);
}

// ---- working channels

TEST_F(SceneGraphTest, WorkingChannelsTable)
{
    vftest::MessageCapture capture;
    const DocumentData::ptr_t doc = threeLayers();
    rebuild(doc);
    graph->Validate(2);
    const ChannelSet rgba = 0x201C;
    EXPECT_EQ(graph->WorkingChannels(), rgba);

    struct Case {
        ChannelSet set;
        bool result;
        ChannelSet after;
        const char* message;
    };
    const Case cases[] = {
        {0x4, true, 0x4, nullptr},
        {0x4 | 0x2, false, 0x4, "Set working channels from different color space ( old: 2 , new: 0"},
        {0x2, false, 0x4, "Set working channels from different color space ( old: 2 , new: 1"},
        {0x2000 | 0x4000, false, 0x4, "Working extra channels must be one\n"},
        {0, false, 0x4, "Set empty working channels\n"},
        // No active selection: back to the colour channels, which is a change.
        {0x8000, true, rgba, nullptr},
        {0x8000, false, rgba, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        capture.clear();
        EXPECT_EQ(graph->SetWorkingChannels(c.set), c.result);
        EXPECT_EQ(graph->WorkingChannels(), c.after);
        EXPECT_EQ(graph->WorkingMode(), cSceneGraph::WorkingColour);
        const std::vector<QString> texts = capture.texts("lib.doc", QtCriticalMsg);
        if (c.message) {
            ASSERT_EQ(texts.size(), 1u);
            EXPECT_EQ(texts[0], QString::fromUtf8(c.message));
        } else {
            EXPECT_TRUE(texts.empty());
        }
    }
}

TEST_F(SceneGraphTest, WorkingDisplayModePerMode)
{
    const DocumentData::ptr_t doc = threeLayers();
    // A mask on layer 2 and an active selection with a mask.
    Layer::ptr_t l2 = doc->FindLayer(2);
    DataStorage::DataChannel::shared_ptr_t mask(
        new DataStorage::DataChannel(ISize(500, 500), DataStorage::TypeU8));
    mask->fillRectMax(IRect(0, 0, 250, 500));
    l2->SetMask(mask);
    l2->SetMaskOffset(IPoint(100, 100));
    Selection::ptr_t sel(new Selection);
    DataStorage::DataChannel::shared_ptr_t smask(new DataStorage::DataChannel(kDoc, DataStorage::TypeU8));
    smask->fillRectMax(IRect(64, 64, 300, 300));
    sel->SetMask(smask);
    doc->InsertSelection(sel, 0, 0);
    graph->Rebuild(doc, sel->Id(), {2}, 1);
    graph->Validate(2);
    EXPECT_EQ(graph->WorkingDisplayMode(), 4u);

    EXPECT_TRUE(graph->ChangeWorkingChannels(0x2000));
    EXPECT_EQ(graph->WorkingMode(), cSceneGraph::WorkingExtra);
    EXPECT_EQ(graph->WorkingDisplayMode(), 4u);
    EXPECT_TRUE(graph->ChangeWorkingChannels(0x4000));
    EXPECT_EQ(graph->WorkingMode(), cSceneGraph::WorkingExtra);
    EXPECT_EQ(graph->WorkingDisplayMode(), 0u);
    ASSERT_TRUE(settle(*graph));
    graph->Validate(2);
    // The working pyramid shows the mask as gray.
    const DataPyramid& working = graph->WorkingPyramid();
    ASSERT_EQ(working.level(0).size(), kDoc);
    std::uint8_t v[2] = {0, 0};
    working.getData(IRect(120, 120, 121, 121), &v[0], 0, PixelFormat(0x2000, DataStorage::TypeU8));
    working.getData(IRect(500, 120, 501, 121), &v[1], 0, PixelFormat(0x2000, DataStorage::TypeU8));
    EXPECT_EQ(v[0], 255);
    EXPECT_EQ(v[1], 0);

    EXPECT_TRUE(graph->ChangeWorkingChannels(0x8000));
    EXPECT_EQ(graph->WorkingMode(), cSceneGraph::WorkingSelection);
    EXPECT_EQ(graph->WorkingDisplayMode(), 1u);
    EXPECT_FALSE(graph->ChangeWorkingChannels(0x8000));
    EXPECT_TRUE(graph->ChangeWorkingChannels(0x201C));
    EXPECT_EQ(graph->WorkingDisplayMode(), 4u);
}

// ---- selection pyramid

TEST_F(SceneGraphTest, SelectionPyramidFollowsTheMask)
{
    const DocumentData::ptr_t doc = threeLayers();
    Selection::ptr_t sel(new Selection);
    DataStorage::DataChannel::shared_ptr_t big(new DataStorage::DataChannel(kDoc, DataStorage::TypeU8));
    big->fillRectMax(IRect(0, 0, 600, 600));
    sel->SetMask(big);
    const std::uint32_t sid = doc->InsertSelection(sel, 0, 0);
    EXPECT_EQ(graph->Rebuild(doc, sid, {}, 1),
              cSceneGraph::ChangedSelectionPresence | cSceneGraph::ChangedWorkingChannels);
    graph->Validate(2);
    DataPyramid& sp = graph->SelectionPyramid();
    ASSERT_EQ(sp.level(0).size(), kDoc);
    const PixelFormat m8(0x8000, DataStorage::TypeU8);
    auto at = [&](int x, int y) {
        std::uint8_t v = 7;
        sp.getData(IRect(x, y, x + 1, y + 1), &v, 0, m8);
        return v;
    };
    EXPECT_EQ(at(500, 500), 255);
    EXPECT_EQ(at(700, 700), 0);

    // An equal-size mask at the same offset: only the differing tile is refreshed.
    DataStorage::DataChannel::shared_ptr_t edited(new DataStorage::DataChannel(*big));
    const std::uint8_t zero = 0;
    edited->fillRect(IRect(130, 130, 140, 140), &zero);
    Selection::ptr_t next(new Selection(*sel));
    next->SetMask(edited);
    std::vector<RectList> changed;
    QObject::connect(&sp, &DataPyramid::Updated, [&](int) { changed.push_back(sp.changedRegion()); });
    graph->SetActiveSelection(next.get());
    ASSERT_TRUE(settle(*graph));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].boundingRect(), IRect(128, 128, 192, 192));
    EXPECT_EQ(at(135, 135), 0);

    // A shrinking mask: the vacated area is filled with 0.
    DataStorage::DataChannel::shared_ptr_t small(new DataStorage::DataChannel(kDoc, DataStorage::TypeU8));
    small->fillRectMax(IRect(0, 0, 200, 200));
    Selection::ptr_t shrunk(new Selection(*next));
    shrunk->SetMask(small);
    graph->SetActiveSelection(shrunk.get());
    ASSERT_TRUE(settle(*graph));
    EXPECT_EQ(at(100, 100), 255);
    EXPECT_EQ(at(500, 500), 0);
    EXPECT_EQ(at(300, 100), 0);
}

TEST_F(SceneGraphTest, SelectionPyramidClearsWhatAShrinkingMaskOfItsOwnSizeLeaves)
{
    // A mask smaller than the document is copied into the pyramid, not shared with it: what the
    // smaller selection no longer covers must be cleared by the graph itself.
    auto selectionOf = [](const IRect& covered) {
        Selection::ptr_t sel(new Selection);
        DataStorage::DataChannel::shared_ptr_t mask(
            new DataStorage::DataChannel(ISize(700, 700), DataStorage::TypeU8));
        mask->fillRectMax(covered);
        sel->SetMask(mask);
        return sel;
    };
    const DocumentData::ptr_t doc = threeLayers();
    Selection::ptr_t big = selectionOf(IRect(0, 0, 600, 600));
    const std::uint32_t sid = doc->InsertSelection(big, 0, 0);
    graph->Rebuild(doc, sid, {}, 1);
    graph->Validate(2);
    const DataPyramid& sp = graph->SelectionPyramid();
    auto at = [&](int x, int y) {
        std::uint8_t v = 7;
        sp.getData(IRect(x, y, x + 1, y + 1), &v, 0, PixelFormat(0x8000, DataStorage::TypeU8));
        return v;
    };
    ASSERT_EQ(at(500, 500), 255);

    Selection::ptr_t shrunk(new Selection(*big));
    shrunk->SetMask(selectionOf(IRect(0, 0, 200, 200))->Mask());
    graph->SetActiveSelection(shrunk.get());
    ASSERT_TRUE(settle(*graph));
    EXPECT_EQ(at(100, 100), 255);
    EXPECT_EQ(at(500, 500), 0);
    EXPECT_EQ(at(300, 100), 0);
    EXPECT_EQ(at(100, 599), 0);
}

// ---- anchors

TEST_F(SceneGraphTest, AnchorsArePlacedAndEncodedByPlace)
{
    const DocumentData::ptr_t doc = threeLayers();
    rebuild(doc, {2});
    // The working layer 2 gets an anchor right below it, named after it.
    ASSERT_EQ(graph->Nodes().size(), 4u);
    EXPECT_EQ(graph->Nodes()[1]->Kind, cBaseNodeSG::KindAnchorBackground);
    EXPECT_EQ(graph->Nodes()[1]->LayerId, 0x40000000u | 2);
    EXPECT_EQ(graph->AnchorAt(0).node, graph->Nodes()[1]);

    // Mode 3 for the top layer: above it, as the topmost of its vector.
    graph->PlaceAnchor(1, 3, 3, const_cast<cSceneGraph::NodeList&>(graph->Nodes()));
    ASSERT_EQ(graph->Nodes().size(), 5u);
    EXPECT_EQ(graph->Nodes()[4]->LayerId, 0x80000000u | 3);
    // Mode 3 for layer 1: above it sits the anchor of layer 2 already, which is reused.
    graph->PlaceAnchor(1, 1, 3, const_cast<cSceneGraph::NodeList&>(graph->Nodes()));
    ASSERT_EQ(graph->Nodes().size(), 4u);
    EXPECT_EQ(graph->AnchorAt(1).node, graph->Nodes()[1]);
    // Mode 2 for layer 3 (working layer changes): a new anchor below 3, named after 3.
    EXPECT_EQ(graph->SetWorkingLayer(doc->FindLayer(3).get(), false, true), 0u);
    std::vector<std::uint32_t> ids;
    for (const cBaseNodeSG::ptr_t& n : graph->Nodes())
        ids.push_back(n->LayerId);
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 0x40000000u | 2, 2, 0x40000000u | 3, 3}));
    // Mode 2 for the bottom layer at the top level: no anchor.
    graph->SetWorkingLayer(doc->FindLayer(1).get(), false, true);
    EXPECT_FALSE(graph->AnchorAt(0).node);
    // Mode 3 for layer 2 with a non-anchor above: a new anchor named after the node above.
    graph->PlaceAnchor(1, 2, 3, const_cast<cSceneGraph::NodeList&>(graph->Nodes()));
    ASSERT_TRUE(graph->AnchorAt(1).node);
    EXPECT_EQ(graph->AnchorAt(1).node->LayerId, 0x40000000u | 3);
    graph->Validate(2);
    TestGraph fresh;
    fresh.Rebuild(doc, 0, {}, 1);
    fresh.Validate(2);
    EXPECT_EQ(pixels(graph->Levels()[0].plane), pixels(fresh.Levels()[0].plane));
}

TEST_F(SceneGraphTest, AnchorInsidePassThroughGroupOnlyAboveSomething)
{
    // root: R1, G{ R4, R5 } with G pass-through; the working layer R4 is first in G.
    auto build = [](bool groupFirst) {
        LayerGroup::ptr_t group(new LayerGroup);
        group->SetId(10);
        LayerCombinerHandle pass(new LayerCombiner);
        pass->SetMode(BlendPassThrough);
        group->SetCombiner(pass);
        group->SetChannelMask(0x201C);
        group->Insert(solidLayer(4, IRect(0, 0, 300, 300), {0, 0, 250, 255}), 0, 0);
        group->Insert(solidLayer(5, IRect(200, 200, 400, 400), {0, 250, 0, 255}), 0, 0);
        std::vector<Layer::ptr_t> layers;
        if (groupFirst)
            layers = {group, solidLayer(1, IRect(0, 0, 1088, 1088), {250, 0, 0, 255})};
        else
            layers = {solidLayer(1, IRect(0, 0, 1088, 1088), {250, 0, 0, 255}), group};
        return makeDocument(kDoc, layers);
    };
    graph->Rebuild(build(false), 0, {4}, 1);
    const cGroupLayerSG* g = dynamic_cast<const cGroupLayerSG*>(graph->Nodes()[1].get());
    ASSERT_TRUE(g);
    ASSERT_EQ(g->Children.size(), 3u);
    EXPECT_EQ(g->Children[0]->LayerId, 0x40000000u | 4);
    EXPECT_EQ(g->Children[0]->ParentId, 10u);

    graph = std::make_unique<TestGraph>();
    graph->Rebuild(build(true), 0, {4}, 1);
    g = dynamic_cast<const cGroupLayerSG*>(graph->Nodes()[0].get());
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Children.size(), 2u);
    EXPECT_FALSE(graph->AnchorAt(0).node);
}

TEST_F(SceneGraphTest, PaintOnTheWorkingLayerRendersFromItsAnchorUp)
{
    const DocumentData::ptr_t doc = threeLayers();
    rebuild(doc, {3});
    graph->Validate(2);
    ASSERT_EQ(graph->Nodes()[2]->Kind, cBaseNodeSG::KindAnchorBackground);
    graph->log.clear();
    const IRect painted(600, 600, 700, 700);
    paint(3, painted);
    graph->Validate(2);
    EXPECT_EQ(graph->RestartNode(), 2);
    EXPECT_EQ(graph->log.countFor(1), 0);
    EXPECT_EQ(graph->log.countFor(2), 0);
    EXPECT_EQ(graph->log.countFor(3), 1);
    TestGraph fresh;
    fresh.Rebuild(doc, 0, {}, 1);
    fresh.Validate(2);
    EXPECT_EQ(pixels(graph->Levels()[0].plane), pixels(fresh.Levels()[0].plane));

    // A change below the anchor invalidates it: everything renders again.
    graph->log.clear();
    paint(1, painted);
    graph->Validate(2);
    EXPECT_EQ(graph->log.countFor(1), 1);
    EXPECT_EQ(graph->log.countFor(3), 1);
}

// ---- thumbnails and merged images

TEST_F(SceneGraphTest, ThumbnailQueue)
{
    const DocumentData::ptr_t doc = threeLayers();
    rebuild(doc);
    graph->QueueLayerThumbnails(doc, 2, -1);
    graph->QueueLayerThumbnails(doc, 2, -1);
    graph->QueueSelectionThumbnail(doc, 5);
    graph->QueueSelectionThumbnail(doc, 5);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
    for (const cSceneGraph::ThumbnailRequest& r : graph->ThumbnailRequests()) {
        EXPECT_EQ(r.document.data(), doc.get());
        got.push_back({r.kind, r.id});
    }
    EXPECT_EQ(got, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, 0}, {0, 2}, {2, 5}}));
    // A positive code queues nothing.
    graph->ThumbnailRequests().clear();
    graph->QueueLayerThumbnails(doc, 2, 1);
    EXPECT_TRUE(graph->ThumbnailRequests().empty());
}

TEST_F(SceneGraphTest, LayerReplacedQueuesByChange)
{
    struct Case {
        int change;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> queued;
    };
    const Case cases[] = {
        {0, {{0, 0}}},
        {-1, {{0, 0}, {0, 3}}},
        {-2, {{0, 0}, {1, 3}}},
        {-3, {{0, 0}, {0, 3}, {1, 3}}},
        {-4, {{0, 0}}},
        {-5, {{0, 0}, {0, 3}}},
        {2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        graph = std::make_unique<TestGraph>();
        const DocumentData::ptr_t doc = threeLayers();
        rebuild(doc);
        Layer::ptr_t copy(doc->FindLayer(3)->Clone());
        graph->LayerReplaced(3, copy.get(), true, doc, c.change);
        std::vector<std::pair<std::uint32_t, std::uint32_t>> got;
        for (const cSceneGraph::ThumbnailRequest& r : graph->ThumbnailRequests())
            got.push_back({r.kind, r.id});
        EXPECT_EQ(got, c.queued);
        EXPECT_EQ(graph->FindLayerNode(3)->CurrentLayer.data(), copy.get());
    }
}

TEST_F(SceneGraphTest, MergedImageOfAnUnknownAnchorIsEmptyWithoutValidating)
{
    const DocumentData::ptr_t doc = threeLayers();
    rebuild(doc, {2});
    EXPECT_EQ(graph->MergedImage(7, 2, 2).width(), 0);
    EXPECT_EQ(graph->MergedImage(2, 3, 2).width(), 0);
    EXPECT_EQ(graph->State(), cSceneGraph::StatePending);
    EXPECT_EQ(graph->validated, 0);

    // The working layer's anchor: the composite below layer 2, validated on demand.
    const PixelPlane& below = graph->MergedImage();
    EXPECT_EQ(graph->validated, 1);
    ASSERT_EQ(below.size(), kDoc);
    const Rgba p = pixelAt(below, 200, 200);
    EXPECT_EQ(p.r, 200);
    EXPECT_EQ(p.g, 0);
}

TEST_F(SceneGraphTest, MergedRequestsAreServedWhenAJobEndsAtLevelZero)
{
    const DocumentData::ptr_t doc = threeLayers();
    rebuild(doc, {2});
    linkView(1.0, {544, 544});
    validateThenZoom(0.25, {544, 544});
    int served = 0;
    QSize size;
    graph->PlaceAnchor(1, 3, 3, const_cast<cSceneGraph::NodeList&>(graph->Nodes()));
    graph->RequestMergedImage(
        [&](const PixelPlane& p) {
            ++served;
            size = QSize(p.width(), p.height());
        },
        IRect(0, 0, 100, 100));
    paint(1, IRect(0, 0, 64, 64));
    ASSERT_TRUE(settle(*graph));
    // That job ran at the view's level 2: the request waits for a job at level 0.
    EXPECT_EQ(graph->CurrentLevel(), 2);
    EXPECT_EQ(served, 0);
    // Zooming in with a request waiting renders level 0.
    graph->ViewportZoomed(0.5);
    ASSERT_TRUE(settle(*graph));
    EXPECT_EQ(graph->CurrentLevel(), 0);
    EXPECT_EQ(served, 1);
    EXPECT_EQ(size, QSize(1088, 1088));
    EXPECT_TRUE(graph->MergedRequests().empty());
}

// ---- waits inside structural operations

TEST_F(SceneGraphTest, ValidationDeliveredInsideARebuildRunsAfterIt)
{
    const DocumentData::ptr_t doc = threeLayers();
    rebuild(doc);
    graph->Validate(2);
    bool insideRan = false;
    graph->duringBuild = [&] {
        // What a wait of the rebuild delivers: a queued validation and a zoom.
        QMetaObject::invokeMethod(graph.get(), "Validate", Qt::QueuedConnection, Q_ARG(int, 1));
        QCoreApplication::processEvents();
        insideRan = graph->validated > 1;
    };
    paint(1, IRect(0, 0, 64, 64));
    const DocumentData::ptr_t next = threeLayers();
    graph->Rebuild(next, 0, {}, 1);
    graph->duringBuild = nullptr;
    EXPECT_FALSE(insideRan);
    EXPECT_EQ(graph->validated, 1);
    ASSERT_TRUE(settle(*graph));
    EXPECT_EQ(graph->validated, 2);
}

} // namespace
