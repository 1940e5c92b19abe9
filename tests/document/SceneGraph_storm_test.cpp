// Incremental rendering equals a full render: a random storm of pixel, mask, visibility, opacity,
// blend mode, move, group and clipping edits reaches the graph the ways the workspace tells it
// (rebuilds, replaced layers with their invalidations, re-setups), while asynchronous jobs run and
// the view zooms and pans. Once everything has settled, level 0 must equal a fresh graph's
// synchronous render of the final document bit for bit. A watchdog fails a deadlock.

#include "SceneGraphTestSupport.h"
#include "support/Watchdog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

using namespace sgtest;

namespace {

// Storm keeps an editable tree of layers, and each step of the test changes one thing in it,
// builds a new document from it and reports the change to a long-lived graph. A step picks a leaf,
// edits a clone of its layer, puts the clone back into the tree and marks the node as changed.
// document() then copies the groups above changed nodes, and clearChanged() has to follow it
// before the next edit. Jobs get a little time between steps, so edits can arrive while a render
// is under way. After 60 steps, a second graph that never saw the edits renders the same document
// and the two level 0 planes are compared byte by byte.
constexpr ISize kDoc{1088, 1088};

// The test's own model of the layer tree: leaves and groups, bottom first. A node whose layer
// object was replaced by this step is marked, so that only the groups on its path are copied.
struct MNode {
    // For a group this object is replaced by refresh(), so it must not be remembered across a call
    // to document().
    Layer::ptr_t layer;
    std::vector<MNode> kids;
    bool group = false;
    bool changed = false;
};

// The seed fixes the sequence of edits, because the random choices draw from the one generator on
// the test's own thread. How the edits interleave with running jobs still varies from run to run.
class Storm {
public:
    explicit Storm(unsigned seed) : rng(seed)
    {
        for (std::uint32_t id = 1; id <= 6; ++id) {
            MNode n;
            n.layer = solidLayer(id, randomRect(), randomColour(), 1.0f);
            top.push_back(n);
        }
    }

    // Copies every group on the path of a changed node; true when something below changed.
    static bool refresh(std::vector<MNode>& nodes)
    {
        // Children are refreshed before their parent, so a new group picks up layers already
        // replaced further down. With a changed leaf in group A inside group B, A is copied first,
        // then B around the new A, while sibling groups keep their objects.
        bool any = false;
        for (MNode& n : nodes) {
            if (n.group) {
                const bool below = refresh(n.kids);
                if (below || n.changed) {
                    // A new group object is made instead of editing the old one, because documents
                    // built earlier still hold the old one.
                    LayerGroup::ptr_t g(new LayerGroup);
                    g->SetId(n.layer->Id());
                    g->SetFlags(n.layer->Flags());
                    g->SetCombiner(n.layer->Combiner());
                    g->SetChannelMask(n.layer->ChannelMask());
                    g->SetMask(n.layer->Mask());
                    g->SetMaskOffset(n.layer->MaskOffset());
                    for (const MNode& k : n.kids)
                        g->Insert(k.layer, 0, 0);
                    n.layer = g;
                    // Marking the copied group passes the change on to the level above through the
                    // return value.
                    n.changed = true;
                }
            }
            any |= n.changed;
        }
        return any;
    }

    static void clearChanged(std::vector<MNode>& nodes)
    {
        for (MNode& n : nodes) {
            n.changed = false;
            clearChanged(n.kids);
        }
    }

    DocumentData::ptr_t document()
    {
        // This must come before the layers are collected, since it replaces the group objects held
        // in top.
        refresh(top);
        std::vector<Layer::ptr_t> layers;
        for (const MNode& n : top)
            layers.push_back(n.layer);
        DocumentData::ptr_t doc = makeDocument(kDoc, layers);
        return doc;
    }

