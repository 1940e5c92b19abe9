/*
 * Keeps the rendered picture of a document as a set of levels and brings it up to date after
 * edits. Change notices mark node, selection or working regions dirty and call RequestValidation,
 * which queues a Validate; that gathers the nodes' changes into m_levels, refreshes the selection
 * and working pyramids, and renders one level, either on the worker through PrepareJob and DoWork
 * or directly on the calling thread. DoWork passes finished regions to SignalFromWorkThread, which
 * copies them into m_imagePyramid and closes the job by setting m_jobPasses to -1. Requests that
 * meet a running job are counted in m_restartRequests and answered by a new validation when it
 * ends. Operations that replace nodes or levels stop the worker or wait for it, and hold a
 * StructuralScope meanwhile.
 */
#include "document/SceneGraph.h"

#include "document/AdjustLayer.h"

#include "document/DocumentLog.h"
#include "document/RenderGraphBuild.h"
#include "document/RenderNodes.h"
#include "document/SceneGraphLevels.h"
#include "pixels/DataChannel.h"
#include "pixels/LayerTransform.h"
#include "pixels/PixelPlane_ops.h"
#include "pixels/PlanePyramid.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Zenfa::Document::Detail {

using DataStorage::channelBit;

namespace {

constexpr ChannelSet kAlphaBit = channelBit(DataStorage::ChannelAlpha);
constexpr ChannelSet kMaskBit = channelBit(DataStorage::ChannelMask);
constexpr ChannelSet kSelectionBit = channelBit(DataStorage::ChannelSelection);
// Bits 13 to 16. Without a colour channel in the set, SetWorkingChannels accepts exactly one of
// these.
constexpr ChannelSet kExtraClasses = 0x1E000;
// The two anchor flags are combined with a neighbour's layer id to form an anchor's id: this one
// for an anchor standing directly before that layer in its list, kAnchorTop for one appended after
// the last layer. The ids can be told from layer ids as long as those leave the top two bits
// clear.
constexpr std::uint32_t kAnchorBelow = 0x40000000u;
constexpr std::uint32_t kAnchorTop = 0x80000000u;
// Must stay a power of two, because onTileGrid tests with the mask kTile - 1.
constexpr int kTile = 64;

// An empty plane returned for "no merged image".
const PixelPlane& emptyPlane()
{
    static const PixelPlane plane;
    return plane;
}

RectList listOf(const IRect& r)
{
    RectList l;
    if (!r.isEmpty())
        l.unite(r);
    return l;
}

// Plain integer division rounds toward zero, which would move negative coordinates inward. Here -1
// with d = 64 gives -((1 + 63) / 64) = -1, not 0. d must be positive.
int floorDiv(int v, int d)
{
    return v >= 0 ? v / d : -((-v + d - 1) / d);
}

// The counterpart of floorDiv, rounding up: 65 with d = 64 gives 128 / 64 = 2, and -65 gives -(65
// / 64) = -1.
int ceilDiv(int v, int d)
{
    return v >= 0 ? (v + d - 1) / d : -((-v) / d);
}

// With a grid of 64, the edges (-1, 10, 65, 128) become (-64, 0, 128, 128): an edge already on the
// grid stays, the others move outward. An empty rectangle is returned as it is, since widening it
// could give it an area.
IRect alignOutward(const IRect& r, int grid)
{
    if (r.isEmpty())
        return r;
    return {floorDiv(r.left, grid) * grid, floorDiv(r.top, grid) * grid, ceilDiv(r.right, grid) * grid,
            ceilDiv(r.bottom, grid) * grid};
}

// A level-0 rectangle at the level, rounding outward.
IRect toLevel(const IRect& r, int level)
{
    if (r.isEmpty() || level <= 0)
        return r;
    // One pixel at the level spans d level-0 pixels. At level 2, d is 4, so a span from 5 to 9
    // becomes 1 to 3 and still covers both partly touched pixels.
    const int d = 1 << level;
    return {floorDiv(r.left, d), floorDiv(r.top, d), ceilDiv(r.right, d), ceilDiv(r.bottom, d)};
}

IRect clipped(IRect r, const IRect& to)
{
    r.left = std::max(r.left, to.left);
    r.top = std::max(r.top, to.top);
    r.right = std::min(r.right, to.right);
    r.bottom = std::min(r.bottom, to.bottom);
    // An intersection without area is returned as the default rectangle, so that crossed edges
    // don't reach later comparisons or list operations.
    if (r.isEmpty())
        return IRect();
    return r;
}

// What lay inside old and lies outside now.
RectList vacated(const IRect& old, const IRect& now)
{
    RectList gone = listOf(old);
    // With now empty there is nothing to take away, and the whole of old counts as vacated.
    if (!gone.isEmpty() && !now.isEmpty())
        gone.subtract(now);
    return gone;
}

// Clears in the pyramid what it showed inside old and no longer shows inside now, and drops that
// from what is still to copy into it.
void clearVacated(DataStorage::DataPyramid& pyramid, const IRect& old, const IRect& now,
                  const PixelFormat& format, RectList& dirty)
{
    // Mere growth vacates nothing: when old lies inside now the list is empty, and both the
    // pyramid and dirty stay untouched.
    const RectList gone = vacated(old, now);
    if (gone.isEmpty())
        return;
    pyramid.fill(gone, nullptr, format);
    for (const IRect& r : gone)
        dirty.subtract(r);
}

bool onTileGrid(const IPoint& p)
{
    // The mask also works for negative offsets: -64 & 63 is 0 and passes, while 32 fails.
    return (p.x & (kTile - 1)) == 0 && (p.y & (kTile - 1)) == 0;
}

PixelFormat documentFormat(const DocumentData& document)
{
    return PixelFormat(document.Channels() & kRenderChannels, document.DataType());
}

bool isAlive(const QPointer<Selection>& s)
{
    // QPointer turns null when the object it watches is destroyed, so a selection deleted
    // elsewhere shows up here as gone.
    return !s.isNull();
}

} // namespace

// Marks a structural operation (one that replaces nodes or levels) for its whole duration: a
// validation or zoom that its waits deliver is deferred until the outermost one has returned.
class cSceneGraph::StructuralScope {
public:
    // Scopes nest, for instance SetupNodes inside Rebuild, so the depth is counted, and the
    // destructor that brings it back to 0 releases what was deferred.
    explicit StructuralScope(cSceneGraph& graph) : m_graph(graph) { ++m_graph.m_structuralDepth; }
    ~StructuralScope()
    {
        if (--m_graph.m_structuralDepth > 0)
            return;
        if (m_graph.m_deferredValidate) {
            m_graph.m_deferredValidate = false;
            // Still marked pending: the deferred call was the one that RequestValidation queued.
            m_graph.m_validatePending = 1;
            m_graph.QueueValidation();
        }
        if (m_graph.m_deferredZoom) {
            m_graph.m_deferredZoom = false;
            // Queued, so that the zoom is handled from the event loop after the operation's
            // callers have returned. If several zooms came in meanwhile, just the last value was
            // kept.
            QMetaObject::invokeMethod(&m_graph, "ViewportZoomed", Qt::QueuedConnection,
                                      Q_ARG(double, m_graph.m_deferredZoomValue));
        }
    }
    StructuralScope(const StructuralScope&) = delete;
    StructuralScope& operator=(const StructuralScope&) = delete;

private:
    cSceneGraph& m_graph;
};

cSceneGraph::cSceneGraph(QThread::Priority priority, std::uint32_t renderComposite)
    : QObject(nullptr), m_renderComposite(renderComposite)
{
    // Mode 1 needs no anchor node, so both anchors start out complete without a layer.
    m_anchors[0].mode = 1;
    m_anchors[1].mode = 1;
    // The queued connection lets QueueValidation return at once, and Validate runs later from the
    // event loop. The overload without arguments is chosen because it keeps the count of queued
    // validations.
    QObject::connect(this, &cSceneGraph::DeferredValidate, this, qOverload<>(&cSceneGraph::Validate),
                     Qt::QueuedConnection);
    StartThread(this, &cSceneGraph::SignalFromWorkThread, false, priority);
}

cSceneGraph::~cSceneGraph()
{
    // The disconnect ends the object's connection to itself, and removePostedEvents then drops
    // calls already waiting in the event queue.
    QObject::disconnect(this, nullptr, this, nullptr);
    QCoreApplication::removePostedEvents(this);
    // A validation that the stop's event processing still delivers does nothing now.
    m_state = StateEmpty;
    // The worker calls into this object: it must be gone before the members are.
    StopThread();
}

// ---- small helpers

ChannelSet cSceneGraph::Level0Channels() const
{
    return m_levels.levelCount() ? m_levels[0].plane.channels(kRenderChannels) : 0;
}

IRect cSceneGraph::Level0Rect() const
{
    return m_levels.levelCount() ? m_levels[0].rect() : IRect();
}

std::uint32_t cSceneGraph::ColourModel(ChannelSet set)
{
    return std::uint32_t(adjustmentColourModel(set));
}

int cSceneGraph::LevelForZoom(double zoom) const
{
    double z = zoom;
    return m_levels.levelForScale(z);
}

