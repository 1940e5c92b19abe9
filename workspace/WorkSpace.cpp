/*
 * Holds the current document and moves it between undo states, keeping the render graph, the view,
 * the thumbnails and the image window in step. An edit runs from BeginTransaction to
 * CommitTransaction or CancelTransaction, while undo and redo go through stepHistory; these paths
 * end in ApplyChanges, which turns a mask of change bits into updates and one signal. Work that
 * cannot be done yet waits in m_pendingChanges (change bits) or m_pendingView (1 image, 2
 * selection overlay, 0x10 thumbnails). SG_Validated takes up the latter when the graph reports a
 * finished document.
 */
#include "workspace/WorkSpace.h"

#include "document/DocumentLog.h"
#include "workspace/ViewportLink.h"

#include <QCoreApplication>
#include <QMetaType>
#include <QThread>

#include <algorithm>
#include <bitset>

namespace Zenfa::Document {

namespace {

// The resolution as the document stores it (single precision), widened for the comparison.
bool resolutionDiffers(const DocumentData& a, const DocumentData& b)
{
    // Rounding both sides to float first hides differences the document cannot store: 72.000001
    // and 72 become the same float. From 16 upwards neighbouring floats are more than 1e-6 apart,
    // so there any stored difference counts.
    const auto ra = a.Resolution();
    const auto rb = b.Resolution();
    return std::abs(double(float(ra.first)) - double(float(rb.first))) > 1e-6 ||
           std::abs(double(float(ra.second)) - double(float(rb.second))) > 1e-6;
}

bool guidesSectionDiffers(const DocumentData& a, const DocumentData& b)
{
    // Compares the section objects, not their contents: a section rewritten with equal guides
    // counts as a change, and two null results count as equal.
    return a.FindMetaSection("/ZENFA").get() != b.FindMetaSection("/ZENFA").get();
}

// The change bits for a move between two states that the window shows outside the image: the
// rulers' resolution (0x800000) and the guides (0x1000000).
std::uint32_t windowChangeBits(const DocumentData& a, const DocumentData& b)
{
    std::uint32_t bits = 0;
    if (resolutionDiffers(a, b))
        bits |= 0x800000;
    if (guidesSectionDiffers(a, b))
        bits |= 0x1000000;
    return bits;
}

void registerMetaTypes()
{
    // The static initialiser runs the registration once, however many workspaces are created. Qt
    // needs these types registered to carry them as arguments of queued signals between threads.
    static const bool done = [] {
        qRegisterMetaType<Zenfa::IPoint>("Zenfa::IPoint");
        qRegisterMetaType<DocumentData::ptr_t>("Zenfa::Document::DocumentData::ptr_t");
        qRegisterMetaType<const DocumentData*>("const Zenfa::Document::DocumentData*");
        return true;
    }();
    (void)done;
}

} // namespace

WorkSpace::WorkSpace(QThread::Priority renderPriority, bool thumbnails, QObject* parent)
    : QObject(parent), m_renderComposite(thumbnails), m_viewportLink(std::make_unique<ViewportLink>()),
      m_navigatorLink(std::make_unique<ViewportLink>())
{
    registerMetaTypes();
    m_renderGraph.reset(new Detail::cSceneGraph(renderPriority, thumbnails ? 1u : 0u));
    m_thumbnails.reset(new Detail::ThumbnailThread);
    m_thumbnails->StartThread(this, &WorkSpace::SignalFromThumbnailThread, false, QThread::LowPriority);
    connect(m_renderGraph.get(), &Detail::cSceneGraph::Validated, this, &WorkSpace::SG_Validated);
}

WorkSpace::~WorkSpace()
{
    // Both threads are stopped before either object is destroyed, so neither still runs while the
    // other goes away.
    m_thumbnails->StopThread();
    m_renderGraph->StopThread();
    m_thumbnails.reset();
    m_renderGraph.reset();
    disconnect(this, nullptr, this, nullptr);
}

void WorkSpace::assertMainThread() const
{
    // The document's plain fields are changed in place, without locks: only this thread may.
    Q_ASSERT_X(QThread::currentThread() == thread(), "WorkSpace", "used outside the workspace's thread");
}

void WorkSpace::CheckTransaction() const
{
    // qFatal ends the program, so this is a hard precondition for code that changes the document,
    // not an error to recover from.
    if (!m_undoTree.StepOpen())
        qFatal("Attempt change document outside transaction\n");
}

void WorkSpace::takeSelectionFields(const DocumentData& document)
{
    // The reverse of the write-back in CommitTransaction. m_previousSelectionId is not covered;
    // both callers set it to 0 themselves.
    m_selectionState = document.GetLayerSelection();
    m_activeSelectionId = document.ActiveSelectionId();
    m_selectionGroups = document.IdSets();
}

// ---- Busy state --------------------------------------------------------------------------

std::uint32_t WorkSpace::BusyState() const
{
    if (m_busyStack.empty())
        return 0;
    // The oldest entry with bit 0x01 wins over newer ones; without such an entry the newest
    // counts. A stack of 0x02, 0x05, 0x04 gives 0x05, and 0x02, 0x04 gives 0x04.
    for (std::uint32_t flags : m_busyStack) {
        if (flags & 0x01)
            return flags;
    }
    return m_busyStack.back();
}

void WorkSpace::UpdateBusyState(bool push, std::uint32_t flags)
{
    // Taken before the stack changes, so that the signal goes out only when the visible state
    // differs: pushing 0x04 on top of 0x05 leaves 0x05 and emits nothing.
    const std::uint32_t before = BusyState();
    if (push) {
        m_busyStack.push_back(flags);
    } else {
        if (m_busyStack.empty())
            return;
        // The newest entry with these flags goes; without one (or for 0), the newest entry.
        const auto it =
            flags == 0 ? m_busyStack.rend() : std::find(m_busyStack.rbegin(), m_busyStack.rend(), flags);
        // The search runs backwards, and a reverse iterator's base lies one element behind it;
        // hence the step by std::next before erasing.
        if (it == m_busyStack.rend())
            m_busyStack.pop_back();
        else
            m_busyStack.erase(std::next(it).base());
    }
    if (BusyState() != before)
        emit WorkSpaceBusyChanged();
}

// ---- Transactions ------------------------------------------------------------------------

void WorkSpace::BeginTransaction(const QString& name, const QString& icon, std::uint32_t flags)
{
    assertMainThread();
    UndoRedo::Branch entry;
    // The state before the edit, kept in the undo entry.
    entry.Snapshot = m_document;
    entry.Name = name;
    entry.Icon = icon;
    entry.Kind = UndoRedo::Step;
    // Bit 0x20 is meant for the undo tree alone and is removed from the busy flags: 0x25 pushes
    // 0x05. The entry pushed here is popped by the matching commit or cancel, on their early
    // returns too.
    m_undoTree.BeginStep(entry, (flags & 0x20) != 0);
    UpdateBusyState(true, flags & ~std::uint32_t(0x20));
}

void WorkSpace::CommitTransaction()
{
    assertMainThread();
    // A commit without an open step (after a second BeginTransaction) only ends its busy entry.
    if (!m_undoTree.StepOpen()) {
        UpdateBusyState(false, 0);
        return;
    }
    m_undoTree.CommitStep(m_document);
    if (m_document) {
        DocumentData& d = *m_document;
        // The selection lives in the workspace during the step and is written into the document
        // now, where takeSelectionFields finds it after a later undo or redo. Fields that already
        // agree are left alone.
        if (d.GetLayerSelection() != m_selectionState)
            d.SetLayerSelection(m_selectionState);
        if (d.ActiveSelectionId() != m_activeSelectionId)
            d.SetActiveSelectionId(m_activeSelectionId);
        if (d.IdSets() != m_selectionGroups)
            d.IdSets() = m_selectionGroups;
    }
    // 0x4000 leads ApplyChanges into its immediate branch, so the changes deferred during the step
    // are applied here as well.
    ApplyChanges(0x4000);
    // In any other graph state the thumbnails are left to SG_Validated.
    if (graphState() == 4)
        UpdateThumbnails(m_document);
    else
        m_pendingView |= 0x10;
    UpdateBusyState(false, 0);
}

void WorkSpace::CancelTransaction()
{
    assertMainThread();
    if (!m_undoTree.StepOpen()) {
        UpdateBusyState(false, 0);
        return;
    }
    // Keeps the edited document alive past the revert, for the pointer test and for
    // windowChangeBits.
    const DocumentData::ptr_t old = m_document;
    m_undoTree.RevertStep(m_document);
    if (m_document == old) {
        // Nothing was detached for writing: nothing to undo.
        if (m_pendingView & 0x10)
            UpdateThumbnails(old);
    } else {
        std::uint32_t mask = 0x14011;
        if (m_imageWindow && m_document && old)
            mask |= windowChangeBits(*m_document, *old);
        if (m_document) {
            // The selection must follow the restored document; otherwise the next commit would
            // write the abandoned selection into it.
            takeSelectionFields(*m_document);
        } else {
            m_selectionState.Clear();
            m_activeSelectionId = 0;
            m_selectionGroups.clear();
        }
        m_previousSelectionId = 0;
        ApplyChanges(mask);
    }
    UpdateBusyState(false, 0);
}

// ---- Changes -----------------------------------------------------------------------------

void WorkSpace::ApplyChanges(std::uint32_t mask)
{
    assertMainThread();
    // The two window bits are dealt with at once and taken out of the mask, so they are not
    // deferred. A mask with nothing else ends at the zero test below, without a signal.
    if (mask & 0x800000) {
        mask &= ~std::uint32_t(0x800000);
        if (m_imageWindow)
            SyncRulerResolution();
    }
    if (mask & 0x1000000) {
        mask &= ~std::uint32_t(0x1000000);
        if (m_imageWindow) {
            std::vector<DataView::GuideLine> guides;
            GetGuides(guides);
            windowSetGuides(guides);
        }
    }
    if (mask == 0)
        return;
    if (mask & 0x4000) {
        if (mask & 0x10)
            mask |= 0x7E0;
        // 0x4000 always brings 0x100000, the mark for immediate work. 0x8000 is added only when
        // the undo tree stands on another node than last time, so a call from SetUndoLimit that
        // leaves the node unchanged goes without it.
        const int node = m_undoTree.CurrentNode()->Id;
        if (node == m_lastUndoNode) {
            mask |= 0x100000;
        } else {
            m_lastUndoNode = node;
            mask |= 0x108000;
        }
    }
    const std::int32_t tag = m_document ? m_document->tag() : 0;
    if (tag != m_lastDocumentTag) {
        m_lastDocumentTag = tag;
        mask |= 0x20000;
    }
    std::uint32_t acc = m_pendingChanges | mask;
    // 0x4 asks for the whole image and 0x8 for the selection overlay alone. If the graph is not in
    // state 4, the shift stores them as pending view bits: 0x4 becomes 1, 0x8 becomes 2.
    auto refresh = [this](std::uint32_t bits) {
        if (!(bits & 0xC))
            return;
        UpdateViewChannels(true);
        if (graphState() == 4) {
            if (bits & 0x4)
                RefreshView();
            else
                RefreshSelectionOverlay();
        } else {
            m_pendingView |= (bits >> 2) & 3;
        }
    };
    if (!(mask & 0x100000)) {
        // Deferred: collect, and with 0x200000 bring the graph and the view up to date now.
        m_pendingChanges = acc;
        if (!(acc & 0x200000))
            return;
        if (acc & 0x3) {
            // The deferred levels are the immediate ones below plus 8: 10, 12 and 9 against 2, 4
            // and 1. 0x2 takes precedence over 0x80000, so 0x80001 gives 12 but 0x80003 gives 10.
            const int level = (acc & 0x2) ? 10 : (acc & 0x80000) ? 12 : 9;
            const std::uint32_t bits = graphRebuild(level);
            acc |= bits;
            // Bits reported by the rebuild are also kept pending, so that the signal of the next
            // immediate call still carries them.
            m_pendingChanges |= bits;
        }
        refresh(acc);
        // The rebuild is done, so its bits go and the next immediate call does not repeat it for
        // them. The others, such as 0x4, stay for the signal.
        m_pendingChanges &= ~std::uint32_t(0x1 | 0x2 | 0x80000 | 0x200000);
        return;
    }
    // The collected bits live on in acc.
    m_pendingChanges = 0;
    if (acc & 0x3) {
        const int level = (acc & 0x2) ? 2 : (acc & 0x80000) ? 4 : 1;
        acc |= graphRebuild(level);
    }
    // The layers are committed after the rebuild above, and the signal comes last, when graph and
    // view have been brought up to date or marked pending.
    if (acc & 0x4000) {
        graphCommitLayers();
        if (m_imageWindow)
            UpdateLayerBounds(LayerSelectionState());
    }
    refresh(acc);
    // No tool or filter object exists in this build to pass the bits on to.
    emit WorkSpaceChanges(int(acc));
}

// ---- Undo --------------------------------------------------------------------------------

void WorkSpace::SetUndoLimit(int n)
{
    m_undoTree.SetLimit(n);
    // Emits WorkSpaceChanges although the document stays the same, so that listeners can ask
    // CanUndo and CanRedo again.
    ApplyChanges(0x4000);
}

bool WorkSpace::CanUndo() const
{
    // Only the result matters here; the target is looked up without moving the position.
    int id = 0, branch = -1;
    return m_undoTree.UndoTarget(id, branch);
}

bool WorkSpace::CanRedo() const
{
    int id = 0, branch = -1;
    return m_undoTree.RedoTarget(id, branch);
}

void WorkSpace::Undo()
{
    stepHistory(false);
}

void WorkSpace::Redo()
{
    stepHistory(true);
}

void WorkSpace::stepHistory(bool redo)
{
    UpdateBusyState(true, 0x05);
    int id = 0, branch = -1;
    const bool found = redo ? m_undoTree.RedoTarget(id, branch) : m_undoTree.UndoTarget(id, branch);
    // Without a target, or if the position cannot be set, 0x4001 still has the graph rebuilt and
    // the signal sent for the unchanged document.
    if (found && m_undoTree.SetPosition(id, branch))
        ApplyUndoPosition();
    else
        ApplyChanges(0x4001);
    UpdateBusyState(false, 0);
}

void WorkSpace::ApplyUndoPosition()
{
    assertMainThread();
    const DocumentData::ptr_t state = m_undoTree.CurrentSnapshot();
    std::uint32_t mask = 0x4010;
    if (state != m_document) {
        // Has to come before the assignment below, while m_document is still the state being left.
        if (state && m_document)
            mask |= windowChangeBits(*state, *m_document);
        m_document = state;
        // With 0x80000 still pending, the workspace keeps its own selection fields and only a
        // rebuild is requested.
        if (m_pendingChanges & 0x80000) {
            mask |= 0x1;
        } else {
            // Read before takeSelectionFields overwrites it; the comparison decides whether the
            // working channels must change too.
            const std::int32_t oldMode = m_selectionState.auxValue;
            if (m_document)
                takeSelectionFields(*m_document);
            m_previousSelectionId = 0;
            if (m_selectionState.auxValue == oldMode) {
                mask |= 0x1;
            } else {
                const std::vector<std::uint32_t>& ids = m_selectionState.selectedIds;
                const bool single = ids.size() == 1;
                ChannelSet channels = 0;
                // With a nonzero mode and one selected layer the mask channel becomes the working
                // channel. Otherwise a single working channel is widened to all channels of the
                // document, and in the remaining cases 0 is passed on.
                if (m_selectionState.auxValue != 0 && single)
                    channels = DataStorage::channelBit(DataStorage::ChannelMask);
                else if (std::bitset<32>(graphWorkingChannels()).count() == 1 && m_document)
                    channels = m_document->Channels();
                if (single && ids.front() != 0 && m_document)
                    graphSetWorkingLayer(m_document->FindLayer(ids.front()).get(),
                                         m_selectionState.auxValue != 0, false);
                graphChangeWorkingChannels(channels);
                // Read back from the graph after the change, so that the view follows what the
                // graph has set, not what was requested.
                m_viewChannels = graphWorkingChannels();
                // Asks for a rebuild (0x1) and an image refresh (0x4); 0x40 and 0x80 would come
                // anyway, since ApplyChanges adds 0x7E0 for 0x4010.
                mask |= 0xC5;
            }
        }
    }
    // A state whose root layer has no thumbnails gets them queued, and the pending bit lets
    // SG_Validated update them.
    if (m_document && m_document->Root() && m_document->Root()->Thumbnails(false).empty()) {
        graphQueueLayerThumbnails(m_document, 0, -4);
        m_pendingView |= 0x10;
    }
    ApplyChanges(mask);
}

// ---- Slots -------------------------------------------------------------------------------

void WorkSpace::EmitRemove_NIG_Filter()
{
    // No filter object is attached in this build.
}

void WorkSpace::SG_Validated(const DocumentData* document)
{
    // An image refresh takes precedence: with both bits pending, the overlay is not refreshed
    // separately.
    if (m_pendingView & 1)
        RefreshView();
    else if (m_pendingView & 2)
        RefreshSelectionOverlay();
    // While a step is open the thumbnails wait; the commit or cancel that closes it sees to them.
    if ((m_pendingView & 0x10) && !m_undoTree.StepOpen()) {
        // The graph may report a document other than the current one; the thumbnails are then
        // updated from the reported one.
        if (document && document == m_document.get())
            UpdateThumbnails(m_document);
        else
            UpdateThumbnails(DocumentData::ptr_t(const_cast<DocumentData*>(document)));
    }
}

} // namespace Zenfa::Document
