/*
 * Draws a layer stack from cached levels: each node keeps its own pixels per level and redraws
 * just the parts that are out of date. Setup takes over the caches of a predecessor node and marks
 * what differs. CollectChanges then walks the nodes from bottom to top, gathers changed regions in
 * a shared ChannelRegions and turns them into the pending regions of the level caches. Render
 * redraws the pending part of one level and combines the cache into its target. Render relies on
 * the combiner, channel mask, adjustment and restart index that CollectChanges stored, so
 * CollectChanges has to run first. Holder nodes forward these calls to their children.
 */
#include "document/RenderNodes.h"

#include "compositing/DataProcessing_ipol3.h"
#include "compositing/DataProcessing_ipol5.h"
#include "document/AdjustLayer.h"
#include "document/SceneGraphLevels.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/BaseDataProcessing.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataProcessing_alpha_dissolve.h"
#include "pixels/DataProcessing_mul.h"
#include "pixels/PixelPlane_ops.h"
#include "pixels/tBufferMgr.h"

#include <utility>

namespace Zenfa::Document::Detail {

namespace {

using DataStorage::channelBit;
using DataStorage::DataChannel;
using DataStorage::ProcessingSource;
using DataStorage::ProcessingTarget;

// The code below also uses the plain channel ids for these bits: 13 for alpha, 14 for the mask and
// 16 for the extra channel.
constexpr ChannelSet kAlphaBit = channelBit(DataStorage::ChannelAlpha);
constexpr ChannelSet kMaskBit = channelBit(DataStorage::ChannelMask);
constexpr ChannelSet kExtraBit = channelBit(DataStorage::ChannelExtra);

// No area in any class, whatever the bits say.
bool noArea(const ChannelRegions& r)
{
    if (!r.colour().isEmpty())
        return false;
    for (uint32_t k = 0; k < 4; ++k)
        if (!r.extra(k).isEmpty())
            return false;
    return true;
}

// An empty rectangle is neutral here, so its coordinates cannot stretch the union. Covered bounds
// start out empty and grow through this.
IRect boundingUnion(const IRect& a, const IRect& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a.united(b);
}

// A level-L rectangle back in document pixels, clipped to the level-0 rectangle.
IRect upscaled(const IRect& r, int level, const IRect& whole)
{
    if (r.isEmpty())
        return r;
    // At level 2 the factor is 4, so (3, 1, 10, 5) becomes (12, 4, 40, 20) before clipping. The
    // clip matters at the right and bottom, where a coarse pixel can reach past the document.
    const int f = 1 << level;
    return IRect(r.left * f, r.top * f, r.right * f, r.bottom * f).intersected(whole);
}

// The type of channel 13 when the format lists it, else the format's common type. Channel 16 is
// created with this type because the two channels are later swapped with each other.
int alphaTypeOf(const PixelFormat& format)
{
    const uint32_t k = format.index(13);
    return k != PixelFormat::NoIndex ? format.type(k) : format.commonType();
}

// Disabled effects count too, unlike in strokeShown, so switching a stroke off and on does not add
// or remove the channel.
bool needsExtraChannel(const cBaseNodeSG& node)
{
    for (const cEffectNodeSG::ptr_t& effect : node.Effects[1])
        if (effect->UsesExtraChannel)
            return true;
    return false;
}

// The first enabled stroke of placement 1, which draws through channel 16.
bool strokeShown(const cBaseNodeSG& node)
{
    for (const cEffectNodeSG::ptr_t& effect : node.Effects[1])
        if (effect->UsesExtraChannel && !effect->Disabled)
            return true;
    return false;
}

// Returns a copy with channel 16 appended when it is needed and not yet there; the caller's format
// stays as it was.
PixelFormat withExtraChannel(const cBaseNodeSG& node, const PixelFormat& format)
{
    PixelFormat f = format;
    if (needsExtraChannel(node) && f.index(16) == PixelFormat::NoIndex)
        f.append(16, alphaTypeOf(format));
    return f;
}

// Channel 16 follows whether a placement-1 effect draws through it, disabled or not.
void adjustExtraChannel(cBaseNodeSG& node, const PixelFormat& format)
{
    if (node.Levels.levelCount() == 0)
        return;
    const bool need = needsExtraChannel(node);
    const bool has = node.Levels[0].plane.hasChannel(16);
    if (need == has)
        return;
    // Adding or dropping the channel counts as a change of channels 1 to 15, so the cache is
    // redrawn with the new layout. When need and has agree, the return above keeps the cache
    // valid.
    node.PendingChanges[0] = node.LevelChannels();
    if (has)
        node.Levels.removeChannel(16);
    else
        node.Levels.addChannel(16, alphaTypeOf(format));
}

// Copies what Render needs from the layer while changes are collected. Without a layer the
// combiner is null and the channel mask 0, so the node's own pixels are not combined into the
// target.
void readBlendSettings(cBaseNodeSG& node)
{
    const Layer* layer = node.CurrentLayer.data();
    node.Combiner = layer ? layer->Combiner() : LayerCombinerHandle();
    const LayerCombinerFilterHandle filter = layer ? layer->CombinerFilter() : LayerCombinerFilterHandle();
    // A neutral filter is stored as null, so a single null test decides whether the blend-if step
    // runs.
    node.CombinerFilter = filter && !filter->isNeutral() ? filter : LayerCombinerFilterHandle();
    const ChannelSet mask = layer ? layer->ChannelMask() : 0;
    // The layer's mask bit is split off: a channel mask with channels 1, 2, 3 and 14 gives
    // ChannelMask with 1, 2, 3 and MaskEnabled 1. ChannelMask then holds just channels to combine.
    node.ChannelMask = mask & ~kMaskBit;
    node.MaskEnabled = (mask & kMaskBit) ? 1 : 0;
}

// The mask cache of the level, up to date over the region; null without one.
const DataChannel* maskAt(cBaseNodeSG& node, int level, const RectList& region)
{
    if (level >= node.MaskLevels.levelCount())
        return nullptr;
    return LevelPlane(node.MaskLevels[std::size_t(level)], region).channel(14);
}

// dst := a x b over the region.
void multiplyInto(DataChannel* dst, const DataChannel* a, const DataChannel* b, const RectList& region)
{
    // Callers pass channels that may be null, in which case dst stays unchanged. dst may be the
    // same channel as a, which is how a cached alpha is multiplied by a mask in place.
    if (!dst || !a || !b || region.isEmpty())
        return;
    const auto op = DataStorage::makeMulProcessing(dst->type(), a->type(), b->type());
    if (!op)
        return;
    ProcessingTarget target;
    target.channel = dst;
    target.region = region;
    ProcessingSource sa, sb;
    sa.channel = a;
    sb.channel = b;
    DataStorage::applyProcessing(*op, target, sa, sb);
}

// Dissolve of the cached alpha and blend-if against the backdrop, the steps every layer cache
// takes after its pixels arrived.
void dissolveAndBlendIf(cBaseNodeSG& node, PixelPlane& own, const PixelPlane& backdrop,
                        const ChannelRegions& dirty, const RectList& alphaRegion)
{
    // Works on the cached alpha in place, so it must run once per redraw, after fresh alpha has
    // been written. An empty alphaRegion skips the step.
    if (node.Combiner && node.Combiner->Mode() == BlendDissolve && !alphaRegion.isEmpty()) {
        DataChannel* alpha = own.channelForWrite(13);
        if (alpha) {
            const auto op = DataStorage::makeAlphaDissolveProcessing(alpha->type(), alpha->type(), 0);
            if (op) {
                op->setOpacity(node.Combiner->OpacityCoeff());
                ProcessingTarget target;
                target.channel = alpha;
                target.region = alphaRegion;
                ProcessingSource source;
                source.channel = alpha;
                DataStorage::applyProcessing(*op, target, source);
            }
        }
    }
    if (node.CombinerFilter) {
        // Cache and backdrop share one coordinate system, so both offsets are zero. The result
        // goes into the cache's alpha, over the area where colour channels were redrawn.
        const IPoint origin;
        CreateBlendIfProcessing(*node.CombinerFilter, own.channelForWrite(13),
                                dirty.RectListFor(dirty.set() & kColourChannels), &own, &origin, &backdrop,
                                &origin);
    }
}

// Each node of the list set up against the node of previous's list with its layer id and kind.
// True when a match stood at another index.
bool setupMatched(NodeList& nodes, const NodeList& previous, const PixelFormat& format, ISize size,
                  const ProfilePtr& profile)
{
    bool moved = false;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        cBaseNodeSG& node = *nodes[i];
        std::size_t j = 0;
        // The search goes by layer id alone and stops at the first hit; the kind is checked
        // afterwards. A layer whose kind changed is therefore set up from nothing, because its old
        // caches belong to another node class.
        while (j < previous.size() && previous[j]->LayerId != node.LayerId)
            ++j;
        if (j < previous.size() && previous[j]->Kind == node.Kind) {
            // A node at index 3 whose match stood at index 1 gets shift 2. Kinds whose pixels
            // depend on what lies beneath them use a nonzero shift to invalidate themselves.
            node.Setup(format, size, profile, previous[j].get(), int(i) - int(j));
            moved |= j != i;
        } else {
            node.Setup(format, size, profile, nullptr, 0);
        }
    }
    return moved;
}

// Each node's changes collected into local in order, shown when shown; the first node told it is
// first when firstIsFirst. The index of the last node that offers a restart point, or -1.
std::int32_t collectNodes(NodeList& nodes, ChannelRegions& local, bool shown, bool firstIsFirst)
{
    // The order of the walk matters: local already holds the changes of the lower nodes when a
    // node is asked. An adjustment treats them as changes of its input, and an anchor offers a
    // restart only when there are none. The last offer wins because it lets the render skip the
    // most nodes.
    std::int32_t restart = -1;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        bool flag = false;
        nodes[i]->CollectChanges(local, shown, i == 0 && firstIsFirst, flag);
        if (flag)
            restart = std::int32_t(i);
    }
    return restart;
}

