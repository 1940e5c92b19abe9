// Attaching a document and the copy-on-write accessors through which transactions edit it.

#include "workspace/WorkSpace.h"

#include "document/AdjustLayer.h"

#include "colour/ProfileRegistry.h"
#include "document/LayerEffect.h"
#include "document/LayerGroup.h"
#include "document/LayerVisitor.h"
#include "document/MetaData.h"
#include "document/NameMapTriple.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "document/TextOnPathLayer.h"
#include "document/Thumbnails.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace Zenfa::Document {

using DataStorage::DataChannel;
using DataStorage::PixelPlane;

// The largest number that ends a name ("Layer 7", "Layer 7 copy"), for numbering new names.
class sMaxNameProcessing {
public:
    // The suffix is translated, so it matches the names that carry the word for a copy in the
    // current language.
    sMaxNameProcessing() : Suffix(QStringLiteral(" ") + QCoreApplication::translate("Document", "copy")) {}

    // Cuts the name at its last " copy", then reads the word after the last blank. "Layer 7 copy
    // 2" becomes "Layer 7" and gives 7; "12" has no blank and gives 12; "Sky" gives nothing. A
    // number too large for an int fails to convert and is ignored.
    void Process(const QString& name)
    {
        QString text = name;
        const int at = text.lastIndexOf(Suffix, -1, Qt::CaseSensitive);
        if (at >= 0)
            text.truncate(at);
        text = text.trimmed();
        const int blank = text.lastIndexOf(QLatin1Char(' '));
        bool ok = false;
        const int n = text.mid(blank + 1).toInt(&ok, 10);
        if (ok && n > MaxId)
            MaxId = n;
    }

    // Starting at 0 makes the first generated name end in 1, and negative numbers never count.
    int MaxId = 0;
    QString Suffix;
};

// Layers and groups are numbered apart: when layers are scanned, "Group 9" has no effect on the
// next layer's number.
class FindMaxLayerNameId : public LayerVisitor, public sMaxNameProcessing {
public:
    explicit FindMaxLayerNameId(bool layers) : IsLayer(layers) {}
    void VisitGroup(LayerGroup& group) override
    {
        if (!IsLayer)
            Process(group.Name());
    }
    void VisitLayer(Layer& layer) override
    {
        if (IsLayer)
            Process(layer.Name());
    }
    bool IsLayer;
};

// Makes a freshly attached document consistent and asks for the thumbnails it lacks.
class InitValidations : public LayerVisitor {
public:
    // The visitor keeps its own handle to the document, so the document must be detached before
    // the visitor is made; detaching it later would see a second holder and clone it. An empty
    // request function turns the thumbnail requests off.
    InitValidations(const DocumentData::ptr_t& document, std::function<void(int, std::uint32_t, int)> request)
        : Document(document), Request(std::move(request))
    {
    }
    void VisitLayer(Layer& layer) override
    {
        // Id 0 is the root. The document's selections are handled here because the root is met
        // once per document, and the early return keeps the root out of the naming below.
        if (layer.Id() == 0) {
            if (Request && layer.Thumbnails(false).empty())
                Request(0, 0, -4);
            for (Selection::ptr_t& selection : Document->SelectionsForWrite()) {
                if (!selection)
                    continue;
                // The refit comes before the thumbnail request, so that the picture is asked for a
                // selection that already fits. Only a selection that needs the refit is detached;
                // the others stay shared.
                if (selection->Flags() & Selection::RefitPending) {
                    Scriptable::DetachForWrite(selection);
                    selection->Validate(Document.get(), true);
                }
                if (Request && selection->Thumbnails().empty())
                    Request(2, selection->Id(), 0);
            }
            return;
        }
        // Only the id is noted. Naming needs the numbers of the whole tree and detaches the layer,
        // which must not happen while the tree is being walked.
        if (layer.Name().isEmpty())
            Unnamed.push_back(layer.Id());
        if (Request) {
            if (layer.Thumbnails(false).empty())
                Request(0, layer.Id(), -1);
            if (layer.Mask() && layer.Thumbnails(true).empty())
                Request(1, layer.Id(), -2);
        }
    }
    void VisitTextOnPathLayer(TextOnPathLayer& layer) override
    {
        VisitLayer(layer);
        // Collected for the same reason: rebuilding the path detaches the layer and looks up
        // others.
        OnPath.push_back(layer.Id());
    }

