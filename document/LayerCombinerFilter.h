#pragma once
// The blend-if ranges of a layer: a small shared object a layer may carry beside its combiner.
// Copy on write: a writer that finds it shared replaces its handle with a copy first.

#include "frame/Rect.h"
#include "frame/RefCounted.h"

#include <QObject>
#include <QString>

#include <cstdint>

namespace Zenfa {
class RectList;
class SettingsGroupRW;
namespace DataStorage {
class DataChannel;
class PixelPlane;
} // namespace DataStorage
} // namespace Zenfa

namespace Zenfa::Document {

// One side's range on the 0..255 scale, whatever the image's element type: hidden below MinBeg,
// fading in up to MinEnd, kept up to MaxBeg, fading out up to MaxEnd, hidden above.
struct BlendIfRange {
    uint8_t MinBeg = 0;
    uint8_t MinEnd = 0;
    uint8_t MaxBeg = 255;
    uint8_t MaxEnd = 255;

    // (0, 0, 255, 255) changes nothing.
    bool isNeutral() const { return MinBeg == 0 && MinEnd == 0 && MaxBeg == 255 && MaxEnd == 255; }
    bool operator==(const BlendIfRange& o) const
    {
        return MinBeg == o.MinBeg && MinEnd == o.MinEnd && MaxBeg == o.MaxBeg && MaxEnd == o.MaxEnd;
    }
    bool operator!=(const BlendIfRange& o) const { return !(*this == o); }
};

class LayerCombinerFilter : public QObject, public Zenfa::RefCounted<Zenfa::MultiThreadedLocks> {
    Q_OBJECT
public:
    LayerCombinerFilter();
    // The ranges only: the copy has no parent, no object name and no holders.
    LayerCombinerFilter(const LayerCombinerFilter& other);
    ~LayerCombinerFilter() override;

    bool operator==(const LayerCombinerFilter& other) const;
    bool operator!=(const LayerCombinerFilter& other) const { return !(*this == other); }

    // Both ranges neutral: the filter counts as none.
    bool isNeutral() const { return ThisLayer.isNeutral() && UnderlyingLayer.isNeutral(); }

    // Writes "CombinerFilter"/"ThisLayer" and "CombinerFilter"/"UnderlyingLayer" below the group,
    // every key also for neutral ranges.
    void Save(Zenfa::SettingsGroupRW& group) const;
    // The four values of range as integers into the sub-group name of the filter's group.
    void SaveRange(Zenfa::SettingsGroupRW& filterGroup, const QString& name, const BlendIfRange& range) const;

    // Tested against the layer's own pixels.
    BlendIfRange ThisLayer;
    // Tested against the pixels below the layer.
    BlendIfRange UnderlyingLayer;
};

using LayerCombinerFilterHandle = Zenfa::IntrusivePtr<LayerCombinerFilter>;

// Lowers alpha over region where the layer's own pixels (thisLayer, read at *thisOffset) or the
// pixels beneath (underlying, at *underlyingOffset) fall outside the filter's ranges: first the
// ThisLayer pass, then the UnderlyingLayer pass, each skipped when its range is neutral. The
// colour model comes from thisLayer's colour channels alone (gray, RGB, CMYK, or Lab tested by L);
// any other set, or an alpha that is not 8-bit, 16-bit or float, leaves the alpha unchanged.
// Every value channel must have the alpha's element type. Offsets are destination positions of the
// planes' element (0, 0).
void CreateBlendIfProcessing(const LayerCombinerFilter& filter, DataStorage::DataChannel* alpha,
                             const RectList& region, const DataStorage::PixelPlane* thisLayer,
                             const IPoint* thisOffset, const DataStorage::PixelPlane* underlying,
                             const IPoint* underlyingOffset);

} // namespace Zenfa::Document
