#pragma once
// A layer effect (shadow, glow, bevel, ...): a document object that a layer holds by handle, in
// order. Each kind tells where it is drawn relative to its layer, how far its output reaches and
// how it draws; the render nodes keep one cache per effect and call these on their work thread.
// Every kind keeps its own combiner in its parameter record, so that a clone never shares one.

#include "document/LayerCombiner.h"
#include "document/Scriptable.h"
#include "frame/Rect.h"
#include "pixels/DataTypes.h"

#include <atomic>
#include <cstdint>
#include <typeindex>

namespace Zenfa::DataStorage {
class ChannelRegions;
class DataChannel;
class PixelPlane;
template <class T> class tBufferMgr;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

class Layer;

// Where an effect lives: entry index of the layer's effect list. The layer is borrowed; whoever
// keeps the location keeps the layer alive.
struct EffectLocation {
    Layer* layer = nullptr;
    int index = 0;
};

// The render graph's stop flag: non-zero asks a render to return as soon as it can.
using RenderStopFlag = std::atomic<std::uint8_t>;

class LayerEffect : public Scriptable {
    Q_OBJECT
public:
    // Where an effect is drawn; a layer counts its effects by it (3 counts them all).
    enum Placements : int { BelowLayer = 0, OnLayer = 1, AfterLayer = 2 };
    // The kinds' codes that EffectType returns; render nodes keep them, so the values stay.
    enum Kinds : int {
        EmbossKind = 0,
        ColorOverlayKind = 1,
        DropShadowKind = 2,
        InnerShadowKind = 3,
        SatinKind = 4,
        OuterGlowKind = 5,
        InnerGlowKind = 6,
        ColorStrokeKind = 7,
        BevelKind = 8,
        ScarfKind = 9,
    };

    LayerEffect();
    // The disabled state is copied; the kinds copy their records (and combiners) themselves.
    LayerEffect(const LayerEffect& other);
    ~LayerEffect() override;

    LayerEffect* Clone() const override = 0;
    // The owner's form stays without a panel: an effect is edited at its place in a layer.
    using Scriptable::CreateUI;
    // The property panel of the effect at location, without a Qt parent, handed to the caller;
    // null when no panel is registered for the kind.
    virtual BaseAutomationUI* CreateUI(const EffectLocation& location) const;
    // Writes "Disabled"; the kinds call it first inside their own group.
    void Save(SettingsGroupRW& group) const override;
    // Reads "Disabled" (false when missing).
    void Load(const SettingsGroupRO& group) override;

    virtual int Placement() const = 0;
    // Whether other draws the same; the base knows no settings and agrees. Disabled is never
    // compared: the renderer compares it apart.
    virtual bool IsEqual(const LayerEffect& other) const;
    // Scales the pixel-size settings in place by factor, with the kind's rounding and limits.
    virtual void Scale(float factor) = 0;
    // True only for the colour stroke.
    virtual bool IsStroke() const;
    // Widens regions in place by the area whose output changes when the layer changed there,
    // clipped to whole (the level-0 image). The base reaches no further than the change itself.
    virtual void ExpandDirtyRegion(const IRect& whole, DataStorage::ChannelSet mask,
                                   DataStorage::ChannelRegions& regions) const;
    // The area that the effect needs to draw rect at the level scale; the base needs rect itself.
    virtual IRect EffectBounds(const IRect& rect, float scale) const;
    // Draws the effect over region into target from the coverage source, limited to request (some
    // kinds grow it); returns early, leaving what it wrote, when cancel is set (null: never). The
    // base draws nothing.
    virtual void Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                        DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag* cancel,
                        float scale, DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const;
    // A new handle to the effect's own combiner.
    virtual LayerCombinerHandle Combiner() const = 0;
    // The combiner handle itself, through which an editor replaces or changes it.
    virtual LayerCombinerHandle& CombinerRef() = 0;
    // The kind's code (Kinds), different for every kind; render nodes find their effect again by it.
    virtual int EffectType() const = 0;

    bool Disabled() const { return m_disabled; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }

    // The shared part of the kinds' records: a combiner of their own, copied from the source's.
    // Public for records shared by several kinds.
    static LayerCombinerHandle CopyCombiner(const LayerCombinerHandle& source);
    // Same mode and opacity (two empty handles count as equal).
    static bool SameCombiner(const LayerCombinerHandle& a, const LayerCombinerHandle& b);

protected:
    // Inside the kind's own group: "Disabled", then the combiner's group.
    void SaveHead(SettingsGroupRW& group, const LayerCombinerHandle& combiner) const;
    void LoadHead(const SettingsGroupRO& group, LayerCombinerHandle& combiner);

private:
    bool m_disabled = false;
};

using LayerEffectHandle = Zenfa::IntrusivePtr<LayerEffect>;

// The effect panels are built above the document model: CreateUI asks for the maker registered
// under the effect's class (the panels' library registers them).
using EffectPanelMaker = BaseAutomationUI* (*)(const LayerEffect& effect, const EffectLocation& location);
// Registers (or, with a null maker, removes) the maker of the class's panels. Any thread.
void SetEffectPanelMaker(std::type_index kind, EffectPanelMaker maker);

// Whether a render asked to stop.
inline bool renderStopped(const RenderStopFlag* cancel)
{
    return cancel && cancel->load(std::memory_order_relaxed) != 0;
}

} // namespace Zenfa::Document
