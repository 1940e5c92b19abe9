#pragma once
// The writer's picture of one document of a native file: each layer as the file stores it, the
// visitor that builds that tree from a document, and the record of one document to save.

#include "colour/cProfile.h"
#include "compositing/BlendModes.h"
#include "document/Adjustment.h"
#include "document/DocumentData.h"
#include "document/LayerVisitor.h"
#include "document/MetaData.h"
#include "document/Scriptable.h"
#include "document/Selection.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Zenfa::Document::FileFormat {

struct ZenfaLayerStruct {
    using ptr_t = std::shared_ptr<ZenfaLayerStruct>;

    uint32_t id = 0;
    QString name;
    uint32_t kindId = 0;
    uint32_t flags = 1;
    uint32_t extraFlags = 0;
    int32_t x = 0, y = 0;
    int32_t maskX = 0, maskY = 0;
    uint32_t channelMask = 0;
    uint32_t blendMode = BlendNormal;
    float opacity = 1.0f;
    uint8_t blendIf[8] = {0, 0, 255, 255, 0, 0, 255, 255};
    Zenfa::DataStorage::PixelPlane::shared_ptr_t plane;
    bool selected = false;
    Zenfa::DataStorage::DataChannel::shared_ptr_t mask;
    std::vector<ptr_t> children;
    std::vector<Zenfa::Document::Scriptable::ptr_t> effects;
    Zenfa::Document::Adjustment::ptr_t adjustment;
    Zenfa::Document::TextLayer::DataHandle text;
    Zenfa::Document::ShapesLayer::DataHandle shapes;
    Zenfa::Document::TextOnPathLayer::sDataHolder::ptr_t textOnPath;
};

struct LayerDocumentRecord {
    QString name;
    uint32_t width = 0, height = 0;
    uint32_t channels = 0;
    int32_t dataType = -1;
    Zenfa::Document::MetaData::ptr_t metadata;
    Zenfa::CMM::cProfile::ptr_t profile;
    ZenfaLayerStruct::ptr_t root;
    uint32_t activeSelectionId = 0;
    std::vector<Zenfa::Document::Selection::ptr_t> selections;
};

// Walks a document's tree from each group's last child to its first, so every children list
// holds the bottom layer first. Kinds without a visit of their own are left out.
class ZenfaLayerVisitor : public Zenfa::Document::LayerVisitor {
public:
    explicit ZenfaLayerVisitor(const Zenfa::Document::LayerSelectionState& selection);
    ~ZenfaLayerVisitor() override;

    void EnterGroup(Zenfa::Document::LayerGroup& group) override;
    void LeaveGroup(Zenfa::Document::LayerGroup& group) override;
    void VisitRasterLayer(Zenfa::Document::RasterLayer& layer) override;
    void VisitAdjustLayer(Zenfa::Document::AdjustLayer& layer) override;
    void VisitTextLayer(Zenfa::Document::TextLayer& layer) override;
    void VisitShapesLayer(Zenfa::Document::ShapesLayer& layer) override;
    void VisitTextOnPathLayer(Zenfa::Document::TextOnPathLayer& layer) override;

    const ZenfaLayerStruct::ptr_t& Root() const { return m_root; }

private:
    ZenfaLayerStruct::ptr_t makeStruct(Zenfa::Document::Layer& layer, uint32_t kindId, uint32_t mode) const;
    void append(const ZenfaLayerStruct::ptr_t& s);

    const Zenfa::Document::LayerSelectionState& m_selection;
    std::deque<std::vector<ZenfaLayerStruct::ptr_t>*> m_stack;
    ZenfaLayerStruct::ptr_t m_root;
};

} // namespace Zenfa::Document::FileFormat
