/*
 * Drives a workspace with no window linked through its document cycle: attach a history, open a
 * transaction, edit, then commit, cancel, undo or redo. The Fixture attaches a small document and
 * records the change, busy and thumbnail signals; tests clear the records, act, and check the
 * emitted bits. Documents are often compared by pointer, which works because an edit detaches what
 * it writes, so a cancel or an undo must bring back the very same object. The thumbnail tests
 * queue requests or hand in finished jobs themselves, and the last test compares the merged image
 * with the pyramid.
 */
#include "workspace/WorkSpace.h"

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/RasterLayer.h"
#include "document/Thumbnails.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataPyramid.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/PlaneFixtures.h"
#include "support/QtApplication.h"
#include "view/GuideLine.h"
#include "workimages/DataUtils.h"

#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;

namespace {

// No widgets are made in these tests, so a QGuiApplication is enough.
QGuiApplication& app()
{
    return vftest::offscreenApplication<QGuiApplication>();
}

// Builds an opaque layer of one grey: the grey channel is filled with value and alpha with 255.
// The fill is in the plane's own coordinates and starts at (0, 0); the position only places the
// layer on the canvas.
Layer::ptr_t rasterLayer(std::uint32_t id, const QString& name, ISize size, uint8_t value,
                         IPoint position = {})
{
    auto* raster = new RasterLayer;
    PixelPlane::shared_ptr_t plane(
        new PixelPlane(GraySet | channelBit(ChannelAlpha), TypeU8, size, PixelPlane::ProfilePtr()));
    const uint8_t full = 255;
    plane->channelForWrite(ChannelGray)->fillRect(IRect(IPoint{0, 0}, size), &value);
    plane->channelForWrite(ChannelAlpha)->fillRect(IRect(IPoint{0, 0}, size), &full);
    raster->SetPixelPlane(plane);
    raster->SetCombiner(LayerCombinerHandle(new LayerCombiner));
    raster->SetChannelMask(GraySet | channelBit(ChannelAlpha));
    raster->SetId(id);
    raster->SetName(name);
    raster->SetPosition(position);
    return Layer::ptr_t(raster);
}

// A 64 x 32 document with raster layers 1 ("Background") and 2 ("Layer 2").
DocumentData::ptr_t sampleDocument()
{
    DocumentData::ptr_t d(new DocumentData);
    d->SetSize(ISize(64, 32));
    d->SetChannelSet(GraySet | channelBit(ChannelAlpha));
    Layer::ptr_t a = rasterLayer(1, "Background", ISize(64, 32), 10);
    // A 16 x 8 layer at (4, 4) covers columns 4 to 19 and rows 4 to 11. The thumbnail and
    // merged-image tests rely on these edges.
    Layer::ptr_t b = rasterLayer(2, "Layer 2", ISize(16, 8), 200, IPoint{4, 4});
    d->InsertLayer(a, 0, 0, 0);
    // Goes in after the background with the same arguments and ends up above it, as the
    // merged-image test shows by reading 200 at (4, 4).
    d->InsertLayer(b, 0, 0, 0);
    return d;
}

// Attaches a document to a workspace and leaves the change and busy records empty, so a test
// counts only what it caused itself. The thumbnail record is not cleared here; settle() does that.
struct Fixture {
    // Without thumbnails the render graph queues none, and only the requests a test makes count.
    explicit Fixture(DocumentData::ptr_t document = sampleDocument(), bool thumbnails = true)
        : ws(QThread::NormalPriority, thumbnails), changes(&ws, &WorkSpace::WorkSpaceChanges),
          busy(&ws, &WorkSpace::WorkSpaceBusyChanged), ready(&ws, &WorkSpace::ThumbnailReady)
    {
        UndoHistory history;
        history.Items.push_back({document, QString()});
        // Drops the fixture's own handle before attaching, so the history is what carries the
        // document in.
        document.reset();
        ws.SetDocument(history, "title", true);
        original = ws.Document();
        // What attaching announced is kept here before the record is cleared; 0 stands for no
        // signal at all.
        attachMask = changes.isEmpty() ? 0u : lastMask();
        changes.clear();
        busy.clear();
    }
    // Reads the first argument of the newest change signal. There has to be one, so callers check
    // the count first or have just made a change that notifies.
    std::uint32_t lastMask() const { return std::uint32_t(changes.last().at(0).toInt()); }
    // Lets the render graph validate and what it set off settle.
    void settle()
    {
        // The order matters: validating may queue signals, processEvents delivers them, and only
        // then are the records cleared. The busy record is left as it is.
        ws.ImagePyramid(2);
        QCoreApplication::processEvents();
        ready.clear();
        changes.clear();
    }

    // Members are built in this order: the application first, then the workspace, then the spies
    // that watch it. The spies therefore exist before the constructor's body attaches the document
    // and catch its signals.
    QGuiApplication& application = app();
    WorkSpace ws;
    QSignalSpy changes;
    QSignalSpy busy;
    QSignalSpy ready;
    DocumentData::ptr_t original;
    std::uint32_t attachMask = 0;
};

// Asks for all the given bits, not just one: 0x4015 has 0x4001, but 0x4000 does not. Tests that
// want a bit to be absent use a plain & instead.
bool has(std::uint32_t mask, std::uint32_t bits)
{
    return (mask & bits) == bits;
}

// Reads the top-left sample of a plane in its own coordinates, so for layer 2 it is the pixel that
// lies at (4, 4) on the canvas.
uint8_t pixel(const PixelPlane& plane, uint32_t id = ChannelGray)
{
    uint8_t v = 0;
    getData(*plane.channel(id), IRect(IPoint{0, 0}, ISize(1, 1)), &v, 1);
    return v;
}

// Fills layer 2's grey channel with value inside the open transaction.
void paintLayer2(WorkSpace& ws, uint8_t value)
{
    PixelPlane* plane = ws.LayerPixelsForEdit(2, 0);
    // A fatal check leaves only this helper, not the test, which is why the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(plane);
    plane->channelForWrite(ChannelGray)->fillRect(IRect(IPoint{0, 0}, plane->size()), &value);
}

} // namespace

// ---- Transactions and notification ------------------------------------------------------

