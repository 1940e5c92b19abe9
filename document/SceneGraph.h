#pragma once
// The render graph: turns the workspace's document into the pixels the view shows. It holds one
// render node per top-level layer (group nodes hold their children), composites them level by
// level into a stack of planes on its own work thread, the visible part of the view's level
// first, and publishes each finished pass into the image pyramid on the main thread. Beside the
// composite it keeps the selection-mask pyramid, the working-channel pyramid (a layer mask, a
// layer's alpha or the selection shown alone as gray), the merged image of the document or of
// one layer, and a queue of thumbnail requests for the workspace.
//
// Threads: everything runs on the main thread except DoWork (and the nodes' ExpandPriorityRect
// and Render it calls). The main thread touches nodes and levels only while no job runs: the
// structural operations disable the worker first, Validate either stops it or only counts a
// restart. Marking operations may run beside a job and write only the nodes' pending changes,
// SelectionDirty and the scheduling fields.

#include "document/DocumentData.h"
#include "document/RenderNodeBase.h"
#include "document/RenderViewport.h"
#include "document/WorkJobContext.h"
#include "frame/Rect.h"
#include "frame/RectList.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"
#include "pixels/PlaneLevels.h"
#include "pixels/tBufferMgr.h"

#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace Zenfa::Document::Detail {

class cSceneGraph : public QObject, public WorkJobContext {
    Q_OBJECT
public:
    using NodeList = std::vector<cBaseNodeSG::ptr_t>;

    struct ThumbnailRequest {
        // 0 layer (with id 0 the document), 1 layer mask, 2 selection.
        std::uint32_t kind = 0;
        QPointer<DocumentData> document;
        std::uint32_t id = 0;
    };

    // A background anchor placed next to a layer. Mode 1: no node (the layer's own output);
    // 2: right below the layer; 3 or more: right above it.
    struct Anchor {
        std::uint32_t mode = 1;
        std::uint32_t layerId = 0;
        cBaseNodeSG::ptr_t node;
    };

    struct MergedRequest {
        std::function<void(const PixelPlane&)> callback;
        IRect area;
    };

    // States.
    static constexpr std::uint32_t StateEmpty = 0, StateNoLayers = 1, StateBuilt = 2, StatePending = 3,
                                   StateValidated = 4;
    // Working modes.
    static constexpr std::uint32_t WorkingColour = 1, WorkingExtra = 2, WorkingSelection = 3;
    // Change bits returned to the workspace.
    static constexpr std::uint32_t ChangedWorkingChannels = 4, ChangedSelectionPresence = 8;

    // Starts the work thread disabled at the priority. renderComposite: render the composite
    // always and queue thumbnails.
    cSceneGraph(QThread::Priority priority, std::uint32_t renderComposite);
    ~cSceneGraph() override;

    // Brings nodes, selection and working layer in line with the document. Bit 8 of level forces
    // a full check; level 1 rebuilds the nodes, 2 sets the current nodes up again, 4 rebinds them
    // to the document's layers.
    std::uint32_t Rebuild(const DocumentData::ptr_t& document, std::uint32_t selectionId,
                          const std::vector<std::uint32_t>& layerIds, int level);
    // Stops the work thread and forgets document, nodes and job.
    void Clear();
    void SetDocument(const DocumentData::ptr_t& document);
    std::uint32_t SetActiveSelection(Selection* selection);
    std::uint32_t SetWorkingLayer(Layer* layer, bool keepMask, bool placeAnchor);
    bool ChangeWorkingChannels(ChannelSet set);
    std::uint32_t WorkingDisplayMode() const;
    // The views the graph renders for; null detaches. The caller keeps them alive while attached.
    // The main view steers the level and the area rendered first; the navigator is refreshed
    // whenever a render job has published its picture.
    void SetViewport(const RenderViewport* viewport) { MainViewport = viewport; }
    void SetNavigatorViewport(const RenderViewport* viewport) { NavigatorViewport = viewport; }

    cBaseNodeSG* FindLayerNode(std::uint32_t layerId) const;
    void InvalidateLayerChannels(std::uint32_t layerId, ChannelSet set);
    void InvalidateLayerRegion(std::uint32_t layerId, ChannelSet set, const RectList& region);
    void MarkLayerChanged(std::uint32_t layerId, int kind, ChannelSet set);
    void LayerReplaced(std::uint32_t layerId, Layer* layer, bool replaced,
                       const DocumentData::ptr_t& document, int change);
    void InvalidateSelectionMask(std::uint32_t selectionId);
    void InvalidateSelectionRegion(std::uint32_t selectionId, const RectList& region);
    void SelectionReplaced(std::uint32_t selectionId, Selection* selection, bool replaced,
                           const DocumentData::ptr_t& document, int change);
    void QueueLayerThumbnails(const DocumentData::ptr_t& document, std::uint32_t layerId, int code);
    void QueueSelectionThumbnail(const DocumentData::ptr_t& document, std::uint32_t selectionId);
    void CommitLayers();

