#pragma once
// The undo history of one workspace. Every state the user can return to is a shared
// DocumentData snapshot held by a branch of a node; a step costs one handle, never a copy of the
// document. A branch may carry a child node, a sub-history continuing from its state: the
// workspace's own steps never do, so in practice the history is the root's branch list, but every
// operation also walks child nodes. Main thread only; snapshots are shared with the workers
// through their atomic reference counts.

#include "document/DocumentData.h"
#include "frame/RefCounted.h"

#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

namespace Zenfa::Document {

class UndoRedo : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
public:
    using ptr_t = Zenfa::IntrusivePtr<UndoRedo>;

    enum BranchKind : int { Step = 0, Opened = 1, Checkpoint = 2, AutoSave = 3 };

    struct Branch {
        DocumentData::ptr_t Snapshot;
        QString Name;
        QString Icon;
        ptr_t Child;
        int Kind = Step;
    };

    UndoRedo() = default;
    ~UndoRedo() override;

    // A copy whose branch children are cloned in turn; snapshots and SavedTree are shared.
    ptr_t Clone() const;
    // Depth first in branch order over this node and its children; null when absent.
    UndoRedo* FindNode(int id);
    // The node one of whose branches has child as its Child, with that branch's index; null when
    // child is not below this node.
    UndoRedo* FindParent(const UndoRedo* child, int& branch);

    int Id = 0;
    DocumentData::ptr_t Snapshot;
    std::vector<Branch> Branches;
    int ActiveBranch = -1;
    ptr_t SavedTree;
    int EntryBranch = -1;
};

// One state of a saved history: its snapshot and its step name (empty for the current document).
struct UndoHistoryItem {
    DocumentData::ptr_t Snapshot;
    QString Name;
};

struct UndoHistory {
    std::vector<UndoHistoryItem> Items;
    // -1: the last item.
    int Current = -1;
};

class UndoRedoTree {
public:
    UndoRedoTree();
    UndoRedoTree(const UndoRedoTree&) = delete;
    UndoRedoTree& operator=(const UndoRedoTree&) = delete;
    ~UndoRedoTree();

    // n <= 0: unlimited. Takes effect at the next commit.
    void SetLimit(int n);
    int Limit() const { return m_limit; }

    // Fills the empty root from a saved history; returns the handle of the current item, which
    // the workspace takes as its working document. An empty history changes nothing and returns
    // a null handle; a current index past the end means the last item.
    const DocumentData::ptr_t& LoadHistory(const UndoHistory& history);

    // Opens a step; entry.Snapshot is the before-state. An open step is replaced without notice.
    void BeginStep(const UndoRedo::Branch& entry, bool merge);
    // Records the edited document as a step; an unchanged handle records nothing.
    void CommitStep(const DocumentData::ptr_t& document);
    // Puts the before-state, with its saved plain fields, back into the working handle.
    void RevertStep(DocumentData::ptr_t& document);
    bool StepOpen() const { return m_stepOpen; }
    bool MergeWithPrevious() const { return m_mergeWithPrevious; }
    const UndoRedo::Branch& Pending() const { return m_pending; }

    // The position one undo (redo) away; false with id 0 and branch -1 when there is none.
    bool UndoTarget(int& id, int& branch) const;
    bool RedoTarget(int& id, int& branch) const;
    bool SetPosition(int id, int branch);

    const DocumentData::ptr_t& CurrentSnapshot() const;
    UndoRedo* CurrentNode() const;
    int CurrentId() const { return m_currentId; }
    const UndoRedo::ptr_t& Root() const { return m_root; }
    // The states recorded after the one holding document, in order.
    void SnapshotsAfter(std::vector<DocumentData::ptr_t>& out, const DocumentData::ptr_t& document) const;

    void Swap(UndoRedoTree& other);

private:
    // Root branches that pruning and redo-dropping keep: not a Step, or a Step whose snapshot is
    // Pinned (the latter only when keepPinned is set).
    static bool isProtected(const UndoRedo::Branch& branch, bool keepPinned);
    void prune(UndoRedo& node);
    void eraseBranches(UndoRedo& node, int from, int to, bool keep);
    void clearStep();
    // Nodes from the root to the current node along the active walk.
    std::vector<UndoRedo*> currentPath() const;
    // Nodes from the root to the node with that id; empty when absent.
    std::vector<UndoRedo*> pathTo(int id) const;

    int m_limit = -1;
    UndoRedo::ptr_t m_root;
    int m_currentId = 0;
    UndoRedo::Branch m_pending;
    bool m_stepOpen = false;
    bool m_mergeWithPrevious = false;
    LayerSelectionState m_savedLayerSelection;
    std::uint32_t m_savedActiveSelection = 0;
    std::map<std::int32_t, std::set<std::int32_t>> m_savedIdMap;
};

} // namespace Zenfa::Document
