#include "engine/MaxFlow.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

namespace {

// A w x h grid of nodes; node (x, y) is at index y w + x.
struct Grid {
    int w, h;
    std::vector<GraphNode> nodes;

    Grid(int width, int height) : w(width), h(height), nodes(std::size_t(width) * height, GraphNode{}) {}
    GraphNode* at(int x, int y) { return &nodes[std::size_t(y) * w + x]; }
    int index(const GraphNode* n) const { return int(n - nodes.data()); }
    GraphNodeRef ref(int x, int y) const { return graphNodeRef(std::size_t(y) * w + x); }
    int indexOf(GraphNodeRef r) const { return int(r / sizeof(GraphNode)) - 1; }
    // A queue bound to this grid's store, as a solve leaves it.
    ActiveQueue queue()
    {
        ActiveQueue q;
        q.nodes = nodes.data();
        q.count = nodes.size();
        return q;
    }

    void linkRight(int x, int y, float capacity)
    {
        at(x, y)->arcs[ArcRight] = {ref(x + 1, y), capacity};
        at(x + 1, y)->arcs[ArcLeft] = {ref(x, y), capacity};
    }
    void linkDown(int x, int y, float capacity)
    {
        at(x, y)->arcs[ArcDown] = {ref(x, y + 1), capacity};
        at(x, y + 1)->arcs[ArcUp] = {ref(x, y), capacity};
    }
    void tie(int x, int y, std::uint32_t terminal, float capacity = 1e30f, bool infinite = true)
    {
        GraphNode* n = at(x, y);
        n->terminal = terminal;
        n->terminalCapacity = capacity;
        n->infinite = infinite ? 1 : 0;
    }
    std::vector<std::uint32_t> labels() const
    {
        std::vector<std::uint32_t> out;
        for (const GraphNode& n : nodes)
            out.push_back(n.tree);
        return out;
    }
};

// ---- The recursive form, written from the algorithm as it reads, as the reference ----

// The neighbour of x in direction d, null when there is none.
GraphNode* refNeighbour(const ActiveQueue& queue, const GraphNode* x, int d)
{
    const GraphNodeRef r = x->arcs[d].neighbour;
    return r ? graphNodeAt(queue.nodes, r) : nullptr;
}

GraphNode* refParent(const ActiveQueue& queue, const GraphNode* x)
{
    return refNeighbour(queue, x, x->parentDirection);
}

bool refReachesRoot(const ActiveQueue& queue, const GraphNode* q)
{
    while (q->parentState == GraphNodeHasParent)
        q = refParent(queue, q);
    return q->parentState == GraphNodeRoot;
}

void refAdopt(GraphNode* x, ActiveQueue& queue)
{
    if (x->terminal != 0) {
        x->parentState = GraphNodeRoot;
        return;
    }
    x->parentState = GraphNodeOrphan;
    for (int d = 0; d < 4; ++d) {
        GraphArc& a = x->arcs[d];
        GraphNode* q = refNeighbour(queue, x, d);
        if (!q || a.residual <= 0 || q->tree != x->tree)
            continue;
        if (q->parentState == GraphNodeRoot ||
            (q->parentState == GraphNodeHasParent && refParent(queue, q) != x && refReachesRoot(queue, q))) {
            x->parentDirection = std::uint8_t(d);
            x->parent = a.neighbour;
            x->parentState = GraphNodeHasParent;
            return;
        }
    }
    x->tree = 0;
    for (int d = 0; d < 4; ++d) {
        GraphNode* q = refNeighbour(queue, x, d);
        if (!q)
            continue;
        if (q->parentState == GraphNodeHasParent && q->tree != 0 && refParent(queue, q) == x)
            refAdopt(q, queue);
        if (!q->active)
            queue.pushFront(q);
    }
}

bool refPush(const ActiveQueue& queue, GraphNode* x, int d, float amount)
{
    GraphArc& a = x->arcs[d];
    GraphArc& b = refNeighbour(queue, x, d)->arcs[(d + 2) & 3];
    a.residual -= amount;
    if (a.residual <= 0) {
        a.residual = b.residual = 0;
        return true;
    }
    b.residual = a.residual;
    return false;
}

void refAugment(GraphNode* p, int d, ActiveQueue& queue)
{
    GraphNode* q = refNeighbour(queue, p, d);
    GraphNode* s = p->tree == 1 ? p : q;
    GraphNode* t = p->tree == 1 ? q : p;
    float amount = p->arcs[d].residual;
    for (GraphNode* x : {s, t}) {
        while (x->parentState == GraphNodeHasParent) {
            amount = std::min(amount, x->arcs[x->parentDirection].residual);
            x = refParent(queue, x);
        }
        amount = std::min(amount, x->terminalCapacity);
    }
    if (refPush(queue, p, d, amount)) {
        if (!s->active)
            queue.pushFront(s);
        if (!t->active)
            queue.pushFront(t);
    }
    for (GraphNode* x : {s, t}) {
        while (x->parentState == GraphNodeHasParent) {
            GraphNode* y = refParent(queue, x);
            if (refPush(queue, x, x->parentDirection, amount))
                refAdopt(x, queue);
            x = y;
        }
        if (!x->infinite) {
            x->terminalCapacity -= amount;
            if (x->terminalCapacity <= 0) {
                x->terminalCapacity = 0;
                x->terminal = 0;
                refAdopt(x, queue);
            }
        }
    }
}

void refSolve(std::vector<GraphNode>& nodes)
{
    ActiveQueue queue;
    queue.nodes = nodes.data();
    bool tied = false;
    for (GraphNode& n : nodes) {
        n.active = 0;
        if (n.terminal) {
            n.tree = n.terminal;
            n.parentState = GraphNodeRoot;
            queue.pushFront(&n);
            tied = true;
        }
    }
    if (!tied)
        return;
    while (!queue.empty()) {
        GraphNode* p = queue.popFront();
        p->active = 0;
        if (!p->tree)
            continue;
        for (int d = 0; d < 4; ++d) {
            GraphNode* q = refNeighbour(queue, p, d);
            if (!q || p->arcs[d].residual <= 0 || q->tree == p->tree)
                continue;
            if (!q->tree) {
                q->tree = p->tree;
                q->parentState = GraphNodeHasParent;
                q->parentDirection = std::uint8_t((d + 2) & 3);
                q->parent = q->arcs[q->parentDirection].neighbour;
                if (!q->active)
                    queue.pushBack(q);
            } else {
                queue.pushFront(p);
                refAugment(p, d, queue);
                break;
            }
        }
    }
}

// Everything a solve or an adoption leaves in the nodes; the parent direction only where there is
// a parent.
struct NodeState {
    std::uint32_t tree, terminal, parentState;
    int parentDirection, parentIndex;
    float terminalCapacity;
    float residual[4];
    std::uint8_t active;
    bool operator==(const NodeState& o) const
    {
        return tree == o.tree && terminal == o.terminal && parentState == o.parentState &&
               parentDirection == o.parentDirection && parentIndex == o.parentIndex &&
               terminalCapacity == o.terminalCapacity && std::equal(residual, residual + 4, o.residual) &&
               active == o.active;
    }
};

std::vector<NodeState> snapshot(const Grid& g)
{
    std::vector<NodeState> out;
    for (const GraphNode& n : g.nodes) {
        NodeState s{n.tree,
                    n.terminal,
                    n.parentState,
                    n.parentState == GraphNodeHasParent ? int(n.parentDirection) : -1,
                    n.parentState == GraphNodeHasParent ? g.indexOf(n.parent) : -1,
                    n.terminalCapacity,
                    {},
                    n.active};
        for (int d = 0; d < 4; ++d)
            s.residual[d] = n.arcs[d].residual;
        out.push_back(s);
    }
    return out;
}

std::vector<int> queueOrder(const Grid& g, const ActiveQueue& queue)
{
    std::vector<int> order;
    for (GraphNodeRef r = queue.front; r; r = queue.at(r)->next)
        order.push_back(g.index(queue.at(r)));
    return order;
}

// A 4-connected grid with random capacities (some zero), random ties and finite links.
Grid randomGrid(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> cap(0, 6);
    std::uniform_int_distribution<int> roll(0, 99);
    Grid g(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x + 1 < w)
                g.linkRight(x, y, float(cap(rng)));
            if (y + 1 < h)
                g.linkDown(x, y, float(cap(rng)));
            const int r = roll(rng);
            if (r < 8)
                g.tie(x, y, 1);
            else if (r < 16)
                g.tie(x, y, 2);
            else if (r < 22)
                g.tie(x, y, 2, float(cap(rng)), false);
        }
    return g;
}

