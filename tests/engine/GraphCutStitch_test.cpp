#include "engine/GraphCutStitch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

using Pixel = std::array<std::uint8_t, 4>;

struct Image {
    int w, h;
    std::vector<std::uint8_t> bytes;
    Image(int width, int height, Pixel fill = {0, 0, 0, 0})
        : w(width), h(height), bytes(std::size_t(width) * height * 4)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                set(x, y, fill);
    }
    void set(int x, int y, Pixel p)
    {
        std::copy(p.begin(), p.end(), bytes.begin() + (std::ptrdiff_t(y) * w + x) * 4);
    }
    Pixel at(int x, int y) const
    {
        Pixel p;
        std::copy_n(bytes.begin() + (std::ptrdiff_t(y) * w + x) * 4, 4, p.begin());
        return p;
    }
};

const Pixel kOld{10, 20, 30, 40};
const Pixel kNew{200, 150, 100, 50};

struct Fixture {
    Image target;
    Image patch;
    PatchStitcher stitcher;
    Fixture(int tw, int th, int pw, int ph, Pixel patchFill = kNew) : target(tw, th), patch(pw, ph, patchFill)
    {
        stitcher.setPatchImage(patch.bytes.data(), pw, ph, 4);
        stitcher.setTargetImage(target.bytes.data(), tw, th, 4);
    }
    const SeamRecord& seam(int x, int y) const
    {
        return stitcher.state().seams[std::size_t(y) * target.w + x];
    }
    bool filled(int x, int y) const { return stitcher.state().filled[std::size_t(y) * target.w + x] != 0; }
};

TEST(PatchStitcher, FirstPlacementCopiesWholePatchWithoutSolving)
{
    Fixture f(10, 8, 6, 5);
    f.patch.set(2, 3, {1, 2, 3, 4});
    f.stitcher.placePatch(0, 0, 3, 2, 6, 5);
    EXPECT_FALSE(f.stitcher.state().scratch.solved);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = x >= 3 && x < 9 && y >= 2 && y < 7;
            EXPECT_EQ(f.filled(x, y), inside) << x << "," << y;
            const Pixel expected =
                !inside ? Pixel{0, 0, 0, 0} : (x == 5 && y == 5 ? Pixel{1, 2, 3, 4} : kNew);
            EXPECT_EQ(f.target.at(x, y), expected) << x << "," << y;
        }
    EXPECT_EQ(f.stitcher.state().activeSeams, 0u);
}

TEST(PatchStitcher, PlacementIsClippedToTargetAndPatch)
{
    Fixture f(5, 4, 4, 4);
    f.stitcher.placePatch(1, 2, 3, 1, 10, 10); // 2 x 2 left of the patch, 2 x 3 left of the target
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(f.filled(x, y), x >= 3 && y >= 1 && y < 3) << x << "," << y;
    EXPECT_EQ(f.stitcher.state().scratch.usedNodes, 4u);

    // Wholly outside, or with negative positions: nothing happens.
    Fixture g(5, 4, 4, 4);
    g.stitcher.placePatch(0, 0, 5, 0, 2, 2);
    g.stitcher.placePatch(4, 0, 0, 0, 2, 2);
    g.stitcher.placePatch(0, 0, -1, 0, 3, 3);
    g.stitcher.placePatch(-1, 0, 0, 0, 3, 3);
    EXPECT_EQ(g.target.bytes, Image(5, 4).bytes);
}

// kOld with another fourth byte: the same for the link costs (which read channels 0 to 2), but
// it shows in the target which pixels were copied from the patch.
const Pixel kOldMarked{10, 20, 30, 99};

