#include "engine/MaxFlow.h"

#include <QtGlobal>

#include <algorithm>

static_assert(sizeof(GraphNode) == 64, "a node is meant to fill one cache line");

namespace {

constexpr unsigned kRefShift = 6;
static_assert(sizeof(GraphNode) == 1u << kRefShift, "a tree entry is a reference shifted down");

void adopt(GraphNode* x, ActiveQueue& queue);

// The directions, as bits, of x's arcs that lead to a node, have a residual above 0 and lead to
// a node not of tree: all four sifted at once, without a branch each.
inline unsigned arcsOutOf(const GraphNode* x, const std::uint8_t* trees, std::uint8_t tree)
{
    unsigned mask = 0;
    for (int d = 0; d < 4; ++d) {
        const GraphArc& arc = x->arcs[d];
        const bool out = trees[arc.neighbour >> kRefShift] != tree;
        mask |= unsigned((arc.neighbour != 0) & (arc.residual > 0) & out) << d;
    }
    return mask;
}

inline GraphNode* parentOf(const ActiveQueue& queue, const GraphNode* x)
{
    return queue.at(x->parent);
}

// Opens a new failure round (see reachesRoot).
void nextOrphanRound(ActiveQueue& queue)
{
    if (++queue.orphanRound == 0) {
        for (std::size_t i = 0; i < queue.count; ++i)
            queue.nodes[i].orphanRound = 0;
        queue.orphanRound = 1;
    }
}

// Following parent arcs from q ends at a root (and not at an orphan); q has a parent.
//
// Within one adoptOrphan call a node once found to reach a root keeps reaching it, so the walk
// stops at a node marked in the current round and marks the nodes it passed. The call starts with
// one orphan, and every node that it orphans afterwards is a child of a node it has freed, so at
// the moment of any walk each of them lies under an orphan and no walk that reaches a root passes
// through it; parent arcs change only on orphans. A later call may find a marked node cut off
// (augment saturates an arc between two calls), hence a new round for each call.
//
// A walk that ends at an orphan marks the nodes it passed with the failure round. Until an orphan
// is re-attached, orphans are only added and no parent arc changes, so those nodes keep ending at
// one; each re-attachment (and each call) opens a new failure round.
bool reachesRoot(const ActiveQueue& queue, GraphNode* q)
{
    const std::uint32_t round = queue.round;
    const std::uint32_t orphanRound = queue.orphanRound;
    GraphNode* n = q;
    for (;;) {
        if (n->rootRound == round)
            break;
        if (n->orphanRound == orphanRound)
            goto cutOff;
        n = parentOf(queue, n);
        if (n->parentState != GraphNodeHasParent) {
            if (n->parentState != GraphNodeRoot)
                goto cutOff;
            break;
        }
    }
    for (GraphNode* m = q; m != n; m = parentOf(queue, m))
        m->rootRound = round;
    return true;
cutOff:
    for (GraphNode* m = q; m != n; m = parentOf(queue, m))
        m->orphanRound = orphanRound;
    return false;
}

// Steps 1 and 2 of the adoption: true when x stays in its tree (as a root or under a new
// parent); false when no parent qualified and x has been freed.
__attribute__((always_inline)) inline bool attachOrFree(ActiveQueue& queue, GraphNode* x)
{
    x->parent = 0;
    x->parentDirection = 0;
    if (x->terminal != 0) {
        x->parentState = GraphNodeRoot;
        nextOrphanRound(queue);
        return true;
    }
    x->parentState = GraphNodeOrphan;
    const GraphNodeRef xRef = queue.refOf(x);
    std::uint8_t* const trees = queue.trees.data();
    const std::uint8_t tree = x->tree;
    for (int d = 0; d < 4; ++d) {
        const GraphArc& arc = x->arcs[d];
        if (!arc.neighbour || !(arc.residual > 0) || trees[arc.neighbour >> kRefShift] != tree)
            continue;
        GraphNode* q = queue.at(arc.neighbour);
        // An orphaned x ends every walk that passes through it, so a walk that reaches a root
        // cannot lead through x, and one from x's child fails at once.
        if (q->parentState == GraphNodeRoot ||
            (q->parentState == GraphNodeHasParent && q->parent != xRef && reachesRoot(queue, q))) {
            x->parent = arc.neighbour;
            x->parentDirection = std::uint8_t(d);
            x->parentState = GraphNodeHasParent;
            nextOrphanRound(queue);
            return true;
        }
    }
    x->tree = 0;
    trees[xRef >> kRefShift] = 0;
    return false;
}

inline bool isChildOf(const GraphNode* q, GraphNodeRef x)
{
    return q->parentState == GraphNodeHasParent && q->tree != 0 && q->parent == x;
}

// The node an arc lies in: nodes are aligned to their 64 bytes.
inline GraphNode* nodeOfArc(GraphArc* arc)
{
    return reinterpret_cast<GraphNode*>(reinterpret_cast<std::uintptr_t>(arc) &
                                        ~std::uintptr_t(sizeof(GraphNode) - 1));
}

// Pushes amount along the path through p's arc, then walks both halves to their roots.
//
// Each half's walk up stops where it meets its tree's kept path, whose arcs from there to the
// root and their smallest residual are known: pushing lowers every residual of a path by the same
// amount, and rounding keeps the order of the results, so the smallest residual lowered is the
// lowered smallest one. The push walk takes the arcs from the kept path, from the bottom up as
// before: adopting a node of the path changes only that node and its subtree, so the nodes above
// it stay as the first walk found them, and the part above the saturated arc nearest the root is
// kept for the next augmentation. Between two augmentations nothing else changes a kept path:
// growth only takes free nodes, and an adoption only touches its own tree's orphan's subtree.
void augment(GraphNode* p, int direction, ActiveQueue& queue)
{
    GraphArc* bridge = &p->arcs[direction];
    GraphNode* const nodes = queue.nodes;
    GraphNode* q = graphNodeAt(nodes, bridge->neighbour);
    GraphNode* s = p->tree == 1 ? p : q;
    GraphNode* t = p->tree == 1 ? q : p;

    ActiveQueue::PathArc* const below = queue.path.data();
    std::size_t lengths[2];
    float amount = bridge->residual;
    for (int half = 0; half < 2; ++half) {
        ActiveQueue::PathCache& kept = queue.kept[half];
        ActiveQueue::PathArc* const keptArcs = kept.arcs.data();
        GraphNode* x = half == 0 ? s : t;
        std::size_t depth = 0;
        std::size_t m = 0;
        for (;;) {
            if (x->parentState != GraphNodeHasParent) {
                kept.root = x;
                break;
            }
            const std::size_t d = x->pathDepth;
            if (d - 1 < kept.valid && nodeOfArc(keptArcs[d - 1].arc) == x) {
                depth = d;
                break;
            }
            const int dir = x->parentDirection;
            GraphNode* y = graphNodeAt(nodes, x->parent);
            below[m++] = {&x->arcs[dir], &y->arcs[(dir + 2) & 3]};
            x = y;
        }
        float* const minResidual = kept.minResidual.data();
        const std::size_t length = depth + m;
        if (m) {
            float least = depth ? minResidual[depth - 1] : below[m - 1].arc->residual;
            for (std::size_t k = depth; k < length; ++k) {
                const ActiveQueue::PathArc arc = below[length - 1 - k];
                keptArcs[k] = arc;
                nodeOfArc(arc.arc)->pathDepth = std::uint32_t(k + 1);
                least = std::min(least, arc.arc->residual);
                minResidual[k] = least;
            }
        }
        kept.valid = length;
        lengths[half] = length;
        if (length)
            amount = std::min(amount, minResidual[length - 1]);
        amount = std::min(amount, kept.root->terminalCapacity);
    }

    if (pushFlow(queue, p, direction, amount)) {
        if (!s->active)
            queue.pushFront(s);
        if (!t->active)
            queue.pushFront(t);
    }

    for (int half = 0; half < 2; ++half) {
        ActiveQueue::PathCache& kept = queue.kept[half];
        ActiveQueue::PathArc* const keptArcs = kept.arcs.data();
        for (std::size_t k = lengths[half]; k-- > 0;) {
            GraphArc* arc = keptArcs[k].arc;
            const float residual = arc->residual - amount;
            if (residual <= 0) {
                arc->residual = 0;
                keptArcs[k].reverse->residual = 0;
                kept.valid = k;
                adopt(nodeOfArc(arc), queue);
            } else {
                arc->residual = residual;
                keptArcs[k].reverse->residual = residual;
            }
        }
        GraphNode* r = kept.root;
        if (!r->infinite) {
            r->terminalCapacity -= amount;
            if (r->terminalCapacity <= 0) {
                r->terminalCapacity = 0;
                r->terminal = 0;
                kept.valid = 0;
                adopt(r, queue);
            }
        }
        float* const minResidual = kept.minResidual.data();
        for (std::size_t k = 0; k < kept.valid; ++k)
            minResidual[k] -= amount;
    }
}

} // namespace