IRect cSceneGraph::VisibleRect() const
{
    if (!MainViewport)
        return IRect();
    const DRect v = MainViewport->VisibleImageRect();
    // Written as negated comparisons so that a NaN edge also counts as an empty view and doesn't
    // reach the conversion to int.
    if (!(v.x2 > v.x1) || !(v.y2 > v.y1))
        return IRect();
    // Rounds outward so that partly visible pixels are included: a span from 0.2 to 10.1 becomes 0
    // to 11.
    return IRect(int(std::floor(v.x1)), int(std::floor(v.y1)), int(std::ceil(v.x2)), int(std::ceil(v.y2)));
}

void cSceneGraph::CountRestart()
{
    // The count makes SignalFromWorkThread queue another validation when the job ends.
    m_restartRequests.fetch_add(1);
    // In the second pass the visible part has already been shown, so the rest can be broken off.
    // Stop bit 2 does that while still letting DoWork publish an end; bit 1, set by
    // SetEnabled(false), ends the job without publishing. In the first pass no stop is raised, and
    // the job first finishes the visible part.
    if (m_inSecondPass.load())
        m_stopFlags.fetch_or(2);
}

cBaseNodeSG* cSceneGraph::FindLayerNode(std::uint32_t layerId) const
{
    for (const cBaseNodeSG::ptr_t& node : m_nodes)
        if (cBaseNodeSG* found = node->FindNode(layerId))
            return found;
    return nullptr;
}

// ---- node tree search

namespace {

// The vectors below a node: group children, or a clipping node's clipped run (its base is
// reported separately).
struct ChildView {
    cSceneGraph::NodeList* children = nullptr;
    cBaseNodeSG* base = nullptr;
};

// A leaf gives an empty view. Kind is tested before the cast, and a node whose class doesn't fit
// its Kind is treated as a leaf too.
ChildView childrenOf(cBaseNodeSG& node)
{
    if (node.Kind == cBaseNodeSG::KindGroup)
        if (auto* group = dynamic_cast<cGroupLayerSG*>(&node))
            return {&group->Children, nullptr};
    if (node.Kind == cBaseNodeSG::KindClippingMask)
        if (auto* clip = dynamic_cast<cClippingMaskSG*>(&node))
            return {&clip->Clipped, clip->Base.get()};
    return {};
}

// Searches depth first and leaves in path the steps from the outermost list down to the hit. A
// layer at index 2 of a group that stands at index 4 gives (list, 4), (group children, 2).
bool findPath(std::uint32_t layerId, cSceneGraph::NodeList& list, std::vector<cSceneGraph::PathStep>& path)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        cBaseNodeSG* node = list[i].get();
        if (!node)
            continue;
        const ChildView view = childrenOf(*node);
        const bool clipping = node->Kind == cBaseNodeSG::KindClippingMask;
        // A clipping node isn't matched by its own LayerId; its base is compared instead, in the
        // next test.
        if (!clipping && node->LayerId == layerId) {
            path.push_back({&list, i});
            return true;
        }
        if (clipping && view.base && view.base->LayerId == layerId) {
            // The base renders first inside the clipping node: it stands at the clipping node's place.
            path.push_back({&list, i});
            return true;
        }
        if (view.children) {
            // The step is entered before descending and taken back when nothing is found below, so
            // a failed search leaves path as it was.
            path.push_back({&list, i});
            if (findPath(layerId, *view.children, path))
                return true;
            path.pop_back();
        }
    }
    return false;
}

} // namespace

// The steps hold pointers to the node lists together with indices, so a path is valid just until
// one of those lists is changed. Search again after an insertion or removal.
std::vector<cSceneGraph::PathStep> cSceneGraph::FindNodePath(std::uint32_t layerId, NodeList& list)
{
    std::vector<PathStep> path;
    if (!findPath(layerId, list, path))
        path.clear();
    return path;
}

cBaseNodeSG* cSceneGraph::FindNodeIndex(std::uint32_t layerId, const NodeList& list)
{
    // The cast lets both searches share one routine; the list isn't modified here.
    const std::vector<PathStep> path = FindNodePath(layerId, const_cast<NodeList&>(list));
    if (path.empty())
        return nullptr;
    cBaseNodeSG* node = (*path.back().list)[path.back().index].get();
    // The path of a clipping base ends at its clipping node. Here the base itself is wanted, so it
    // is looked up once more; callers that need the place in the list use FindNodePath instead.
    if (node->Kind == cBaseNodeSG::KindClippingMask) {
        const ChildView view = childrenOf(*node);
        if (view.base && view.base->LayerId == layerId)
            return view.base;
    }
    return node;
}

// ---- overridable pieces

void cSceneGraph::BuildNodes(DocumentData& document, std::uint32_t, NodeList& out)
{
    BuildNodeTree(document, out);
}

// PlaceAnchor checks the result for null, so an override may decline to make a node; the anchor
// then has a layer and mode but no node.
cBaseNodeSG::ptr_t cSceneGraph::MakeAnchorNode(std::uint32_t parentId, std::uint32_t encodedId)
{
    return cBaseNodeSG::ptr_t(new cAnchorBgrSG(parentId, encodedId));
}

bool cSceneGraph::CanStartAt(cBaseNodeSG* node, int level, const ChannelRegions& region)
{
    return node && CanStartAtAnchor(*node, level, region);
}

// ---- work thread protocol

void cSceneGraph::SetEnabled(bool enabled)
{
    // Enabling clears both stop bits; disabling leaves bit 1 alone. The flag is stored before the
    // base class call so that a render in progress can see it between two nodes and leave.
    m_stopFlags.store(enabled ? 0 : 1);
    WorkJobContext::SetEnabled(enabled);
    if (!enabled && !InLockedJob.load()) {
        // The worker sleeps now. A job prepared but never taken stays behind, and the restarts
        // counted for it would keep every later request from being queued: both are dropped,
        // as for a job that the disabling stopped; whoever disabled the worker validates afresh.
        m_jobPasses.store(-1);
        m_restartRequests.store(0);
        m_inSecondPass.store(0);
    }
}

void cSceneGraph::LockedJob(void*)
{
    // The job's fields are filled in before the worker is enabled, since enabling also clears the
    // stop flags and lets it start on them.
    PrepareJob();
    SetEnabled(true);
}

bool cSceneGraph::HasWork()
{
    // -1 stands for no job. A job with 0 passes still counts as work: it has nothing to render,
    // but its end must be published to switch the pyramid's level and report the validation.
    return m_jobPasses.load() != -1;
}

void cSceneGraph::RequestValidation()
{
    // Below StatePending there are no set-up nodes to validate. A validation already queued, or a
    // restart already counted, will pick up this change too, so a burst of edits leads to one
    // validation.
    if (m_state < StatePending || m_validatePending != 0 || m_restartRequests.load() != 0)
        return;
    // A job in progress is not disturbed by queueing; SignalFromWorkThread queues the validation
    // once the job has ended.
    if (m_async && IsBusy() && JobPrepared()) {
        CountRestart();
        return;
    }
    m_state = StatePending;
    m_validatePending = 1;
    QueueValidation();
}

void cSceneGraph::PrepareJob()
{
    m_jobDocument = m_document;
    int level;
    // A forced level applies to one job and is used up here; otherwise the level follows the
    // viewport's zoom, or is 0 without a viewport.
    if (m_forcedLevel >= 0) {
        level = m_forcedLevel;
        m_forcedLevel = -1;
    } else {
        level = MainViewport ? LevelForZoom(MainViewport->Zoom()) : 0;
    }
    level = std::clamp(level, 0, std::max(0, m_levels.levelCount() - 1));
    m_currentLevel = level;

    m_priorityRect = IRect();
    const IRect visible = VisibleRect();
    const IRect whole = Level0Rect();
    // Computed in double because the product of two int sides can exceed the int range.
    const double area = double(whole.width()) * double(whole.height());
    const double seen = double(visible.width()) * double(visible.height());
    // Rendering the visible part first is chosen when it is at most half of the image. For a 4000
    // x 3000 image, 2000 x 3000 visible pixels still qualify and 2001 x 3000 do not. The rectangle
    // is moved to the level's coordinates first and widened to whole tiles after that.
    if (!visible.isEmpty() && seen <= area / 2)
        m_priorityRect = alignOutward(toLevel(visible, level), kTile);

    m_inSecondPass.store(0);
    const bool dirty = m_levels.levelCount() > 0 && m_levels[std::size_t(level)].pending.set() != 0;
    // 0 passes when the level is up to date, 1 for a plain render, 2 when the visible part comes
    // first and the remainder second. A clean level drops the priority rectangle.
    int passes = dirty ? 1 : 0;
    if (!m_priorityRect.isEmpty()) {
        if (dirty)
            passes = 2;
        else
            m_priorityRect = IRect();
    }
    m_jobPasses.store(passes);
}

