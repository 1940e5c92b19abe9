#pragma once
// The colour stroke: a band of flat colour along the edge of the layer's shape, inside it, across
// it or outside it, anti-aliased at the sub-pixel edge and optionally softened. It is drawn on the
// layer, and its combiner makes the band cover what lies under it instead of lying over it.

#include "document/LayerCombiner.h"
#include "document/LayerEffect.h"
#include "document/effects/EffectFields.h"
#include "frame/Rect.h"
#include "frame/RectList.h"
#include "pixels/ColorExchange.h"

#include <cstdint>

namespace Zenfa::Document {

class ColorStroke : public LayerEffect {
    Q_OBJECT
public:
    // Blends the stroke's colour as its base does, then sets the destination alpha to
    // s x opacity + (1 - s) x d (s the stroke's coverage, d the alpha below). Where the base
    // combines nothing (Pass Through, a target without alpha) the alpha stays too.
    class StrokeCombiner : public LayerCombiner {
    public:
        StrokeCombiner() = default;
        // Mode, opacity and function of any combiner.
        explicit StrokeCombiner(const LayerCombiner& other) : LayerCombiner(other) {}
        StrokeCombiner* Clone() const override { return new StrokeCombiner(*this); }
        void Combine(DataStorage::PixelPlane& target, const RectList& rects, DataStorage::ChannelSet channels,
                     const DataStorage::PixelPlane& layer, const DataStorage::DataChannel& layerAlpha,
                     IPoint layerOffset, bool alphaFollowsLayer,
                     DataStorage::tBufferMgr<DataStorage::PixelPlane>* buffers) const override;
    };

    // Every copy of the record, even of one without a combiner, gets a stroke combiner of its
    // own, copied from the source's.
    struct CopiedStrokeCombiner {
        static LayerCombinerHandle copy(const LayerCombinerHandle& source);
        static LayerCombinerHandle assign(const LayerCombinerHandle& source) { return copy(source); }
    };

    struct Params {
        RecordCombiner<CopiedStrokeCombiner> combiner;
        DataStorage::ColorExchange OverlayColor;
        std::int32_t Size = 10;
        std::int32_t Opacity = 100; // kept and compared, never drawn
        std::int32_t Smooth = 0;
        std::int32_t Border = 10;  // the edge's alpha threshold, percent of full scale
        std::int32_t Position = 1; // 0 inside the edge, 1 across it, 2 outside it

        Params();
        bool operator==(const Params& other) const { return sameEffectRecord(*this, other); }
        bool operator!=(const Params& other) const { return !(*this == other); }

        // The band's radius: Size inside or outside, (Size + 1) / 2 across the edge.
        float radius() const;
        // The radius truncated, saturated to the int range.
        std::int32_t wholeRadius() const;
        // Smooth + R + 1, saturated; the stroke reaches twice as far beyond a change.
        std::int32_t margin() const;
        std::int32_t reach() const;
    };

    ColorStroke();
    ColorStroke(const ColorStroke& other);
    ~ColorStroke() override;

    ColorStroke* Clone() const override { return new ColorStroke(*this); }
    void Save(SettingsGroupRW& parent) const override;
    void Load(const SettingsGroupRO& parent) override;
    int Placement() const override { return OnLayer; }
    bool IsEqual(const LayerEffect& other) const override;
    // Size and Smooth scaled, rounded half away from zero; Size limited to 1..200, Smooth to 0..50.
    void Scale(float factor) override;
    bool IsStroke() const override { return true; }
    // The change grown by the reach, within whole, in the given channels and alpha.
    void ExpandDirtyRegion(const IRect& whole, DataStorage::ChannelSet mask,
                           DataStorage::ChannelRegions& regions) const override;
    IRect EffectBounds(const IRect& rect, float scale) const override;
    // The band over the dirty region's reach within the request, which grows by the margin; a
    // coverage of an element type other than 8-bit, 16-bit or float draws nothing.
    void Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag* cancel, float scale,
                DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const override;
    LayerCombinerHandle Combiner() const override { return m_params.combiner; }
    LayerCombinerHandle& CombinerRef() override { return m_params.combiner; }
    int EffectType() const override { return ColorStrokeKind; }

    const Params& params() const { return m_params; }
    Params& paramsForEdit() { return m_params; }

    // The record as a level at this scale draws it: as stored at exactly 1.0, else scaled.
    static Params at(const Params& p, float scale);

private:
    Params m_params;
};

template <> struct EffectFieldsOf<ColorStroke::Params> {
    using R = ColorStroke::Params;
    static constexpr EffectField<R> list[] = {colourField("OverlayColor", &R::OverlayColor, Qt::red),
                                              numberField("Size", &R::Size),
                                              numberField("Opacity", &R::Opacity),
                                              numberField("Smooth", &R::Smooth),
                                              numberField("Border", &R::Border),
                                              choiceField("Position", &R::Position)};
};

// Draws the stroke of p into target; rect (the request) grows by the margin and is cut to the
// coverage. Scratch memory that cannot be had draws nothing; a stop leaves what was written.
template <class T>
void renderColorStroke(const RectList& dirty, IRect& rect, const DataStorage::DataChannel& source,
                       DataStorage::PixelPlane& target, const ColorStroke::Params& p,
                       const RenderStopFlag* cancel,
                       DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers);

} // namespace Zenfa::Document