// A holder's collected changes: alpha changes where its mask changed, its level caches
// invalidated there, and the whole passed on into out.
void publishChanges(cBaseNodeSG& node, ChannelRegions& local, ChannelRegions& out)
{
    // Done before the two calls below, so that both the caches and the parent see the alpha
    // change. A changed mask alters the holder's alpha even where no child changed.
    if (!local.region(14).isEmpty())
        local.add(kAlphaBit, local.region(14));
    node.Levels.invalidate(local);
    out.Merge(local);
}

// The index at which a render may start: a valid anchor at restart, else 0.
std::size_t startIndex(const NodeList& nodes, std::int32_t restart, int level, const ChannelRegions& region)
{
    // The stored index was found for the whole node, while validity depends on the level and
    // region being drawn, so it is tested again here. Starting at 0 redraws the full list and
    // needs no saved backdrop.
    if (restart >= 0 && std::size_t(restart) < nodes.size() &&
        CanStartAtAnchor(*nodes[std::size_t(restart)], level, region))
        return std::size_t(restart);
    return 0;
}

const Adjustment::ptr_t& adjustmentHandle(const Layer* layer)
{
    // A static empty handle gives the returned reference something to refer to when the layer is
    // null or not an adjustment layer.
    static const Adjustment::ptr_t none;
    const auto* adjust = dynamic_cast<const AdjustLayer*>(layer);
    return adjust ? adjust->GetAdjustment() : none;
}

const Adjustment* adjustmentOf(const Layer* layer)
{
    return adjustmentHandle(layer).get();
}

// While the stroke effect shows, the extra channel holds the node's alpha for its own pixels:
// swapped in before the node draws them. True when swapped.
bool swapInStrokeAlpha(const cBaseNodeSG& node, PixelPlane& own)
{
    // After the swap, writes to channel 13 land in the storage of channel 16. The caller must use
    // the returned flag to decide on swapOutStrokeAlpha, since the stroke test alone does not tell
    // whether the plane has the channel.
    const bool extra = strokeShown(node) && own.hasChannel(16);
    if (extra)
        own.swapChannel(13, own, 16);
    return extra;
}

// Swaps the stroke's channel back and copies the drawn alpha into it over the region.
void swapOutStrokeAlpha(PixelPlane& own, const RectList& alphaRegion)
{
    // Swapping back leaves the freshly drawn alpha in 16 and old values in 13, so the region is
    // copied from 16 to 13. Afterwards both channels hold the node's own alpha there.
    own.swapChannel(13, own, 16);
    if (DataChannel* alpha = own.channelForWrite(13))
        DataStorage::copyRects(*alpha, alphaRegion, own, 16, IPoint());
}

// The effects beneath the node, the node's own level cache combined into the target over the
// region clipped to covered, then the effects above it (which may update covered). The dirty
// region, less the effects' area, leaves the level's pending changes. False when stopped.
bool combineWithEffects(cBaseNodeSG& node, PlaneUpdate& target, PlaneUpdate& rec,
                        const ChannelRegions& region, ChannelRegions& dirty, IRect& covered,
                        const RenderStopFlag& stop, ScratchPlanes& buffers)
{
    // Effects of placements 0 and 1 go into the target before the node's own pixels, those of
    // placement 2 after them.
    node.RenderEffects(0, 1, target, region, covered, stop, buffers);
    if (stop)
        return false;
    // The part under EffectArea is taken out of dirty and so stays pending: the next render draws
    // it again. The list is cleared so that it does not affect that next render.
    if (!node.EffectArea.isEmpty()) {
        dirty.SubtractRegion(dirty.set(), node.EffectArea);
        node.EffectArea.clear();
    }
    // Reached only when the render was not stopped. After a stop the pending region is still
    // complete, and the next render repeats the work.
    rec.pending.Subtract(dirty);
    // Uses the requested region and not dirty: the target has to be combined again wherever it was
    // asked for, even where this node's cache was already valid.
    RectList rl = region.UnitedRectList();
    rl.clipTo(covered);
    // Only channels that the layer lets through and the caller asked for are combined. With
    // channels 1 and 3 enabled and 1, 2 and 13 requested, channel 1 is left.
    const ChannelSet cs = node.ChannelMask & region.set();
    const DataChannel* alpha = rec.plane.channel(13);
    if (!rl.isEmpty() && node.Combiner && node.Combiner->OpacityCoeff() > 0 && cs && alpha)
        node.Combiner->Combine(target.plane, rl, cs, rec.plane, *alpha, IPoint(), false, &buffers);
    node.RenderEffects(2, 2, target, region, covered, stop, buffers);
    return !stop;
}

} // namespace