void cSceneGraph::DoWork()
{
    if (m_levels.levelCount() == 0 || m_currentLevel >= m_levels.levelCount()) {
        // Without a usable level the job ends here with nothing published.
        m_jobPasses.store(-1);
        return;
    }
    PlaneUpdate& rec = m_levels[std::size_t(m_currentLevel)];
    const ChannelSet planeChannels = rec.plane.channels(kRenderChannels);
    const PixelFormat zeroFormat(Level0Channels(), DataStorage::TypeU8);
    // The area the nodes covered at this level last time. It tells which old pixels need clearing
    // and is updated after a completed pass.
    IRect& coveredBounds = m_coveredBounds[std::size_t(m_currentLevel)];
    bool finished = false;
    int passesDone = 0;

    // Hands a result to SignalFromWorkThread, through EmitToGUI from the worker or directly in a
    // synchronous run. Both return after the handler is through, so m_handlerFinished can be read
    // straight afterwards; it is true when code matched m_jobPasses and the handler closed the
    // job.
    auto publish = [&](int code, const ChannelRegions* region) {
        m_handlerFinished = false;
        if (m_async)
            EmitToGUI(code, region);
        else
            SignalFromWorkThread(code, region);
        finished = m_handlerFinished;
    };

    for (int p = 0; p < m_jobPasses.load() && !finished; ++p) {
        if (m_stopFlags.load() != 0)
            break;
        ChannelRegions region;
        {
            // ViewportPanned reads the same regions under this lock while the job runs. The pass
            // works on a copy, so the lock isn't held during rendering.
            std::lock_guard<std::mutex> lock(m_levelRegionsLock);
            region = rec.pending;
        }
        if (!region.UnitedRectList().isEmpty()) {
            RectList united = region.UnitedRectList();
            // A change in one channel makes the whole united area be rendered for all channels of
            // the plane.
            region.add(planeChannels, united);
            // Taken before the nodes widen the priority rectangle, so that just the original part
            // is later struck off as finished. The added margin is rendered now but stays pending
            // for the next pass.
            ChannelRegions done = region;
            if (!m_priorityRect.isEmpty()) {
                done.clipTo(m_priorityRect);
                // The nodes are all given the same starting rectangle, while their demands
                // accumulate in m_priorityRect. The clip afterwards keeps the result inside the
                // plane.
                const IRect asItWas = m_priorityRect;
                for (const cBaseNodeSG::ptr_t& node : m_nodes)
                    node->ExpandPriorityRect(m_currentLevel, asItWas, m_priorityRect);
                m_priorityRect = clipped(m_priorityRect, rec.rect());
                region.clipTo(m_priorityRect);
                united.clipTo(m_priorityRect);
                // Emptied so that the next pass takes all that is still pending instead of the
                // visible part again.
                m_priorityRect = IRect();
            }
            bool stopped = false;
            if (!region.UnitedRectList().isEmpty()) {
                // Old pixels in the region are zeroed before the nodes draw. Outside the area
                // covered last time there is nothing to zero, hence the clip.
                if (!coveredBounds.isEmpty()) {
                    united.clipTo(coveredBounds);
                    DataStorage::fillRects(rec.plane, united, nullptr, zeroFormat);
                }
                IRect covered;
                std::size_t start = 0;
                // Nodes before the restart node can be skipped when it is able to supply what lies
                // beneath it for this level and region; otherwise the whole list is rendered from
                // index 0. Render is told which node is the first.
                if (m_restartNode >= 0 && std::size_t(m_restartNode) < m_nodes.size() &&
                    CanStartAt(m_nodes[std::size_t(m_restartNode)].get(), m_currentLevel, region))
                    start = std::size_t(m_restartNode);
                for (std::size_t i = start; i < m_nodes.size(); ++i) {
                    if (m_stopFlags.load() != 0)
                        break;
                    m_nodes[i]->Render(rec, region, i == start, covered, m_stopFlags, m_buffers);
                }
                stopped = m_stopFlags.load() != 0;
                // If the nodes now cover a different area, what they gave up is zeroed as well. A
                // stopped pass skips this, because covered is then incomplete.
                if (!stopped && covered != coveredBounds) {
                    if (!coveredBounds.isEmpty())
                        DataStorage::fillRects(rec.plane, vacated(coveredBounds, covered), nullptr,
                                               zeroFormat);
                    coveredBounds = covered;
                }
            }
            // Leaves before the subtraction below, so the unfinished region remains pending and a
            // later job renders it again.
            if (stopped)
                break;
            {
                std::lock_guard<std::mutex> lock(m_levelRegionsLock);
                // Subtracts instead of clearing, so that what lies outside the priority part
                // survives for the second pass.
                rec.pending.Subtract(done);
            }
            ++passesDone;
            // After pass 1 of 2 the code is 1 and differs from m_jobPasses, so the handler just
            // shows the region. After the last pass they match and the handler closes the job.
            publish(p + 1, &region);
            if (finished)
                break;
        } else {
            ++passesDone;
        }
        if (m_stopFlags.load() != 0)
            break;
        // From here on, new requests may break the job off early, because the visible part has
        // been shown.
        m_inSecondPass.store(m_jobPasses.load() >= 2 ? 1 : 0);
    }

    m_inSecondPass.store(0);
    if (finished)
        return;
    // Bit 1 means the worker was disabled. Bit 2 alone falls through to the regular ending below.
    if (m_stopFlags.load() & 1) {
        m_jobPasses.store(-1);
        // Nothing is published for a disabled job; whoever disabled it validates afresh.
        m_restartRequests.store(0);
        return;
    }
    // Setting the goal to the passes really done makes the closing call match in the handler. A
    // job broken off in its second pass ends with code 1, a job with nothing to render with code
    // 0.
    m_jobPasses.store(passesDone);
    publish(passesDone, nullptr);
}

bool cSceneGraph::event(QEvent* e)
{
    // The toolkit reads the delivered arguments before the slot's own handshake; the worker's
    // flag, set with release before it emitted, is acquired here first. The event itself is not
    // read here: the toolkit made it on the worker after that release. A worker that is not
    // emitting orders nothing.
    (void)EmittingToGUI.load(std::memory_order_acquire);
    return QObject::event(e);
}

void cSceneGraph::SignalFromWorkThread(int code, const void* data)
{
    // The job stands still in EmitToGUI until this returns.
    const DeliveryScope delivery(this);
    const auto* region = static_cast<const ChannelRegions*>(data);
    if (m_levels.levelCount() == 0 || m_currentLevel >= m_levels.levelCount())
        return;
    PlaneUpdate& rec = m_levels[std::size_t(m_currentLevel)];
    if (region) {
        // A pyramid of another size, format or profile cannot take a partial update, so it is
        // replaced from the rendered plane as a whole.
        if (ImagePyramidMismatch()) {
            m_imagePyramid.assign(rec.plane);
        } else {
            // The region is in coordinates of the current level, so the pyramid must take that
            // level as its source before it is updated.
            if (m_imagePyramid.sourceLevel() != m_currentLevel)
                m_imagePyramid.setSourceLevel(m_currentLevel, false);
            const RectList united = region->UnitedRectList();
            if (!united.isEmpty())
                m_imagePyramid.update(rec.plane, united);
        }
    }
    // An intermediate pass ends here: its pixels are shown, but the job goes on.
    if (code != m_jobPasses.load())
        return;

    // Nothing was rendered, as after a zoom to a level that was already up to date. The pyramid
    // may still draw on another level and has to be switched.
    if (code == 0) {
        if (ImagePyramidMismatch()) {
            m_imagePyramid.assign(rec.plane);
        } else {
            const int old = m_imagePyramid.sourceLevel();
            // Going to a finer level, say from 2 to 0, the pyramid lacks the detail, and the whole
            // plane of the level is copied in.
            if (old > m_currentLevel) {
                m_imagePyramid.setSourceLevel(m_currentLevel, false);
                m_imagePyramid.update(rec.plane, listOf(rec.rect()));
            } else if (old < m_currentLevel) {
                // Going to a coarser level, say from 0 to 2, needs no copy if the finer level had
                // nothing pending. If it had, its content is out of date and the current level's
                // plane is copied instead.
                const bool oldClean = old < m_levels.levelCount() &&
                                      m_levels[std::size_t(old)].pending.set() == 0 &&
                                      m_levels[std::size_t(old)].pending.UnitedRectList().isEmpty();
                if (oldClean) {
                    m_imagePyramid.setSourceLevel(m_currentLevel, true);
                } else {
                    m_imagePyramid.setSourceLevel(m_currentLevel, false);
                    m_imagePyramid.update(rec.plane, listOf(rec.rect()));
                }
            }
        }
    }
    // The job is closed before the notifications below, so that code reacting to them finds no job
    // waiting.
    m_jobPasses.store(-1);
    m_handlerFinished = true;
    // The navigator's viewport repaints the pyramid's change notices only after a long delay
    // and not at all while the application is inactive; the finished picture is shown at once.
    if (NavigatorViewport)
        NavigatorViewport->Refresh();
    // Changes came in during the job, so the picture is already outdated. Neither Validated nor
    // the merged images are sent now; both wait for the validation queued here.
    if (m_restartRequests.load() > 0) {
        m_restartRequests.store(0);
        m_state = StatePending;
        QueueValidation();
        return;
    }
    // Set before the merged image is fetched, so that MergedImage finds the picture valid and
    // doesn't start another validation from inside this handler.
    m_state = StateValidated;
    emit Validated(m_jobDocument.data());
    if (!m_mergedRequests.empty() && m_currentLevel == 0)
        DeliverMergedImage(MergedImage(m_anchors[1].layerId, m_anchors[1].mode, 2));
}

