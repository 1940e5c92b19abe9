#pragma once
// The open document of an editing window. It owns the working DocumentData handle, the undo
// history, the render graph and the thumbnail thread, and it links one image window and one navigator. Every
// change happens inside a named transaction: BeginTransaction opens an undo step, the caller edits through
// the copy-on-write accessors below, and CommitTransaction turns the edits into a step (CancelTransaction
// throws them away). Each edit reports what it changed as a change mask to ApplyChanges, which decides when
// the render graph is rebuilt and when listeners hear of it through WorkSpaceChanges. Main thread only.
//
// Change-mask bits: 0x1 rebuild the render graph, 0x2 rebuild at level 2, 0x4 refresh the view,
// 0x8 refresh the selection overlay, 0x10 with 0x4000 all content bits 0x7E0 (0x40 layer
// pixels, 0x80 / 0xC0 blending, 0x100-0x400 the selection), 0x4000 a transaction ended or the
// undo state moved, 0x8000 the undo position changed, 0x10000 a transaction was cancelled,
// 0x20000 another DocumentData object, 0x40000 the attached filter was removed, 0x80000 rebuild
// at level 4, 0x100000 notify now, 0x200000 flush without notifying, 0x400000 for the tool and
// filter, 0x800000 the resolution may have changed, 0x1000000 the guides may have changed.

#include "document/DocumentData.h"
#include "document/Layer.h"
#include "document/SceneGraph.h"
#include "document/Selection.h"
#include "document/ThumbnailThread.h"
#include "document/UndoRedoTree.h"
#include "frame/Rect.h"
#include "frame/RectList.h"
#include "frame/RefCounted.h"
#include "pixels/DataChannel.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "view/GuideLine.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThread>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Zenfa::DataStorage {
class DataPyramid;
}

namespace Zenfa::DataView {
class ImageWindow;
class Navigator;
} // namespace Zenfa::DataView

namespace Zenfa::Document {

class LayerEffect;
class GuideToolWS;
class TextOnPathLayer;
class ViewportLink;
class WorkSpaceTool;

class WorkSpace : public QObject, public Zenfa::RefCounted<Zenfa::MultiThreadedLocks>, public Zenfa::Tagged {
    Q_OBJECT
public:
    using ChannelSet = DataStorage::ChannelSet;
    using SelectionGroupMap = std::map<std::int32_t, std::set<std::int32_t>>;

    // The product window passes the normal priority and thumbnails on.
    explicit WorkSpace(QThread::Priority renderPriority = QThread::NormalPriority, bool thumbnails = true,
                       QObject* parent = nullptr);
    ~WorkSpace() override;

    // ---- Transactions, changes, busy state and undo ----------------------------------------
    // Flags: 0x20 merge with the previous step of the same name; 0x01 priority in the busy
    // state; the other bits are carried in the busy state (0x08 blocks the window).
    void BeginTransaction(const QString& name, const QString& icon, std::uint32_t flags);
    void CommitTransaction();
    void CancelTransaction();
    bool InTransaction() const { return m_undoTree.StepOpen(); }
    void ApplyChanges(std::uint32_t mask);
    void UpdateBusyState(bool push, std::uint32_t flags);
    std::uint32_t BusyState() const;
    const std::vector<std::uint32_t>& BusyStack() const { return m_busyStack; }

    // n <= 0: no limit.
    virtual void SetUndoLimit(int n);
    int UndoLimit() const { return m_undoTree.Limit(); }
    virtual bool CanUndo() const;
    virtual bool CanRedo() const;
    virtual void Undo();
    virtual void Redo();
    void ApplyUndoPosition();
    const UndoRedoTree& UndoTree() const { return m_undoTree; }

    // Builds a new document from an image into history (emptied first; the document is its only
    // entry) and returns its one layer: a raster layer sharing the plane (kind 1) or an empty
    // shapes layer (kind 5). A shared plane handle is first replaced by a copy sharing its
    // channels; kind 1 completes a plane without alpha with a full alpha channel. A resolution
    // below 1 means the screen resolution of the settings. Touches no workspace: the host-load
    // thread calls it on objects no other thread sees.
    static Layer::ptr_t NewDocument(UndoHistory& history, int kind, DataStorage::PixelPlane::shared_ptr_t& image,
                                    const QImage& thumbnail, int resolution);

