#include "document/DocumentData.h"

namespace Zenfa::Document {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;

Layer::Layer() = default;
Layer::~Layer() = default;

PixelPlane& Layer::ImagePlane()
{
    static PixelPlane empty;
    return empty;
}

Selection::Selection() = default;
Selection::~Selection() = default;

void Selection::SetMask(const DataChannel::shared_ptr_t& mask)
{
    if (!mask || mask->size().width <= 0 || mask->size().height <= 0)
        m_mask.reset();
    else
        m_mask = mask;
}

const DataChannel& Selection::Mask() const
{
    static const DataChannel empty;
    return m_mask ? *m_mask : empty;
}

bool Selection::IsEmpty() const
{
    return !m_mask;
}

DocumentData::DocumentData() = default;
DocumentData::~DocumentData() = default;

Layer::ptr_t DocumentData::FindLayer(uint32_t id) const
{
    auto it = m_layers.find(id);
    return it == m_layers.end() ? Layer::ptr_t() : it->second;
}

void DocumentData::InsertLayer(uint32_t id, const Layer::ptr_t& layer)
{
    m_layers[id] = layer;
}

Selection::ptr_t DocumentData::FindSelection(uint32_t id, bool nonEmptyOnly) const
{
    auto it = m_selections.find(id);
    if (it == m_selections.end() || (nonEmptyOnly && it->second->IsEmpty()))
        return Selection::ptr_t();
    return it->second;
}

uint32_t DocumentData::InsertSelection(const Selection::ptr_t& selection)
{
    if (!selection)
        return 0;
    if (selection->Id() == 0 || m_selections.count(selection->Id()))
        selection->SetId(m_nextId++);
    else if (selection->Id() >= m_nextId)
        m_nextId = selection->Id() + 1;
    m_selections[selection->Id()] = selection;
    return selection->Id();
}

} // namespace Zenfa::Document