// ---- validation

int cSceneGraph::ImagePyramidMismatch() const
{
    // Without levels there is nothing to compare against, and this counts as no mismatch.
    if (m_levels.levelCount() == 0)
        return 0;
    const PixelPlane& plane = m_levels[0].plane;
    if (m_imagePyramid.levelCount() == 0)
        return 1;
    if (m_imagePyramid.level(0).size() != plane.size())
        return 1;
    if (m_imagePyramid.level(0).pixelFormat(kRenderChannels) != plane.pixelFormat(kRenderChannels))
        return 1;
    if (m_imagePyramid.profile() != plane.profile())
        return 1;
    return 0;
}

void cSceneGraph::QueueValidation()
{
    ++m_queuedValidations;
    emit DeferredValidate();
}

void cSceneGraph::Validate()
{
    // A synchronous validation between two requests leaves an earlier queued one behind; every
    // queued one would validate alike, so only the last runs.
    if (m_queuedValidations > 0 && --m_queuedValidations > 0)
        return;
    Validate(1);
}

// Modes 0 and 1 may use the worker, modes 2 and 3 finish before returning. Modes 0 and 2 ask for
// level 0, while 1 and 3 take the level of the zoom unless a merged image is waiting or the image
// pyramid no longer fits.
void cSceneGraph::Validate(int mode)
{
    if (m_structuralDepth > 0) {
        // Delivered by the wait of a structural operation: run it once that has returned.
        m_deferredValidate = true;
        return;
    }
    // Cleared in every state: a request left pending by a validation that found nothing to do
    // would keep every later request from being queued.
    m_validatePending = 0;
    if (m_state < StatePending)
        return;
    const bool mismatch = ImagePyramidMismatch() != 0;

    bool async;
    if (mode < 2) {
        // The worker is used when a viewport is there to show its progress and the pyramid fits;
        // otherwise even modes 0 and 1 run synchronously.
        async = MainViewport != nullptr && !mismatch;
        if (m_state == StateValidated) {
            // An already validated picture is good enough for display at whatever level it was
            // rendered. A merged image or a synchronous call needs level 0, so those return early
            // just when the pyramid draws on that level.
            if (async && m_mergedRequests.empty()) {
                if (m_restartRequests.load() == 0)
                    return;
            } else if (m_imagePyramid.sourceLevel() == 0 && m_restartRequests.load() == 0) {
                return;
            }
            m_state = StatePending;
        }
    } else {
        async = false;
        if (m_state == StateValidated) {
            if (m_imagePyramid.sourceLevel() == 0 && m_restartRequests.load() == 0)
                return;
            m_state = StatePending;
        }
    }

    if (m_async) {
        if (async && IsBusy() && JobPrepared()) {
            CountRestart();
            return;
        }
        // A synchronous validation uses the same nodes and levels as the worker, so a running job
        // is stopped. Its restarts are dropped because this validation covers them.
        if (!async && IsBusy()) {
            SetEnabled(false);
            m_restartRequests.store(0);
        }
    }
    m_async = async ? 1 : 0;

    // Collect the nodes' changes into the levels. The restart node is read by a running job: it
    // is reset only here, once no job runs.
    m_restartNode = -1;
    ChannelRegions collected;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        // If several nodes ask for a restart, the last one in the list wins, since later turns
        // overwrite m_restartNode.
        bool restart = false;
        m_nodes[i]->CollectChanges(collected, true, i == 0, restart);
        if (restart)
            m_restartNode = int(i);
    }
    m_levels.invalidate(collected);

    // Once a transformed merged image exists, it has its own dirty list, which must take over the
    // level-0 changes before rendering removes them from pending.
    if (m_mergedTransformed.width() > 0 && m_mergedTransformed.height() > 0 && m_levels.levelCount())
        m_mergedTransformedDirty.unite(m_levels[0].pending.UnitedRectList());

    // The selection pyramid.
    if (isAlive(m_selection) && !m_selectionDirty.isEmpty()) {
        // Must come before the selection block clips and clears its list: the working pyramid
        // further down shows the selection and has to repeat the same changes.
        if (m_workingMode == WorkingSelection)
            m_workingDirty.unite(m_selectionDirty);
        const IRect old = m_selectionBounds;
        IRect now = m_selection->Bounds();
        if (!now.isEmpty()) {
            // The mask's bounds are relative to its offset, whereas the pyramid uses image
            // coordinates.
            now = now.translated(m_selection->Offset());
            if (m_selectionPyramid.levelCount())
                now = clipped(now, m_selectionPyramid.level(0).rect());
        }
        m_selectionBounds = now;
        // Done before clipping to the new bounds, because the area given up lies outside them and
        // would otherwise keep its old pixels.
        clearVacated(m_selectionPyramid, old, now, PixelFormat(kSelectionBit, DataStorage::TypeU8),
                     m_selectionDirty);
        m_selectionDirty.clipTo(now);
        if (!m_selectionDirty.isEmpty() && m_selection->Mask()) {
            // Whole tiles are copied just when the offset is a multiple of 64 in both directions.
            // With other offsets the tiles of mask and pyramid don't coincide, and the exact
            // region is used.
            if (onTileGrid(m_selection->Offset()))
                DataStorage::alignTo(m_selectionDirty, kTile, false);
            m_selectionPyramid.copyChannel(m_selectionDirty, *m_selection->Mask(), 15, m_selection->Offset());
        }
        m_selectionPyramid.flushUpdated();
        m_selectionDirty.clear();
    }

    // The working pyramid.
    if (m_workingMode == WorkingExtra || m_workingMode == WorkingSelection) {
        const IRect old = m_workingRect;
        const DataStorage::DataChannel* source = nullptr;
        if (m_workingMode == WorkingSelection) {
            if (!m_workingDirty.isEmpty()) {
                m_workingRect = m_selectionBounds;
                // Reads the pyramid refreshed just above, in image coordinates already, which is
                // why the selection has to be handled before the working pyramid.
                source = m_selectionPyramid.levelCount()
                             ? m_selectionPyramid.level(0).channel(m_selectionPyramid.level(0).rect(), 15)
                             : nullptr;
            }
        } else if (cBaseNodeSG* node = FindLayerNode(m_workingLayerId)) {
            const bool mask = (m_workingChannels & kMaskBit) != 0;
            const std::uint32_t id = mask ? 14 : 13;
            DataStorage::PlanePyramid& cache = mask ? node->MaskLevels : node->ContentLevels;
            if (cache.levelCount()) {
                // The node's cached levels keep their own pending regions, so changes to the
                // layer's content or mask reach the working pyramid from here.
                m_workingDirty.unite(cache[0].pending.region(id));
                if (!m_workingDirty.isEmpty()) {
                    m_workingRect = mask ? node->MaskBounds : node->ContentBounds;
                    DataStorage::reduceLevels(cache[0], m_workingDirty, channelBit(id));
                    source = cache[0].plane.channel(id);
                }
            }
        }
        if (!m_workingDirty.isEmpty()) {
            clearVacated(m_workingPyramid, old, m_workingRect, PixelFormat(kAlphaBit, DataStorage::TypeU8),
                         m_workingDirty);
            m_workingDirty.clipTo(m_workingRect);
            // Without a source the area was cleared at most, and nothing is copied.
            if (!m_workingDirty.isEmpty() && source) {
                DataStorage::alignTo(m_workingDirty, kTile, false);
                // Whatever is shown, mask, alpha or selection, ends up in channel 13, the one
                // channel of the working pyramid.
                m_workingPyramid.copyChannel(m_workingDirty, *source, 13, IPoint());
            }
            m_workingDirty.clear();
            m_workingPyramid.flushUpdated();
        }
    }

    // The composite is skipped when it isn't wanted for itself and the working channel is
    // displayed with mode 4 or 5, or not at all. The picture then counts as validated, and the
    // regions pending in m_levels wait for a validation that does need them.
    bool needed = m_renderComposite != 0;
    if (!needed && (m_workingMode == WorkingExtra || m_workingMode == WorkingSelection)) {
        const std::uint32_t shown = WorkingDisplayMode();
        needed = shown != 4 && shown != 5;
    }
    if (!needed) {
        m_restartRequests.store(0);
        m_state = StateValidated;
        emit Validated(m_document.data());
        return;
    }
    if (m_async) {
        if (mode == 0 && m_forcedLevel < 0)
            m_forcedLevel = 0;
        ExecLocked(nullptr);
        return;
    }

    int level = 0;
    if ((mode == 1 || mode == 3) && !mismatch && MainViewport && m_mergedRequests.empty())
        level = LevelForZoom(MainViewport->Zoom());
    // The synchronous counterpart of PrepareJob. It has no priority rectangle and therefore at
    // most one pass, since nobody sees intermediate results.
    m_currentLevel = std::clamp(level, 0, std::max(0, m_levels.levelCount() - 1));
    m_forcedLevel = -1;
    m_priorityRect = IRect();
    m_stopFlags.store(0);
    m_jobDocument = m_document;
    m_inSecondPass.store(0);
    const bool dirty = m_levels.levelCount() && m_levels[std::size_t(m_currentLevel)].pending.set() != 0;
    m_jobPasses.store(dirty ? 1 : 0);
    // m_async is 0 here, so DoWork calls SignalFromWorkThread directly, and the job is closed when
    // this returns.
    DoWork();
}