    // Selection commands "Select All", "Deselect" and "Inverse select", each its own undo step.
    virtual void SelectAll();
    virtual void Deselect();
    virtual void InverseSelect();

    // The render graph's pyramids and merged image; a mode of 2 or more validates first.
    DataStorage::DataPyramid* ImagePyramid(int mode);
    DataStorage::DataPyramid* SelectionPyramid(int mode);
    const DataStorage::PixelPlane& GetMergedImage(int mode);

    // ---- State -----------------------------------------------------------------------------
    const DocumentData::ptr_t& Document() const { return m_document; }
    const QString& Title() const { return m_title; }
    // The workspace's copy of the document's layer selection, written back at commit.
    LayerSelectionState& SelectionState() { return m_selectionState; }
    const LayerSelectionState& SelectionState() const { return m_selectionState; }
    std::uint32_t ActiveSelectionId() const { return m_activeSelectionId; }
    std::uint32_t PreviousSelectionId() const { return m_previousSelectionId; }
    const SelectionGroupMap& SelectionGroups() const { return m_selectionGroups; }
    std::uint32_t PendingChanges() const { return m_pendingChanges; }
    std::uint32_t PendingView() const { return m_pendingView; }

    // ---- Attaching and editing the document ------------------------------------------------
    // Closes the current document and attaches the history's current state; the entries' shared
    // documents are detached first. markSaved is accepted for the callers' sake.
    void SetDocument(UndoHistory& history, const QString& title, bool markSaved);

    // The working handle itself; nothing is detached.
    DocumentData::ptr_t* DocumentForEdit();
    // The layer's handle with the document, the root group and every group on the way detached;
    // the static null handle when absent (or not of the kind). No transaction check.
    Layer::ptr_t& LayerForEdit(DocumentData::ptr_t& document, std::uint32_t id, int flags);
    Layer::ptr_t& ShapesLayerForEdit(DocumentData::ptr_t& document, std::uint32_t id, int flags);
    Layer::ptr_t& AdjustLayerForEdit(DocumentData::ptr_t& document, std::uint32_t id, int flags);
    Layer::ptr_t& RasterLayerForEdit(DocumentData::ptr_t& document, std::uint32_t id, int flags);
    // The effect at index of the working layer, with the layer (as LayerForEdit) and the effect's
    // handle detached for writing: a shared effect is cloned. Null for a missing layer, an index
    // outside its effect list, an empty slot or an object that is no effect. Inside a transaction.
    LayerEffect* LayerEffectForEdit(std::uint32_t id, int index);
    // The raster layer's plane for writing; null when the layer is not a raster layer.
    DataStorage::PixelPlane* LayerPixelsForEdit(std::uint32_t id, int flags);
    // For reading; a static empty plane when absent. No transaction check.
    const DataStorage::PixelPlane& FindRasterLayer(std::uint32_t id) const;
    // The selection's handle, detached with the document; the static null handle for 0 or an
    // unknown id. No transaction check.
    Selection::ptr_t& FindSelectionForEdit(DocumentData::ptr_t& document, std::uint32_t id, int flags);
    // The selection's mask for writing; null when the selection or its mask does not exist.
    DataStorage::DataChannel* SelectionMaskForEdit(std::uint32_t id);
    // The mask a selection tool paints into: the working selection, a new one, or a working
    // copy of the active stored selection.
    DataStorage::DataChannel* SelectionForEdit(Selection::ptr_t& out, bool activate, bool keepContent);
    std::uint32_t AddSelection(Selection::ptr_t& selection, bool activate, std::uint32_t neighbour,
                               int placement);
    // Allowed outside a transaction (the commit writes the id back).
    void SetActiveSelection(std::uint32_t id);
    void MoveSelection(std::uint32_t id, const IPoint& offset);
    // Metadata "/ZENFA", key "Guidelines".
    void SetGuides(const std::vector<DataView::GuideLine>& guides);
    void GetGuides(std::vector<DataView::GuideLine>& out) const;

