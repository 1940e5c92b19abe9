#pragma once
// The drop shadow: the layer's coverage moved away from the light, blurred (standard deviation
// Size / 3), hardened by the spread curve and filled with one colour. Drawn under the layer.

#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/effects/EffectFields.h"
#include "pixels/ColorExchange.h"

#include <cstdint>

namespace Zenfa::Document {

class DropShadow : public LayerEffect {
    Q_OBJECT
public:
    struct Params {
        RecordCombiner<CopiedCombiner> combiner;
        DataStorage::ColorExchange OverlayColor;
        std::int32_t Distance = 10;
        std::int32_t Angle = 45;
        std::int32_t Spread = 0;
        std::int32_t Size = 0;

        Params();
        bool operator==(const Params& other) const { return sameEffectRecord(*this, other); }
        bool operator!=(const Params& other) const { return !(*this == other); }
    };

    DropShadow();
    DropShadow(const DropShadow& other);
    ~DropShadow() override;

    DropShadow* Clone() const override;
    void Save(SettingsGroupRW& parent) const override;
    void Load(const SettingsGroupRO& parent) override;
    int Placement() const override { return BelowLayer; }
    bool IsEqual(const LayerEffect& other) const override;
    // Distance and Size scaled, rounded half away from zero, at most 300, below 1 made 0.
    void Scale(float factor) override;
    void ExpandDirtyRegion(const IRect& whole, DataStorage::ChannelSet mask,
                           DataStorage::ChannelRegions& regions) const override;
    IRect EffectBounds(const IRect& rect, float scale) const override;
    // Widens the content rectangle by the shadow's reach (cut to the coverage).
    void Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                DataStorage::PixelPlane& target, IRect& content, const RenderStopFlag* cancel, float scale,
                DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    LayerCombinerHandle Combiner() const override { return m_params.combiner; }
    LayerCombinerHandle& CombinerRef() override { return m_params.combiner; }
    int EffectType() const override { return DropShadowKind; }

    const Params& GetParams() const { return m_params; }
    Params& ParamsForEdit() { return m_params; }

private:
    Params m_params;
};

template <> struct EffectFieldsOf<DropShadow::Params> {
    using R = DropShadow::Params;
    static constexpr EffectField<R> list[] = {
        colourField("OverlayColor", &R::OverlayColor, Qt::red), numberField("Distance", &R::Distance),
        numberField("Angle", &R::Angle), numberField("Spread", &R::Spread), numberField("Size", &R::Size)};
};

} // namespace Zenfa::Document
