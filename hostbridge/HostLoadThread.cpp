/*
 * Runs the background load as one sequence: host image into a plane, selection into a mask, both
 * into a new document, then the signal and the optional selection-brush image. Cancel is polled
 * between the stages, and a cancel or failed image load before the signal ends the run without
 * emitting it. The hold flag, guarded by its own mutex, can delay only the last stage.
 */
#include "hostbridge/HostLoadThread.h"

#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/Scriptable.h"
#include "document/Selection.h"
#include "hostbridge/HostCalls.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include <QImage>

#include <chrono>

using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;
using Zenfa::Document::Selection;

HostLoadThread::HostLoadThread(QObject* parent) : QThread(parent) {}

HostLoadThread::~HostLoadThread()
{
    qWarning("~HostLoadThread() exec\n");
}

void HostLoadThread::holdSelectionImage(bool hold)
{
    const std::lock_guard<std::mutex> lock(m_holdLock);
    m_hold = hold;
}

void HostLoadThread::releaseSelectionImage()
{
    {
        // The flag changes under the lock so that the change cannot slip in between run's test and
        // its wait; the lock is dropped before the notify so that the woken thread can take it at
        // once.
        const std::lock_guard<std::mutex> lock(m_holdLock);
        m_hold = false;
    }
    m_holdChanged.notify_all();
}

void HostLoadThread::run()
{
    Zenfa::DataStorage::ProgressStage stage(&m_progress);
    // Loading gets 0.2 of the progress and the selection image the 0.8 set further down.
    if (!m_progress.simple.load())
        m_progress.setNextWeight(1.0 - 0.8);

    qWarning("HLT.run.1\n");
    m_success = false;
    PixelPlane::shared_ptr_t plane(new PixelPlane);

    qWarning("HLT.run.2\n");
    const Zenfa::IRect whole = Zenfa::Glue::hostDocumentRect();
    if (!getImageFromHost(*plane, whole, true))
        return;

    qWarning("HLT.run.3\n");
    if (m_progress.cancel.load())
        return;

    qWarning("HLT.run.4\n");
    DataChannel mask(plane->size(), Zenfa::DataStorage::TypeU8);
    if (Zenfa::Glue::hostHasSelection()) {
        Zenfa::IRect bounds;
        // Uncropped, the mask keeps the document's origin, which is why the selection can use
        // offset 0, 0 and bounds goes unread.
        if (!Zenfa::Glue::loadMask(mask, whole, bounds, false))
            qWarning("getMask() to 'maskmap' failed\n");
        if (m_progress.cancel.load())
            return;
    }

    Layer::ptr_t layer =
        Zenfa::Document::WorkSpace::NewDocument(m_documents, Layer::RasterKind, plane, QImage(), -1);
    qWarning("HLT.run.5\n");

    // The flag is left off only when the host both supplies input transparency and has an output
    // transparency plane.
    if (Zenfa::Glue::hostWithoutOutTransparency() || !Zenfa::Glue::hostHasInputTransparency()) {
        qWarning("HLT.run.6\n");
        if (layer)
            layer->SetExtraFlags(4);
    }

    if (Zenfa::Glue::hostHasSelection() && !m_documents.Items.empty()) {
        Selection::ptr_t selection(new Selection);
        selection->SetName(QStringLiteral("plug-in selection"));
        selection->SetOffset(Zenfa::IPoint{0, 0});
        selection->SetMask(Selection::ChannelHandle(new DataChannel(mask)));
        // An index outside the list, such as -1, falls back to the last entry. The reference makes
        // the edits below reach the list's own entry.
        const int index = m_documents.Current;
        DocumentData::ptr_t& document = index < 0 || index >= int(m_documents.Items.size())
                                            ? m_documents.Items.back().Snapshot
                                            : m_documents.Items[size_t(index)].Snapshot;
        Zenfa::Document::Scriptable::DetachForWrite(document);
        const std::uint32_t id = document->InsertSelection(selection, 0, 1);
        document->SetActiveSelection(id);
    }

    if (m_progress.cancel.load())
        return;
    if (!m_progress.simple.load())
        m_progress.setNextWeight(0.8);
    // The selection image reads a plane of its own: once handed over, the document's plane may
    // be written on the window's side.
    const PixelPlane source(*plane);
    // Must precede the signal, so that a window reacting to it already finds the image marked as
    // pending.
    if (m_workingImage != nullptr)
        m_workingImage->selectionImagePending();
    emit documentBuilt();
    if (m_workingImage != nullptr) {
        {
            // Neither the cancel flag nor a reader of the selection image waiting for it (which
            // may be the window's own thread) is signalled: both are looked at every 50 ms.
            std::unique_lock<std::mutex> lock(m_holdLock);
            // The wait gives up the lock while it sleeps, so releaseSelectionImage can get in, and
            // the block ends before the image is made so that a release is not held up by that
            // work.
            while (m_hold && !m_progress.cancel.load() && !m_workingImage->selectionImageWanted())
                m_holdChanged.wait_for(lock, std::chrono::milliseconds(50));
        }
        m_success = m_workingImage->prepareSelectionImage(source, &m_progress);
        // After a cancel m_success holds whatever the call above returned, so the cancel flag must
        // be read along with it.
        if (m_progress.cancel.load())
            return;
    } else {
        m_success = true;
    }
    qWarning("HLT.run.+\n");
}