    // The merged image for anchor 0, validating synchronously first.
    const PixelPlane& MergedImage();
    // The merged image for the anchor recorded with (layerId, mode): mode 0 the composite, 1 the
    // layer's own output, 2 or more the anchor's cached composite. The empty plane for none.
    const PixelPlane& MergedImage(std::uint32_t layerId, std::uint32_t mode, int validateMode);
    // Queues a request for the merged image at full resolution; served when a job ends at level 0.
    void RequestMergedImage(const std::function<void(const PixelPlane&)>& callback, const IRect& area);
    const std::vector<MergedRequest>& MergedRequests() const { return m_mergedRequests; }

    DataStorage::DataPyramid& ImagePyramid() { return m_imagePyramid; }
    DataStorage::DataPyramid& SelectionPyramid() { return m_selectionPyramid; }
    DataStorage::DataPyramid& WorkingPyramid() { return m_workingPyramid; }
    std::vector<ThumbnailRequest>& ThumbnailRequests() { return m_thumbnailRequests; }
    ChannelSet WorkingChannels() const { return m_workingChannels; }
    std::uint32_t WorkingMode() const { return m_workingMode; }
    std::uint32_t State() const { return m_state; }

    // Read by tests and the benchmark.
    const NodeList& Nodes() const { return m_nodes; }
    const PlaneLevels& Levels() const { return m_levels; }
    int CurrentLevel() const { return m_currentLevel; }
    int JobPasses() const { return m_jobPasses.load(); }
    std::uint32_t RestartRequests() const { return m_restartRequests.load(); }
    std::uint8_t StopFlags() const { return m_stopFlags.load(); }
    bool InSecondPass() const { return m_inSecondPass.load() != 0; }
    int RestartNode() const { return m_restartNode; }
    const Anchor& AnchorAt(int index) const { return m_anchors[index]; }
    const IRect& PriorityRect() const { return m_priorityRect; }
    std::uint32_t SelectionId() const { return m_selectionId; }
    std::uint32_t WorkingLayerId() const { return m_workingLayerId; }

    // Used inside the graph and by the node kinds.
    void RequestValidation();
    bool SetWorkingChannels(ChannelSet set);
    void PlaceAnchor(int index, std::uint32_t layerId, std::uint32_t mode, NodeList& list);
    std::uint32_t SetupNodes(const PixelFormat& format, ISize size, const ProfilePtr& profile,
                             NodeList* previous);
    int ImagePyramidMismatch() const;

    // One step of the path to a node: the vector that holds it and its index there.
    struct PathStep {
        NodeList* list = nullptr;
        std::size_t index = 0;
    };
    // The path from list down to the node rendering layerId (through group children and the base
    // and clipped nodes of clipping masks; a clipping node itself never answers, its base stands
    // at the clipping node's place). Empty when not found.
    static std::vector<PathStep> FindNodePath(std::uint32_t layerId, NodeList& list);
    // The node rendering layerId anywhere in the tree, or null.
    static cBaseNodeSG* FindNodeIndex(std::uint32_t layerId, const NodeList& list);

signals:
    void DeferredValidate();
    void Validated(const DocumentData* document);

public slots:
    void Validate(int mode);
    // The slot of the queued DeferredValidate: of several queued ones only the last runs.
    void Validate();
    void ViewportZoomed(double zoom);
    void ViewportPanned();
    virtual void SignalFromWorkThread(int code, const void* region);

public:
    void SetEnabled(bool enabled) override;

protected:
    // Orders a blocking delivery from the worker before the toolkit reads its arguments (on the
    // worker's stack) for the slot.
    bool event(QEvent* e) override;
    void LockedJob(void* request) override;
    bool HasWork() override;
    void DoWork() override;