TEST(WorkSpace, AttachNotifiesWith4015)
{
    Fixture f;
    // Together the bits come to 0x1047F5. The test asks that they are present and lets further
    // ones through, apart from the 0x20000 checked next.
    EXPECT_TRUE(has(f.attachMask, 0x4015 | 0x7E0 | 0x100000)) << std::hex << f.attachMask;
    EXPECT_FALSE(f.attachMask & 0x20000) << "the tag was taken before the notification";
    EXPECT_EQ(f.ws.Title(), "title");
    const UndoRedo& root = *f.ws.UndoTree().Root();
    ASSERT_EQ(root.Branches.size(), 1u);
    EXPECT_EQ(root.Branches[0].Name, "Open");
    // A branch holds the state reached by its step, so "Open" carries the attached document
    // itself, not a copy.
    EXPECT_EQ(root.Branches[0].Snapshot, f.ws.Document());
    EXPECT_TRUE(f.ws.Document()->GetMetaData()) << "an attached document always has metadata";
}

TEST(WorkSpace, CommitWithoutEditNotifiesWithoutMovingTheUndoNode)
{
    Fixture f;
    f.ws.BeginTransaction("Nothing", "", 0x05);
    // The last argument of BeginTransaction is the busy value that holds until the transaction
    // ends.
    EXPECT_EQ(f.ws.BusyState(), 0x05u);
    f.ws.CommitTransaction();
    EXPECT_EQ(f.ws.Document(), f.original);
    // A commit with nothing edited still tells the listeners once, whereas a cancel with nothing
    // edited stays silent, as a later test shows.
    ASSERT_EQ(f.changes.count(), 1);
    const std::uint32_t mask = f.lastMask();
    EXPECT_TRUE(has(mask, 0x4000 | 0x100000)) << std::hex << mask;
    EXPECT_FALSE(mask & 0x8000) << std::hex << mask;
    EXPECT_EQ(f.ws.UndoTree().Root()->Branches.size(), 1u);
    EXPECT_FALSE(f.ws.CanUndo());
    EXPECT_TRUE(f.ws.BusyStack().empty());
    EXPECT_EQ(f.busy.count(), 2) << "busy on, busy off";
}

TEST(WorkSpace, CancelAfterAnEditRestoresTheBeforeState)
{
    Fixture f;
    f.ws.BeginTransaction("Paint", "", 0x06);
    ASSERT_NO_FATAL_FAILURE(paintLayer2(f.ws, 99));
    // The first write detached the document, so the workspace now works on another object while
    // f.original keeps the state from before.
    EXPECT_NE(f.ws.Document(), f.original);
    EXPECT_EQ(pixel(f.original->FindLayer(2)->PixelPlane()), 200) << "the before-state is never written";
    // Cleared so that the count below covers the cancel alone.
    f.changes.clear();
    f.ws.CancelTransaction();
    // Compared as pointers: the cancel puts the old object back and does not undo the painting in
    // the new one.
    EXPECT_EQ(f.ws.Document(), f.original);
    ASSERT_EQ(f.changes.count(), 1);
    const std::uint32_t mask = f.lastMask();
    EXPECT_TRUE(has(mask, 0x14011 | 0x100000 | 0x7E0)) << std::hex << mask;
    EXPECT_FALSE(mask & 0x1800000) << "no window is linked";
    EXPECT_EQ(f.ws.UndoTree().Root()->Branches.size(), 1u);
    EXPECT_TRUE(f.ws.BusyStack().empty());
}

TEST(WorkSpace, CancelWithoutEditEmitsNothing)
{
    Fixture f;
    f.ws.BeginTransaction("Nothing", "", 0x05);
    f.ws.CancelTransaction();
    EXPECT_EQ(f.changes.count(), 0);
    EXPECT_EQ(f.ws.Document(), f.original);
}