TEST(MaxFlow, GraphWithoutTiedNodeStaysFree)
{
    Grid g(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x + 1 < 4; ++x)
            g.linkRight(x, y, 2);
    EXPECT_TRUE(solveMaxFlow(g.nodes.data(), g.nodes.size()));
    for (std::uint32_t label : g.labels())
        EXPECT_EQ(label, 0u);
}

TEST(MaxFlow, SourceOnlyReachesWhatHasSpareCapacity)
{
    // 5 x 1: source at 0; the link 2-3 is closed, so 3 and 4 are out of reach.
    Grid g(5, 1);
    g.linkRight(0, 0, 1);
    g.linkRight(1, 0, 4);
    g.linkRight(2, 0, 0);
    g.linkRight(3, 0, 4);
    g.tie(0, 0, 1);
    EXPECT_TRUE(solveMaxFlow(g.nodes.data(), g.nodes.size()));
    EXPECT_EQ(g.labels(), (std::vector<std::uint32_t>{1, 1, 1, 0, 0}));
    EXPECT_EQ(g.at(2, 0)->parentState, GraphNodeHasParent);
    EXPECT_EQ(g.at(2, 0)->parentDirection, ArcLeft);
    EXPECT_EQ(g.at(2, 0)->parent, g.ref(1, 0));
}

