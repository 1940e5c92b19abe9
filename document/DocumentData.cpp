/*
 * Keeps one document's state and edits it copy-on-write. Copying a document shares its layer tree,
 * selections and metadata through handles, so code that changes a shared object calls
 * DetachForWrite on its handle first. Look-ups return references to handles and answer a miss with
 * a null handle, which callers must test for. Layers and selections get their ids when they are
 * inserted, and 0 stands for no id. Thumbnails are the exception to detaching: they are written in
 * place on shared objects.
 */
#include "document/DocumentData.h"

#include "document/DocumentLog.h"
#include "document/Thumbnails.h"

#include <algorithm>

namespace Zenfa::Document {

void LayerSelectionState::SelectOnly(std::uint32_t id)
{
    auxValue = 0;
    auxFlag = false;
    auxIds.clear();
    selectedIds.clear();
    if (id != 0)
        selectedIds.push_back(id);
}

void LayerSelectionState::Clear()
{
    selectedIds.clear();
    auxIds.clear();
    auxValue = 0;
    auxFlag = false;
}

// The id lists compare in order, so {1, 2} and {2, 1} count as different states.
bool LayerSelectionState::operator==(const LayerSelectionState& o) const
{
    return auxValue == o.auxValue && selectedIds == o.selectedIds && auxFlag == o.auxFlag &&
           auxIds == o.auxIds;
}

bool containsId(const std::vector<std::uint32_t>& ids, std::uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

DocumentData::DocumentData() : m_root(new LayerGroup)
{
    setObjectName(QStringLiteral("DocumentData"));
}

// m_pinned is absent from this list and so takes its initializer, false, whatever the source
// holds. m_root and the other handles still point at the source's objects, which is why writers
// must detach before a change.
DocumentData::DocumentData(const DocumentData& other)
    : Scriptable(other), m_channels(other.m_channels), m_dataType(other.m_dataType),
      m_profile(other.m_profile), m_size(other.m_size), m_metaData(other.m_metaData), m_root(other.m_root),
      m_layerSelection(other.m_layerSelection), m_selections(other.m_selections),
      m_activeSelectionId(other.m_activeSelectionId), m_idSets(other.m_idSets)
{
}

DocumentData::~DocumentData() = default;

DocumentData* DocumentData::Clone() const
{
    return new DocumentData(*this);
}

void DocumentData::SetLayerSelection(const LayerSelectionState& state)
{
    // GetLayerSelection hands out this very member, so a caller may pass it straight back.
    if (&state != &m_layerSelection)
        m_layerSelection = state;
}

const LayerSelectionState& DocumentData::LayerSelection(const ptr_t& document)
{
    static const LayerSelectionState empty;
    return document ? document->m_layerSelection : empty;
}

const Layer::ptr_t& DocumentData::FindLayer(std::uint32_t id) const
{
    return m_root->FindLayer(id);
}

Layer::ptr_t& DocumentData::FindLayerForWrite(std::uint32_t id)
{
    // The root must stop being shared before a writable handle below it is given out; otherwise a
    // snapshot holding the same root would see the edit.
    DetachForWrite(m_root);
    return m_root->FindLayerForWrite(id);
}

std::uint32_t DocumentData::InsertLayer(Layer::ptr_t& layer, std::uint32_t parentId, std::uint32_t anchorId,
                                        std::int32_t mode)
{
    if (!layer)
        return 0;
    if (layer->Id() == 0) {
        // Detached before SetId because the layer may be shared, and numbering it in place would
        // change it for its other holders.
        DetachForWrite(layer);
        layer->SetId(NewLayerId());
    }
    // The check uses the read-only look-up, so a refused insert leaves the tree undetached. Parent
    // 0 skips it because FindLayer does not find the root itself.
    if (parentId != 0) {
        const Layer::ptr_t& parent = m_root->FindLayer(parentId);
        if (!parent || parent->Kind() != Layer::GroupKind) {
            qCCritical(documentLog) << "ParentId(" << parentId << ") isn't LayerGroup\n";
            return 0;
        }
    }
    // Selected only once the insert cannot fail, so a refused layer leaves the selection as it was.
    if (m_layerSelection.selectedIds.empty())
        m_layerSelection.selectedIds.push_back(layer->Id());
    DetachForWrite(m_root);
    LayerGroup* parent = m_root.get();
    if (parentId != 0) {
        Layer::ptr_t& handle = m_root->FindLayerForWrite(parentId);
        // The raw pointer is taken after the detach, since detaching can put another object into
        // the handle. The cast relies on the GroupKind check above.
        DetachForWrite(handle);
        parent = static_cast<LayerGroup*>(handle.get());
    }
    parent->Insert(layer, anchorId, mode);
    return layer->Id();
}

std::uint32_t DocumentData::NewLayerId() const
{
    FnMakeLayerId visitor;
    m_root->Accept(visitor);
    return visitor.NextId();
}

void DocumentData::GetParents(std::uint32_t id, std::vector<Layer*>& out, bool innermostFirst) const
{
    out.clear();
    if (id == 0)
        return;
    Helpers::GetParentsToLayerVisitor visitor(id);
    m_root->Accept(visitor);
    // A walk that did not meet the layer leaves out empty, as cleared above.
    if (!visitor.stop)
        return;
    out = visitor.parents;
    if (!innermostFirst)
        std::reverse(out.begin(), out.end());
}

const Selection::ptr_t& DocumentData::FindSelection(std::uint32_t id, bool nonEmptyOnly) const
{
    static const Selection::ptr_t none;
    if (id == 0)
        return none;
    for (const Selection::ptr_t& s : m_selections) {
        if (!s || s->Id() != id)
            continue;
        // The first selection with the id decides: if its mask is missing or its bounds are empty,
        // the search ends instead of trying a later one with the same id.
        if (nonEmptyOnly && (!s->Mask() || s->Bounds().isEmpty()))
            return none;
        return s;
    }
    return none;
}

std::uint32_t DocumentData::InsertSelection(Selection::ptr_t& selection, std::uint32_t anchorId,
                                            std::int32_t where)
{
    if (!selection)
        return 0;
    if (selection->Id() == 0) {
        DetachForWrite(selection);
        selection->SetId(NewSelectionId());
    }
    std::size_t at = 0;
    if (anchorId != 0) {
        for (std::size_t i = 0; i < m_selections.size(); ++i) {
            if (m_selections[i] && m_selections[i]->Id() == anchorId) {
                // With the anchor at index 2, where 1 inserts at 2 and another value inserts at 3.
                at = where == 1 ? i : i + 1;
                break;
            }
        }
    }
    m_selections.insert(m_selections.begin() + std::ptrdiff_t(at), selection);
    return selection->Id();
}

std::uint32_t DocumentData::NewSelectionId() const
{
    if (m_selections.empty())
        return 1;
    if (m_selections.size() == 1) {
        // A null handle counts as id 0 and yields 1, a lone id 1 yields 2 and a lone id 7 yields
        // 6. The result differs from k and is not 0.
        const std::uint32_t k = m_selections.front() ? m_selections.front()->Id() : 0;
        return k <= 1 ? k + 1 : k - 1;
    }
    std::vector<std::uint32_t> ids;
    for (const Selection::ptr_t& s : m_selections)
        ids.push_back(s ? s->Id() : 0);
    return smallestFreeId(std::move(ids));
}

void DocumentData::SetActiveSelection(std::uint32_t id)
{
    if (id == 0)
        return;
    // An id that matches nothing leaves the previous active selection in place.
    for (const Selection::ptr_t& s : m_selections) {
        if (s && s->Id() == id) {
            m_activeSelectionId = id;
            return;
        }
    }
}

const MetaDataSection::ptr_t& DocumentData::FindMetaSection(const QByteArray& path) const
{
    static const MetaDataSection::ptr_t none;
    if (!m_metaData)
        return none;
    return m_metaData->FindSection(path);
}

MetaDataSection::ptr_t& DocumentData::GetMetaSection(const QByteArray& path)
{
    static MetaDataSection::ptr_t none;
    if (!m_metaData)
        return none;
    // Detached first because GetSection can add sections, and a snapshot may share this metadata.
    DetachForWrite(m_metaData);
    return m_metaData->GetSection(path);
}

bool DocumentData::RemoveMetaSection(const QByteArray& path)
{
    if (!m_metaData)
        return false;
    DetachForWrite(m_metaData);
    return m_metaData->RemoveSection(path);
}

std::pair<double, double> DocumentData::Resolution() const
{
    const std::pair<double, double> fallback(72.0, 72.0);
    const MetaDataSection::ptr_t& section = FindMetaSection("/STD");
    if (!section || !section->HasKey("XResolution") || !section->HasKey("YResolution") ||
        !section->HasKey("ResolutionUnit"))
        return fallback;
    const double x = section->GetValue("XResolution").toDouble();
    const double y = section->GetValue("YResolution").toDouble();
    // The negated comparisons send NaN to the fallback as well as zero and negative values.
    if (!(x > 0.0) || !(y > 0.0))
        return fallback;
    // Unit 3 is pixels per centimetre, so 100 becomes 254 per inch. Other units pass through
    // unchanged.
    if (section->GetValue("ResolutionUnit").toInt() == 3)
        return {x * 2.54, y * 2.54};
    return {x, y};
}

void DocumentData::SetThumbnail(std::int32_t kind, std::uint32_t id, const QImage& image, const QString& key)
{
    if (kind == LayerThumbnail || kind == LayerMaskThumbnail) {
        // Id 0 is mapped to the root by hand, as FindLayer would give a null handle for it.
        Layer* layer = id == 0 ? static_cast<Layer*>(m_root.get()) : FindLayer(id).get();
        if (!layer)
            return;
        layer->SetThumbnail(image, kind == LayerMaskThumbnail,
                            key.isEmpty() ? ThumbnailKeyForLayer(*this, *layer) : key);
    } else if (kind == SelectionThumbnail) {
        Selection* selection = nullptr;
        for (const Selection::ptr_t& s : m_selections) {
            // Testing id against 0 keeps a selection that has no number yet from matching.
            if (id != 0 && s && s->Id() == id) {
                selection = s.get();
                break;
            }
        }
        if (!selection)
            return;
        selection->SetThumbnail(image, key.isEmpty() ? ThumbnailKeyForSelection(*this, *selection) : key);
    }
}

} // namespace Zenfa::Document
