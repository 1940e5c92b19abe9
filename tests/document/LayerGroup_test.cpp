/*
 * Builds small layer trees by hand and checks how they are walked, searched, edited and copied on
 * write. Helper functions make leaves and groups, and a shared sample tree gives several tests
 * known names and ids. Small visitors record what they are handed as a list of strings, so a test
 * sets the order flags, lets the group accept the visitor and compares the list. The test on
 * sharing compares addresses between a live tree and a snapshot of it, which shows exactly which
 * layers were copied.
 */
#include "document/LayerGroup.h"
#include "document/AdjustLayer.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;

namespace {

Layer::ptr_t raster(std::uint32_t id, const char* name)
{
    Layer::ptr_t l(new RasterLayer);
    l->SetId(id);
    l->SetName(name);
    return l;
}

// Takes the children top first, the order in which Children() later lists them. The new group and
// its children are held by counted handles, so a nested call can be passed straight in as a child.
LayerGroup::ptr_t group(std::uint32_t id, const char* name, std::vector<Layer::ptr_t> children)
{
    LayerGroup::ptr_t g(new LayerGroup);
    g->SetId(id);
    g->SetName(name);
    // Insert puts each on top, so the last given ends first: insert bottom-up.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        g->Insert(*it, 0, 1);
    return g;
}

// root [A, G(B, E), D]
LayerGroup::ptr_t sampleTree()
{
    LayerGroup::ptr_t root =
        group(0, "root", {raster(1, "A"), group(2, "G", {raster(3, "B"), raster(4, "E")}), raster(5, "D")});
    return root;
}

// Logs entering and leaving as well as the visits. Both overrides still call the base, so whatever
// it does on entry and exit is kept while the log is written.
struct Names : LayerVisitor {
    std::vector<std::string> seen;
    // 0 means no stop is wanted, so a layer whose own id is 0, such as the sample root, can't be
    // chosen as the stopping point.
    std::uint32_t stopAt = 0;
    void VisitLayer(Layer& layer) override
    {
        seen.push_back(layer.Name().toStdString());
        if (stopAt && layer.Id() == stopAt)
            stop = true;
    }
    void EnterGroup(LayerGroup& g) override
    {
        seen.push_back("enter " + g.Name().toStdString());
        LayerVisitor::EnterGroup(g);
    }
    void LeaveGroup(LayerGroup& g) override
    {
        seen.push_back("leave " + g.Name().toStdString());
        LayerVisitor::LeaveGroup(g);
    }
};

// Overrides VisitLayer alone. Groups show up in the list too, because the operations it leaves to
// the base end up in VisitLayer.
struct Plain : LayerVisitor {
    std::vector<std::string> seen;
    void VisitLayer(Layer& layer) override { seen.push_back(layer.Name().toStdString()); }
};

using Strings = std::vector<std::string>;

} // namespace

TEST(LayerGroup, VisitOrders)
{
    LayerGroup::ptr_t root = sampleTree();
    struct Case {
        // The first flag picks the order among siblings, the second whether a group's own visit
        // comes before or after its children. Flipping both reverses the whole list: root A G B E
        // D becomes D E B G A root.
        bool forward, groupFirst;
        Strings expected;
    } cases[] = {
        {true, true, {"root", "A", "G", "B", "E", "D"}},
        {false, false, {"D", "E", "B", "G", "A", "root"}},
        {true, false, {"A", "B", "E", "G", "D", "root"}},
        {false, true, {"root", "D", "G", "E", "B", "A"}},
    };
    for (const Case& c : cases) {
        Plain v;
        v.forwardOrder = c.forward;
        v.visitGroupFirst = c.groupFirst;
        root->Accept(v);
        EXPECT_EQ(v.seen, c.expected) << c.forward << c.groupFirst;
    }
}

TEST(LayerGroup, StopStillLeavesEveryEnteredGroup)
{
    LayerGroup::ptr_t root =
        group(0, "root", {group(1, "G", {raster(2, "X"), raster(3, "Y"), raster(4, "Z")}), raster(5, "D")});
    Names v;
    v.forwardOrder = true;
    v.visitGroupFirst = false;
    // Id 3 is Y, so Z and D must be missing from the list. The groups already entered are still
    // left, and since they are visited after their children, G and root follow their "leave"
    // entries.
    v.stopAt = 3;
    root->Accept(v);
    EXPECT_EQ(v.seen, (Strings{"enter root", "enter G", "X", "Y", "leave G", "G", "leave root", "root"}));

    Names stopped;
    // With stop set before the walk begins, not even the root is entered.
    stopped.stop = true;
    root->Accept(stopped);
    EXPECT_TRUE(stopped.seen.empty());
}

