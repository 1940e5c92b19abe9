#pragma once
// The satin: two copies of the layer's coverage, moved in opposite directions along the angle by
// the distance and blurred (standard deviation Size / 3); where they agree the colour is strong,
// where they differ it fades (or the reverse, inverted). Drawn on the layer.

#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/effects/EffectFields.h"
#include "pixels/ColorExchange.h"

#include <cstdint>

namespace Zenfa::Document {

class Satin : public LayerEffect {
    Q_OBJECT
public:
    struct sParams {
        RecordCombiner<CopiedCombiner> combiner;
        DataStorage::ColorExchange OverlayColor;
        std::int32_t Distance = 10;
        std::int32_t Angle = 45;
        std::int32_t Size = 10;
        bool Invert = false;

        sParams();
        bool operator==(const sParams& other) const { return sameEffectRecord(*this, other); }
        bool operator!=(const sParams& other) const { return !(*this == other); }
    };

    Satin();
    Satin(const Satin& other);
    ~Satin() override;

    Satin* Clone() const override;
    void Save(SettingsGroupRW& parent) const override;
    void Load(const SettingsGroupRO& parent) override;
    int Placement() const override { return OnLayer; }
    bool IsEqual(const LayerEffect& other) const override;
    // Distance and Size scaled, rounded half away from zero, at most 300, below 1 made 0.
    void Scale(float factor) override;
    void ExpandDirtyRegion(const IRect& whole, DataStorage::ChannelSet mask,
                           DataStorage::ChannelRegions& regions) const override;
    IRect EffectBounds(const IRect& rect, float scale) const override;
    // Draws over the dirty part of the request and the satin's reach around it, within the
    // coverage. A coverage of an element type other than 8-bit, 16-bit or float draws nothing.
    void Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag* cancel, float scale,
                DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    LayerCombinerHandle Combiner() const override { return m_params.combiner; }
    LayerCombinerHandle& CombinerRef() override { return m_params.combiner; }
    int EffectType() const override { return SatinKind; }

    const sParams& Params() const { return m_params; }
    sParams& ParamsForEdit() { return m_params; }

private:
    sParams m_params;
};

template <> struct EffectFieldsOf<Satin::sParams> {
    using R = Satin::sParams;
    static constexpr EffectField<R> list[] = {
        colourField("OverlayColor", &R::OverlayColor, Qt::red), numberField("Distance", &R::Distance),
        numberField("Angle", &R::Angle), numberField("Size", &R::Size), flagField("Invert", &R::Invert)};
};

} // namespace Zenfa::Document