    std::vector<std::uint32_t> Unnamed;
    std::vector<std::uint32_t> OnPath;
    DocumentData::ptr_t Document;
    // Takes the kind (0 a layer, 1 its mask, 2 a selection), the id and a code for the layer
    // queue; selections pass 0 as their code.
    std::function<void(int, std::uint32_t, int)> Request;
};

// Closes the old document, repairs each history entry on its own, names the unnamed states, and
// only then loads the history into the undo tree and reports the change once at the end.
void WorkSpace::SetDocument(UndoHistory& history, const QString& title, bool markSaved)
{
    assertMainThread();
    (void)markSaved;
    if (m_document) {
        if (graphRendersComposite())
            m_thumbnails->SetEnabled(false);
        // The graph and its request queue are emptied while the old document still exists, so that
        // no request made for it is served from the new one.
        graphClear();
        ThumbnailRequests().clear();
        if (m_imageWindow)
            windowSetGuides({});
        m_document.reset();
        m_lastDocumentTag = 0;
        m_selectionState.Clear();
        m_activeSelectionId = 0;
        m_previousSelectionId = 0;
        m_title.clear();
        // Swapping in a fresh tree drops all old steps; the undo limit is the one thing carried
        // over.
        UndoRedoTree fresh;
        fresh.SetLimit(m_undoTree.Limit());
        m_undoTree.Swap(fresh);
        m_pendingChanges = 0;
        m_pendingView = 0;
        m_lastUndoNode = 0;
    }
    m_title = title;

    std::vector<UndoHistoryItem>& items = history.Items;
    const int count = int(items.size());
    // A position out of range means the last entry: with 3 entries, -1 and 3 both give 2. An empty
    // history gives -1, and the loop below does not run.
    const int active = history.Current < 0 || history.Current >= count ? count - 1 : history.Current;
    for (int i = 0; i < count; ++i) {
        DocumentData::ptr_t& entry = items[std::size_t(i)].Snapshot;
        if (!entry)
            continue;
        Scriptable::DetachForWrite(entry);
        // The default is chosen by the colour model of the entry's channels. The entry stays
        // without a profile when there is no default name or no registry.
        if (!entry->Profile()) {
            const QString name = DataStorage::cManagerCMM_Profile::DefaultProfileName(
                adjustmentColourModel(entry->Channels()));
            if (!name.isEmpty())
                if (DataStorage::cManagerCMM_Profile* registry = DataStorage::cManagerCMM_Profile::instance())
                    entry->SetProfile(registry->GetProfile(name));
        }
        if (!entry->GetMetaData())
            entry->SetMetaData(MetaData::ptr_t(new MetaData));
        std::function<void(int, std::uint32_t, int)> request;
        // Only the entry about to be shown asks for thumbnails; the other undo states get an empty
        // function. The lambda holds the entry's handle by value.
        if (graphRendersComposite() && i == active) {
            request = [this, entry](int kind, std::uint32_t id, int code) {
                if (kind == 2)
                    graphQueueSelectionThumbnail(entry, id);
                else
                    graphQueueLayerThumbnails(entry, id, code);
            };
        }
        InitValidations visitor(entry, request);
        entry->Root()->Accept(visitor);

        // Names are numbered against this entry.
        DocumentData::ptr_t saved = m_document;
        // The text paths need this swap as well, because RefreshTextOnPathLayer takes the size to
        // draw at from m_document. The former handle is put back after both loops.
        m_document = entry;
        for (std::uint32_t id : visitor.Unnamed) {
            Layer::ptr_t& layer = entry->FindLayerForWrite(id);
            if (!layer)
                continue;
            Scriptable::DetachForWrite(layer);
            // Each name is set before the next one is made, so two unnamed layers in a document
            // whose highest number is 4 become 5 and 6.
            layer->SetName(NewLayerName(layer->Kind() != Layer::GroupKind));
        }
        for (std::uint32_t id : visitor.OnPath)
            rebuildTextPath(*entry, id);
        m_document = saved;

        std::vector<ThumbnailRequest>& requests = ThumbnailRequests();
        if (!requests.empty()) {
            // A root that already has thumbnails needs no new one, so the first queued request for
            // it is dropped. The loop must stop after the erase, which invalidates the iterator.
            if (!entry->Root()->Thumbnails(false).empty()) {
                for (auto it = requests.begin(); it != requests.end(); ++it) {
                    if (it->kind == 0 && it->id == 0) {
                        requests.erase(it);
                        break;
                    }
                }
            }
            m_pendingView |= 0x10;
        }
    }
    // Unnamed earlier states are numbered after the largest number the other names end in.
    sMaxNameProcessing scan;
    for (int i = 0; i < count; ++i)
        scan.Process(items[std::size_t(i)].Name);
    // The last entry is left out and may stay unnamed. With the names "", "State 3" and "", the
    // first becomes "State 4" and the third stays empty.
    for (int i = 0; i + 1 < count; ++i) {
        if (items[std::size_t(i)].Name.isEmpty())
            items[std::size_t(i)].Name =
                QCoreApplication::translate("Document", "State %1").arg(++scan.MaxId);
    }
    // An empty history leaves the workspace with a title but no document, and listeners are not
    // told.
    if (count == 0)
        return;
    m_document = m_undoTree.LoadHistory(history);
    m_lastDocumentTag = m_document ? m_document->tag() : 0;
    if (m_document)
        takeSelectionFields(*m_document);
    m_previousSelectionId = 0;
    // The guides are read from m_document, so this has to follow the loading of the history.
    if (m_imageWindow) {
        std::vector<DataView::GuideLine> guides;
        GetGuides(guides);
        windowSetGuides(guides);
        UpdateLayerBounds(LayerSelectionState());
    }
    // 0x4015 joins 0x1 (rebuild the graph), 0x4 (refresh the view) and 0x4000 with 0x10, which
    // together stand for all content bits.
    ApplyChanges(0x4015);
}