    // Every leaf, with the vector holding it and its index.
    void leaves(std::vector<MNode>& nodes, std::vector<std::pair<std::vector<MNode>*, std::size_t>>& out)
    {
        // Entries are appended to out and point into the tree's own vectors, so they are valid
        // only until a node is inserted or erased.
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].group)
                leaves(nodes[i].kids, out);
            else
                out.push_back({&nodes, i});
        }
    }

    int uniform(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    IRect randomRect()
    {
        // The rectangle may reach past the document or miss it entirely: x = -100 with width 40
        // ends at -60, and x = 900 with width 500 ends at 1400.
        const int x = uniform(-100, 900), y = uniform(-100, 900);
        return IRect(x, y, x + uniform(40, 500), y + uniform(40, 500));
    }

    Rgba randomColour()
    {
        const std::uint8_t alphas[] = {255, 255, 128, 200, 40};
        return {std::uint8_t(uniform(0, 255)), std::uint8_t(uniform(0, 255)), std::uint8_t(uniform(0, 255)),
                alphas[uniform(0, 4)]};
    }

    std::mt19937 rng;
    std::vector<MNode> top;
    // Starts well above the leaf ids 1 to 6 and only counts up, so the id of a dissolved group is
    // not used again.
    std::uint32_t nextGroupId = 100;
};

// What one edit asks of the graph.
enum class Apply { Structure, Replaced, Pixels };