TEST(PatchStitcher, RegionOnFilledPixelsStillTakesTheCentre)
{
    // The new patch equals the old content everywhere, so every link costs nothing and no tree
    // grows: only the tied centre takes the patch.
    Fixture f(7, 5, 7, 5, kOld);
    f.stitcher.placePatch(0, 0, 0, 0, 7, 5);
    Image second(7, 5, kOldMarked);
    f.stitcher.setPatchImage(second.bytes.data(), 7, 5, 4);
    f.stitcher.placePatch(0, 0, 0, 0, 7, 5);
    EXPECT_TRUE(f.stitcher.state().scratch.solved);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(f.target.at(x, y), (x == 3 && y == 2) ? kOldMarked : kOld) << x << "," << y;
    // The centre is now cut off from its four neighbours by four seams.
    EXPECT_EQ(f.stitcher.state().activeSeams, 4u);
    EXPECT_TRUE(f.seam(3, 1).lowerFlag);
    EXPECT_TRUE(f.seam(3, 2).lowerFlag);
    EXPECT_TRUE(f.seam(2, 2).rightFlag);
    EXPECT_TRUE(f.seam(3, 2).rightFlag);
    // Above the centre, s keeps the old content and shows the patch's colour across the seam;
    // the centre t shows the old colour across.
    const SeamRecord& above = f.seam(3, 1);
    EXPECT_EQ(Pixel({above.lowerS[0], above.lowerS[1], above.lowerS[2], above.lowerS[3]}), kOldMarked);
    EXPECT_EQ(Pixel({above.lowerT[0], above.lowerT[1], above.lowerT[2], above.lowerT[3]}), kOld);
    // Left of the centre, s = (2, 2) keeps the old content: rightS is its patch colour, rightT
    // the centre's old one.
    const SeamRecord& left = f.seam(2, 2);
    EXPECT_EQ(Pixel({left.rightS[0], left.rightS[1], left.rightS[2], left.rightS[3]}), kOldMarked);
    EXPECT_EQ(Pixel({left.rightT[0], left.rightT[1], left.rightT[2], left.rightT[3]}), kOld);
}

TEST(PatchStitcher, PatchTreeGrowsOverCostlyLinksAndStopsAtFreeOnes)
{
    // Old content and patch differ (in channels 0 to 2) only in the 4 x 4 block at (2, 2).
    // Links touching the block cost something, links between agreeing pixels nothing: the
    // patch tree grows from the tied centre over the block and the pixels next to it (the
    // block grown by one pixel, without the corners) and stops there; the source tree of the
    // border does not grow at all. No path joins them, so the patch side is exactly that shape.
    Fixture f(8, 8, 8, 8, kOld);
    f.stitcher.placePatch(0, 0, 0, 0, 8, 8);
    Image second(8, 8, kOldMarked);
    auto inBlock = [](int x, int y) { return x >= 2 && x < 6 && y >= 2 && y < 6; };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (inBlock(x, y))
                second.set(x, y,
                           Pixel{kOld[0], kOld[1], std::uint8_t(kOld[2] + 60), std::uint8_t(x * 10 + y)});
    f.stitcher.setPatchImage(second.bytes.data(), 8, 8, 4);
    f.stitcher.placePatch(0, 0, 0, 0, 8, 8);
    auto patchSide = [&](int x, int y) {
        return inBlock(x, y) || inBlock(x - 1, y) || inBlock(x + 1, y) || inBlock(x, y - 1) ||
               inBlock(x, y + 1);
    };
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(f.target.at(x, y), patchSide(x, y) ? second.at(x, y) : kOld) << x << "," << y;
    // Four arms of four pixels, each with six edges to the old side.
    EXPECT_EQ(f.stitcher.state().activeSeams, 24u);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(f.seam(x, y).lowerFlag != 0, y < 7 && patchSide(x, y) != patchSide(x, y + 1))
                << x << "," << y;
            EXPECT_EQ(f.seam(x, y).rightFlag != 0, x < 7 && patchSide(x, y) != patchSide(x + 1, y))
                << x << "," << y;
        }
}

