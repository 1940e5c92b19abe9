#pragma once
// Everything the display puts on screen, on the OpenGL 1.x fixed-function pipeline: textured
// tiles in seven draw modes, points, lines and filled shapes, patterned and colour-inverting
// outlines, and the depth-buffer masks that limit drawing to damaged or clipped areas.
//
// Each routine starts from the widget's default state (no blending, alpha test, depth test or
// texturing, unit 0 selected), sets what it needs and undoes it when it ends, so routines follow
// each other in any order. A draw mode is open from its begin routine to its end routine, and
// only its tile routine runs in between; nothing is drawn when the begin routine refuses. All run
// with the widget's context current.

#include "display/GPUCaps.h"
#include "frame/Rect.h"

#include <QColor>

#include <cstdint>

namespace Zenfa::GPU {

class GPUWidget;
class cTexture;

// A vertex in viewport pixels.
struct GLPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Tile routines take the tile's quad (top-left, top-right, bottom-right, bottom-left), the anchor
// (the first corner of the grid's first tile, which pins background patterns to the image), the
// tile's size in pixels and its texture.

// Mode 0: the base image over the background pattern.
bool BeginBaseImage(GPUWidget* widget, cTexture* pattern);
void DrawBaseImageTile(GPUWidget* widget, const GLPoint quad[4], GLPoint anchor, int tileWidth,
                       int tileHeight, cTexture* tile);
void EndBaseImage(GPUWidget* widget);

// Mode 1: the pattern, through the tile's alpha scaled by the amount; refuses an amount below
// 0.00001.
bool BeginPatternAlpha(GPUWidget* widget, cTexture* pattern, float amount);
void DrawPatternAlphaTile(GPUWidget* widget, const GLPoint quad[4], GLPoint anchor, int tileWidth,
                          int tileHeight, cTexture* tile);
void EndPatternAlpha(GPUWidget* widget);

// Mode 2: the tile faded by the amount; refuses an amount below 0.00001.
bool BeginFaded(GPUWidget* widget, TextureFormat format, float amount);
void DrawFadedTile(GPUWidget* widget, const GLPoint quad[4], GLPoint anchor, int tileWidth, int tileHeight,
                   cTexture* tile);
void EndFaded(GPUWidget* widget);

// Mode 3: the tile's alpha as opaque grey.
bool BeginAlphaGrey(GPUWidget* widget);
void DrawAlphaGreyTile(GPUWidget* widget, const GLPoint quad[4], GLPoint anchor, int tileWidth,
                       int tileHeight, cTexture* tile);
void EndAlphaGrey(GPUWidget* widget);

// Mode 4: a mask in three tones: alpha 0 black, 1 white, anything between grey.
bool BeginMaskTones(GPUWidget* widget);
void DrawMaskTonesTile(GPUWidget* widget, const GLPoint quad[4], GLPoint anchor, int tileWidth,
                       int tileHeight, cTexture* tile);
void EndMaskTones(GPUWidget* widget);

// Modes 5 and 6: the overlay colour (or, when it is fully transparent, the pattern) where the
// tile is transparent, or where it is opaque when inverted.
bool BeginOverlay(GPUWidget* widget, cTexture* pattern, const QColor& overlayColor, bool inverted);
void DrawOverlayTile(GPUWidget* widget, const GLPoint quad[4], GLPoint anchor, int tileWidth, int tileHeight,
                     cTexture* tile);
void EndOverlay(GPUWidget* widget);

// Mode 9: the threshold inversion of the background, weighted by the tile's alpha.
bool BeginInvertMask(GPUWidget* widget);
void DrawInvertMaskTile(GPUWidget* widget, const GLPoint quad[4], GLPoint anchor, int tileWidth,
                        int tileHeight, cTexture* tile);
void EndInvertMask(GPUWidget* widget);

// Stipple words: bits 0 to 15 the pattern (0 draws nothing, 0xFFFF is solid), bits 16 to 23 the
// repeat factor (0 counts as 1).
constexpr std::uint32_t SolidStipple = 0x0000FFFF;

void DrawPoints(GPUWidget* widget, const GLPoint* points, int count, const QColor& colour);
void DrawPointsInverted(GPUWidget* widget, const GLPoint* points, int count);
// A strip joins the points in order; otherwise they are pairs.
void DrawLines(GPUWidget* widget, const GLPoint* points, int count, bool strip, const QColor& colour,
               std::uint32_t stipple, float width);
// Lines textured with the pattern, which runs one texture width every ten seconds of the widget's
// animation time.
void DrawPatternLines(GPUWidget* widget, const GLPoint* points, int count, bool strip, cTexture* pattern,
                      const QColor& tint);
void DrawLinesInverted(GPUWidget* widget, const GLPoint* points, int count, bool strip, std::uint32_t stipple,
                       float width);
// Filled shapes at the depth of the widget's MaskDepth.
void FillQuad(GPUWidget* widget, const GLPoint quad[4], const QColor& colour);
void FillFan(GPUWidget* widget, GLPoint centre, const GLPoint* rim, int count, const QColor& colour);

// Depth masks. Between BeginMask and EndMask shapes write depth and no colour; after EndMask
// everything drawn at z = 0 lands only where the depth buffer holds 0.0: inside the shapes when
// it was cleared to 1.0, outside them when it was cleared to 0.0. Nothing happens on a context
// without a depth buffer.
void BeginMask(GPUWidget* widget, bool clear, float clearDepth);
void DrawMaskRects(GPUWidget* widget, const IRect* rects, int count);
void EndMask(GPUWidget* widget);
void DepthTestOff(GPUWidget* widget);

} // namespace Zenfa::GPU