TEST(MaxFlow, InfiniteRootsJoinedByOnePathPushTheWeakestResidual)
{
    // source - a - b - sink with capacities 5, 2, 7.
    Grid g(4, 1);
    g.linkRight(0, 0, 5);
    g.linkRight(1, 0, 2);
    g.linkRight(2, 0, 7);
    g.tie(0, 0, 1);
    g.tie(3, 0, 2);
    solveMaxFlow(g.nodes.data(), g.nodes.size());
    // Both directions of every arc are lowered by the pushed amount 2.
    EXPECT_EQ(g.at(0, 0)->arcs[ArcRight].residual, 3.0f);
    EXPECT_EQ(g.at(1, 0)->arcs[ArcLeft].residual, 3.0f);
    EXPECT_EQ(g.at(1, 0)->arcs[ArcRight].residual, 0.0f);
    EXPECT_EQ(g.at(2, 0)->arcs[ArcLeft].residual, 0.0f);
    EXPECT_EQ(g.at(2, 0)->arcs[ArcRight].residual, 5.0f);
    EXPECT_EQ(g.at(3, 0)->arcs[ArcLeft].residual, 5.0f);
    // The roots keep their links untouched.
    EXPECT_EQ(g.at(0, 0)->terminal, 1u);
    EXPECT_EQ(g.at(3, 0)->terminal, 2u);
    EXPECT_EQ(g.at(0, 0)->terminalCapacity, 1e30f);
    EXPECT_EQ(g.at(3, 0)->terminalCapacity, 1e30f);
    EXPECT_EQ(g.labels(), (std::vector<std::uint32_t>{1, 1, 2, 2}));
}

TEST(MaxFlow, ExhaustedFiniteLinkLosesItsTerminal)
{
    // source - a - n, where n is tied to the sink by a finite link of 1.5 (a seam node); the
    // arcs carry more, so the link is exhausted and n, without a parent to find, is freed.
    Grid g(3, 1);
    g.linkRight(0, 0, 4);
    g.linkRight(1, 0, 4);
    g.tie(0, 0, 1);
    g.tie(2, 0, 2, 1.5f, false);
    solveMaxFlow(g.nodes.data(), g.nodes.size());
    const GraphNode* n = g.at(2, 0);
    EXPECT_EQ(n->terminal, 0u);
    EXPECT_EQ(n->terminalCapacity, 0.0f);
    EXPECT_EQ(g.at(0, 0)->arcs[ArcRight].residual, 2.5f);
    // Freed, then regrown by the source tree over the arcs that still have room.
    EXPECT_EQ(g.labels(), (std::vector<std::uint32_t>{1, 1, 1}));
    EXPECT_EQ(n->parentState, GraphNodeHasParent);
}