TEST(PatchStitcher, PlacementWhoseBorderTouchesNothingFilledCopiesWholeAndClearsInnerSeams)
{
    // A 7 x 5 first placement with a centre seam ring, then a 9 x 7 patch around it whose
    // border lies on empty pixels only: the whole patch is copied over the filled interior and
    // the seams between pixels that both take the patch are cleared.
    Fixture f(9, 7, 9, 7, kOld);
    f.stitcher.placePatch(0, 0, 1, 1, 7, 5);
    Image second(9, 7, kOld);
    second.set(3, 2, kOldMarked);
    f.stitcher.setPatchImage(second.bytes.data(), 9, 7, 4);
    f.stitcher.placePatch(0, 0, 1, 1, 7, 5);
    ASSERT_EQ(f.stitcher.state().activeSeams, 4u);

    Image third(9, 7, kNew);
    f.stitcher.setPatchImage(third.bytes.data(), 9, 7, 4);
    f.stitcher.placePatch(0, 0, 0, 0, 9, 7);
    EXPECT_FALSE(f.stitcher.state().scratch.solved);
    EXPECT_EQ(f.target.bytes, third.bytes);
    EXPECT_EQ(f.stitcher.state().activeSeams, 0u);
}

TEST(PatchStitcher, OldSeamBecomesANodeTiedToThePatchByItsOwnCost)
{
    // A 3 x 1 target: the first placement fills x = 0 with colour P, the second x = 1 with Q
    // (the border pixel x = 0 is filled and kept; x = 1 is empty), leaving a right seam at 0.
    Fixture f(3, 1, 1, 1, Pixel{0, 0, 0, 0});
    Image p(1, 1, Pixel{3, 4, 0, 0});
    f.stitcher.setPatchImage(p.bytes.data(), 1, 1, 4);
    f.stitcher.placePatch(0, 0, 0, 0, 1, 1);
    Image q(2, 1, Pixel{0, 0, 0, 0});
    q.set(0, 0, Pixel{0, 0, 12, 0}); // lands on x = 0 but is not taken
    q.set(1, 0, Pixel{0, 5, 12, 0});
    f.stitcher.setPatchImage(q.bytes.data(), 2, 1, 4);
    f.stitcher.placePatch(0, 0, 0, 0, 2, 1);
    EXPECT_EQ(f.target.at(0, 0), (Pixel{3, 4, 0, 0}));
    EXPECT_EQ(f.target.at(1, 0), (Pixel{0, 5, 12, 0}));
    ASSERT_TRUE(f.seam(0, 0).rightFlag);
    // s = x 0 keeps P and shows Q's (0, 0, 12) across; t = x 1 takes Q and shows old black.
    EXPECT_EQ(Pixel({f.seam(0, 0).rightS[0], f.seam(0, 0).rightS[1], f.seam(0, 0).rightS[2], 0}),
              (Pixel{0, 0, 12, 0}));
    EXPECT_EQ(Pixel({f.seam(0, 0).rightT[0], f.seam(0, 0).rightT[1], f.seam(0, 0).rightT[2], 0}),
              (Pixel{0, 0, 0, 0}));

    // A third placement over x 0..2 with a black patch R. In one row every pixel is on the
    // border: x 0 and 1 are tied to the old content, x 2 (empty) to the patch. The old seam
    // between x 0 and 1 becomes node n, tied to the patch by
    //   |A(s) - rightS| + |A(t) - rightT| = |P - (0,0,12)| + |Q - 0| = 13 + 13 = 26,
    // with s-n = |A(s) - B(s)| + |rightT - B(t)| = 5 + 0 and n-t = |rightS - B(s)| + |A(t) - B(t)|
    // = 12 + 13. The solver takes n first (tied last): 5 through s-n, then 21 through n-t,
    // which exhausts n's link (5 + 21 = 26); then 13 through t-x2.
    Image r(3, 1, Pixel{0, 0, 0, 0});
    f.stitcher.setPatchImage(r.bytes.data(), 3, 1, 4);
    f.stitcher.placePatch(0, 0, 0, 0, 3, 1);
    const StitchState& state = f.stitcher.state();
    EXPECT_TRUE(state.scratch.solved);
    ASSERT_EQ(state.scratch.usedNodes, 4u); // three grid nodes and one seam node
    const GraphNode* s = &state.scratch.nodes[0];
    const GraphNode* t = &state.scratch.nodes[1];
    const GraphNode* n = &state.scratch.nodes[3];
    EXPECT_EQ(n->arcs[ArcLeft].neighbour, graphNodeRef(0));
    EXPECT_EQ(n->arcs[ArcRight].neighbour, graphNodeRef(1));
    EXPECT_EQ(s->arcs[ArcRight].neighbour, graphNodeRef(3));
    EXPECT_EQ(t->arcs[ArcLeft].neighbour, graphNodeRef(3));
    EXPECT_EQ(n->arcs[ArcUp].neighbour, 0u);
    EXPECT_EQ(n->arcs[ArcDown].neighbour, 0u);
    EXPECT_EQ(s->arcs[ArcRight].residual, 0.0f);
    EXPECT_EQ(n->arcs[ArcRight].residual, 4.0f);
    EXPECT_EQ(n->terminal, 0u);
    EXPECT_EQ(n->terminalCapacity, 0.0f);
    EXPECT_EQ(t->arcs[ArcRight].residual, 0.0f);
    // x 0 and 1 keep their content, so the old seam survives; x 2 takes the patch.
    EXPECT_EQ(f.target.at(0, 0), (Pixel{3, 4, 0, 0}));
    EXPECT_EQ(f.target.at(1, 0), (Pixel{0, 5, 12, 0}));
    EXPECT_EQ(f.target.at(2, 0), (Pixel{0, 0, 0, 0}));
    EXPECT_TRUE(f.filled(2, 0));
    EXPECT_TRUE(f.seam(0, 0).rightFlag);
    EXPECT_EQ(f.seam(0, 0).rightS[2], 12);
    EXPECT_TRUE(f.seam(1, 0).rightFlag);
    EXPECT_EQ(state.activeSeams, 2u);
}