TEST(WorkSpace, UndoOrRedoWithNoStepToTakeApplies4001)
{
    // A fresh document, and one step painted and undone: an undo at the oldest step or a redo at
    // the newest one leaves the document and only notifies.
    const struct {
        const char* name;
        bool painted;
        bool redo;
    } cases[] = {
        {"undo at the oldest step", false, false},
        {"redo at the newest step", false, true},
        {"redo after the painted step", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so a step painted in one cannot give the next something to
        // undo.
        Fixture f;
        if (c.painted) {
            f.ws.BeginTransaction("Paint", "", 0x06);
            ASSERT_NO_FATAL_FAILURE(paintLayer2(f.ws, 99));
            f.ws.CommitTransaction();
            // The transaction has sent its own change and busy signals; they go, so that the
            // counts below belong to the undo or redo.
            f.changes.clear();
            f.busy.clear();
        }
        const DocumentData::ptr_t before = f.ws.Document();
        // Checks the precondition of the case: the step about to be asked for does not exist.
        EXPECT_FALSE(c.redo ? f.ws.CanRedo() : f.ws.CanUndo());
        if (c.redo)
            f.ws.Redo();
        else
            f.ws.Undo();
        ASSERT_EQ(f.changes.count(), 1);
        EXPECT_TRUE(has(f.lastMask(), 0x4001 | 0x100000)) << std::hex << f.lastMask();
        EXPECT_EQ(f.ws.Document(), before);
        EXPECT_TRUE(f.ws.BusyStack().empty());
        EXPECT_EQ(f.busy.count(), 2) << "0x05 pushed and removed";
    }
}

TEST(WorkSpace, CommitRecordsAStepThatUndoAndRedoMoveAcross)
{
    Fixture f;
    f.ws.BeginTransaction("Paint", "", 0x06);
    ASSERT_NO_FATAL_FAILURE(paintLayer2(f.ws, 99));
    // SelectionState() is the workspace's own copy, so the document does not know of this until
    // the commit.
    f.ws.SelectionState().selectedIds = {2};
    f.ws.CommitTransaction();
    const DocumentData::ptr_t painted = f.ws.Document();
    EXPECT_EQ(painted->GetLayerSelection().selectedIds, std::vector<std::uint32_t>{2})
        << "the commit writes the workspace's copies back";
    EXPECT_EQ(f.original->GetLayerSelection().selectedIds, std::vector<std::uint32_t>{1});
    ASSERT_TRUE(f.ws.CanUndo());
    EXPECT_FALSE(f.ws.CanRedo());
    f.changes.clear();
    f.ws.Undo();
    EXPECT_EQ(f.ws.Document(), f.original);
    // The undo also reloads the workspace's copy of the layer selection from the restored
    // document, so the {2} set before the commit is gone.
    EXPECT_EQ(f.ws.SelectionState().selectedIds, std::vector<std::uint32_t>{1});
    ASSERT_EQ(f.changes.count(), 1);
    EXPECT_TRUE(has(f.lastMask(), 0x4011 | 0x7E0 | 0x100000)) << std::hex << f.lastMask();
    EXPECT_EQ(pixel(f.ws.FindRasterLayer(2)), 200);
    f.ws.Redo();
    // The redo returns the very object recorded at the commit, with its pixels and its layer
    // selection.
    EXPECT_EQ(f.ws.Document(), painted);
    EXPECT_EQ(pixel(f.ws.FindRasterLayer(2)), 99);
    EXPECT_EQ(f.ws.SelectionState().selectedIds, std::vector<std::uint32_t>{2});
}

// The effective busy value is neither simply the newest nor the largest: {0x0A, 0x05, 0x12} gives
// 0x05 although 0x12 came last and is larger. An empty stack gives 0.
TEST(WorkSpace, BusyStackCases)
{
    struct Case {
        std::vector<std::uint32_t> pushes;
        std::uint32_t expected;
        std::uint32_t afterPopNewest;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{0x0A, 0x05}, 0x05, 0x0A},
        {{0x0A, 0x05, 0x12}, 0x05, 0x05},
        {{0x0A, 0x12, 0x06}, 0x06, 0x12},
        {{0x05, 0x01}, 0x05, 0x05},
    };
    app();
    for (const Case& c : cases) {
        WorkSpace ws;
        for (std::uint32_t p : c.pushes)
            ws.UpdateBusyState(true, p);
        EXPECT_EQ(ws.BusyState(), c.expected);
        // The value 0 is on none of these stacks, so the newest entry goes. For {0x0A, 0x05, 0x12}
        // that is 0x12, and 0x05 stays in force.
        ws.UpdateBusyState(false, 0);
        EXPECT_EQ(ws.BusyState(), c.afterPopNewest);
    }
    // Removing by value searches from the newest back; an absent value removes the newest.
    WorkSpace ws;
    QSignalSpy busy(&ws, &WorkSpace::WorkSpaceBusyChanged);
    for (std::uint32_t p : {0x0Au, 0x12u, 0x0Au, 0x06u})
        ws.UpdateBusyState(true, p);
    EXPECT_EQ(busy.count(), 4);
    // Of the two 0x0A entries the later one goes, which leaves {0x0A, 0x12, 0x06}. A search from
    // the oldest end would give {0x12, 0x0A, 0x06}.
    ws.UpdateBusyState(false, 0x0A);
    EXPECT_EQ(ws.BusyStack(), (std::vector<std::uint32_t>{0x0A, 0x12, 0x06}));
    EXPECT_EQ(busy.count(), 4) << "the effective value stayed 0x06";
    // 0x77 is not on the stack, so the newest entry, 0x06, is removed. The effective value then
    // changes to 0x12, hence the fifth signal.
    ws.UpdateBusyState(false, 0x77);
    EXPECT_EQ(ws.BusyStack(), (std::vector<std::uint32_t>{0x0A, 0x12}));
    EXPECT_EQ(busy.count(), 5);
    WorkSpace empty;
    QSignalSpy none(&empty, &WorkSpace::WorkSpaceBusyChanged);
    // Removing from an empty stack is allowed and sends nothing.
    empty.UpdateBusyState(false, 0);
    EXPECT_EQ(none.count(), 0);
}

TEST(WorkSpace, DeferredChangesReachTheListenersAtTheCommit)
{
    Fixture f;
    f.ws.BeginTransaction("Blend", "", 0x12);
    // The bit 0x200000 asks for the others to be held back and is not itself kept: after the two
    // calls the pending set holds 0x40 and 0x80, and no signal has gone out.
    f.ws.ApplyChanges(0x200040);
    f.ws.ApplyChanges(0x200080);
    EXPECT_EQ(f.changes.count(), 0);
    EXPECT_EQ(f.ws.PendingChanges() & 0x200000, 0u);
    f.ws.CommitTransaction();
    ASSERT_EQ(f.changes.count(), 1);
    // The held bits go out in one signal with the commit's own 0x4000 and 0x100000.
    const std::uint32_t mask = f.lastMask();
    EXPECT_TRUE(has(mask, 0x40 | 0x80 | 0x4000 | 0x100000)) << std::hex << mask;
    EXPECT_FALSE(mask & 0x200000);
    EXPECT_EQ(f.ws.PendingChanges(), 0u);
}

// Transactions do not nest as undo steps: a second begin joins the step already open, and the name
// given last wins. The busy entries do nest, so each begin still needs its own commit or cancel.
TEST(WorkSpace, ASecondBeginFoldsTheEditsIntoOneStep)
{
    Fixture f;
    f.ws.BeginTransaction("First", "", 0x05);
    ASSERT_NO_FATAL_FAILURE(paintLayer2(f.ws, 1));
    f.ws.BeginTransaction("Second", "", 0x06);
    ASSERT_NO_FATAL_FAILURE(paintLayer2(f.ws, 2));
    EXPECT_EQ(f.ws.BusyStack().size(), 2u);
    // This first commit closes the step with both edits in it and takes one of the two busy
    // entries off.
    f.ws.CommitTransaction();
    const DocumentData::ptr_t after = f.ws.Document();
    f.changes.clear();
    f.ws.CommitTransaction();
    EXPECT_EQ(f.changes.count(), 0) << "no open step: only the busy entry goes";
    EXPECT_EQ(f.ws.Document(), after);
    EXPECT_TRUE(f.ws.BusyStack().empty());
    const UndoRedo& root = *f.ws.UndoTree().Root();
    // The attached state and one step, although two transactions were begun.
    ASSERT_EQ(root.Branches.size(), 2u);
    EXPECT_EQ(root.Branches[1].Name, "Second");
    f.ws.Undo();
    EXPECT_EQ(f.ws.Document(), f.original);
    EXPECT_EQ(pixel(f.ws.FindRasterLayer(2)), 200);
    // There is no open step here, so the cancel must not take the workspace away from the state
    // the undo reached.
    f.ws.CancelTransaction();
    EXPECT_EQ(f.ws.Document(), f.original) << "an unpaired cancel changes nothing";
}

