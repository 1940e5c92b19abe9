#include "display/ShaderWarmUp.h"

#include "display/GPUCaps.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_1_3>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace Zenfa::GPU {

namespace {

using Functions = QOpenGLFunctions_1_3;

constexpr int kSide = 64;         // the framebuffer's side; sizes are not part of a pipeline
constexpr int kPatternSide = 256; // the background pattern's side (MakeCheckerTexture)
constexpr int kTileSide = 128;    // a tile of the texture grid
constexpr int kExitWaitMs = 2000;

struct WarmUp {
    std::unique_ptr<QOffscreenSurface> surface; // made and destroyed on the GUI thread
    std::thread thread;
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;             // under lock
    std::atomic<bool> stop{false}; // the application is ending: no further sequence starts
};

WarmUp* s_warmUp = nullptr; // GUI thread only

// The view's texture: a power-of-two BGRA texture of the upload's format, one level, the wrap
// and filters the view gives it (Texture.cpp's upload).
GLuint makeTexture(Functions* f, int side, GLint wrap, GLint minFilter)
{
    GLint internalFormat = 0;
    GLenum pixelFormat = 0;
    GLenum type = 0;
    int bpp = 0;
    TextureFormatInfo(TF_32BGRA, internalFormat, pixelFormat, type, bpp);
    GLuint name = 0;
    f->glGenTextures(1, &name);
    f->glBindTexture(GL_TEXTURE_2D, name);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    f->glPixelStorei(GL_UNPACK_ALIGNMENT, bpp);
    const std::vector<std::uint8_t> zeros(std::size_t(side) * side * bpp, 0);
    f->glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, side, side, 0, pixelFormat, type, zeros.data());
    return name;
}

void combine(Functions* f, GLint rgbFunction, const GLint rgb[6], GLint alphaFunction, const GLint alpha[6])
{
    f->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    f->glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, rgbFunction);
    f->glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, alphaFunction);
    const GLenum rgbNames[6] = {GL_SOURCE0_RGB,  GL_OPERAND0_RGB, GL_SOURCE1_RGB,
                                GL_OPERAND1_RGB, GL_SOURCE2_RGB,  GL_OPERAND2_RGB};
    const GLenum alphaNames[6] = {GL_SOURCE0_ALPHA,  GL_OPERAND0_ALPHA, GL_SOURCE1_ALPHA,
                                  GL_OPERAND1_ALPHA, GL_SOURCE2_ALPHA,  GL_OPERAND2_ALPHA};
    for (int i = 0; i < 6; ++i) {
        f->glTexEnvi(GL_TEXTURE_ENV, rgbNames[i], rgb[i]);
        f->glTexEnvi(GL_TEXTURE_ENV, alphaNames[i], alpha[i]);
    }
    f->glTexEnvf(GL_TEXTURE_ENV, GL_RGB_SCALE, 1.0f);
    f->glTexEnvf(GL_TEXTURE_ENV, GL_ALPHA_SCALE, 1.0f);
}

// The pattern shown as it is, colour and alpha.
void patternEnvironment(Functions* f)
{
    const GLint rgb[6] = {GL_TEXTURE, GL_SRC_COLOR, GL_PREVIOUS, GL_SRC_COLOR, GL_PREVIOUS, GL_SRC_COLOR};
    const GLint alpha[6] = {GL_TEXTURE, GL_SRC_ALPHA, GL_PREVIOUS, GL_SRC_ALPHA, GL_PREVIOUS, GL_SRC_ALPHA};
    combine(f, GL_REPLACE, rgb, GL_REPLACE, alpha);
}

void unitOff(Functions* f, int unit)
{
    f->glActiveTexture(GLenum(GL_TEXTURE0 + unit));
    f->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    f->glBindTexture(GL_TEXTURE_2D, 0);
    f->glDisable(GL_TEXTURE_2D);
}

