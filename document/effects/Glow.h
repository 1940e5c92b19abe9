#pragma once
// The outer and inner glow: the layer's coverage blurred (standard deviation Size / 3) and
// stretched away from a small threshold becomes the alpha of a plane of one colour. The outer
// glow is a halo drawn under the layer, the inner glow a band along the inside of its edge drawn
// on it. The two differ only in their curve, the regions they draw and their names.

#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/effects/EffectFields.h"
#include "pixels/ColorExchange.h"

#include <cstdint>

namespace Zenfa::Document {

// The fields both glows hold.
struct GlowParams {
    RecordCombiner<CopiedCombiner> combiner;
    DataStorage::ColorExchange GlowColor;
    std::int32_t Range = 0;
    std::int32_t Size = 10;

    GlowParams();
};

// Size at a scale: as stored at exactly 1.0 (NaN counts as other); otherwise rounded half away
// from zero, at most 300, and anything below 2 becomes 1.
std::int32_t glowSizeAt(std::int32_t size, float scale);
std::int32_t scaledGlowSize(std::int32_t size, float factor);

class OuterGlow : public LayerEffect {
    Q_OBJECT
public:
    struct sParams : GlowParams {
        std::int32_t Spread = 50;
        bool operator==(const sParams& o) const { return sameEffectRecord(*this, o); }
        bool operator!=(const sParams& o) const { return !(*this == o); }
    };

    OuterGlow();
    OuterGlow(const OuterGlow& other);
    ~OuterGlow() override;

    OuterGlow* Clone() const override;
    void Save(SettingsGroupRW& parent) const override;
    void Load(const SettingsGroupRO& parent) override;
    int Placement() const override { return BelowLayer; }
    bool IsEqual(const LayerEffect& other) const override;
    void Scale(float factor) override;
    void ExpandDirtyRegion(const IRect& whole, DataStorage::ChannelSet mask,
                           DataStorage::ChannelRegions& regions) const override;
    IRect EffectBounds(const IRect& rect, float scale) const override;
    // Writes the request rectangle grown by the size (cut to the coverage) back.
    void Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag* cancel, float scale,
                DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    LayerCombinerHandle Combiner() const override { return m_params.combiner; }
    LayerCombinerHandle& CombinerRef() override { return m_params.combiner; }
    int EffectType() const override { return OuterGlowKind; }

    const sParams& Params() const { return m_params; }
    sParams& ParamsForEdit() { return m_params; }

private:
    sParams m_params;
};

template <> struct EffectFieldsOf<OuterGlow::sParams> {
    using R = OuterGlow::sParams;
    static constexpr EffectField<R> list[] = {
        colourField<R>("GlowColor", &R::GlowColor, Qt::red), numberField<R>("Spread", &R::Spread),
        numberField<R>("Range", &R::Range), numberField<R>("Size", &R::Size)};
};

class InnerGlow : public LayerEffect {
    Q_OBJECT
public:
    struct sParams : GlowParams {
        std::int32_t Choke = 50;
        bool operator==(const sParams& o) const { return sameEffectRecord(*this, o); }
        bool operator!=(const sParams& o) const { return !(*this == o); }
    };

    InnerGlow();
    InnerGlow(const InnerGlow& other);
    ~InnerGlow() override;

    InnerGlow* Clone() const override;
    void Save(SettingsGroupRW& parent) const override;
    void Load(const SettingsGroupRO& parent) override;
    int Placement() const override { return OnLayer; }
    bool IsEqual(const LayerEffect& other) const override;
    void Scale(float factor) override;
    // Adds to the colour channels of the set only.
    void ExpandDirtyRegion(const IRect& whole, DataStorage::ChannelSet mask,
                           DataStorage::ChannelRegions& regions) const override;
    IRect EffectBounds(const IRect& rect, float scale) const override;
    void Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag* cancel, float scale,
                DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    LayerCombinerHandle Combiner() const override { return m_params.combiner; }
    LayerCombinerHandle& CombinerRef() override { return m_params.combiner; }
    int EffectType() const override { return InnerGlowKind; }

    const sParams& Params() const { return m_params; }
    sParams& ParamsForEdit() { return m_params; }

private:
    sParams m_params;
};

template <> struct EffectFieldsOf<InnerGlow::sParams> {
    using R = InnerGlow::sParams;
    static constexpr EffectField<R> list[] = {
        colourField<R>("GlowColor", &R::GlowColor, Qt::red), numberField<R>("Choke", &R::Choke),
        numberField<R>("Range", &R::Range), numberField<R>("Size", &R::Size)};
};

} // namespace Zenfa::Document
