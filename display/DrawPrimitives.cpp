/*
 * Draws tiles, points, lines, filled shapes and depth masks through fixed-function OpenGL. A tile
 * mode works in three steps: its begin routine sets up texture units, combiners and tests, its
 * tile routine binds a texture and sends quads through drawStrip, and its end routine takes the
 * setup down. Modes that need the background pattern put it on unit 0 and the tile on unit 1,
 * whose combiner reads unit 0's result as GL_PREVIOUS. What must last from one call to the next is
 * held in the widget: PatternTexture, OverlayColor and MaskDepth.
 */
#include "display/DrawPrimitives.h"

#include "display/GPUWidget.h"
#include "display/OGLContext.h"
#include "display/Texture.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions_1_3>

#include <algorithm>
#include <cmath>

namespace Zenfa::GPU {

namespace {

using Functions = QOpenGLFunctions_1_3;

constexpr float ColourScale = 0.003921569f; // 1 / 255
constexpr float Visible = 0.00001f;         // alphas and amounts below this draw nothing
constexpr float TexelOffset = 0.033f;       // texel offset of every tile and pattern coordinate
constexpr float PixelCentre = 0.375f;       // offset of points and lines into their pixel

// Gives null when no context is current or when the context cannot supply the 1.3 functions, so
// callers test the result before they touch any state.
Functions* functions()
{
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context ? context->versionFunctions<Functions>() : nullptr;
}

// The unit chosen here is the one that later binds, enables and glTexEnv calls act on. The ARB
// entry point is used when it was resolved, the core one otherwise.
void selectUnit(Functions* f, int unit)
{
    if (OGL::glActiveTextureARB)
        OGL::glActiveTextureARB(GL_TEXTURE0_ARB + unit);
    else
        f->glActiveTexture(GL_TEXTURE0 + unit);
}

void texCoord(Functions* f, int unit, float s, float t)
{
    if (OGL::glMultiTexCoord2fARB)
        OGL::glMultiTexCoord2fARB(GL_TEXTURE0_ARB + unit, s, t);
    else
        f->glMultiTexCoord2f(GL_TEXTURE0 + unit, s, t);
}

bool hasBlendSquare(const GPUWidget* widget)
{
    // EXT_NV_blend_square is a bit number, not a mask, hence the shift. A widget without caps
    // counts as lacking the extension.
    return widget->CurrentCaps && (widget->CurrentCaps->Extensions & (1u << EXT_NV_blend_square)) != 0;
}

// Alpha 255 comes out as 1.0, which DrawPoints, DrawLines and FillQuad take as opaque, and 128 as
// about 0.502. The clamp keeps rounding from carrying the product past 1.
float clampedAlpha(const QColor& colour)
{
    return std::clamp(float(colour.alpha()) * ColourScale, 0.0f, 1.0f);
}

void setColour(Functions* f, const QColor& colour, float alpha)
{
    f->glColor4f(float(colour.red()) * ColourScale, float(colour.green()) * ColourScale,
                 float(colour.blue()) * ColourScale, alpha);
}

void setEnvColour(Functions* f, float r, float g, float b, float a)
{
    const GLfloat value[4] = {r, g, b, a};
    f->glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, value);
}

void setEnvColour(Functions* f, const QColor& colour, float alpha)
{
    setEnvColour(f, float(colour.red()) * ColourScale, float(colour.green()) * ColourScale,
                 float(colour.blue()) * ColourScale, alpha);
}

// One argument of a combine function: a source and its operand, written as colour operands.
struct Arg {
    GLenum source;
    GLenum operand;
};
// Fills the arguments a combine function does not read: GL_REPLACE reads only the first,
// GL_MODULATE the first two, GL_INTERPOLATE all three. The values still have to be legal enums,
// since setCombine sends them.
constexpr Arg Unused{GL_PREVIOUS, GL_SRC_COLOR};
constexpr Arg TexColour{GL_TEXTURE, GL_SRC_COLOR};
constexpr Arg TexAlpha{GL_TEXTURE, GL_SRC_ALPHA};
constexpr Arg TexInvAlpha{GL_TEXTURE, GL_ONE_MINUS_SRC_ALPHA};
constexpr Arg PrevColour{GL_PREVIOUS, GL_SRC_COLOR};
constexpr Arg ConstColour{GL_CONSTANT, GL_SRC_COLOR};

// The alpha half of the combiner accepts alpha operands only, and a colour operand there would
// raise GL_INVALID_ENUM. ConstColour as an alpha argument therefore reads the alpha of the
// environment colour.
GLenum asAlphaOperand(GLenum operand)
{
    if (operand == GL_SRC_COLOR)
        return GL_SRC_ALPHA;
    if (operand == GL_ONE_MINUS_SRC_COLOR)
        return GL_ONE_MINUS_SRC_ALPHA;
    return operand;
}

// The active unit's combine environment: an RGB half and an alpha half. The alpha half's
// arguments are taken as alpha whether they were written as colour or as alpha operands.
void setCombine(Functions* f, GLenum rgbFunction, Arg r0, Arg r1, Arg r2, GLenum alphaFunction, Arg a0,
                Arg a1 = Unused, Arg a2 = Unused)
{
    // The functions, sources and operands below have an effect only in GL_COMBINE mode. They are
    // all written on each call, so nothing set for an earlier mode stays behind in the unit.
    f->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    f->glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GLint(rgbFunction));
    f->glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GLint(r0.source));
    f->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GLint(r0.operand));
    f->glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GLint(r1.source));
    f->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GLint(r1.operand));
    f->glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_RGB, GLint(r2.source));
    f->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GLint(r2.operand));
    f->glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
    f->glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GLint(alphaFunction));
    f->glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GLint(a0.source));
    f->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GLint(asAlphaOperand(a0.operand)));
    f->glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GLint(a1.source));
    f->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GLint(asAlphaOperand(a1.operand)));
    f->glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE2_ALPHA, GLint(a2.source));
    f->glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_ALPHA, GLint(asAlphaOperand(a2.operand)));
    f->glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0f);
}

