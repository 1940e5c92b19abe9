/*
 * Builds small layer trees, runs BuildNodeTree on them and compares the resulting render nodes
 * with a compact text form. Short helpers make the layers, and describe turns a node list back
 * into text, so a whole tree is checked by one string comparison. Layers are written topmost
 * first, as a group keeps them, while node lists and expected strings run bottom first. The later
 * tests look at what the text leaves out: layer references, the combiner of a clipping node,
 * lookup by id, and a document without a size.
 */
#include "document/RenderGraphBuild.h"

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::Document::Detail;

namespace {

// An adjustment that needs colour, like the colour-only types.
class ColourOnly : public Adjustment {
public:
    ColourOnly* Clone() const override { return new ColourOnly(*this); }
    // Tells the colour-only cases of the table apart: channel set 0x2002 yields a model below 2,
    // the default set 0x201C one that passes.
    bool IsApplicable(int model) const override { return model >= 2; }
};

// Takes over the raw pointer: the returned handle owns the layer. The Clipped bit is added to the
// flags the layer already has, so its defaults stay.
Layer::ptr_t withFlags(Layer* layer, std::uint32_t id, bool clipped)
{
    layer->SetId(id);
    if (clipped)
        layer->SetFlags(layer->Flags() | Layer::Clipped);
    return Layer::ptr_t(layer);
}

Layer::ptr_t R(std::uint32_t id, bool clipped = false)
{
    return withFlags(new RasterLayer, id, clipped);
}

Layer::ptr_t C(std::uint32_t id)
{
    return R(id, true);
}

// kind 0: no adjustment, 1: applicable to every model, 2: colour only.
Layer::ptr_t A(std::uint32_t id, int kind, bool clipped = false)
{
    // Kind 0 falls through both branches and leaves the layer without an adjustment, which is a
    // case of its own in the table.
    auto* layer = new AdjustLayer;
    if (kind == 1)
        layer->SetAdjustment(Adjustment::ptr_t(new Adjustment));
    else if (kind == 2)
        layer->SetAdjustment(Adjustment::ptr_t(new ColourOnly));
    return withFlags(layer, id, clipped);
}

// Children topmost first, as a group keeps them.
Layer::ptr_t G(std::uint32_t id, std::vector<Layer::ptr_t> children, bool clipped = false, bool mask = false)
{
    auto* group = new LayerGroup;
    // Each insertion goes to index 0 and pushes the earlier ones down, so the walk starts at the
    // bottom. For {R1, R2}, R2 goes in first and R1 then lands above it, which restores the
    // written order.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        group->Insert(*it, 0, 1);
    if (mask)
        group->SetMask(DataStorage::DataChannel::shared_ptr_t(new DataStorage::DataChannel(ISize(8, 8), -1)));
    return withFlags(group, id, clipped);
}

// Declared ahead because the two overloads call each other: a list describes its nodes, and a
// group or clipping node describes its lists.
std::string describe(const NodeList& list, std::uint32_t parent);

// Writes one node as a kind letter and layer id. A wrong ParentId shows up as an extra "(parent
// n)" in the text, so each table case checks the parent links too. The casts rely on Kind matching
// the node's class.
std::string describe(const cBaseNodeSG& node, std::uint32_t parent)
{
    std::string s;
    if (node.ParentId != parent)
        s += "(parent " + std::to_string(node.ParentId) + ")";
    switch (node.Kind) {
    case cBaseNodeSG::KindGroup:
        // Children are expected to name this group as their parent, so its id is passed down.
        return s + "G" + std::to_string(node.LayerId) + "[" +
               describe(static_cast<const cGroupLayerSG&>(node).Children, node.LayerId) + "]";
    case cBaseNodeSG::KindClippingMask: {
        // A clipping node is no parent to its members: the base and the clipped nodes carry the
        // same ParentId as the clipping node itself. It also shares the layer id of its base, and
        // a difference is written out as "(clip id n)".
        const auto& clip = static_cast<const cClippingMaskSG&>(node);
        if (clip.Base->LayerId != node.LayerId)
            s += "(clip id " + std::to_string(node.LayerId) + ")";
        return s + "clip{" + describe(*clip.Base, parent) + "; " + describe(clip.Clipped, parent) + "}";
    }
    case cBaseNodeSG::KindAdjustment:
        return s + "A" + std::to_string(node.LayerId);
    case cBaseNodeSG::KindRaster:
        return s + "R" + std::to_string(node.LayerId);
    case cBaseNodeSG::KindShapes:
        return s + "S" + std::to_string(node.LayerId);
    case cBaseNodeSG::KindText:
        return s + "T" + std::to_string(node.LayerId);
    case cBaseNodeSG::KindTextOnPath:
        return s + "P" + std::to_string(node.LayerId);
    default:
        return s + "?" + std::to_string(node.Kind);
    }
}

std::string describe(const NodeList& list, std::uint32_t parent)
{
    std::string s;
    for (const cBaseNodeSG::ptr_t& node : list)
        s += (s.empty() ? "" : ", ") + describe(*node, parent);
    return s;
}

struct BuildCase {
    const char* name;
    std::vector<Layer::ptr_t> rootChildren; // topmost first
    std::string expected;                   // bottom first
    Zenfa::DataStorage::ChannelSet channels = 0x201C;
};

} // namespace