void cSceneGraph::ViewportZoomed(double zoom)
{
    if (m_structuralDepth > 0) {
        m_deferredZoom = true;
        m_deferredZoomValue = zoom;
        return;
    }
    // Without set-up nodes, or with one level only, there is no finer level to render.
    if (m_state <= StateBuilt || m_levels.levelCount() < 2 || ImagePyramidMismatch())
        return;
    const int level = LevelForZoom(zoom);
    // The pyramid already holds this level or a finer one, so zooming out starts no render. With a
    // source level of 2, a zoom that needs level 2 or 3 returns here and one that needs level 1
    // goes on.
    if (level >= m_imagePyramid.sourceLevel())
        return;
    // A waiting merged image needs level 0, so that is rendered instead of the level the zoom asks
    // for.
    const int target = m_mergedRequests.empty() ? level : 0;
    if (m_forcedLevel >= 0 && target >= m_forcedLevel)
        return;
    m_forcedLevel = target;
    if (m_async && IsBusy() && JobPrepared()) {
        // PrepareJob of the restarted job picks up m_forcedLevel.
        CountRestart();
        return;
    }
    m_async = 1;
    ExecLocked(nullptr);
}

void cSceneGraph::ViewportPanned()
{
    // Matters during the second pass alone: before that the visible part isn't finished anyway,
    // and after the job all of the level is up to date.
    if (m_structuralDepth > 0 || !m_inSecondPass.load() || !MainViewport || m_levels.levelCount() == 0)
        return;
    const int level = std::clamp(m_currentLevel, 0, m_levels.levelCount() - 1);
    const IRect visible = alignOutward(toLevel(VisibleRect(), level), kTile);
    if (visible.isEmpty())
        return;
    bool meets;
    {
        std::lock_guard<std::mutex> lock(m_levelRegionsLock);
        meets = DataStorage::intersects(m_levels[std::size_t(level)].pending.UnitedRectList(), visible);
    }
    // If the newly visible area is still unrendered, the second pass is broken off and restarted,
    // so that PrepareJob can put this area first. If it has been rendered already, the job runs on
    // undisturbed.
    if (meets && m_async && IsBusy() && JobPrepared()) {
        m_stopFlags.fetch_or(2);
        m_restartRequests.fetch_add(1);
    }
}

// ---- building

std::uint32_t cSceneGraph::Rebuild(const DocumentData::ptr_t& document, std::uint32_t selectionId,
                                   const std::vector<std::uint32_t>& layerIds, int level)
{
    StructuralScope scope(*this);
    // This flag zeroes the remembered root tag, which rules out the shortcut below and forces the
    // requested level of work.
    if (level & 0x100) {
        m_rootTag = 0;
        level &= ~0x100;
    }
    // 2 sets the present nodes up again, 4 first binds them to the document's layers, and other
    // values build a new tree. Before nodes exist there is nothing to keep, so the full build is
    // taken.
    const int effective = (level == 1 || m_state < StateBuilt) ? 1 : level;
    m_document = document.get();
    // A missing document shows no layers.
    static const DocumentData::ptr_t none(new DocumentData);
    DocumentData& doc = document ? *document : *none;
    // There is a working layer just when exactly one layer is chosen; none or several give id 0.
    const std::uint32_t w = layerIds.size() == 1 ? layerIds.front() : 0;
    Selection* s = doc.FindSelection(selectionId, false).get();
    const PixelFormat format = documentFormat(doc);
    const std::uint32_t rootTag = doc.Root() ? std::uint32_t(doc.Root()->tag()) : 0;

    const bool levelsMatch = m_levels.levelCount() > 0 && m_levels[0].plane.size() == doc.Size() &&
                             m_levels[0].plane.pixelFormat(kRenderChannels) == format &&
                             m_levels[0].plane.profile() == doc.Profile();
    // With the same root tag, set-up nodes and fitting levels the node tree is still good, and the
    // selection and the working layer are all that can need an update.
    if (m_rootTag != 0 && m_rootTag == rootTag && m_state >= StatePending && levelsMatch) {
        std::uint32_t bits = 0;
        if (m_selection.data() != s) {
            if (m_workingMode == WorkingSelection) {
                bits = SetActiveSelection(s);
            } else {
                // The previous selection is remembered before it is overwritten, because the
                // pyramid's update compares the two masks.
                Selection* previous = m_selection.data();
                m_selectionId = selectionId;
                m_selection = s;
                bits = RecreateSelectionPyramid(doc.Size(), previous);
                RequestValidation();
            }
        }
        if (m_workingMode == WorkingExtra && w != m_workingLayerId)
            bits |= SetWorkingLayer(doc.FindLayer(w).get(), false, true);
        return bits;
    }

    m_rootTag = rootTag;
    // The working pyramid still shows the former layer, so all of it has to be fetched again.
    if (m_workingMode == WorkingExtra && w != m_workingLayerId && m_workingPyramid.levelCount())
        m_workingDirty = listOf(m_workingPyramid.level(0).rect());
    m_workingLayerId = w;
    m_workingLayer = doc.FindLayer(w).get();
    Selection* previousSelection = m_selection.data();
    m_selectionId = selectionId;
    m_selection = s;
    std::uint32_t bits = RecreateSelectionPyramid(doc.Size(), previousSelection);
    if (!m_selectionDirty.isEmpty() && m_state == StateValidated)
        m_state = StatePending;

    if (effective == 4) {
        SetEnabled(false);
        for (const cBaseNodeSG::ptr_t& node : m_nodes)
            node->RebindLayer(doc);
        return bits | SetupNodes(format, doc.Size(), doc.Profile(), &m_nodes);
    }
    if (effective == 2) {
        SetEnabled(false);
        return bits | SetupNodes(format, doc.Size(), doc.Profile(), &m_nodes);
    }

    // The new tree is built while the worker may still render the old one, and the worker is
    // stopped just before the lists are exchanged. This keeps the time without rendering short.
    NodeList fresh;
    if (doc.Size().width > 0 && doc.Size().height > 0 && doc.Root())
        BuildNodes(doc, ColourModel(doc.Channels()), fresh);
    SetEnabled(false);
    if (fresh.empty()) {
        if (m_nodes.empty()) {
            m_state = StateNoLayers;
            return bits;
        }
        // The last layers are gone, but the old picture is still in the levels. The state stays
        // pending and everything is invalidated, so that the next validation clears it.
        m_nodes.clear();
        m_state = StatePending;
        if (m_levels.levelCount())
            m_levels.invalidateAll(Level0Channels());
        if (m_workingMode == WorkingExtra) {
            SetWorkingChannels(Level0Channels());
            if (m_workingPyramid.levelCount())
                m_workingDirty = listOf(m_workingPyramid.level(0).rect());
            bits |= ChangedWorkingChannels;
        }
        RequestValidation();
        return bits;
    }
    // The anchors are put into the new list before it goes live, so PlaceAnchor neither waits for
    // the worker nor locks. Anchor 0 stands below the working layer; anchor 1 keeps its layer and
    // mode.
    PlaceAnchor(0, m_workingLayerId, 2, fresh);
    PlaceAnchor(1, m_anchors[1].layerId, m_anchors[1].mode, fresh);
    // old keeps the former nodes alive until SetupNodes has matched them with the new ones.
    NodeList old;
    old.swap(m_nodes);
    m_nodes.swap(fresh);
    if (m_state < StatePending)
        m_state = StateBuilt;
    else if (m_state == StateValidated)
        m_state = StatePending;
    return bits | SetupNodes(format, doc.Size(), doc.Profile(), &old);
}

