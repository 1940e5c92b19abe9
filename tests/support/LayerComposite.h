#pragma once
// The render graph's composite of one layer over a white background raster layer: the document
// is opened in a workspace and its first pyramid level read back as red, green and blue bytes.

#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "document/UndoRedoTree.h"
#include "workspace/WorkSpace.h"
#include "pixels/DataChannel.h"
#include "pixels/DataPyramid.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/QtApplication.h"
#include "support/ShapeFixtures.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

#include <cstdint>
#include <utility>
#include <vector>

namespace vftest {

// Changes the caller's layer: its channel mask, combiner and id are overwritten. The result is
// planar, with all red bytes, then all green, then all blue.
inline std::vector<uint8_t> compositeOverWhite(Zenfa::Document::Layer::ptr_t top, Zenfa::ISize size)
{
    using namespace Zenfa::Document;
    using namespace Zenfa::DataStorage;
    // Comes first because the event processing below needs an application object.
    offscreenApplication<QGuiApplication>();
    const ChannelSet rgba = channelBit(ChannelRed) | channelBit(ChannelGreen) | channelBit(ChannelBlue) |
                            channelBit(ChannelAlpha);
    DocumentData::ptr_t doc(new DocumentData);
    doc->SetSize(size);
    doc->SetChannelSet(rgba);
    doc->SetDataType(TypeU8);
    PixelPlane::shared_ptr_t white(new PixelPlane(rgba, TypeU8, size, PixelPlane::ProfilePtr()));
    // Alpha is filled as well, so the background is opaque. The plane is given no colour profile.
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha})
        white->channelForWrite(id)->fillRectMax(Zenfa::IRect(Zenfa::IPoint(), size));
    auto* background = new RasterLayer;
    background->SetPixelPlane(white);
    background->SetChannelMask(rgba);
    background->SetCombiner(LayerCombinerHandle(new LayerCombiner));
    background->SetId(1);
    // bottom takes over the raw pointer once the layer is set up.
    Layer::ptr_t bottom(background);
    doc->InsertLayer(bottom, 0, 0, 0);
    top->SetChannelMask(rgba);
    top->SetCombiner(LayerCombinerHandle(new LayerCombiner));
    top->SetId(2);
    // Both layers go in with the same position arguments, so their stacking comes from the order
    // of the two calls.
    doc->InsertLayer(top, 0, 0, 0);

    WorkSpace ws(QThread::NormalPriority, true);
    UndoHistory history;
    history.Items.push_back({doc, QString()});
    // The history keeps its own reference, so the document lives on without this one.
    doc.reset();
    ws.SetDocument(history, QStringLiteral("composite"), true);
    // The first call's result is dropped: the events are processed after it, and the pyramid is
    // fetched again for reading.
    ws.ImagePyramid(2);
    QCoreApplication::processEvents();
    const PixelPlane plane(ws.ImagePyramid(2)->level(0));
    std::vector<uint8_t> out;
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue}) {
        // If a channel yields n bytes, green starts at index n and blue at 2n.
        const auto bytes = channelBytes(plane, id);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

// The composites of layer and of a raster layer holding a copy of its plane at its position.
inline std::pair<std::vector<uint8_t>, std::vector<uint8_t>> compositeWithRasterCopy(Zenfa::Document::Layer::ptr_t layer,
                                                                                 Zenfa::ISize size)
{
    using namespace Zenfa::Document;
    auto* raster = new RasterLayer;
    raster->SetPixelPlane(
        Zenfa::DataStorage::PixelPlane::shared_ptr_t(new Zenfa::DataStorage::PixelPlane(layer->PixelPlane())));
    // With the same plane content, position and canvas size, the two results can be compared index
    // by index. The plane and position are taken before the first composite touches the layer.
    raster->SetPosition(layer->Position());
    std::vector<uint8_t> fromLayer = compositeOverWhite(layer, size);
    std::vector<uint8_t> fromRaster = compositeOverWhite(Layer::ptr_t(raster), size);
    return {std::move(fromLayer), std::move(fromRaster)};
}

} // namespace vftest