TEST(RenderGraphBuild, NodeListsOfLayerTrees)
{
    // The clipping cases follow one rule: a run of clipped layers joins the nearest layer below
    // it, on the same level, that is unclipped and has a node. In {R4, C3, C2, R1} the base R1
    // gathers R2 and R3, and the unclipped R4 ends the run. If the run reaches the bottom of its
    // level there is no base, and its layers become ordinary nodes.
    const std::vector<BuildCase> cases = {
        {"one raster layer", {R(1)}, "R1"},
        {"children topmost first give the list bottom first", {R(3), R(2), R(1)}, "R1, R2, R3"},
        {"a group holds its children bottom first", {G(5, {R(1), R(2)})}, "G5[R2, R1]"},
        {"an empty group without mask is dropped", {R(1), G(5, {}), R(2)}, "R2, R1"},
        {"an empty group with a mask stays", {G(5, {}, false, true)}, "G5[]"},
        {"a clipped run with its base", {R(4), C(3), C(2), R(1)}, "clip{R1; R2, R3}, R4"},
        {"two runs give two clipping nodes", {C(4), R(3), C(2), R(1)}, "clip{R1; R2}, clip{R3; R4}"},
        {"a clipped layer at the bottom stays ordinary", {R(2), C(1)}, "R1, R2"},
        {"a run reaching the bottom stays ordinary", {R(3), C(2), C(1)}, "R1, R2, R3"},
        {"a clipped group is gathered", {G(5, {R(1)}, true), R(2)}, "clip{R2; G5[R1]}"},
        {"a group is a base", {C(3), G(5, {R(1)})}, "clip{G5[R1]; R3}"},
        {"runs inside a group", {G(5, {C(2), R(1)}), R(3)}, "R3, G5[clip{R1; R2}]"},
        {"a clipped group at the bottom of its level stays", {R(3), G(5, {R(1)}, true)}, "G5[R1], R3"},
        {"an adjustment without adjustment gets no node; the clipped layer clips to the next below",
         {C(3), A(2, 0), R(1)},
         "clip{R1; R3}"},
        {"an applicable adjustment is a node and a base", {C(3), A(2, 1), R(1)}, "R1, clip{A2; R3}"},
        {"a colour-only adjustment in gray gets no node", {C(3), A(2, 2), R(1)}, "clip{R1; R3}", 0x2002},
        {"a colour-only adjustment in RGB is a node", {A(2, 2), R(1)}, "R1, A2"},
        {"a text layer is a pixel node and a base", {C(3), withFlags(new TextLayer, 2, false), R(1)},
         "R1, clip{T2; R3}"},
        {"a clipped text-on-path layer clips", {withFlags(new TextOnPathLayer, 2, true), R(1)}, "clip{R1; P2}"},
        {"a shapes layer is a pixel node and a base",
         {C(3), withFlags(new ShapesLayer, 2, false), R(1)},
         "R1, clip{S2; R3}"},
        {"a clipped shapes layer clips", {withFlags(new ShapesLayer, 2, true), R(1)}, "clip{R1; S2}"},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentData document;
        // A size is needed, since a document without one gives no nodes at all.
        document.SetSize(ISize(64, 64));
        document.SetChannelSet(c.channels);
        // Filled from the bottom up at index 0, for the same reason as in G.
        for (auto it = c.rootChildren.rbegin(); it != c.rootChildren.rend(); ++it)
            document.RootForWrite()->Insert(*it, 0, 1);
        NodeList list;
        BuildNodeTree(document, list);
        EXPECT_EQ(describe(list, 0), c.expected);
    }
}