// The comparison of the alpha test is not set here; the last glAlphaFunc applies. With GL_GREATER
// and 0, which EndMaskTones puts back, fragments of alpha 0 are dropped.
void blendOn(Functions* f)
{
    f->glEnable(GL_ALPHA_TEST);
    f->glEnable(GL_BLEND);
    f->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

void blendOff(Functions* f)
{
    f->glDisable(GL_BLEND);
    f->glBlendFunc(GL_ONE, GL_ZERO);
    f->glDisable(GL_ALPHA_TEST);
}

// Environment back to replace, no texture, texturing off, on the given unit.
void unitOff(Functions* f, int unit)
{
    // The unit stays selected afterwards, so end routines that used both units release unit 1
    // first and unit 0 last, which leaves unit 0 active for the next routine.
    selectUnit(f, unit);
    f->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glDisable(GL_TEXTURE_2D);
}

// Leaves the unit selected, so a setCombine that follows applies to it. Begin routines pass null
// to switch texturing on before the tile routine binds the actual tile.
void bindOn(Functions* f, int unit, cTexture* texture)
{
    selectUnit(f, unit);
    f->glEnable(GL_TEXTURE_2D);
    if (texture)
        texture->Bind();
    else
        f->glBindTexture(GL_TEXTURE_2D, 0);
}

// Unit 0 showing the pattern as it is, colour and alpha.
void patternUnit(Functions* f, cTexture* pattern)
{
    bindOn(f, 0, pattern);
    setCombine(f, GL_REPLACE, TexColour, Unused, Unused, GL_REPLACE, TexAlpha);
}

// The tile's quad as one strip (top-left, top-right, bottom-left, bottom-right), with the tile's
// coordinates on tileUnit and, when tileUnit is 1, the pattern's on unit 0.
void drawStrip(Functions* f, GPUWidget* widget, const GLPoint quad[4], GLPoint anchor, int tileWidth,
               int tileHeight, const cTexture* tile, int tileUnit)
{
    // A missing or zero-sized texture counts as one texel wide and high, which avoids a division
    // by zero.
    const float tw = tile && tile->Width() ? float(tile->Width()) : 1.0f;
    const float th = tile && tile->Height() ? float(tile->Height()) : 1.0f;
    const float s0 = -TexelOffset / tw;
    // The tile may fill only part of its texture: 200 pixels of a 256 texel texture end at (200 -
    // 0.033) / 256, about 0.781.
    const float s1 = (float(tileWidth) - TexelOffset) / tw;
    const float t0 = -TexelOffset / th;
    const float t1 = (float(tileHeight) - TexelOffset) / th;
    float ps0 = 0.0f, ps1 = 0.0f, pt0 = 0.0f, pt1 = 0.0f;
    // Pattern coordinates count from the anchor in viewport pixels, so the pattern moves with the
    // image but keeps its size at any zoom. With a pattern 16 wide, a corner 40 pixels right of
    // the anchor gets 40 / 16 = 2.5, less the small texel offset. Only the corners quad[0] and
    // quad[2] are read, so the quad is taken to be upright.
    if (tileUnit == 1) {
        const cTexture* pattern = widget->PatternTexture;
        const float pw = pattern && pattern->Width() ? float(pattern->Width()) : 256.0f;
        const float ph = pattern && pattern->Height() ? float(pattern->Height()) : 256.0f;
        ps0 = std::fmod((quad[0].x - anchor.x) / pw, pw) - TexelOffset / pw;
        pt0 = std::fmod((quad[0].y - anchor.y) / ph, ph) - TexelOffset / ph;
        ps1 = std::fmod((quad[2].x - anchor.x) / pw, pw) - TexelOffset / pw;
        pt1 = std::fmod((quad[2].y - anchor.y) / ph, ph) - TexelOffset / ph;
    }
    struct Corner {
        int index;
        float s, t, ps, pt;
    };
    // The quad runs round its outline, but a strip needs a zigzag, so corner 3 comes before corner
    // 2. In outline order the two triangles would overlap and leave part of the quad empty.
    const Corner corners[4] = {
        {0, s0, t0, ps0, pt0}, {1, s1, t0, ps1, pt0}, {3, s0, t1, ps0, pt1}, {2, s1, t1, ps1, pt1}};
    f->glBegin(GL_TRIANGLE_STRIP);
    for (const Corner& c : corners) {
        if (tileUnit == 1)
            texCoord(f, 0, c.ps, c.pt);
        // The coordinates must be set before glVertex2f, which sends the vertex with whatever
        // coordinates are current.
        texCoord(f, tileUnit, c.s, c.t);
        f->glVertex2f(quad[c.index].x, quad[c.index].y);
    }
    f->glEnd();
}

// The passes of the threshold inversion, with blending on: with GL_NV_blend_square the
// background is doubled and squared eight times, which drives channels of 0.5 or more to 1 and
// smaller ones towards 0, then inverted; without it only inverted.
template <class Draw> void inversionPasses(Functions* f, GPUWidget* widget, Draw draw)
{
    if (hasBlendSquare(widget)) {
        // Gives source * background + background. With a white source that is twice the
        // background, capped at 1: 0.49 becomes 0.98, and 0.5 becomes 1.
        f->glBlendFunc(GL_DST_COLOR, GL_ONE);
        draw();
        // Gives background * background, whatever the source colour is. After eight rounds the
        // value is raised to the power 256, so 0.98 falls to about 0.006 while 1 stays 1.
        f->glBlendFunc(GL_ZERO, GL_DST_COLOR);
        for (int i = 0; i < 8; ++i)
            draw();
    }
    // Gives source * (1 - background), so a background of 0.49 ends near white and one of 0.5 ends
    // black. Without the extension this is the sole pass, and 0.25 becomes 0.75.
    f->glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ZERO);
    draw();
}