TEST(LayerGroup, EmptyGroupIsEnteredAndLeftOnly)
{
    LayerGroup g;
    g.SetName("g");
    // The group's own mask bit is not enough: it stays invisible until a child carries the bit
    // too, and clearing the group's mask hides it again although the child still has the bit.
    g.SetChannelMask(1u << 13);
    EXPECT_FALSE(g.IsVisible());
    EXPECT_TRUE(g.Bounds().isEmpty());
    EXPECT_TRUE(g.Geometry(nullptr, true).IsNull());
    EXPECT_EQ(g.Kind(), 0);
    Names v;
    v.visitGroupFirst = true;
    g.Accept(v);
    EXPECT_EQ(v.seen, (Strings{"enter g", "g", "leave g"}));

    Layer::ptr_t child = raster(1, "c");
    g.Insert(child, 0, 1);
    EXPECT_FALSE(g.IsVisible()) << "the child has no channel mask";
    child->SetChannelMask(1u << 13);
    EXPECT_TRUE(g.IsVisible());
    g.SetChannelMask(0);
    EXPECT_FALSE(g.IsVisible());
}

TEST(LayerGroup, InsertRelativeToAnAnchor)
{
    struct Case {
        std::uint32_t anchor;
        int mode;
        // Modes 0 and 1 place N directly above the anchor and mode 2 directly below it: anchor 2
        // (B) with mode 2 gives A B N, while anchor 1 (A) with mode 2 gives A N B. Anchor 0, and
        // 9, which matches no child, both put N on top.
        Strings expected;
    } cases[] = {
        {0, 1, {"N", "A", "B"}}, {9, 2, {"N", "A", "B"}}, {2, 1, {"A", "N", "B"}},
        {2, 2, {"A", "B", "N"}}, {1, 0, {"N", "A", "B"}}, {1, 2, {"A", "N", "B"}},
    };
    for (const Case& c : cases) {
        LayerGroup::ptr_t g = group(0, "g", {raster(1, "A"), raster(2, "B")});
        g->Insert(raster(7, "N"), c.anchor, c.mode);
        Strings names;
        for (const Layer::ptr_t& l : g->Children())
            names.push_back(l->Name().toStdString());
        EXPECT_EQ(names, c.expected) << c.anchor << " " << c.mode;
    }
}

TEST(LayerGroup, FindLayerSearchesTheSubtree)
{
    LayerGroup::ptr_t root = sampleTree();
    EXPECT_EQ(root->FindLayer(4)->Name(), "E");
    EXPECT_EQ(root->FindLayer(2)->Name(), "G");
    // The root's own id is 0, yet looking for 0 from the root finds nothing.
    EXPECT_FALSE(root->FindLayer(0));
    EXPECT_FALSE(root->FindLayer(99));
    EXPECT_FALSE(root->FindLayerForWrite(99));
    // Leaves find nothing, through two distinct null handles.
    EXPECT_FALSE(root->FindLayer(1)->FindLayer(1));
    // Both lookups return references, so the addresses tell the two null handles apart. Something
    // stored through the one for writing would not appear in the one for reading.
    EXPECT_NE(&root->FindLayer(1)->FindLayer(1), &root->FindLayer(1)->FindLayerForWrite(1));
}

TEST(LayerGroup, FindLayerForWriteDetachesOnlyThePath)
{
    LayerGroup::ptr_t inner = group(3, "inner", {raster(4, "L"), raster(5, "M")});
    LayerGroup::ptr_t outer = group(2, "outer", {inner, raster(6, "N")});
    LayerGroup::ptr_t root = group(0, "root", {raster(1, "A"), outer});
    // Gives up the local handles, leaving the tree as the owner of both groups. Kept alive, they
    // would count as further owners beside the tree and the snapshot.
    inner.reset();
    outer.reset();
    // The undo snapshot shares everything.
    const LayerGroup::ptr_t snapshot = root;
    // The root has to be made private first: the lookup for writing is called on the root and
    // replaces groups below it, so it can't replace the root itself.
    Scriptable::DetachForWrite(root);
    ASSERT_NE(root.get(), snapshot.get());

    // Plain pointers are enough for comparing identity, as the snapshot keeps these layers alive
    // to the end of the test.
    Layer* snapOuter = snapshot->FindLayer(2).get();
    Layer* snapInner = snapshot->FindLayer(3).get();
    Layer* snapL = snapshot->FindLayer(4).get();
    const std::int32_t innerTag = snapInner->tag();

    // The result is a reference to the handle inside the private copy of "inner", not a handle of
    // its own. The groups on the way, 2 and 3, were copied; the siblings 1, 5 and 6 stay shared.
    Layer::ptr_t& found = root->FindLayerForWrite(4);
    ASSERT_TRUE(found);
    EXPECT_EQ(found.get(), snapL) << "the found layer itself stays shared";
    EXPECT_NE(root->FindLayer(2).get(), snapOuter);
    EXPECT_NE(root->FindLayer(3).get(), snapInner);
    // The copy of a group gets a higher tag than the original had, and the original's tag stays as
    // it was.
    EXPECT_GT(root->FindLayer(3)->tag(), innerTag);
    EXPECT_EQ(root->FindLayer(1).get(), snapshot->FindLayer(1).get());
    EXPECT_EQ(root->FindLayer(6).get(), snapshot->FindLayer(6).get());
    EXPECT_EQ(root->FindLayer(5).get(), snapshot->FindLayer(5).get());
    EXPECT_EQ(snapshot->FindLayer(2).get(), snapOuter);
    EXPECT_EQ(snapshot->FindLayer(3).get(), snapInner);
    EXPECT_EQ(snapInner->tag(), innerTag);

    // Detaching through the reference swaps the layer in the live tree's own slot, so the new name
    // reaches root while the snapshot keeps "L". Detaching a copied handle would leave the tree's
    // slot untouched.
    Scriptable::DetachForWrite(found);
    found->SetName("L2");
    EXPECT_EQ(root->FindLayer(4)->Name(), "L2");
    EXPECT_EQ(snapshot->FindLayer(4)->Name(), "L");

    // A second write along the same path copies nothing more.
    Layer* privateInner = root->FindLayer(3).get();
    root->FindLayerForWrite(5);
    EXPECT_EQ(root->FindLayer(3).get(), privateInner);
}

