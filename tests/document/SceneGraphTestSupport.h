#pragma once
// Shared pieces of the render graph tests: documents of solid raster layers, a graph whose pixel
// nodes log every render (and can be held inside a render of the second pass), a real fast
// viewport showing the graph's image pyramid, and a pixel read-back of planes.

#include "display/DrawItem.h"
#include "display/FastViewport.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/RenderNodes.h"
#include "document/SceneGraph.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"
#include "support/EventWait.h"
#include "support/QtApplication.h"

#include <QApplication>
#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace sgtest {

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::Document::Detail;
using Zenfa::DataStorage::DataPyramid;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

inline void app()
{
    vftest::offscreenApplication<QApplication>();
}

inline const PixelFormat& rgba8()
{
    static const PixelFormat f(0x201C, DataStorage::TypeU8);
    return f;
}

struct Rgba {
    std::uint8_t r, g, b, a;
};

// A raster layer of one colour over the document rectangle r.
inline RasterLayer::ptr_t solidLayer(std::uint32_t id, const IRect& r, Rgba c, float opacity = 1.0f)
{
    RasterLayer::ptr_t layer(new RasterLayer);
    layer->SetId(id);
    PixelPlane::shared_ptr_t plane(new PixelPlane(rgba8(), r.size(), PixelPlane::ProfilePtr()));
    const std::uint8_t px[4] = {c.r, c.g, c.b, c.a};
    DataStorage::fillRect(*plane, IRect(0, 0, r.width(), r.height()), px, rgba8());
    layer->SetPixelPlane(plane);
    layer->SetPosition(r.topLeft());
    LayerCombinerHandle combiner(new LayerCombiner);
    combiner->SetOpacityCoeff(opacity);
    layer->SetCombiner(combiner);
    layer->SetChannelMask(0x201C);
    return layer;
}

// A document of the size holding the layers, bottom first.
inline DocumentData::ptr_t makeDocument(ISize size, const std::vector<Layer::ptr_t>& bottomFirst)
{
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetSize(size);
    LayerGroup::ptr_t root(new LayerGroup);
    for (const Layer::ptr_t& l : bottomFirst)
        root->Insert(l, 0, 0);
    doc->RootForWrite() = root;
    return doc;
}

// One render of a logged node.
struct RenderEntry {
    std::uint32_t layerId;
    int level;
    IRect bounds;
    bool first;
};

// Renders are logged here (the work thread writes, the test reads after the job). A gate holds a
// render of the second pass until the test releases it.
struct RenderLog {
    std::mutex lock;
    std::condition_variable cv;
    std::vector<RenderEntry> entries;
    bool holdSecondPass = false;
    bool held = false;
    bool release = false;

    void clear()
    {
        std::lock_guard<std::mutex> g(lock);
        entries.clear();
    }
    std::vector<RenderEntry> copy()
    {
        std::lock_guard<std::mutex> g(lock);
        return entries;
    }
    int countFor(std::uint32_t id)
    {
        std::lock_guard<std::mutex> g(lock);
        int n = 0;
        for (const RenderEntry& e : entries)
            n += e.layerId == id;
        return n;
    }
};

class LoggingRaster : public cRasterLayerSG {
public:
    LoggingRaster(std::uint32_t parentId, Layer* layer, RenderLog* log, cSceneGraph* graph)
        : cRasterLayerSG(parentId, layer), m_log(log), m_graph(graph)
    {
    }

    void Render(PlaneUpdate& target, const ChannelRegions& region, bool first, IRect& coveredBounds,
                const RenderStopFlag& stop, ScratchPlanes& buffers) override
    {
        {
            std::unique_lock<std::mutex> g(m_log->lock);
            m_log->entries.push_back(
                {LayerId, int(target.index), region.UnitedRectList().boundingRect(), first});
            if (m_log->holdSecondPass && m_graph->InSecondPass()) {
                m_log->held = true;
                m_log->cv.notify_all();
                m_log->cv.wait(g, [this] { return m_log->release; });
                m_log->holdSecondPass = false;
                m_log->held = false;
            }
        }
        cRasterLayerSG::Render(target, region, first, coveredBounds, stop, buffers);
    }

private:
    RenderLog* m_log;
    cSceneGraph* m_graph;
};

// The graph with logging pixel nodes at the top level and a log of the published passes.
class TestGraph : public cSceneGraph {
public:
    TestGraph() : cSceneGraph(QThread::NormalPriority, 1)
    {
        QObject::connect(this, &cSceneGraph::Validated, [this](const DocumentData*) { ++validated; });
        QObject::connect(this, &cSceneGraph::DeferredValidate, [this] {
            ++deferred;
            validatedAtDeferred = validated;
        });
    }
    ~TestGraph() override { StopThread(); }