TEST(SceneGraphStorm, IncrementalRenderingEqualsAFullRender)
{
    app();
    // One time limit covers all three seeds together.
    vftest::Watchdog watchdog(std::chrono::seconds(600));
    for (unsigned seed : {7u, 1234u, 99u}) {
        SCOPED_TRACE(seed);
        Storm storm(seed);
        auto graph = std::make_unique<TestGraph>();
        graph->logging = false;
        auto view = std::make_unique<LinkedViewport>();
        linkViewport(*view, *graph, {300, 240});

        DocumentData::ptr_t doc = storm.document();
        Storm::clearChanged(storm.top);
        std::vector<std::uint32_t> working{3};
        graph->Rebuild(doc, 0, working, 1);
        // The pyramid is filled synchronously before the steps begin. While it does not match the
        // document, a validation renders on this thread and no job would be exercised.
        graph->Validate(2);
        zoomTo(*view, 1.0, {544, 544});

        for (int step = 0; step < 60; ++step) {
            std::vector<std::pair<std::vector<MNode>*, std::size_t>> leaves;
            storm.leaves(storm.top, leaves);
            // No edit adds or removes a leaf, so there are six to choose from at every step,
            // however deeply they are grouped.
            auto& [vec, index] = leaves[std::size_t(storm.uniform(0, int(leaves.size()) - 1))];
            MNode& leaf = (*vec)[index];
            const std::uint32_t id = leaf.layer->Id();
            Layer::ptr_t copy(leaf.layer->Clone());
            // One edit in three is told as a full rebuild, the rest as a replaced layer. Some
            // cases below override this choice.
            Apply apply = storm.uniform(0, 2) == 0 ? Apply::Structure : Apply::Replaced;
            RectList touched;
            const int kind = storm.uniform(0, 9);
            switch (kind) {
            case 0:
            case 1: { // pixels
                // The cast relies on the leaves being raster layers; groups cannot get here
                // because leaves() descends into them.
                auto* raster = static_cast<RasterLayer*>(copy.get());
                PixelPlane::shared_ptr_t plane(new PixelPlane(raster->PixelPlane()));
                const IRect r(storm.uniform(0, 200), storm.uniform(0, 200), storm.uniform(200, 400),
                              storm.uniform(200, 400));
                const Rgba c = storm.randomColour();
                const std::uint8_t px[4] = {c.r, c.g, c.b, c.a};
                DataStorage::fillRect(*plane, r.intersected(IRect(IPoint(), plane->size())), px, rgba8());
                raster->SetPixelPlane(plane);
                // The painted rectangle is in the layer's own coordinates and the graph is told in
                // document coordinates. It is not clipped to the plane, so the reported region can
                // be larger than what was painted.
                touched.unite(r.translated(copy->Position()));
                if (apply == Apply::Replaced)
                    apply = Apply::Pixels;
                break;
            }
            case 2: { // mask
                if (storm.uniform(0, 2) == 0) {
                    copy->SetMask(DataStorage::DataChannel::shared_ptr_t());
                } else {
                    DataStorage::DataChannel::shared_ptr_t mask(
                        new DataStorage::DataChannel(ISize(400, 400), DataStorage::TypeU8));
                    const std::uint8_t half = 128;
                    mask->fillRect(IRect(0, 0, 400, 400), &half);
                    mask->fillRectMax(IRect(storm.uniform(0, 200), storm.uniform(0, 200), 300, 300));
                    copy->SetMask(mask);
                    copy->SetMaskOffset(IPoint(storm.uniform(0, 700), storm.uniform(0, 700)));
                }
                break;
            }
            case 3: // visibility
                copy->SetFlags(copy->Flags() ^ Layer::Visible);
                break;
            case 4: { // opacity
                // The combiner is copied before it is changed, so the replaced layer keeps its old
                // opacity.
                LayerCombinerHandle c(new LayerCombiner(*copy->Combiner()));
                c->SetOpacityCoeff(float(storm.uniform(0, 10)) / 10.0f);
                copy->SetCombiner(c);
                break;
            }
            case 5: { // blend mode
                const int modes[] = {BlendNormal, BlendMultiply, BlendScreen, BlendDarken, BlendLighten};
                LayerCombinerHandle c(new LayerCombiner(*copy->Combiner()));
                c->SetMode(modes[storm.uniform(0, 4)]);
                copy->SetCombiner(c);
                break;
            }
            case 6: // move
                copy->SetPosition(copy->Position() +
                                  IPoint(storm.uniform(-150, 150), storm.uniform(-150, 150)));
                break;
            case 7: // clipping
                copy->SetFlags(copy->Flags() ^ Layer::Clipped);
                apply = Apply::Structure;
                break;
            case 8: { // group two neighbours, or dissolve a group
                apply = Apply::Structure;
                // Clearing copy skips the write to leaf further down. The insertions and erasures
                // here can leave that reference dangling.
                copy.reset();
                std::vector<MNode>& t = storm.top;
                // The size of the vector stands for no group found; otherwise g ends as the
                // topmost group at the top level.
                std::size_t g = t.size();
                for (std::size_t i = 0; i < t.size(); ++i)
                    if (t[i].group)
                        g = i;
                if (g < t.size() && storm.uniform(0, 1) == 0) {
                    // The children are copied out first because erasing the group destroys its own
                    // vector. They go in at the group's index, so the stacking order is kept.
                    std::vector<MNode> kids = t[g].kids;
                    t.erase(t.begin() + std::ptrdiff_t(g));
                    t.insert(t.begin() + std::ptrdiff_t(g), kids.begin(), kids.end());
                    for (MNode& k : kids)
                        k.changed = true;
                } else if (t.size() >= 2) {
                    // With six top-level nodes i is 0 to 4, so i + 1 is always valid. Either
                    // neighbour may itself be a group, which is how nesting arises.
                    const std::size_t i = std::size_t(storm.uniform(0, int(t.size()) - 2));
                    MNode group;
                    group.group = true;
                    // The layer made below has no children yet. This mark makes refresh() replace
                    // it with a copy that holds them.
                    group.changed = true;
                    LayerGroup::ptr_t layer(new LayerGroup);
                    layer->SetId(storm.nextGroupId++);
                    LayerCombinerHandle c(new LayerCombiner);
                    c->SetMode(storm.uniform(0, 1) ? BlendPassThrough : BlendNormal);
                    c->SetOpacityCoeff(storm.uniform(0, 1) ? 1.0f : 0.6f);
                    layer->SetCombiner(c);
                    layer->SetChannelMask(0x201C);
                    group.layer = layer;
                    group.kids = {t[i], t[i + 1]};
                    t.erase(t.begin() + std::ptrdiff_t(i), t.begin() + std::ptrdiff_t(i) + 2);
                    t.insert(t.begin() + std::ptrdiff_t(i), group);
                }
                break;
            }
            default: { // the working layer
                copy.reset();
                apply = Apply::Structure;
                // The model stays as it is; only the working layer passed to Rebuild changes.
                working = {id};
                break;
            }
            }
            if (copy) {
                leaf.layer = copy;
                leaf.changed = true;
            }
            // Assigning doc also keeps the newest document alive, which is needed because the
            // graph holds it only weakly.
            doc = storm.document();
            Storm::clearChanged(storm.top);

            if (apply == Apply::Structure || !copy) {
                graph->Rebuild(doc, 0, working, 1);
            } else {
                graph->LayerReplaced(id, copy.get(), true, doc, 1);
                // A pixel edit names just the touched region and needs no rebuild, while other
                // replaced layers are followed by one.
                if (apply == Apply::Pixels)
                    graph->InvalidateLayerRegion(id, 0x201C, touched);
                else
                    graph->Rebuild(doc, 0, working, 0x100 | 2);
            }
            graph->CommitLayers();

            // The view moves now and then; jobs run (or are restarted) in between.
            const int v = storm.uniform(0, 5);
            if (v == 0) {
                // These zooms make jobs run at different levels: 1.0 at level 0, 0.5 and 0.3 at
                // level 1, and 0.25 at level 2.
                const double zooms[] = {1.0, 0.5, 0.3, 0.25};
                const double z = zooms[storm.uniform(0, 3)];
                zoomTo(*view, z, DPoint(storm.uniform(0, 1088), storm.uniform(0, 1088)));
                graph->ViewportZoomed(z);
            } else if (v == 1) {
                zoomTo(*view, view->GetZoom(), DPoint(storm.uniform(0, 1088), storm.uniform(0, 1088)));
                graph->ViewportPanned();
            }
            // The condition is never true, so the randomly chosen time limit ends the wait, often
            // with a job unfinished.
            pump([] { return false; }, storm.uniform(0, 30));
        }

        ASSERT_TRUE(settle(*graph, 120000))
            << "state " << graph->State() << ", passes " << graph->JobPasses() << ", busy " << graph->IsBusy()
            << ", restarts " << graph->RestartRequests() << ", stop " << int(graph->StopFlags());
        // The last job may have run at a coarser level for the current zoom. This brings level 0
        // up to date before it is read.
        graph->Validate(2);
        ASSERT_EQ(graph->State(), cSceneGraph::StateValidated);

        cSceneGraph fresh(QThread::NormalPriority, 1);
        // The same working layer is passed, so both graphs are built from equal input and differ
        // only in their history.
        fresh.Rebuild(doc, 0, working, 1);
        fresh.Validate(2);
        ASSERT_EQ(fresh.State(), cSceneGraph::StateValidated);
        const std::vector<std::uint8_t> a = pixels(graph->Levels()[0].plane);
        const std::vector<std::uint8_t> b = pixels(fresh.Levels()[0].plane);
        ASSERT_EQ(a.size(), b.size());
        // The final document shows something: the comparison is not of two empty images.
        std::size_t opaque = 0;
        // Every fourth byte from index 3 is a pixel's alpha.
        for (std::size_t i = 3; i < a.size(); i += 4)
            opaque += a[i] != 0;
        // There are four bytes to a pixel, so this asks for more than one percent of the pixels:
        // 1088 x 1088 x 4 / 400 is 11837 of 1183744.
        EXPECT_GT(opaque, a.size() / 400);
        std::fprintf(stderr, "storm %u: %zu shown pixels, %zu published passes, %d validations\n", seed,
                     opaque, graph->published.size(), graph->validated);
        // The size serves as the mark for no difference yet. Differences are counted in bytes, so
        // first / 4 gives the pixel: byte 4357 is pixel 1089, at x 1, y 1.
        std::size_t differ = 0, first = a.size();
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i]) {
                ++differ;
                if (first == a.size())
                    first = i;
            }
        EXPECT_EQ(differ, 0u) << "first difference at pixel " << first / 4 << " (x " << (first / 4) % 1088
                              << ", y " << (first / 4) / 1088 << ")";
        // The graph goes before the view it is linked to. Left to the end of the scope, the view
        // would be destroyed first, as it was declared later.
        graph.reset();
        view.reset();
    }
}

} // namespace