IRect scaledToLevel(const IRect& r, int level)
{
    if (level <= 0 || r.isEmpty())
        return r;
    // Rounds outwards so that no touched pixel is lost: at level 2, (5, 6, 13, 16) becomes (1, 1,
    // 4, 4), which spans 4 to 16 in document pixels on both axes. This holds for coordinates that
    // are not negative.
    const int f = 1 << level;
    return IRect(r.left / f, r.top / f, (r.right + f - 1) / f, (r.bottom + f - 1) / f);
}

// ---------------------------------------------------------------------------------------------
// Group

cGroupLayerSG::cGroupLayerSG(std::uint32_t parentId, Layer* layer) : cBaseNodeSG(KindGroup, parentId, layer)
{
}

cGroupLayerSG::~cGroupLayerSG()
{
    Children.clear();
}

// A missing combiner counts as pass-through as well, so the children of a group without a layer
// draw straight into the target.
bool cGroupLayerSG::IsPassThrough() const
{
    return !Combiner || Combiner->Mode() == BlendPassThrough;
}

cBaseNodeSG* cGroupLayerSG::FindNode(std::uint32_t layerId)
{
    if (cBaseNodeSG* node = cBaseNodeSG::FindNode(layerId))
        return node;
    for (const cBaseNodeSG::ptr_t& child : Children)
        if (cBaseNodeSG* node = child->FindNode(layerId))
            return node;
    return nullptr;
}

void cGroupLayerSG::MarkChanged(ChannelSet set, int kind)
{
    if (kind == ChangePassThrough) {
        // Switching pass-through on or off changes what the cache holds, a copy of the backdrop or
        // the children alone, so the whole area becomes dirty at once. Before the levels exist
        // both arguments are empty and nothing is marked.
        Dirty.setRect(LevelChannels(), Level0Rect());
        PendingChanges[1] |= set;
    } else if (kind == ChangeContent) {
        PendingChanges[2] |= set;
    } else if (kind == ChangeBlend) {
        PendingChanges[1] |= set;
    } else {
        // Takes ChangeWhole and other values not handled above. The three slots keep whole, blend
        // and content changes apart, in that order.
        PendingChanges[0] |= set;
    }
}

// The children commit too, so a later comparison of a node with itself starts from the layers
// drawn now, at each depth.
void cGroupLayerSG::CommitLayer()
{
    cBaseNodeSG::CommitLayer();
    for (const cBaseNodeSG::ptr_t& child : Children)
        child->CommitLayer();
}

void cGroupLayerSG::RebindLayer(const DocumentData& document)
{
    cBaseNodeSG::RebindLayer(document);
    for (const cBaseNodeSG::ptr_t& child : Children)
        child->RebindLayer(document);
}

bool cGroupLayerSG::Setup(const PixelFormat& format, ISize size, const ProfilePtr& profile,
                          cBaseNodeSG* previous, int)
{
    // Must come first: the choice of channel 16 further down looks at the effect nodes of
    // placement 1.
    SyncEffectNodes(format, size, profile, previous);
    if (!previous) {
        for (const cBaseNodeSG::ptr_t& child : Children)
            child->Setup(format, size, profile, nullptr, 0);
        SetupLevels(withExtraChannel(*this, format), size, profile);
        ContentBounds = Level0Rect();
        return true;
    }
    bool restructured = false;
    if (previous == this) {
        // Setting up a node against itself keeps its caches and compares the committed layer with
        // the current one. The children are passed themselves for the same reason.
        for (const cBaseNodeSG::ptr_t& child : Children)
            child->Setup(format, size, profile, child.get(), 0);
    } else {
        auto* before = dynamic_cast<cGroupLayerSG*>(previous);
        static const NodeList none;
        const NodeList& old = before ? before->Children : none;
        // Adding or removing a child shows in the count, reordering shows in the result of
        // setupMatched. Both change how the children combine, even if no child changed its pixels.
        restructured = Children.size() != old.size();
        restructured |= setupMatched(Children, old, format, size, profile);
        // The old child list has been read by now. From here on this node owns the earlier caches.
        SwapState(*previous);
    }
    // For a restructured group only the mask is compared, since the whole group is invalidated
    // next unless the comparison already marked a region.
    const int r = CompareLayers(*previous, restructured);
    if (r != 1 && restructured)
        InvalidateAll();
    const Layer* layer = CurrentLayer.data();
    if (layer && layer->Combiner())
        adjustExtraChannel(*this, format);
    // ContentBounds was measured by an earlier render and may be too small once something changed,
    // so it falls back to the whole document until the next render measures it again.
    if (Dirty.set() != 0 || !noArea(Dirty) || PendingChanges[0] || PendingChanges[1] || PendingChanges[2])
        ContentBounds = Level0Rect();
    return true;
}

int cGroupLayerSG::CollectChanges(ChannelRegions& out, bool visible, bool, bool&)
{
    RestartIndex = -1;
    // Has to precede the pass-through test below, which reads the combiner set here. It also
    // undoes the replacement that an earlier run made for a group with effects.
    readBlendSettings(*this);
    ChannelRegions local;
    UpdateMask(local);
    // An empty group reports no changes and leaves Dirty as it is, so the marks are still there
    // when children are collected again.
    if (Children.empty())
        return 0;
    // The marks move into local and are then reset, so each one is reported once.
    local.Merge(Dirty);
    Dirty = ChannelRegions();
    const Layer* layer = CurrentLayer.data();
    // Children show only if the ancestors and this group's layer are visible. Hidden children are
    // still visited, so that they can note the change of visibility.
    const bool shown = visible && layer && (layer->Flags() & Layer::Visible);
    const bool pass = Combiner && Combiner->Mode() == BlendPassThrough;
    RestartIndex = collectNodes(Children, local, shown, pass);
    const int n = CollectChangesCommon(out, local, visible);
    // A group that shows layer effects always renders isolated.
    if (n > 0 && IsPassThrough())
        Combiner = LayerCombinerHandle(new LayerCombiner);
    // The cache of a masked pass-through group holds a copy of the backdrop inside the mask, so
    // backdrop changes there are the group's changes.
    if (MaskEnabled && IsPassThrough()) {
        // Works on a copy, because out itself must keep the changes outside the mask for the nodes
        // above.
        ChannelRegions t = out;
        t.clipTo(MaskBounds);
        local.Merge(t);
    }
    publishChanges(*this, local, out);
    return n;
}

void cGroupLayerSG::ExpandPriorityRect(int level, const IRect& visible, IRect& priority)
{
    if (!Visible || Children.empty())
        return;
    cBaseNodeSG::ExpandPriorityRect(level, visible, priority);
    for (const cBaseNodeSG::ptr_t& child : Children)
        child->ExpandPriorityRect(level, visible, priority);
}