// The inversion of a shape; blending is off afterwards.
template <class Draw> void thresholdInversion(Functions* f, GPUWidget* widget, Draw draw)
{
    // The caller sets the drawing colour to opaque white first, because the doubling and the final
    // inversion both multiply by it.
    f->glEnable(GL_BLEND);
    inversionPasses(f, widget, draw);
    f->glDisable(GL_BLEND);
    f->glBlendFunc(GL_ONE, GL_ZERO);
}

// Whole coordinates would lie on the border between pixels, where rounding decides which one is
// lit. The offset moves point (10, 20) to (10.375, 20.375), clearly inside its pixel.
void vertices(Functions* f, GLenum mode, const GLPoint* points, int count)
{
    f->glBegin(mode);
    for (int i = 0; i < count; ++i)
        f->glVertex2f(points[i].x + PixelCentre, points[i].y + PixelCentre);
    f->glEnd();
}

// Stipple on for a pattern other than solid; false for the empty pattern.
bool applyStipple(Functions* f, std::uint32_t stipple)
{
    const std::uint32_t pattern = stipple & 0xFFFF;
    if (pattern == 0)
        return false;
    // A solid pattern needs no stippling and leaves it off. The word 0x000200FF has pattern 0x00FF
    // and factor 2, which gives 16 pixels on and 16 off.
    if (pattern != 0xFFFF) {
        const std::uint32_t factor = (stipple >> 16) & 0xFF;
        f->glEnable(GL_LINE_STIPPLE);
        f->glLineStipple(GLint(factor == 0 ? 1 : factor), GLushort(pattern));
    }
    return true;
}

