#pragma once
// Max-flow separation of a 4-connected seam graph into the old-content side (tree 1) and the
// patch side (tree 2), by two search trees that grow from the terminal-tied nodes and augment
// where they meet.
//
// Unlike a textbook solver, the two directions of an arc always hold the same residual and a
// push lowers both, and the order in which nodes are queued and arcs visited is fixed: the cut
// chosen among equally cheap ones depends on it, so the stitched seams do too.
//
// Nodes refer to each other by 32-bit references into their store (GraphNodeRef), 0 meaning
// none, so that a node fills one 64-byte cache line instead of the 104 bytes that pointers take;
// a node keeps both its parent and the direction of the arc leading to it, so that a walk up a
// tree loads one reference a step.

#include <cstddef>
#include <cstdint>
#include <vector>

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
    // The adoption round in which following parent arcs from this node was last found to end at
    // a root; a walk that meets a node of the current round stops there.
    std::uint32_t rootRound;
    // The failure round in which following parent arcs from this node was last found to end at
    // an orphan.
    std::uint32_t orphanRound;
    // Where the node was last put on its tree's kept path (ActiveQueue::PathCache): the number of
    // arcs from it to the root along that path.
    std::uint32_t pathDepth;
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
    // A parent arc of an augmenting path, with its reverse in the parent.
    struct PathArc {
        GraphArc* arc;
        GraphArc* reverse;
    };
    std::vector<PathArc> path; // the arcs a walk up passed before it met its tree's kept path
    // The last augmenting path of each tree (source, sink), root first, as far as it still holds:
    // its arcs' residuals have changed only by the pushes along the whole path and no parent arc
    // on it has changed since. minResidual[k] is the smallest residual of arcs[0..k]; arcs[k] is
    // the parent arc of the node k + 1 arcs below the root.
    struct PathCache {
        GraphNode* root = nullptr;
        std::size_t valid = 0;
        std::vector<PathArc> arcs;
        std::vector<float> minResidual;
    };
    PathCache kept[2];
    // Each adoptOrphan call opens a round of its own, and a failure round for each of its
    // re-attachments (see MaxFlow.cpp); count is the store's size, for clearing the marks when a
    // round wraps.
    std::uint32_t round = 0;
    std::uint32_t orphanRound = 0;
    std::size_t count = 0;
    // The tree of every node by its reference shifted down (entry 0 unused), the same as the
    // nodes' own: a dense copy, small enough to stay in the first-level cache, for the many
    // looks at a neighbour's tree, which would otherwise load a cache line each.
    std::vector<std::uint8_t> trees;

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
bool solveMaxFlow(GraphNode* nodes, std::size_t count, ActiveQueue& queue);
bool solveMaxFlow(GraphNode* nodes, std::size_t count);

// Lowers the residual of x's arc in the given direction by amount, on both directions; true when
// it is saturated. The queue gives the store.
bool pushFlow(const ActiveQueue& queue, GraphNode* x, int direction, float amount);

// Re-attaches x, whose parent arc has saturated or whose terminal link is exhausted, to a
// neighbour of its tree that still reaches a root, or frees it. A freed node's children are
// adopted in turn, each before that neighbour is put at the front of the queue. Uses an
// explicit stack, so the depth of the trees does not reach the call stack. The queue gives the
// store: its nodes and count must be set (a solve sets them), and x must lie in it; a call on a
// queue that was never bound to x's store stops the program.
void adoptOrphan(GraphNode* x, ActiveQueue& queue);