TEST(WorkSpace, UndoLimitZeroIsUnlimited)
{
    Fixture f;
    f.ws.SetUndoLimit(0);
    // A limit of 0 is stored as -1, the value that stands for no limit.
    EXPECT_EQ(f.ws.UndoLimit(), -1);
    EXPECT_TRUE(has(f.lastMask(), 0x4000 | 0x100000));
    f.ws.SetUndoLimit(2);
    for (int i = 0; i < 4; ++i) {
        f.ws.BeginTransaction("Paint", "", 0);
        // Nothing is painted, but asking for the pixels already detaches the layer, and that
        // counts as an edit, so the commit records a step.
        f.ws.LayerPixelsForEdit(2, 0);
        f.ws.CommitTransaction();
    }
    // Without a limit there would be five branches, the opening and four steps; the limit of 2
    // leaves three.
    EXPECT_EQ(f.ws.UndoTree().Root()->Branches.size(), 3u) << "Open and two steps";
}

TEST(WorkSpace, TheUndoBridgeUndoesOneStep)
{
    Fixture f;
    // Making the bridge sets the workspace's undo limit to its own constant, replacing whatever
    // was set before.
    DataUtils utils(&f.ws);
    EXPECT_EQ(f.ws.UndoLimit(), DataUtils::kUndoLimit);
    f.ws.BeginTransaction("Paint", "", 0x0A);
    f.ws.LayerPixelsForEdit(2, 0);
    f.ws.CommitTransaction();
    f.ws.BeginTransaction("Paint again", "", 0x0A);
    f.ws.LayerPixelsForEdit(2, 0);
    f.ws.CommitTransaction();
    // Branch 0 is "Open", so branch 1 holds the state after the first "Paint", which is where a
    // single undo from the second has to land.
    const DocumentData::ptr_t middle = f.ws.UndoTree().Root()->Branches[1].Snapshot;
    QSignalSpy undone(&utils, &DataUtils::UndoRedoChanged);
    ASSERT_TRUE(utils.canUndo());
    utils.undo();
    EXPECT_EQ(undone.count(), 1);
    EXPECT_EQ(f.ws.Document(), middle);
    EXPECT_TRUE(utils.canRedo());
}

// ---- Edits --------------------------------------------------------------------------------

TEST(WorkSpaceEdits, SelectionForEditMakesANewSelection)
{
    Fixture f;
    f.ws.BeginTransaction("Select", "", 0x06);
    Selection::ptr_t out;
    // Nothing is selected yet, so the call makes a selection. The second argument activates it and
    // the third asks to keep existing content; the mask returned is open for writing and has the
    // document's size.
    DataChannel* mask = f.ws.SelectionForEdit(out, true, false);
    ASSERT_TRUE(mask);
    ASSERT_TRUE(out);
    EXPECT_EQ(out->Name(), "Selection 1");
    EXPECT_EQ(mask->size(), ISize(64, 32));
    EXPECT_EQ(mask->type(), TypeU8);
    EXPECT_EQ(out->Offset(), (IPoint{0, 0}));
    // The workspace's active id changes at once; the document's own follows at the commit, which
    // is checked below.
    EXPECT_EQ(f.ws.ActiveSelectionId(), out->Id());
    EXPECT_EQ(f.changes.count(), 0) << "inside a transaction the bits wait for the commit";
    EXPECT_TRUE(has(f.ws.PendingChanges(), 0x700));
    f.ws.CommitTransaction();
    ASSERT_EQ(f.changes.count(), 1);
    EXPECT_TRUE(has(f.lastMask(), 0x700 | 0x4000 | 0x100000));
    EXPECT_EQ(f.ws.Document()->ActiveSelectionId(), out->Id());
    EXPECT_TRUE(f.original->Selections().empty());
    // The next one is numbered after it.
    f.ws.BeginTransaction("Select", "", 0x06);
    // Only the name is asked for, so the transaction can be cancelled with nothing to take back.
    EXPECT_EQ(f.ws.NewSelectionName(), "Selection 2");
    f.ws.CancelTransaction();
}

// A stored selection is a saved one that editing must not touch. The call therefore makes a
// working copy with its own id and name, activates it and leaves the stored object alone.
TEST(WorkSpaceEdits, SelectionForEditCopiesAnActiveStoredSelection)
{
    DocumentData::ptr_t d = sampleDocument();
    Selection::ptr_t stored(new Selection);
    stored->SetName("Saved");
    stored->SetStored(true);
    Selection::ChannelHandle storedMask(new DataChannel(ISize(64, 32), TypeU8));
    const uint8_t full = 255;
    storedMask->fillRect(IRect(IPoint{0, 0}, ISize(8, 8)), &full);
    stored->SetMask(storedMask);
    const std::uint32_t storedId = d->InsertSelection(stored, 0, 0);
    // Made active before the fixture attaches the document, so the workspace starts with this id
    // as its active selection.
    d->SetActiveSelection(storedId);
    Fixture f(d);
    ASSERT_EQ(f.ws.ActiveSelectionId(), storedId);
    // Kept as a raw pointer for an identity check after the commit; the object stays alive in the
    // state recorded when the document was opened.
    const Selection* storedBefore = f.ws.Document()->FindSelection(storedId, false).get();

    f.ws.BeginTransaction("Brush", "", 0x0A);
    Selection::ptr_t out;
    // The third argument is true here, so the new mask starts with the stored content instead of
    // empty.
    DataChannel* mask = f.ws.SelectionForEdit(out, true, true);
    ASSERT_TRUE(mask);
    EXPECT_NE(out->Id(), storedId);
    EXPECT_FALSE(out->IsStored());
    EXPECT_EQ(out->Name(), "Selection 1");
    EXPECT_EQ(f.ws.ActiveSelectionId(), out->Id());
    uint8_t v = 0;
    getData(*mask, IRect(IPoint{2, 2}, ISize(1, 1)), &v, 1);
    EXPECT_EQ(v, 255) << "the copy keeps the content";
    const uint8_t zero = 0;
    // Clears the copy, so that a mask shared with the stored selection would show: the last read
    // would then give 0 instead of 255.
    mask->fillRect(IRect(IPoint{0, 0}, ISize(8, 8)), &zero);
    f.ws.CommitTransaction();
    const Selection::ptr_t& storedNow = f.ws.Document()->FindSelection(storedId, false);
    ASSERT_TRUE(storedNow);
    EXPECT_TRUE(storedNow->IsStored());
    EXPECT_EQ(storedNow.get(), storedBefore) << "the stored selection is not even detached";
    getData(*storedNow->Mask(), IRect(IPoint{2, 2}, ISize(1, 1)), &v, 1);
    EXPECT_EQ(v, 255);
}

