#pragma once
// The merged image that a workspace renders of a document, for comparing a document before
// saving with the one loaded back.

#include "document/DocumentData.h"
#include "document/UndoRedoTree.h"
#include "pixels/PixelPlane.h"
#include "workspace/WorkSpace.h"

#include <QString>
#include <QThread>

namespace nativetest {

// A copy of the merged image that a workspace renders of the document.
inline Zenfa::DataStorage::PixelPlane mergedImageOf(const Zenfa::Document::DocumentData::ptr_t& document)
{
    // The render graph composites only with thumbnails on, as in the product window.
    Zenfa::Document::WorkSpace workspace(QThread::NormalPriority, true);
    Zenfa::Document::UndoHistory history;
    history.Items.push_back({document, QString()});
    workspace.SetDocument(history, QStringLiteral("merged"), true);
    return workspace.GetMergedImage(2);
}

} // namespace nativetest
