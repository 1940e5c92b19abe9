#pragma once
// The working images of one editing run of the filter, kept beside the run's workspace: the
// result, texture and colourised-texture planes, the prepared selection images, and the bridge
// that forwards undo, redo and the selection commands to the workspace. Without a workspace the
// object works on its own planes alone.

#include "pixels/PixelPlane.h"

#include <QObject>

namespace Zenfa::Document {
class WorkSpace;
}

namespace Zenfa {

class DataUtils : public QObject {
    Q_OBJECT
public:
    // The workspace is not owned and may be null.
    explicit DataUtils(Zenfa::Document::WorkSpace* workspace = nullptr, QObject* parent = nullptr);
    ~DataUtils() override;

    Zenfa::Document::WorkSpace* workspace() const { return m_workspace; }

    // A: the fallback result plane. B: the loaded texture. C: the colourised texture.
    // D and E: the prepared selection image (E follows D once a preparation completes).
    DataStorage::PixelPlane& planeA() { return m_planeA; }
    DataStorage::PixelPlane& planeB() { return m_planeB; }
    DataStorage::PixelPlane& planeC() { return m_planeC; }
    DataStorage::PixelPlane& planeD() { return m_planeD; }
    DataStorage::PixelPlane& planeE() { return m_planeE; }

    // Without a workspace, plane A.
    DataStorage::PixelPlane& resultPlane();

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    // 1 deselect, 2 select all, 3 inverse; anything else, or no workspace, does nothing.
    void selectionCommand(int command);

signals:
    void UndoRedoChanged();

private:
    Zenfa::Document::WorkSpace* m_workspace;
    DataStorage::PixelPlane m_planeA;
    DataStorage::PixelPlane m_planeB;
    DataStorage::PixelPlane m_planeC;
    DataStorage::PixelPlane m_planeD;
    DataStorage::PixelPlane m_planeE;
};

// Whether the plane has an alpha channel that is not uniformly at full scale.
bool hasTransparency(const DataStorage::PixelPlane& plane);

} // namespace Zenfa
