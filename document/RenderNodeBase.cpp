/*
 * Keeps a render node in step with its layer and limits redrawing to what changed. Comparing
 * layers and syncing effect nodes record differences in Dirty (regions whose source pixels must be
 * fetched again) and PendingChanges (channel sets without a region). UpdateMask and UpdateContent
 * use up Dirty to refresh the cached mask and content planes, and CollectChangesCommon turns
 * PendingChanges and the reported regions into pending areas on the node's levels and its effects'
 * levels. RenderEffects then draws those pending areas. UpdateContent empties Dirty completely, so
 * a dirty mask has to go through UpdateMask first.
 */
#include "document/RenderNodeBase.h"

#include "document/DocumentData.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane_ops.h"

#include <utility>

namespace Zenfa::Document::Detail {

namespace {

constexpr ChannelSet kAlphaBit = DataStorage::channelBit(DataStorage::ChannelAlpha);
constexpr ChannelSet kMaskBit = DataStorage::channelBit(DataStorage::ChannelMask);
constexpr ChannelSet kExtraBit = DataStorage::channelBit(DataStorage::ChannelExtra);

// True when both coordinates are multiples of 64; the bit test holds for negative positions too,
// so (-64, 128) passes and (-63, 0) does not.
bool onTileGrid(const IPoint& p)
{
    return (p.x & 63) == 0 && (p.y & 63) == 0;
}

RectList listOf(const IRect& r)
{
    RectList l;
    l.unite(r);
    return l;
}

template <class Levels> ISize level0Size(const Levels& levels)
{
    return levels.levelCount() ? levels[0].plane.size() : ISize();
}

template <class Levels> PixelFormat level0Format(const Levels& levels)
{
    return levels.levelCount() ? levels[0].plane.pixelFormat(kRenderChannels) : PixelFormat();
}

// Returns 1 when size or format differ and the planes have to be rebuilt, -1 when only the profile
// differs and the pixels can stay, and 0 for a match. Without levels the size and format count as
// default ones, and the profile is not compared.
template <class Levels> int compareLevels(const Levels& levels, const PixelFormat& format, ISize size,
                                          const ProfilePtr& profile)
{
    if (level0Size(levels) != size || level0Format(levels) != format)
        return 1;
    if (levels.levelCount() == 0 || levels[0].plane.profile() == profile)
        return 0;
    return -1;
}

// Every layer effect as a layer effect, skipping the objects of other classes.
const LayerEffect* effectAt(const Layer& layer, std::size_t k)
{
    return dynamic_cast<const LayerEffect*>(layer.Effects()[k].get());
}

bool sameRegions(const ChannelRegions& a, const ChannelRegions& b)
{
    if (a.set() != b.set() || a.colour().rects() != b.colour().rects())
        return false;
    for (uint32_t k = 0; k < 4; ++k)
        if (a.extra(k).rects() != b.extra(k).rects())
            return false;
    return true;
}

// A missing filter and a neutral one count as the same: no filter.
bool filterShown(const LayerCombinerFilterHandle& f)
{
    return f && !f->isNeutral();
}

} // namespace

cEffectNodeSG::~cEffectNodeSG()
{
    Combiner.reset();
    Effect.reset();
    Levels.clear();
}

// EffectId is not exchanged, so both nodes should be for the same effect type, as SyncEffectNodes
// makes sure before calling.
void cEffectNodeSG::SwapState(cEffectNodeSG& other)
{
    Levels.swap(other.Levels);
    std::swap(Disabled, other.Disabled);
    std::swap(UsesExtraChannel, other.UsesExtraChannel);
    Effect.swap(other.Effect);
    Combiner.swap(other.Combiner);
}

cBaseNodeSG::cBaseNodeSG(std::uint32_t kind, std::uint32_t parentId, Layer* layer)
    : Kind(kind), ParentId(parentId), LayerId(layer ? layer->Id() : 0), CachedLayer(layer), CurrentLayer(layer)
{
}

// Takes the id on its own, so a node can carry an id even when its layer is null; the other
// constructor gives such a node the id 0.
cBaseNodeSG::cBaseNodeSG(std::uint32_t kind, std::uint32_t parentId, std::uint32_t layerId, Layer* layer)
    : Kind(kind), ParentId(parentId), LayerId(layerId), CachedLayer(layer), CurrentLayer(layer)
{
}

cBaseNodeSG::~cBaseNodeSG() = default;

// Tests this node alone, and a node that has lost its layer is not found even when the id matches.
cBaseNodeSG* cBaseNodeSG::FindNode(std::uint32_t layerId)
{
    return LayerId == layerId && CurrentLayer ? this : nullptr;
}

bool cBaseNodeSG::InvalidateRect(ChannelSet set, const IRect& rect)
{
    return Dirty.addRect(set, rect);
}

bool cBaseNodeSG::InvalidateRegion(ChannelSet set, const RectList& region)
{
    return Dirty.add(set, region);
}

// Slot 1 (blend) makes only the outgoing area stale, slot 2 (content) makes the node's own levels
// stale within ContentBounds, and slot 0, which takes every other kind, makes the whole level
// stale. CollectChangesCommon applies them in that sense.
void cBaseNodeSG::MarkChanged(ChannelSet set, int kind)
{
    if (kind == ChangeBlend)
        PendingChanges[1] |= set;
    else if (kind == ChangeContent)
        PendingChanges[2] |= set;
    else
        PendingChanges[0] |= set;
}

// After this, CompareLayers of the node with itself finds no difference until the layer is bound
// again.
void cBaseNodeSG::CommitLayer()
{
    if (CachedLayer != CurrentLayer)
        CachedLayer = CurrentLayer;
}

void cBaseNodeSG::RebindLayer(const DocumentData& document)
{
    // The old layer has to be saved before CurrentLayer is replaced, because CompareLayers and
    // SyncEffectNodes compare the two when given the node itself.
    CachedLayer = CurrentLayer;
    CurrentLayer = document.FindLayer(LayerId).get();
}

IRect cBaseNodeSG::Level0Rect() const
{
    return IRect(IPoint(), level0Size(Levels));
}

ChannelSet cBaseNodeSG::LevelChannels() const
{
    if (Levels.levelCount() == 0)
        return 0;
    return Levels[0].plane.channels(kRenderChannels) & ~kExtraBit;
}

// Replaces the levels with new ones and marks everything dirty, including the mask if the layer
// has one. The result tells whether Dirty differs from what it was before the call.
bool cBaseNodeSG::SetupLevels(const PixelFormat& format, ISize size, const ProfilePtr& profile)
{
    if (CachedLayer != CurrentLayer)
        CachedLayer = CurrentLayer;
    PlaneLevels levels(format, size, profile, kCoarsestSide);
    Levels.swap(levels);
    ChannelSet channels = LevelChannels();
    if (CurrentLayer && CurrentLayer->Mask())
        channels |= kMaskBit;
    const ChannelRegions before = Dirty;
    // Level0Rect and LevelChannels read the new levels, so both are taken after the swap.
    Dirty.setRect(channels, Level0Rect());
    const bool changed = !sameRegions(before, Dirty);
    // With everything dirty, the finer change marks have nothing left to add.
    PendingChanges[0] = PendingChanges[1] = PendingChanges[2] = 0;
    return changed;
}

void cBaseNodeSG::InvalidateAll()
{
    const ChannelSet channels = LevelChannels();
    // A mask already waiting in Dirty is kept by adding to the set; LevelChannels need not contain
    // the mask bit, so replacing the set could lose it.
    if (Dirty.set() & kMaskBit)
        Dirty.addRect(channels, Level0Rect());
    else
        Dirty.setRect(channels, Level0Rect());
}

// Given the node itself, compares CurrentLayer with CachedLayer; given another node, compares the
// current layers of both. Returns -1 when there is nothing to do, 1 when a missing layer dirtied
// the whole level or, with maskOnly, when the mask changed. A full comparison of two different
// layers returns 0, and its findings are in Dirty and PendingChanges.
int cBaseNodeSG::CompareLayers(const cBaseNodeSG& other, bool maskOnly)
{
    Layer* now = CurrentLayer.data();
    Layer* before = &other == this ? CachedLayer.data() : other.CurrentLayer.data();
    // With one side missing there is nothing to compare, so the whole level becomes dirty. In a
    // mask-only comparison that happens only if the current layer has a mask.
    if (!now || !before) {
        if (maskOnly && !(now && now->Mask()))
            return -1;
        ChannelSet channels = LevelChannels();
        if (now && now->Mask())
            channels |= kMaskBit;
        Dirty.setRect(channels, Level0Rect());
        return 1;
    }
    if (now == before)
        return -1;

    int maskResult = -1;
    const IRect whole = Level0Rect();
    auto markWhole = [&] {
        if (!whole.isEmpty())
            Dirty.addRect(kMaskBit, whole);
        maskResult = 1;
    };
    const bool sameOffset = now->MaskOffset() == before->MaskOffset();
    // The same mask object at another offset moves every mask pixel, so the whole level is marked.
    if (now->Mask() == before->Mask()) {
        if (!sameOffset)
            markWhole();
    } else if (now->Mask() && before->Mask() && sameOffset) {
        RectList diff;
        now->Mask()->diffRegion(*before->Mask(), diff);
        // The difference comes in mask coordinates and is moved into level coordinates before
        // clipping: with an offset of (100, 0), a change at x 0 to 64 is marked at 100 to 164.
        diff.offset(now->MaskOffset());
        diff.clipTo(whole);
        if (!diff.isEmpty()) {
            Dirty.addRegionFor(14, diff);
            maskResult = 1;
        }
    } else {
        // Reached when a mask was added or removed, or when both the mask object and its offset
        // changed; a pixel difference would not cover those cases.
        markWhole();
    }
    if (maskOnly)
        return maskResult;

    // A move dirties the full level rectangle and ends the comparison, so the combiner and effect
    // checks below are not reached.
    if (now->Position() != before->Position()) {
        InvalidateAll();
        return 0;
    }

    const LayerCombinerHandle& cNow = now->Combiner();
    const LayerCombinerHandle& cBefore = before->Combiner();
    // Different handles still count as equal if both are set and IsEqual agrees; one null handle
    // against a set one is a difference.
    const bool combinersDiffer =
        cNow != cBefore && !(cNow && cBefore && cNow->IsEqual(*cBefore));
    if (combinersDiffer) {
        int kind = ChangeBlend;
        // Switching pass-through on or off affects the whole level, and switching dissolve on or
        // off affects the node's own pixels. Any other change, including a combiner appearing or
        // vanishing, only alters how the result is blended.
        if (cNow && cBefore) {
            const bool passNow = cNow->Mode() == BlendPassThrough, passBefore = cBefore->Mode() == BlendPassThrough;
            const bool disNow = cNow->Mode() == BlendDissolve, disBefore = cBefore->Mode() == BlendDissolve;
            if (passNow != passBefore)
                kind = ChangePassThrough;
            else if (disNow != disBefore)
                kind = ChangeContent;
        }
        MarkChanged(LevelChannels(), kind);
    } else {
        const bool fNow = filterShown(now->CombinerFilter()), fBefore = filterShown(before->CombinerFilter());
        if ((!fNow && !fBefore) || (fNow && fBefore && *now->CombinerFilter() == *before->CombinerFilter())) {
            // The exclusive or leaves just the channels that were switched: 0111 against 0101
            // gives 0010, so one channel is marked. A switched mask bit goes to slot 2, so that
            // the node's own levels are refreshed as well.
            const ChannelSet x = now->ChannelMask() ^ before->ChannelMask();
            if (x)
                PendingChanges[(x & kMaskBit) ? 2 : 1] |= x;
        } else {
            MarkChanged(LevelChannels(), ChangeContent);
        }
    }

    // Effects are compared in order, so swapping two unequal ones counts as a change. A shared
    // object needs no further check, while different objects that are not layer effects always
    // count as changed.
    bool effectsSame = now->Effects().size() == before->Effects().size() &&
                       (now->Flags() & Layer::EffectsSwitch) == (before->Flags() & Layer::EffectsSwitch);
    for (std::size_t k = 0; effectsSame && k < now->Effects().size(); ++k) {
        if (now->Effects()[k] == before->Effects()[k])
            continue;
        const LayerEffect* a = effectAt(*now, k);
        const LayerEffect* b = effectAt(*before, k);
        effectsSame = a && b && a->Disabled() == b->Disabled() && a->IsEqual(*b);
    }
    if (!effectsSame)
        PendingChanges[0] = LevelChannels();
    return 0;
}

// Makes one node per layer effect of this placement, in the layer's order, which
// CollectChangesCommon relies on when it pairs nodes with effects by index. The nodes have no
// levels, effect or combiner yet; SyncEffectNodes supplies the levels and CollectChangesCommon the
// other two.
void cBaseNodeSG::MakeEffectNodes(const Layer* layer, int placement, EffectNodes& out)
{
    out.clear();
    if (!layer)
        return;
    out.reserve(std::size_t(std::max(0, layer->EffectCount(placement))));
    for (std::size_t k = 0; k < layer->Effects().size(); ++k) {
        const LayerEffect* effect = effectAt(*layer, k);
        if (!effect || effect->Placement() != placement)
            continue;
        cEffectNodeSG::ptr_t node(new cEffectNodeSG);
        node->EffectId = std::uint32_t(effect->EffectType());
        node->Disabled = effect->Disabled();
        node->UsesExtraChannel = placement == LayerEffect::OnLayer && effect->IsStroke() ? 1 : 0;
        out.push_back(node);
    }
}

// Rebuilds the effect nodes while saving as many effect planes as possible. Without a previous
// node all are made new; with the node itself the cached and current layers are compared; with
// another node its effect nodes are taken over. Any real change puts the format's whole channel
// set in slot 0.
void cBaseNodeSG::SyncEffectNodes(const PixelFormat& format, ISize size, const ProfilePtr& profile,
                                  cBaseNodeSG* previous)
{
    bool changed = false;
    auto giveLevels = [&](cEffectNodeSG& node) {
        const int match = LevelsMatch(node.Levels, format, size, profile);
        // A differing profile alone is just set and the pixels stay; a new size or format costs
        // the planes and therefore forces a redraw.
        if (match == -1) {
            node.Levels.setProfile(profile);
        } else if (match == 1) {
            PlaneLevels levels(format, size, profile, kCoarsestSide);
            node.Levels.swap(levels);
            changed = true;
        }
    };
    Layer* now = CurrentLayer.data();
    if (!previous) {
        for (int p = 0; p < 3; ++p) {
            MakeEffectNodes(now, p, Effects[p]);
            for (const cEffectNodeSG::ptr_t& node : Effects[p])
                giveLevels(*node);
            changed |= !Effects[p].empty();
        }
    } else {
        Layer* before = previous == this ? CachedLayer.data() : previous->CurrentLayer.data();
        // The same layer has the same effects, so the existing nodes still fit and are at most
        // moved over from the other node.
        if (before == now && now) {
            if (previous != this)
                for (int p = 0; p < 3; ++p)
                    Effects[p].swap(previous->Effects[p]);
            return;
        }
        for (int p = 0; p < 3; ++p) {
            std::vector<const LayerEffect*> cur, old;
            if (now)
                for (std::size_t k = 0; k < now->Effects().size(); ++k)
                    if (const LayerEffect* e = effectAt(*now, k); e && e->Placement() == p)
                        cur.push_back(e);
            if (before)
                for (std::size_t k = 0; k < before->Effects().size(); ++k)
                    if (const LayerEffect* e = effectAt(*before, k); e && e->Placement() == p)
                        old.push_back(e);
            // The nodes of a placement are kept as a whole only if both lists have the same length
            // and each pair has the same type and compares equal. A pair differing in its disabled
            // state can still be kept, but then a redraw is asked for.
            bool kept = cur.size() == old.size();
            bool disabledDiffers = false;
            for (std::size_t k = 0; kept && k < cur.size(); ++k) {
                if (cur[k]->EffectType() != old[k]->EffectType()) {
                    kept = false;
                } else if (cur[k] != old[k]) {
                    kept = cur[k]->IsEqual(*old[k]);
                    disabledDiffers |= kept && cur[k]->Disabled() != old[k]->Disabled();
                }
            }
            if (kept) {
                if (previous != this)
                    Effects[p].swap(previous->Effects[p]);
                changed |= disabledDiffers;
                continue;
            }
            // Built apart from Effects[p], because prior is that same list when previous is this
            // node; the swap at the end puts the new list in place.
            EffectNodes fresh;
            MakeEffectNodes(now, p, fresh);
            EffectNodes& prior = previous->Effects[p];
            changed |= fresh.size() != prior.size();
            std::vector<bool> taken(prior.size(), false);
            for (std::size_t k = 0; k < fresh.size(); ++k) {
                std::size_t from = prior.size();
                // Takes the first unused old node of the same type, and taken keeps two effects of
                // one type from sharing a node. Old types [1, 2] against new [2, 1] gives new node
                // 0 the state of old node 1, and the changed order asks for a redraw.
                for (std::size_t j = 0; j < prior.size(); ++j)
                    if (!taken[j] && prior[j]->EffectId == fresh[k]->EffectId) {
                        from = j;
                        break;
                    }
                if (from < prior.size()) {
                    taken[from] = true;
                    // This also brings over the old Disabled flag; CollectChangesCommon compares
                    // it with the effect's own and so notices a switch.
                    fresh[k]->SwapState(*prior[from]);
                    changed |= from != k;
                    if (fresh[k]->Levels.levelCount() == 0 ||
                        LevelsMatch(fresh[k]->Levels, format, size, profile) != 0) {
                        giveLevels(*fresh[k]);
                    }
                } else {
                    giveLevels(*fresh[k]);
                    changed = true;
                }
            }
            Effects[p].swap(fresh);
        }
    }
    if (changed)
        PendingChanges[0] = format.channelSet();
}

// Adds to out the area the node's users must redraw, and to local the area stale in its own
// levels. Returns the number of enabled effects, or 0 when the node is not shown.
int cBaseNodeSG::CollectChangesCommon(ChannelRegions& out, ChannelRegions& local, bool visible)
{
    EffectArea.clear();
    Layer* layer = CurrentLayer.data();
    const IRect whole = Level0Rect();
    const bool now = visible && layer && (layer->Flags() & Layer::Visible);
    if (Visible != std::uint8_t(now)) {
        const bool wasShown = Visible != 0;
        Visible = std::uint8_t(now);
        // Showing or hiding a layer changes everything it covers, so the content bounds are added,
        // then the area each enabled effect reaches around them. An effect using the extra channel
        // grows t itself, so the effects after it expand from the grown area.
        ChannelRegions t = local;
        if (!ContentBounds.isEmpty())
            t.addRect(kAlphaBit, ContentBounds);
        if (!EffectsHidden)
            for (const EffectNodes& nodes : Effects)
                for (const cEffectNodeSG::ptr_t& node : nodes) {
                    if (node->Disabled || !node->Effect)
                        continue;
                    ChannelRegions r = t;
                    node->Effect->ExpandDirtyRegion(whole, t.set(), r);
                    if (node->UsesExtraChannel)
                        t.Merge(r);
                    else
                        out.Merge(r);
                }
        out.Merge(t);
        // A node that has just been hidden returns below, so its stale area is passed to the
        // levels here and stays pending until it is shown again.
        if (wasShown && local.set() != 0) {
            local.add(kAlphaBit, local.region(14));
            Levels.invalidate(local);
        }
    }
    // PendingChanges are left in place, so changes recorded while hidden take effect at the first
    // call after the node is shown.
    if (!Visible)
        return 0;

    if (PendingChanges[2]) {
        local.addRect(PendingChanges[2], ContentBounds);
        PendingChanges[2] = 0;
    }
    // The node's own pixels stay valid; only the result they are blended into is redrawn.
    if (PendingChanges[1]) {
        out.addRect(PendingChanges[1], ContentBounds);
        PendingChanges[1] = 0;
    }
    bool changed = false;
    const std::uint8_t hidden = layer && (layer->Flags() & Layer::EffectsSwitch) ? 1 : 0;
    if (hidden != EffectsHidden) {
        EffectsHidden = hidden;
        changed = true;
    }
    if (!EffectsHidden) {
        for (int p = 0; p < 3; ++p) {
            // The k-th node of a placement draws the k-th effect of that placement, as the nodes
            // were made; a node whose effect is not of its type has no effect.
            std::vector<const LayerEffect*> placed;
            for (std::size_t k = 0; layer && k < layer->Effects().size(); ++k)
                if (const LayerEffect* e = effectAt(*layer, k); e && e->Placement() == p)
                    placed.push_back(e);
            for (std::size_t n = 0; n < Effects[p].size(); ++n) {
                cEffectNodeSG::ptr_t& node = Effects[p][n];
                // Nodes are paired by index, and the type check keeps a node from drawing another
                // kind of effect after the list has changed.
                const bool paired =
                    n < placed.size() && std::uint32_t(placed[n]->EffectType()) == node->EffectId;
                const LayerEffect* effect = paired ? placed[n] : nullptr;
                // A node whose effect is gone reads as enabled and without a combiner.
                const std::uint8_t disabled = effect ? effect->Disabled() : 0;
                if ((disabled != 0) != (node->Disabled != 0)) {
                    node->Disabled = disabled;
                    changed = true;
                }
                if (!node->Disabled) {
                    node->Effect = const_cast<LayerEffect*>(effect);
                    node->Combiner = effect ? effect->Combiner() : LayerCombinerHandle();
                } else if (node->Effect) {
                    // Fresh planes of the same format drop the old effect pixels. Resetting Effect
                    // afterwards keeps this from running again on each call, and enabling the
                    // effect later marks the whole level, so the pixels are drawn anew.
                    for (PlaneUpdate& level : node->Levels.levels())
                        level.plane =
                            PixelPlane(level.plane.pixelFormat(), level.plane.size(), level.plane.profile());
                    node->Effect.reset();
                    node->Combiner.reset();
                }
            }
        }
    }
    if (changed)
        PendingChanges[0] = LevelChannels();
    // Slot 0 ignores ContentBounds, since an effect can reach beyond the content.
    if (PendingChanges[0]) {
        local.addRect(PendingChanges[0], whole);
        PendingChanges[0] = 0;
    }
    int shown = 0;
    if (!EffectsHidden)
        for (int p = 0; p < 3; ++p)
            for (const cEffectNodeSG::ptr_t& node : Effects[p]) {
                if (node->Disabled)
                    continue;
                ++shown;
                // The effect has already been counted, so the result does not depend on whether
                // anything changed.
                if (local.set() == 0)
                    continue;
                // Each effect expands its own copy. Placement 1 is drawn into the node's own
                // plane, so its growth goes back into local and reaches the effects after it; the
                // others only enlarge out.
                ChannelRegions r = local;
                node->Levels.invalidate(r);
                if (node->Effect)
                    node->Effect->ExpandDirtyRegion(whole, ChannelMask, r);
                if (p == 1)
                    local.Merge(r);
                else
                    out.Merge(r);
            }
    // A changed mask area also makes the alpha stale; it has to be added before local is handed to
    // the levels and to out.
    if (!local.region(14).isEmpty())
        local.add(kAlphaBit, local.region(14));
    Levels.invalidate(local);
    out.Merge(local);
    return shown;
}

// Widens the priority rectangle to what the enabled effects need to draw the visible part, and
// remembers the added part in EffectArea. Nothing changes if the node is hidden, its effects are
// off or the level has nothing pending.
void cBaseNodeSG::ExpandPriorityRect(int level, const IRect& visible, IRect& priority)
{
    if (Visible != 1 || EffectsHidden != 0 || level < 0 || level >= Levels.levelCount() ||
        Levels[std::size_t(level)].pending.set() == 0)
        return;
    IRect r = priority;
    // Each level halves the size of the one before, so level 2 gives the scale 0.25.
    const float scale = 1.0f / float(1u << unsigned(level));
    for (const EffectNodes& nodes : Effects)
        for (const cEffectNodeSG::ptr_t& node : nodes) {
            if (node->Disabled || !node->Effect)
                continue;
            const IRect need = node->Effect->EffectBounds(visible, scale);
            if (!need.isEmpty())
                r = r.isEmpty() ? need : r.united(need);
        }
    if (!r.isEmpty())
        r.intersect(Levels[std::size_t(level)].rect());
    EffectArea.clear();
    EffectArea.unite(r);
    // Has to come before priority is overwritten. If x 0 to 100 grows to 0 to 120, EffectArea
    // holds 100 to 120, which RenderEffects leaves pending.
    EffectArea.subtract(priority);
    priority = r;
}

// Hands over the planes and change records along with the bounds that describe them. The ids,
// layers and effect nodes stay where they are; SyncEffectNodes moves the effect nodes.
void cBaseNodeSG::SwapState(cBaseNodeSG& other)
{
    Levels.swap(other.Levels);
    EffectArea.swap(other.EffectArea);
    Dirty.swap(other.Dirty);
    for (int k = 0; k < 3; ++k)
        std::swap(PendingChanges[k], other.PendingChanges[k]);
    std::swap(Visible, other.Visible);
    std::swap(EffectsHidden, other.EffectsHidden);
    MaskLevels.swap(other.MaskLevels);
    std::swap(MaskBounds, other.MaskBounds);
    ContentLevels.swap(other.ContentLevels);
    std::swap(ContentBounds, other.ContentBounds);
}

// Copies the dirty part of the layer's mask into the mask cache and reports the affected area as
// changed alpha. The mask bit is no longer in Dirty when it returns.
void cBaseNodeSG::UpdateMask(ChannelRegions& changes)
{
    if (!(Dirty.set() & kMaskBit))
        return;
    Layer* layer = CurrentLayer.data();
    const IRect whole = Level0Rect();
    // If the cache still holds a mask that the layer has lost, the whole level changes its alpha;
    // without a cache there was no mask before and nothing is reported.
    if (!layer || !layer->Mask()) {
        Dirty.remove(kMaskBit);
        if (MaskLevels.levelCount()) {
            if (!whole.isEmpty())
                changes.addRect(kAlphaBit, whole);
            MaskLevels.clear();
            MaskBounds = IRect();
        }
        return;
    }
    const DataStorage::DataChannel& mask = *layer->Mask();
    const PixelFormat format(kMaskBit, mask.type());
    // A rebuilt cache has none of the old pixels, so the old bounds must not be used to work out
    // what to clear.
    if (EnsureCacheLevels(MaskLevels, format, whole.size(), ProfilePtr()) == 1)
        MaskBounds = IRect();

    // A mask without content, first or emptied, gets the one-pixel bounds: the kinds treat the
    // area outside MaskBounds as hidden, and the mask cache is cleared outside it below.
    const IRect old = MaskBounds;
    const IRect fresh = layer->MaskBounds().translated(layer->MaskOffset());
    MaskBounds = fresh.isEmpty() ? IRect() : fresh.intersected(whole);
    if (MaskBounds.isEmpty())
        MaskBounds = IRect(0, 0, 1, 1);

    // Taken before Dirty is narrowed, because changes outside the new bounds must still be
    // reported although no pixels are copied there.
    RectList g = Dirty.region(14);
    if (!old.isEmpty()) {
        // The part the mask no longer covers: old bounds 0 to 100 and new ones 0 to 60 leave 60 to
        // 100. It is filled in the cache, reported, and removed from Dirty because there is
        // nothing to copy.
        RectList gone = listOf(old);
        gone.subtract(MaskBounds);
        if (!gone.isEmpty()) {
            g.unite(gone);
            DataStorage::fillRects(MaskLevels[0].plane, gone, nullptr, format);
            Dirty.SubtractRegion(kMaskBit, gone);
        }
    }
    if (!g.isEmpty())
        changes.add(kAlphaBit, g);
    if (Dirty.set() & kMaskBit) {
        RectList list = Dirty.region(14);
        list.clipTo(MaskBounds);
        Dirty.setRegionFor(14, list);
    }
    // Tests fresh rather than MaskBounds, which is never empty here: an empty mask has the
    // one-pixel bounds but no pixels to copy.
    if (!fresh.isEmpty() && !Dirty.region(14).isEmpty()) {
        RectList list = Dirty.region(14);
        // With an offset on the tile grid, the 64-pixel tiles of mask and cache coincide, so the
        // list can be aligned to tiles.
        if (onTileGrid(layer->MaskOffset()))
            DataStorage::alignTo(list, 64, false);
        DataStorage::copyRects(MaskLevels[0].plane, list, mask, 14, layer->MaskOffset());
    }
    Dirty.remove(kMaskBit);
    MaskLevels.invalidateRegion(g, MaskLevels[0].plane.channels(kRenderChannels), false);
}

// Brings the layer's pixels into the content cache in the format and profile of the node's levels,
// copying only the dirty area. All of Dirty is used up, whichever channels it holds.
void cBaseNodeSG::UpdateContent(const PixelPlane& layerPixels, ChannelRegions& changes)
{
    if (Dirty.set() == 0)
        return;
    Layer* layer = CurrentLayer.data();
    // With no pixels left, the area the old content covered is reported; this has to read the
    // cache's channels and ContentBounds before they are cleared.
    if (layerPixels.size().isEmpty() || !layer) {
        if (ContentLevels.levelCount()) {
            changes.addRect(ContentLevels[0].plane.channels(kRenderChannels), ContentBounds);
            ContentLevels.clear();
        }
        Dirty = ChannelRegions();
        ContentBounds = IRect();
        return;
    }
    const IRect whole = Level0Rect();
    // The cache takes the levels' format without channel 16, which RenderEffects uses as a working
    // alpha for strokes.
    PixelFormat format = Levels.levelCount() ? Levels[0].plane.pixelFormat(kRenderChannels) : PixelFormat();
    format.remove(16);
    if (EnsureCacheLevels(ContentLevels, format, whole.size(), LevelProfile(Levels)) == 1)
        ContentBounds = IRect();
    if (ContentLevels.levelCount() == 0)
        return;
    PixelPlane& cache = ContentLevels[0].plane;
    const IPoint position = layer->Position();

    const IRect old = ContentBounds;
    IRect fresh = layer->Bounds().translated(position);
    if (!fresh.isEmpty())
        fresh.intersect(whole);
    ContentBounds = fresh;

    // Dirty is trimmed and aligned below for copying, so the area to report is kept in its own
    // copy.
    ChannelRegions local = Dirty;
    if (!old.isEmpty()) {
        // Where content has moved away, only the alpha is filled. A layer moved from x 0 to 100 to
        // x 30 to 130 leaves 0 to 30 to clear.
        RectList gone = listOf(old);
        gone.subtract(fresh);
        if (!gone.isEmpty()) {
            local.add(kAlphaBit, gone);
            DataStorage::fillRects(cache, gone, nullptr, PixelFormat(kAlphaBit, -1));
            Dirty.SubtractRegion(kAlphaBit, gone);
        }
    }
    if (Dirty.set() != 0) {
        if (onTileGrid(position))
            Dirty.alignTo(64, false);
        // Without a conversion the planes are copied directly; otherwise the colour channels go
        // through it rectangle by rectangle.
        const DataStorage::ProcessingPtr conversion = DataStorage::makePlaneProcessing(layerPixels, cache);
        if (!conversion) {
            DataStorage::copyRegion(cache, Dirty, layerPixels, position);
        } else {
            for (const IRect& r : Dirty.colour()) {
                // Back into layer coordinates, then clipped to the layer's pixels. At position
                // (10, 0), a dirty x range of 0 to 50 becomes -10 to 40, is clipped to 0 to 40 and
                // lands at 10 to 50.
                const IRect src = r.translated(-position).intersected(IRect(IPoint(), layerPixels.size()));
                if (!src.isEmpty())
                    DataStorage::convertRect(cache, layerPixels, *conversion, src, src.topLeft() + position);
            }
            // Bits 13 to 16 are not part of the colour conversion and are copied unchanged from
            // their own regions.
            const ChannelSet extras = Dirty.set() & 0x1E000;
            if (extras)
                DataStorage::copyRects(cache, Dirty.RectListFor(extras), layerPixels, extras, position);
        }
    }
    Dirty = ChannelRegions();
    ContentLevels.invalidate(local, false);
    // Changed alpha also changes the blended colours, so the colour channels are reported there.
    // This comes after the cache levels are invalidated, because the cached colours themselves are
    // not stale.
    if (!local.region(13).isEmpty())
        local.add(cache.channels(kColourChannels), local.region(13));
    changes.Merge(local);
}

// Draws the effects of the given placements at the target's level: placement 1 into the node's own
// plane, the others into the target. Placements outside 0 to 2, and levels the node does not have,
// draw nothing.
void cBaseNodeSG::RenderEffects(int firstPlacement, int lastPlacement, PlaneUpdate& target,
                                const ChannelRegions& region, IRect& covered, const RenderStopFlag& stop,
                                ScratchPlanes& buffers)
{
    if (EffectsHidden || firstPlacement > lastPlacement || firstPlacement < 0 || lastPlacement > 2)
        return;
    const std::size_t level = target.index;
    if (level >= std::size_t(Levels.levelCount()))
        return;
    PlaneUpdate& own = Levels[level];
    const float scale = 1.0f / float(1u << unsigned(level));
    // The channel effects read as the layer's shape. While an enabled stroke is still to come they
    // read 16; once that stroke's turn is over they read 13.
    uint32_t alphaId = 13;
    if (firstPlacement < 2)
        for (const cEffectNodeSG::ptr_t& node : Effects[1])
            if (node->UsesExtraChannel && !node->Disabled)
                alphaId = 16;
    for (int p = firstPlacement; p <= lastPlacement; ++p) {
        if (Effects[p].empty())
            continue;
        if (stop)
            return;
        ChannelSet channels;
        RectList area;
        PixelPlane* destination;
        if (p == 1) {
            // For the node's own plane only the pending channels are combined, without the alpha
            // channels, and only inside the requested region.
            channels = own.pending.set() & ~(kAlphaBit | kExtraBit);
            area = own.pending.RectListFor(channels);
            area.intersect(region.UnitedRectList());
            destination = &own.plane;
        } else {
            channels = region.set();
            area = region.UnitedRectList();
            destination = &target.plane;
        }
        for (const cEffectNodeSG::ptr_t& node : Effects[p]) {
            if (stop)
                return;
            if (node->Disabled || level >= std::size_t(node->Levels.levelCount()))
                continue;
            PlaneUpdate& effectLevel = node->Levels[level];
            // Limits drawing to the part of the effect that is both stale and requested; the
            // combining below still covers the full area, using effect pixels drawn earlier for
            // the rest.
            ChannelRegions r = effectLevel.pending;
            if (r.set() != 0)
                r.intersect(region);
            const DataStorage::DataChannel* alpha = own.plane.channel(alphaId);
            if (node->Effect && alpha)
                node->Effect->Render(r, *alpha, effectLevel.plane, covered, &stop, scale, buffers);
            if (node->UsesExtraChannel)
                alphaId = 13;
            // Checked before the pending area is reduced, so an interrupted effect remains pending
            // and is drawn again.
            if (stop)
                return;
            // The strip added by ExpandPriorityRect stays pending although it has been drawn.
            if (!EffectArea.isEmpty())
                r.SubtractRegion(kRenderChannels, EffectArea);
            effectLevel.pending.Subtract(r);
            const DataStorage::DataChannel* effectAlpha = effectLevel.plane.channel(13);
            // A stroke widens the layer's working alpha, which the effects after it read.
            const ChannelSet combined =
                node->UsesExtraChannel ? channels | (own.pending.set() & kAlphaBit) : channels;
            if (node->Combiner && effectAlpha)
                node->Combiner->Combine(*destination, area, combined, effectLevel.plane, *effectAlpha,
                                        IPoint(), true, &buffers);
        }
    }
}

// Returns the result of compareLevels. On 1 the cache has been replaced and its pixels are gone,
// so UpdateMask and UpdateContent then reset the bounds that described them.
int cBaseNodeSG::EnsureCacheLevels(PlanePyramid& levels, const PixelFormat& format, ISize size,
                                   const ProfilePtr& profile)
{
    const int match = compareLevels(levels, format, size, profile);
    if (match == 1) {
        PlanePyramid fresh(format, size, profile, kCoarsestSide);
        levels.swap(fresh);
    } else if (match == -1) {
        levels.setProfile(profile);
    }
    return match;
}

int cBaseNodeSG::LevelsMatch(const PlaneLevels& levels, const PixelFormat& format, ISize size,
                             const ProfilePtr& profile)
{
    return compareLevels(levels, format, size, profile);
}

ProfilePtr cBaseNodeSG::LevelProfile(const PlaneLevels& levels)
{
    return levels.levelCount() ? levels[0].plane.profile() : ProfilePtr();
}

} // namespace Zenfa::Document::Detail