// previous tells where nodes may take over earlier results: null or an empty list means nowhere,
// m_nodes itself means the nodes stay as they are, and another list is searched for counterparts
// by layer id.
std::uint32_t cSceneGraph::SetupNodes(const PixelFormat& format, ISize size, const ProfilePtr& profile,
                                      NodeList* previous)
{
    StructuralScope scope(*this);
    if (m_state < StateBuilt)
        return 0;
    // Setting nodes up touches their levels: no job may run meanwhile.
    SetEnabled(false);
    const ChannelSet formatSet = format.channelSet() & kRenderChannels;
    // The working channels survive if the channel set is the same; otherwise they refer to a
    // format that is gone and are reset to the new one's.
    const ChannelSet keep = formatSet == Level0Channels() ? m_workingChannels : formatSet;
    // 1 means that the levels don't fit and must be made anew, -1 that setting the profile is
    // enough.
    const int m = cBaseNodeSG::LevelsMatch(m_levels, format, size, profile);
    bool invalidateWhole = true;
    if (m == 1) {
        PlaneLevels levels(format, size, profile, kCoarsestSide);
        m_levels.swap(levels);
        m_coveredBounds.assign(std::size_t(m_levels.levelCount()), IRect());
        m_state = StatePending;
        for (const cBaseNodeSG::ptr_t& node : m_nodes)
            node->Setup(format, size, profile, nullptr);
    } else {
        if (m == -1)
            m_levels.setProfile(profile);
        m_state = StatePending;
        if (!previous || previous->empty()) {
            for (const cBaseNodeSG::ptr_t& node : m_nodes)
                node->Setup(format, size, profile, nullptr);
        } else if (previous == &m_nodes) {
            // The nodes are their own predecessors, so the whole picture need not be invalidated.
            for (const cBaseNodeSG::ptr_t& node : m_nodes)
                node->Setup(format, size, profile, node.get());
            invalidateWhole = false;
        } else {
            bool moved = m_nodes.empty() || m_nodes.size() != previous->size();
            for (std::size_t i = 0; i < m_nodes.size(); ++i) {
                cBaseNodeSG* match = nullptr;
                int shift = 0;
                for (std::size_t j = 0; j < previous->size(); ++j) {
                    cBaseNodeSG* p = (*previous)[j].get();
                    // The first node with the same layer id ends the search. If its kind differs,
                    // as when a layer became a clipping base, its results are of no use and the
                    // node starts without a match.
                    if (p && p->LayerId == m_nodes[i]->LayerId) {
                        if (p->Kind == m_nodes[i]->Kind) {
                            match = p;
                            // The change of position in the list: a node that was at index 1 and
                            // is now at 3 gets a shift of 2. A matched node that moved changes the
                            // stacking order, so the whole picture is invalidated.
                            shift = int(i) - int(j);
                            moved |= j != i;
                        }
                        break;
                    }
                }
                m_nodes[i]->Setup(format, size, profile, match, shift);
            }
            invalidateWhole = moved;
        }
    }
    if (invalidateWhole && m_levels.levelCount())
        m_levels.invalidateRect(Level0Rect(), Level0Channels());
    std::uint32_t bits = 0;
    // An empty set would be refused by SetWorkingChannels with an error message, so it isn't
    // passed on.
    if (keep != 0 && SetWorkingChannels(keep))
        bits = ChangedWorkingChannels;
    RequestValidation();
    return bits;
}

void cSceneGraph::Clear()
{
    StructuralScope scope(*this);
    // The worker must be stopped before the nodes it renders are released.
    SetEnabled(false);
    // In this state RequestValidation and Validate return at once. The levels and pyramids are
    // kept.
    m_state = StateEmpty;
    m_rootTag = 0;
    m_document = nullptr;
    m_nodes.clear();
    m_currentLevel = 0;
    m_forcedLevel = -1;
    m_priorityRect = IRect();
    m_stopFlags.store(0);
}

void cSceneGraph::SetDocument(const DocumentData::ptr_t& document)
{
    m_document = document.get();
}

// ---- anchors

void cSceneGraph::PlaceAnchor(int index, std::uint32_t layerId, std::uint32_t mode, NodeList& list)
{
    if (index < 0 || index > 1)
        return;
    StructuralScope scope(*this);
    Anchor& anchor = m_anchors[index];
    const bool live = &list == &m_nodes;
    // There is no tree yet, so the wish is just recorded; Rebuild places the anchors when it
    // builds one.
    if (live && m_state <= StateNoLayers) {
        if (anchor.mode == mode && anchor.layerId == layerId)
            return;
        anchor.mode = mode;
        anchor.layerId = layerId;
        anchor.node.reset();
        return;
    }
    if (anchor.mode == mode && anchor.layerId == layerId) {
        if (anchor.node) {
            // An unchanged anchor can stay if its node is still part of this list. The pointer is
            // compared as well, since a rebuilt tree can hold a different node with the same id.
            const std::vector<PathStep> at = FindNodePath(anchor.node->LayerId, list);
            const bool inTree = !at.empty() && (*at.back().list)[at.back().index] == anchor.node;
            if (inTree && mode >= 2)
                return;
        } else if (mode < 2) {
            return;
        }
    }
    // Two references are the list's and this anchor's. A higher count means something else holds
    // the node, such as the other anchor sharing it, and it must stay in the tree.
    if (live && anchor.node && anchor.node->refCount() <= 2) {
        const std::vector<PathStep> at = FindNodePath(anchor.node->LayerId, m_nodes);
        if (!at.empty() && (*at.back().list)[at.back().index] == anchor.node) {
            // The worker walks these lists, so it has to be idle and locked out before one
            // changes.
            WaitIdle(QEventLoop::ExcludeUserInputEvents);
            QMutexLocker lock(Mutex());
            at.back().list->erase(at.back().list->begin() + std::ptrdiff_t(at.back().index));
        }
    }
    if (layerId == 0) {
        anchor.mode = mode;
        anchor.layerId = 0;
        anchor.node.reset();
        return;
    }

    // Searched after the removal above, which may have shifted the indices.
    std::vector<PathStep> path = FindNodePath(layerId, list);
    cBaseNodeSG::ptr_t reuse;
    NodeList* into = nullptr;
    std::size_t at = 0;
    std::uint32_t encoded = 0;
    std::uint32_t parentId = 0;
    if (mode >= 2 && !path.empty()) {
        NodeList& vec = *path.back().list;
        const std::size_t i = path.back().index;
        parentId = vec[i]->ParentId;
        if (mode == 2) {
            if (i > 0) {
                // An anchor already at this place is shared instead of putting a second one beside
                // it.
                if (vec[i - 1]->Kind == cBaseNodeSG::KindAnchorBackground) {
                    reuse = vec[i - 1];
                } else {
                    into = &vec;
                    at = i;
                    encoded = kAnchorBelow | vec[i]->LayerId;
                }
            } else if (path.size() >= 2) {
                const PathStep& up = path[path.size() - 2];
                cBaseNodeSG* group = (*up.list)[up.index].get();
                Layer* groupLayer = group->CurrentLayer.data();
                const bool passThrough = group->Kind == cBaseNodeSG::KindGroup && groupLayer &&
                                         groupLayer->Combiner() &&
                                         groupLayer->Combiner()->Mode() == BlendPassThrough;
                // The layer is the first in its group, so what lies below it is outside. That can
                // be used if the group passes through and has something beneath it; otherwise no
                // anchor is placed.
                if (passThrough && up.index > 0) {
                    into = &vec;
                    at = 0;
                    encoded = kAnchorBelow | vec[i]->LayerId;
                }
            }
        } else {
            if (i + 1 >= vec.size()) {
                into = &vec;
                at = vec.size();
                encoded = kAnchorTop | vec[i]->LayerId;
            } else if (vec[i + 1]->Kind == cBaseNodeSG::KindAnchorBackground) {
                reuse = vec[i + 1];
            } else {
                into = &vec;
                at = i + 1;
                // Above this layer is the same place as below the next one, so both wishes give
                // the same id. With layers 7 and 9 in a row, mode 3 for layer 7 and mode 2 for
                // layer 9 both give 0x40000009.
                encoded = kAnchorBelow | vec[i + 1]->LayerId;
            }
        }
    }
    // Recorded even if no place was found. The anchor then has no node, and MergedImage returns
    // the empty plane for it.
    anchor.mode = mode;
    anchor.layerId = layerId;
    anchor.node = reuse;
    if (!into)
        return;
    cBaseNodeSG::ptr_t node = MakeAnchorNode(parentId, encoded);
    if (!node)
        return;
    anchor.node = node;
    if (live) {
        WaitIdle(QEventLoop::ExcludeUserInputEvents);
        {
            QMutexLocker lock(Mutex());
            into->insert(into->begin() + std::ptrdiff_t(at), node);
        }
        // A node added to the live tree is set up here. In a tree still being built, SetupNodes
        // does it for all nodes together.
        if (m_levels.levelCount())
            node->Setup(m_levels[0].plane.pixelFormat(kRenderChannels), m_levels[0].plane.size(),
                        m_levels[0].plane.profile(), nullptr);
        RequestValidation();
    } else {
        into->insert(into->begin() + std::ptrdiff_t(at), node);
    }
}

// ---- working channels and layer