TEST(PatchStitcher, SeamBetweenTwoOldPixelsSurvives)
{
    Fixture f(7, 5, 7, 5, kOld);
    f.stitcher.placePatch(0, 0, 0, 0, 7, 5);
    Image second(7, 5, kOld);
    second.set(3, 2, kNew);
    f.stitcher.setPatchImage(second.bytes.data(), 7, 5, 4);
    f.stitcher.placePatch(0, 0, 0, 0, 7, 5); // the plus around (3, 2) takes the patch
    auto bytesOf = [](const SeamRecord& r) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&r);
        return std::vector<std::uint8_t>(p, p + sizeof(SeamRecord));
    };
    ASSERT_TRUE(f.seam(3, 0).lowerFlag);
    ASSERT_TRUE(f.seam(3, 1).rightFlag);
    const auto before30 = bytesOf(f.seam(3, 0));
    const auto before31 = bytesOf(f.seam(3, 1));
    // A placement over x 0..3: column 3 is its border, so (3, 0), (3, 1) and (3, 2) are tied
    // to the old content and keep it, and the seams recorded on them stay as they are.
    Image newer(7, 5, kNew);
    f.stitcher.setPatchImage(newer.bytes.data(), 7, 5, 4);
    f.stitcher.placePatch(0, 0, 0, 0, 4, 5);
    EXPECT_EQ(bytesOf(f.seam(3, 0)), before30);
    EXPECT_EQ(bytesOf(f.seam(3, 1)), before31);
    EXPECT_EQ(f.target.at(3, 2), kNew);
    EXPECT_EQ(f.target.at(3, 1), kOld);
    EXPECT_EQ(f.target.at(2, 2), kNew); // the centre of the region
}