// Sink s at (0,0); n at (1,0) with a finite sink link of 1 and an arc of 3 to the source at
// (2,0); a detour n - (1,1) - (0,1) - s of capacity 2.
Grid detour()
{
    Grid g(3, 2);
    g.linkRight(1, 0, 3);
    g.linkDown(1, 0, 2);
    g.linkRight(0, 1, 2);
    g.linkDown(0, 0, 2);
    g.tie(0, 0, 2);
    g.tie(1, 0, 2, 1.0f, false);
    g.tie(2, 0, 1);
    return g;
}

TEST(MaxFlow, ExhaustedLinkIsReplacedByAPathThroughTheArcs)
{
    Grid g = detour();
    solveMaxFlow(g.nodes.data(), g.nodes.size());
    // 1 goes through n's own link, which is exhausted; then 2 along the detour, which
    // saturates the source's arc (3 = 1 + 2) and every detour arc. Everything but the two
    // infinite roots ends free.
    EXPECT_EQ(g.at(1, 0)->terminal, 0u);
    EXPECT_EQ(g.at(1, 0)->terminalCapacity, 0.0f);
    EXPECT_EQ(g.at(2, 0)->arcs[ArcLeft].residual, 0.0f);
    EXPECT_EQ(g.at(1, 0)->arcs[ArcDown].residual, 0.0f);
    EXPECT_EQ(g.at(0, 1)->arcs[ArcUp].residual, 0.0f);
    EXPECT_EQ(g.labels(), (std::vector<std::uint32_t>{2, 0, 1, 0, 0, 0}));

    Grid r = detour();
    refSolve(r.nodes);
    EXPECT_EQ(snapshot(g), snapshot(r));
}

TEST(MaxFlow, EqualCapacitiesSaturateTheWholePathInTheFixedOrder)
{
    // source - a - sink with equal capacities: the sink tree reaches a first (the queue starts
    // with the last tied node), the source finds the path through its own arc, both arcs
    // saturate and a, orphaned without another parent, ends free on the old-content side.
    for (bool mirrored : {false, true}) {
        Grid g(3, 1);
        g.linkRight(0, 0, 1);
        g.linkRight(1, 0, 1);
        g.tie(0, 0, mirrored ? 2 : 1);
        g.tie(2, 0, mirrored ? 1 : 2);
        solveMaxFlow(g.nodes.data(), g.nodes.size());
        EXPECT_EQ(g.labels(),
                  mirrored ? (std::vector<std::uint32_t>{2, 0, 1}) : (std::vector<std::uint32_t>{1, 0, 2}));
        EXPECT_EQ(g.at(1, 0)->arcs[ArcLeft].residual, 0.0f);
        EXPECT_EQ(g.at(1, 0)->arcs[ArcRight].residual, 0.0f);
        EXPECT_EQ(g.at(1, 0)->parentState, GraphNodeOrphan);
    }
}

TEST(MaxFlow, AgreesWithRecursiveFormOnRandomGrids)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        const int w = 3 + int(seed % 9), h = 2 + int(seed % 7);
        Grid a = randomGrid(w, h, seed);
        Grid b = randomGrid(w, h, seed);
        solveMaxFlow(a.nodes.data(), a.nodes.size());
        refSolve(b.nodes);
        ASSERT_EQ(snapshot(a), snapshot(b)) << "seed " << seed;
    }
}

// A comb-shaped source tree: root (0, 0); row 0 hangs left to right and every column hangs down
// from row 0. Once (1, 0) is cut off, nodes next to column 0 re-attach through it and the
// rest is freed, subtree by subtree.
Grid comb(int w, int h)
{
    Grid g(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (x + 1 < w)
                g.linkRight(x, y, float(1 + (x + y) % 3));
            if (y + 1 < h)
                g.linkDown(x, y, 2);
            GraphNode* n = g.at(x, y);
            n->tree = 1;
            n->parentState = GraphNodeHasParent;
            n->parentDirection = y == 0 ? ArcLeft : ArcUp;
            n->parent = n->arcs[n->parentDirection].neighbour;
        }
    g.tie(0, 0, 1);
    g.at(0, 0)->parentState = GraphNodeRoot;
    g.at(0, 0)->parentDirection = 0;
    g.at(0, 0)->parent = 0;
    return g;
}