DocumentData::ptr_t* WorkSpace::DocumentForEdit()
{
    CheckTransaction();
    return &m_document;
}

namespace {

Layer::ptr_t& nullLayer()
{
    // The static handle keeps the returned reference valid. It is reset on each call, so whatever
    // an earlier caller stored in it is gone; callers must test the handle before using it.
    static Layer::ptr_t none;
    none.reset();
    return none;
}

Selection::ptr_t& nullSelection()
{
    static Selection::ptr_t none;
    none.reset();
    return none;
}

} // namespace

Layer::ptr_t& WorkSpace::LayerForEdit(DocumentData::ptr_t& document, std::uint32_t id, int flags)
{
    if (!document)
        return nullLayer();
    // A reading lookup first, so that an unknown id returns before the document is detached and
    // costs no copy. The pointer is later only compared, never followed.
    const Layer* found = document->FindLayer(id).get();
    if (!found)
        return nullLayer();
    Scriptable::DetachForWrite(document);
    Layer::ptr_t& handle = document->FindLayerForWrite(id);
    if (!handle)
        return nullLayer();
    // The document goes first: its clone shares the layers with the original, and only then does
    // the layer's handle show the second holder that makes this call clone it.
    Scriptable::DetachForWrite(handle);
    // The graph is told on each call, also when the layer was already private; the comparison says
    // whether the object is a new one.
    graphLayerReplaced(id, handle.get(), handle.get() != found, document, flags);
    return handle;
}

Layer::ptr_t& WorkSpace::ShapesLayerForEdit(DocumentData::ptr_t& document, std::uint32_t id, int flags)
{
    // The kind is tested on the shared object, so a layer of another kind is refused without
    // detaching anything. The two accessors below work the same way.
    if (!document || !dynamic_cast<const ShapesLayer*>(document->FindLayer(id).get()))
        return nullLayer();
    return LayerForEdit(document, id, flags);
}