void ActiveQueue::pushFront(GraphNode* n)
{
    const GraphNodeRef ref = refOf(n);
    n->active = 1;
    n->next = front;
    front = ref;
    if (!back)
        back = ref;
}

void ActiveQueue::pushBack(GraphNode* n)
{
    const GraphNodeRef ref = refOf(n);
    n->active = 1;
    n->next = 0;
    if (back)
        at(back)->next = ref;
    else
        front = ref;
    back = ref;
}

GraphNode* ActiveQueue::popFront()
{
    GraphNode* n = at(front);
    front = n->next;
    if (!front)
        back = 0;
    n->next = 0;
    return n;
}

bool pushFlow(const ActiveQueue& queue, GraphNode* x, int direction, float amount)
{
    GraphArc* arc = &x->arcs[direction];
    GraphArc* reverse = &queue.at(arc->neighbour)->arcs[(direction + 2) & 3];
    arc->residual -= amount;
    if (arc->residual <= 0) {
        arc->residual = 0;
        reverse->residual = 0;
        return true;
    }
    reverse->residual = arc->residual;
    return false;
}

namespace {

void adopt(GraphNode* x, ActiveQueue& queue)
{
    if (++queue.round == 0) {
        for (std::size_t i = 0; i < queue.count; ++i)
            queue.nodes[i].rootRound = 0;
        queue.round = 1;
    }
    nextOrphanRound(queue);
    if (attachOrFree(queue, x))
        return;
    // The recursive form frees x, then for each neighbour in turn adopts it first when it is
    // x's child and afterwards queues it at the front. The stack keeps the callers, each at the
    // neighbour it descended into; the node being handled stays out of it.
    ActiveQueue::AdoptFrame* stack = queue.adoptStack.data();
    std::size_t depth = 0;
    GraphNode* owner = x;
    GraphNodeRef ownerRef = queue.refOf(x);
    int d = 0;
    for (;;) {
        for (; d < 4; ++d) {
            const GraphNodeRef qRef = owner->arcs[d].neighbour;
            if (!qRef)
                continue;
            GraphNode* q = queue.at(qRef);
            if (isChildOf(q, ownerRef) && !attachOrFree(queue, q)) {
                // A solve sizes the stack for its store; a direct call may find it short.
                if (depth == queue.adoptStack.size()) {
                    queue.adoptStack.resize(2 * depth + 16);
                    stack = queue.adoptStack.data();
                }
                stack[depth++] = {ownerRef, d};
                owner = q;
                ownerRef = qRef;
                d = -1;
                continue;
            }
            if (!q->active)
                queue.pushFront(q);
        }
        if (depth == 0)
            return;
        // The finished node was the current neighbour of its caller.
        GraphNode* done = owner;
        --depth;
        ownerRef = stack[depth].node;
        d = stack[depth].direction;
        owner = queue.at(ownerRef);
        if (!done->active)
            queue.pushFront(done);
        ++d;
    }
}

} // namespace

