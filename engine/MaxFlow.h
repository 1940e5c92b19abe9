#pragma once
// Max-flow separation of a 4-connected seam graph into the old-content side (tree 1) and the
// patch side (tree 2), by two search trees that grow from the terminal-tied nodes and augment
// where they meet.
//
// Unlike a textbook solver, the two directions of an arc always hold the same residual and a
// push lowers both, and the order in which nodes are queued and arcs visited is fixed: the cut
// chosen among equally cheap ones depends on it, so the stitched seams do too.

#include <cstddef>
#include <cstdint>
#include <vector>

struct GraphNode;

// Arc directions, in visiting order; (d + 2) & 3 is the reverse direction.
enum GraphDirection : int { ArcLeft = 0, ArcUp = 1, ArcRight = 2, ArcDown = 3 };

struct GraphArc {
    GraphNode* neighbour; // null when there is none
    float residual;
};

// All zero is a free node without arcs or terminal link.
struct GraphNode {
    GraphArc arcs[4]; // left, up, right, down
    GraphNode* next;  // following node in the active queue
    float terminalCapacity;
    std::uint32_t terminal;    // 0 none, 1 old content (source), 2 patch (sink)
    std::uint32_t tree;        // 0 free, 1 source tree, 2 sink tree
    std::uint8_t infinite;     // the terminal link never saturates
    std::uint8_t active;       // in the active queue
    std::uint32_t parentState; // GraphNodeHasParent, GraphNodeOrphan or GraphNodeRoot
    GraphArc* parentArc;       // the node's own arc leading to its parent
};

enum : std::uint32_t { GraphNodeHasParent = 0, GraphNodeOrphan = 1, GraphNodeRoot = 2 };

// The active queue, threaded through GraphNode::next, with the scratch stack of adoptOrphan.
// Keeping one alive across solves keeps the solver from allocating.
struct ActiveQueue {
    GraphNode* front = nullptr;
    GraphNode* back = nullptr;

    struct AdoptFrame {
        GraphNode* node;
        int direction; // the neighbour being handled
    };
    std::vector<AdoptFrame> adoptStack;

    bool empty() const { return front == nullptr; }
    void pushFront(GraphNode* n);
    void pushBack(GraphNode* n);
    GraphNode* popFront();
};

// Runs to completion and returns true; afterwards every node's tree is its label (0 for nodes
// no tree reached). The scratch queue is reset first.
bool solveMaxFlow(GraphNode* nodes, std::size_t count, ActiveQueue& queue);
bool solveMaxFlow(GraphNode* nodes, std::size_t count);

// Lowers the residual of x's arc by amount, on both directions; true when it is saturated.
bool pushFlow(GraphNode* x, GraphArc* arc, float amount);

// Re-attaches x, whose parent arc has saturated or whose terminal link is exhausted, to a
// neighbour of its tree that still reaches a root, or frees it. A freed node's children are
// adopted in turn, each before that neighbour is put at the front of the queue. Uses an
// explicit stack, so the depth of the trees does not reach the call stack.
void adoptOrphan(GraphNode* x, ActiveQueue& queue);
