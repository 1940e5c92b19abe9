// Thumbnails of the document, its layers, layer masks and selections: the render graph's requests
// become jobs of the thumbnail thread, and finished thumbnails are stored on their objects in the
// current state and in the later undo states that hold the same object.

#include "workspace/WorkSpace.h"

#include "document/LayerGroup.h"
#include "document/Thumbnails.h"

namespace Zenfa::Document {

using DataStorage::PixelPlane;

namespace {

template <typename ChannelHandle> bool noPixels(const ChannelHandle& channel)
{
    // The null test comes first because the size tests dereference the channel.
    return !channel || channel->width() < 1 || channel->height() < 1;
}

} // namespace

std::vector<WorkSpace::ThumbnailRequest>& WorkSpace::ThumbnailRequests()
{
    // This is the graph's own list, not a copy: the swaps in UpdateThumbnails empty and refill the
    // graph's queue through this reference.
    return m_renderGraph->ThumbnailRequests();
}

void WorkSpace::postThumbnail(ThumbnailJob& job)
{
    // The job is a local of the loop in UpdateThumbnails and ends with that pass, so the address
    // is good only for the duration of this call.
    m_thumbnails->ExecLocked(&job);
}

// Used when there is nothing to scale down. No job is posted; the null image is stored and the
// ready signal sent at once, on the caller's thread. Callers pass either a layer or a selection
// and null for the other.
void WorkSpace::emptyThumbnail(int kind, Layer* layer, Selection* selection, std::uint32_t id)
{
    if (layer)
        layer->SetThumbnail(QImage(), kind == 1, QString());
    if (selection)
        selection->SetThumbnail(QImage(), QString());
    emit ThumbnailReady(kind, int(id));
}

void WorkSpace::UpdateThumbnails(const DocumentData::ptr_t& current)
{
    std::vector<ThumbnailRequest>& requests = ThumbnailRequests();
    if (requests.empty()) {
        // Bit 0x10 marks waiting thumbnail requests, so it is cleared only when the queue is
        // empty, here and at the end.
        m_pendingView &= ~std::uint32_t(0x10);
        return;
    }
    std::vector<ThumbnailRequest> deferred;
    bool anyCurrent = false;
    bool posted = false;
    // Tells whether an earlier request for the same document was put back in this pass. Later
    // requests that would read the object's own pixels then wait behind it.
    auto deferredFor = [&deferred](const DocumentData* document) {
        for (const ThumbnailRequest& r : deferred) {
            if (r.document.data() == document)
                return true;
        }
        return false;
    };
    // The loop may emit ThumbnailReady; the list is taken first so that a receiver can queue.
    std::vector<ThumbnailRequest> pending;
    pending.swap(requests);
    for (const ThumbnailRequest& request : pending) {
        DocumentData* document = request.document.data();
        if (!document)
            continue;
        const bool isCurrent = document == current.get();
        if (isCurrent)
            anyCurrent = true;
        // The graph's levels belong to the current document, so requests for other states, such as
        // older undo states, read the pixels stored in their layers and selections.
        const bool fromGraph = isCurrent && graphState() != 1;
        ThumbnailJob job;
        job.document = document;
        job.kind = int(request.kind);

        // Kind 0 with id 0 asks for the composite of the whole document. It has no stored pixels
        // to fall back on, so when the graph cannot serve the current document the request is kept
        // for a later call.
        if (request.kind == 0 && request.id == 0) {
            if (!fromGraph) {
                if (anyCurrent)
                    deferred.push_back(request);
                continue;
            }
            PixelPlane image;
            LayerGroup* root = document->Root().get();
            if (!root || !graphCompositeThumbnailSource(image))
                continue;
            job.image = image;
            job.target = root;
            job.key = ThumbnailKeyForLayer(*document, *root);
        } else if (request.kind == 0 || request.kind == 1) {
            Layer* layer = document->FindLayer(request.id).get();
            if (!layer)
                continue;
            const bool mask = request.kind == 1;
            // Only layers with pixels of their own: raster and shapes.
            if (!mask && (layer->Kind() & ~4) != 1)
                continue;
            bool hasNode = false;
            PixelPlane image;
            const bool haveLevels = fromGraph && graphLayerThumbnailSource(request.id, mask, hasNode, image);
            // A layer with a node is served by the graph alone: missing levels give an empty
            // thumbnail, not a fallback to the layer's own pixels.
            if (fromGraph && hasNode) {
                if (!haveLevels) {
                    emptyThumbnail(job.kind, layer, nullptr, request.id);
                    continue;
                }
                job.image = image;
            } else {
                if (deferredFor(document)) {
                    deferred.push_back(request);
                    continue;
                }
                if (!mask) {
                    const PixelPlane& plane = layer->PixelPlane();
                    if (plane.width() < 1 || plane.height() < 1) {
                        emptyThumbnail(job.kind, layer, nullptr, request.id);
                        continue;
                    }
                    job.image = plane;
                    // The layer's own plane starts at the layer's position, so the job needs the
                    // offset. Jobs filled from graph levels keep the default one.
                    job.offset = layer->Position();
                } else {
                    const Layer::ChannelHandle& channel = layer->Mask();
                    if (noPixels(channel)) {
                        emptyThumbnail(job.kind, layer, nullptr, request.id);
                        continue;
                    }
                    // The single mask channel is wrapped in a plane, under the mask slot, because
                    // a job carries its pixels as a plane.
                    job.image = PixelPlane(*channel, DataStorage::ChannelMask);
                    job.offset = layer->MaskOffset();
                }
            }
            job.target = layer;
            // The key carries a sequence number, which SignalFromThumbnailThread uses to tell
            // older results from newer ones.
            job.key = ThumbnailKeyForLayer(*document, *layer);
        } else if (request.kind == 2) {
            Selection* selection = document->FindSelection(request.id, false).get();
            if (!selection)
                continue;
            bool served = false;
            PixelPlane image;
            const bool haveLevels = fromGraph && graphSelectionThumbnailSource(selection, served, image);
            // Same order of sources as for layers: the graph if it holds this selection, else the
            // selection's own mask with its offset.
            if (fromGraph && served) {
                if (!haveLevels) {
                    emptyThumbnail(2, nullptr, selection, request.id);
                    continue;
                }
                job.image = image;
            } else {
                if (deferredFor(document)) {
                    deferred.push_back(request);
                    continue;
                }
                const Selection::ChannelHandle& channel = selection->Mask();
                if (noPixels(channel)) {
                    emptyThumbnail(2, nullptr, selection, request.id);
                    continue;
                }
                job.image = PixelPlane(*channel, DataStorage::ChannelSelection);
                job.offset = selection->Offset();
            }
            job.target = selection;
            job.key = ThumbnailKeyForSelection(*document, *selection);
        } else {
            // Any other kind is dropped.
            continue;
        }
        postThumbnail(job);
        posted = true;
    }
    // Requests queued while the list was walked stay behind the deferred ones.
    deferred.insert(deferred.end(), requests.begin(), requests.end());
    // With A deferred and B queued by a receiver during the loop, the graph's queue becomes A, B.
    // Without this swap the deferred requests would be lost with the local vector.
    requests.swap(deferred);
    if (requests.empty())
        m_pendingView &= ~std::uint32_t(0x10);
    // Done once, after the whole list has been walked, and only if a job was posted; empty
    // thumbnails need no thread.
    if (posted)
        m_thumbnails->SetEnabled(true);
}

void WorkSpace::SignalFromThumbnailThread(int code, const void* data)
{
    (void)code;
    // Must stay a named local: it then lasts until the function returns, across the early returns
    // and the final signal.
    const DeliveryScope delivery(m_thumbnails.get());
    if (!data)
        return;
    const ThumbnailJob& job = *static_cast<const ThumbnailJob*>(data);
    Scriptable* target = job.target.data();
    if (!target)
        return;
    const int stamp = thumbnailKeySequence(job.key);
    std::vector<DocumentData::ptr_t> later;
    DocumentData* jobDocument = job.document.data();
    // Collects the states after the one the job was made for; a job whose document is gone starts
    // from the current document instead.
    m_undoTree.SnapshotsAfter(later, jobDocument ? DocumentData::ptr_t(jobDocument) : m_document);
    std::uint32_t id = 0;
    if (job.kind <= 1) {
        // The kind only says what the target ought to be; the cast confirms it before use, and a
        // mismatch ends the delivery without a signal.
        auto* layer = dynamic_cast<Layer*>(target);
        if (!layer)
            return;
        const bool mask = job.kind == 1;
        id = layer->Id();
        layer->SetThumbnail(job.thumbnail, mask, job.key);
        // The walk stops at the first state that lacks the layer or already has a thumbnail as
        // new. With stamp 7 and later stamps 5, 9, 4, the first is replaced, 9 stops the walk and
        // 4 is not reached.
        for (const DocumentData::ptr_t& state : later) {
            if (!state)
                break;
            // Id 0 stands for the root group, as in the requests, and is taken from Root()
            // directly.
            Layer* same = id == 0 ? static_cast<Layer*>(state->Root().get()) : state->FindLayer(id).get();
            if (!same)
                break;
            // A newer thumbnail is never replaced by an older one.
            const QString key = same->ThumbnailKey(mask);
            if (!key.isEmpty() && thumbnailKeySequence(key) >= stamp)
                break;
            same->SetThumbnail(job.thumbnail, mask, job.key);
        }
    } else {
        auto* selection = dynamic_cast<Selection*>(target);
        if (!selection)
            return;
        id = selection->Id();
        selection->SetThumbnail(job.thumbnail, job.key);
        for (const DocumentData::ptr_t& state : later) {
            if (!state)
                break;
            Selection* same = state->FindSelection(id, false).get();
            if (!same)
                break;
            const QString& key = same->Thumbnails().key;
            if (!key.isEmpty() && thumbnailKeySequence(key) >= stamp)
                break;
            same->SetThumbnail(job.thumbnail, job.key);
        }
    }
    // Sent once, after the target and the later states have been updated, so receivers find the
    // new thumbnail in place.
    emit ThumbnailReady(job.kind, int(id));
}

} // namespace Zenfa::Document