// Without activation the call reuses the document's unstored selection, so the id stays the same.
// With the third argument false its mask is replaced by an empty one, which the cancel must take
// back.
TEST(WorkSpaceEdits, SelectionForEditWithoutActivateEmitsNothing)
{
    DocumentData::ptr_t d = sampleDocument();
    Selection::ptr_t working(new Selection);
    working->SetName("Working");
    Selection::ChannelHandle m(new DataChannel(ISize(64, 32), TypeU8));
    const uint8_t full = 255;
    m->fillRect(IRect(IPoint{0, 0}, ISize(64, 32)), &full);
    working->SetMask(m);
    const std::uint32_t id = d->InsertSelection(working, 0, 0);
    Fixture f(d);
    ASSERT_EQ(f.ws.ActiveSelectionId(), 0u);
    f.ws.BeginTransaction("Shape", "", 0x06);
    Selection::ptr_t out;
    DataChannel* mask = f.ws.SelectionForEdit(out, false, false);
    ASSERT_TRUE(mask);
    EXPECT_EQ(out->Id(), id);
    // Starts at 1, so that a read that wrote nothing could not pass for the expected 0.
    uint8_t v = 1;
    getData(*mask, IRect(IPoint{5, 5}, ISize(1, 1)), &v, 1);
    EXPECT_EQ(v, 0) << "a fresh empty mask";
    EXPECT_EQ(f.changes.count(), 0);
    EXPECT_EQ(f.ws.ActiveSelectionId(), 0u);
    f.ws.CancelTransaction();
    getData(*f.ws.Document()->FindSelection(id, false)->Mask(), IRect(IPoint{5, 5}, ISize(1, 1)), &v, 1);
    EXPECT_EQ(v, 255) << "the cancel brings the old mask back";
}

TEST(WorkSpaceEdits, SetActiveSelectionOfTheActiveIdDoesNothing)
{
    DocumentData::ptr_t d = sampleDocument();
    Selection::ptr_t s(new Selection);
    const std::uint32_t id = d->InsertSelection(s, 0, 0);
    // The active id is in the document before it is attached, so the first call below repeats a
    // value the workspace already has.
    d->SetActiveSelection(id);
    Fixture f(d);
    f.ws.SetActiveSelection(id);
    EXPECT_EQ(f.changes.count(), 0);
    // Outside a transaction the document is left alone until the next commit.
    f.ws.SetActiveSelection(0);
    EXPECT_EQ(f.ws.ActiveSelectionId(), 0u);
    EXPECT_EQ(f.ws.PreviousSelectionId(), id);
    EXPECT_EQ(f.ws.Document()->ActiveSelectionId(), id);
    ASSERT_EQ(f.changes.count(), 1);
    EXPECT_TRUE(has(f.lastMask(), 0x120600)) << std::hex << f.lastMask();
    f.ws.BeginTransaction("Any", "", 0x05);
    // A real edit is needed here: a commit with nothing edited would keep the old document, and
    // the new active id would not reach it.
    f.ws.LayerPixelsForEdit(1, 0);
    f.ws.CommitTransaction();
    EXPECT_EQ(f.ws.Document()->ActiveSelectionId(), 0u);
}

TEST(WorkSpaceEdits, GuidesAreStoredInTheMetadata)
{
    Fixture f;
    f.ws.BeginTransaction("New Guide", "", 0x05);
    f.ws.SetGuides({{10, 20, 0}, {30, 40, 90}});
    f.ws.CommitTransaction();
    const MetaDataSection::ptr_t& section = f.ws.Document()->FindMetaSection("/ZENFA");
    ASSERT_TRUE(section);
    // A guide is written as x:y:angle and ended by a semicolon, in the order given, so two guides
    // make two such groups in one string.
    EXPECT_EQ(section->GetValue("Guidelines").toString(), "10:20:0;30:40:90;");
    EXPECT_FALSE(f.original->FindMetaSection("/ZENFA")) << "the before-state keeps its metadata";
    std::vector<DataView::GuideLine> guides;
    f.ws.GetGuides(guides);
    ASSERT_EQ(guides.size(), 2u);
    EXPECT_EQ(guides[1].x, 30);
    EXPECT_EQ(guides[1].angle, 90);

    f.ws.BeginTransaction("Delete Guides", "", 0x05);
    f.ws.SetGuides({});
    f.ws.CommitTransaction();
    EXPECT_FALSE(f.ws.Document()->FindMetaSection("/ZENFA")) << "the empty section is removed";
    guides.clear();
    f.ws.GetGuides(guides);
    EXPECT_TRUE(guides.empty());
}

