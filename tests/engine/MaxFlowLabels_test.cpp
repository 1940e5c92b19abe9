// The solver's labels against those of the solver it replaced (bench/MaxFlowReference.h), on
// graphs where the cut is not unique: the stitched seams depend on which of the equally cheap
// cuts comes out, so a faster solver must choose the same one everywhere.

#include "bench/MaxFlowReference.h"
#include "engine/GraphCutStitch.h"
#include "engine/MaxFlow.h"
#include "engine/TextureSynthesis.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace {

namespace Ref = MaxFlowReference;

// A graph in the product's layout, built through these helpers only, so that it can be handed to
// either solver.
struct Graph {
    std::vector<GraphNode> nodes;

    explicit Graph(std::size_t count) : nodes(count, GraphNode{}) {}
    void link(std::size_t s, int direction, std::size_t t, float capacity)
    {
        nodes[s].arcs[direction] = {graphNodeRef(t), capacity};
        nodes[t].arcs[(direction + 2) & 3] = {graphNodeRef(s), capacity};
    }
    void tie(std::size_t n, std::uint8_t terminal, float capacity = 1e30f, bool infinite = true)
    {
        nodes[n].terminal = terminal;
        nodes[n].terminalCapacity = capacity;
        nodes[n].infinite = infinite ? 1 : 0;
    }
};

// The one place that knows both layouts: the reference keeps only the fields a graph is built
// from and a solve writes.
std::vector<Ref::GraphNode> toReference(const std::vector<GraphNode>& nodes)
{
    std::vector<Ref::GraphNode> out(nodes.size(), Ref::GraphNode{});
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const GraphNode& n = nodes[i];
        Ref::GraphNode& r = out[i];
        for (int d = 0; d < 4; ++d)
            r.arcs[d] = {n.arcs[d].neighbour, n.arcs[d].residual};
        r.next = n.next;
        r.terminalCapacity = n.terminalCapacity;
        r.parent = n.parent;
        r.terminal = n.terminal;
        r.tree = n.tree;
        r.infinite = n.infinite;
        r.active = n.active;
        r.parentState = n.parentState;
        r.parentDirection = n.parentDirection;
    }
    return out;
}

// Compares every node's label with the reference's, then the residuals and terminal links the
// flow left, which tell a different sequence of augmentations apart even where it happens to end
// in the same labels.
void expectSameFlow(const std::vector<GraphNode>& mine, const std::vector<Ref::GraphNode>& theirs,
                    const std::string& what)
{
    std::size_t labelled = 0;
    for (std::size_t i = 0; i < mine.size(); ++i) {
        ASSERT_EQ(int(mine[i].tree), int(theirs[i].tree)) << what << ": label of node " << i;
        labelled += mine[i].tree != 0;
    }
    for (std::size_t i = 0; i < mine.size(); ++i) {
        for (int d = 0; d < 4; ++d)
            ASSERT_EQ(mine[i].arcs[d].residual, theirs[i].arcs[d].residual)
                << what << ": residual of node " << i << " arc " << d;
        ASSERT_EQ(mine[i].terminalCapacity, theirs[i].terminalCapacity) << what << ": node " << i;
        ASSERT_EQ(int(mine[i].terminal), int(theirs[i].terminal)) << what << ": node " << i;
    }
    // A graph whose trees never grow would compare nothing.
    EXPECT_GT(labelled, 0u) << what;
}

// Solves the graph with the reference and with today's solver, once through a fresh queue and
// once through reused, and compares each with the reference. The stitcher keeps one queue per
// grid thread for every graph it solves, bigger and smaller ones in turn; each test hands all its
// graphs to one queue of its own, so that nothing a solve leaves in its queue may change the next.
void expectSameSolve(const Graph& graph, const std::string& what, ActiveQueue& reused)
{
    std::vector<Ref::GraphNode> theirs = toReference(graph.nodes);
    Ref::ActiveQueue refQueue;
    ASSERT_TRUE(Ref::solveMaxFlow(theirs.data(), theirs.size(), refQueue));

    std::vector<GraphNode> fresh = graph.nodes;
    ActiveQueue queue;
    ASSERT_TRUE(solveMaxFlow(fresh.data(), fresh.size(), queue));
    expectSameFlow(fresh, theirs, what + ", fresh queue");

    std::vector<GraphNode> again = graph.nodes;
    ASSERT_TRUE(solveMaxFlow(again.data(), again.size(), reused));
    expectSameFlow(again, theirs, what + ", reused queue");
}