TEST(LayerVisitors, ParentsOfALayer)
{
    LayerGroup::ptr_t root = sampleTree();
    struct Case {
        std::uint32_t id;
        bool found;
        Strings parents;
    } cases[] = {
        {3, true, {"G", "root"}},
        {1, true, {"root"}},
        {2, true, {"root"}},
        {99, false, {}},
    };
    for (const Case& c : cases) {
        // The parents come nearest first, and stop doubles as the sign that the id was found. For
        // 99 the walk runs to its end, and the groups it passed through must not remain in the
        // list.
        Helpers::GetParentsToLayerVisitor v(c.id);
        root->Accept(v);
        EXPECT_EQ(v.stop, c.found) << c.id;
        Strings names;
        for (Layer* l : v.parents)
            names.push_back(l->Name().toStdString());
        EXPECT_EQ(names, c.parents) << c.id;
    }
}

TEST(LayerVisitors, SmallestFreeLayerId)
{
    // Neither order nor duplicates matter: {4, 1, 2} and {1, 1, 2} both give 3. Counting starts at
    // 1, so an empty list gives 1.
    struct Case {
        std::vector<std::uint32_t> ids;
        std::uint32_t next;
    } cases[] = {{{1, 2, 3}, 4}, {{2, 3}, 1}, {{1, 3}, 2}, {{}, 1}, {{4, 1, 2}, 3}, {{1, 1, 2}, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(smallestFreeId(c.ids), c.next);

    // The walk collects group ids too, never the root's 0.
    LayerGroup::ptr_t root = sampleTree();
    FnMakeLayerId v;
    root->Accept(v);
    EXPECT_EQ(v.ids, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(v.NextId(), 6u);
}

namespace {

// Overrides every typed operation without passing on to VisitLayer, so a layer is logged once, and
// "layer" can only come from a kind without an operation of its own.
struct Kinds : LayerVisitor {
    Strings seen;
    void VisitGroup(LayerGroup&) override { seen.push_back("group"); }
    void VisitRasterLayer(RasterLayer&) override { seen.push_back("raster"); }
    void VisitAdjustLayer(AdjustLayer&) override { seen.push_back("adjust"); }
    void VisitShapesLayer(ShapesLayer&) override { seen.push_back("shapes"); }
    void VisitTextLayer(TextLayer&) override { seen.push_back("text"); }
    void VisitTextOnPathLayer(TextOnPathLayer&) override { seen.push_back("onpath"); }
    void VisitLayer(Layer&) override { seen.push_back("layer"); }
};

// A kind the visitor does not know: its Accept is the base's.
struct OtherKind : Layer {
    OtherKind* Clone() const override { return new OtherKind(*this); }
    int Kind() const override { return 6; }
    std::uint32_t Capabilities() const override { return 0; }
    void UpdateBounds(const IRect*) override {}
};

} // namespace

TEST(LayerVisitors, EachKindReachesItsOwnOperation)
{
    LayerGroup root;
    // The list is given bottom first, as each insertion goes on top: RasterLayer comes last here
    // and is visited first. The handle made in the loop takes over the raw pointer.
    for (Layer* l : std::initializer_list<Layer*>{new OtherKind, new TextOnPathLayer, new TextLayer,
                                                  new ShapesLayer, new AdjustLayer, new RasterLayer})
        root.Insert(Layer::ptr_t(l), 0, 1);
    Kinds k;
    k.forwardOrder = true;
    k.visitGroupFirst = true;
    root.Accept(k);
    EXPECT_EQ(k.seen, (Strings{"group", "raster", "adjust", "shapes", "text", "onpath", "layer"}));

    // None of the typed operations is overridden here, so the six children and the root all arrive
    // in VisitLayer, giving 7.
    Plain all;
    root.Accept(all);
    EXPECT_EQ(all.seen.size(), 7u) << "VisitLayer alone sees every layer, the group once";
    // Follows the child order from the top: raster, adjust, shapes, text, text on path. The loop
    // ends before the sixth child, OtherKind.
    const int kinds[] = {1, 4, 5, 3, 7};
    const std::uint32_t caps[] = {11, 0, 6, 22, 22};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(root.Children()[std::size_t(i)]->Kind(), kinds[i]);
        EXPECT_EQ(root.Children()[std::size_t(i)]->Capabilities(), caps[i]);
    }
}
