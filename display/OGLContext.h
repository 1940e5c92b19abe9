#pragma once
// The native OpenGL context of the image display and what it takes to create one: the buffer
// request, the pixel-format choice with its fall-backs, the context bound to one widget, the
// short-lived context that probes the video card, entry points by name, a screen's mode and the
// report that turns an OpenGL failure into a log line.
//
// The native layer is the toolkit's: a context is a QOpenGLContext (compatibility profile, so the
// fixed-function pipeline and the extension string stay available) drawing into the widget's own
// native window. Frames redraw only their damage, so every context draws into a framebuffer
// object that persists between frames and is copied to the window's back buffer when a frame is
// shown; the window's own buffers are never read.
//
// Everything here runs on the GUI thread; the GPU widget refuses other threads first.

#include "display/MonotoneCache.h"

#include <QString>
#include <QSurfaceFormat>

#include <cstdint>
#include <memory>
#include <vector>

class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QOpenGLFunctions_1_3;
class QRect;
class QWidget;
class QWindow;

namespace Zenfa::GPU {
class GPUCaps;
}

namespace OGL {

// The buffer format a widget asks for; after creation the colour, depth, stencil and
// double-buffer fields hold what was granted.
struct ContextFormat {
    std::int32_t Width = -1;     // negative: the screen's, taken at show
    std::int32_t Height = -1;    // negative: the screen's, taken at show
    std::int32_t ColorBits = -1; // negative: the screen's depth
    std::int32_t RedBits = 0;
    std::int32_t GreenBits = 0;
    std::int32_t BlueBits = 0;
    std::int32_t AlphaBits = 0;
    bool Windowed = true; // the drawable follows the widget's size; no swap synchronisation
    bool DoubleBuffer = true;
    bool SyncToVBlank = true;
    std::int32_t DepthBits = 24;  // -1: chosen from the colour depth
    std::int32_t StencilBits = 0; // -1: none
};

// What a screen offers; the first seven fields line up with those of ContextFormat.
struct ScreenMode {
    std::int32_t Width = -1;
    std::int32_t Height = -1;
    std::int32_t ColorBpp = -1;
    std::int32_t Red = 0;
    std::int32_t Green = 0;
    std::int32_t Blue = 0;
    std::int32_t Alpha = 0;
};

// Codes of the pixel-format attribute list.
enum PixelFormatAttribute : std::int32_t {
    PFADoubleBuffer = 5,
    PFAColorSize = 8,
    PFAAlphaSize = 11,
    PFADepthSize = 12,
    PFAStencilSize = 13,
    PFANoRecovery = 72,
    PFABackingStore = 76,
};

// A chosen pixel format: the attribute list (ended by 0) and the surface format it asks for.
struct PixelFormat {
    std::vector<std::int32_t> Attributes;
    QSurfaceFormat Surface;
};

using ProcAddress = void (*)();

class Context;

// The address of an OpenGL entry point in the current context's driver, or null (also when no
// context is current).
ProcAddress GetProcAddress(const char* name);
// The fixed-function entry points of the current context, or null when no context is current.
QOpenGLFunctions_1_3* CurrentFunctions();

// Logs an OpenGL failure (critical, default category) with the pending OpenGL error; a probed
// record also gets the text as its error text and names the video card.
void ReportError(Zenfa::GPU::GPUCaps* caps, const QString& message);
// The text ReportError logs, for a given pending error code (0 = none).
QString ErrorReportText(const Zenfa::GPU::GPUCaps* caps, const QString& message, unsigned glError);

// The screen a number names: -1 is the primary screen silently; any other number outside
// 0..screenCount-1 is logged and replaced by the primary screen.
int ResolveScreenNumber(int screenNum, int screenCount, int primary);
// The mode of a screen with this geometry and depth; an unknown depth is logged with screenNum.
ScreenMode ScreenModeFor(const QRect& geometry, int depth, int screenNum);
ScreenMode GetScreenMode(int screenNum);

// Resolves the depth (-1: by colour depth) and stencil (-1: none) requests and lowers requests
// the colour depth cannot carry, with a warning each.
void NormalizeBufferDepths(ContextFormat& format);
// Raises the colour depth to at least 16, normalises the buffer depths and returns the attribute
// list that asks for the format, ended by 0.
std::vector<std::int32_t> PixelFormatAttributes(ContextFormat& format);
// The surface format an attribute list asks for; false when the list cannot be met (a negative
// size, no colour size or no terminating 0).
bool SurfaceFormatFromAttributes(const std::vector<std::int32_t>& attributes, QSurfaceFormat& out);
// The pixel format for the context's request (the request is changed in place), or null.
std::unique_ptr<PixelFormat> CreatePixelFormat(Context& context);
// Copies what a created context grants into the format: double buffering, colour, depth,
// stencil and alpha bits, and red, green, blue as (colour - alpha) / 3.
void ReadGrantedFormat(ContextFormat& format, const QSurfaceFormat& granted);
// 0 when windowed, else 1 with SyncToVBlank and 0 without.
int SwapInterval(const ContextFormat& format);
// Gives the context its native context; false, with the failure reported, when it cannot.
bool Create(Context& context);

// A context with the default format made current for the duration of a scope; used only to probe
// the video card of a screen.
class TempContext {
public:
    explicit TempContext(int screenNum);
    ~TempContext();
    TempContext(const TempContext&) = delete;
    TempContext& operator=(const TempContext&) = delete;

    // Null when no context could be made.
    QOpenGLContext* NativeContext() const { return native.get(); }

private:
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLContext> native;
};

// One OpenGL context bound to one widget; lives while the widget is shown.
class Context {
public:
    Context(const ContextFormat& format, QWidget* widget);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    // The raw make-current and clear-current of this context; other code goes through the
    // context stack (OGL::MakeCurrent, OGL::DoneCurrent).
    void MakeCurrent();
    void DoneCurrent();
    // Shows the frame drawn so far.
    void Present();
    // Detaches the widget's window; drawing goes nowhere until the next make-current on a
    // visible widget.
    void ClearDrawable();
    void MarkNeedsUpdate() { NeedsUpdate = true; }
    void SetSize(int width, int height);
    bool BeginPaint();
    void EndPaint(bool present);
    // Releases the context's own textures unless only VRAM objects of other owners are meant.
    void Cleanup(bool onlyVRAM_Objects);
    void MarkReleased() { Released = true; }

    // The framebuffer object that keeps the frame between frames; null until the first
    // make-current on a drawable.
    QOpenGLFramebufferObject* BackingStore() const { return backingStore.get(); }

    std::int32_t ResetPending = 2; // non-zero: the next frame resets the OpenGL state first
    ContextFormat Format;
    QWidget* Widget = nullptr; // not owned
    bool Painting = false;
    std::unique_ptr<QOpenGLContext> NativeContext;
    bool Released = false;
    bool NeedsUpdate = true;
    Zenfa::GPU::MonotoneCache MonotoneCache;

private:
    friend bool Create(Context&);

    // The widget's native window when it may be drawn to, else null.
    QWindow* drawableWindow() const;
    // Follows the drawable's size with the backing framebuffer, keeping what it held.
    void updateBackingStore();
    void attach();

    QWindow* attached = nullptr; // the window made current last; null while detached
    std::unique_ptr<QOffscreenSurface> detachedSurface;
    std::unique_ptr<QOpenGLFramebufferObject> backingStore;
};

} // namespace OGL
