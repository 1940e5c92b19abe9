#pragma once
// Loads the host's image and selection in the background and builds the filter's document from
// them, while the main thread keeps running the event loop and shows the thread's progress.
// The window sets the working-image object and resets the progress record before it starts the
// thread, and reads the cancel flag, the success flag and the document list once finished()
// has reached it; nothing else is shared while the thread runs.

#include "document/UndoRedoTree.h"
#include "frame/ProgressData.h"

#include <QThread>

namespace Zenfa {
class DataUtils;
}

class HostLoadThread : public QThread {
    Q_OBJECT
public:
    explicit HostLoadThread(QObject* parent = nullptr);
    ~HostLoadThread() override;

    // Not owned; null skips the selection-brush image.
    void setWorkingImage(Zenfa::DataUtils* utils) { m_workingImage = utils; }
    Zenfa::DataUtils* workingImage() const { return m_workingImage; }

    // Its cancel flag is the thread's cancel request.
    Zenfa::DataStorage::ProgressData& progress() { return m_progress; }
    // One entry once the image has loaded; the window takes the document over and empties it.
    Zenfa::Document::UndoHistory& documents() { return m_documents; }
    bool success() const { return m_success; }

protected:
    void run() override;

private:
    Zenfa::DataUtils* m_workingImage = nullptr;
    Zenfa::Document::UndoHistory m_documents;
    Zenfa::DataStorage::ProgressData m_progress;
    bool m_success = false;
};