// A w x h grid, node (x, y) at y w + x, 4-connected with the capacities cap(x, y, direction).
template <typename Capacity> Graph grid(int w, int h, Capacity cap)
{
    Graph g(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            if (x + 1 < w)
                g.link(i, ArcRight, i + 1, cap(x, y, ArcRight));
            if (y + 1 < h)
                g.link(i, ArcDown, i + std::size_t(w), cap(x, y, ArcDown));
        }
    return g;
}

// How a grid's nodes are tied to the terminals.
enum class Ties {
    Sides,     // the left column to the old content, the right one to the patch
    Stitch,    // the border to the old content, a random blob inside to the patch
    Scattered, // random single nodes to either, some ties finite; the first and last node always
    Corners,   // one old-content tie at the top left, one patch tie at the bottom right
};

void tieGrid(Graph& g, int w, int h, Ties ties, std::mt19937& rng)
{
    auto at = [w](int x, int y) { return std::size_t(y) * w + x; };
    switch (ties) {
    case Ties::Sides:
        for (int y = 0; y < h; ++y) {
            g.tie(at(0, y), 1);
            g.tie(at(w - 1, y), 2);
        }
        break;
    case Ties::Stitch: {
        for (int x = 0; x < w; ++x) {
            g.tie(at(x, 0), 1);
            g.tie(at(x, h - 1), 1);
        }
        for (int y = 0; y < h; ++y) {
            g.tie(at(0, y), 1);
            g.tie(at(w - 1, y), 1);
        }
        std::uniform_int_distribution<int> cx(w / 4, w - 1 - w / 4), cy(h / 4, h - 1 - h / 4);
        const int bx = cx(rng);
        const int by = cy(rng);
        const int rx = std::max(1, w / 5), ry = std::max(1, h / 5);
        for (int y = std::max(1, by - ry); y <= std::min(h - 2, by + ry); ++y)
            for (int x = std::max(1, bx - rx); x <= std::min(w - 2, bx + rx); ++x)
                g.tie(at(x, y), 2);
        break;
    }
    case Ties::Scattered: {
        std::uniform_int_distribution<int> roll(0, 99);
        std::uniform_int_distribution<int> link(1, 4);
        for (std::size_t i = 0; i < g.nodes.size(); ++i) {
            const int r = roll(rng);
            if (r < 5)
                g.tie(i, 1);
            else if (r < 10)
                g.tie(i, 2);
            else if (r < 16) {
                const int capacity = link(rng);
                g.tie(i, 2, float(capacity), false);
            } else if (r < 19) {
                const int capacity = link(rng);
                g.tie(i, 1, float(capacity), false);
            }
        }
        g.tie(0, 1);
        g.tie(g.nodes.size() - 1, 2);
        break;
    }
    case Ties::Corners:
        g.tie(at(0, 0), 1);
        g.tie(at(w - 1, h - 1), 2);
        break;
    }
}

const char* tiesName(Ties t)
{
    switch (t) {
    case Ties::Sides:
        return "sides";
    case Ties::Stitch:
        return "stitch";
    case Ties::Scattered:
        return "scattered";
    case Ties::Corners:
        return "corners";
    }
    return "?";
}

// Capacity fields where many cuts cost the same.
enum class Field {
    Equal,     // every arc 1
    Plateaus,  // blocks of one level each, levels 1 to 3
    FewLevels, // each arc 0 to 3 at random, so some arcs are closed
    Colours,   // the stitcher's costs over two images of flat colour patches with noise
};

const char* fieldName(Field f)
{
    switch (f) {
    case Field::Equal:
        return "equal";
    case Field::Plateaus:
        return "plateaus";
    case Field::FewLevels:
        return "few levels";
    case Field::Colours:
        return "colours";
    }
    return "?";
}