bool cSceneGraph::SetWorkingChannels(ChannelSet set)
{
    set &= kRenderChannels;
    std::uint32_t mode = WorkingColour;
    if (set & kColourChannels) {
        const ChannelSet c = set & kColourChannels;
        std::uint32_t now;
        // A set within one group of bits gets that group's number, so single channels of a model
        // are accepted too; a mix gives 0. For example 0x4 gives 2, and 0x24 gives 0.
        if ((c & ~ChannelSet(0x1C)) == 0)
            now = 2;
        else if ((c & ~ChannelSet(0xE00)) == 0)
            now = 4;
        else if ((c & ~ChannelSet(0x1E0)) == 0)
            now = 3;
        else if (c == 0x2)
            now = 1;
        else if (c == 0x1000)
            now = 5;
        else
            now = 0;
        const std::uint32_t old = ColourModel(Level0Channels());
        // A refused set leaves the mode and the channels as they were.
        if (now != old) {
            qCCritical(documentLog()).noquote()
                << "Set working channels from different color space ( old:" << old << ", new:" << now;
            return false;
        }
    } else {
        const ChannelSet extra = set & kExtraClasses;
        if (extra == 0) {
            qCCritical(documentLog()).noquote() << "Set empty working channels\n";
            return false;
        }
        // Clearing the lowest bit leaves something if more than one was set: 0x6000 & 0x5FFF is
        // 0x4000.
        if (extra & (extra - 1)) {
            qCCritical(documentLog()).noquote() << "Working extra channels must be one\n";
            return false;
        }
        Layer* layer = m_workingLayer.data();
        // An extra channel can be shown just if it exists: the selection needs a mask, the layer a
        // mask or editable pixels. Otherwise the picture falls back to the colour channels of
        // level 0, in the colour mode set at the start.
        if (extra == kSelectionBit && isAlive(m_selection) && m_selection->Mask())
            mode = WorkingSelection;
        else if (extra == kMaskBit && layer && layer->Mask())
            mode = WorkingExtra;
        else if (extra == kAlphaBit && layer && (layer->Capabilities() & Layer::CapEditablePixels))
            mode = WorkingExtra;
        else
            set = Level0Channels();
    }
    // Compared before the members are overwritten.
    const bool changed = set != m_workingChannels;
    const bool modeChanged = mode != m_workingMode;
    m_workingMode = mode;
    m_workingChannels = set;
    if (mode == WorkingColour) {
        m_workingDirty.clear();
        return changed;
    }
    // Done even if neither mode nor channels changed, because the image size may have.
    RecreateWorkingPyramid();
    if (!modeChanged && !changed)
        return false;
    if (m_workingPyramid.levelCount())
        m_workingDirty = listOf(m_workingPyramid.level(0).rect());
    return true;
}

void cSceneGraph::RecreateWorkingPyramid()
{
    const ISize size = m_levels.levelCount() ? m_levels[0].plane.size() : ISize();
    const PixelFormat format(kAlphaBit, DataStorage::TypeU8);
    // The working pyramid is a single 8-bit channel without a profile. One of the right size is
    // reused, and its content is then refreshed through m_workingDirty.
    const bool same = m_workingPyramid.levelCount() && m_workingPyramid.level(0).size() == size &&
                      m_workingPyramid.level(0).pixelFormat(kRenderChannels) == format;
    if (same) {
        if (m_workingPyramid.profile())
            m_workingPyramid.setProfile(ProfilePtr());
    } else {
        DataStorage::DataPyramid fresh(format, size, ProfilePtr());
        m_workingPyramid.swap(fresh);
    }
    m_workingRect = IRect();
}

bool cSceneGraph::ChangeWorkingChannels(ChannelSet set)
{
    set &= kRenderChannels;
    if (set == m_workingChannels || !SetWorkingChannels(set))
        return false;
    RequestValidation();
    return true;
}

std::uint32_t cSceneGraph::WorkingDisplayMode() const
{
    if (m_workingMode == WorkingSelection)
        return m_selectionDisplayMode;
    if (m_workingMode == WorkingExtra) {
        if (m_workingChannels & kMaskBit)
            return m_maskDisplayMode;
        if (m_workingChannels & kAlphaBit)
            return m_alphaDisplayMode;
    }
    // For colour channels, 4 tells Validate that the working channel by itself needs no composite.
    return 4;
}

std::uint32_t cSceneGraph::SetWorkingLayer(Layer* layer, bool keepMask, bool placeAnchor)
{
    const std::uint32_t id = layer ? layer->Id() : 0;
    // The same layer may have come back as a new object, so the pointer is renewed although
    // nothing has to be redrawn.
    if (id == m_workingLayerId) {
        m_workingLayer = layer;
        return 0;
    }
    m_workingLayerId = id;
    m_workingLayer = layer;
    if (placeAnchor)
        PlaceAnchor(0, m_workingLayerId, 2, m_nodes);
    if (m_workingMode != WorkingExtra) {
        RequestValidation();
        return 0;
    }
    if (layer && FindLayerNode(id)) {
        const bool maskShown = (m_workingChannels & kMaskBit) != 0;
        const bool alphaShown = (m_workingChannels & kAlphaBit) != 0;
        // The view returns to the colour channels if the new layer can't show what was displayed:
        // it has no mask, or keepMask isn't set, or it has no editable pixels for the alpha view.
        const bool back = (maskShown && (!keepMask || !layer->Mask())) ||
                          (alphaShown && !(layer->Capabilities() & Layer::CapEditablePixels));
        if (!back) {
            if (m_workingPyramid.levelCount())
                m_workingDirty = listOf(m_workingPyramid.level(0).rect());
            RequestValidation();
            return 0;
        }
    }
    // Reached if the layer is missing, has no node or can't show the channel.
    if (SetWorkingChannels(Level0Channels()) && m_state == StatePending)
        RequestValidation();
    return ChangedWorkingChannels;
}

// ---- selection

std::uint32_t cSceneGraph::SetActiveSelection(Selection* selection)
{
    const std::uint32_t id = selection ? selection->Id() : 0;
    Selection* previous = m_selection.data();
    if (id != m_selectionId) {
        m_selectionId = id;
        m_selection = selection;
        // The selection shown as working channel is gone or has no mask, so the colour channels
        // take its place.
        if (m_workingMode == WorkingSelection && !(selection && selection->Mask())) {
            if (SetWorkingChannels(Level0Channels()) && m_state == StatePending)
                RequestValidation();
            return ChangedWorkingChannels;
        }
        const ISize size = m_levels.levelCount() ? m_levels[0].plane.size() : ISize();
        const std::uint32_t bits = RecreateSelectionPyramid(size, previous);
        RequestValidation();
        return bits;
    }
    if (previous == selection)
        return 0;
    // The same id with another object is a new state of the same selection, so comparing the masks
    // can limit the update to what differs.
    m_selection = selection;
    SelectionMaskChanged(previous);
    RequestValidation();
    return 0;
}

// Returns the presence bit if a selection appeared or disappeared, and 0 if one took the place of
// another.
std::uint32_t cSceneGraph::RecreateSelectionPyramid(ISize size, Selection* previous)
{
    if (!isAlive(m_selection))
        return previous ? ChangedSelectionPresence : 0;
    const bool sameSize = m_selectionPyramid.levelCount() && m_selectionPyramid.level(0).size() == size;
    if (sameSize) {
        // Masks are compared just between two states of the same selection. For another one, null
        // is passed and the whole pyramid becomes dirty.
        SelectionMaskChanged(previous && previous->Id() == m_selectionId ? previous : nullptr);
    } else {
        DataStorage::DataPyramid fresh(kSelectionBit, DataStorage::TypeU8, size, ProfilePtr());
        m_selectionPyramid.swap(fresh);
        m_selectionBounds = IRect();
        SelectionMaskChanged(nullptr);
    }
    return previous ? 0 : ChangedSelectionPresence;
}

void cSceneGraph::SelectionMaskChanged(Selection* previous)
{
    Selection* now = m_selection.data();
    if (now == previous || (!now && !previous))
        return;
    const IRect whole = m_selectionPyramid.levelCount() ? m_selectionPyramid.level(0).rect() : IRect();
    if (now && previous && now->Offset() == previous->Offset()) {
        // Both states share the mask object at the same offset, so the pixels are the same.
        if (now->Mask() == previous->Mask())
            return;
        if (now->Mask() && previous->Mask()) {
            RectList diff;
            // The differences come in mask coordinates, so they are shifted by the offset and then
            // clipped to the image. If the offsets differ or a mask is missing, this comparison
            // isn't possible and everything is marked.
            now->Mask()->diffRegion(*previous->Mask(), diff);
            diff.offset(now->Offset());
            diff.clipTo(Level0Rect());
            m_selectionDirty.unite(diff);
            return;
        }
    }
    m_selectionDirty = listOf(whole);
}

void cSceneGraph::InvalidateSelectionMask(std::uint32_t selectionId)
{
    if (selectionId != m_selectionId || m_state < StatePending)
        return;
    m_selectionDirty = listOf(m_selectionPyramid.levelCount() ? m_selectionPyramid.level(0).rect() : IRect());
    RequestValidation();
}

void cSceneGraph::InvalidateSelectionRegion(std::uint32_t selectionId, const RectList& region)
{
    if (selectionId != m_selectionId || m_state < StatePending || region.isEmpty())
        return;
    // The region must be in image coordinates already: unlike the mask differences in
    // SelectionMaskChanged, it isn't shifted by the selection's offset.
    m_selectionDirty.unite(region);
    RequestValidation();
}

void cSceneGraph::SelectionReplaced(std::uint32_t selectionId, Selection* selection, bool replaced,
                                    const DocumentData::ptr_t& document, int change)
{
    if (!replaced || selectionId != m_selectionId)
        return;
    m_document = document.get();
    m_selection = selection;
    if (change == 0 && m_renderComposite)
        QueueThumbnail(DocumentData::SelectionThumbnail, document, selectionId);
}

// ---- layer changes

void cSceneGraph::InvalidateLayerChannels(std::uint32_t layerId, ChannelSet set)
{
    if (m_state < StatePending || set == 0)
        return;
    cBaseNodeSG* node = FindLayerNode(layerId);
    if (!node)
        return;
    node->InvalidateRect(set, node->Level0Rect());
    RequestValidation();
}

