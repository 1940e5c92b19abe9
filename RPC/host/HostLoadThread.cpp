/*
 * Runs one load on a worker thread: the host's pixels go into a plane, a document is built around
 * it, a host selection is added as a mask, and the plane then feeds the optional working image.
 * The steps share m_progress, whose cancel flag is polled between them, so a cancel takes effect
 * at the next check. Results stay in m_documents and m_success for reading after the thread ends.
 */
#include "RPC/host/HostLoadThread.h"

#include "RPC/host/HostCalls.h"
#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/Scriptable.h"
#include "document/Selection.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include <QImage>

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

void HostLoadThread::run()
{
    Zenfa::DataStorage::ProgressStage stage(&m_progress);
    // Weights 0.2 here and 0.8 before the selection image add up to 1; simple mode sets neither.
    if (!m_progress.simple.load())
        m_progress.setNextWeight(1.0 - 0.8);

    qWarning("HLT.run.1\n");
    // Cleared first, so that each early return up to the selection image reports failure, even on
    // a reused thread object.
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
        if (!Zenfa::Glue::loadMask(mask, whole, bounds, false))
            qWarning("getMask() to 'maskmap' failed\n");
        if (m_progress.cancel.load())
            return;
    }

    Layer::ptr_t layer =
        Zenfa::Document::WorkSpace::NewDocument(m_documents, Layer::RasterKind, plane, QImage(), -1);
    qWarning("HLT.run.5\n");

    if (Zenfa::Glue::hostWithoutOutTransparency() || !Zenfa::Glue::hostHasInputTransparency()) {
        qWarning("HLT.run.6\n");
        if (layer)
            layer->SetExtraFlags(4);
    }

    if (Zenfa::Glue::hostHasSelection() && !m_documents.Items.empty()) {
        Selection::ptr_t selection(new Selection);
        selection->SetName(QStringLiteral("plug-in selection"));
        selection->SetOffset(Zenfa::IPoint{0, 0});
        // The local mask ends with run(), so the selection gets its own heap channel built from
        // it.
        selection->SetMask(Selection::ChannelHandle(new DataChannel(mask)));
        const int index = m_documents.Current;
        // An index outside the list, such as -1, picks the last entry. The reference makes changes
        // to the pointer land in the list itself.
        DocumentData::ptr_t& document = index < 0 || index >= int(m_documents.Items.size())
                                            ? m_documents.Items.back().Snapshot
                                            : m_documents.Items[size_t(index)].Snapshot;
        Zenfa::Document::Scriptable::DetachForWrite(document);
        const std::uint32_t id = document->InsertSelection(selection, 0, 1);
        document->SetActiveSelection(id);
    }

    // Stopping here leaves the new document in m_documents although m_success is false.
    if (m_progress.cancel.load())
        return;
    if (!m_progress.simple.load())
        m_progress.setNextWeight(0.8);
    if (m_workingImage != nullptr) {
        // A cancel during this call can leave m_success true, so the cancel flag must be read as
        // well.
        m_success = m_workingImage->prepareSelectionImage(*plane, &m_progress);
        if (m_progress.cancel.load())
            return;
    } else {
        m_success = true;
    }
    qWarning("HLT.run.+\n");
}