Graph makeField(int w, int h, Field field, std::mt19937& rng)
{
    switch (field) {
    case Field::Equal:
        return grid(w, h, [](int, int, int) { return 1.0f; });
    case Field::Plateaus: {
        std::uniform_int_distribution<int> level(1, 3);
        const int bw = 5, bh = 4;
        std::vector<int> levels(std::size_t((w / bw + 1) * (h / bh + 1)));
        for (int& l : levels)
            l = level(rng);
        return grid(w, h, [&](int x, int y, int) {
            return float(levels[std::size_t((y / bh) * (w / bw + 1) + x / bw)]);
        });
    }
    case Field::FewLevels: {
        std::uniform_int_distribution<int> level(0, 3);
        std::vector<float> caps(std::size_t(w) * h * 2);
        for (float& c : caps)
            c = float(level(rng));
        return grid(w, h,
                    [&](int x, int y, int d) { return caps[(std::size_t(y) * w + x) * 2 + (d == ArcDown)]; });
    }
    case Field::Colours: {
        // Cost per pixel |A - B|, arcs the sum of their two ends' costs, as the stitcher builds
        // them; flat patches make long runs of equal costs.
        std::uniform_int_distribution<int> shade(0, 3);
        std::uniform_int_distribution<int> noise(0, 9);
        std::vector<float> cost(std::size_t(w) * h);
        const int cells = 6;
        std::vector<int> a(cells * cells), b(cells * cells);
        for (int& v : a)
            v = shade(rng) * 40;
        for (int& v : b)
            v = shade(rng) * 40;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int cell = (y * cells / h) * cells + x * cells / w;
                const int n = noise(rng);
                const int grain = n == 0 ? 3 : 0;
                const int d = a[std::size_t(cell)] - b[std::size_t(cell)] + grain;
                cost[std::size_t(y) * w + x] = std::sqrt(float(3 * d * d));
            }
        return grid(w, h, [&](int x, int y, int d) {
            const std::size_t i = std::size_t(y) * w + x;
            const std::size_t j = d == ArcRight ? i + 1 : i + std::size_t(w);
            return cost[i] + cost[j];
        });
    }
    }
    return Graph(0);
}

TEST(MaxFlowLabels, GridsWithManyEquallyCheapCuts)
{
    ActiveQueue reused;
    const Field fields[] = {Field::Equal, Field::Plateaus, Field::FewLevels, Field::Colours};
    const Ties tieKinds[] = {Ties::Sides, Ties::Stitch, Ties::Scattered, Ties::Corners};
    const int sizes[][2] = {{2, 2}, {7, 3}, {16, 16}, {41, 23}, {96, 64}};
    unsigned seed = 1;
    for (Field field : fields)
        for (Ties ties : tieKinds)
            for (const auto& size : sizes)
                for (int repeat = 0; repeat < 3; ++repeat, ++seed) {
                    std::mt19937 rng(seed);
                    Graph g = makeField(size[0], size[1], field, rng);
                    tieGrid(g, size[0], size[1], ties, rng);
                    expectSameSolve(g,
                                    std::string(fieldName(field)) + ", " + tiesName(ties) + ", " +
                                        std::to_string(size[0]) + " x " + std::to_string(size[1]) +
                                        ", seed " + std::to_string(seed),
                                    reused);
                }
}

// The stitcher's graph: a grid, and for each old seam a node between its two pixels, tied to the
// patch by a finite link, that takes the place of their arc.
TEST(MaxFlowLabels, GridsWithSeamNodes)
{
    ActiveQueue reused;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        const int w = 20 + int(seed % 5) * 9, h = 15 + int(seed % 4) * 11;
        const Field field = seed % 2 ? Field::Colours : Field::Plateaus;
        Graph g = makeField(w, h, field, rng);
        std::uniform_int_distribution<int> roll(0, 99);
        std::uniform_int_distribution<int> level(0, 4);
        const std::size_t gridCount = g.nodes.size();
        std::vector<std::array<std::size_t, 3>> seams; // s, direction, t
        for (int y = 1; y + 1 < h; ++y)
            for (int x = 1; x + 1 < w; ++x) {
                const std::size_t i = std::size_t(y) * w + x;
                const int r = roll(rng);
                if (r < 12)
                    seams.push_back({i, std::size_t(ArcRight), i + 1});
                else if (r < 24)
                    seams.push_back({i, std::size_t(ArcDown), i + std::size_t(w)});
            }
        g.nodes.resize(gridCount + seams.size(), GraphNode{});
        for (std::size_t k = 0; k < seams.size(); ++k) {
            const std::size_t n = gridCount + k;
            const int direction = int(seams[k][1]);
            const int toS = level(rng);
            const int toT = level(rng);
            const int link = level(rng);
            g.link(seams[k][0], direction, n, float(toS));
            g.link(n, direction, seams[k][2], float(toT));
            g.tie(n, 2, float(link), false);
        }
        tieGrid(g, w, h, Ties::Stitch, rng);
        expectSameSolve(g, "seed " + std::to_string(seed), reused);
    }
}

