#pragma once
// The whole state of one document at one moment: pixel format, colour profile, size, metadata,
// the layer tree, the layer selection and the selections. A snapshot shares every unchanged
// layer, selection and metadata section with the working document; writers detach first.

#include "colour/cProfile.h"
#include "document/Layer.h"
#include "document/LayerGroup.h"
#include "document/MetaData.h"
#include "document/Scriptable.h"
#include "document/Selection.h"
#include "frame/Rect.h"
#include "pixels/DataTypes.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Zenfa::Document {

struct LayerSelectionState {
    std::vector<std::uint32_t> selectedIds;
    // Stored, copied and compared; their meaning belongs to the workspace.
    std::int32_t auxValue = 0;
    bool auxFlag = false;
    std::vector<std::uint32_t> auxIds;

    // Exactly {id} (empty for 0), the other fields reset.
    void SelectOnly(std::uint32_t id);
    void Clear();
    bool operator==(const LayerSelectionState& o) const;
    bool operator!=(const LayerSelectionState& o) const { return !(*this == o); }
};

bool containsId(const std::vector<std::uint32_t>& ids, std::uint32_t id);

class DocumentData : public Scriptable {
public:
    using ptr_t = Zenfa::IntrusivePtr<DocumentData>;
    using ChannelSet = DataStorage::ChannelSet;
    using ProfilePtr = Zenfa::CMM::cProfile::ptr_t;

    enum ThumbnailKind : int { LayerThumbnail = 0, LayerMaskThumbnail = 1, SelectionThumbnail = 2 };

    // Red, Green, Blue and Alpha, 8-bit, no profile, 0 x 0, no metadata, an empty root group.
    DocumentData();
    // Shares the profile, the metadata, the tree and the selections; copies the id lists.
    DocumentData(const DocumentData& other);
    ~DocumentData() override;

    DocumentData* Clone() const override;

    // Keeps only the channel ids 1 to 16.
    void SetChannelSet(ChannelSet set) { m_channels = set & 0x1FFFEu; }
    ChannelSet Channels() const { return m_channels; }
    void SetDataType(std::int32_t type) { m_dataType = type; }
    std::int32_t DataType() const { return m_dataType; }
    void SetProfile(const ProfilePtr& profile) { m_profile = profile; }
    const ProfilePtr& Profile() const { return m_profile; }
    void SetSize(const ISize& size) { m_size = size; }
    const ISize& Size() const { return m_size; }
    void SetMetaData(const MetaData::ptr_t& metaData) { m_metaData = metaData; }
    const MetaData::ptr_t& GetMetaData() const { return m_metaData; }
    const LayerGroup::ptr_t& Root() const { return m_root; }
    // For writers: detach it before changing the tree.
    LayerGroup::ptr_t& RootForWrite() { return m_root; }
    void SetLayerSelection(const LayerSelectionState& state);
    const LayerSelectionState& GetLayerSelection() const { return m_layerSelection; }
    LayerSelectionState& LayerSelectionForWrite() { return m_layerSelection; }
    // The document's state, or one empty state for a null handle.
    static const LayerSelectionState& LayerSelection(const ptr_t& document);
    const std::vector<Selection::ptr_t>& Selections() const { return m_selections; }
    // For writers that have detached the document: they detach a handle before changing it.
    std::vector<Selection::ptr_t>& SelectionsForWrite() { return m_selections; }
    std::uint32_t ActiveSelectionId() const { return m_activeSelectionId; }
    std::map<std::int32_t, std::set<std::int32_t>>& IdSets() { return m_idSets; }
    const std::map<std::int32_t, std::set<std::int32_t>>& IdSets() const { return m_idSets; }

    // Anywhere below the root (never the root itself); a null handle when absent or for 0.
    const Layer::ptr_t& FindLayer(std::uint32_t id) const;
    // The root's write look-up after detaching the root: every group on the path is private.
    Layer::ptr_t& FindLayerForWrite(std::uint32_t id);
    // Numbers a layer without id, selects it when nothing is, then places it in group parentId
    // (0: the root) relative to anchorId as LayerGroup::Insert does. Returns the id, or 0 when the
    // parent is missing or not a group (logged on "lib.doc"; the layer keeps its new id and the
    // layer selection stays as it was). The caller has detached the document.
    std::uint32_t InsertLayer(Layer::ptr_t& layer, std::uint32_t parentId, std::uint32_t anchorId,
                              std::int32_t mode);
    std::uint32_t NewLayerId() const;
    // The groups enclosing the layer, root included: root first, or innermost first.
    void GetParents(std::uint32_t id, std::vector<Layer*>& out, bool innermostFirst) const;

    // The first selection with that id; with nonEmptyOnly it must hold a mask with non-empty
    // bounds. A null handle for 0 or when nothing qualifies.
    const Selection::ptr_t& FindSelection(std::uint32_t id, bool nonEmptyOnly) const;
    // Numbers a selection without id and inserts it: at the front for anchor 0 or an absent
    // anchor, else before the anchor with where 1, after it otherwise. Returns the id.
    std::uint32_t InsertSelection(Selection::ptr_t& selection, std::uint32_t anchorId, std::int32_t where);
    // None: 1; one with id k: k + 1 for k <= 1, else k - 1; several: the smallest free id.
    std::uint32_t NewSelectionId() const;
    // Only an id that a selection of the list has.
    void SetActiveSelection(std::uint32_t id);
    // The plain field as it is, 0 included: for the workspace and the undo history, which keep
    // it in step with their own copies.
    void SetActiveSelectionId(std::uint32_t id) { m_activeSelectionId = id; }

    const MetaDataSection::ptr_t& FindMetaSection(const QByteArray& path) const;
    // Detaches the metadata and creates missing sections; a null handle without metadata.
    MetaDataSection::ptr_t& GetMetaSection(const QByteArray& path);
    bool RemoveMetaSection(const QByteArray& path);
    // Pixels per inch from "/STD"; 72 x 72 when missing or not positive.
    std::pair<double, double> Resolution() const;

    // Stores a thumbnail in place on the layer (kinds 0, 1; id 0 is the root) or selection
    // (kind 2), with a fresh key when key is empty. Thumbnails are caches: every snapshot sharing
    // the object sees it.
    void SetThumbnail(std::int32_t kind, std::uint32_t id, const QImage& image, const QString& key);

    // Marks a state the undo history must keep: a step holding it survives pruning and the
    // dropping of redo steps. Clear in a new and in a copied document.
    bool Pinned() const { return m_pinned; }
    void SetPinned(bool pinned) { m_pinned = pinned; }

private:
    ChannelSet m_channels = 0x201C;
    std::int32_t m_dataType = -1;
    ProfilePtr m_profile;
    ISize m_size;
    MetaData::ptr_t m_metaData;
    LayerGroup::ptr_t m_root;
    LayerSelectionState m_layerSelection;
    std::vector<Selection::ptr_t> m_selections;
    std::uint32_t m_activeSelectionId = 0;
    std::map<std::int32_t, std::set<std::int32_t>> m_idSets;
    bool m_pinned = false;
};

} // namespace Zenfa::Document
