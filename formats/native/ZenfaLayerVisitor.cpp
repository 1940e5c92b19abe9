#include "formats/native/ZenfaLayerStruct.h"

#include "document/AdjustLayer.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "formats/native/ZenfaIds.h"

#include <algorithm>

namespace Zenfa::Document::FileFormat {

using Zenfa::Document::Layer;
using Zenfa::Document::LayerGroup;
using Zenfa::Document::LayerSelectionState;
using Zenfa::Document::RasterLayer;

ZenfaLayerVisitor::ZenfaLayerVisitor(const LayerSelectionState& selection)
    : m_selection(selection), m_root(std::make_shared<ZenfaLayerStruct>())
{
    forwardOrder = false;
}

ZenfaLayerVisitor::~ZenfaLayerVisitor() = default;

ZenfaLayerStruct::ptr_t ZenfaLayerVisitor::makeStruct(Layer& layer, uint32_t kindId, uint32_t mode) const
{
    auto s = std::make_shared<ZenfaLayerStruct>();
    s->kindId = kindId;
    s->blendMode = mode;
    s->id = layer.Id();
    s->name = layer.Name();
    s->flags = layer.Flags();
    s->extraFlags = layer.ExtraFlags();
    s->x = layer.Position().x;
    s->y = layer.Position().y;
    s->maskX = layer.MaskOffset().x;
    s->maskY = layer.MaskOffset().y;
    s->channelMask = layer.ChannelMask();
    if (const auto& combiner = layer.Combiner()) {
        s->blendMode = uint32_t(combiner->Mode());
        s->opacity = combiner->OpacityCoeff();
    }
    if (const auto& filter = layer.CombinerFilter()) {
        const auto& a = filter->ThisLayer;
        const auto& b = filter->UnderlyingLayer;
        const uint8_t bytes[8] = {a.MinBeg, a.MinEnd, a.MaxBeg, a.MaxEnd,
                                  b.MinBeg, b.MinEnd, b.MaxBeg, b.MaxEnd};
        std::copy(bytes, bytes + 8, s->blendIf);
    }
    s->selected = Zenfa::Document::containsId(m_selection.selectedIds, layer.Id());
    s->effects = layer.Effects();
    s->mask = layer.Mask();
    return s;
}

void ZenfaLayerVisitor::append(const ZenfaLayerStruct::ptr_t& s)
{
    if (!m_stack.empty())
        m_stack.back()->push_back(s);
}

void ZenfaLayerVisitor::EnterGroup(LayerGroup& group)
{
    ZenfaLayerStruct::ptr_t s = makeStruct(group, Native::GroupLayerKind, 1);
    if (group.Id() != 0)
        append(s);
    else
        m_root = s;
    m_stack.push_back(&s->children);
}

void ZenfaLayerVisitor::LeaveGroup(LayerGroup&)
{
    if (!m_stack.empty())
        m_stack.pop_back();
}

void ZenfaLayerVisitor::VisitRasterLayer(RasterLayer& layer)
{
    ZenfaLayerStruct::ptr_t s = makeStruct(layer, Native::RasterLayerKind, 2);
    s->plane = layer.PixelPlaneHandle();
    append(s);
}

void ZenfaLayerVisitor::VisitShapesLayer(Zenfa::Document::ShapesLayer& layer)
{
    ZenfaLayerStruct::ptr_t s = makeStruct(layer, Native::ShapesLayerKind, 2);
    s->shapes = layer.Data();
    append(s);
}

void ZenfaLayerVisitor::VisitTextOnPathLayer(Zenfa::Document::TextOnPathLayer& layer)
{
    ZenfaLayerStruct::ptr_t s = makeStruct(layer, Native::TextOnPathLayerKind, 2);
    s->textOnPath = layer.Data();
    append(s);
}

void ZenfaLayerVisitor::VisitTextLayer(Zenfa::Document::TextLayer& layer)
{
    ZenfaLayerStruct::ptr_t s = makeStruct(layer, Native::TextLayerKind, 2);
    s->text = layer.Data();
    append(s);
}

void ZenfaLayerVisitor::VisitAdjustLayer(Zenfa::Document::AdjustLayer& layer)
{
    ZenfaLayerStruct::ptr_t s = makeStruct(layer, Native::AdjustLayerKind, 2);
    // An adjustment layer's record carries no effects list.
    s->effects.clear();
    s->adjustment = layer.GetAdjustment();
    append(s);
}

} // namespace Zenfa::Document::FileFormat