// Corridors one node wide, so that the trees grow into long chains and every saturation orphans a
// deep subtree that the adoption re-attaches or frees far from its root; the side branches give
// each orphan several candidate parents whose walks are long.
TEST(MaxFlowLabels, SerpentineCorridorsWithDeepTrees)
{
    ActiveQueue reused;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        const int w = 30 + int(seed) * 3, h = 9 + int(seed % 4) * 6;
        std::uniform_int_distribution<int> level(1, 3);
        std::uniform_int_distribution<int> gap(0, 99);
        // Even rows are corridors; odd rows open at alternating ends, and at random elsewhere
        // with closed-capacity arcs only now and then, so that side paths exist.
        std::vector<float> caps(std::size_t(w) * h * 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = (std::size_t(y) * w + x) * 2;
                const int right = level(rng);
                caps[i] = y % 2 == 0 ? float(right) : 0.0f;
                const bool end = (y / 2) % 2 == 0 ? x == w - 1 : x == 0;
                const int open = gap(rng);
                const int down = level(rng);
                caps[i + 1] = end || open < 4 ? float(down) : 0.0f;
            }
        Graph g = grid(
            w, h, [&](int x, int y, int d) { return caps[(std::size_t(y) * w + x) * 2 + (d == ArcDown)]; });
        tieGrid(g, w, h, seed % 3 == 0 ? Ties::Corners : Ties::Scattered, rng);
        expectSameSolve(g, "seed " + std::to_string(seed), reused);
    }
}

// Keeps a copy of every graph the stitcher solves; the synthesis grid's threads hand them over
// at the same time.
class GraphRecorder final : public SeamGraphObserver {
public:
    std::mutex lock;
    std::vector<std::vector<GraphNode>> graphs;
    void seamGraph(const SeamGraphRecord& g) override
    {
        std::lock_guard<std::mutex> hold(lock);
        graphs.emplace_back(g.nodes, g.nodes + g.count);
    }
};

// A sample of flat colour blocks with sparse noise, so that the seams' costs run in long plateaus.
std::vector<std::uint8_t> blockSample(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> shade(0, 4);
    std::uniform_int_distribution<int> speck(0, 15);
    std::vector<std::uint8_t> sample(std::size_t(w) * h * 4);
    const int block = 6;
    const int bw = (w + block - 1) / block;
    std::vector<std::uint8_t> colours(std::size_t(bw) * ((h + block - 1) / block) * 3);
    for (std::uint8_t& c : colours) {
        const int level = shade(rng);
        c = std::uint8_t(level * 60);
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = &sample[(std::size_t(y) * w + x) * 4];
            const std::uint8_t* c = &colours[(std::size_t(y / block) * bw + x / block) * 3];
            const int n = speck(rng);
            for (int k = 0; k < 3; ++k)
                px[k] = std::uint8_t(c[k] + (n == 0 ? 7 : 0));
            px[3] = 255;
        }
    return sample;
}

// The graphs that the stitcher builds while synthesising a small texture, with the seams of
// earlier patches as nodes of their own and the ties of real placements.
TEST(MaxFlowLabels, RecordedGraphsOfATextureSynthesis)
{
    ActiveQueue reused;
    const int w = 72, h = 60, outW = 200, outH = 150, patch = 32, overlap = 10;
    GraphRecorder recorder;
    std::size_t compared = 0;
    for (unsigned seed : {3u, 4u}) {
        const std::vector<std::uint8_t> sample = blockSample(w, h, seed);
        std::vector<std::uint8_t> output(std::size_t(outW) * outH * 4, 0);
        recorder.graphs.clear();
        setSeamGraphObserver(&recorder);
        const bool done = synthesizeTexture(nullptr, w, h, outW, outH, patch, patch, overlap, overlap,
                                            sample.data(), output.data(), 2);
        setSeamGraphObserver(nullptr);
        ASSERT_TRUE(done);
        ASSERT_GT(recorder.graphs.size(), 20u);
        for (std::size_t i = 0; i < recorder.graphs.size(); ++i) {
            Graph g(0);
            g.nodes = recorder.graphs[i];
            expectSameSolve(g, "seed " + std::to_string(seed) + ", graph " + std::to_string(i), reused);
            ++compared;
        }
    }
    EXPECT_GT(compared, 40u);
}

} // namespace