Layer::ptr_t& WorkSpace::AdjustLayerForEdit(DocumentData::ptr_t& document, std::uint32_t id, int flags)
{
    if (!document || !dynamic_cast<const AdjustLayer*>(document->FindLayer(id).get()))
        return nullLayer();
    return LayerForEdit(document, id, flags);
}

Layer::ptr_t& WorkSpace::RasterLayerForEdit(DocumentData::ptr_t& document, std::uint32_t id, int flags)
{
    if (!document || !dynamic_cast<const RasterLayer*>(document->FindLayer(id).get()))
        return nullLayer();
    return LayerForEdit(document, id, flags);
}

LayerEffect* WorkSpace::LayerEffectForEdit(std::uint32_t id, int index)
{
    CheckTransaction();
    Layer::ptr_t& handle = LayerForEdit(m_document, id, 0);
    Scriptable::ptr_t* slot = handle ? handle->EffectSlot(index) : nullptr;
    // The type is tested before the slot is detached, so an object that is no effect is not
    // cloned. The cast below relies on this test. The layer itself has been detached by now, even
    // when null is returned.
    if (!slot || !*slot || !dynamic_cast<const LayerEffect*>(slot->get()))
        return nullptr;
    Scriptable::DetachForWrite(*slot);
    return static_cast<LayerEffect*>(slot->get());
}

PixelPlane* WorkSpace::LayerPixelsForEdit(std::uint32_t id, int flags)
{
    CheckTransaction();
    Layer::ptr_t& handle = RasterLayerForEdit(m_document, id, flags);
    auto* raster = dynamic_cast<RasterLayer*>(handle.get());
    if (!raster)
        return nullptr;
    RasterLayer::PlaneHandle& plane = raster->PixelPlaneHandle();
    if (!plane)
        return nullptr;
    // Detaching the layer does not separate its pixels: the clone can still share the plane with
    // the layer of an earlier undo state. Without this copy, painting would change that state too.
    if (plane->refCount() >= 2)
        plane = RasterLayer::PlaneHandle(new PixelPlane(*plane));
    return plane.get();
}

const PixelPlane& WorkSpace::FindRasterLayer(std::uint32_t id) const
{
    static const PixelPlane empty;
    if (!m_document)
        return empty;
    const auto* raster = dynamic_cast<const RasterLayer*>(m_document->FindLayer(id).get());
    return raster ? raster->PixelPlane() : empty;
}

Selection::ptr_t& WorkSpace::FindSelectionForEdit(DocumentData::ptr_t& document, std::uint32_t id, int flags)
{
    if (!document || id == 0 || !document->FindSelection(id, false))
        return nullSelection();
    Scriptable::DetachForWrite(document);
    for (Selection::ptr_t& handle : document->SelectionsForWrite()) {
        if (!handle || handle->Id() != id)
            continue;
        // Remembered before the detach, so that the graph learns whether the selection became
        // another object.
        const Selection* before = handle.get();
        Scriptable::DetachForWrite(handle);
        graphSelectionReplaced(id, handle.get(), handle.get() != before, document, flags);
        return handle;
    }
    return nullSelection();
}

namespace {

// The selection's mask, made private to it first when another holder shares it.
DataChannel* privateMask(Selection& selection)
{
    Selection::ChannelHandle& mask = selection.MaskForEdit();
    if (!mask)
        return nullptr;
    if (mask->refCount() >= 2)
        mask = Selection::ChannelHandle(new DataChannel(*mask));
    return mask.get();
}

} // namespace

// Hands out the mask without invalidating anything; what is painted into it reaches the graph
// through InvalidateSelection or InvalidateWholeSelection.
DataChannel* WorkSpace::SelectionMaskForEdit(std::uint32_t id)
{
    CheckTransaction();
    Selection::ptr_t& selection = FindSelectionForEdit(m_document, id, 0);
    if (!selection || !selection->Mask())
        return nullptr;
    return privateMask(*selection);
}