// BeginOverlay, DrawOverlayTile and EndOverlay each choose between one and two texture units by
// this value, so OverlayColor must not change while the mode is open.
float overlayAlpha(const GPUWidget* widget)
{
    return clampedAlpha(widget->OverlayColor);
}

} // namespace

// ---- mode 0

bool BeginBaseImage(GPUWidget* widget, cTexture* pattern)
{
    // The check comes before any change, so a false return leaves both the GL state and the widget
    // as they were.
    Functions* f = functions();
    if (!f)
        return false;
    // Kept because drawStrip needs the pattern's size to work out the coordinates for unit 0.
    widget->PatternTexture = pattern;
    patternUnit(f, pattern);
    bindOn(f, 1, nullptr);
    // Mixes inside the texture units, without framebuffer blending: tile * alpha + pattern * (1 -
    // alpha). A tile value of 1.0 with alpha 0.25 over a pattern value of 0.8 gives 0.25 + 0.6 =
    // 0.85.
    setCombine(f, GL_INTERPOLATE, TexColour, PrevColour, TexAlpha, GL_REPLACE, PrevColour);
    return true;
}

void DrawBaseImageTile(GPUWidget* widget, const GLPoint quad[4], GLPoint anchor, int tileWidth,
                       int tileHeight, cTexture* tile)
{
    Functions* f = functions();
    if (!f || !tile)
        return;
    // Unit 1 has to be selected before the bind, or the tile would replace the pattern on unit 0.
    selectUnit(f, 1);
    tile->Bind();
    drawStrip(f, widget, quad, anchor, tileWidth, tileHeight, tile, 1);
}

void EndBaseImage(GPUWidget* widget)
{
    if (Functions* f = functions()) {
        unitOff(f, 1);
        unitOff(f, 0);
    }
    // Dropped even when there is no current context, so the widget does not hold on to a pattern
    // after the mode has closed.
    widget->PatternTexture = nullptr;
}

// ---- mode 1

bool BeginPatternAlpha(GPUWidget* widget, cTexture* pattern, float amount)
{
    // Clamping first turns larger amounts into exactly 1.0, which the equality test below depends
    // on.
    amount = std::clamp(amount, 0.0f, 1.0f);
    Functions* f = functions();
    if (!f || amount < Visible)
        return false;
    widget->PatternTexture = pattern;
    blendOn(f);
    patternUnit(f, pattern);
    bindOn(f, 1, nullptr);
    if (amount == 1.0f) {
        setCombine(f, GL_REPLACE, PrevColour, Unused, Unused, GL_REPLACE, TexAlpha);
    } else {
        setEnvColour(f, 1.0f, 1.0f, 1.0f, amount);
        // The colour is the pattern's and the alpha is the tile's times the amount: tile alpha 0.5
        // at amount 0.4 blends with 0.2. The white of the constant is not used, only its alpha.
        setCombine(f, GL_REPLACE, PrevColour, Unused, Unused, GL_MODULATE, TexAlpha, ConstColour);
    }
    return true;
}

void DrawPatternAlphaTile(GPUWidget* widget, const GLPoint quad[4], GLPoint anchor, int tileWidth,
                          int tileHeight, cTexture* tile)
{
    Functions* f = functions();
    // A tile with a negative UniformCode is left out here, as in modes 2 and 9; the other modes
    // still draw it.
    if (!f || !tile || tile->UniformCode() < 0)
        return;
    selectUnit(f, 1);
    tile->Bind();
    drawStrip(f, widget, quad, anchor, tileWidth, tileHeight, tile, 1);
}

void EndPatternAlpha(GPUWidget* /*widget*/)
{
    if (Functions* f = functions()) {
        unitOff(f, 1);
        unitOff(f, 0);
        blendOff(f);
    }
}

// ---- mode 2