    void SignalFromWorkThread(int code, const void* region) override
    {
        published.push_back({code, region != nullptr});
        cSceneGraph::SignalFromWorkThread(code, region);
    }

    RenderLog log;
    bool logging = true;
    int validated = 0;
    int deferred = 0;
    int validatedAtDeferred = -1;
    struct Published {
        int code;
        bool withRegion;
    };
    std::vector<Published> published;
    // Called from BuildNodes, to test what a wait inside a structural operation delivers.
    std::function<void()> duringBuild;

protected:
    void BuildNodes(DocumentData& document, std::uint32_t model, NodeList& out) override
    {
        cSceneGraph::BuildNodes(document, model, out);
        if (logging)
            for (cBaseNodeSG::ptr_t& node : out)
                if (node->Kind == cBaseNodeSG::KindRaster)
                    node = cBaseNodeSG::ptr_t(
                        new LoggingRaster(node->ParentId, node->CurrentLayer.data(), &log, this));
        if (duringBuild)
            duringBuild();
    }
};

// Processes events until the predicate holds or the time runs out.
inline bool pump(const std::function<bool()>& done, int ms = 20000)
{
    return vftest::processEventsUntil(ms, done);
}

// Lets queued validations and jobs run until the graph is validated with no job.
inline bool settle(cSceneGraph& g, int ms = 30000)
{
    return pump(
        [&] { return g.State() == cSceneGraph::StateValidated && g.JobPasses() == -1 && !g.IsBusy(); }, ms);
}

// The base image item of a viewport: the graph's image pyramid.
class PyramidItem : public GPU::DrawItemWO {
public:
    explicit PyramidItem(DataPyramid* source) : source(source) {}
    bool UpdateDamage(GPU::FastViewport*, RectList&, const IRect&, bool, int*) override { return true; }
    bool IntersectsRegion(const RectList&) override { return true; }
    void Draw(GPU::FastViewport*, const RectList&) override {}
    bool HasGPUData() override { return false; }
    void ReleaseGPUData() override {}
    GPU::ClipperItem* GetClipper() override { return nullptr; }
    DataPyramid* GetSource() override { return source; }
    DPoint GetOffset() override { return {0, 0}; }
    void SetOffset(const DPoint&) override {}
    int GetKind() override { return GPU::KindBaseImage; }
    void SetKind(int) override {}
    float GetAmount() override { return 1.0f; }
    void SetAmount(float) override {}
    bool IsVisible() override { return true; }
    void SetVisible(bool) override {}
    DataStorage::ChannelSet GetChannels() override { return DataStorage::RgbSet; }
    void SetChannels(DataStorage::ChannelSet) override {}
    bool IsProfileIndependent() override { return true; }
    void SourceRecreated(int) override {}
    void SourceUpdated(int) override {}

    DataPyramid* source;
};

// A display viewport that the graph reaches through its own interface, as the workspace's links
// hand it over.
class LinkedViewport : public GPU::FastViewport, public RenderViewport {
public:
    DRect VisibleImageRect() const override { return ViewportRectToImageClipped(nullptr, true); }
    double Zoom() const override { return GetZoom(); }
    void Refresh() const override { ++refreshes; }

    mutable int refreshes = 0;
};

// A viewport of the size showing the graph's image pyramid (nothing is drawn).
inline void linkViewport(LinkedViewport& view, cSceneGraph& g, ISize size)
{
    view.SetGeometry(IRect(0, 0, size.width, size.height));
    view.Sources().push_back(new PyramidItem(&g.ImagePyramid()));
    g.SetViewport(&view);
}

inline void zoomTo(GPU::FastViewport& view, double zoom, DPoint pivot)
{
    view.SetImageZoom(pivot, DPoint(zoom, zoom), false);
    view.SetImagePivot(pivot, false);
}

// The plane's pixels in the layout, row by row.
inline std::vector<std::uint8_t> pixels(const PixelPlane& plane, const PixelFormat& layout = rgba8())
{
    std::vector<std::uint8_t> out(std::size_t(plane.width()) * plane.height() * layout.pixelSize());
    if (out.empty())
        return out;
    DataPyramid p(plane);
    p.getData(IRect(0, 0, plane.width(), plane.height()), out.data(), 0, layout);
    return out;
}

inline Rgba pixelAt(const PixelPlane& plane, int x, int y)
{
    DataPyramid p(plane);
    std::uint8_t b[4] = {0, 0, 0, 0};
    p.getData(IRect(x, y, x + 1, y + 1), b, 0, rgba8());
    return {b[0], b[1], b[2], b[3]};
}

} // namespace sgtest