// Ends in one of four ways: a new selection, a working copy of the active stored one, the active
// working selection with its content, or a working selection given a new mask. A stored selection
// is never painted into directly.
DataChannel* WorkSpace::SelectionForEdit(Selection::ptr_t& out, bool activate, bool keepContent)
{
    out.reset();
    CheckTransaction();
    if (!m_document)
        return nullptr;
    // After a Deselect of selection 5 the active id is 0 and the previous id 5, so painting goes
    // on in selection 5 instead of adding another.
    const std::uint32_t id = m_activeSelectionId ? m_activeSelectionId : m_previousSelectionId;
    const Selection::ptr_t found = m_document->FindSelection(id, false);

    Selection::ptr_t source;
    std::uint32_t targetId = 0;
    // Copying needs a stored selection that is active now; one that is merely the previous
    // selection, or whose content is not wanted, leads to the search below.
    if (found && found->IsStored() && keepContent && m_activeSelectionId != 0) {
        source = found;
    } else if (found && !found->IsStored() && id != 0) {
        targetId = id;
    } else {
        // Any existing working selection is reused before a new one is created.
        for (const Selection::ptr_t& s : m_document->Selections()) {
            if (s && !s->IsStored()) {
                targetId = s->Id();
                break;
            }
        }
    }

    const ISize size = m_document->Size();
    DataChannel* mask = nullptr;
    if (!targetId && !source) {
        Selection::ptr_t created(new Selection);
        created->SetName(NewSelectionName());
        created->SetMask(Selection::ChannelHandle(new DataChannel(size, DataStorage::TypeU8)));
        AddSelection(created, activate, 0, 1);
        out = created;
        mask = privateMask(*out);
    } else if (source) {
        Selection::ptr_t copy(source->Clone());
        // Id 0 makes AddSelection give the copy an id of its own, and clearing the stored flag
        // turns it into a working selection. The original keeps its id, name and mask.
        copy->SetId(0);
        copy->SetName(NewSelectionName());
        copy->SetStored(false);
        copy->SetThumbnail(QImage(), QString());
        AddSelection(copy, activate, 0, 1);
        out = copy;
        mask = privateMask(*out);
    } else if (keepContent && targetId == m_activeSelectionId) {
        // The content is kept only for the selection that is active. After a Deselect the active
        // id is 0, so even with keepContent the former selection goes to the last branch and gets
        // a new mask.
        Selection::ptr_t& target = FindSelectionForEdit(m_document, targetId, 0);
        out = target;
        mask = privateMask(*out);
        graphInvalidateSelectionMask(targetId);
        ApplyChanges(0x600);
    } else {
        Selection::ptr_t& target = FindSelectionForEdit(m_document, targetId, 0);
        out = target;
        out->SetMask(Selection::ChannelHandle(new DataChannel(size, DataStorage::TypeU8)));
        // The new mask has the document's size, so an offset left over from the old mask would
        // shift it.
        out->SetOffset(IPoint{0, 0});
        mask = privateMask(*out);
        std::uint32_t changes = 0;
        if (targetId == m_activeSelectionId) {
            graphInvalidateSelectionMask(targetId);
            changes = 0x600;
        } else if (activate) {
            // Only the workspace's copy of the active id is set here; the commit writes it into
            // the document. If the selection is neither active nor to be activated, the change
            // mask stays 0.
            m_activeSelectionId = targetId;
            m_previousSelectionId = 0;
            changes = graphSetActiveSelection(out.get()) | 0x600;
            graphQueueSelectionThumbnail(m_document, targetId);
        }
        ApplyChanges(changes);
    }
    if (out)
        out->MarkChanged();
    return mask;
}

std::uint32_t WorkSpace::AddSelection(Selection::ptr_t& selection, bool activate, std::uint32_t neighbour,
                                      int placement)
{
    CheckTransaction();
    if (!selection || !m_document)
        return 0;
    if (selection->Id() == 0) {
        // The handle is the caller's own: a shared selection is cloned into it, so the other
        // holder's object keeps id 0.
        Scriptable::DetachForWrite(selection);
        selection->SetId(m_document->NewSelectionId());
    }
    // The refit is done against this document before the insertion, so the document does not
    // receive a selection that still waits for it.
    if (selection->Flags() & Selection::RefitPending) {
        Scriptable::DetachForWrite(selection);
        selection->Validate(m_document.get(), true);
    }
    Scriptable::DetachForWrite(m_document);
    const std::uint32_t id = m_document->InsertSelection(selection, neighbour, placement);
    if (selection->Thumbnails().empty())
        graphQueueSelectionThumbnail(m_document, id);
    // An inactive selection reports 0x100 alone; activating it reports all three selection bits,
    // 0x700, and whatever the graph adds.
    std::uint32_t mask = 0x100;
    if (activate) {
        m_activeSelectionId = id;
        m_previousSelectionId = 0;
        mask = graphSetActiveSelection(selection.get()) | 0x700;
    }
    ApplyChanges(mask);
    return id;
}