// Hands the covered area to the parent and remembers it for later. It is stored in document
// pixels, so a render at another level can scale it to its own size.
void cGroupLayerSG::finish(int level, const IRect& covered, IRect& coveredBounds)
{
    if (!covered.isEmpty())
        coveredBounds = boundingUnion(coveredBounds, covered);
    ContentBounds = upscaled(covered, level, Level0Rect());
}

void cGroupLayerSG::Render(PlaneUpdate& target, const ChannelRegions& region, bool, IRect& coveredBounds,
                           const RenderStopFlag& stop, ScratchPlanes& buffers)
{
    const int L = int(target.index);
    if (!Visible || Children.empty() || L < 0 || L >= Levels.levelCount())
        return;
    PlaneUpdate& rec = Levels[std::size_t(L)];
    PixelPlane& own = rec.plane;
    PixelPlane& tplane = target.plane;
    const IRect maskRect = scaledToLevel(MaskBounds, L);
    const bool maskShown = MaskEnabled && L < MaskLevels.levelCount();
    // The part of the cache to redraw now: out of date and requested. The rest of the pending
    // region waits for a later render.
    ChannelRegions dirty = rec.pending;
    dirty.intersect(region);

    if (IsPassThrough()) {
        // The children continue on the parent's backdrop, so what is already covered beneath
        // counts for them too. An adjustment inside the group needs it to act on layers below the
        // group.
        IRect covered = coveredBounds;
        if (!maskShown) {
            // The group's opacity has no effect here: the children draw straight into the target.
            const std::size_t s = startIndex(Children, RestartIndex, L, region);
            // The children get the full region and not dirty, because here the group keeps no
            // picture of its own that could supply the valid part.
            for (std::size_t i = s; i < Children.size(); ++i) {
                if (stop)
                    return;
                // The first flag is set only when the loop starts at an anchor above index 0.
                // Starting at index 0, the target already holds the real backdrop, which must not
                // be replaced.
                Children[i]->Render(target, region, i == s && s > 0, covered, stop, buffers);
            }
            if (stop)
                return;
            rec.pending.Subtract(region);
            finish(L, covered, coveredBounds);
            return;
        }
        // Widened to channels 1 to 15 over the united area: the children blend with colour and
        // alpha together, so the copied backdrop has to be complete in each of them.
        dirty.add(LevelChannels(), dirty.UnitedRectList());
        DataStorage::copyRegion(own, dirty, tplane, IPoint());
        const std::size_t s = startIndex(Children, RestartIndex, L, dirty);
        for (std::size_t i = s; i < Children.size(); ++i) {
            if (stop)
                return;
            Children[i]->Render(rec, dirty, i == s && s > 0, covered, stop, buffers);
        }
        if (stop)
            return;
        // Outside the mask the result equals the backdrop, so that area need not be written.
        if (!covered.isEmpty())
            covered.intersect(maskRect);
        const DataChannel* mask = maskAt(*this, L, dirty.region(13));
        DataChannel* ta = tplane.channelForWrite(13);
        const DataChannel* oa = own.channel(13);
        const float opacity = Combiner ? Combiner->OpacityCoeff() : 1.0f;
        RectList rl = region.UnitedRectList();
        rl.clipTo(covered);
        if (!rl.isEmpty() && mask && ta && oa) {
            // Blends between the untouched backdrop in the target and the drawn copy in the cache,
            // weighted by mask and opacity. This is where the opacity of a masked pass-through
            // group takes effect.
            const auto p5 = DataStorage::makeIpol5Processing(tplane.colorType(), tplane.colorType(),
                                                             own.colorType(), mask->type());
            if (p5) {
                p5->setOpacity(opacity);
                for (uint32_t id = 1; id <= 12; ++id) {
                    // A colour channel is skipped when the layer locks it, the caller did not ask
                    // for it or the cache lacks it.
                    if (!(ChannelMask & region.set() & channelBit(id)) || !own.hasChannel(id))
                        continue;
                    DataChannel* d = tplane.channelForWrite(id);
                    if (!d)
                        continue;
                    ProcessingTarget t;
                    t.channel = d;
                    t.region = rl;
                    ProcessingSource c1, a1, c2, a2, m;
                    c1.channel = d;
                    a1.channel = ta;
                    c2.channel = own.channel(id);
                    a2.channel = oa;
                    m.channel = mask;
                    DataStorage::applyProcessing(*p5, t, c1, a1, c2, a2, m);
                }
            }
            // Alpha comes last because the colour steps above read the target's alpha as the
            // backdrop alpha. Written earlier, it would give them the blended value instead.
            const auto p3 = DataStorage::makeIpol3Processing(tplane.colorType(), tplane.colorType(),
                                                             own.colorType(), mask->type());
            if (p3) {
                p3->setOpacity(opacity);
                ProcessingTarget t;
                t.channel = ta;
                t.region = rl;
                ProcessingSource a, b, m;
                a.channel = ta;
                b.channel = oa;
                m.channel = mask;
                DataStorage::applyProcessing(*p3, t, a, b, m);
            }
        }
        rec.pending.Subtract(dirty);
        finish(L, covered, coveredBounds);
        return;
    }

    // Isolated: the children draw into the group's own, cleared cache.
    IRect covered;
    const RectList alphaRegion = dirty.region(13);
    // The cache is valid for the whole region, so no child runs and the covered area comes from
    // the bounds that an earlier render stored.
    if (noArea(dirty)) {
        covered = scaledToLevel(ContentBounds, L);
    } else {
        dirty.add(LevelChannels(), dirty.UnitedRectList());
        dirty.remove(kExtraBit);
        // Swapped before the clearing, so that both the clearing and the children work on the
        // storage that ends up as channel 16.
        const bool extra = swapInStrokeAlpha(*this, own);
        DataStorage::fillRegions(own, dirty, nullptr, PixelFormat(dirty.set(), -1));
        const std::size_t s = startIndex(Children, RestartIndex, L, dirty);
        for (std::size_t i = s; i < Children.size(); ++i) {
            if (stop)
                return;
            // The cache was just cleared and holds no backdrop, so the first node drawn is told so
            // even at index 0, unlike in the pass-through cases.
            Children[i]->Render(rec, dirty, i == s, covered, stop, buffers);
        }
        if (stop)
            return;
        if (!alphaRegion.isEmpty() && !maskRect.isEmpty() && maskShown) {
            const DataChannel* mask = maskAt(*this, L, alphaRegion);
            DataChannel* alpha = own.channelForWrite(13);
            // The mask is applied to the finished group and not to each child, so overlapping
            // children are masked once.
            multiplyInto(alpha, alpha, mask, alphaRegion);
            covered.intersect(maskRect);
        }
        // The empty list leaves out the dissolve step; for a group only blend-if runs here.
        dissolveAndBlendIf(*this, own, tplane, dirty, RectList());
        if (extra)
            swapOutStrokeAlpha(own, alphaRegion);
    }
    if (!combineWithEffects(*this, target, rec, region, dirty, covered, stop, buffers))
        return;
    finish(L, covered, coveredBounds);
}

// ---------------------------------------------------------------------------------------------
// Clipping mask

