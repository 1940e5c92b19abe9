#pragma once
// The relief rendering of the texture layers of older native files: a colour fill, a texture
// image shaded by its own height channel, and a repeated relief map, lit from one fixed
// direction and rendered once into a plane.

#include "pixels/ColorExchange.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"
#include "pixels/tBufferMgr.h"

#include <array>
#include <cstdint>

namespace Zenfa::Document::FileFormat {

struct TextureLayerParams {
    // Bit 0: the relief map is used; bit 1: the colour fill is used.
    uint32_t flags = 0;
    float reliefScale = 1.0f;
    float reliefDepth = 0.0f;
    float fillOpacity = 0.0f;
    // 1: colour 1 only; -1: colour 2 only; anything else a dithered gradient from one to the other.
    float colourMix = 1.0f;
    Zenfa::DataStorage::ColorExchange colour1, colour2;
    // Null or of size 0 when absent. The image holds red, green, blue and alpha; the height
    // channel is of the image's size.
    Zenfa::DataStorage::PixelPlane::shared_ptr_t texture;
    Zenfa::DataStorage::DataChannel::shared_ptr_t textureHeight;
    Zenfa::DataStorage::DataChannel::shared_ptr_t reliefMap;
};

// The unit vector the relief is lit from (azimuth -120 degrees, elevation 37 degrees).
inline constexpr std::array<double, 3> kTextureLight = {-0.3993177, -0.6916387, 0.6018150};

// Renders into the scratch plane "cachePP" of buffers (8-bit red, green, blue and alpha of the
// destination's size) and copies it into destination, converted to its element type and profile.
// The gradient's noise comes from a generator of the render's own, seeded with 0, so that every
// render of the same parameters gives the same pixels on any thread.
void RenderTextureLayer(const TextureLayerParams& params, Zenfa::DataStorage::PixelPlane& destination,
                        Zenfa::DataStorage::tBufferMgr<Zenfa::DataStorage::PixelPlane>& buffers);

} // namespace Zenfa::Document::FileFormat