TEST(WorkSpaceEdits, GuidesSkipMalformedParts)
{
    Fixture f;
    f.ws.BeginTransaction("Edit", "", 0x05);
    DocumentData::ptr_t* doc = f.ws.DocumentForEdit();
    // The test writes the metadata itself, so it must detach the document first; otherwise the
    // state from before the transaction would change too.
    Scriptable::DetachForWrite(*doc);
    (*doc)->GetMetaSection("/ZENFA")->SetValue("Guidelines", "x;10:20:0;;1:2;3:4:190;");
    (*doc)->GetMetaSection("/ZENFA")->SetValue("Other", 1);
    std::vector<DataView::GuideLine> guides;
    f.ws.GetGuides(guides);
    // Of the five parts, "x", the empty one and "1:2" are skipped and do not stop the reading;
    // 10:20:0 and 3:4:190 remain.
    ASSERT_EQ(guides.size(), 2u);
    // Angles are brought into a half-turn range on reading: 190 - 360 = -170.
    EXPECT_EQ(guides[1].angle, -170);
    // Removing the guides keeps a section that holds something else.
    f.ws.SetGuides({});
    ASSERT_TRUE(f.ws.Document()->FindMetaSection("/ZENFA"));
    EXPECT_FALSE(f.ws.Document()->FindMetaSection("/ZENFA")->HasKey("Guidelines"));
    f.ws.CommitTransaction();
}

// The next number is one more than the largest found in the layer names, whatever the word before
// it: "Photo 7" and "Layer 3" give 8. "Layer 4 copy 2" gives 5, blanks at the end do no harm, and
// names without a number start at 1.
TEST(WorkSpaceEdits, NewNamesFollowTheLargestNumber)
{
    struct Case {
        std::vector<const char*> names;
        const char* expected;
    };
    const Case cases[] = {
        {{"Layer 2 copy", "Layer 9"}, "Layer 10"},
        {{"Background", "Sky"}, "Layer 1"},
        {{"Photo 7", "Layer 3"}, "Layer 8"},
        {{"Layer 4 copy 2"}, "Layer 5"},
        {{"Layer 12  "}, "Layer 13"},
    };
    for (const Case& c : cases) {
        DocumentData::ptr_t d(new DocumentData);
        d->SetSize(ISize(8, 8));
        std::uint32_t id = 1;
        for (const char* n : c.names) {
            Layer::ptr_t l = rasterLayer(id++, n, ISize(8, 8), 0);
            d->InsertLayer(l, 0, 0, 0);
        }
        Layer::ptr_t group(new LayerGroup);
        // Each case also has this group. In the case with "Background" and "Sky" the answer is
        // still "Layer 1", so the 4 of the group does not count for layers.
        group->SetName("Group 4");
        d->InsertLayer(group, 0, 0, 0);
        Fixture f(d);
        EXPECT_EQ(f.ws.NewLayerName(true), c.expected);
        EXPECT_EQ(f.ws.NewLayerName(false), "Group 5") << "groups are counted apart";
    }
}

TEST(WorkSpaceEdits, AttachingNamesUnnamedLayers)
{
    DocumentData::ptr_t d = sampleDocument();
    Layer::ptr_t unnamed = rasterLayer(3, "", ISize(4, 4), 0);
    d->InsertLayer(unnamed, 0, 0, 0);
    Fixture f(d);
    // Two things give 3 here: it is the layer's id and also one more than the number in "Layer 2".
    EXPECT_EQ(f.ws.Document()->FindLayer(3)->Name(), "Layer 3");
    EXPECT_TRUE(unnamed->Name().isEmpty()) << "the caller's object is not written";
}

TEST(WorkSpaceEditsDeathTest, WritingOutsideATransactionIsFatal)
{
    // In this style googletest starts the test binary again for the death check instead of going
    // on in a plain fork, which matters because a workspace brings threads with it.
    testing::FLAGS_gtest_death_test_style = "threadsafe";
    // The fixture is built inside the statement, so it belongs to the process that is meant to
    // die. The text is a pattern that has to be found in that process's error output.
    EXPECT_DEATH(
        {
            Fixture f;
            f.ws.LayerPixelsForEdit(2, 0);
        },
        "Attempt change document outside transaction");
}

// ---- Thumbnails ---------------------------------------------------------------------------

TEST(WorkSpaceThumbnails, ALayerThumbnailIsMadeAndStored)
{
    // Thumbnails are off, so the graph queues no requests of its own and the single signal counted
    // below comes from the one pushed here.
    Fixture f(sampleDocument(), false);
    f.settle();
    const DocumentData::ptr_t doc = f.ws.Document();
    // A request is a kind, a document and an id. In these tests kind 0 is a layer, or the document
    // itself with id 0, kind 1 is a layer's mask and kind 2 a selection.
    f.ws.ThumbnailRequests().push_back({0, doc.get(), 2});
    f.ws.UpdateThumbnails(doc);
    EXPECT_TRUE(f.ws.ThumbnailRequests().empty());
    // The count is looked at first because wait() waits for a further signal: if the result had
    // already come, it would run for the full 10000 ms and fail.
    ASSERT_TRUE(f.ready.count() == 1 || f.ready.wait(10000));
    EXPECT_EQ(f.ready.first().at(0).toInt(), 0);
    EXPECT_EQ(f.ready.first().at(1).toInt(), 2);
    QImage thumbnail;
    ASSERT_TRUE(doc->FindLayer(2)->GetThumbnail(thumbnail, false, -1));
    // Placed at (4, 4) on the 64 x 32 canvas.
    EXPECT_EQ(thumbnail.size(), QSize(64, 32));
    // (6, 6) lies inside the layer, which covers columns 4 to 19 and rows 4 to 11. (1, 1) lies
    // outside and must stay transparent.
    const QRgb inside = thumbnail.pixel(6, 6);
    EXPECT_EQ(qAlpha(inside), 255);
    EXPECT_EQ(qRed(inside), qBlue(inside));
    // The layer's grey is 200; the bound of 150 leaves room for what drawing the thumbnail does to
    // the value.
    EXPECT_GT(qGray(inside), 150) << "the layer's light gray";
    EXPECT_EQ(qAlpha(thumbnail.pixel(1, 1)), 0);
    EXPECT_TRUE(thumbnail.text(ThumbnailTextKey).startsWith("ShapeCache_"));
}