void cSceneGraph::InvalidateLayerRegion(std::uint32_t layerId, ChannelSet set, const RectList& region)
{
    if (m_state < StatePending || set == 0 || region.isEmpty())
        return;
    cBaseNodeSG* node = FindLayerNode(layerId);
    if (!node)
        return;
    node->InvalidateRegion(set, region);
    RequestValidation();
}

void cSceneGraph::MarkLayerChanged(std::uint32_t layerId, int kind, ChannelSet set)
{
    if (m_state < StatePending || set == 0)
        return;
    cBaseNodeSG* node = FindLayerNode(layerId);
    if (!node)
        return;
    node->MarkChanged(set, kind);
    RequestValidation();
}

void cSceneGraph::LayerReplaced(std::uint32_t layerId, Layer* layer, bool replaced,
                                const DocumentData::ptr_t& document, int change)
{
    if (m_state < StateBuilt)
        return;
    m_document = document.get();
    if (!replaced) {
        if (change > 0)
            return;
        // Forgetting the tag makes the next Rebuild skip its shortcut.
        m_rootTag = 0;
    } else {
        std::vector<Layer*> chain;
        if (document)
            document->GetParents(layerId, chain, true);
        // The layer comes first, followed by its parents, as they all may have been replaced by
        // new objects that the nodes must point to.
        if (layer)
            chain.insert(chain.begin(), layer);
        for (Layer* object : chain) {
            if (!object)
                continue;
            if (object->Id() == m_workingLayerId && m_workingLayerId != 0)
                m_workingLayer = object;
            cBaseNodeSG* node = FindNodeIndex(object->Id(), m_nodes);
            if (!node || object->Id() == 0)
                continue;
            // Once a node already points to its object, the rest of the chain is taken to be up to
            // date too.
            if (node->CurrentLayer.data() == object)
                break;
            node->CurrentLayer = object;
        }
        // For a positive change the nodes have just been moved to the new objects, so the tag
        // follows the new root and Rebuild can still take its shortcut. A tag that was already 0
        // stays 0, as a rebuild is still due.
        m_rootTag = (change > 0 && m_rootTag != 0 && document && document->Root())
                        ? std::uint32_t(document->Root()->tag())
                        : 0;
        if (change > 0)
            return;
    }
    if (m_renderComposite)
        QueueByChange(document, layerId, change);
}

void cSceneGraph::QueueByChange(const DocumentData::ptr_t& document, std::uint32_t layerId, int change)
{
    // The negated code selects the thumbnails: -1 the layer's, -2 the mask's, -3 both, and 0 or -4
    // just the request with id 0.
    const int c = -change;
    if (c % 4 == 0)
        QueueThumbnail(DocumentData::LayerThumbnail, document, 0);
    if (c & 1)
        QueueThumbnail(DocumentData::LayerThumbnail, document, layerId);
    if (c & 2)
        QueueThumbnail(DocumentData::LayerMaskThumbnail, document, layerId);
}

void cSceneGraph::QueueLayerThumbnails(const DocumentData::ptr_t& document, std::uint32_t layerId, int code)
{
    if (code <= 0 && m_renderComposite)
        QueueByChange(document, layerId, code);
}

void cSceneGraph::QueueSelectionThumbnail(const DocumentData::ptr_t& document, std::uint32_t selectionId)
{
    if (m_renderComposite)
        QueueThumbnail(DocumentData::SelectionThumbnail, document, selectionId);
}

void cSceneGraph::QueueThumbnail(std::uint32_t kind, const DocumentData::ptr_t& document, std::uint32_t id)
{
    DocumentData* doc = document.get();
    auto queued = [&](std::uint32_t k, std::uint32_t i) {
        for (const ThumbnailRequest& r : m_thumbnailRequests)
            if (r.kind == k && r.document.data() == doc && r.id == i)
                return true;
        return false;
    };
    if (queued(kind, id))
        return;
    if (kind == DocumentData::LayerThumbnail || kind == DocumentData::LayerMaskThumbnail) {
        // A layer or mask thumbnail also brings along a request with id 0, ahead of it and once
        // per document. On an empty queue, a mask request for layer 7 gives (LayerThumbnail, 0)
        // and then (LayerMaskThumbnail, 7).
        if (!queued(DocumentData::LayerThumbnail, 0))
            m_thumbnailRequests.push_back({DocumentData::LayerThumbnail, doc, 0});
        // The request for id 0 has just been added, and pushing it below would enter it twice.
        if (kind == DocumentData::LayerThumbnail && id == 0)
            return;
    }
    m_thumbnailRequests.push_back({kind, doc, id});
}

void cSceneGraph::CommitLayers()
{
    for (const cBaseNodeSG::ptr_t& node : m_nodes)
        node->CommitLayer();
}

// ---- merged images

const PixelPlane& cSceneGraph::MergedImage()
{
    return MergedImage(m_anchors[0].layerId, m_anchors[0].mode, 2);
}

// Mode 0 returns the full composite, mode 1 the layer's own plane, and higher modes what the
// anchor node has gathered. The reference points into live levels, so it should be used before the
// next change. Layers and modes that aren't set in one of the two anchors give the empty plane.
const PixelPlane& cSceneGraph::MergedImage(std::uint32_t layerId, std::uint32_t mode, int validateMode)
{
    if (layerId == 0)
        return emptyPlane();
    const Anchor* anchor = nullptr;
    for (const Anchor& a : m_anchors)
        if (a.layerId == layerId && a.mode == mode) {
            anchor = &a;
            break;
        }
    if (!anchor)
        return emptyPlane();
    // With validateMode 2 this renders level 0 before going on, so the planes read below are up to
    // date.
    if (m_state != StateValidated)
        Validate(validateMode);
    if (mode == 1) {
        cBaseNodeSG* node = FindNodeIndex(layerId, m_nodes);
        if (node && node->Visible && node->Levels.levelCount())
            return node->Levels[0].plane;
        return emptyPlane();
    }
    if (mode == 0)
        return m_levels.levelCount() ? m_levels[0].plane : emptyPlane();
    if (!anchor->node)
        return emptyPlane();
    // The anchor may hold a node that is no longer in the tree and so isn't rendered any more.
    const std::vector<PathStep> at = FindNodePath(anchor->node->LayerId, m_nodes);
    if (at.empty() || !anchor->node->Levels.levelCount())
        return emptyPlane();
    return anchor->node->Levels[0].plane;
}

void cSceneGraph::RequestMergedImage(const std::function<void(const PixelPlane&)>& callback,
                                     const IRect& area)
{
    // The request is just stored; it is answered at the end of a validation that rendered level 0.
    if (callback)
        m_mergedRequests.push_back({callback, area});
}

void cSceneGraph::DeliverMergedImage(const PixelPlane& plane)
{
    if (m_mergedRequests.empty())
        return;
    std::vector<MergedRequest> requests;
    // Emptied before the callbacks run, so that a callback may place a new request without
    // disturbing this loop.
    requests.swap(m_mergedRequests);
    const bool identity = std::fabs(m_mergedScale[0] - 1.0) <= 1e-6 &&
                          std::fabs(m_mergedScale[1] - 1.0) <= 1e-6 &&
                          std::fabs(double(m_mergedAngle)) <= 1e-6;
    if (identity) {
        for (const MergedRequest& r : requests)
            r.callback(plane);
        return;
    }
    RectList wanted;
    for (const MergedRequest& r : requests)
        wanted.unite(r.area);
    // Just the part that is both wanted and outdated is transformed. The rest of the dirty list is
    // kept for later requests.
    wanted.intersect(m_mergedTransformedDirty);
    for (const IRect& r : wanted)
        m_mergedTransformedDirty.subtract(r);
    // Destination to source, as row vectors: scale by 1 / scale, rotate by -angle, move by the offset.
    const double a = -double(m_mergedAngle) * M_PI / 180.0;
    const double c = std::cos(a), s = std::sin(a);
    const double sx = 1.0 / m_mergedScale[0], sy = 1.0 / m_mergedScale[1];
    // With an angle of 0 and a scale of 2, sx is 0.5, so the destination pixel at x = 10 reads the
    // source at 5 plus the offset.
    const DAffineTransform m(c * sx, s * sx, 0.0, -s * sy, c * sy, 0.0, m_mergedOffset.x, m_mergedOffset.y,
                             1.0);
    for (const IRect& r : wanted) {
        switch (plane.channelType(0)) {
        case DataStorage::TypeU8:
            DataStorage::transformLayerPlanes<std::uint8_t>(plane, m_mergedTransformed, r, m, nullptr,
                                                            nullptr);
            break;
        case DataStorage::TypeU16:
            DataStorage::transformLayerPlanes<std::uint16_t>(plane, m_mergedTransformed, r, m, nullptr,
                                                             nullptr);
            break;
        case DataStorage::TypeFloat:
            DataStorage::transformLayerPlanes<float>(plane, m_mergedTransformed, r, m, nullptr, nullptr);
            break;
        default:
            break;
        }
    }
    // The callbacks all get the whole transformed plane; outside the areas asked for, it may still
    // hold older content.
    for (const MergedRequest& r : requests)
        r.callback(m_mergedTransformed);
}

} // namespace Zenfa::Document::Detail