// The base image: the pattern on unit 0, the tile over it by its alpha on unit 1.
void baseImage(Functions* f, GLuint pattern, GLuint tile)
{
    f->glActiveTexture(GL_TEXTURE0);
    f->glEnable(GL_TEXTURE_2D);
    f->glBindTexture(GL_TEXTURE_2D, pattern);
    patternEnvironment(f);
    f->glActiveTexture(GL_TEXTURE1);
    f->glEnable(GL_TEXTURE_2D);
    f->glBindTexture(GL_TEXTURE_2D, tile);
    const GLint rgb[6] = {GL_TEXTURE, GL_SRC_COLOR, GL_PREVIOUS, GL_SRC_COLOR, GL_TEXTURE, GL_SRC_ALPHA};
    const GLint alpha[6] = {GL_PREVIOUS, GL_SRC_ALPHA, GL_PREVIOUS, GL_SRC_ALPHA, GL_PREVIOUS, GL_SRC_ALPHA};
    combine(f, GL_INTERPOLATE, rgb, GL_REPLACE, alpha);
    f->glBegin(GL_TRIANGLE_STRIP);
    const float corners[4][2] = {{0, 0}, {32, 0}, {0, 32}, {32, 32}};
    for (const auto& c : corners) {
        f->glMultiTexCoord2f(GL_TEXTURE0, c[0] / kPatternSide, c[1] / kPatternSide);
        f->glMultiTexCoord2f(GL_TEXTURE1, c[0] / kTileSide, c[1] / kTileSide);
        f->glVertex2f(c[0], c[1]);
    }
    f->glEnd();
    unitOff(f, 1);
    unitOff(f, 0);
}

// A plain line strip in an opaque colour (the image's frame, outlines).
void plainLines(Functions* f)
{
    f->glColor4f(0.0f, 0.0f, 0.0f, 1.0f);
    f->glLineWidth(1.0f);
    f->glBegin(GL_LINE_STRIP);
    const float points[3][2] = {{0.375f, 0.375f}, {20.375f, 0.375f}, {20.375f, 20.375f}};
    for (const auto& p : points)
        f->glVertex2f(p[0], p[1]);
    f->glEnd();
}

// Lines textured with the moving pattern (the selection's outline).
void patternLines(Functions* f, GLuint pattern)
{
    f->glActiveTexture(GL_TEXTURE0);
    f->glEnable(GL_TEXTURE_2D);
    f->glBindTexture(GL_TEXTURE_2D, pattern);
    patternEnvironment(f);
    f->glMatrixMode(GL_TEXTURE);
    f->glLoadIdentity();
    f->glTranslatef(-0.5f, 0.0f, 0.0f);
    f->glBegin(GL_LINE_STRIP);
    const float points[3][2] = {{2.0f, 2.0f}, {30.0f, 2.0f}, {30.0f, 30.0f}};
    for (const auto& p : points) {
        f->glMultiTexCoord2f(GL_TEXTURE0, p[0] / kPatternSide, p[1] / kPatternSide);
        f->glVertex2f(p[0] + 0.375f, p[1] + 0.375f);
    }
    f->glEnd();
    unitOff(f, 0);
    f->glLoadIdentity();
    f->glMatrixMode(GL_MODELVIEW);
}