bool BeginFaded(GPUWidget* /*widget*/, TextureFormat format, float amount)
{
    amount = std::clamp(amount, 0.0f, 1.0f);
    Functions* f = functions();
    if (!f || amount < Visible)
        return false;
    blendOn(f);
    bindOn(f, 0, nullptr);
    // Amounts within 0.00001 of 1 count as full, and the tile's own alpha is then used unscaled.
    if (amount > 1.0f - Visible) {
        setCombine(f, GL_REPLACE, TexColour, Unused, Unused, GL_REPLACE, TexAlpha);
    } else if (TextureFormatHasAlpha(format)) {
        setEnvColour(f, 1.0f, 1.0f, 1.0f, amount);
        setCombine(f, GL_REPLACE, TexColour, Unused, Unused, GL_MODULATE, TexAlpha, ConstColour);
    } else {
        setEnvColour(f, 1.0f, 1.0f, 1.0f, amount);
        setCombine(f, GL_REPLACE, TexColour, Unused, Unused, GL_REPLACE, ConstColour);
    }
    return true;
}

void DrawFadedTile(GPUWidget* widget, const GLPoint quad[4], GLPoint anchor, int tileWidth, int tileHeight,
                   cTexture* tile)
{
    Functions* f = functions();
    if (!f || !tile || tile->UniformCode() < 0)
        return;
    // No unit is selected here: BeginFaded left unit 0 active and drawStrip does not change it.
    tile->Bind();
    drawStrip(f, widget, quad, anchor, tileWidth, tileHeight, tile, 0);
}

void EndFaded(GPUWidget* /*widget*/)
{
    if (Functions* f = functions()) {
        unitOff(f, 0);
        blendOff(f);
    }
}

// ---- mode 3

bool BeginAlphaGrey(GPUWidget* /*widget*/)
{
    Functions* f = functions();
    if (!f)
        return false;
    bindOn(f, 0, nullptr);
    setEnvColour(f, 1.0f, 1.0f, 1.0f, 1.0f);
    // An alpha operand in the RGB half copies the tile's alpha to red, green and blue, so alpha
    // 0.25 shows as grey 0.25. The constant supplies an output alpha of 1.
    setCombine(f, GL_REPLACE, TexAlpha, Unused, Unused, GL_REPLACE, ConstColour);
    return true;
}

void DrawAlphaGreyTile(GPUWidget* widget, const GLPoint quad[4], GLPoint anchor, int tileWidth,
                       int tileHeight, cTexture* tile)
{
    Functions* f = functions();
    if (!f || !tile)
        return;
    tile->Bind();
    drawStrip(f, widget, quad, anchor, tileWidth, tileHeight, tile, 0);
}

void EndAlphaGrey(GPUWidget* /*widget*/)
{
    if (Functions* f = functions()) {
        f->glBindTexture(GL_TEXTURE_2D, 0);
        f->glDisable(GL_TEXTURE_2D);
    }
}

// ---- mode 4

bool BeginMaskTones(GPUWidget* /*widget*/)
{
    Functions* f = functions();
    if (!f)
        return false;
    f->glEnable(GL_ALPHA_TEST);
    bindOn(f, 0, nullptr);
    // The visible colour comes from the constant alone, while the tile's alpha goes through to the
    // alpha test, which decides in each pass which pixels are written.
    setCombine(f, GL_REPLACE, ConstColour, Unused, Unused, GL_REPLACE, TexAlpha);
    return true;
}

void DrawMaskTonesTile(GPUWidget* widget, const GLPoint quad[4], GLPoint anchor, int tileWidth,
                       int tileHeight, cTexture* tile)
{
    Functions* f = functions();
    if (!f || !tile)
        return;
    tile->Bind();
    // Grey everywhere, then black where the alpha is exactly 0 and white where it is exactly 1.
    setEnvColour(f, 128 * ColourScale, 128 * ColourScale, 128 * ColourScale, 1.0f);
    // The grey pass must come first. Blending is off, so the two passes after it overwrite grey
    // where their test succeeds; alpha 0.5 passes only this one and stays at 128 / 255.
    f->glAlphaFunc(GL_ALWAYS, 0.0f);
    drawStrip(f, widget, quad, anchor, tileWidth, tileHeight, tile, 0);
    setEnvColour(f, 0.0f, 0.0f, 0.0f, 1.0f);
    f->glAlphaFunc(GL_EQUAL, 0.0f);
    drawStrip(f, widget, quad, anchor, tileWidth, tileHeight, tile, 0);
    setEnvColour(f, 1.0f, 1.0f, 1.0f, 1.0f);
    f->glAlphaFunc(GL_EQUAL, 1.0f);
    drawStrip(f, widget, quad, anchor, tileWidth, tileHeight, tile, 0);
}

