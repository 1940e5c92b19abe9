/*
 * Exercises UndoRedoTree by loading a history, committing steps, moving through undo and redo, and
 * comparing the root's branch list and active index with expected values. Snapshots are compared
 * by handle identity, so a test knows exactly which document it has got back, not merely an equal
 * one. Ctx couples a tree with a working handle and a log of the documents it made, which the
 * table-driven cases index into. Separate tests cover empty histories, reverts, swapping and
 * nested nodes built by hand. The last test runs seeded random operations on the tree and on a
 * plain list in parallel and requires both to agree after each operation.
 */
#include "document/UndoRedoTree.h"

#include "document/DocumentData.h"
#include "document/RasterLayer.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <QString>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;

namespace {

// Each call allocates a distinct document, which is what lets the handle comparisons below tell
// one state from another.
DocumentData::ptr_t newDoc(bool pinned = false)
{
    DocumentData::ptr_t d(new DocumentData);
    d->SetPinned(pinned);
    return d;
}

std::vector<std::string> names(const UndoRedo& node)
{
    std::vector<std::string> out;
    for (const UndoRedo::Branch& b : node.Branches)
        out.push_back(b.Name.toStdString());
    return out;
}

std::vector<int> kinds(const UndoRedo& node)
{
    std::vector<int> out;
    for (const UndoRedo::Branch& b : node.Branches)
        out.push_back(b.Kind);
    return out;
}

// Fills in Snapshot and Name and leaves the other fields at their defaults. The merged-moves case
// expects a branch committed this way to have the kind Step.
UndoRedo::Branch entry(const DocumentData::ptr_t& before, const char* name)
{
    UndoRedo::Branch b;
    b.Snapshot = before;
    b.Name = QString::fromLatin1(name);
    return b;
}

// The workspace's road: the working handle is the before-state, the edit replaces it.
struct Ctx {
    UndoRedoTree tree;
    DocumentData::ptr_t working;
    // The index is the number of history items plus the steps made so far. After opening one item,
    // docs[0] is the Open state and docs[2] the result of the second step; after opening two
    // items, the first step is docs[2]. Merged steps are logged too, so indices here can run ahead
    // of branch indices.
    std::vector<DocumentData::ptr_t> docs; // every state made, in order

    // The default current of -1 selects the last item. Every item gets its own document, logged in
    // item order before any step is made.
    void open(std::vector<std::pair<const char*, bool>> items, int current = -1)
    {
        UndoHistory h;
        for (auto& it : items) {
            docs.push_back(newDoc(it.second));
            h.Items.push_back({docs.back(), QString::fromLatin1(it.first)});
        }
        h.Current = current;
        working = tree.LoadHistory(h);
    }
    // Begin, edit (a new object, pinned on request), commit.
    void step(const char* name, bool merge = false, bool pinned = false)
    {
        // The entry must be built before working is replaced, because its Snapshot is the state an
        // undo has to return to.
        tree.BeginStep(entry(working, name), merge);
        working = newDoc(pinned);
        docs.push_back(working);
        tree.CommitStep(working);
    }
    // Asks the tree for a target and moves there. When there is no target the || stops before
    // SetPosition, and working keeps its old handle. After a move, working must be fetched again
    // from the tree, or the next step would record the wrong before-state.
    bool undo()
    {
        int id, branch;
        if (!tree.UndoTarget(id, branch) || !tree.SetPosition(id, branch))
            return false;
        working = tree.CurrentSnapshot();
        return true;
    }
    bool redo()
    {
        int id, branch;
        if (!tree.RedoTarget(id, branch) || !tree.SetPosition(id, branch))
            return false;
        working = tree.CurrentSnapshot();
        return true;
    }
};

// A global, because a Qt message handler is a plain function pointer and cannot carry state of its
// own.
QString captured;
void captureCritical(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // The category pointer is tested for null before it becomes a QByteArray. Messages of another
    // type or category are dropped while this handler is installed.
    if (type == QtCriticalMsg && QByteArray(context.category ? context.category : "") == "lib.doc")
        captured += text;
}

} // namespace

