#pragma once
// A 16 x 8 RGBA raster layer at a position, one colour channel and its alpha at full value, as the
// SVG tests place beside their vector layers.

#include "document/Layer.h"
#include "document/RasterLayer.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <QString>

#include <cstdint>

namespace svgtest {

inline Zenfa::Document::Layer::ptr_t solidRasterLayer(uint32_t colourChannel, Zenfa::IPoint position,
                                                      const QString& name)
{
    using namespace Zenfa::DataStorage;
    constexpr ChannelSet kRgbaChannels = channelBit(ChannelRed) | channelBit(ChannelGreen) |
                                         channelBit(ChannelBlue) | channelBit(ChannelAlpha);
    PixelPlane::shared_ptr_t plane(
        new PixelPlane(kRgbaChannels, TypeU8, Zenfa::ISize(16, 8), PixelPlane::ProfilePtr()));
    const uint8_t full = 255;
    for (uint32_t id : {colourChannel, uint32_t(ChannelAlpha)})
        plane->channelForWrite(id)->fillRect(Zenfa::IRect(0, 0, 16, 8), &full);
    auto* raster = new Zenfa::Document::RasterLayer;
    raster->SetPixelPlane(plane);
    raster->SetPosition(position);
    raster->SetName(name);
    return Zenfa::Document::Layer::ptr_t(raster);
}

} // namespace svgtest