void EndMaskTones(GPUWidget* /*widget*/)
{
    if (Functions* f = functions()) {
        f->glBindTexture(GL_TEXTURE_2D, 0);
        f->glDisable(GL_TEXTURE_2D);
        // Puts back the comparison that blendOn and BeginInvertMask count on; with GL_EQUAL left
        // in place they would drop nearly everything.
        f->glAlphaFunc(GL_GREATER, 0.0f);
        f->glDisable(GL_ALPHA_TEST);
    }
}

// ---- modes 5 and 6

bool BeginOverlay(GPUWidget* widget, cTexture* pattern, const QColor& overlayColor, bool inverted)
{
    Functions* f = functions();
    if (!f)
        return false;
    widget->PatternTexture = pattern;
    widget->OverlayColor = overlayColor;
    // The mask reads the tile's alpha as it is when inverted, and 1 - alpha otherwise, so that the
    // overlay covers the transparent parts.
    const Arg mask = inverted ? TexAlpha : TexInvAlpha;
    blendOn(f);
    const float alpha = overlayAlpha(widget);
    // A transparent overlay colour selects the pattern, which takes unit 0 and moves the tile to
    // unit 1. A visible colour comes from the constant, so the tile alone on unit 0 is enough.
    if (alpha < Visible) {
        patternUnit(f, pattern);
        bindOn(f, 1, nullptr);
        setCombine(f, GL_REPLACE, PrevColour, Unused, Unused, GL_REPLACE, mask);
    } else {
        bindOn(f, 0, nullptr);
        setEnvColour(f, overlayColor, alpha);
        // The mask is multiplied by the overlay's own alpha: tile alpha 0.25 and overlay alpha 0.5
        // give 0.75 * 0.5 = 0.375.
        setCombine(f, GL_REPLACE, ConstColour, Unused, Unused, GL_MODULATE, mask, ConstColour);
    }
    return true;
}

void DrawOverlayTile(GPUWidget* widget, const GLPoint quad[4], GLPoint anchor, int tileWidth, int tileHeight,
                     cTexture* tile)
{
    Functions* f = functions();
    if (!f || !tile)
        return;
    // Has to match the branch BeginOverlay took, or the tile would be bound to a unit that is not
    // set up for it.
    const int unit = overlayAlpha(widget) < Visible ? 1 : 0;
    selectUnit(f, unit);
    tile->Bind();
    drawStrip(f, widget, quad, anchor, tileWidth, tileHeight, tile, unit);
}

void EndOverlay(GPUWidget* widget)
{
    if (Functions* f = functions()) {
        if (overlayAlpha(widget) < Visible)
            unitOff(f, 1);
        unitOff(f, 0);
        blendOff(f);
    }
}

// ---- mode 9

bool BeginInvertMask(GPUWidget* /*widget*/)
{
    Functions* f = functions();
    if (!f)
        return false;
    // The alpha test is needed here, because in the last pass a pixel of alpha 0 would give 0 * (1
    // - background) and paint black instead of leaving the background alone.
    f->glEnable(GL_ALPHA_TEST);
    f->glEnable(GL_BLEND);
    bindOn(f, 0, nullptr);
    // The alpha also serves as the source colour, so in the final pass alpha 0.5 writes half of
    // the inverted value.
    setCombine(f, GL_REPLACE, TexAlpha, Unused, Unused, GL_REPLACE, TexAlpha);
    return true;
}

void DrawInvertMaskTile(GPUWidget* widget, const GLPoint quad[4], GLPoint anchor, int tileWidth,
                        int tileHeight, cTexture* tile)
{
    Functions* f = functions();
    if (!f || !tile || tile->UniformCode() < 0)
        return;
    tile->Bind();
    // Sends the same quad ten times with the extension and once without. All passes of a tile
    // finish before the next tile starts, and inversionPasses sets the blend factors afresh for
    // each.
    inversionPasses(f, widget, [&] { drawStrip(f, widget, quad, anchor, tileWidth, tileHeight, tile, 0); });
}

void EndInvertMask(GPUWidget* /*widget*/)
{
    if (Functions* f = functions()) {
        f->glDisable(GL_BLEND);
        f->glBlendFunc(GL_ONE, GL_ZERO);
        unitOff(f, 0);
        f->glDisable(GL_ALPHA_TEST);
    }
}

// ---- primitives

