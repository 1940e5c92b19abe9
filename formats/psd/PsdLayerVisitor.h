#pragma once
// The walk that turns a document's layer tree into the flat list of Photoshop layer records, in
// file order (the bottom of the stack first). A group gives two records, the divider that opens it
// in the file and, after its children, its own; every other kind gives at most one, holding its
// pixels cut to its bounds, its mask, blending, flags and locks. It only collects: the stream
// writes the records.

#include "document/DocumentData.h"
#include "document/LayerVisitor.h"
#include "formats/psd/ImageInfoRecord.h"
#include "frame/Rect.h"
#include "pixels/DataTypes.h"

#include <cstdint>
#include <set>

namespace Zenfa::Document::FileFormat {

class PsdLayerVisitor : public Zenfa::Document::LayerVisitor {
public:
    PsdLayerVisitor();
    // The fields a document's export sets: channels without alpha and mask, its rectangle, its
    // selection and element type; the record numbers start at 1.
    PsdLayerVisitor(const Zenfa::Document::DocumentData& document, bool withTypeTool, bool withShapes);
    ~PsdLayerVisitor() override;

    void EnterGroup(Zenfa::Document::LayerGroup& group) override;
    void LeaveGroup(Zenfa::Document::LayerGroup& group) override;
    void VisitAdjustLayer(Zenfa::Document::AdjustLayer& layer) override;
    void VisitRasterLayer(Zenfa::Document::RasterLayer& layer) override;
    void VisitShapesLayer(Zenfa::Document::ShapesLayer& layer) override;
    void VisitTextLayer(Zenfa::Document::TextLayer& layer) override;

    // The part every kind but the divider shares: number, name, bounds in document coordinates,
    // selection, blending, flags, locks and the user mask's entry (always the first).
    void FillRecord(ImageInfoRecord& record, Zenfa::Document::Layer& layer);

    uint32_t NextIndex = 1;
    Zenfa::DataStorage::ChannelSet DocumentChannels = 0;
    IRect DocumentRect;
    // Not owned; its first id list holds the selected layers.
    const Zenfa::Document::LayerSelectionState* SelectionState = nullptr;
    int32_t ElementType = Zenfa::DataStorage::TypeU8;
    bool WithTypeTool = false;
    bool WithShapes = false;
    ImageInfoRecords Records;
    std::set<uint32_t> SelectedIndices;

private:
    void addGroupChannels(ImageInfoRecord& record, const Zenfa::Document::Layer* group) const;
    // The transparency and colour entries of a raster, text or shapes record from plane over
    // source (layer coordinates); the record's bounds give the channels' size.
    void addPixelChannels(ImageInfoRecord& record, Zenfa::Document::Layer& layer,
                          const Zenfa::DataStorage::PixelPlane& plane, const IRect& source,
                          bool fullScaleAlpha) const;
    // The common steps of text and shapes records; false, with the number taken, when the
    // record is dropped.
    bool fillRendered(ImageInfoRecord& record, Zenfa::Document::Layer& layer, uint8_t psdFlags, bool hasData);
    static void copyBlendIf(ImageInfoRecord& record, const Zenfa::Document::Layer& layer);
};

} // namespace Zenfa::Document::FileFormat