cClippingMaskSG::cClippingMaskSG(cBaseNodeSG& base)
    : cBaseNodeSG(KindClippingMask, base.ParentId, base.LayerId, base.CurrentLayer.data())
{
    // The default combiner that the base is drawn with while Render has the two combiners
    // exchanged.
    Combiner = LayerCombinerHandle(new LayerCombiner);
}

cClippingMaskSG::~cClippingMaskSG()
{
    Clipped.clear();
    Base.reset();
}

// Gives the base node and not this one, although both carry the same layer id, so changes reported
// for the layer reach the node that holds its pixels.
cBaseNodeSG* cClippingMaskSG::FindNode(std::uint32_t layerId)
{
    if (Base)
        if (cBaseNodeSG* node = Base->FindNode(layerId))
            return node;
    for (const cBaseNodeSG::ptr_t& node : Clipped)
        if (cBaseNodeSG* found = node->FindNode(layerId))
            return found;
    return nullptr;
}

void cClippingMaskSG::CommitLayer()
{
    if (Base) {
        Base->CommitLayer();
        // The clipping node has no layer of its own and mirrors the base's pointers, here and in
        // RebindLayer.
        CachedLayer = Base->CachedLayer;
    }
    for (const cBaseNodeSG::ptr_t& node : Clipped)
        node->CommitLayer();
}

void cClippingMaskSG::RebindLayer(const DocumentData& document)
{
    if (Base) {
        Base->RebindLayer(document);
        CachedLayer = Base->CachedLayer;
        CurrentLayer = Base->CurrentLayer;
    }
    for (const cBaseNodeSG::ptr_t& node : Clipped)
        node->RebindLayer(document);
}

bool cClippingMaskSG::Setup(const PixelFormat& format, ISize size, const ProfilePtr& profile,
                            cBaseNodeSG* previous, int)
{
    if (!Base)
        return false;
    if (!previous) {
        Base->Setup(format, size, profile, nullptr, 0);
        for (const cBaseNodeSG::ptr_t& node : Clipped)
            node->Setup(format, size, profile, nullptr, 0);
        SetupLevels(format, size, profile);
        return true;
    }
    // Set up against itself, the node keeps its levels; base and clipped nodes find their own
    // differences.
    if (previous == this) {
        Base->Setup(format, size, profile, Base.get(), 0);
        for (const cBaseNodeSG::ptr_t& node : Clipped)
            node->Setup(format, size, profile, node.get(), 0);
        return true;
    }
    auto* before = dynamic_cast<cClippingMaskSG*>(previous);
    cBaseNodeSG* pb = nullptr;
    // The base's caches are reusable only for the same layer and kind. With another base, pb stays
    // null and the new base starts from nothing, while the clipped nodes can still match theirs.
    if (before && before->Base && before->Base->LayerId == Base->LayerId && before->Base->Kind == Base->Kind)
        pb = before->Base.get();
    Base->Setup(format, size, profile, pb, 0);
    static const NodeList none;
    setupMatched(Clipped, before ? before->Clipped : none, format, size, profile);
    // Only the composite levels and the visibility move over. Mask, content and effect caches
    // belong to the base and clipped nodes, which were handed theirs above.
    Levels.swap(previous->Levels);
    std::swap(Visible, previous->Visible);
    return true;
}

int cClippingMaskSG::CollectChanges(ChannelRegions& out, bool visible, bool first, bool&)
{
    RestartIndex = -1;
    if (!Base)
        return 0;
    bool ignored = false;
    Base->CollectChanges(out, visible, first, ignored);
    // A hidden base hides the clipped layers as well, since Render and ExpandPriorityRect return
    // early on this flag.
    Visible = Base->Visible;
    // Starts from what the base still has to redraw in its own cache, because the composite built
    // on top is out of date in the same places. It covers pending work from earlier rounds too,
    // not just the changes of this one.
    ChannelRegions local = Base->Levels.levelCount() ? Base->Levels[0].pending : ChannelRegions();
    const Layer* layer = Base->CurrentLayer.data();
    const bool shown = visible && layer && (layer->Flags() & Layer::Visible);
    RestartIndex = collectNodes(Clipped, local, shown, true);
    publishChanges(*this, local, out);
    return 0;
}

void cClippingMaskSG::ExpandPriorityRect(int level, const IRect& visible, IRect& priority)
{
    if (!Visible)
        return;
    if (Base)
        Base->ExpandPriorityRect(level, visible, priority);
    for (const cBaseNodeSG::ptr_t& node : Clipped)
        node->ExpandPriorityRect(level, visible, priority);
}

void cClippingMaskSG::Render(PlaneUpdate& target, const ChannelRegions& region, bool first,
                             IRect& coveredBounds, const RenderStopFlag& stop, ScratchPlanes& buffers)
{
    const int L = int(target.index);
    if (!Visible || !Base || L < 0 || L >= Levels.levelCount())
        return;
    PlaneUpdate& rec = Levels[std::size_t(L)];
    PixelPlane& own = rec.plane;
    PixelPlane& tplane = target.plane;
    ChannelRegions dirty = rec.pending;
    dirty.intersect(region);
    // Cleared and redrawn in all of channels 1 to 15, even if one channel changed, because the
    // base and clipped layers are blended anew from an empty cache.
    dirty.add(LevelChannels(), dirty.UnitedRectList());
    DataStorage::fillRegions(own, dirty, nullptr, PixelFormat(dirty.set(), -1));
    IRect covered;
    // The base goes into the cache through the clipping node's Normal combiner at full opacity:
    // its own mode and opacity apply once, when the cache is composited below.
    std::swap(Combiner, Base->Combiner);
    Base->Render(rec, dirty, first, covered, stop, buffers);
    // Restored before the stop test, so a stopped render leaves both nodes with their own
    // combiners.
    std::swap(Combiner, Base->Combiner);
    if (stop)
        return;
    // Kept apart, because the clipped layers may enlarge covered beyond the base.
    const IRect baseCovered = covered;
    const std::size_t s = startIndex(Clipped, RestartIndex, L, dirty);
    for (std::size_t i = s; i < Clipped.size(); ++i) {
        if (stop)
            return;
        Clipped[i]->Render(rec, dirty, i == s && s > 0, covered, stop, buffers);
    }
    if (stop)
        return;
    // The clipped layers show only where the base does.
    const RectList alphaRegion = dirty.region(13);
    if (!alphaRegion.isEmpty()) {
        // Read from the base's own cache and not from the composite, whose alpha already includes
        // the clipped layers. Base->Render above has to run first to bring it up to date.
        const DataChannel* baseAlpha =
            L < Base->Levels.levelCount() ? Base->Levels[std::size_t(L)].plane.channel(13) : nullptr;
        DataChannel* alpha = own.channelForWrite(13);
        if (baseAlpha)
            multiplyInto(alpha, alpha, baseAlpha, alphaRegion);
        else if (alpha)
            DataStorage::fillRects(own, alphaRegion, nullptr, PixelFormat(kAlphaBit, -1));
        // A clipped layer covering (0, 0, 50, 50) over a base covering (20, 20, 80, 80) leaves at
        // most (20, 20, 50, 50) from its own area. An empty result is reset to the plain empty
        // rectangle.
        covered = covered.intersected(baseCovered);
        if (covered.isEmpty())
            covered = IRect();
    }
    rec.pending.Subtract(dirty);
    // The full requested region is composited, including parts where the composite cache was
    // already valid.
    RectList rl = region.UnitedRectList();
    rl.clipTo(covered);
    if (!rl.isEmpty() && region.set()) {
        // Composited with the base layer's blend mode and opacity.
        std::swap(Combiner, Base->Combiner);
        const DataChannel* alpha = own.channel(13);
        if (Combiner && alpha)
            Combiner->Combine(tplane, rl, region.set(), own, *alpha, IPoint(), false, &buffers);
        std::swap(Combiner, Base->Combiner);
    }
    if (!covered.isEmpty())
        coveredBounds = boundingUnion(coveredBounds, covered);
}

