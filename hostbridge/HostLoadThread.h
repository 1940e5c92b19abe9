#pragma once
// Loads the host's image and selection in the background and builds the filter's document from
// them, while the main thread keeps running the event loop and shows the thread's progress.
// The window sets the working-image object and resets the progress record before it starts the
// thread. Once the document is complete, documentBuilt() is emitted and the thread touches the
// document list no more: the window may take the document over while the thread goes on to make
// the selection-brush image, whose planes the working-image object keeps waiting until it is
// made. A window that holds the selection image (holdSelectionImage before the start) has the
// thread wait after documentBuilt() until releaseSelectionImage(), a cancel or a reader of the
// image waiting for it, so that the image does not take the processor from the document's first
// frame. The cancel and success flags are
// read once finished() has reached the window; nothing else is shared while the thread runs.

#include "document/UndoRedoTree.h"
#include "frame/ProgressData.h"

#include <QThread>

#include <condition_variable>
#include <mutex>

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

    // Whether the next run waits for releaseSelectionImage() after documentBuilt(); set before
    // the start.
    void holdSelectionImage(bool hold);
    // Lets a held run go on to the selection image; any thread, any number of times.
    void releaseSelectionImage();

signals:
    // From the thread: the document list holds the loaded document.
    void documentBuilt();

protected:
    void run() override;

private:
    Zenfa::DataUtils* m_workingImage = nullptr;
    Zenfa::Document::UndoHistory m_documents;
    Zenfa::DataStorage::ProgressData m_progress;
    bool m_success = false;
    std::mutex m_holdLock;
    std::condition_variable m_holdChanged;
    bool m_hold = false;
};
