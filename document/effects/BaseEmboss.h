#pragma once
// The emboss family: a lit relief along the edge of the layer's shape, the side facing the light
// in a highlight colour and the other in a shadow colour. Emboss, Bevel and Scarf share one body
// and differ only in their type code, settings group and default Position (inside the edge,
// across it, outside it); rendering follows Position alone. Drawn after the layer.

#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/effects/EffectFields.h"
#include "pixels/ColorExchange.h"

#include <cstdint>

namespace Zenfa::Document {

class BaseEmboss : public LayerEffect {
    Q_OBJECT
public:
    // Copies make a combiner of their own, copied from the source's; assignment shares the
    // source's handle (an editor applies its copy that way), or makes a new one for none.
    struct SharedOnAssign {
        static LayerCombinerHandle copy(const LayerCombinerHandle& source)
        {
            return LayerEffect::CopyCombiner(source);
        }
        static LayerCombinerHandle assign(const LayerCombinerHandle& source);
    };

    struct sParams {
        RecordCombiner<SharedOnAssign> combiner;
        DataStorage::ColorExchange HighlightColor;
        DataStorage::ColorExchange ShadowColor;
        std::int32_t HighlightOpacity = 100;
        std::int32_t ShadowOpacity = 100;
        std::int32_t Size = 20;
        std::int32_t Smooth = 5;
        std::int32_t Angle = 45;
        std::int32_t Altitude = 50;
        std::int32_t Depth = 50;
        std::int32_t Border = 10;
        std::int32_t Position = 1;  // 0 inside the edge, 1 across it, 2 outside it
        std::int32_t Gradient = 15; // kept and compared, never drawn

        sParams();
        bool operator==(const sParams& other) const { return sameEffectRecord(*this, other); }
        bool operator!=(const sParams& other) const { return !(*this == other); }
    };

    BaseEmboss();
    BaseEmboss(const BaseEmboss& other);
    ~BaseEmboss() override;

    void Save(SettingsGroupRW& parent) const override;
    void Load(const SettingsGroupRO& parent) override;
    int Placement() const override { return AfterLayer; }
    // True for any member of the family with an equal record.
    bool IsEqual(const LayerEffect& other) const override;
    // Size and Smooth scaled, rounded half away from zero; Size limited to 1..200, Smooth to 0..50.
    void Scale(float factor) override;
    void ExpandDirtyRegion(const IRect& whole, DataStorage::ChannelSet mask,
                           DataStorage::ChannelRegions& regions) const override;
    IRect EffectBounds(const IRect& rect, float scale) const override;
    // The relief over the dirty region's reach within the request, which grows by that reach; a
    // coverage of an element type other than 8-bit, 16-bit or float draws nothing.
    void Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag* cancel, float scale,
                DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    LayerCombinerHandle Combiner() const override { return m_params.combiner; }
    LayerCombinerHandle& CombinerRef() override { return m_params.combiner; }

    virtual const char* GroupName() const = 0;
    // Writes the kind's default Position into the record.
    virtual void SetKindDefaults(sParams& params) const;

    const sParams& Params() const { return m_params; }
    sParams& ParamsForEdit() { return m_params; }

    // How far the relief reaches beyond a change: Size + Smooth + Smooth limited to 2..15, + 1,
    // saturated to the int range.
    static std::int32_t Reach(std::int32_t size, std::int32_t smooth);
    // Size and Smooth at a scale: as stored at exactly 1.0 (NaN counts as other), else scaled.
    static void SizesAt(const sParams& p, float scale, std::int32_t& size, std::int32_t& smooth);

protected:
    sParams m_params;
};

template <> struct EffectFieldsOf<BaseEmboss::sParams> {
    using R = BaseEmboss::sParams;
    static constexpr EffectField<R> list[] = {colourField("HighlightColor", &R::HighlightColor, Qt::white),
                                              colourField("ShadowColor", &R::ShadowColor, Qt::black),
                                              numberField("HighlightOpacity", &R::HighlightOpacity),
                                              numberField("ShadowOpacity", &R::ShadowOpacity),
                                              numberField("Size", &R::Size),
                                              numberField("Smooth", &R::Smooth),
                                              numberField("Angle", &R::Angle),
                                              numberField("Altitude", &R::Altitude),
                                              numberField("Depth", &R::Depth),
                                              numberField("Border", &R::Border),
                                              numberField("Gradient", &R::Gradient),
                                              choiceField("Position", &R::Position)};
};

class Emboss : public BaseEmboss {
    Q_OBJECT
public:
    Emboss();
    Emboss* Clone() const override { return new Emboss(*this); }
    int EffectType() const override { return EmbossKind; }
    const char* GroupName() const override { return "Emboss"; }
    void SetKindDefaults(sParams& params) const override { params.Position = 1; }
};

class Bevel : public BaseEmboss {
    Q_OBJECT
public:
    Bevel();
    Bevel* Clone() const override { return new Bevel(*this); }
    int EffectType() const override { return BevelKind; }
    const char* GroupName() const override { return "Bevel"; }
    void SetKindDefaults(sParams& params) const override { params.Position = 0; }
};

class Scarf : public BaseEmboss {
    Q_OBJECT
public:
    Scarf();
    Scarf* Clone() const override { return new Scarf(*this); }
    int EffectType() const override { return ScarfKind; }
    const char* GroupName() const override { return "Scarf"; }
    void SetKindDefaults(sParams& params) const override { params.Position = 2; }
};

} // namespace Zenfa::Document