// ---------------------------------------------------------------------------------------------
// Pixel layers

cBaseRasterLayerSG::cBaseRasterLayerSG(std::uint32_t kind, std::uint32_t parentId, Layer* layer)
    : cBaseNodeSG(kind, parentId, layer)
{
}

cBaseRasterLayerSG::~cBaseRasterLayerSG() = default;

bool cBaseRasterLayerSG::Setup(const PixelFormat& format, ISize size, const ProfilePtr& profile,
                               cBaseNodeSG* previous, int)
{
    // The effect nodes have to be in place before the format is chosen, since a stroke among them
    // asks for channel 16.
    SyncEffectNodes(format, size, profile, previous);
    if (!previous)
        return SetupLevels(withExtraChannel(*this, format), size, profile);
    // Takes over the caches first; the comparison then marks the parts of them that no longer fit
    // the current layer.
    if (previous != this)
        SwapState(*previous);
    comparePixels(*previous);
    const Layer* layer = CurrentLayer.data();
    if (layer && layer->Combiner())
        adjustExtraChannel(*this, format);
    return true;
}

void cBaseRasterLayerSG::comparePixels(cBaseNodeSG& previous)
{
    // Pixels are compared only when the layers were compared to the end without a mark. In the
    // other two cases there is nothing to do or a region is marked already.
    if (CompareLayers(previous, false) != 0)
        return;
    const Layer* nowLayer = CurrentLayer.data();
    // For the node itself the earlier state is the committed layer; for a predecessor it is the
    // layer that node was showing.
    const Layer* beforeLayer = &previous == this ? CachedLayer.data() : previous.CurrentLayer.data();
    if (!nowLayer || !beforeLayer)
        return;
    const PixelPlane& now = nowLayer->PixelPlane();
    const PixelPlane& before = beforeLayer->PixelPlane();
    // One shared plane cannot differ from itself. Edits made inside it have to arrive as reported
    // changes, not through this comparison.
    if (&now == &before)
        return;
    const IRect whole = Level0Rect();
    const IPoint position = nowLayer->Position();
    for (uint32_t id = 1; id <= 30; ++id) {
        const DataChannel* channel = now.channel(id);
        if (!channel)
            continue;
        RectList rects;
        // A channel the earlier plane lacks changed over the whole layer rectangle.
        if (const DataChannel* old = before.channel(id))
            channel->diffRegion(*old, rects);
        else
            rects.unite(IRect(IPoint(), now.size()));
        if (rects.isEmpty())
            continue;
        // The differences are in layer coordinates and the caches in document coordinates. With
        // the layer at (100, 50), a change in (0, 0, 10, 10) is marked at (100, 50, 110, 60), then
        // clipped to the document.
        if (position != IPoint())
            rects.offset(position);
        rects.clipTo(whole);
        Dirty.addRegionFor(id, rects);
    }
}

int cBaseRasterLayerSG::CollectChanges(ChannelRegions& out, bool visible, bool, bool&)
{
    readBlendSettings(*this);
    ChannelRegions local;
    UpdateMask(local);
    // An empty plane stands in when the layer is gone, so UpdateContent still runs.
    static const PixelPlane none;
    const Layer* layer = CurrentLayer.data();
    UpdateContent(layer ? layer->PixelPlane() : none, local);
    return CollectChangesCommon(out, local, visible);
}

void cBaseRasterLayerSG::Render(PlaneUpdate& target, const ChannelRegions& region, bool, IRect& coveredBounds,
                                const RenderStopFlag& stop, ScratchPlanes& buffers)
{
    const int L = int(target.index);
    if (!Visible || L < 0 || L >= ContentLevels.levelCount() || L >= Levels.levelCount())
        return;
    PlaneUpdate& rec = Levels[std::size_t(L)];
    PixelPlane& own = rec.plane;
    PixelPlane& tplane = target.plane;
    const IRect maskRect = scaledToLevel(MaskBounds, L);
    const bool maskShown = MaskEnabled && L < MaskLevels.levelCount();
    ChannelRegions dirty = rec.pending;
    dirty.intersect(region);
    // Brings the reduced content up to date over dirty before it is read below. Outside dirty this
    // plane may hold old pixels.
    const PixelPlane& content = DataStorage::reduceLevels(ContentLevels[std::size_t(L)], dirty);
    IRect covered = scaledToLevel(ContentBounds, L);
    // Saved now, because the alpha bit may leave dirty below while later steps still need the
    // area.
    const RectList alphaRegion = dirty.region(13);
    if (!noArea(dirty)) {
        dirty.remove(kExtraBit);
        const bool extra = swapInStrokeAlpha(*this, own);
        if (!alphaRegion.isEmpty() && !maskRect.isEmpty() && maskShown) {
            // Taken out so that the copy below does not overwrite the masked alpha with the plain
            // one. An alpha of 0.8 under a mask value of 0.5 is cached as 0.4.
            dirty.remove(kAlphaBit);
            const DataChannel* mask = maskAt(*this, L, alphaRegion);
            multiplyInto(own.channelForWrite(13), content.channel(13), mask, alphaRegion);
            covered.intersect(maskRect);
        }
        DataStorage::copyRegion(own, dirty, content, IPoint());
        // The target still holds only what lies beneath this layer, without the layer's own
        // effects, so blend-if compares against the true backdrop.
        dissolveAndBlendIf(*this, own, tplane, dirty, alphaRegion);
        if (extra)
            swapOutStrokeAlpha(own, alphaRegion);
    }
    // Puts the alpha area back if it was removed for the mask. Otherwise it would stay pending and
    // be redrawn at each render.
    if (!(dirty.set() & kAlphaBit))
        dirty.setRegionFor(13, alphaRegion);
    if (!combineWithEffects(*this, target, rec, region, dirty, covered, stop, buffers))
        return;
    if (!covered.isEmpty())
        coveredBounds = boundingUnion(coveredBounds, covered);
}

// ---------------------------------------------------------------------------------------------
// Adjustment

cAdjustLayerSG::cAdjustLayerSG(std::uint32_t parentId, Layer* layer)
    : cBaseNodeSG(KindAdjustment, parentId, layer)
{
}

cAdjustLayerSG::~cAdjustLayerSG()
{
    for (Adjustment::ProcessingCache& cache : ProcessingCaches.caches)
        cache.clear();
    ConversionLevels.clear();
    LayerAdjustment.reset();
}

