/*
 * Keeps an ordered list of shared child handles and answers visibility, search, insertion and
 * visitor walks by recursing through it. Accept drives the visitors: it tests stop before each
 * child, and GetParentsToLayerVisitor sets that flag while FnMakeLayerId only gathers ids. Before
 * an edit, FindLayerForWrite replaces shared groups on the way down, so other copies of the tree
 * keep their state.
 */
#include "document/LayerGroup.h"

#include <algorithm>

namespace Zenfa::Document {

LayerGroup::LayerGroup()
{
    setObjectName(QStringLiteral("LayerGroup"));
}

LayerGroup::LayerGroup(const LayerGroup& other) : Layer(other), m_children(other.m_children) {}

LayerGroup::~LayerGroup() = default;

LayerGroup* LayerGroup::Clone() const
{
    return new LayerGroup(*this);
}

// A group without children is therefore invisible, whatever its own state.
bool LayerGroup::IsVisible() const
{
    if (!Layer::IsVisible())
        return false;
    for (const Layer::ptr_t& child : m_children) {
        if (child && child->IsVisible())
            return true;
    }
    return false;
}

void LayerGroup::UpdateBounds(const IRect*)
{
    SetBounds(IRect(), true);
}

const Layer::ptr_t& LayerGroup::FindLayer(std::uint32_t id) const
{
    // A miss is returned by reference too, so the empty handle has to outlive the call.
    static const Layer::ptr_t none;
    if (id == 0)
        return none;
    for (const Layer::ptr_t& child : m_children) {
        if (!child)
            continue;
        if (child->Id() == id)
            return child;
        const Layer::ptr_t& found = child->FindLayer(id);
        if (found)
            return found;
    }
    return none;
}

Layer::ptr_t& LayerGroup::FindLayerForWrite(std::uint32_t id)
{
    static Layer::ptr_t none;
    if (id == 0)
        return none;
    for (Layer::ptr_t& child : m_children) {
        if (!child)
            continue;
        if (child->Id() == id)
            return child;
        // The read-only search comes first, so branches without the id are not detached. The child
        // is made private before the descent, because the deeper call hands out a handle inside
        // it.
        if (child->FindLayer(id)) {
            DetachForWrite(child);
            return child->FindLayerForWrite(id);
        }
    }
    return none;
}

void LayerGroup::Accept(LayerVisitor& visitor)
{
    if (visitor.stop)
        return;
    visitor.EnterGroup(*this);
    const std::size_t n = m_children.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (visitor.stop)
            break;
        // With three children and forwardOrder false, k = 0 gives index 2, the last child.
        const std::size_t i = visitor.forwardOrder ? k : n - 1 - k;
        if (m_children[i])
            m_children[i]->Accept(visitor);
    }
    visitor.LeaveGroup(*this);
}

void LayerGroup::Insert(const Layer::ptr_t& layer, std::uint32_t anchorId, int mode)
{
    if (anchorId != 0) {
        for (std::size_t i = 0; i < m_children.size(); ++i) {
            if (m_children[i] && m_children[i]->Id() == anchorId) {
                m_children.insert(m_children.begin() + std::ptrdiff_t(mode == 2 ? i + 1 : i), layer);
                return;
            }
        }
    }
    m_children.insert(m_children.begin(), layer);
}

namespace Helpers {

GetParentsToLayerVisitor::GetParentsToLayerVisitor(std::uint32_t target) : targetId(target)
{
    stop = false;
    visitGroupFirst = false;
    forwardOrder = true;
}

void GetParentsToLayerVisitor::VisitGroup(LayerGroup& group)
{
    // Relies on being called after the group's children: a set stop then means that the target was
    // met inside, since Accept does not enter any further group once it is set.
    if (stop)
        parents.push_back(&group);
    else if (group.Id() == targetId)
        stop = true;
}

void GetParentsToLayerVisitor::VisitLayer(Layer& layer)
{
    if (layer.Id() == targetId)
        stop = true;
}

} // namespace Helpers

FnMakeLayerId::FnMakeLayerId()
{
    stop = false;
    visitGroupFirst = true;
    forwardOrder = true;
}

void FnMakeLayerId::VisitLayer(Layer& layer)
{
    if (layer.Id() != 0)
        ids.push_back(layer.Id());
}

std::uint32_t FnMakeLayerId::NextId()
{
    return smallestFreeId(ids);
}

std::uint32_t smallestFreeId(std::vector<std::uint32_t> ids)
{
    std::sort(ids.begin(), ids.end());
    std::uint32_t next = 1;
    for (std::uint32_t id : ids) {
        // The sorted ids 1, 1, 2, 4 move next to 2, 2, 3; then 4 is greater, so 3 is the gap.
        // Duplicates do not disturb the count.
        if (id > next)
            break;
        next = id + 1;
    }
    return next;
}

} // namespace Zenfa::Document
