#pragma once
// The colour overlay: one flat colour over the layer, in every channel of the effect plane, over
// the dirty part of the request rectangle. It has no size and reaches no further than the change.

#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/effects/EffectFields.h"
#include "pixels/ColorExchange.h"

namespace Zenfa::Document {

class ColorOverlay : public LayerEffect {
    Q_OBJECT
public:
    struct sParams {
        RecordCombiner<CopiedCombiner> combiner;
        DataStorage::ColorExchange OverlayColor;

        sParams();
        bool operator==(const sParams& other) const { return sameEffectRecord(*this, other); }
        bool operator!=(const sParams& other) const { return !(*this == other); }
    };

    ColorOverlay();
    ColorOverlay(const ColorOverlay& other);
    ~ColorOverlay() override;

    ColorOverlay* Clone() const override;
    void Save(SettingsGroupRW& parent) const override;
    void Load(const SettingsGroupRO& parent) override;
    int Placement() const override { return OnLayer; }
    bool IsEqual(const LayerEffect& other) const override;
    void Scale(float) override {}
    void Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag* cancel, float scale,
                DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    LayerCombinerHandle Combiner() const override { return m_params.combiner; }
    LayerCombinerHandle& CombinerRef() override { return m_params.combiner; }
    int EffectType() const override { return ColorOverlayKind; }

    const sParams& Params() const { return m_params; }
    sParams& ParamsForEdit() { return m_params; }

private:
    sParams m_params;
};

template <> struct EffectFieldsOf<ColorOverlay::sParams> {
    using R = ColorOverlay::sParams;
    static constexpr EffectField<R> list[] = {colourField("OverlayColor", &R::OverlayColor, Qt::red)};
};

} // namespace Zenfa::Document