    ChannelSet WorkingChannels() const;
    void InvalidateLayer(std::uint32_t id, int kind);
    void InvalidateLayerChannels(std::uint32_t id, int kind, ChannelSet channels);
    void InvalidateLayerFlags(std::uint32_t id, ChannelSet channels, bool mark);
    void InvalidateLayerWorkingChannels(std::uint32_t id, bool mark);
    void InvalidateLayerRect(std::uint32_t id, ChannelSet channels, const RectList& region, bool mark);
    void InvalidateSelection(std::uint32_t id, const RectList& region, bool mark);
    void InvalidateWholeSelection(std::uint32_t id, bool mark);
    void NotifyLayerReplaced(std::uint32_t id, const Layer::ptr_t& layer, bool replaced,
                             DocumentData::ptr_t& document, int flags);
    // "Layer %1" / "Group %1" and "Selection %1" with the next number.
    QString NewLayerName(bool isLayer) const;
    QString NewSelectionName() const;
    void RefreshTextOnPathLayer(TextOnPathLayer& layer, const IRect& region, bool apply);

    // ---- Thumbnails ------------------------------------------------------------------------
    // Turns the render graph's thumbnail requests into jobs for the thumbnail thread.
    void UpdateThumbnails(const DocumentData::ptr_t& current);
    using ThumbnailRequest = Detail::cSceneGraph::ThumbnailRequest;
    // The render graph's queue of thumbnail requests.
    std::vector<ThumbnailRequest>& ThumbnailRequests();
    Detail::cSceneGraph& RenderGraph() { return *m_renderGraph; }

    // ---- Views (the image window and the navigator) ----------------------------------------
    void SetImageWindow(DataView::ImageWindow* window);
    void SetNavigator(DataView::Navigator* navigator);
    void RefreshView();
    void RefreshSelectionOverlay();
    void UpdateChannelOverlay();
    void UpdateViewChannels(bool force);
    void SyncRulerResolution();
    void SetSelectionDisplay(int mode);
    void UpdateLayerBounds(const LayerSelectionState& filter);
    // Makes the tool current (null: none); a tool bound to another workspace is taken from it.
    void SetTool(WorkSpaceTool* tool);
    WorkSpaceTool* Tool() const { return m_tool; }
    GuideToolWS* WorkSpaceGuideTool() const { return m_guideTool; }
    DataView::ImageWindow* LinkedImageWindow() const { return m_imageWindow; }
    DataView::Navigator* LinkedNavigator() const { return m_navigator; }
    ChannelSet ViewChannels() const { return m_viewChannels; }
    int DisplayScheme() const { return m_displayScheme; }
    int SelectionDisplayMode() const { return m_selectionDisplayMode; }
    // The viewport's source mode that shows a working channel in a display mode.
    static int ViewSourceMode(int displayMode);

signals:
    void WorkSpaceBusyChanged();
    void ThumbnailReady(int kind, int id);
    void WorkSpaceChanges(int mask);

public slots:
    void EmitRemove_NIG_Filter();
    void SG_Validated(const Zenfa::Document::DocumentData* document);
    void SignalFromThumbnailThread(int code, const void* job);
    void ImageWindowEffectSchemeChanged(int what);
    void ImageWindowSetBaseImage();
    void ImageWindowZoomed(double zoom);
    void ImageWindowMoved(const Zenfa::DPoint& pivot);
    void ImageWindowSized(const Zenfa::ISize& size);

protected:
    // The fatal stop of a write accessor used outside a transaction.
    void CheckTransaction() const;
    // The render graph's display mode of the working channel (0 to 5).
    virtual std::uint32_t WorkingDisplayMode() const;

private:
    void assertMainThread() const;
    // Copies the document's plain fields into the workspace's.
    void takeSelectionFields(const DocumentData& document);
    // Rebuilds the path of the text-on-path layer id from the shapes layer it follows and draws
    // it again.
    void rebuildTextPath(DocumentData& document, std::uint32_t id);
    // One undo or redo step, or the no-step notice when there is none to take.
    void stepHistory(bool redo);
    // Posts one job; the thread copies it.
    void postThumbnail(ThumbnailJob& job);
    void emptyThumbnail(int kind, Layer* layer, Selection* selection, std::uint32_t id);