void DrawPoints(GPUWidget* /*widget*/, const GLPoint* points, int count, const QColor& colour)
{
    Functions* f = functions();
    const float alpha = clampedAlpha(colour);
    if (!f || alpha < Visible || !points || count <= 0)
        return;
    setColour(f, colour, alpha);
    // Opaque colours skip blending, as the result would be the same.
    const bool blended = alpha < 1.0f;
    if (blended)
        blendOn(f);
    vertices(f, GL_POINTS, points, count);
    if (blended)
        blendOff(f);
}

void DrawPointsInverted(GPUWidget* widget, const GLPoint* points, int count)
{
    Functions* f = functions();
    if (!f || !points || count <= 0)
        return;
    f->glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    thresholdInversion(f, widget, [&] { vertices(f, GL_POINTS, points, count); });
}

void DrawLines(GPUWidget* /*widget*/, const GLPoint* points, int count, bool strip, const QColor& colour,
               std::uint32_t stipple, float width)
{
    Functions* f = functions();
    const float alpha = clampedAlpha(colour);
    // An empty stipple is refused here, before any state is set, which is why the result of
    // applyStipple can be ignored below.
    if (!f || alpha < Visible || !points || count <= 0 || (stipple & 0xFFFF) == 0)
        return;
    setColour(f, colour, alpha);
    const bool blended = alpha < 1.0f;
    if (blended)
        blendOn(f);
    applyStipple(f, stipple);
    f->glLineWidth(width);
    vertices(f, strip ? GL_LINE_STRIP : GL_LINES, points, count);
    // Width and stippling go back to their defaults whether or not they were changed; disabling
    // stippling that is already off does no harm.
    f->glLineWidth(1.0f);
    f->glDisable(GL_LINE_STIPPLE);
    if (blended)
        blendOff(f);
}

void DrawPatternLines(GPUWidget* widget, const GLPoint* points, int count, bool strip, cTexture* pattern,
                      const QColor& tint)
{
    Functions* f = functions();
    if (!f || !points || count <= 0)
        return;
    bindOn(f, 0, pattern);
    // White and black tints both mean the pattern in its own colours. Multiplying by white would
    // change nothing, and by black would leave nothing to see.
    const bool plain = (tint.red() == 255 && tint.green() == 255 && tint.blue() == 255) ||
                       (tint.red() == 0 && tint.green() == 0 && tint.blue() == 0);
    if (plain) {
        setCombine(f, GL_REPLACE, TexColour, Unused, Unused, GL_REPLACE, TexAlpha);
    } else {
        setEnvColour(f, tint, clampedAlpha(tint));
        setCombine(f, GL_MODULATE, TexColour, ConstColour, Unused, GL_REPLACE, TexAlpha);
    }
    f->glMatrixMode(GL_TEXTURE);
    f->glLoadIdentity();
    // The animation sits in the texture matrix, so the coordinates below need not know of it. A
    // time of 2500 shifts the pattern by a quarter of its width, and at 10000 the shift starts
    // again from 0.
    f->glTranslatef(-float(widget->AnimationTime % 10000) / 10000.0f, 0.0f, 0.0f);
    const float pw = pattern && pattern->Width() ? float(pattern->Width()) : 1.0f;
    const float ph = pattern && pattern->Height() ? float(pattern->Height()) : 1.0f;
    f->glBegin(strip ? GL_LINE_STRIP : GL_LINES);
    for (int i = 0; i < count; ++i) {
        // Coordinates follow the position in the viewport, not the length along the line: x = 32
        // with a pattern 8 wide gives 4.
        texCoord(f, 0, points[i].x / pw, points[i].y / ph);
        f->glVertex2f(points[i].x + PixelCentre, points[i].y + PixelCentre);
    }
    f->glEnd();
    f->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glDisable(GL_TEXTURE_2D);
    // The reset must happen while the texture matrix is still the selected one, or later textured
    // drawing on this unit would stay shifted.
    f->glLoadIdentity();
    f->glMatrixMode(GL_MODELVIEW);
}

void DrawLinesInverted(GPUWidget* widget, const GLPoint* points, int count, bool strip, std::uint32_t stipple,
                       float width)
{
    Functions* f = functions();
    if (!f || !points || count <= 0 || (stipple & 0xFFFF) == 0)
        return;
    f->glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    applyStipple(f, stipple);
    f->glLineWidth(width);
    // Stipple and width stay set for all passes. The stipple count restarts at each glBegin, so
    // every pass touches the same pixels.
    thresholdInversion(f, widget, [&] { vertices(f, strip ? GL_LINE_STRIP : GL_LINES, points, count); });
    f->glLineWidth(1.0f);
    f->glDisable(GL_LINE_STIPPLE);
}