// Sends eight requests in one go, none of which needs a job. Two targets exist but have no mask,
// and they are answered at once with an empty thumbnail; the other six disappear without a signal.
TEST(WorkSpaceThumbnails, RequestsThatCannotBeServedAreDroppedOrAnsweredAtOnce)
{
    DocumentData::ptr_t d = sampleDocument();
    Layer::ptr_t adjust(new AdjustLayer);
    adjust->SetId(7);
    adjust->SetName("Levels");
    d->InsertLayer(adjust, 0, 0, 0);
    Layer::ptr_t group(new LayerGroup);
    group->SetId(8);
    group->SetName("Group 1");
    d->InsertLayer(group, 0, 0, 0);
    Selection::ptr_t bare(new Selection);
    bare->SetName("Bare");
    bare->SetStored(true);
    const std::uint32_t bareId = d->InsertSelection(bare, 0, 0);
    Fixture f(d, false);
    f.settle();
    const DocumentData::ptr_t doc = f.ws.Document();
    DocumentData::ptr_t gone(new DocumentData);
    auto& requests = f.ws.ThumbnailRequests();
    requests.push_back({0, doc.get(), 7});      // adjustment layer: dropped
    requests.push_back({0, doc.get(), 8});      // group: dropped
    requests.push_back({0, doc.get(), 99});     // no such layer: dropped
    requests.push_back({1, doc.get(), 2});      // no mask: empty thumbnail, announced now
    requests.push_back({0, gone.get(), 2});     // its document dies below: dropped
    requests.push_back({5, doc.get(), 2});      // unknown kind: dropped
    requests.push_back({2, doc.get(), bareId}); // selection without a mask: empty, announced now
    requests.push_back({2, doc.get(), 99});     // no such selection: dropped
    // Destroyed while its request is still queued, so the update has to notice that the document
    // is gone and must not follow the old pointer.
    gone.reset();
    f.ws.UpdateThumbnails(doc);
    EXPECT_TRUE(f.ws.ThumbnailRequests().empty());
    // The two answers come in the order of their requests: the mask of layer 2 first, then the
    // bare selection.
    ASSERT_EQ(f.ready.count(), 2);
    EXPECT_EQ(f.ready.at(0).at(0).toInt(), 1);
    EXPECT_EQ(f.ready.at(0).at(1).toInt(), 2);
    EXPECT_EQ(f.ready.at(1).at(0).toInt(), 2);
    EXPECT_EQ(f.ready.at(1).at(1).toInt(), int(bareId));
    EXPECT_EQ(f.ws.PendingView() & 0x10, 0u);
    QCoreApplication::processEvents();
    EXPECT_EQ(f.ready.count(), 2) << "no job was posted";
}

TEST(WorkSpaceThumbnails, ADocumentRequestOfAnotherStateWaitsBehindACurrentOne)
{
    Fixture f(sampleDocument(), false);
    f.settle();
    const DocumentData::ptr_t doc = f.ws.Document();
    // Held by the test throughout, so these requests are treated as belonging to another state and
    // not to a dead document.
    DocumentData::ptr_t other = sampleDocument();
    auto& requests = f.ws.ThumbnailRequests();
    requests.push_back({0, other.get(), 0});
    f.ws.UpdateThumbnails(doc);
    EXPECT_TRUE(f.ws.ThumbnailRequests().empty()) << "no current request came before: dropped";
    // This request for the current document comes first, and that makes the difference: the
    // document request behind it is kept for later instead of dropped.
    requests.push_back({1, doc.get(), 2});
    requests.push_back({0, other.get(), 0});
    requests.push_back({2, other.get(), 1});
    f.ws.UpdateThumbnails(doc);
    // Three requests went in. The mask request was served, the selection request of the other
    // state was dropped, and the document request of the other state waits.
    ASSERT_EQ(f.ws.ThumbnailRequests().size(), 1u);
    EXPECT_EQ(f.ws.ThumbnailRequests()[0].document.data(), other.get());
    EXPECT_EQ(f.ws.ThumbnailRequests()[0].id, 0u);
}

// Results for one layer arriving out of order: the older one never replaces the newer one in
// the later undo states.
TEST(WorkSpaceThumbnails, AnOlderResultNeverReplacesANewerStampLater)
{
    Fixture f;
    // Three states, each with its own object of layer 2.
    std::vector<DocumentData::ptr_t> states{f.ws.Document()};
    for (int i = 0; i < 2; ++i) {
        f.ws.BeginTransaction("Paint", "", 0);
        // Asking for the pixels gives the new state its own object of layer 2; without it the
        // three states would share one object and there would be nothing to tell apart.
        f.ws.LayerPixelsForEdit(2, 0);
        f.ws.CommitTransaction();
        states.push_back(f.ws.Document());
    }
    Layer* first = states[0]->FindLayer(2).get();
    Layer* last = states[2]->FindLayer(2).get();
    ASSERT_NE(first, last);
    // A key is the stamp made from a document and its layer, and the later state's key counts as
    // the newer one.
    const QString older = ThumbnailKeyForLayer(*states[0], *first);
    const QString newer = ThumbnailKeyForLayer(*states[2], *last);
    QImage red(4, 4, QImage::Format_ARGB32), blue(4, 4, QImage::Format_ARGB32);
    red.fill(Qt::red);
    blue.fill(Qt::blue);

    // The jobs are filled in and handed over by hand, so the test fixes the order of arrival: the
    // result for the newest state comes first.
    ThumbnailJob late;
    late.kind = 0;
    late.document = states[2].get();
    late.target = last;
    late.key = newer;
    late.thumbnail = blue;
    f.ws.SignalFromThumbnailThread(0, &late);

    ThumbnailJob early;
    early.kind = 0;
    early.document = states[0].get();
    early.target = first;
    early.key = older;
    early.thumbnail = red;
    // The result belongs to the oldest state and is also offered to the states after it. It may
    // fill the middle one, which has none, but has to stop at the newest, whose stamp is later.
    f.ws.SignalFromThumbnailThread(0, &early);

    QImage image;
    ASSERT_TRUE(states[1]->FindLayer(2)->GetThumbnail(image, false, -1));
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::red).rgba())
        << "the middle state had none: it takes the older one";
    ASSERT_TRUE(states[2]->FindLayer(2)->GetThumbnail(image, false, -1));
    EXPECT_EQ(image.pixel(0, 0), QColor(Qt::blue).rgba());
    EXPECT_EQ(states[2]->FindLayer(2)->ThumbnailKey(false), newer);
    EXPECT_EQ(f.ready.count(), 2);

    // A dead target is ignored.
    ThumbnailJob dead;
    // Neither document nor target is set, as when both have been destroyed before the result
    // arrives. Nothing is announced, so the count stays at 2.
    dead.kind = 0;
    f.ws.SignalFromThumbnailThread(0, &dead);
    EXPECT_EQ(f.ready.count(), 2);
}