void WorkSpace::SetActiveSelection(std::uint32_t id)
{
    assertMainThread();
    if (id == m_activeSelectionId)
        return;
    // Going from 5 to 0 remembers 5 as the previous selection; going to any other id forgets it.
    m_previousSelectionId = id == 0 ? m_activeSelectionId : 0;
    m_activeSelectionId = id;
    // Outside a transaction the document object is left alone, since it may be shared with the
    // undo history, and only the workspace's id moves. Inside one, the id is written into a
    // detached document, the graph is pointed at that object, and bit 0x20000 is left out.
    std::uint32_t mask = 0x120600;
    if (m_undoTree.StepOpen() && m_document) {
        Scriptable::DetachForWrite(m_document);
        m_document->SetActiveSelectionId(id);
        graphSetDocument(m_document);
        mask = 0x100600;
    }
    Selection* selection = m_document ? m_document->FindSelection(id, false).get() : nullptr;
    mask |= graphSetActiveSelection(selection);
    ApplyChanges(mask);
}

void WorkSpace::MoveSelection(std::uint32_t id, const IPoint& offset)
{
    CheckTransaction();
    Selection::ptr_t& selection = FindSelectionForEdit(m_document, id, 0);
    if (!selection)
        return;
    selection->MoveEx(offset, m_document->Size(), nullptr, 0);
    // Moving an inactive selection alters the document only; the graph is not invalidated and no
    // change is reported.
    if (id == m_activeSelectionId) {
        graphInvalidateSelectionMask(id);
        ApplyChanges(0x600);
    }
}

void WorkSpace::SetGuides(const std::vector<DataView::GuideLine>& guides)
{
    QString text;
    // Each guide ends in a semicolon, the last one too; GetGuides skips empty parts, so the
    // trailing one adds no guide.
    for (const DataView::GuideLine& g : guides)
        text += QStringLiteral("%1;").arg(DataView::GuideLineToString(g));
    CheckTransaction();
    if (!m_document)
        return;
    // The graph needs the new object only when the detach really made one, hence the comparison of
    // pointers.
    auto detachDocument = [this] {
        const DocumentData* before = m_document.get();
        Scriptable::DetachForWrite(m_document);
        if (m_document.get() != before)
            graphSetDocument(m_document);
    };
    detachDocument();
    if (!m_document->GetMetaData())
        m_document->SetMetaData(MetaData::ptr_t(new MetaData));
    MetaDataSection::ptr_t& section = m_document->GetMetaSection("/ZENFA");
    if (!section)
        return;
    // The section can still be shared with an earlier undo state after the document is detached,
    // so it gets its own detach before it is written.
    Scriptable::DetachForWrite(section);
    if (!text.isEmpty()) {
        section->SetValue("Guidelines", text);
        return;
    }
    // An empty list removes the key, and the section as well once it holds nothing else, so a
    // document without guides carries no empty section.
    if (section->HasKey("Guidelines"))
        section->RemoveKey("Guidelines");
    if (section->Entries().empty() && section->Subsections().empty()) {
        CheckTransaction();
        detachDocument();
        m_document->RemoveMetaSection("/ZENFA");
    }
}

