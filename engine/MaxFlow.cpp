#include "engine/MaxFlow.h"

#include <algorithm>

static_assert(sizeof(GraphNode) == 64, "a node is meant to fill one cache line");

namespace {

inline GraphNode* parentOf(const ActiveQueue& queue, const GraphNode* x)
{
    return queue.at(x->parent);
}

// Following parent arcs from q ends at a root (and not at an orphan).
bool reachesRoot(const ActiveQueue& queue, const GraphNode* q)
{
    while (q->parentState == GraphNodeHasParent)
        q = parentOf(queue, q);
    return q->parentState == GraphNodeRoot;
}

// Steps 1 and 2 of the adoption: true when x stays in its tree (as a root or under a new
// parent); false when no parent qualified and x has been freed.
bool attachOrFree(const ActiveQueue& queue, GraphNode* x)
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
void augment(GraphNode* p, int direction, ActiveQueue& queue)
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

void adoptOrphan(GraphNode* x, ActiveQueue& queue)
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

bool solveMaxFlow(GraphNode* nodes, std::size_t count, ActiveQueue& queue)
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

bool solveMaxFlow(GraphNode* nodes, std::size_t count)
{
    ActiveQueue queue;
    return solveMaxFlow(nodes, count, queue);
}