// A quad with a depth, blended (the shading outside the navigator's frame) or opaque.
void quad(Functions* f, bool blended)
{
    f->glColor4f(0.2f, 0.2f, 0.2f, blended ? 0.5f : 1.0f);
    if (blended) {
        f->glEnable(GL_ALPHA_TEST);
        f->glEnable(GL_BLEND);
        f->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    f->glBegin(GL_TRIANGLE_STRIP);
    const float corners[4][2] = {{4, 4}, {28, 4}, {4, 28}, {28, 28}};
    for (const auto& c : corners)
        f->glVertex3f(c[0], c[1], 0.0f);
    f->glEnd();
    if (blended) {
        f->glDisable(GL_BLEND);
        f->glBlendFunc(GL_ONE, GL_ZERO);
        f->glDisable(GL_ALPHA_TEST);
    }
}

// The depth mask's rectangles: depth written where they lie, colour untouched. The test that
// follows draws only where the depth equals the mask's.
void depthMask(Functions* f)
{
    f->glDepthMask(GL_TRUE);
    f->glClearDepth(1.0);
    f->glClear(GL_DEPTH_BUFFER_BIT);
    f->glEnable(GL_DEPTH_TEST);
    f->glDepthFunc(GL_NOTEQUAL);
    f->glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    f->glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    f->glBegin(GL_TRIANGLE_STRIP);
    const float corners[4][2] = {{0, 0}, {kSide, 0}, {0, kSide}, {kSide, kSide}};
    for (const auto& c : corners)
        f->glVertex3f(c[0], c[1], 0.0f);
    f->glEnd();
    f->glDepthFunc(GL_EQUAL);
    f->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    f->glDepthMask(GL_FALSE);
}

// The state a view's context starts its first frame with (GPUWidget's reset), the current colour
// included: the driver's immediate mode keeps every attribute set since the context began in
// the layout of the vertices that follow, and the layout is part of the compiled pipeline.
void resetState(Functions* f)
{
    for (GLenum capability : {GL_CULL_FACE, GL_COLOR_MATERIAL, GL_LIGHTING, GL_STENCIL_TEST, GL_DEPTH_TEST,
                              GL_ALPHA_TEST, GL_BLEND})
        f->glDisable(capability);
    f->glShadeModel(GL_FLAT);
    f->glDepthMask(GL_FALSE);
    f->glDepthFunc(GL_LEQUAL);
    f->glAlphaFunc(GL_GREATER, 0.0f);
    f->glBlendFunc(GL_ONE, GL_ZERO);
    for (int unit : {1, 0})
        unitOff(f, unit);
    f->glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    f->glViewport(0, 0, kSide, kSide);
    f->glMatrixMode(GL_PROJECTION);
    f->glLoadIdentity();
    f->glOrtho(0, kSide, kSide, 0, 0, 1);
    f->glMatrixMode(GL_MODELVIEW);
    f->glLoadIdentity();
    f->glClearColor(0, 0, 0, 0);
    f->glClear(GL_COLOR_BUFFER_BIT);
}

// Frames after the first draw only their damage, scissored to it.
void scissored(Functions* f, bool on)
{
    if (on) {
        f->glEnable(GL_SCISSOR_TEST);
        f->glScissor(0, 0, kSide / 2, kSide / 2);
    } else {
        f->glDisable(GL_SCISSOR_TEST);
    }
}

// The background cleared around a smaller image or in a frame's damage: a clear with the
// scissor on, which the driver draws as a quad of its own.
void scissoredClear(Functions* f)
{
    scissored(f, true);
    f->glClear(GL_COLOR_BUFFER_BIT);
    scissored(f, false);
}

struct Textures {
    GLuint pattern = 0, nearestTile = 0, linearTile = 0;
};

// The sequences follow the views' first frames from a fresh context, the draws each view's
// first picture needs first. The image view shows its tiles at first sight (nearest).
void imageViewFirstFrame(Functions* f, const Textures& t)
{
    baseImage(f, t.pattern, t.nearestTile);
}

// A small view of the whole image inside its frame, drawn through a depth mask, with the shading
// around the visible part; its next frame starts with the frame's lines again.
void maskedViewFrames(Functions* f, const Textures& t)
{
    scissoredClear(f);
    plainLines(f);
    scissored(f, true);
    depthMask(f);
    baseImage(f, t.pattern, t.linearTile);
    quad(f, true);
    plainLines(f);
    scissored(f, false);
    f->glDisable(GL_DEPTH_TEST);
    plainLines(f);
}

// The image view's next frames: the image's frame, the refined tiles and the selection's
// outline.
void imageViewFrames(Functions* f, const Textures& t)
{
    baseImage(f, t.pattern, t.nearestTile);
    scissoredClear(f);
    plainLines(f);
    scissored(f, true);
    baseImage(f, t.pattern, t.linearTile);
    patternLines(f, t.pattern);
    scissored(f, false);
}

// The masked view again, in a context that drew the image view's frames before.
void maskedViewAfterImage(Functions* f, const Textures& t)
{
    imageViewFrames(f, t);
    maskedViewFrames(f, t);
}

// Each sequence in a context of its own, so that each starts from a fresh context's vertex
// layout as a view's does.
void runSequence(QOffscreenSurface* surface, const QSurfaceFormat& format,
                 void (*sequence)(Functions*, const Textures&))
{
    QOpenGLContext context;
    context.setFormat(format);
    if (!context.create() || !context.makeCurrent(surface))
        return;
    if (Functions* f = context.versionFunctions<Functions>()) {
        QOpenGLFramebufferObject target(QSize(kSide, kSide), QOpenGLFramebufferObject::CombinedDepthStencil);
        if (target.isValid() && target.bind()) {
            resetState(f);
            Textures t;
            t.pattern = makeTexture(f, kPatternSide, GL_REPEAT, GL_NEAREST);
            t.nearestTile = makeTexture(f, kTileSide, GL_CLAMP_TO_EDGE, GL_NEAREST);
            t.linearTile = makeTexture(f, kTileSide, GL_CLAMP_TO_EDGE, GL_LINEAR);
            f->glBindTexture(GL_TEXTURE_2D, 0);
            sequence(f, t);
            f->glFinish();
            const GLuint names[3] = {t.pattern, t.nearestTile, t.linearTile};
            f->glDeleteTextures(3, names);
        }
    }
    context.doneCurrent();
}

void run(QOffscreenSurface* surface, const QSurfaceFormat& format, const std::atomic<bool>& stop)
{
    for (auto sequence : {imageViewFirstFrame, maskedViewFrames, imageViewFrames, maskedViewAfterImage}) {
        if (stop.load(std::memory_order_relaxed))
            return;
        runSequence(surface, format, sequence);
    }
}

// The compiled pipelines reach the view only through the driver's disk cache: contexts that share
// nothing share no compiled state. Without the cache (Mesa's switch, which the GL tests set) there
// is nothing to warm; neither on the platforms that show no windows.
bool worthWarming()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    const QByteArray cacheOff = qgetenv("MESA_SHADER_CACHE_DISABLE").trimmed().toLower();
    return cacheOff != "1" && cacheOff != "true" && cacheOff != "yes";
}