// Appends to the list without clearing it. A missing section or value adds nothing, and a part
// that cannot be parsed is skipped while the rest is still read.
void WorkSpace::GetGuides(std::vector<DataView::GuideLine>& out) const
{
    if (!m_document)
        return;
    const MetaDataSection::ptr_t& section = m_document->FindMetaSection("/ZENFA");
    if (!section)
        return;
    const QVariant value = section->GetValue("Guidelines");
    if (!value.isValid() || !value.canConvert<QString>())
        return;
    const QStringList parts = value.toString().split(QLatin1Char(';'), Qt::SkipEmptyParts, Qt::CaseSensitive);
    for (const QString& part : parts) {
        DataView::GuideLine g;
        if (DataView::GuideLineFromString(g, part))
            out.push_back(g);
    }
}

WorkSpace::ChannelSet WorkSpace::WorkingChannels() const
{
    return graphWorkingChannels();
}

void WorkSpace::InvalidateLayer(std::uint32_t id, int kind)
{
    // An unknown id is ignored here, since the channels come from the layer itself;
    // InvalidateLayerChannels takes them from the caller and looks nothing up.
    const Layer* layer = m_document ? m_document->FindLayer(id).get() : nullptr;
    if (layer)
        graphMarkLayerChanged(id, kind, layer->ChannelMask());
}

void WorkSpace::InvalidateLayerChannels(std::uint32_t id, int kind, ChannelSet channels)
{
    graphMarkLayerChanged(id, kind, channels);
}

namespace {

void markLayer(const DocumentData::ptr_t& document, std::uint32_t id, WorkSpace::ChannelSet channels)
{
    // Nothing is detached, so the mark lands on the layer object as it is; the layer should
    // already have been made writable through LayerForEdit.
    Layer* layer = document ? document->FindLayer(id).get() : nullptr;
    if (!layer)
        return;
    if (channels & DataStorage::channelBit(DataStorage::ChannelMask))
        layer->MarkMaskChanged();
    if (channels & DataStorage::channelBit(DataStorage::ChannelAlpha))
        layer->MarkContentChanged();
}

void markSelection(const DocumentData::ptr_t& document, std::uint32_t id)
{
    Selection* selection = document ? document->FindSelection(id, false).get() : nullptr;
    if (selection)
        selection->MarkChanged();
}

} // namespace

void WorkSpace::InvalidateLayerFlags(std::uint32_t id, ChannelSet channels, bool mark)
{
    // Marking records the change in the layer itself, apart from the graph's invalidation. With
    // mark false only the graph is told.
    if (mark)
        markLayer(m_document, id, channels);
    graphInvalidateLayerChannels(id, channels);
}

void WorkSpace::InvalidateLayerWorkingChannels(std::uint32_t id, bool mark)
{
    InvalidateLayerFlags(id, WorkingChannels(), mark);
}

void WorkSpace::InvalidateLayerRect(std::uint32_t id, ChannelSet channels, const RectList& region, bool mark)
{
    if (mark)
        markLayer(m_document, id, channels);
    graphInvalidateLayerRegion(id, channels, region);
}

void WorkSpace::InvalidateSelection(std::uint32_t id, const RectList& region, bool mark)
{
    if (mark)
        markSelection(m_document, id);
    graphInvalidateSelectionRegion(id, region);
}

void WorkSpace::InvalidateWholeSelection(std::uint32_t id, bool mark)
{
    if (mark)
        markSelection(m_document, id);
    graphInvalidateSelectionMask(id);
}

void WorkSpace::NotifyLayerReplaced(std::uint32_t id, const Layer::ptr_t& layer, bool replaced,
                                    DocumentData::ptr_t& document, int flags)
{
    graphLayerReplaced(id, layer.get(), replaced, document, flags);
}

// Goes by any number that ends a name of the same sort, whatever stands before it: "Layer 2" and
// "Photo 9 copy" lead to "Layer 10". Without a document the result is "Layer 1".
QString WorkSpace::NewLayerName(bool isLayer) const
{
    FindMaxLayerNameId scan(isLayer);
    if (m_document && m_document->Root())
        m_document->Root()->Accept(scan);
    return (isLayer ? QCoreApplication::translate("Document", "Layer %1")
                    : QCoreApplication::translate("Document", "Group %1"))
        .arg(scan.MaxId + 1);
}