bool cAdjustLayerSG::Setup(const PixelFormat& format, ISize size, const ProfilePtr& profile,
                           cBaseNodeSG* previous, int shift)
{
    if (!previous) {
        PixelFormat f = format;
        const Adjustment* adjustment = adjustmentOf(CurrentLayer.data());
        // An adjustment that leaves alpha alone needs the constant channel, and so does a layer
        // without an adjustment. One that changes alpha works with channel 13 instead.
        if (!(adjustment && adjustment->ChangesAlpha()) && f.index(16) == PixelFormat::NoIndex)
            f.append(16, alphaTypeOf(format));
        const bool changed = SetupLevels(f, size, profile);
        if (f.index(16) != PixelFormat::NoIndex) {
            // A constant opaque channel: the combine step reads it as the backdrop alpha.
            const std::uint8_t full = 255;
            const PixelFormat extra(kExtraBit, -1);
            for (PlaneUpdate& level : Levels.levels()) {
                DataStorage::fillRect(level.plane, level.rect(), &full, extra);
                // The channel is filled once for each level and then counts as up to date; Render
                // also keeps it out of its dirty region.
                level.pending.remove(kExtraBit);
            }
        }
        return changed;
    }
    if (previous != this)
        SwapState(*previous);
    // After a move within the list only the mask needs comparing, since the rest is invalidated
    // below.
    const int r = CompareLayers(*previous, shift != 0);
    if (r == 0) {
        const Adjustment* a = adjustmentOf(CurrentLayer.data());
        const Adjustment* b =
            adjustmentOf(previous == this ? CachedLayer.data() : previous->CurrentLayer.data());
        // Two layers may hold separate adjustment objects with equal settings; the cached result
        // stays valid then. One adjustment present and the other missing counts as different.
        if (a != b && !(a && b && a->IsEqual(*b)))
            InvalidateAll();
    } else if (r == -1 && shift != 0) {
        // A moved adjustment has other nodes beneath it. Its input changed even though its
        // settings did not.
        InvalidateAll();
    }
    return true;
}

void cAdjustLayerSG::SwapState(cBaseNodeSG& other)
{
    cBaseNodeSG::SwapState(other);
    // The conversion levels and processing caches belong to the pixels in the swapped levels, so
    // they have to travel with them.
    if (auto* o = dynamic_cast<cAdjustLayerSG*>(&other)) {
        ConversionLevels.swap(o->ConversionLevels);
        for (int k = 0; k < 3; ++k)
            ProcessingCaches.caches[k].swap(o->ProcessingCaches.caches[k]);
    }
}

int cAdjustLayerSG::CollectChanges(ChannelRegions& out, bool visible, bool, bool&)
{
    // Holds a reference for the work thread, so Render does not have to go through the layer to
    // reach the adjustment.
    LayerAdjustment = adjustmentHandle(CurrentLayer.data());
    readBlendSettings(*this);
    // The changes collected beneath this node are changes of its input.
    ChannelRegions local = out;
    // Mask changes are gathered in Dirty here and reach local with the merge below.
    UpdateMask(Dirty);
    // An adjustment can affect the whole document, so the common step sees full bounds. They are
    // emptied again afterwards because the node has no content of its own.
    ContentBounds = Level0Rect();
    local.Merge(Dirty);
    Dirty = ChannelRegions();
    if (!noArea(local) && LayerAdjustment && Levels.levelCount()) {
        ChannelSet cs = LevelChannels();
        int type = Levels[0].plane.channelType(0);
        ProfilePtr profile = LevelProfile(Levels);
        // The three arguments are passed as variables because the adjustment may replace them with
        // the channels, type and profile it works in.
        LayerAdjustment->ProcessingFormat(cs, type, profile);
        // A change stays in its channel only if the adjustment handles channels separately, works
        // in the level's own channel set and the input alpha did not change.
        const bool perChannel =
            !LayerAdjustment->MixesChannels() && cs == LevelChannels() && !(local.set() & kAlphaBit);
        if (!perChannel) {
            ChannelSet all = Levels[0].plane.channels(kColourChannels);
            if (LayerAdjustment->ChangesAlpha())
                all |= kAlphaBit;
            // Otherwise one changed channel affects the others: a change of channel 1 in a 10 x 10
            // area marks the level's colour channels in that area, and alpha too if the adjustment
            // changes it.
            local.Merge(ChannelRegions(all, local.UnitedRectList()));
        }
    }
    const int n = CollectChangesCommon(out, local, visible);
    ContentBounds = IRect();
    return n;
}

