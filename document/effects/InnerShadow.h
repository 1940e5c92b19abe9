#pragma once
// The inner shadow: a band of one colour inside the layer's edges that face the light, made from
// the layer's coverage moved by the shadow offset, blurred (standard deviation Size / 3),
// inverted and tightened by the choke curve. Drawn on the layer.

#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/effects/EffectFields.h"
#include "pixels/ColorExchange.h"

#include <cstdint>

namespace Zenfa::Document {

class InnerShadow : public LayerEffect {
    Q_OBJECT
public:
    struct sParams {
        RecordCombiner<CopiedCombiner> combiner;
        DataStorage::ColorExchange OverlayColor;
        std::int32_t Distance = 10;
        std::int32_t Angle = 45;
        std::int32_t Choke = 0;
        std::int32_t Size = 0;

        sParams();
        bool operator==(const sParams& other) const { return sameEffectRecord(*this, other); }
        bool operator!=(const sParams& other) const { return !(*this == other); }
    };

    InnerShadow();
    InnerShadow(const InnerShadow& other);
    ~InnerShadow() override;

    InnerShadow* Clone() const override;
    void Save(SettingsGroupRW& parent) const override;
    void Load(const SettingsGroupRO& parent) override;
    int Placement() const override { return OnLayer; }
    bool IsEqual(const LayerEffect& other) const override;
    // Distance and Size scaled, rounded half away from zero, at most 300, below 1 made 0.
    void Scale(float factor) override;
    void ExpandDirtyRegion(const IRect& whole, DataStorage::ChannelSet mask,
                           DataStorage::ChannelRegions& regions) const override;
    IRect EffectBounds(const IRect& rect, float scale) const override;
    void Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag* cancel, float scale,
                DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    LayerCombinerHandle Combiner() const override { return m_params.combiner; }
    LayerCombinerHandle& CombinerRef() override { return m_params.combiner; }
    int EffectType() const override { return InnerShadowKind; }

    const sParams& Params() const { return m_params; }
    sParams& ParamsForEdit() { return m_params; }

    // Above this the blur of a render uses this size: the scratch area grows with the square of
    // the size, and a loaded size has no other bound at full resolution.
    static constexpr std::int32_t kLargestBlurSize = 1024;

private:
    sParams m_params;
};

template <> struct EffectFieldsOf<InnerShadow::sParams> {
    using R = InnerShadow::sParams;
    static constexpr EffectField<R> list[] = {
        colourField("OverlayColor", &R::OverlayColor, Qt::red), numberField("Distance", &R::Distance),
        numberField("Angle", &R::Angle), numberField("Choke", &R::Choke), numberField("Size", &R::Size)};
};

} // namespace Zenfa::Document