QString WorkSpace::NewSelectionName() const
{
    sMaxNameProcessing scan;
    if (m_document) {
        for (const Selection::ptr_t& s : m_document->Selections()) {
            if (s)
                scan.Process(s->Name());
        }
    }
    return QCoreApplication::translate("Document", "Selection %1").arg(scan.MaxId + 1);
}

// The path of a text-on-path layer that follows a shapes layer: the first polyline of that
// layer's first shape, flattened and placed in the document; the reference is cleared when the
// layer named is not a shapes layer with a shape. The text is then drawn again.
void WorkSpace::rebuildTextPath(DocumentData& document, std::uint32_t id)
{
    Layer::ptr_t& handle = document.FindLayerForWrite(id);
    if (!handle)
        return;
    // Only the layer is detached, so the document passed in must already be private to the caller,
    // as SetDocument sees to for each entry.
    Scriptable::DetachForWrite(handle);
    auto* layer = dynamic_cast<TextOnPathLayer*>(handle.get());
    if (!layer || !layer->Data())
        return;
    NameMapTriple context;
    // Source id 0 means that the text follows no layer: its stored path is kept, and the text is
    // only drawn again.
    const std::uint32_t sourceId = layer->Data()->PathSourceId;
    if (sourceId != 0) {
        const Layer::ptr_t& source = document.FindLayer(sourceId);
        auto* shapes = dynamic_cast<ShapesLayer*>(source.get());
        const Shape_Elements* first = nullptr;
        if (shapes && shapes->Data() && shapes->Data()->ShapeSet &&
            !shapes->Data()->ShapeSet->Elements.empty())
            first = shapes->Data()->ShapeSet->Elements.front().get();
        TextOnPathLayer::sDataHolder* data = layer->DataForEdit();
        if (first) {
            std::vector<Polyline> lines;
            first->Flatten(lines, 0.5);
            std::vector<QPointF> points;
            if (!lines.empty()) {
                const DAffineTransform m = shapes->Geometry(&context, true).matrix;
                points.reserve(lines.front().size());
                for (const DPoint& p : lines.front()) {
                    const DPoint q = m.map(p);
                    points.emplace_back(q.x, q.y);
                }
            }
            // A shape that flattens to no lines stores an empty path but keeps the link to its
            // source.
            data->SetPath(sourceId, points, context);
        } else {
            // The link is cleared but the last path stays, so the text keeps its course after the
            // shapes layer is gone.
            data->SetPath(0, data->Path, context);
        }
    }
    // No change is applied here, because SetDocument reports everything once at its end.
    RefreshTextOnPathLayer(*layer, IRect(), false);
}

void WorkSpace::RefreshTextOnPathLayer(TextOnPathLayer& layer, const IRect&, bool apply)
{
    if (!layer.Data() || layer.Data()->Text.isEmpty())
        return;
    // The old bounds are taken in document coordinates before the text is drawn, so that the place
    // it leaves is redrawn too. Old text from x = 10 to 50 and new text from 30 to 80 give a dirty
    // area from 10 to 80.
    IRect changed = layer.Bounds().translated(layer.Position());
    TextOnPathLayer::sDataHolder* data = layer.DataForEdit();
    NameMapTriple context;
    // This comes before the drawing, which uses the layer's position; the position is then read
    // again to place the drawn area, since it may have moved.
    data->SyncLayerPosition(layer, context);
    RectList drawn;
    data->RenderToPlane(m_document ? m_document->Size() : ISize(), layer.Position(), context, &drawn);
    if (!drawn.isEmpty())
        changed = changed.united(drawn.boundingRect().translated(layer.Position()));
    // Both the marks and the invalidated region follow the working channels, so the layer's mask
    // is marked only while the mask channel is among them.
    const ChannelSet working = WorkingChannels();
    if (working & DataStorage::channelBit(DataStorage::ChannelMask))
        layer.MarkMaskChanged();
    if (working & DataStorage::channelBit(DataStorage::ChannelAlpha))
        layer.MarkContentChanged();
    RectList dirty;
    dirty.unite(changed);
    graphInvalidateLayerRegion(layer.Id(), working, dirty);
    if (apply)
        ApplyChanges(0x40);
}

} // namespace Zenfa::Document
