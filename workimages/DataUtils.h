#pragma once
// The working images of one editing run of the filter, kept beside the run's workspace: the
// result, texture and colourised-texture planes, the prepared selection images, and the bridge
// that forwards undo, redo and the selection commands to the workspace. Without a workspace the
// object works on its own planes alone.

#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"

#include <QObject>

#include <condition_variable>
#include <mutex>

namespace Zenfa::Document {
class WorkSpace;
}

namespace Zenfa::DataStorage {
class ColorExchange;
class DataChannel;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa {

class DataUtils : public QObject {
    Q_OBJECT
public:
    // The workspace is not owned and may be null; when set, its undo history is limited to
    // kUndoLimit steps.
    static constexpr int kUndoLimit = 25;
    explicit DataUtils(Zenfa::Document::WorkSpace* workspace = nullptr, QObject* parent = nullptr);
    ~DataUtils() override;

    Zenfa::Document::WorkSpace* workspace() const { return m_workspace; }
    DataStorage::DataPyramid& pyramid() { return m_pyramid; }

    // A: the fallback result plane. B: the loaded texture. C: the colourised texture.
    // D and E: the prepared selection image (E follows D once a preparation completes); while a
    // preparation announced by selectionImagePending runs, they wait for its end.
    DataStorage::PixelPlane& planeA() { return m_planeA; }
    DataStorage::PixelPlane& planeB() { return m_planeB; }
    DataStorage::PixelPlane& planeC() { return m_planeC; }
    DataStorage::PixelPlane& planeD();
    DataStorage::PixelPlane& planeE();

    // Without a workspace, plane A; otherwise the image plane of the document's selected layer
    // (the single selected layer, id 0 when none or several are selected), plane A when the
    // document holds no such layer.
    DataStorage::PixelPlane& resultPlane();

    // The workspace's current selection as a document-sized 8-bit mask (0 outside the
    // selection's mask). False, leaving target as it was, without a workspace, a document or a
    // non-empty current selection.
    bool copySelectionMask(DataStorage::DataChannel& target) const;

    // Builds, into planes D and E, the 8-bit Lab image that the colour-similarity brush compares:
    // the source at 8 bits, its fully transparent pixels white, range-limited smoothing over its
    // colour channels, then Lab. The source is not changed. False when cancelled through the
    // progress record; plane E then keeps its previous image.
    bool prepareSelectionImage(const DataStorage::PixelPlane& source, DataStorage::ProgressData* progress);
    // Announces a prepareSelectionImage that another thread is about to run, so that the
    // document can be handed over before the selection image is made: planes D and E wait
    // until that call has ended, whether it completed or was cancelled.
    void selectionImagePending();
    // Whether a reader of planes D or E waits for the announced preparation: one that holds the
    // preparation back until later must then let it go at once.
    bool selectionImageWanted();

    bool canUndo() const;
    bool canRedo() const;
    void undo();
    void redo();
    // 1 deselect, 2 select all, 3 inverse; anything else, or no workspace, does nothing.
    void selectionCommand(int command);

    // Progress shares of prepareSelectionImage for a source: the conversion to 8 bits (0 for an
    // 8-bit source), whitening (0 without alpha), smoothing, and the conversion to Lab.
    struct PrepareShares {
        double conversion;
        double whitening;
        double smoothing;
        double lab;
    };
    static PrepareShares prepareShares(const DataStorage::PixelPlane& source);

signals:
    void UndoRedoChanged();

private:
    // Waits while an announced preparation runs, asking it to go on if it is held back.
    void waitForSelectionImage();

    DataStorage::DataPyramid m_pyramid;
    Zenfa::Document::WorkSpace* m_workspace;
    DataStorage::PixelPlane m_planeA;
    DataStorage::PixelPlane m_planeB;
    DataStorage::PixelPlane m_planeC;
    DataStorage::PixelPlane m_planeD;
    DataStorage::PixelPlane m_planeE;
    std::mutex m_preparing;
    std::condition_variable m_prepared;
    bool m_pending = false;
    bool m_wanted = false;
};

// Whether the plane has an alpha channel that is not uniformly at full scale.
bool hasTransparency(const DataStorage::PixelPlane& plane);

// Lays the image onto a solid colour: every colour channel is pulled towards the colour's
// component by the alpha channel (alpha 0 gives the colour, full alpha keeps the pixel), then the
// alpha channel becomes full scale. Planes whose common element type is not 8-bit, 16-bit or float,
// and planes without alpha, are left as they are.
void flattenOntoColor(DataStorage::PixelPlane& plane, const DataStorage::ColorExchange& colour);

// Colour elements whose alpha is 0 become white; the alpha channel is not changed. Colour and
// alpha may differ in element type only with an 8-bit alpha; other mixes change nothing. A cancel
// through the progress record stops after the current tile.
void whitenTransparent(DataStorage::PixelPlane& plane, DataStorage::ProgressData* progress);

} // namespace Zenfa
