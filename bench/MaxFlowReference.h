#pragma once
// The seam solver as it stood before its speed work (main at d1af373f), kept whole as the
// reference that the benchmark times the solver against and that the solver's tests compare
// labels with. Its types are its own, with the layout of the product's, so that a store recorded
// from the product can be copied in byte for byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace MaxFlowReference {

// Arc directions, in visiting order; (d + 2) & 3 is the reverse direction.
enum GraphDirection : int { ArcLeft = 0, ArcUp = 1, ArcRight = 2, ArcDown = 3 };

// The byte offset of node index + 1 in its store (a node's address is one addition away); 0 is
// no node.
using GraphNodeRef = std::uint32_t;

struct GraphArc {
    GraphNodeRef neighbour; // 0 when there is none
    float residual;
};

// All zero is a free node without arcs or terminal link.
struct alignas(64) GraphNode {
    GraphArc arcs[4];  // left, up, right, down
    GraphNodeRef next; // following node in the active queue
    float terminalCapacity;
    GraphNodeRef parent;          // with a parent: the neighbour the parent arc leads to
    std::uint8_t terminal;        // 0 none, 1 old content (source), 2 patch (sink)
    std::uint8_t tree;            // 0 free, 1 source tree, 2 sink tree
    std::uint8_t infinite;        // the terminal link never saturates
    std::uint8_t active;          // in the active queue
    std::uint8_t parentState;     // GraphNodeHasParent, GraphNodeOrphan or GraphNodeRoot
    std::uint8_t parentDirection; // with a parent: the node's own arc leading to it
};

enum : std::uint8_t { GraphNodeHasParent = 0, GraphNodeOrphan = 1, GraphNodeRoot = 2 };

// Stores hold fewer nodes than this.
constexpr std::size_t kGraphNodeLimit = (std::size_t(1) << 32) / sizeof(GraphNode) - 1;

// The reference of nodes[index], index < kGraphNodeLimit.
inline GraphNodeRef graphNodeRef(std::size_t index)
{
    return GraphNodeRef((index + 1) * sizeof(GraphNode));
}

// The node ref refers to in the store nodes; ref is not 0.
inline GraphNode* graphNodeAt(GraphNode* nodes, GraphNodeRef ref)
{
    return reinterpret_cast<GraphNode*>(reinterpret_cast<char*>(nodes) + ref) - 1;
}

// The active queue over one node store, threaded through GraphNode::next, with the scratch
// stack of adoptOrphan. Keeping one alive across solves keeps the solver from allocating.
struct ActiveQueue {
    GraphNode* nodes = nullptr; // the store the references point into
    GraphNodeRef front = 0;
    GraphNodeRef back = 0;

    struct AdoptFrame {
        GraphNodeRef node;
        int direction; // the neighbour being handled
    };
    std::vector<AdoptFrame> adoptStack;

    GraphNode* at(GraphNodeRef ref) const { return graphNodeAt(nodes, ref); }
    GraphNodeRef refOf(const GraphNode* n) const { return graphNodeRef(std::size_t(n - nodes)); }
    bool empty() const { return front == 0; }
    void pushFront(GraphNode* n);
    void pushBack(GraphNode* n);
    GraphNode* popFront();
};

// Runs to completion and returns true; afterwards every node's tree is its label (0 for nodes
// no tree reached). The scratch queue is reset first and bound to this store. count is below
// kGraphNodeLimit.

static_assert(sizeof(GraphNode) == 64, "the reference keeps the product's node layout");

inline bool pushFlow(const ActiveQueue& queue, GraphNode* x, int direction, float amount);
inline void adoptOrphan(GraphNode* x, ActiveQueue& queue);

inline GraphNode* parentOf(const ActiveQueue& queue, const GraphNode* x)
{
    return queue.at(x->parent);
}

// Following parent arcs from q ends at a root (and not at an orphan).
inline bool reachesRoot(const ActiveQueue& queue, const GraphNode* q)
{
    while (q->parentState == GraphNodeHasParent)
        q = parentOf(queue, q);
    return q->parentState == GraphNodeRoot;
}

// Steps 1 and 2 of the adoption: true when x stays in its tree (as a root or under a new
// parent); false when no parent qualified and x has been freed.
inline bool attachOrFree(const ActiveQueue& queue, GraphNode* x)
{
    x->parent = 0;
    x->parentDirection = 0;
    if (x->terminal != 0) {
        x->parentState = GraphNodeRoot;
        return true;
    }
    x->parentState = GraphNodeOrphan;
    for (int d = 0; d < 4; ++d) {
        const GraphArc& arc = x->arcs[d];
        if (!arc.neighbour || !(arc.residual > 0))
            continue;
        const GraphNode* q = queue.at(arc.neighbour);
        if (q->tree != x->tree)
            continue;
        // An orphaned x ends every walk that passes through it, so a walk that reaches a root
        // cannot lead through x.
        if (q->parentState == GraphNodeRoot ||
            (q->parentState == GraphNodeHasParent && reachesRoot(queue, q))) {
            x->parent = arc.neighbour;
            x->parentDirection = std::uint8_t(d);
            x->parentState = GraphNodeHasParent;
            return true;
        }
    }
    x->tree = 0;
    return false;
}