void adoptOrphan(GraphNode* x, ActiveQueue& queue)
{
    // Every neighbour reference indexes the dense trees, which are sized by count: a queue that
    // was never bound to x's store would be read past its end.
    if (!queue.nodes || x < queue.nodes || x >= queue.nodes + queue.count)
        qFatal("adoptOrphan: the node lies outside the queue's store of %zu nodes", queue.count);
    // The dense trees are the solve's; a call on its own takes them from the store.
    if (queue.trees.size() < queue.count + 1)
        queue.trees.resize(queue.count + 1);
    for (std::size_t i = 0; i < queue.count; ++i)
        queue.trees[i + 1] = queue.nodes[i].tree;
    adopt(x, queue);
}

bool solveMaxFlow(GraphNode* nodes, std::size_t count, ActiveQueue& queue)
{
    queue.nodes = nodes;
    queue.count = count;
    queue.front = queue.back = 0;
    queue.round = 0;
    queue.orphanRound = 0;
    bool anyTied = false;
    for (std::size_t i = 0; i < count; ++i) {
        GraphNode* n = &nodes[i];
        n->active = 0;
        n->rootRound = 0;
        n->orphanRound = 0;
        n->pathDepth = 0;
        if (n->terminal != 0) {
            n->tree = n->terminal == 1 ? 1 : 2;
            n->parentState = GraphNodeRoot;
            n->parent = 0;
            n->parentDirection = 0;
            queue.pushFront(n);
            anyTied = true;
        }
    }
    if (!anyTied)
        return true;
    if (queue.trees.size() < count + 1)
        queue.trees.resize(count + 1);
    std::uint8_t* const trees = queue.trees.data();
    for (std::size_t i = 0; i < count; ++i)
        trees[i + 1] = nodes[i].tree;
    // A node is on the adoption stack at most once, so this bound keeps the solve allocation-free.
    if (queue.adoptStack.size() < count)
        queue.adoptStack.resize(count);
    // An augmenting path visits each node at most once.
    if (queue.path.size() < count)
        queue.path.resize(count);
    for (ActiveQueue::PathCache& kept : queue.kept) {
        kept.root = nullptr;
        kept.valid = 0;
        if (kept.arcs.size() < count) {
            kept.arcs.resize(count);
            kept.minResidual.resize(count);
        }
    }

    while (!queue.empty()) {
        GraphNode* p = queue.popFront();
        p->active = 0;
        if (queue.front)
            __builtin_prefetch(queue.at(queue.front));
        const std::uint8_t tree = p->tree;
        if (tree == 0)
            continue;
        // A neighbour that joins the tree on the way is seen again on the arc itself, since two
        // arcs could lead to one node.
        for (unsigned open = arcsOutOf(p, trees, tree); open; open &= open - 1) {
            const int d = __builtin_ctz(open);
            const GraphArc& arc = p->arcs[d];
            std::uint8_t& qTree = trees[arc.neighbour >> kRefShift];
            if (qTree == tree)
                continue;
            if (qTree == 0) {
                GraphNode* q = queue.at(arc.neighbour);
                qTree = tree;
                q->tree = tree;
                q->parentState = GraphNodeHasParent;
                q->parent = queue.refOf(p);
                q->parentDirection = std::uint8_t((d + 2) & 3);
                if (!q->active)
                    queue.pushBack(q);
                continue;
            }
            queue.pushFront(p);
            augment(p, d, queue);
            break;
        }
    }
    return true;
}

bool solveMaxFlow(GraphNode* nodes, std::size_t count)
{
    ActiveQueue queue;
    return solveMaxFlow(nodes, count, queue);
}