TEST(PatchStitcher, OneRowRegionLinksOnlyAlongTheRowAndTiesEveryFilledPixel)
{
    Fixture f(6, 3, 6, 1, kOld);
    f.stitcher.placePatch(0, 0, 0, 1, 3, 1); // fills x 0..2 of row 1
    Image row(6, 1, kNew);
    f.stitcher.setPatchImage(row.bytes.data(), 6, 1, 4);
    f.stitcher.placePatch(0, 0, 1, 1, 5, 1); // x 1..5: 1, 2 filled (tied old), 3..5 empty
    EXPECT_TRUE(f.stitcher.state().scratch.solved);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(f.target.at(x, 1), x < 3 ? kOld : kNew) << x;
    const StitchState& state = f.stitcher.state();
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(state.scratch.nodes[i].arcs[ArcUp].neighbour, 0u);
        EXPECT_EQ(state.scratch.nodes[i].arcs[ArcDown].neighbour, 0u);
    }
    EXPECT_TRUE(f.seam(2, 1).rightFlag);
    EXPECT_EQ(state.activeSeams, 1u);
}

} // namespace

// Placements with a scratch of their own (as when several run at once on regions that do not
// meet) size their graphs from the region's seams alone: over a sequence of overlapping placements
// with random patches they must leave exactly the target, the seams and the seam count that the
// ordinary placements leave.
TEST(PatchStitcher, PlacementsWithOwnScratchMatchOrdinaryOnes)
{
    const int tw = 40, th = 30, pw = 14, ph = 12;
    Fixture plain(tw, th, pw, ph), shared(tw, th, pw, ph);
    StitchScratch scratch;
    std::uint32_t seed = 2024;
    const auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return std::uint8_t(seed >> 24);
    };
    for (int step = 0; step < 12; ++step) {
        for (auto& b : plain.patch.bytes)
            b = next() & 0xC0; // few levels: cheap cuts tie often
        shared.patch.bytes = plain.patch.bytes;
        const int x = (step * 7) % (tw - 4), y = (step * 5) % (th - 3);
        plain.stitcher.placePatch(1, 0, x, y, pw - 1, ph);
        shared.stitcher.addActiveSeams(
            shared.stitcher.placePatchShared(scratch, shared.patch.bytes.data(), 1, 0, x, y, pw - 1, ph));
        ASSERT_EQ(plain.target.bytes, shared.target.bytes) << "placement " << step;
        ASSERT_EQ(plain.stitcher.state().activeSeams, shared.stitcher.state().activeSeams)
            << "placement " << step;
        EXPECT_EQ(plain.stitcher.state().scratch.usedNodes, scratch.usedNodes);
    }
    EXPECT_GT(plain.stitcher.state().activeSeams, 0u);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            const SeamRecord& a = plain.seam(x, y);
            const SeamRecord& b = shared.seam(x, y);
            ASSERT_EQ(std::memcmp(&a, &b, sizeof a), 0) << x << "," << y;
            ASSERT_EQ(plain.filled(x, y), shared.filled(x, y));
        }
}

TEST(NodeStore, EveryByteOfAStoreIsUsableOnBothSidesOfTheHugePageThreshold)
{
    const std::size_t mib = std::size_t(1) << 20;
    for (std::size_t bytes : {std::size_t(64), mib - 64, mib, 3 * mib + 64, 4 * mib}) {
        auto* p = static_cast<std::uint8_t*>(allocateNodeStore(bytes));
        ASSERT_NE(p, nullptr) << bytes;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % 64, 0u) << bytes;
        std::memset(p, 0xA5, bytes);
        EXPECT_EQ(p[bytes - 1], 0xA5) << bytes;
        freeNodeStore(p, bytes);
    }
    // A store that grows from the ordinary road onto huge pages keeps its nodes.
    std::vector<GraphNode, NodeStoreAllocator<GraphNode>> nodes(100);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        nodes[i].terminalCapacity = float(i);
    nodes.resize(3 * mib / sizeof(GraphNode));
    for (std::size_t i = 0; i < 100; ++i)
        ASSERT_EQ(nodes[i].terminalCapacity, float(i));
    EXPECT_EQ(nodes.back().terminalCapacity, 0.0f);
}

