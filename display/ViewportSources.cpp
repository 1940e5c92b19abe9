// The viewport's connections: the display items it creates for connected pyramids, the
// decorations it lists, their drawing order, the one visible base image, and the slots through
// which both report changes.

#include "display/DisplayLog.h"
#include "display/DrawItem.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "display/SelectionDI.h"
#include "display/VirtualImage.h"
#include "pixels/DataPyramid.h"
#include "pixels/DataStorageLog.h"
#include "pixels/DataTypes.h"

#include <QtGlobal>

namespace Zenfa::GPU {

namespace {

// Kinds 3 to 6 share one group; every other kind is a group of its own.
int kindGroup(int kind)
{
    // Returning the lowest kind of the group keeps the numbers comparable with their neighbours:
    // kind 2 stays below 3..6, and kind 7 stays above.
    return kind >= 3 && kind <= 6 ? 3 : kind;
}

} // namespace

bool FastViewport::isNavigator() const
{
    // The role hangs on the object name alone. It changes how OnTestPaintGPU clears the background
    // and which value SourceUpdated passes to Repaint.
    static const QString navigatorName = QStringLiteral("NavigatorViewport");
    return objectName() == navigatorName;
}

int FastViewport::sourceIndex(DataStorage::DataPyramid* source) const
{
    // A null source gives -1 without a search, so callers may pass an optional anchor directly,
    // and an item whose own source is null is never matched.
    if (!source)
        return -1;
    for (std::size_t i = 0; i < sources.size(); ++i)
        if (sources[i]->GetSource() == source)
            return int(i);
    return -1;
}

int FastViewport::decorationIndex(Decoration* decoration) const
{
    for (std::size_t i = 0; i < decorations.size(); ++i)
        if (decorations[i] == decoration)
            return int(i);
    return -1;
}

// The exception lets a caller ask whether another base is visible besides the item it is about to
// show.
DrawItemWO* FastViewport::firstVisibleBase(const DrawItemWO* except) const
{
    for (DrawItemWO* item : sources)
        if (item != except && item->GetKind() == KindBaseImage && item->IsVisible())
            return item;
    return nullptr;
}

// Takes the first base in list order and leaves UpdateBaseImage to the caller, which may still
// have list changes to make.
bool FastViewport::showFirstBase(const DrawItemWO* except)
{
    for (DrawItemWO* item : sources)
        if (item != except && item->GetKind() == KindBaseImage) {
            item->SetVisible(true);
            return true;
        }
    return false;
}

// The viewport owns the returned item and deletes it in DisconnectSource, DisconnectAll or
// SetSourceKind. A selection item is built without the amount.
DrawItemWO* FastViewport::createItem(DataStorage::DataPyramid* source, const DPoint& offset, int kind,
                                     float amount)
{
    if (kind == KindSelection)
        return new SelectionDI(this, source, offset);
    return new VirtualImage(this, source, offset, kind, amount);
}

void FastViewport::connectSourceSignals(DataStorage::DataPyramid* source)
{
    using DataStorage::DataPyramid;
    connect(source, &DataPyramid::Updated, this, &FastViewport::SourceUpdated);
    connect(source, &DataPyramid::Recreated, this, &FastViewport::SourceRecreated);
    // Palette and profile changes share a slot that repaints everything but does not call
    // UpdateBaseImage, unlike the slot for Recreated.
    connect(source, &DataPyramid::PaletteChanged, this, &FastViewport::SourceFullRepaint);
    connect(source, &DataPyramid::ProfileChanged, this, &FastViewport::SourceFullRepaint);
    connect(source, &QObject::destroyed, this, &FastViewport::SourceDestroyed);
}

void FastViewport::disconnectSourceSignals(DataStorage::DataPyramid* source)
{
    // The null signal and slot match every connection from this source to the viewport, including
    // destroyed, so the source may be destroyed afterwards without reaching the qFatal in
    // SourceDestroyed.
    disconnect(source, nullptr, this, nullptr);
}

void FastViewport::connectDecorationSignals(Decoration* decoration)
{
    connect(decoration, &QObject::destroyed, this, &FastViewport::DecorationDestroyed);
    connect(decoration, &Decoration::Repaint, this, &FastViewport::DecorationUpdated);
}

// The index must be valid; Disconnect checks it. The decoration is taken off the list but not
// deleted, since the viewport does not own it, and repainting is left to the caller.
void FastViewport::unlistDecoration(int at)
{
    Decoration* decoration = decorations[std::size_t(at)];
    decorations.erase(decorations.begin() + at);
    disconnect(decoration, nullptr, this, nullptr);
    releaseItemGPU(decoration);
    decoration->SetConnected(false);
}

void FastViewport::releaseItemGPU(DrawItemGPU* item)
{
    // Without a current context the objects cannot be deleted here; the context's own cleanup
    // frees them with the context.
    if (!item->HasGPUData() || !widget || !widget->MakeCurrent())
        return;
    // Must happen before the item is deleted. The context is released again afterwards, so a
    // caller cannot count on it being current.
    item->ReleaseGPUData();
    widget->DoneCurrent();
}

// ---- sources

void FastViewport::ConnectSource(DataStorage::DataPyramid* source, const DPoint* offset, int kind, int place,
                                 DataStorage::DataPyramid* anchor, float amount)
{
    if (!source)
        return;
    if (sourceIndex(source) >= 0) {
        qCWarning(dataViewLog(), "Attempt connect data source twice\n");
        return;
    }
    // Asked before the new item exists, so that the item does not count itself.
    const bool hadVisibleBase = kind == KindBaseImage && firstVisibleBase(nullptr) != nullptr;

    const int group = kindGroup(kind);
    int position = -1;
    const int anchorAt = sourceIndex(anchor);
    // An anchor of the same group fixes the position directly, before or after it. An anchor of
    // another group only picks the nearer end of the own group: the start if the anchor's group is
    // lower, the end if it is higher. A null or unlisted anchor is ignored.
    if (anchorAt >= 0) {
        const int anchorGroup = kindGroup(sources[std::size_t(anchorAt)]->GetKind());
        if (anchorGroup == group)
            position = place == 1 ? anchorAt + 1 : anchorAt;
        else
            place = anchorGroup < group ? 0 : 1;
    }
    if (position < 0) {
        // The item goes before the first one whose group reaches the key, or to the end of the
        // list. With groups 0, 3, 3, 7 and a new kind 4 (group 3), place 1 gives key 4 and index
        // 3, any other place gives key 3 and index 1.
        const int key = place == 1 ? group + 1 : group;
        position = int(sources.size());
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (kindGroup(sources[i]->GetKind()) >= key) {
                position = int(i);
                break;
            }
    }

    DrawItemWO* item = createItem(source, offset ? *offset : DPoint(0, 0), kind, amount);
    // At most one base image is visible, so a later one joins hidden.
    if (hadVisibleBase)
        item->SetVisible(false);
    sources.insert(sources.begin() + position, item);
    connectSourceSignals(source);

    if (kind == KindBaseImage && !hadVisibleBase)
        UpdateBaseImage();
    // A hidden item changes nothing on screen and asks for no repaint.
    if (item->IsVisible()) {
        fullRepaint = true;
        Repaint(1);
    }
}

bool FastViewport::IsConnected(DataStorage::DataPyramid* source)
{
    if (!source) {
        qCWarning(dataViewLog(), "FastViewport::IsConnected(DataPyramid==nullptr)\n");
        return false;
    }
    return sourceIndex(source) >= 0;
}

void FastViewport::DisconnectSource(DataStorage::DataPyramid* source)
{
    const int at = sourceIndex(source);
    if (at < 0) {
        qCWarning(dataViewLog(), "Data source not connected to this viewport\n");
        return;
    }
    DrawItemWO* item = sources[std::size_t(at)];
    // Read before the base handover below, which hides the item and would make this false.
    const bool wasVisible = item->IsVisible();
    const bool isBase = item->GetKind() == KindBaseImage;
    // Hands the view to another base image; the list keeps its order.
    if (wasVisible && isBase)
        SetSourceVisible(source, false, false);

    disconnectSourceSignals(source);
    sources.erase(sources.begin() + at);
    // The GPU objects go while the item still exists; the item itself is deleted only after
    // UpdateBaseImage has run on the shortened list.
    releaseItemGPU(item);

    if (wasVisible && isBase)
        UpdateBaseImage();
    delete item;
    if (wasVisible) {
        fullRepaint = true;
        Repaint(1);
    }
}

void FastViewport::SetSourceVisible(DataStorage::DataPyramid* source, bool visible, bool repaint)
{
    const int at = sourceIndex(source);
    if (at < 0) {
        // A repaint is honoured even for a source that is not connected.
        if (repaint)
            Repaint(1);
        return;
    }
    DrawItemWO* item = sources[std::size_t(at)];
    if (item->IsVisible() == visible) {
        if (visible && repaint)
            Repaint(1);
        return;
    }
    const bool isBase = item->GetKind() == KindBaseImage;
    if (visible) {
        // Hides the base now on view first, so that two are never visible together.
        if (isBase)
            if (DrawItemWO* other = firstVisibleBase(item))
                other->SetVisible(false);
        fullRepaint = true;
        item->SetVisible(true);
    } else {
        fullRepaint = true;
        item->SetVisible(false);
        // Hiding the base brings up the first other base in the list. The hidden item is excluded,
        // as it would otherwise be found again; if it is the only base, none is visible.
        if (isBase)
            showFirstBase(item);
    }
    // Without repaint the visibility and fullRepaint are changed, but UpdateBaseImage is skipped.
    // A caller that passes false has to make that call itself, as DisconnectSource does after
    // removing the item.
    if (repaint) {
        if (isBase)
            UpdateBaseImage();
        Repaint(1);
    }
}

bool FastViewport::IsSourceVisible(DataStorage::DataPyramid* source)
{
    const int at = sourceIndex(source);
    return at >= 0 && sources[std::size_t(at)]->IsVisible();
}

void FastViewport::SetSourceChannels(DataStorage::DataPyramid* source, std::uint32_t channels, bool repaint)
{
    const int at = sourceIndex(source);
    // Channels are set only on a connected source that has at least one level; otherwise the call
    // does nothing.
    if (!source || source->levelCount() == 0 || at < 0)
        return;
    DrawItemWO* item = sources[std::size_t(at)];
    if (item->GetChannels() == channels)
        return;
    item->SetChannels(channels);
    // Makes the same call as the slot for a recreated source, because a new channel mask affects
    // the whole picture and not just a region.
    item->SourceRecreated(0);
    if (item->IsVisible()) {
        fullRepaint = true;
        if (repaint)
            Repaint(1);
    }
}

void FastViewport::SetSourceKind(DataStorage::DataPyramid* source, int kind, bool repaint)
{
    int at = sourceIndex(source);
    if (at < 0)
        return;
    DrawItemWO* item = sources[std::size_t(at)];
    const int oldKind = item->GetKind();
    if (oldKind == kind)
        return;

    // Within a group the list position stays valid, so changing kind 3 to 5 leaves the drawing
    // order alone.
    if (kindGroup(kind) == kindGroup(oldKind)) {
        item->SetKind(kind);
    } else {
        const bool wasVisible = item->IsVisible();
        // Removed before the base searches below, which pass no exception and would otherwise find
        // this very item.
        sources.erase(sources.begin() + at);
        // If the visible base turns into another kind, the first remaining base takes its place.
        // This and visibleBase cannot both be true: one needs the old kind to be the base, the
        // other the new kind, and the two kinds differ.
        const bool shownOther = wasVisible && oldKind == KindBaseImage && showFirstBase(nullptr);
        const bool visibleBase = kind == KindBaseImage && firstVisibleBase(nullptr) != nullptr;

        int position = int(sources.size());
        // The item goes to the end of its new group: with groups 0, 3, 7 a new kind 5 lands at
        // index 2.
        for (std::size_t i = 0; i < sources.size(); ++i)
            if (kindGroup(sources[i]->GetKind()) > kindGroup(kind)) {
                position = int(i);
                break;
            }

        // Selections are a class of their own, so crossing that border needs a new object. The GPU
        // objects are released and the offset and amount read before the old item is deleted; the
        // source's signals stay connected, as they belong to the viewport and not to the item.
        if ((kind == KindSelection || oldKind == KindSelection) && source) {
            releaseItemGPU(item);
            const DPoint offset = item->GetOffset();
            const float amount = item->GetAmount();
            delete item;
            item = createItem(source, offset, kind, amount);
            // Carries a hidden state over to the new object.
            if (!wasVisible)
                item->SetVisible(false);
        } else {
            item->SetKind(kind);
        }
        if (visibleBase)
            item->SetVisible(false);
        sources.insert(sources.begin() + position, item);
        if (shownOther || (kind == KindBaseImage && !visibleBase))
            UpdateBaseImage();
    }

    if (item->IsVisible()) {
        fullRepaint = true;
        if (repaint)
            Repaint(1);
    }
}

// ---- decorations

void FastViewport::Connect(Decoration* decoration, int place, Decoration* anchor)
{
    if (!decoration)
        return;
    if (IsConnected(decoration)) {
        qCWarning(dataViewLog(), "Attempt connect decoration twice\n");
        return;
    }
    const int layer = decoration->Layer();
    const int end = int(decorations.size());
    // An index equal to the size means no neighbour. It stays so without an anchor or with one
    // that is not listed.
    int p = end;
    if (anchor) {
        const int a = decorationIndex(anchor);
        if (a >= 0)
            p = a;
    }
    // Stepping past the last decoration gives the end index again, which the test below must catch
    // before indexing.
    if (place == 1 && p != end)
        ++p;

    int position = -1;
    // By default the decoration goes to the end of its layer. With layers 1, 1, 2, 3 and a new
    // layer 2, a neighbour at index 2 has the same layer and gives up its place. A neighbour in
    // layer 1 gives key 2 and index 2, the start of the layer; one in layer 3 gives key 3 and
    // index 3, its end.
    int key = layer + 1;
    if (p != end) {
        const int there = decorations[std::size_t(p)]->Layer();
        if (there == layer)
            position = p;
        else
            key = there < layer ? layer : layer + 1;
    }
    if (position < 0) {
        position = end;
        for (int i = 0; i < end; ++i)
            if (decorations[std::size_t(i)]->Layer() >= key) {
                position = i;
                break;
            }
    }
    decorations.insert(decorations.begin() + position, decoration);
    connectDecorationSignals(decoration);
    // IsConnected tests this flag before it searches the list, so the flag and the list must
    // change together.
    decoration->SetConnected(true);
    if (decoration->Flags() & Decoration::HasVisibleShapes) {
        fullRepaint = true;
        Repaint(1);
    }
}

bool FastViewport::IsConnected(Decoration* decoration)
{
    if (!decoration) {
        qCWarning(dataViewLog(), "FastViewport::IsConnected(Decoration==nullptr)\n");
        return false;
    }
    if (!(decoration->Flags() & Decoration::Connected))
        return false;
    // The flag belongs to the decoration and does not tell which viewport set it, so the list has
    // the last word.
    return decorationIndex(decoration) >= 0;
}

void FastViewport::Disconnect(Decoration* decoration)
{
    const int at = decorationIndex(decoration);
    if (!decoration || at < 0) {
        qCWarning(dataViewLog(), "Decoration not connected to this viewport\n");
        return;
    }
    unlistDecoration(at);
    // The decoration is still alive here, because unlisting does not delete it.
    if (decoration->Flags() & Decoration::HasVisibleShapes) {
        fullRepaint = true;
        Repaint(1);
    }
}

void FastViewport::DisconnectAll()
{
    bool anyGPU = false;
    for (DrawItemWO* item : sources)
        anyGPU = anyGPU || item->HasGPUData();
    for (Decoration* d : decorations)
        anyGPU = anyGPU || d->HasGPUData();
    // The context is made current once for the whole teardown, and only if some item holds GPU
    // objects.
    const bool current = anyGPU && widget && widget->MakeCurrent();

    bool baseWent = false;
    std::vector<DrawItemWO*> items;
    // Swapped out first, so the member list is already empty while the items are being deleted.
    items.swap(sources);
    for (DrawItemWO* item : items) {
        if (DataStorage::DataPyramid* source = item->GetSource())
            disconnectSourceSignals(source);
        if (current && item->HasGPUData())
            item->ReleaseGPUData();
        // Remembered before the delete; UpdateBaseImage waits until the lists are settled.
        if (item->IsVisible() && item->GetKind() == KindBaseImage)
            baseWent = true;
        delete item;
    }

    bool hadCaption = false;
    std::vector<Decoration*> listed;
    listed.swap(decorations);
    for (Decoration* d : listed) {
        disconnect(d, nullptr, this, nullptr);
        if (current && d->HasGPUData())
            d->ReleaseGPUData();
        d->SetConnected(false);
        if (d == &caption)
            hadCaption = true;
    }
    if (current)
        widget->DoneCurrent();

    if (hadCaption) {
        // The caption's visibility is its own flag, which the loop above left alone.
        decorations.push_back(&caption);
        // The loop dropped the caption's signals and its connected flag along with the others, so
        // both are restored with its list entry. The list is empty at this point, so no layer
        // search is needed.
        connectDecorationSignals(&caption);
        caption.SetConnected(true);
    }
    fullRepaint = true;
    Repaint(1);
    if (baseWent)
        UpdateBaseImage();
}

// ---- slots

DrawItemWO* FastViewport::senderItem(const char* noSender, const QLoggingCategory& notConnectedCategory)
{
    // sender() yields an object only while a slot runs because of a signal, so a slot called
    // directly ends here with a warning and no item.
    auto* source = qobject_cast<DataStorage::DataPyramid*>(sender());
    if (!source) {
        qCWarning(dataViewLog(), "%s", noSender);
        return nullptr;
    }
    const int at = sourceIndex(source);
    if (at < 0) {
        qCWarning(notConnectedCategory, "Data source not connected to this viewport\n");
        return nullptr;
    }
    return sources[std::size_t(at)];
}

void FastViewport::SourceUpdated(int transaction)
{
    DrawItemWO* item = senderItem("Can't determine updated source sender\n", dataViewLog());
    if (!item)
        return;
    // Passed on to hidden items as well, so that they do not miss changes. fullRepaint is left
    // alone: the next frame test asks the item for its damage.
    item->SourceUpdated(transaction);
    if (item->IsVisible())
        Repaint(isNavigator() ? 500 : 1);
}

void FastViewport::SourceRecreated(int transaction)
{
    DrawItemWO* item = senderItem("Can't determine recreated source sender\n", dataViewLog());
    if (!item)
        return;
    item->SourceRecreated(transaction);
    if (item->IsVisible()) {
        fullRepaint = true;
        // A recreated base may have another size, so the base image is updated before the repaint
        // is requested.
        if (item->GetKind() == KindBaseImage)
            UpdateBaseImage();
        Repaint(1);
    }
}

// An item that is not connected is reported in the data storage category here, not in the one used
// by the other two slots.
void FastViewport::SourceFullRepaint(int transaction)
{
    DrawItemWO* item = senderItem("Can't determine recreated source sender\n", DataStorage::dataStorageLog());
    if (!item)
        return;
    item->SourceRecreated(transaction);
    if (item->IsVisible()) {
        fullRepaint = true;
        Repaint(1);
    }
}

// The object is half destroyed when its destroyed signal arrives: the pointers are compared as
// addresses (QObject is the first base of both classes), never cast through the dead object.
void FastViewport::SourceDestroyed(QObject* pObject)
{
    // qFatal ends the program, so a source must be disconnected before it is destroyed.
    // DisconnectSource drops this signal too, so a source removed that way no longer reaches this
    // slot.
    for (DrawItemWO* item : sources)
        if (pObject && static_cast<const void*>(item->GetSource()) == static_cast<const void*>(pObject))
            qFatal("Data source destroyed before disconnect from viewport\n");
}

void FastViewport::DecorationUpdated(bool full)
{
    // Without full only a repaint is requested, and the damage is what the decoration reports in
    // the frame test.
    if (full)
        fullRepaint = true;
    Repaint(1);
}

void FastViewport::DecorationDestroyed(QObject* pObject)
{
    // The same rule holds for decorations: their owner calls Disconnect or DisconnectAll before
    // destroying one.
    for (Decoration* d : decorations)
        if (pObject && static_cast<const void*>(d) == static_cast<const void*>(pObject))
            qFatal("Decoration destroyed before disconnect from viewport\n");
}

} // namespace Zenfa::GPU
