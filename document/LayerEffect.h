#pragma once
// A layer effect (shadow, glow, bevel, ...): a document object that a layer holds by handle, in
// order, and shares on copy. Each kind tells where it is drawn relative to its layer, how far its
// output reaches and how it draws; the render nodes keep one cache per effect and call these.

#include "document/LayerCombiner.h"
#include "document/Scriptable.h"
#include "frame/Rect.h"
#include "pixels/DataTypes.h"

#include <cstdint>

namespace Zenfa::DataStorage {
class ChannelRegions;
class DataChannel;
class PixelPlane;
template <class T> class tBufferMgr;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

class LayerEffect : public Scriptable {
    Q_OBJECT
public:
    // Where an effect is drawn; a layer counts its effects by it.
    enum Placements : int { BelowLayer = 0, OnLayer = 1, Emboss = 2 };

    LayerEffect();
    // Shares the combiner; the disabled state is copied.
    LayerEffect(const LayerEffect& other);
    ~LayerEffect() override;

    LayerEffect* Clone() const override = 0;
    virtual int Placement() const = 0;
    // The kind's type code, by which a render node finds its cache of the effect again; 0 for a
    // kind that names none.
    virtual int EffectType() const;
    // Whether the two draw the same; the base knows no settings, so only an effect equals itself.
    virtual bool IsEqual(const LayerEffect& other) const;
    // True only for the colour stroke.
    virtual bool IsStroke() const;
    // Widens region in place by the area whose output changes when region changes, clipped to
    // clip. The base reaches no further than the region itself.
    virtual void InfluenceRegion(const IRect& clip, DataStorage::ChannelSet channels,
                                 DataStorage::ChannelRegions& region) const;
    // The area needed to draw rect at scale; the base needs the rectangle itself.
    virtual IRect EffectBounds(const IRect& rect, float scale) const;
    // Draws the effect over region into out from the alpha source, growing covered; returns early
    // when stop rises. The base draws nothing.
    virtual void Render(float scale, const DataStorage::ChannelRegions& region,
                        const DataStorage::DataChannel& alphaSource, DataStorage::PixelPlane& out,
                        IRect& covered, const std::uint8_t& stop,
                        DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const;

    // How the effect's drawing is combined onto the layer; empty when it is not combined.
    const LayerCombinerHandle& Combiner() const { return m_combiner; }
    void SetCombiner(const LayerCombinerHandle& combiner) { m_combiner = combiner; }
    // Non-zero: switched off.
    std::uint8_t Disabled() const { return m_disabled; }
    void SetDisabled(std::uint8_t disabled) { m_disabled = disabled; }

private:
    LayerCombinerHandle m_combiner;
    std::uint8_t m_disabled = 0;
};

using LayerEffectHandle = Zenfa::IntrusivePtr<LayerEffect>;

} // namespace Zenfa::Document