void FillQuad(GPUWidget* widget, const GLPoint quad[4], const QColor& colour)
{
    Functions* f = functions();
    const float alpha = clampedAlpha(colour);
    if (!f || alpha < Visible || !quad)
        return;
    setColour(f, colour, alpha);
    const bool blended = alpha < 1.0f;
    if (blended)
        blendOn(f);
    f->glBegin(GL_TRIANGLE_STRIP);
    // The same zigzag order as in drawStrip, from the outline order of the quad.
    for (int index : {0, 1, 3, 2})
        f->glVertex3f(quad[index].x, quad[index].y, widget->MaskDepth);
    f->glEnd();
    if (blended)
        blendOff(f);
}

void FillFan(GPUWidget* widget, GLPoint centre, const GLPoint* rim, int count, const QColor& colour)
{
    Functions* f = functions();
    const float alpha = clampedAlpha(colour);
    if (!f || alpha < Visible || !rim || count <= 0)
        return;
    setColour(f, colour, alpha);
    // Blending is used for opaque colours too, where it gives the plain colour.
    blendOn(f);
    f->glBegin(GL_TRIANGLE_FAN);
    f->glVertex3f(centre.x, centre.y, widget->MaskDepth);
    // The fan is not closed for the caller: n rim points give n - 1 triangles, so a full disc has
    // to repeat its first rim point at the end.
    for (int i = 0; i < count; ++i)
        f->glVertex3f(rim[i].x, rim[i].y, widget->MaskDepth);
    f->glEnd();
    blendOff(f);
}

// ---- depth masks

void BeginMask(GPUWidget* widget, bool clear, float clearDepth)
{
    Functions* f = functions();
    const OGL::Context* context = widget->CurrentContext;
    // Without a depth buffer nothing is set and the depth test stays off, so the depth settings
    // EndMask makes have no effect.
    if (!f || !context || context->Format.DepthBits <= 0)
        return;
    // Has to precede glClear, which obeys the depth mask; the previous EndMask left depth writes
    // off.
    f->glDepthMask(GL_TRUE);
    if (clear) {
        f->glClearDepth(clearDepth);
        f->glClear(GL_DEPTH_BUFFER_BIT | (context->Format.StencilBits > 0 ? GL_STENCIL_BUFFER_BIT : 0));
    }
    f->glEnable(GL_DEPTH_TEST);
    f->glDepthFunc(GL_NOTEQUAL);
    // No colour is written from here on, yet FillQuad and FillFan still refuse a transparent
    // colour, so mask shapes need one with visible alpha.
    f->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    // clearDepth counts even when clear is false, as it tells which kind of mask is being drawn.
    // For 0.0, FillQuad and FillFan move to z = -1 so that they write a depth other than 0.0.
    if (clearDepth == 0.0f)
        widget->MaskDepth = -1.0f;
}

void DrawMaskRects(GPUWidget* /*widget*/, const IRect* rects, int count)
{
    Functions* f = functions();
    if (!f || !rects || count <= 0)
        return;
    // The colour does not matter while colour writes are off. The rectangles lie at z = 0 whatever
    // MaskDepth is, so they mark areas as open to drawing.
    f->glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; ++i) {
        const IRect& r = rects[i];
        f->glBegin(GL_TRIANGLE_STRIP);
        f->glVertex3f(float(r.left), float(r.top), 0.0f);
        f->glVertex3f(float(r.right), float(r.top), 0.0f);
        f->glVertex3f(float(r.left), float(r.bottom), 0.0f);
        f->glVertex3f(float(r.right), float(r.bottom), 0.0f);
        f->glEnd();
    }
}

void EndMask(GPUWidget* widget)
{
    if (Functions* f = functions()) {
        // The depth test stays on until DepthTestOff, and with depth writes off the drawing that
        // follows cannot alter the mask.
        f->glDepthFunc(GL_EQUAL);
        f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        f->glDepthMask(GL_FALSE);
    }
    // Back to 0 so that FillQuad and FillFan draw at the depth the mask lets through.
    widget->MaskDepth = 0.0f;
}

void DepthTestOff(GPUWidget* /*widget*/)
{
    if (Functions* f = functions())
        f->glDisable(GL_DEPTH_TEST);
}

} // namespace Zenfa::GPU