    // The render graph, reached only through these (see WorkSpaceGraph.cpp).
    std::uint32_t graphRebuild(int level);
    int graphState() const;
    bool graphRendersComposite() const;
    void graphClear();
    void graphCommitLayers();
    void graphSetDocument(const DocumentData::ptr_t& document);
    std::uint32_t graphSetActiveSelection(Selection* selection);
    void graphLayerReplaced(std::uint32_t id, Layer* layer, bool replaced,
                            const DocumentData::ptr_t& document, int change);
    void graphSelectionReplaced(std::uint32_t id, Selection* selection, bool replaced,
                                const DocumentData::ptr_t& document, int change);
    void graphInvalidateLayerChannels(std::uint32_t id, ChannelSet channels);
    void graphInvalidateLayerRegion(std::uint32_t id, ChannelSet channels, const RectList& region);
    void graphMarkLayerChanged(std::uint32_t id, int kind, ChannelSet channels);
    void graphInvalidateSelectionMask(std::uint32_t id);
    void graphInvalidateSelectionRegion(std::uint32_t id, const RectList& region);
    void graphQueueLayerThumbnails(const DocumentData::ptr_t& document, std::uint32_t id, int code);
    void graphQueueSelectionThumbnail(const DocumentData::ptr_t& document, std::uint32_t id);
    void graphValidate(int mode);
    ChannelSet graphWorkingChannels() const;
    bool graphChangeWorkingChannels(ChannelSet channels);
    std::uint32_t graphSetWorkingLayer(Layer* layer, bool keepMask, bool placeAnchor);
    // A level plane of the graph's pyramids for a thumbnail; false when the graph has none.
    bool graphCompositeThumbnailSource(DataStorage::PixelPlane& out) const;
    bool graphLayerThumbnailSource(std::uint32_t id, bool mask, bool& hasNode,
                                   DataStorage::PixelPlane& out) const;
    bool graphSelectionThumbnailSource(const Selection* selection, bool& served,
                                       DataStorage::PixelPlane& out) const;
    // The image window's guide overlay.
    void windowSetGuides(const std::vector<DataView::GuideLine>& guides);

    DocumentData::ptr_t m_document;
    std::int32_t m_lastDocumentTag = 0;
    QString m_title;
    LayerSelectionState m_selectionState;
    std::uint32_t m_activeSelectionId = 0;
    std::uint32_t m_previousSelectionId = 0;
    SelectionGroupMap m_selectionGroups;
    UndoRedoTree m_undoTree;
    int m_lastUndoNode = 0;
    std::vector<std::uint32_t> m_busyStack;
    bool m_inSetTool = false;
    WorkSpaceTool* m_tool = nullptr;
    // A child object of the workspace, made when the first window is linked.
    GuideToolWS* m_guideTool = nullptr;
    std::uint32_t m_pendingChanges = 0;
    std::uint32_t m_pendingView = 0;
    DataView::Navigator* m_navigator = nullptr;
    DataView::ImageWindow* m_imageWindow = nullptr;
    ChannelSet m_viewChannels = 0;
    int m_selectionDisplayMode = 8;
    int m_displayScheme = 4;
    QColor m_savedEffectColours[2];
    int m_savedEffectScheme = 0;
    QColor m_savedBackground;
    bool m_renderComposite = true;
    // The image window's main viewport and the navigator's as the graph sees them; declared before
    // the graph so that they outlive it.
    std::unique_ptr<ViewportLink> m_viewportLink;
    std::unique_ptr<ViewportLink> m_navigatorLink;
    std::unique_ptr<Detail::cSceneGraph> m_renderGraph;
    std::unique_ptr<Detail::ThumbnailThread> m_thumbnails;
};

} // namespace Zenfa::Document