TEST(WorkSpaceThumbnails, ASelectionThumbnailReachesTheLaterStates)
{
    Fixture f(sampleDocument(), false);
    f.ws.BeginTransaction("Select", "", 0x06);
    Selection::ptr_t out;
    f.ws.SelectionForEdit(out, true, false);
    f.ws.CommitTransaction();
    const DocumentData::ptr_t before = f.ws.Document();
    f.ws.BeginTransaction("Paint", "", 0);
    // This edits layer 2 only, so the selection is not detached and both states hold the same
    // object, which the check below confirms.
    f.ws.LayerPixelsForEdit(2, 0);
    f.ws.CommitTransaction();
    const DocumentData::ptr_t after = f.ws.Document();
    ASSERT_EQ(before->FindSelection(out->Id(), false).get(), after->FindSelection(out->Id(), false).get());
    f.settle();
    // The request names the earlier state while the update runs for the later one. The thumbnail
    // is stored on the shared selection object, so it can be read from either.
    f.ws.ThumbnailRequests().push_back({2, before.get(), out->Id()});
    f.ws.UpdateThumbnails(after);
    ASSERT_TRUE(f.ready.count() == 1 || f.ready.wait(10000));
    EXPECT_EQ(f.ready.first().at(0).toInt(), 2);
    QImage image;
    EXPECT_TRUE(after->FindSelection(out->Id(), false)->GetThumbnail(image, -1));
    EXPECT_EQ(image.size(), QSize(64, 32));
}

// The whole road: attaching a document with thumbnails on, the render graph validates, and the
// document's and the layers' thumbnails are made from its levels.
TEST(WorkSpaceThumbnails, AValidatedGraphGivesTheDocumentItsThumbnails)
{
    Fixture f;
    f.ws.ImagePyramid(2);
    const DocumentData::ptr_t doc = f.ws.Document();
    // Up to 200 rounds of 50 ms, about 10 seconds in all. A signal ends a round early, and the
    // loop stops once the root has a thumbnail, since the layers' results may come before the
    // document's.
    for (int i = 0; i < 200 && doc->Root()->Thumbnails(false).empty(); ++i)
        f.ready.wait(50);
    QImage image;
    ASSERT_TRUE(doc->Root()->GetThumbnail(image, false, -1));
    EXPECT_EQ(image.size(), QSize(64, 32));
    // (30, 20) lies outside layer 2, which ends at (19, 11), so the opaque pixel can only come
    // from the background.
    EXPECT_EQ(qAlpha(image.pixel(30, 20)), 255) << "the background layer covers the canvas";
    bool documentAnnounced = false;
    // The whole record is searched for kind 0 with id 0, because the order in which the document
    // and its layers are announced is not fixed.
    for (const QList<QVariant>& args : f.ready)
        documentAnnounced = documentAnnounced || (args.at(0).toInt() == 0 && args.at(1).toInt() == 0);
    EXPECT_TRUE(documentAnnounced);
}

// ---- Merged image -------------------------------------------------------------------------

namespace {

// Like pixel(), but at a chosen point, which in a merged image is a canvas position.
uint8_t greyAt(const PixelPlane& plane, IPoint at)
{
    uint8_t v = 0;
    getData(*plane.channel(ChannelGray), IRect(at, ISize(1, 1)), &v, 1);
    return v;
}

} // namespace

// The merged image is the whole document composited at its size, the image pyramid's level 0,
// and follows the edits that a synchronous validation brings in.
TEST(WorkSpaceMerged, TheMergedImageIsTheCompositeAtDocumentSize)
{
    Fixture f;
    const PixelPlane merged = f.ws.GetMergedImage(2);
    ASSERT_EQ(merged.size(), ISize(64, 32));
    EXPECT_EQ(greyAt(merged, {0, 0}), 10) << "the background alone";
    EXPECT_EQ(greyAt(merged, {4, 4}), 200) << "layer 2's first pixel";
    // Layer 2 starts at (4, 4) and is 16 x 8, so its last pixel is at (4 + 16 - 1, 4 + 8 - 1) =
    // (19, 11), and column 20 already shows the background.
    EXPECT_EQ(greyAt(merged, {19, 11}), 200) << "layer 2's last pixel";
    EXPECT_EQ(greyAt(merged, {20, 11}), 10);
    // The opaque background covers the canvas, so all 64 * 32 = 2048 alpha bytes are 255.
    EXPECT_EQ(vftest::contents(merged.channel(ChannelAlpha)), std::vector<uint8_t>(64 * 32, 255));
    // Read after GetMergedImage(2) has brought the graph up to date, so both sides show the same
    // state of the document.
    const PixelPlane level0(f.ws.ImagePyramid(0)->level(0));
    ASSERT_EQ(level0.size(), merged.size());
    for (uint32_t id : {uint32_t(ChannelGray), uint32_t(ChannelAlpha)})
        EXPECT_EQ(vftest::contents(merged.channel(id)), vftest::contents(level0.channel(id))) << id;

    f.ws.BeginTransaction("Paint", "", 0x06);
    ASSERT_NO_FATAL_FAILURE(paintLayer2(f.ws, 99));
    RectList painted;
    // The rectangle is the whole canvas and so covers more than the 16 x 8 layer, which does no
    // harm here: the pixels outside it keep their values.
    painted.unite(IRect(IPoint{0, 0}, ISize(64, 32)));
    // paintLayer2 writes straight into the plane, so the changed area and channels have to be
    // reported for the graph to composite them again.
    f.ws.InvalidateLayerRect(2, GraySet, painted, true);
    f.ws.CommitTransaction();
    const PixelPlane& after = f.ws.GetMergedImage(2);
    ASSERT_EQ(after.size(), ISize(64, 32));
    EXPECT_EQ(greyAt(after, {4, 4}), 99);
    EXPECT_EQ(greyAt(after, {0, 0}), 10);
}