// A warm-up still running at exit ends after its current sequence, well within the bound.
void waitAtExit()
{
    if (s_warmUp)
        s_warmUp->stop.store(true, std::memory_order_relaxed);
    WaitShaderWarmUp(kExitWaitMs);
}

} // namespace

bool StartShaderWarmUp()
{
    static bool started = false;
    if (started || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return false;
    started = true;
    if (!worthWarming() || !QOpenGLContext::supportsThreadedOpenGL())
        return false;
    // The view's request: never a core profile, which has no fixed-function pipeline.
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(format);
    surface->create();
    if (!surface->isValid())
        return false;
    auto* warmUp = new WarmUp;
    warmUp->surface = std::move(surface);
    QOffscreenSurface* target = warmUp->surface.get();
    warmUp->thread = std::thread([warmUp, target, format] {
        // Below the interface thread and the load: on a busy processor the warm-up waits, and the
        // window's first frame and the document's load do not. The nice value is the thread's own
        // on Linux; a refusal leaves the warm-up at the normal priority.
        (void)setpriority(PRIO_PROCESS, 0, 10);
        run(target, format, warmUp->stop);
        std::lock_guard<std::mutex> guard(warmUp->lock);
        warmUp->done = true;
        warmUp->ended.notify_all();
    });
    s_warmUp = warmUp;
    qAddPostRoutine(waitAtExit);
    return true;
}

bool WaitShaderWarmUp(int ms)
{
    WarmUp* warmUp = s_warmUp;
    if (!warmUp)
        return true;
    {
        std::unique_lock<std::mutex> guard(warmUp->lock);
        if (!warmUp->ended.wait_for(guard, std::chrono::milliseconds(std::max(0, ms)),
                                    [warmUp] { return warmUp->done; }))
            return false;
    }
    warmUp->thread.join();
    warmUp->surface.reset();
    delete warmUp;
    s_warmUp = nullptr;
    return true;
}

} // namespace Zenfa::GPU