    // Builds the node tree of the document into out (bottom first); the layer tree walk of the
    // graph building visitor.
    virtual void BuildNodes(DocumentData& document, std::uint32_t colourModel, NodeList& out);
    // A new background anchor node for the place; null when anchors are not available.
    virtual cBaseNodeSG::ptr_t MakeAnchorNode(std::uint32_t parentId, std::uint32_t encodedId);
    // Whether a render may start at the node for the region at the level.
    virtual bool CanStartAt(cBaseNodeSG* node, int level, const ChannelRegions& region);

private:
    class StructuralScope;
    friend class StructuralScope;

    void PrepareJob();
    void DeliverMergedImage(const PixelPlane& plane);
    void QueueThumbnail(std::uint32_t kind, const DocumentData::ptr_t& document, std::uint32_t id);
    void QueueByChange(const DocumentData::ptr_t& document, std::uint32_t layerId, int change);
    std::uint32_t RecreateSelectionPyramid(ISize size, Selection* previous);
    void SelectionMaskChanged(Selection* previous);
    void RecreateWorkingPyramid();
    int LevelForZoom(double zoom) const;
    // Queues one validation (DeferredValidate).
    void QueueValidation();
    IRect VisibleRect() const;
    bool JobPrepared() const { return m_jobPasses.load() != -1; }
    // A restart of the running job: counted, and the second pass stopped.
    void CountRestart();
    ChannelSet Level0Channels() const;
    IRect Level0Rect() const;
    static std::uint32_t ColourModel(ChannelSet set);

    // Document and nodes.
    std::uint32_t m_rootTag = 0;
    NodeList m_nodes;
    std::uint32_t m_workingLayerId = 0;
    QPointer<Layer> m_workingLayer;
    ChannelSet m_workingChannels = 0;
    std::uint32_t m_workingMode = WorkingColour;
    QPointer<DocumentData> m_document;
    std::uint32_t m_state = StateEmpty;
    std::uint8_t m_validatePending = 0;

    // Levels.
    PlaneLevels m_levels;
    std::vector<IRect> m_coveredBounds;
    int m_restartNode = -1;
    DataStorage::DataPyramid m_imagePyramid;
    const RenderViewport* MainViewport = nullptr;
    const RenderViewport* NavigatorViewport = nullptr;

    // Selection.
    std::uint32_t m_selectionId = 0;
    QPointer<Selection> m_selection;
    RectList m_selectionDirty;
    IRect m_selectionBounds;
    DataStorage::DataPyramid m_selectionPyramid;

    // Working channel display.
    std::uint32_t m_alphaDisplayMode = 4;
    std::uint32_t m_maskDisplayMode = 0;
    std::uint32_t m_selectionDisplayMode = 1;
    RectList m_workingDirty;
    IRect m_workingRect;
    DataStorage::DataPyramid m_workingPyramid;

    // Render job. The four atomics are shared with the work thread; the other job fields are
    // written on the main thread while no job runs (PrepareJob under the worker mutex) and read
    // by the job.
    std::uint8_t m_async = 0;
    std::atomic<std::uint8_t> m_stopFlags{0};
    std::atomic<std::uint32_t> m_restartRequests{0};
    std::atomic<int> m_jobPasses{-1};
    int m_currentLevel = 0;
    int m_forcedLevel = -1;
    IRect m_priorityRect;
    std::atomic<std::uint8_t> m_inSecondPass{0};
    QPointer<DocumentData> m_jobDocument;
    ScratchPlanes m_buffers;
    // The job's regions of the level record are read by ViewportPanned while the job subtracts
    // what it finished; both take this lock.
    mutable std::mutex m_levelRegionsLock;
    // Set by SignalFromWorkThread when it finished the job; read by the job right after the
    // delivery returns (the blocking delivery orders the two).
    bool m_handlerFinished = false;

    // Anchors, merged images and thumbnails.
    std::uint32_t m_renderComposite = 0;
    std::vector<ThumbnailRequest> m_thumbnailRequests;
    Anchor m_anchors[2];
    std::vector<MergedRequest> m_mergedRequests;
    PixelPlane m_mergedTransformed;
    RectList m_mergedTransformedDirty;
    double m_mergedScale[2] = {1.0, 1.0};
    float m_mergedAngle = 0.0f;
    IPoint m_mergedOffset;

    // Structural operations in progress (Rebuild, SetupNodes, PlaceAnchor, Clear). Their waits
    // process events; a validation or zoom delivered there is deferred until they return.
    int m_structuralDepth = 0;
    // DeferredValidate signals on their way.
    int m_queuedValidations = 0;
    bool m_deferredValidate = false;
    bool m_deferredZoom = false;
    double m_deferredZoomValue = 0.0;
};

} // namespace Zenfa::Document::Detail
