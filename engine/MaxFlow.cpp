#include "engine/MaxFlow.h"

#include <algorithm>

namespace {

inline int directionOf(const GraphNode* x, const GraphArc* arc)
{
    return int(arc - x->arcs);
}

inline GraphArc* reverseOf(const GraphNode* x, GraphArc* arc)
{
    return &arc->neighbour->arcs[(directionOf(x, arc) + 2) & 3];
}

inline GraphNode* parentOf(const GraphNode* x)
{
    return x->parentArc->neighbour;
}

// Following parent arcs from q ends at a root (and not at an orphan).
bool reachesRoot(const GraphNode* q)
{
    while (q->parentState == GraphNodeHasParent)
        q = parentOf(q);
    return q->parentState == GraphNodeRoot;
}

// Steps 1 and 2 of the adoption: true when x stays in its tree (as a root or under a new
// parent); false when no parent qualified and x has been freed.
bool attachOrFree(GraphNode* x)
{
    if (x->terminal != 0) {
        x->parentState = GraphNodeRoot;
        x->parentArc = nullptr;
        return true;
    }
    x->parentState = GraphNodeOrphan;
    x->parentArc = nullptr;
    for (GraphArc& arc : x->arcs) {
        const GraphNode* q = arc.neighbour;
        if (!q || !(arc.residual > 0) || q->tree != x->tree)
            continue;
        // An orphaned x ends every walk that passes through it, so a walk that reaches a root
        // cannot lead through x.
        if (q->parentState == GraphNodeRoot || (q->parentState == GraphNodeHasParent && reachesRoot(q))) {
            x->parentArc = &arc;
            x->parentState = GraphNodeHasParent;
            return true;
        }
    }
    x->tree = 0;
    return false;
}

inline bool isChildOf(const GraphNode* q, const GraphNode* x)
{
    return q->parentState == GraphNodeHasParent && q->tree != 0 && parentOf(q) == x;
}

// Pushes amount along the path through p's arc, then walks both halves to their roots.
void augment(GraphNode* p, int direction, ActiveQueue& queue)
{
    GraphArc* bridge = &p->arcs[direction];
    GraphNode* q = bridge->neighbour;
    GraphNode* s = p->tree == 1 ? p : q;
    GraphNode* t = p->tree == 1 ? q : p;

    float amount = bridge->residual;
    for (GraphNode* end : {s, t}) {
        GraphNode* x = end;
        for (; x->parentState == GraphNodeHasParent; x = parentOf(x))
            amount = std::min(amount, x->parentArc->residual);
        amount = std::min(amount, x->terminalCapacity);
    }

    if (pushFlow(p, bridge, amount)) {
        if (!s->active)
            queue.pushFront(s);
        if (!t->active)
            queue.pushFront(t);
    }

    for (GraphNode* x : {s, t}) {
        while (x->parentState == GraphNodeHasParent) {
            GraphNode* y = parentOf(x);
            if (pushFlow(x, x->parentArc, amount))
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
    n->active = 1;
    n->next = front;
    front = n;
    if (!back)
        back = n;
}

void ActiveQueue::pushBack(GraphNode* n)
{
    n->active = 1;
    n->next = nullptr;
    if (back)
        back->next = n;
    else
        front = n;
    back = n;
}

GraphNode* ActiveQueue::popFront()
{
    GraphNode* n = front;
    front = n->next;
    if (!front)
        back = nullptr;
    n->next = nullptr;
    return n;
}

bool pushFlow(GraphNode* x, GraphArc* arc, float amount)
{
    GraphArc* reverse = reverseOf(x, arc);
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
    if (attachOrFree(x))
        return;
    // The recursive form frees x, then for each neighbour in turn adopts it first when it is
    // x's child and afterwards queues it at the front. Each frame keeps the neighbour it is at.
    auto& stack = queue.adoptStack;
    stack.clear();
    stack.push_back({x, 0});
    while (!stack.empty()) {
        ActiveQueue::AdoptFrame& frame = stack.back();
        if (frame.direction == 4) {
            stack.pop_back();
            if (!stack.empty()) {
                // The finished frame was the current neighbour of the one below.
                ActiveQueue::AdoptFrame& caller = stack.back();
                GraphNode* q = caller.node->arcs[caller.direction].neighbour;
                if (!q->active)
                    queue.pushFront(q);
                ++caller.direction;
            }
            continue;
        }
        GraphNode* owner = frame.node;
        GraphNode* q = owner->arcs[frame.direction].neighbour;
        if (!q) {
            ++frame.direction;
            continue;
        }
        if (isChildOf(q, owner) && !attachOrFree(q)) {
            stack.push_back({q, 0}); // invalidates frame
            continue;
        }
        if (!q->active)
            queue.pushFront(q);
        ++frame.direction;
    }
}

bool solveMaxFlow(GraphNode* nodes, std::size_t count, ActiveQueue& queue)
{
    queue.front = queue.back = nullptr;
    bool anyTied = false;
    for (std::size_t i = 0; i < count; ++i) {
        GraphNode* n = &nodes[i];
        n->active = 0;
        if (n->terminal != 0) {
            n->tree = n->terminal == 1 ? 1 : 2;
            n->parentState = GraphNodeRoot;
            n->parentArc = nullptr;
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
            GraphArc& arc = p->arcs[d];
            GraphNode* q = arc.neighbour;
            if (!q || !(arc.residual > 0) || q->tree == p->tree)
                continue;
            if (q->tree == 0) {
                q->tree = p->tree;
                q->parentState = GraphNodeHasParent;
                q->parentArc = &q->arcs[(d + 2) & 3];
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