TEST(PatchStitcher, ReleasedTargetLaysNothingAndAFreshTargetStartsOver)
{
    // Large enough that the records' pages are handed back in pieces before the free.
    for (int side : {64, 1400}) {
        Fixture f(side, side, 8, 8);
        f.stitcher.placePatch(0, 0, 0, 0, 8, 8);
        f.stitcher.placePatch(0, 0, side - 8, side - 8, 8, 8);
        f.stitcher.releaseTarget();
        EXPECT_EQ(f.stitcher.state().width, 0);
        EXPECT_EQ(f.stitcher.state().height, 0);
        EXPECT_EQ(f.stitcher.state().activeSeams, 0u);
        Image before = f.target;
        f.stitcher.placePatch(0, 0, 4, 4, 8, 8);
        EXPECT_EQ(f.target.bytes, before.bytes) << side;

        // The same images as a fresh target: every record starts cleared again.
        Image fresh(side, side);
        f.stitcher.setTargetImage(fresh.bytes.data(), side, side, 4);
        f.stitcher.placePatch(0, 0, side - 8, side - 8, 8, 8);
        EXPECT_EQ(fresh.at(side - 1, side - 1), kNew);
        EXPECT_EQ(fresh.at(side - 9, side - 9), (Pixel{0, 0, 0, 0}));
        for (int i = 0; i < side * side; ++i)
            ASSERT_EQ(f.stitcher.state().seams[std::size_t(i)].rightFlag, 0) << side << " " << i;
    }
}

namespace {

// Keeps a copy of every graph it is shown.
class RecordingObserver final : public SeamGraphObserver {
public:
    struct Graph {
        std::vector<GraphNode> nodes;
        int x, y, width, height;
    };
    std::vector<Graph> graphs;
    void seamGraph(const SeamGraphRecord& g) override
    {
        graphs.push_back({std::vector<GraphNode>(g.nodes, g.nodes + g.count), g.x, g.y, g.width, g.height});
    }
};

} // namespace

// The observer sees each graph that a placement solves, whole and before the solver has touched
// it: solving its copy gives the labels the placement read. Placements that copy their patch whole
// show it nothing, and once it is cleared it sees no more.
TEST(PatchStitcher, ObserverSeesEverySolvedGraphAsTheSolverReceivesIt)
{
    const int tw = 40, th = 30, pw = 14, ph = 12;
    Fixture f(tw, th, pw, ph);
    std::uint32_t seed = 77;
    const auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return std::uint8_t(seed >> 24);
    };
    RecordingObserver observer;
    setSeamGraphObserver(&observer);
    std::size_t solved = 0;
    for (int step = 0; step < 10; ++step) {
        for (auto& b : f.patch.bytes)
            b = next() & 0xC0;
        const int x = (step * 9) % (tw - 6), y = (step * 4) % (th - 5);
        f.stitcher.placePatch(0, 0, x, y, pw, ph);
        const StitchScratch& scratch = f.stitcher.state().scratch;
        if (!scratch.solved)
            continue;
        ++solved;
        ASSERT_EQ(observer.graphs.size(), solved) << "placement " << step;
        RecordingObserver::Graph& g = observer.graphs.back();
        EXPECT_EQ(g.x, x);
        EXPECT_EQ(g.y, y);
        EXPECT_EQ(g.width, std::min(pw, tw - x));
        EXPECT_EQ(g.height, std::min(ph, th - y));
        ASSERT_EQ(g.nodes.size(), scratch.usedNodes);
        ASSERT_GE(g.nodes.size(), std::size_t(g.width) * g.height);
        for (const GraphNode& n : g.nodes)
            ASSERT_EQ(n.tree, 0u) << "placement " << step;
        solveMaxFlow(g.nodes.data(), g.nodes.size());
        for (std::size_t i = 0; i < g.nodes.size(); ++i)
            ASSERT_EQ(g.nodes[i].tree, scratch.nodes[i].tree) << "placement " << step << ", node " << i;
    }
    setSeamGraphObserver(nullptr);
    EXPECT_GE(solved, 5u);
    EXPECT_EQ(observer.graphs.size(), solved);
    f.stitcher.placePatch(0, 0, 3, 3, pw, ph);
    EXPECT_TRUE(f.stitcher.state().scratch.solved);
    EXPECT_EQ(observer.graphs.size(), solved);
}
