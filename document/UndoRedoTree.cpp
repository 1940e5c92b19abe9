#include "document/UndoRedoTree.h"

#include "document/DocumentLog.h"

#include <QtGlobal>

#include <algorithm>

namespace Zenfa::Document {

UndoRedo::~UndoRedo() = default;

UndoRedo::ptr_t UndoRedo::Clone() const
{
    ptr_t copy(new UndoRedo);
    copy->Id = Id;
    copy->Snapshot = Snapshot;
    copy->Branches = Branches;
    copy->ActiveBranch = ActiveBranch;
    copy->SavedTree = SavedTree;
    copy->EntryBranch = EntryBranch;
    for (Branch& branch : copy->Branches) {
        if (branch.Child)
            branch.Child = branch.Child->Clone();
    }
    return copy;
}

UndoRedo* UndoRedo::FindNode(int id)
{
    if (Id == id)
        return this;
    for (Branch& branch : Branches) {
        if (branch.Child) {
            if (UndoRedo* found = branch.Child->FindNode(id))
                return found;
        }
    }
    return nullptr;
}

namespace {

// The index of the first branch of parent leading to child, or -1.
int branchTo(const UndoRedo& parent, const UndoRedo* child)
{
    for (std::size_t b = 0; b < parent.Branches.size(); ++b) {
        if (parent.Branches[b].Child.get() == child)
            return int(b);
    }
    return -1;
}

} // namespace

UndoRedo* UndoRedo::FindParent(const UndoRedo* child, int& branch)
{
    if (const int i = branchTo(*this, child); i >= 0) {
        branch = i;
        return this;
    }
    for (Branch& b : Branches) {
        if (b.Child) {
            if (UndoRedo* found = b.Child->FindParent(child, branch))
                return found;
        }
    }
    return nullptr;
}

UndoRedoTree::UndoRedoTree() : m_root(new UndoRedo) {}

UndoRedoTree::~UndoRedoTree() = default;

void UndoRedoTree::SetLimit(int n)
{
    m_limit = n > 0 ? n : -1;
}

const DocumentData::ptr_t& UndoRedoTree::LoadHistory(const UndoHistory& history)
{
    static const DocumentData::ptr_t none;
    const int n = int(history.Items.size());
    if (n == 0)
        return none;
    int current = history.Current < 0 || history.Current >= n ? n - 1 : history.Current;
    UndoRedo& root = *m_root;
    for (int i = 0; i < n; ++i) {
        const UndoHistoryItem& item = history.Items[std::size_t(i)];
        if (i == n - 1 && item.Name.isEmpty()) {
            current = n - 1;
            break;
        }
        UndoRedo::Branch branch;
        branch.Snapshot = item.Snapshot;
        branch.Icon = QStringLiteral("components/checkpoint");
        if (item.Name == QLatin1String("$AUTO_SAVE$")) {
            branch.Name = QStringLiteral("Auto Save");
            branch.Kind = UndoRedo::AutoSave;
        } else {
            branch.Name = item.Name;
            branch.Kind = UndoRedo::Checkpoint;
        }
        root.Branches.push_back(branch);
    }
    root.Snapshot = history.Items[std::size_t(current)].Snapshot;
    UndoRedo::Branch opened;
    opened.Snapshot = root.Snapshot;
    opened.Name = QStringLiteral("Open");
    opened.Kind = UndoRedo::Opened;
    root.Branches.push_back(opened);
    root.ActiveBranch = int(root.Branches.size()) - 1;
    m_currentId = 0;
    return root.Snapshot;
}

void UndoRedoTree::BeginStep(const UndoRedo::Branch& entry, bool merge)
{
    m_stepOpen = true;
    m_mergeWithPrevious = merge;
    m_pending = entry;
    if (entry.Snapshot) {
        m_savedLayerSelection = entry.Snapshot->GetLayerSelection();
        m_savedActiveSelection = entry.Snapshot->ActiveSelectionId();
        m_savedIdMap = entry.Snapshot->IdSets();
    } else {
        m_savedLayerSelection.Clear();
        m_savedActiveSelection = 0;
        m_savedIdMap.clear();
    }
}

void UndoRedoTree::clearStep()
{
    m_pending = UndoRedo::Branch();
    m_savedLayerSelection.Clear();
    m_savedActiveSelection = 0;
    m_savedIdMap.clear();
    m_stepOpen = false;
}

void UndoRedoTree::CommitStep(const DocumentData::ptr_t& document)
{
    // Without an open step there is no before-state to record against.
    if (!m_stepOpen)
        return;
    if (document != m_pending.Snapshot) {
        m_pending.Snapshot = document;
        UndoRedo* cur = CurrentNode();
        int k = cur->ActiveBranch + 1;
        if (m_mergeWithPrevious && cur->ActiveBranch >= 0 && cur->ActiveBranch < int(cur->Branches.size())) {
            const UndoRedo::Branch& active = cur->Branches[std::size_t(cur->ActiveBranch)];
            if (active.Kind == m_pending.Kind && active.Name == m_pending.Name)
                k = cur->ActiveBranch;
        }
        // Drop the redo states after the position, here and in every ancestor.
        UndoRedo* n = cur;
        for (;;) {
            if (k < int(n->Branches.size()))
                eraseBranches(*n, k, int(n->Branches.size()) - 1, true);
            if (n == m_root.get())
                break;
            int j = -1;
            UndoRedo* parent = nullptr;
            // Along the active walk first, then anywhere.
            for (UndoRedo* p : currentPath()) {
                j = branchTo(*p, n);
                if (j >= 0) {
                    parent = p;
                    break;
                }
            }
            if (!parent)
                parent = m_root->FindParent(n, j);
            if (!parent)
                break;
            k = j + 1;
            n = parent;
        }
        prune(*cur);
        cur->Branches.push_back(m_pending);
        cur->ActiveBranch = int(cur->Branches.size()) - 1;
    }
    clearStep();
    m_mergeWithPrevious = false;
}

void UndoRedoTree::RevertStep(DocumentData::ptr_t& document)
{
    if (!m_stepOpen)
        return;
    document = m_pending.Snapshot;
    if (document) {
        // The workspace may have changed these in place on the shared before-state.
        if (document->GetLayerSelection() != m_savedLayerSelection)
            document->SetLayerSelection(m_savedLayerSelection);
        if (document->ActiveSelectionId() != m_savedActiveSelection)
            document->SetActiveSelectionId(m_savedActiveSelection);
        if (document->IdSets() != m_savedIdMap)
            document->IdSets() = m_savedIdMap;
    }
    clearStep();
}

bool UndoRedoTree::isProtected(const UndoRedo::Branch& branch, bool keepPinned)
{
    if (branch.Kind != UndoRedo::Step)
        return true;
    return keepPinned && branch.Snapshot && branch.Snapshot->Pinned();
}

void UndoRedoTree::prune(UndoRedo& node)
{
    const int count = int(node.Branches.size());
    if (m_limit == -1 || m_limit > count)
        return;
    const int n = count - m_limit + 1;
    if (&node != m_root.get()) {
        if (n > 0)
            eraseBranches(node, 0, n - 1, true);
        return;
    }
    int d = 0;
    while (d < count && isProtected(node.Branches[std::size_t(d)], true))
        ++d;
    if (d == count)
        return;
    int q = n - d;
    if (q <= 0)
        return;
    for (int i = d; i < count && q > 0; ++i) {
        if (isProtected(node.Branches[std::size_t(i)], true))
            --q;
    }
    if (q == 0)
        return;
    eraseBranches(node, d, n - 1, true);
}

void UndoRedoTree::eraseBranches(UndoRedo& node, int from, int to, bool keep)
{
    std::vector<UndoRedo::Branch>& branches = node.Branches;
    const int count = int(branches.size());
    if (from < 0 || from >= count)
        return;
    to = std::min(to, count - 1);
    if (to < from)
        return;
    if (&node != m_root.get()) {
        branches.erase(branches.begin() + from, branches.begin() + to + 1);
        node.ActiveBranch = from - 1;
        return;
    }
    int i = from;
    while (i < count && isProtected(branches[std::size_t(i)], keep))
        ++i;
    if (i >= count || i > to)
        return;
    std::vector<UndoRedo::Branch> kept;
    for (int j = i + 1; j <= to; ++j) {
        if (isProtected(branches[std::size_t(j)], keep))
            kept.push_back(branches[std::size_t(j)]);
    }
    branches.erase(branches.begin() + i, branches.begin() + to + 1);
    int p = i;
    for (int j = 0; j < i; ++j) {
        if (branches[std::size_t(j)].Kind == UndoRedo::Opened) {
            p = j;
            break;
        }
    }
    const int copies = int(kept.size());
    // A pinned step stays where the removed range was; checkpoints move ahead of "Open".
    int pinned = -1;
    if (keep) {
        for (int j = 0; j < copies; ++j) {
            const UndoRedo::Branch& b = kept[std::size_t(j)];
            if (b.Kind == UndoRedo::Step && b.Snapshot && b.Snapshot->Pinned()) {
                pinned = j;
                break;
            }
        }
    }
    UndoRedo::Branch pinnedCopy;
    if (pinned >= 0) {
        pinnedCopy = kept[std::size_t(pinned)];
        kept.erase(kept.begin() + pinned);
    }
    branches.insert(branches.begin() + p, kept.begin(), kept.end());
    if (pinned >= 0) {
        const int at = std::min(i + copies - 1, int(branches.size()));
        branches.insert(branches.begin() + at, pinnedCopy);
    }
    node.ActiveBranch = std::min(i, int(branches.size()) - 1);
}

namespace {

// The next node of the active walk from the root, or null where the walk stops at node.
UndoRedo* activeChild(const UndoRedo& node, int currentId)
{
    if (node.Id == currentId || node.ActiveBranch < 0 || node.ActiveBranch >= int(node.Branches.size()))
        return nullptr;
    return node.Branches[std::size_t(node.ActiveBranch)].Child.get();
}

} // namespace

UndoRedo* UndoRedoTree::CurrentNode() const
{
    UndoRedo* node = m_root.get();
    while (UndoRedo* next = activeChild(*node, m_currentId))
        node = next;
    return node;
}

const DocumentData::ptr_t& UndoRedoTree::CurrentSnapshot() const
{
    static const DocumentData::ptr_t none;
    const UndoRedo* node = CurrentNode();
    if (node->ActiveBranch < 0)
        return node->Snapshot;
    if (node->ActiveBranch >= int(node->Branches.size()))
        return none;
    return node->Branches[std::size_t(node->ActiveBranch)].Snapshot;
}

namespace {

// Checkpoints and auto saves are not undo positions, nor are children without history.
bool skipped(const UndoRedo::Branch& branch)
{
    return branch.Kind > UndoRedo::Opened || (branch.Child && branch.Child->Branches.empty());
}

} // namespace

bool UndoRedoTree::UndoTarget(int& id, int& branch) const
{
    const UndoRedo* cur = CurrentNode();
    const int a = cur->ActiveBranch;
    id = 0;
    branch = -1;
    if (a < 0 || a > int(cur->Branches.size()))
        return false;
    for (int j = a - 1; j >= 0; --j) {
        if (!skipped(cur->Branches[std::size_t(j)])) {
            id = cur->Id;
            branch = j;
            return true;
        }
    }
    if (cur == m_root.get())
        return false;
    id = cur->Id;
    branch = -1;
    return true;
}

bool UndoRedoTree::RedoTarget(int& id, int& branch) const
{
    const UndoRedo* cur = CurrentNode();
    id = 0;
    branch = -1;
    for (int j = std::max(cur->ActiveBranch + 1, 0); j < int(cur->Branches.size()); ++j) {
        if (!skipped(cur->Branches[std::size_t(j)])) {
            id = cur->Id;
            branch = j;
            return true;
        }
    }
    return false;
}

std::vector<UndoRedo*> UndoRedoTree::currentPath() const
{
    std::vector<UndoRedo*> path{m_root.get()};
    while (UndoRedo* next = activeChild(*path.back(), m_currentId))
        path.push_back(next);
    return path;
}

namespace {

bool findPath(UndoRedo* node, int id, std::vector<UndoRedo*>& path)
{
    path.push_back(node);
    if (node->Id == id)
        return true;
    for (UndoRedo::Branch& branch : node->Branches) {
        if (branch.Child && findPath(branch.Child.get(), id, path))
            return true;
    }
    path.pop_back();
    return false;
}

[[noreturn]] void invalidPosition(int id, int index)
{
    qFatal("UndoRedoTree::SetPosition: Invalid position( %d[%d] )\n", id, index);
}

} // namespace

std::vector<UndoRedo*> UndoRedoTree::pathTo(int id) const
{
    std::vector<UndoRedo*> path;
    findPath(m_root.get(), id, path);
    return path;
}

bool UndoRedoTree::SetPosition(int id, int branch)
{
    if (m_currentId == id) {
        UndoRedo* cur = CurrentNode();
        if (cur->ActiveBranch == branch)
            return true;
        if (branch == -1 || (branch >= 0 && branch < int(cur->Branches.size()))) {
            cur->ActiveBranch = branch;
            return true;
        }
        qCCritical(documentLog) << "UndoRedoTree::SetPosition: Invalid position(" << id << "[" << branch
                                << "] )\n";
        return false;
    }
    std::vector<UndoRedo*> current = currentPath();
    std::vector<UndoRedo*> target = pathTo(id);
    if (target.empty())
        return false;
    std::size_t c = 0;
    while (c + 1 < current.size() && c + 1 < target.size() && current[c + 1] == target[c + 1])
        ++c;
    if (current.size() > c + 1) {
        // Leaving a sub-history brings back the whole tree as it was when it was entered.
        UndoRedo* x = current[c + 1];
        if (!x->SavedTree)
            invalidPosition(x->Id, x->EntryBranch);
        const int commonId = current[c]->Id;
        UndoRedo::ptr_t restored = x->SavedTree;
        UndoRedo* common = restored->FindNode(commonId);
        if (!common || x->EntryBranch < -1 || x->EntryBranch >= int(common->Branches.size()))
            invalidPosition(commonId, x->EntryBranch);
        common->ActiveBranch = x->EntryBranch;
        x->SavedTree.reset();
        x->EntryBranch = -1;
        m_root = restored;
        m_currentId = commonId;
        target = pathTo(id);
        if (target.empty())
            return false;
        c = std::min(c, target.size() - 1);
    }
    for (std::size_t i = c; i + 1 < target.size(); ++i) {
        UndoRedo* parent = target[i];
        UndoRedo* child = target[i + 1];
        const int index = branchTo(*parent, child);
        parent->ActiveBranch = index;
        child->EntryBranch = index;
        child->SavedTree = m_root->Clone();
    }
    UndoRedo* node = target.back();
    if (branch < -1 || branch >= int(node->Branches.size()))
        invalidPosition(node->Id, branch);
    node->ActiveBranch = branch;
    m_currentId = node->Id;
    return true;
}

namespace {

void collectAfter(const UndoRedo& node, const DocumentData::ptr_t& document, bool& searching,
                  std::vector<DocumentData::ptr_t>& out)
{
    for (const UndoRedo::Branch& branch : node.Branches) {
        if (!searching) {
            out.push_back(branch.Snapshot);
            continue;
        }
        if (branch.Snapshot == document) {
            searching = false;
            continue;
        }
        if (branch.Child)
            collectAfter(*branch.Child, document, searching, out);
    }
}

} // namespace

void UndoRedoTree::SnapshotsAfter(std::vector<DocumentData::ptr_t>& out,
                                  const DocumentData::ptr_t& document) const
{
    if (!document)
        return;
    bool searching = true;
    collectAfter(*m_root, document, searching, out);
}

void UndoRedoTree::Swap(UndoRedoTree& other)
{
    std::swap(m_limit, other.m_limit);
    m_root.swap(other.m_root);
    std::swap(m_currentId, other.m_currentId);
    std::swap(m_pending, other.m_pending);
    std::swap(m_stepOpen, other.m_stepOpen);
    std::swap(m_mergeWithPrevious, other.m_mergeWithPrevious);
}

} // namespace Zenfa::Document