// Each row runs on a fresh Ctx, so rows cannot influence one another. The expectations describe
// the root node after run has finished: its branch names in order, the active index, and whether
// undo and redo have somewhere to go.
TEST(UndoRedoTree, CasesOfHistoryCommitUndoAndPruning)
{
    struct Case {
        const char* name;
        std::function<void(Ctx&)> run;
        std::vector<std::string> branches;
        std::vector<int> kinds; // empty: not checked
        int active;
        bool canUndo;
        bool canRedo;
        std::function<void(Ctx&)> check; // may be empty
    };
    const Case cases[] = {
        {"one unnamed item",
         [](Ctx& c) { c.open({{"", false}}); },
         {"Open"},
         {UndoRedo::Opened},
         0,
         false,
         false,
         [](Ctx& c) {
             EXPECT_EQ(c.working, c.docs[0]);
             EXPECT_EQ(c.tree.Root()->Snapshot, c.docs[0]);
             EXPECT_EQ(c.tree.CurrentSnapshot(), c.docs[0]);
         }},
        {"checkpoint, auto save and the unnamed current item",
         [](Ctx& c) { c.open({{"A", false}, {"$AUTO_SAVE$", false}, {"", false}}); },
         {"A", "Auto Save", "Open"},
         {UndoRedo::Checkpoint, UndoRedo::AutoSave, UndoRedo::Opened},
         2,
         false,
         false,
         [](Ctx& c) {
             const UndoRedo& root = *c.tree.Root();
             EXPECT_EQ(root.Branches[0].Icon, "components/checkpoint");
             EXPECT_EQ(root.Branches[1].Icon, "components/checkpoint");
             EXPECT_TRUE(root.Branches[2].Icon.isEmpty());
             // The root's own Snapshot is the state of the Open branch. The unnamed third item
             // becomes Open itself, so three items give three branches.
             EXPECT_EQ(root.Snapshot, c.docs[2]);
             EXPECT_EQ(root.Branches[0].Snapshot, c.docs[0]);
         }},
        {"a named last item is a checkpoint that Open shares",
         [](Ctx& c) { c.open({{"A", false}, {"B", false}}); },
         {"A", "B", "Open"},
         {UndoRedo::Checkpoint, UndoRedo::Checkpoint, UndoRedo::Opened},
         2,
         false,
         false,
         [](Ctx& c) {
             // Two named items give three branches: B stays a checkpoint at index 1 and Open is
             // added at index 2, both holding docs[1].
             EXPECT_EQ(c.working, c.docs[1]);
             EXPECT_EQ(c.tree.Root()->Branches[2].Snapshot, c.docs[1]);
         }},
        {"a named history with an explicit current index",
         [](Ctx& c) { c.open({{"A", false}, {"B", false}}, 0); },
         {"A", "B", "Open"},
         {},
         2,
         false,
         false,
         [](Ctx& c) { EXPECT_EQ(c.working, c.docs[0]); }},
        {"a current index past the end is the last item",
         [](Ctx& c) { c.open({{"A", false}, {"B", false}}, 7); },
         {"A", "B", "Open"},
         {},
         2,
         false,
         false,
         [](Ctx& c) { EXPECT_EQ(c.working, c.docs[1]); }},
        {"commit of an unchanged handle adds nothing",
         [](Ctx& c) {
             c.open({{"", false}});
             c.tree.BeginStep(entry(c.working, "Nothing"), false);
             // The handle is still the one passed as the before-state, so the commit adds no
             // branch, yet it must close the step and clear the pending entry.
             c.tree.CommitStep(c.working);
         },
         {"Open"},
         {},
         0,
         false,
         false,
         [](Ctx& c) {
             EXPECT_FALSE(c.tree.StepOpen());
             EXPECT_TRUE(c.tree.Pending().Name.isEmpty());
         }},
        {"three merged moves make one step and one undo reaches Open",
         [](Ctx& c) {
             c.open({{"", false}});
             // The first move has only Open before it and adds a branch. The next two carry the
             // name of the active step and replace its state, so the branch ends up holding
             // docs[3] while its undo still leads to docs[0].
             c.step("Move Selection", true);
             c.step("Move Selection", true);
             c.step("Move Selection", true);
         },
         {"Open", "Move Selection"},
         {UndoRedo::Opened, UndoRedo::Step},
         1,
         true,
         false,
         [](Ctx& c) {
             EXPECT_EQ(c.tree.CurrentSnapshot(), c.docs.back());
             ASSERT_TRUE(c.undo());
             EXPECT_EQ(c.working, c.docs[0]);
             EXPECT_FALSE(c.tree.MergeWithPrevious());
         }},
        {"another name or no merge flag adds a step",
         [](Ctx& c) {
             c.open({{"", false}});
             c.step("Move Selection", true);
             // A merge needs both the flag and an equal name. This step has the flag but follows
             // "Move Selection"; the next has the equal name but no flag, so both add a branch.
             c.step("Paint", true);
             c.step("Paint", false);
         },
         {"Open", "Move Selection", "Paint", "Paint"},
         {},
         3,
         true,
         false,
         {}},
        {"undo from the first step lands on Open, redo comes back",
         [](Ctx& c) {
             c.open({{"A", false}, {"", false}});
             c.step("s1");
             ASSERT_TRUE(c.undo());
             // The branches are A, Open, s1, so undo goes from index 2 to index 1, whose state is
             // docs[1]. Index 0 is a checkpoint and no undo target.
             EXPECT_EQ(c.working, c.docs[1]);
             EXPECT_FALSE(c.undo()) << "never into the checkpoints";
             ASSERT_TRUE(c.redo());
         },
         {"A", "Open", "s1"},
         {},
         2,
         true,
         false,
         [](Ctx& c) { EXPECT_EQ(c.working, c.docs[2]); }},
        {"redo drop keeps a checkpoint ahead of Open",
         [](Ctx& c) {
             c.open({{"", false}});
             c.step("s1");
             c.step("s2");
             // A checkpoint recorded after s2 (as a loader would), then s3.
             UndoRedo& root = *c.tree.Root();
             UndoRedo::Branch cp;
             // This document is not logged in docs, so docs[1] to docs[3] remain the results of s1
             // to s3.
             cp.Snapshot = newDoc();
             cp.Name = "Saved";
             cp.Kind = UndoRedo::Checkpoint;
             root.Branches.push_back(cp);
             // Index 3 is the new checkpoint. With the position left at 2, it would count as lying
             // in the redo range when s3 is committed.
             root.ActiveBranch = 3;
             c.step("s3");
             ASSERT_TRUE(c.undo());
             EXPECT_EQ(c.working, c.docs[2]) << "the checkpoint is skipped";
             ASSERT_TRUE(c.undo());
             EXPECT_EQ(c.working, c.docs[1]);
             // The position is s1 at index 2 - 1 = 1, so s2, Saved and s3 lie ahead. The commit
             // drops the two steps but moves Saved in front of Open, which shifts s1 to index 2
             // and puts s4 at 3.
             c.step("s4");
         },
         {"Saved", "Open", "s1", "s4"},
         {UndoRedo::Checkpoint, UndoRedo::Opened, UndoRedo::Step, UndoRedo::Step},
         3,
         true,
         false,
         {}},
        {"limit 3 drops the oldest step",
         [](Ctx& c) {
             c.open({{"", false}});
             // The limit counts steps and not Open: committing s4 with three steps present drops
             // s1, leaving four branches.
             c.tree.SetLimit(3);
             c.step("s1");
             c.step("s2");
             c.step("s3");
             c.step("s4");
         },
         {"Open", "s2", "s3", "s4"},
         {},
         3,
         true,
         false,
         {}},
        {"limit 3 keeps checkpoints out of the count",
         [](Ctx& c) {
             c.open({{"A", false}, {"", false}});
             // Neither A nor Open counts towards the limit. Five steps lose s1 and s2, and the
             // active index is 4 because two uncounted branches precede the three steps.
             c.tree.SetLimit(3);
             for (const char* n : {"s1", "s2", "s3", "s4", "s5"})
                 c.step(n);
         },
         {"A", "Open", "s3", "s4", "s5"},
         {},
         4,
         true,
         false,
         {}},
        {"a pinned step survives limit 3",
         [](Ctx& c) {
             c.open({{"", false}});
             c.tree.SetLimit(3);
             // A pinned step is neither dropped nor counted. The limit of 3 is filled by s4, s5
             // and s6, and s1 remains in addition to them.
             c.step("s1", false, true);
             for (const char* n : {"s2", "s3", "s4", "s5", "s6"})
                 c.step(n);
         },
         {"Open", "s1", "s4", "s5", "s6"},
         {},
         4,
         true,
         false,
         [](Ctx& c) { EXPECT_TRUE(c.tree.Root()->Branches[1].Snapshot->Pinned()); }},
        {"a pinned redo step stays where the dropped range was",
         [](Ctx& c) {
             c.open({{"", false}});
             c.step("s1");
             c.step("s2");
             c.step("s3", false, true);
             c.step("s4");
             // Three undos go from s4 over s3 and s2 to s1, so s2, s3 and s4 are all redo steps
             // when s5 is committed. The pinned s3 stays, directly after s1, and s5 is appended
             // behind it.
             for (int i = 0; i < 3; ++i)
                 ASSERT_TRUE(c.undo());
             EXPECT_EQ(c.working, c.docs[1]);
             c.step("s5");
         },
         {"Open", "s1", "s3", "s5"},
         {},
         3,
         true,
         false,
         {}},
        {"limit 0 and negative limits mean unlimited",
         [](Ctx& c) {
             c.open({{"", false}});
             // A real limit is set first, so that the three steps below would lose one if 0 or -5
             // failed to lift it.
             c.tree.SetLimit(2);
             c.tree.SetLimit(0);
             EXPECT_EQ(c.tree.Limit(), -1);
             c.tree.SetLimit(-5);
             for (const char* n : {"s1", "s2", "s3"})
                 c.step(n);
         },
         {"Open", "s1", "s2", "s3"},
         {},
         3,
         true,
         false,
         {}},
        {"SetPosition with a bad branch logs and changes nothing",
         [](Ctx& c) {
             c.open({{"", false}});
             c.step("s1");
             captured.clear();
             // The handler applies to the whole process, so it is put back right after the call.
             // The check in between is an EXPECT and not an ASSERT, since an early return would
             // leave the capture installed.
             QtMessageHandler previous = qInstallMessageHandler(captureCritical);
             EXPECT_FALSE(c.tree.SetPosition(0, 99));
             qInstallMessageHandler(previous);
             EXPECT_TRUE(captured.startsWith("UndoRedoTree::SetPosition: Invalid position( 0 [ 99 ] )"))
                 << captured.toStdString();
             EXPECT_TRUE(c.tree.SetPosition(0, 1)) << "the current branch";
         },
         {"Open", "s1"},
         {},
         1,
         true,
         false,
         {}},
        {"SnapshotsAfter the second of four branches",
         [](Ctx& c) {
             c.open({{"", false}});
             c.step("s1");
             c.step("s2");
             c.step("s3");
             std::vector<DocumentData::ptr_t> after;
             // Starting behind docs[1], the states are collected in branch order up to the active
             // s3. A null handle or an unknown document yields nothing.
             c.tree.SnapshotsAfter(after, c.docs[1]);
             EXPECT_EQ(after, (std::vector<DocumentData::ptr_t>{c.docs[2], c.docs[3]}));
             after.clear();
             c.tree.SnapshotsAfter(after, DocumentData::ptr_t());
             EXPECT_TRUE(after.empty());
             c.tree.SnapshotsAfter(after, newDoc());
             EXPECT_TRUE(after.empty()) << "a state the history does not hold";
         },
         {"Open", "s1", "s2", "s3"},
         {},
         3,
         true,
         false,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ctx ctx;
        // A failing ASSERT inside run returns from that lambda alone; the checks below still
        // execute for the row.
        c.run(ctx);
        const UndoRedo& root = *ctx.tree.Root();
        EXPECT_EQ(names(root), c.branches);
        if (!c.kinds.empty()) {
            EXPECT_EQ(kinds(root), c.kinds);
        }
        EXPECT_EQ(root.ActiveBranch, c.active);
        // The value 5 differs from both results of a failed lookup, so the checks prove that
        // UndoTarget writes 0 and -1 even when it returns false.
        int id = 5, branch = 5;
        EXPECT_EQ(ctx.tree.UndoTarget(id, branch), c.canUndo);
        if (!c.canUndo) {
            EXPECT_EQ(id, 0);
            EXPECT_EQ(branch, -1);
        }
        EXPECT_EQ(ctx.tree.RedoTarget(id, branch), c.canRedo);
        if (!c.canRedo) {
            EXPECT_EQ(id, 0);
            EXPECT_EQ(branch, -1);
        }
        // Calling an empty std::function would throw, hence the test. It runs last because a row's
        // check may itself undo and move the position.
        if (c.check)
            c.check(ctx);
    }
}

TEST(UndoRedoTree, EmptyHistoryLeavesTheTreeAlone)
{
    UndoRedoTree tree;
    // The temporary history is gone after this statement, so the result must not refer into it.
    // With no items the handle is null, and the root exists without branches.
    const DocumentData::ptr_t& result = tree.LoadHistory(UndoHistory());
    EXPECT_FALSE(result);
    EXPECT_TRUE(tree.Root()->Branches.empty());
    EXPECT_EQ(tree.Root()->ActiveBranch, -1);
}

TEST(UndoRedoTree, CommitAndRevertWithoutAnOpenStepChangeNothing)
{
    Ctx c;
    c.open({{"", false}});
    DocumentData::ptr_t other = newDoc();
    // The document differs from the current state, so what keeps it out of the history is that no
    // step was begun.
    c.tree.CommitStep(other);
    EXPECT_EQ(names(*c.tree.Root()), std::vector<std::string>{"Open"});
    DocumentData::ptr_t handle = other;
    c.tree.RevertStep(handle);
    EXPECT_EQ(handle, other);
}

// The snapshot and the working document are one object here, so handing the old handle back is not
// enough. Fields edited in place would stay changed unless BeginStep kept their values and
// RevertStep wrote them back.
TEST(UndoRedoTree, RevertPutsBackTheBeforeStateAndItsPlainFields)
{
    Ctx c;
    c.open({{"", false}});
    DocumentData::ptr_t before = c.working;
    before->IdSets()[3] = {1, 2};
    LayerSelectionState state;
    state.selectedIds = {7};
    before->SetLayerSelection(state);
    // The sets and the selection are filled in before this call, since their values at this moment
    // are the ones the revert must restore.
    c.tree.BeginStep(entry(before, "Edit"), true);
    // The plain fields are changed in place on the shared object.
    before->LayerSelectionForWrite().selectedIds = {8, 9};
    before->IdSets()[3].insert(4);
    before->SetActiveSelectionId(5);
    // A different document stands in for the edited one, to show that the revert replaces the
    // handle as well as the fields.
    DocumentData::ptr_t handle = newDoc();
    c.tree.RevertStep(handle);
    EXPECT_EQ(handle, before);
    EXPECT_EQ(before->GetLayerSelection().selectedIds, std::vector<std::uint32_t>{7});
    EXPECT_EQ(before->IdSets().at(3), (std::set<std::int32_t>{1, 2}));
    // Nothing set this id before the step began, so reverting the 5 gives 0.
    EXPECT_EQ(before->ActiveSelectionId(), 0u);
    EXPECT_FALSE(c.tree.StepOpen());
    EXPECT_TRUE(c.tree.MergeWithPrevious()) << "a revert leaves the merge request";
    EXPECT_EQ(names(*c.tree.Root()), std::vector<std::string>{"Open"});
}

TEST(UndoRedoTree, SwapExchangesTheTrees)
{
    Ctx a;
    a.open({{"", false}});
    a.tree.SetLimit(4);
    a.step("s1");
    // A fresh tree has limit -1 and no branches, which is what the other tree must hold after the
    // exchange. Limit and branches travel together.
    UndoRedoTree b;
    b.Swap(a.tree);
    EXPECT_EQ(b.Limit(), 4);
    EXPECT_EQ(names(*b.Root()), (std::vector<std::string>{"Open", "s1"}));
    EXPECT_EQ(a.tree.Limit(), -1);
    EXPECT_TRUE(a.tree.Root()->Branches.empty());
}

// A root whose second branch carries a sub-history (ids 1 and 2 nested); moving into it clones
// the tree, moving back out restores that clone.
TEST(UndoRedoTree, SetPositionAcrossChildNodesRestoresTheSavedTree)
{
    UndoRedoTree tree;
    UndoHistory h;
    DocumentData::ptr_t open = newDoc();
    h.Items.push_back({open, QString()});
    tree.LoadHistory(h);
    // Used as the live root until the position returns to node 0. From then on the tree holds
    // another root object, and this reference serves for an address comparison alone.
    UndoRedo& root = *tree.Root();

    UndoRedo::ptr_t child(new UndoRedo);
    // The ids are assigned by hand and must be unique, because SetPosition finds a node by its id.
    // The result is root (Open, s1), child 1 below s1 (c1, c2) and grandchild 2 below c2 (g1).
    child->Id = 1;
    child->Snapshot = newDoc();
    DocumentData::ptr_t c1 = newDoc(), c2 = newDoc(), g1 = newDoc();
    child->Branches.push_back({c1, "c1", QString(), UndoRedo::ptr_t(), UndoRedo::Step});
    UndoRedo::ptr_t grandchild(new UndoRedo);
    grandchild->Id = 2;
    grandchild->Branches.push_back({g1, "g1", QString(), UndoRedo::ptr_t(), UndoRedo::Step});
    child->Branches.push_back({c2, "c2", QString(), grandchild, UndoRedo::Step});
    DocumentData::ptr_t s1 = newDoc();
    root.Branches.push_back({s1, "s1", QString(), child, UndoRedo::Step});
    ASSERT_EQ(root.ActiveBranch, 0);

    // Entering the child also sets the active branch of the root to 1, the branch that leads
    // there, and the child records that index as its EntryBranch.
    ASSERT_TRUE(tree.SetPosition(1, 0));
    EXPECT_EQ(tree.CurrentId(), 1);
    EXPECT_EQ(tree.CurrentNode(), child.get());
    EXPECT_EQ(tree.CurrentSnapshot(), c1);
    EXPECT_EQ(root.ActiveBranch, 1);
    EXPECT_EQ(child->EntryBranch, 1);
    ASSERT_TRUE(child->SavedTree);
    EXPECT_EQ(child->SavedTree->Branches.size(), 2u);

    // Undo inside the child reaches its own snapshot, then nothing more.
    int id, branch;
    // From the child's branch 0, undo leads to branch -1, which stands for the node's own Snapshot
    // and not for an entry in Branches.
    ASSERT_TRUE(tree.UndoTarget(id, branch));
    EXPECT_EQ(id, 1);
    EXPECT_EQ(branch, -1);
    ASSERT_TRUE(tree.SetPosition(id, branch));
    EXPECT_EQ(tree.CurrentSnapshot(), child->Snapshot);

    // Down one more level and back to the root.
    ASSERT_TRUE(tree.SetPosition(2, 0));
    EXPECT_EQ(tree.CurrentSnapshot(), g1);
    EXPECT_EQ(child->ActiveBranch, 1);
    ASSERT_TRUE(tree.SetPosition(0, 0));
    EXPECT_EQ(tree.CurrentId(), 0);
    EXPECT_NE(tree.Root().get(), &root) << "the saved clone is the tree now";
    EXPECT_EQ(tree.Root()->ActiveBranch, 0);
    EXPECT_EQ(tree.CurrentSnapshot(), open);
    // The clone copies the nodes but shares the documents: the child is another object, while its
    // second branch still holds c2. Its active index of -1 shows that the copy was taken before
    // the first move changed the child.
    const UndoRedo::Branch& restored = tree.Root()->Branches[1];
    ASSERT_TRUE(restored.Child);
    EXPECT_NE(restored.Child.get(), child.get());
    EXPECT_EQ(restored.Child->ActiveBranch, -1) << "as it was when the child was entered";
    EXPECT_EQ(restored.Child->Branches[1].Snapshot, c2);

    // A commit inside a child drops the redo states of the child and of its ancestors.
    ASSERT_TRUE(tree.SetPosition(1, 0));
    tree.BeginStep(entry(tree.CurrentSnapshot(), "edit"), false);
    DocumentData::ptr_t edited = newDoc();
    tree.CommitStep(edited);
    // The node has to be looked up again, because the restored tree contains a clone and the
    // earlier child pointer no longer belongs to it. Committing at c1 drops c2 and appends the
    // edit.
    UndoRedo* now = tree.CurrentNode();
    EXPECT_EQ(now->Id, 1);
    EXPECT_EQ(names(*now), (std::vector<std::string>{"c1", "edit"}));
    EXPECT_EQ(tree.CurrentSnapshot(), edited);
}

// Random begin, edit, commit, cancel, undo, redo, limit and merge sequences against a list model
// of the usual history ("Open" then steps). Every state carries a raster layer whose pixel value
// is the edit's number; a snapshot must keep its tag and its pixels whatever happens later.
TEST(UndoRedoTree, RandomSequencesFollowAListModel)
{
    struct State {
        DocumentData::ptr_t doc;
        std::int32_t tag;
        int value;
        std::string name;
    };
    // Returns -1 without a layer and -2 without a uniform gray channel. Edit numbers are never
    // negative, so neither can pass for a real value.
    auto pixelOf = [](const DocumentData& d) {
        const Layer::ptr_t& layer = d.FindLayer(1);
        if (!layer)
            return -1;
        const DataChannel* ch = layer->PixelPlane().channel(ChannelGray);
        unsigned char v[8] = {};
        if (!ch || !ch->isUniform(v))
            return -2;
        return int(v[0]);
    };
    // Produces a new state and must leave the one it came from untouched. The document is detached
    // first and the layer second, because the layer handle has to be taken from the new document;
    // writing through a layer still shared would alter older snapshots.
    auto edited = [](const DocumentData::ptr_t& from, int value) {
        DocumentData::ptr_t d = from;
        Scriptable::DetachForWrite(d);
        Layer::ptr_t& handle = d->FindLayerForWrite(1);
        Scriptable::DetachForWrite(handle);
        // Each edit gets a fresh plane instead of painting on the old one, which an earlier state
        // may still use. Filling all 2 x 2 pixels makes the channel uniform, as pixelOf requires.
        PixelPlane::shared_ptr_t plane(new PixelPlane(GraySet, TypeU8, ISize(2, 2), PixelPlane::ProfilePtr()));
        const unsigned char v = static_cast<unsigned char>(value);
        plane->channelForWrite(ChannelGray)->fillRect(IRect(IPoint{0, 0}, ISize(2, 2)), &v);
        static_cast<RasterLayer*>(handle.get())->SetPixelPlane(plane);
        return d;
    };

    // The generator yields the same sequence for the same seed, so the seed in the trace is enough
    // to replay a failure.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 rng(seed);
        DocumentData::ptr_t first(new DocumentData);
        {
            Layer::ptr_t layer(new RasterLayer);
            layer->SetId(1);
            first->InsertLayer(layer, 0, 0, 0);
        }
        first = edited(first, 0);
        UndoRedoTree tree;
        UndoHistory h;
        h.Items.push_back({first, QString()});
        DocumentData::ptr_t working = tree.LoadHistory(h);

        // The model mirrors the root's branches index by index. The second list keeps each
        // committed state, including those later merged away, pruned or dropped from redo, and its
        // handles keep the documents alive for the final check.
        std::vector<State> model{{first, first->tag(), 0, "Open"}};
        std::vector<State> all = model;
        int active = 0;
        int limit = -1;
        int counter = 0;
        for (int op = 0; op < 120; ++op) {
            // Half of the operations are transactions (0 to 4), 5 and 6 undo, 7 and 8 redo, and 9
            // changes the limit.
            const int choice = int(rng() % 10);
            if (choice <= 4) {
                // A transaction: begin, zero to two edits, then commit or cancel.
                const char* name = (rng() % 2) ? "Move Selection" : "Paint";
                const bool merge = rng() % 3 == 0;
                UndoRedo::Branch e;
                e.Snapshot = working;
                e.Name = name;
                tree.BeginStep(e, merge);
                DocumentData::ptr_t before = working;
                const int edits = int(rng() % 3);
                // The remainder keeps the value within a byte. With 120 operations of at most two
                // edits the counter stays at or below 240, so no value repeats within a seed.
                for (int i = 0; i < edits; ++i)
                    working = edited(working, ++counter % 250);
                if (rng() % 4 == 0) {
                    tree.RevertStep(working);
                    EXPECT_EQ(working, before);
                } else {
                    tree.CommitStep(working);
                    if (working != before) {
                        State s{working, working->tag(), pixelOf(*working), name};
                        all.push_back(s);
                        // The new state goes behind the active one, or onto it when merging; Open
                        // at index 0 never takes a merge. With Open, a, b, c and b active, k is 3
                        // and c is cut, while a merge gives k = 2 and cuts b and c.
                        int k = active + 1;
                        if (merge && active >= 1 && model[std::size_t(active)].name == name)
                            k = active;
                        model.resize(std::size_t(k));
                        const int steps = int(model.size()) - 1;
                        // Makes room for the step about to be added. With limit 3 and five steps,
                        // 5 - 3 + 1 = 3 are erased behind Open, and the push brings the count back
                        // to 3.
                        if (limit > 0 && steps >= limit)
                            model.erase(model.begin() + 1, model.begin() + 1 + (steps - limit + 1));
                        model.push_back(s);
                        active = int(model.size()) - 1;
                    }
                }
            } else if (choice <= 6) {
                int id, branch;
                const bool can = tree.UndoTarget(id, branch);
                ASSERT_EQ(can, active > 0);
                if (can) {
                    ASSERT_TRUE(tree.SetPosition(id, branch));
                    working = tree.CurrentSnapshot();
                    --active;
                }
            } else if (choice <= 8) {
                int id, branch;
                const bool can = tree.RedoTarget(id, branch);
                ASSERT_EQ(can, active + 1 < int(model.size()));
                if (can) {
                    ASSERT_TRUE(tree.SetPosition(id, branch));
                    working = tree.CurrentSnapshot();
                    ++active;
                }
            } else {
                // The model is not shortened here, so the tree must keep its branches when the
                // limit falls and prune at the next commit that adds a step.
                limit = int(rng() % 6) - 1; // -1 .. 4
                tree.SetLimit(limit);
                if (limit <= 0)
                    limit = -1;
            }
            // The operations build on one another, so the first mismatch ends the test instead of
            // producing a chain of follow-on failures.
            ASSERT_EQ(working, model[std::size_t(active)].doc) << "op " << op;
            const UndoRedo& root = *tree.Root();
            ASSERT_EQ(root.Branches.size(), model.size()) << "op " << op;
            for (std::size_t i = 0; i < model.size(); ++i) {
                ASSERT_EQ(root.Branches[i].Snapshot, model[i].doc) << "op " << op << " branch " << i;
                ASSERT_EQ(root.Branches[i].Name.toStdString(), model[i].name);
            }
            ASSERT_EQ(root.ActiveBranch, active);
        }
        // Tag and pixel were recorded at commit time. A later edit that wrote into a shared
        // document or layer would show up here, even for states the tree has long discarded.
        for (const State& s : all) {
            EXPECT_EQ(s.doc->tag(), s.tag);
            EXPECT_EQ(pixelOf(*s.doc), s.value);
        }
    }
}