inline bool isChildOf(const GraphNode* q, GraphNodeRef x)
{
    return q->parentState == GraphNodeHasParent && q->tree != 0 && q->parent == x;
}

// Pushes amount along the path through p's arc, then walks both halves to their roots.
inline void augment(GraphNode* p, int direction, ActiveQueue& queue)
{
    GraphArc* bridge = &p->arcs[direction];
    GraphNode* q = queue.at(bridge->neighbour);
    GraphNode* s = p->tree == 1 ? p : q;
    GraphNode* t = p->tree == 1 ? q : p;

    float amount = bridge->residual;
    for (GraphNode* end : {s, t}) {
        GraphNode* x = end;
        for (; x->parentState == GraphNodeHasParent; x = parentOf(queue, x))
            amount = std::min(amount, x->arcs[x->parentDirection].residual);
        amount = std::min(amount, x->terminalCapacity);
    }

    if (pushFlow(queue, p, direction, amount)) {
        if (!s->active)
            queue.pushFront(s);
        if (!t->active)
            queue.pushFront(t);
    }

    for (GraphNode* x : {s, t}) {
        while (x->parentState == GraphNodeHasParent) {
            GraphNode* y = parentOf(queue, x);
            if (pushFlow(queue, x, x->parentDirection, amount))
                adoptOrphan(x, queue);
            x = y;
        }
        if (!x->infinite) {
            x->terminalCapacity -= amount;
            if (x->terminalCapacity <= 0) {
                x->terminalCapacity = 0;
                x->terminal = 0;
                adoptOrphan(x, queue);
            }
        }
    }
}

inline void ActiveQueue::pushFront(GraphNode* n)
{
    const GraphNodeRef ref = refOf(n);
    n->active = 1;
    n->next = front;
    front = ref;
    if (!back)
        back = ref;
}

inline void ActiveQueue::pushBack(GraphNode* n)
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

inline GraphNode* ActiveQueue::popFront()
{
    GraphNode* n = at(front);
    front = n->next;
    if (!front)
        back = 0;
    n->next = 0;
    return n;
}

inline bool pushFlow(const ActiveQueue& queue, GraphNode* x, int direction, float amount)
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

inline void adoptOrphan(GraphNode* x, ActiveQueue& queue)
{
    if (attachOrFree(queue, x))
        return;
    // The recursive form frees x, then for each neighbour in turn adopts it first when it is
    // x's child and afterwards queues it at the front. Each frame keeps the neighbour it is at.
    auto& stack = queue.adoptStack;
    stack.clear();
    stack.push_back({queue.refOf(x), 0});
    while (!stack.empty()) {
        ActiveQueue::AdoptFrame& frame = stack.back();
        if (frame.direction == 4) {
            stack.pop_back();
            if (!stack.empty()) {
                // The finished frame was the current neighbour of the one below.
                ActiveQueue::AdoptFrame& caller = stack.back();
                GraphNode* q = queue.at(queue.at(caller.node)->arcs[caller.direction].neighbour);
                if (!q->active)
                    queue.pushFront(q);
                ++caller.direction;
            }
            continue;
        }
        const GraphNodeRef owner = frame.node;
        const GraphNodeRef qRef = queue.at(owner)->arcs[frame.direction].neighbour;
        if (!qRef) {
            ++frame.direction;
            continue;
        }
        GraphNode* q = queue.at(qRef);
        if (isChildOf(q, owner) && !attachOrFree(queue, q)) {
            stack.push_back({qRef, 0}); // invalidates frame
            continue;
        }
        if (!q->active)
            queue.pushFront(q);
        ++frame.direction;
    }
}

inline bool solveMaxFlow(GraphNode* nodes, std::size_t count, ActiveQueue& queue)
{
    queue.nodes = nodes;
    queue.front = queue.back = 0;
    bool anyTied = false;
    for (std::size_t i = 0; i < count; ++i) {
        GraphNode* n = &nodes[i];
        n->active = 0;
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
    // A node is on the adoption stack at most once, so this bound keeps the solve allocation-free.
    if (queue.adoptStack.capacity() < count)
        queue.adoptStack.reserve(count);

    while (!queue.empty()) {
        GraphNode* p = queue.popFront();
        p->active = 0;
        if (p->tree == 0)
            continue;
        for (int d = 0; d < 4; ++d) {
            const GraphArc& arc = p->arcs[d];
            if (!arc.neighbour || !(arc.residual > 0))
                continue;
            GraphNode* q = queue.at(arc.neighbour);
            if (q->tree == p->tree)
                continue;
            if (q->tree == 0) {
                q->tree = p->tree;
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

inline bool solveMaxFlow(GraphNode* nodes, std::size_t count)
{
    ActiveQueue queue;
    return solveMaxFlow(nodes, count, queue);
}

} // namespace MaxFlowReference