TEST(RenderGraphBuild, ParentsAndLayerReferences)
{
    DocumentData document;
    document.SetSize(ISize(64, 64));
    // Kept in a handle so that the node's layer pointers can be compared with this very object
    // after the build.
    Layer::ptr_t inner = R(2);
    document.RootForWrite()->Insert(G(7, {C(3), inner}), 0, 1);
    NodeList list;
    BuildNodeTree(document, list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->ParentId, 0u);
    const auto& group = static_cast<const cGroupLayerSG&>(*list[0]);
    ASSERT_EQ(group.Children.size(), 1u);
    const cBaseNodeSG& clip = *group.Children[0];
    EXPECT_EQ(clip.Kind, cBaseNodeSG::KindClippingMask);
    EXPECT_EQ(clip.ParentId, 7u);
    // Id and layer references come from the base, layer 2, and not from the clipped layer 3.
    EXPECT_EQ(clip.LayerId, 2u);
    EXPECT_EQ(clip.CurrentLayer.data(), inner.get());
    EXPECT_EQ(clip.CachedLayer.data(), inner.get());
    // The clipping node itself blends plainly, in normal mode at full opacity.
    EXPECT_EQ(clip.Combiner->Mode(), BlendNormal);
    EXPECT_EQ(clip.Combiner->OpacityCoeff(), 1.0f);
}

TEST(RenderGraphBuild, FindNodeOnAClippingNodeAnswersTheBase)
{
    DocumentData document;
    document.SetSize(ISize(64, 64));
    document.RootForWrite()->Insert(G(9, {C(2), R(1)}), 0, 1);
    NodeList list;
    BuildNodeTree(document, list);
    ASSERT_EQ(list.size(), 1u);
    auto& clip = *static_cast<cGroupLayerSG&>(*list[0]).Children[0];
    ASSERT_EQ(clip.Kind, cBaseNodeSG::KindClippingMask);
    cBaseNodeSG* base = static_cast<cClippingMaskSG&>(clip).Base.get();
    // The clipping node and its base both carry id 1, so the search has to pass over the clipping
    // node and answer the base. The group finds nodes through it as well, answers its own id with
    // itself, and gives null for an unknown id.
    EXPECT_EQ(clip.FindNode(1), base);
    EXPECT_EQ(list[0]->FindNode(1), base) << "through the group";
    EXPECT_EQ(list[0]->FindNode(2), static_cast<cClippingMaskSG&>(clip).Clipped[0].get());
    EXPECT_EQ(list[0]->FindNode(9), list[0].get());
    EXPECT_EQ(list[0]->FindNode(4), nullptr);
}

TEST(RenderGraphBuild, EmptyDocumentGivesNoNodes)
{
    DocumentData document;
    // The document has a layer, so the empty list below is due to the unset size.
    document.RootForWrite()->Insert(R(1), 0, 1);
    NodeList list;
    BuildNodeTree(document, list);
    EXPECT_TRUE(list.empty()) << "no size";
}