void cAdjustLayerSG::Render(PlaneUpdate& target, const ChannelRegions& region, bool, IRect& coveredBounds,
                            const RenderStopFlag& stop, ScratchPlanes& buffers)
{
    const int L = int(target.index);
    if (!Visible || !LayerAdjustment || L < 0 || L >= Levels.levelCount() || stop)
        return;
    PlaneUpdate& rec = Levels[std::size_t(L)];
    PixelPlane& own = rec.plane;
    PixelPlane& tplane = target.plane;
    const IRect maskRect = scaledToLevel(MaskBounds, L);
    const bool maskShown = MaskEnabled && L < MaskLevels.levelCount();
    ChannelRegions reg = region;
    // Outside the mask the adjustment has no effect, so nothing is computed there and those parts
    // of the cache stay pending.
    if (MaskEnabled)
        reg.clipTo(maskRect);
    ChannelRegions dirty = rec.pending;
    dirty.intersect(reg);
    dirty.remove(kExtraBit);
    const bool changesAlpha = LayerAdjustment->ChangesAlpha();
    if (!noArea(dirty)) {
        const RectList alphaRegion = dirty.region(13);
        if (!alphaRegion.isEmpty() && !maskRect.isEmpty() && maskShown) {
            const DataChannel* mask = maskAt(*this, L, alphaRegion);
            // The cached alpha becomes the backdrop's alpha times the mask. Dropping the alpha bit
            // afterwards keeps the copy below from overwriting it.
            multiplyInto(own.channelForWrite(13), tplane.channel(13), mask, alphaRegion);
            dirty.remove(kAlphaBit);
        }
        // The input of an adjustment is what has been drawn beneath it, so the target is copied
        // into the cache and processed there.
        DataStorage::copyRegion(own, dirty, tplane, IPoint());
        dissolveAndBlendIf(*this, own, tplane, dirty, alphaRegion);
        if (!(dirty.set() & kAlphaBit) && !alphaRegion.isEmpty())
            dirty.setRegionFor(13, alphaRegion);

        const ChannelSet levelChannels = LevelChannels();
        ChannelSet cs = levelChannels;
        const int ownType = own.channelType(0);
        int type = ownType;
        ProfilePtr profile = own.profile();
        LayerAdjustment->ProcessingFormat(cs, type, profile);
        // The adjustment can work directly in the cache's format. Conversion levels left from
        // other settings are released, as they can be large.
        if (type == ownType && cs == levelChannels && profile == own.profile()) {
            if (ConversionLevels.levelCount())
                ConversionLevels.clear();
            LayerAdjustment->Process(own, own, dirty, L, nullptr, ProcessingCaches);
        } else {
            const ISize size = Levels[0].plane.size();
            // Size, channel set or type changes need new buffers. If only the profile differs, the
            // buffers are kept and get the new profile.
            const bool rebuild = ConversionLevels.levelCount() == 0 ||
                                 ConversionLevels[0].plane.size() != size ||
                                 ConversionLevels[0].plane.channels(PixelPlane::AllChannels) != cs ||
                                 ConversionLevels[0].plane.channelType(0) != type;
            if (rebuild) {
                PlaneLevels fresh(cs, type, size, profile, kCoarsestSide);
                ConversionLevels.swap(fresh);
            } else if (ConversionLevels[0].plane.profile() != profile) {
                ConversionLevels.setProfile(profile);
            }
            if (L < ConversionLevels.levelCount()) {
                PixelPlane& conv = ConversionLevels[std::size_t(L)].plane;
                // With equal channel sets only type or profile differ, so channels can be copied
                // there and back one by one, limited to their own dirty areas.
                if (levelChannels == cs) {
                    DataStorage::copyRegion(conv, dirty, own, IPoint());
                    LayerAdjustment->Process(conv, conv, dirty, L, nullptr, ProcessingCaches);
                    DataStorage::copyRegion(own, dirty, conv, IPoint());
                } else {
                    // With another channel set each converted channel depends on several source
                    // channels, so the united area is converted in full. dirty is widened to
                    // match, because the way back rewrites the level's channels there.
                    const RectList rl = dirty.UnitedRectList();
                    const ChannelRegions r2(conv.channels(PixelPlane::AllChannels), rl);
                    DataStorage::copyRegionConverted(conv, own, rl, IPoint());
                    LayerAdjustment->Process(conv, conv, r2, L, nullptr, ProcessingCaches);
                    dirty.add(levelChannels, rl);
                    DataStorage::copyRegionConverted(own, conv, rl, IPoint());
                }
            }
        }
        rec.pending.Subtract(dirty);
    }
    // The cache is finished and marked as such, so a stop at this point loses no work; only the
    // combining is left out.
    if (stop)
        return;
    // The adjustment acts only where the nodes beneath it have drawn.
    RectList rl = reg.UnitedRectList();
    rl.clipTo(coveredBounds);
    if (rl.isEmpty() || !Combiner)
        return;
    ChannelSet cs = ChannelMask & region.set();
    if (!changesAlpha)
        cs &= ~kAlphaBit;
    if (!(Combiner->OpacityCoeff() > 0) || !cs)
        return;
    // Channel 13 carries the mask and any alpha change. Without either, the constant opaque
    // channel 16 is used, so the adjustment applies evenly.
    const DataChannel* alpha =
        changesAlpha || (!maskRect.isEmpty() && MaskEnabled) ? own.channel(13) : own.channel(16);
    if (!alpha)
        return;
    if (changesAlpha) {
        Combiner->Combine(tplane, rl, cs, own, *alpha, IPoint(), false, &buffers);
        return;
    }
    // The constant channel stands in as the backdrop alpha, so the combine blends the adjusted
    // colour onto the backdrop colour by the opacity and leaves the backdrop's alpha alone.
    if (!tplane.hasChannel(13) || !own.hasChannel(16))
        return;
    tplane.swapChannel(13, own, 16);
    Combiner->Combine(tplane, rl, cs, own, *alpha, IPoint(), false, &buffers);
    // The same call exchanges the channels back. Nothing may return between the two swaps, or the
    // target would keep the constant channel as its alpha.
    tplane.swapChannel(13, own, 16);
}

// ---------------------------------------------------------------------------------------------
// Anchor background

cAnchorBgrSG::cAnchorBgrSG(std::uint32_t parentId, std::uint32_t layerId)
    : cBaseNodeSG(KindAnchorBackground, parentId, layerId, nullptr)
{
}

cAnchorBgrSG::~cAnchorBgrSG() = default;

bool cAnchorBgrSG::Setup(const PixelFormat& format, ISize size, const ProfilePtr& profile,
                         cBaseNodeSG* previous, int shift)
{
    if (!previous)
        return SetupLevels(format, size, profile);
    if (previous != this)
        SwapState(*previous);
    // The saved copy belongs to the old position. After a move other nodes may lie beneath, so the
    // whole copy is marked out of date.
    if (shift != 0)
        Dirty.setRect(LevelChannels(), Level0Rect());
    return true;
}

void cAnchorBgrSG::SwapState(cBaseNodeSG& other)
{
    // Swaps just the state an anchor uses and does not call the base version, as there are no
    // mask, content or effect caches to hand over.
    Levels.swap(other.Levels);
    Dirty.swap(other.Dirty);
    std::swap(Visible, other.Visible);
    std::swap(ContentBounds, other.ContentBounds);
    if (auto* o = dynamic_cast<cAnchorBgrSG*>(&other))
        std::swap(BackdropValid, o->BackdropValid);
}

int cAnchorBgrSG::CollectChanges(ChannelRegions& out, bool visible, bool, bool& restartHere)
{
    // Decided anew in each collection; the early returns below leave it at 0, so a hidden anchor
    // does not serve as a starting point.
    BackdropValid = 0;
    if (Visible != std::uint8_t(visible)) {
        Visible = std::uint8_t(visible);
        if (!Visible) {
            if (!noArea(out))
                Levels.invalidate(out);
            return 0;
        }
    } else if (!Visible) {
        return 0;
    }
    if (!noArea(Dirty)) {
        out.Merge(Dirty);
        Dirty = ChannelRegions();
    } else {
        // out holds the changes of the nodes beneath. If it is empty the saved backdrop still
        // matches them and the render may begin here; a single changed rectangle rules that out.
        // An anchor with changes of its own takes the other branch and offers no restart.
        restartHere = noArea(out);
        BackdropValid = restartHere ? 1 : 0;
    }
    // The copy is out of date wherever something beneath changed.
    Levels.invalidate(out);
    return 0;
}

void cAnchorBgrSG::Render(PlaneUpdate& target, const ChannelRegions& region, bool first, IRect& coveredBounds,
                          const RenderStopFlag&, ScratchPlanes&)
{
    const int L = int(target.index);
    if (!Visible || L < 0 || L >= Levels.levelCount())
        return;
    PlaneUpdate& rec = Levels[std::size_t(L)];
    PixelPlane& own = rec.plane;
    PixelPlane& tplane = target.plane;
    // Both conditions are needed: first alone is also set for the lowest node of an isolated
    // group, whose copy may be out of date.
    if (BackdropValid && first) {
        // The render starts here: the saved backdrop stands in for the nodes beneath.
        coveredBounds = scaledToLevel(ContentBounds, L);
        DataStorage::copyRegion(tplane, region, own, IPoint());
        return;
    }
    // Reached when the nodes beneath were really drawn. Their covered area is stored in document
    // pixels along with the copy, for a later render that starts here.
    ContentBounds = upscaled(coveredBounds, L, Level0Rect());
    ChannelRegions d = rec.pending;
    d.intersect(region);
    // Only pending parts are saved, in each channel the copy has, because a restart must bring
    // back the backdrop completely.
    DataStorage::copyRects(own, d.UnitedRectList(), tplane, own.channels(PixelPlane::AllChannels), IPoint());
    rec.pending.Subtract(d);
}

} // namespace Zenfa::Document::Detail
