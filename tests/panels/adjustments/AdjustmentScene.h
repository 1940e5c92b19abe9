#pragma once
// A small workspace for the adjustment panel tests: a document of a gradient background under one
// adjustment layer, with the undo steps and the rendered composite it ends in.

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataPyramid.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "workspace/WorkSpace.h"

#include <QCoreApplication>

#include <functional>
#include <vector>

namespace vftest {

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;

constexpr std::uint32_t kAdjust = 2;
constexpr ChannelSet kAlphaBit = 1u << ChannelAlpha;

// A raster layer whose colour channels hold value(x, y) in every channel of colours.
inline Layer::ptr_t rasterLayer(ChannelSet colours, ISize size,
                                const std::function<uint8_t(int, int, uint32_t)>& value)
{
    auto* layer = new RasterLayer;
    PixelPlane::shared_ptr_t plane(
        new PixelPlane(colours | kAlphaBit, TypeU8, size, PixelPlane::ProfilePtr()));
    std::vector<uint8_t> row(size_t(size.width));
    for (uint32_t ch = 1; ch <= 12; ++ch) {
        if (!(colours & channelBit(ch)))
            continue;
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x)
                row[size_t(x)] = value(x, y, ch);
            setData(*plane->channelForWrite(ch), IRect(0, y, size.width, y + 1), row.data(),
                    unsigned(size.width));
        }
    }
    const uint8_t full = 255;
    plane->channelForWrite(ChannelAlpha)->fillRect(IRect(IPoint{0, 0}, size), &full);
    layer->SetPixelPlane(plane);
    layer->SetCombiner(LayerCombinerHandle(new LayerCombiner));
    layer->SetChannelMask(colours | kAlphaBit);
    layer->SetId(1);
    layer->SetName(QStringLiteral("Layer 1"));
    return Layer::ptr_t(layer);
}

// A document of the colour channels given: a gradient background under the adjustment layer.
inline DocumentData::ptr_t adjustedDocument(const Adjustment::ptr_t& adjustment, ChannelSet colours = RgbSet)
{
    DocumentData::ptr_t d(new DocumentData);
    d->SetSize(ISize(16, 8));
    d->SetChannelSet(colours | kAlphaBit);
    Layer::ptr_t background =
        rasterLayer(colours, ISize(16, 8), [](int x, int, uint32_t) { return uint8_t(x * 16); });
    d->InsertLayer(background, 0, 0, 0);
    auto* adjust = new AdjustLayer;
    adjust->SetAdjustment(adjustment);
    adjust->SetCombiner(LayerCombinerHandle(new LayerCombiner));
    adjust->SetChannelMask(colours | kAlphaBit);
    adjust->SetId(kAdjust);
    adjust->SetName(QStringLiteral("Adjustment"));
    Layer::ptr_t handle(adjust);
    d->InsertLayer(handle, 0, 0, 0);
    return d;
}

struct Scene {
    explicit Scene(DocumentData::ptr_t document) : ws(QThread::NormalPriority, true)
    {
        UndoHistory history;
        history.Items.push_back({document, QString()});
        document.reset();
        ws.SetDocument(history, QStringLiteral("adjust"), true);
        ws.ImagePyramid(2);
        QCoreApplication::processEvents();
    }
    AdjustLayer* layer() const
    {
        return dynamic_cast<AdjustLayer*>(const_cast<Layer*>(ws.Document()->FindLayer(kAdjust).get()));
    }
    const Adjustment& adjustment() const { return *layer()->GetAdjustment(); }
    // The edit steps of the history (an "Open" entry is no step).
    // The composite's colour elements, channel by channel, once the render graph is up to date.
    std::vector<uint8_t> composite()
    {
        const PixelPlane plane(*ws.ImagePyramid(2));
        std::vector<uint8_t> out;
        for (uint32_t id = 1; id <= 12; ++id) {
            const DataChannel* channel = plane.channel(id);
            if (!channel)
                continue;
            std::vector<uint8_t> bytes(size_t(plane.width()) * size_t(plane.height()));
            getData(*channel, IRect(IPoint{0, 0}, plane.size()), bytes.data(), unsigned(plane.width()));
            out.insert(out.end(), bytes.begin(), bytes.end());
        }
        return out;
    }
    size_t undoSteps() const
    {
        size_t n = 0;
        for (const auto& branch : ws.UndoTree().Root()->Branches)
            n += branch.Kind == UndoRedo::Step ? 1 : 0;
        return n;
    }
    QString lastStep() const { return ws.UndoTree().Root()->Branches.back().Name; }
    WorkSpace ws;
};

} // namespace vftest