void adoptCutComb(Grid& g, ActiveQueue& queue, bool recursive)
{
    // Saturate (0,0)-(1,0) and mark a few nodes active, as a run in progress would.
    g.at(0, 0)->arcs[ArcRight].residual = 0;
    g.at(1, 0)->arcs[ArcLeft].residual = 0;
    for (int i = 0; i < int(g.nodes.size()); i += 5)
        queue.pushBack(&g.nodes[i]);
    if (recursive)
        refAdopt(g.at(1, 0), queue);
    else
        adoptOrphan(g.at(1, 0), queue);
}

// A queue that no solve bound to the store (count 0 by default, or another store's) would have
// the adoption index its dense trees past their end: the call refuses it instead.
TEST(MaxFlowDeathTest, AdoptionOnAQueueNotBoundToTheStoreStops)
{
    Grid g = comb(4, 4);
    Grid other = comb(2, 2);
    ActiveQueue unbound;
    unbound.nodes = g.nodes.data();
    ActiveQueue elsewhere = other.queue();
    EXPECT_DEATH(adoptOrphan(g.at(1, 0), unbound), "outside the queue's store of 0 nodes");
    EXPECT_DEATH(adoptOrphan(g.at(1, 0), elsewhere), "outside the queue's store of 4 nodes");
}

TEST(MaxFlow, ExplicitStackAdoptionMatchesRecursionOnDeepTrees)
{
    // Depth about 1500: deep enough to exercise the stack, shallow enough for the recursion.
    const int shapes[][2] = {{4, 4}, {6, 3}, {3, 1500}};
    for (const auto& shape : shapes) {
        Grid a = comb(shape[0], shape[1]);
        Grid b = comb(shape[0], shape[1]);
        ActiveQueue qa = a.queue(), qb = b.queue();
        adoptCutComb(a, qa, false);
        adoptCutComb(b, qb, true);
        EXPECT_EQ(queueOrder(a, qa), queueOrder(b, qb)) << shape[0] << " x " << shape[1];
        EXPECT_EQ(snapshot(a), snapshot(b));
        // Some nodes were freed and some re-attached through column 0.
        EXPECT_EQ(a.at(1, 0)->tree, 0u);
        EXPECT_EQ(a.at(1, 1)->tree, 1u);
    }
}

// source - n1 - n2 - ... - sink in one row; the source's own arc is the weakest, so the whole
// source tree hangs behind it in one chain and is orphaned at once.
Grid chain(int length)
{
    Grid g(length, 1);
    g.linkRight(0, 0, 1);
    for (int x = 1; x + 1 < length; ++x)
        g.linkRight(x, 0, 5);
    g.tie(0, 0, 1);
    g.tie(length - 1, 0, 2);
    return g;
}

TEST(MaxFlow, DeepChainSolvesLikeTheRecursiveForm)
{
    Grid a = chain(3000);
    Grid b = chain(3000);
    solveMaxFlow(a.nodes.data(), a.nodes.size());
    refSolve(b.nodes);
    EXPECT_EQ(snapshot(a), snapshot(b));
}

TEST(MaxFlow, ChainTooDeepForRecursionStillSolves)
{
    const int length = 400000;
    Grid g = chain(length);
    ActiveQueue queue;
    EXPECT_TRUE(solveMaxFlow(g.nodes.data(), g.nodes.size(), queue));
    EXPECT_EQ(g.at(0, 0)->tree, 1u);
    for (int x = 1; x < length; ++x)
        ASSERT_EQ(g.at(x, 0)->tree, 2u) << x;
    EXPECT_EQ(g.at(0, 0)->arcs[ArcRight].residual, 0.0f);
    EXPECT_EQ(g.at(5, 0)->arcs[ArcRight].residual, 4.0f);
}

} // namespace
