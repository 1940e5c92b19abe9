/*
 * Sets up OpenGL contexts for widgets and draws their frames into a framebuffer object that is
 * copied to the window only on presentation. Create turns the wished format into an attribute
 * list, that list into a surface format, and writes back what the driver granted. MakeCurrent then
 * picks the window or an offscreen surface, resizes the framebuffer if asked and binds it, so it
 * has to come before any drawing. Present copies the framebuffer to the window and swaps. Create
 * and the destructor take the current context away for a moment and return it to the top of the
 * context stack.
 */
#include "display/OGLContext.h"

#include "display/ContextStack.h"
#include "display/DisplayLog.h"
#include "display/GPUCaps.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLFunctions_1_3>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace OGL {

using Zenfa::GPU::dataViewLog;

// Null without a current context, and also when that context cannot provide the 1.3 functions, so
// callers have to test the result.
QOpenGLFunctions_1_3* CurrentFunctions()
{
    QOpenGLContext* current = QOpenGLContext::currentContext();
    return current ? current->versionFunctions<QOpenGLFunctions_1_3>() : nullptr;
}

// The address is looked up in the current context, so it should be used with that context rather
// than kept for another one.
ProcAddress GetProcAddress(const char* name)
{
    QOpenGLContext* current = QOpenGLContext::currentContext();
    if (!current || !name)
        return nullptr;
    return current->getProcAddress(name);
}

// With message "X" and error 1282 the first line reads "ERROR: X[ 0x502 ]"; error 0 drops the
// bracket. The card line is added only when the record's State is at least 1. The strings go into
// one arg call, so a percent sign in the message is not taken for a placeholder.
QString ErrorReportText(const Zenfa::GPU::GPUCaps* caps, const QString& message, unsigned glError)
{
    const QString errorPart = glError ? QStringLiteral("[ 0x%1 ]").arg(glError, 0, 16) : QString();
    if (!caps || caps->State < 1)
        return QStringLiteral("ERROR: %1%2\n").arg(message, errorPart);
    return QStringLiteral("ERROR: %1%2\nVideocard: %3 ( %4 : %5 )\n")
        .arg(message, errorPart, caps->Vendor, caps->Renderer, caps->Version);
}

void ReportError(Zenfa::GPU::GPUCaps* caps, const QString& message)
{
    // glGetError also resets the flag it returns, so a caller that needs the code itself must read
    // it before reporting. Without a current context there is nothing to ask and the code stays 0.
    unsigned error = 0;
    if (QOpenGLContext* current = QOpenGLContext::currentContext())
        error = current->functions()->glGetError();
    const QString text = ErrorReportText(caps, message, error);
    // Passing the present State back records the text without changing how the card was judged.
    if (caps && caps->State >= 1)
        caps->SetError(text, caps->State);
    qCritical("%s", text.toLocal8Bit().constData());
}

// With two screens and primary 0, -1 gives 0 silently, 1 stays 1, and 2 gives 0 with a log entry.
// The result is a valid index only if primary is one, so callers exclude an empty screen list
// first.
int ResolveScreenNumber(int screenNum, int screenCount, int primary)
{
    if (screenNum == -1)
        return primary;
    if (screenNum < 0 || screenNum >= screenCount) {
        qCCritical(dataViewLog(), "Invalid screenNum: %d, switch to parimary screenNum\n", screenNum);
        return primary;
    }
    return screenNum;
}

ScreenMode ScreenModeFor(const QRect& geometry, int depth, int screenNum)
{
    ScreenMode mode;
    // QRect's right and bottom are inclusive.
    mode.Width = geometry.right() - geometry.left() + 1;
    // For a screen from row 0 to row 1079 this gives 1080.
    mode.Height = geometry.bottom() - geometry.top() + 1;
    mode.ColorBpp = depth;
    // Any other depth, such as 30, is logged; Width, Height and ColorBpp are still filled in,
    // while the channel sizes keep their defaults.
    switch (depth) {
    case 32:
        mode.Red = mode.Green = mode.Blue = mode.Alpha = 8;
        break;
    case 24:
        mode.Red = mode.Green = mode.Blue = 8;
        break;
    case 16:
        mode.Red = 5;
        mode.Green = 6;
        mode.Blue = 5;
        break;
    default:
        qCCritical(dataViewLog(), "Invalid ColorBpp:%d for screenNum: %d\n", depth, screenNum);
        break;
    }
    return mode;
}

namespace {

int primaryScreenIndex(const QList<QScreen*>& screens)
{
    // indexOf gives -1 when the primary screen is not in the list. Falling back to 0 needs a list
    // with at least one screen, which both callers check.
    const int index = screens.indexOf(QGuiApplication::primaryScreen());
    return index < 0 ? 0 : index;
}

} // namespace

ScreenMode GetScreenMode(int screenNum)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.isEmpty())
        return ScreenMode{};
    const int used = ResolveScreenNumber(screenNum, screens.size(), primaryScreenIndex(screens));
    QScreen* screen = screens.at(used);
    return ScreenModeFor(screen->geometry(), screen->depth(), used);
}

// Works in place, with -1 meaning "choose for me". Those values are replaced first so that the
// limits below see real numbers: 32-bit colour gets 24 depth bits, 16-bit colour gets 16. An
// explicit 24 with 16-bit colour is lowered to 16, and a stencil of 16 to 8.
void NormalizeBufferDepths(ContextFormat& format)
{
    if (format.DepthBits == -1)
        format.DepthBits = format.ColorBits >= 24 ? 24 : 16;
    if (format.StencilBits == -1)
        format.StencilBits = 0;
    if (format.DepthBits >= 17 && format.ColorBits < 24) {
        qCWarning(dataViewLog(), "Change Z-Buffer from %d to %d depth\n", format.DepthBits, 16);
        format.DepthBits = 16;
    }
    if (format.StencilBits >= 9) {
        qCWarning(dataViewLog(), "Change S-Buffer from %d to %d depth\n", format.StencilBits, 8);
        format.StencilBits = 8;
    }
}

std::vector<std::int32_t> PixelFormatAttributes(ContextFormat& format)
{
    // Colour is raised before the depths are settled, because the depth depends on it.
    if (format.ColorBits < 16)
        format.ColorBits = 16;
    NormalizeBufferDepths(format);
    // The list is codes, some followed by a value, closed by 0. For 32-bit colour, double
    // buffering and both depths at -1 it holds PFABackingStore, PFANoRecovery, PFAColorSize, 32,
    // PFADoubleBuffer, PFADepthSize, 24, 0; a stencil of 0 is left out altogether.
    std::vector<std::int32_t> list{PFABackingStore, PFANoRecovery, PFAColorSize, format.ColorBits};
    if (format.DoubleBuffer)
        list.push_back(PFADoubleBuffer);
    if (format.StencilBits != 0) {
        list.push_back(PFAStencilSize);
        list.push_back(format.StencilBits);
    }
    if (format.DepthBits != 0) {
        list.push_back(PFADepthSize);
        list.push_back(format.DepthBits);
    }
    list.push_back(0);
    return list;
}

// Writes out only on success. An unknown code, a missing or negative value, no closing 0 or no
// colour size makes it return false and leaves out untouched.
bool SurfaceFormatFromAttributes(const std::vector<std::int32_t>& attributes, QSurfaceFormat& out)
{
    QSurfaceFormat format;
    // Never a core profile: there the extension string is null and the fixed-function pipeline
    // is gone.
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    // QSurfaceFormat starts with these settings unspecified; setting them here makes an absent
    // code mean "none" instead of leaving the choice to the platform.
    format.setSwapBehavior(QSurfaceFormat::SingleBuffer);
    format.setDepthBufferSize(0);
    format.setStencilBufferSize(0);
    bool colour = false;
    bool terminated = false;
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const std::int32_t code = attributes[i];
        if (code == 0) {
            terminated = true;
            break;
        }
        switch (code) {
        case PFABackingStore:
        case PFANoRecovery:
            // The backing framebuffer keeps every frame; there is no software fall-back to refuse.
            break;
        case PFADoubleBuffer:
            format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
            break;
        case PFAColorSize:
        case PFAAlphaSize:
        case PFADepthSize:
        case PFAStencilSize: {
            if (i + 1 >= attributes.size() || attributes[i + 1] < 0)
                return false;
            // Stepping over the value here keeps a size of 0 from being read as the end of the
            // list.
            const std::int32_t value = attributes[++i];
            if (code == PFAColorSize) {
                colour = true;
                // 16-bit colour is 5, 6, 5; deeper requests are 8 bits a channel, 32 with alpha.
                const int channel = value >= 24 ? 8 : (value > 0 ? 5 : 0);
                format.setRedBufferSize(channel);
                format.setGreenBufferSize(value >= 24 ? 8 : (value > 0 ? 6 : 0));
                format.setBlueBufferSize(channel);
                format.setAlphaBufferSize(value >= 32 ? 8 : 0);
            } else if (code == PFAAlphaSize) {
                // Replaces the alpha that the colour size implied, so this code takes effect only
                // when it comes after PFAColorSize.
                format.setAlphaBufferSize(value);
            } else if (code == PFADepthSize) {
                format.setDepthBufferSize(value);
            } else {
                format.setStencilBufferSize(value);
            }
            break;
        }
        default:
            return false;
        }
    }
    if (!terminated || !colour)
        return false;
    out = format;
    return true;
}

std::unique_ptr<PixelFormat> CreatePixelFormat(Context& context)
{
    auto pixelFormat = std::make_unique<PixelFormat>();
    // This also corrects context.Format itself, so the error text in Create shows the adjusted
    // sizes, not the ones first asked for.
    pixelFormat->Attributes = PixelFormatAttributes(context.Format);
    if (!SurfaceFormatFromAttributes(pixelFormat->Attributes, pixelFormat->Surface))
        return nullptr;
    return pixelFormat;
}

// A size the platform left unspecified is -1 and counts as 0. Four channels of 8 give ColorBits 32
// and AlphaBits 8, and (32 - 8) / 3 = 8 for each colour.
void ReadGrantedFormat(ContextFormat& format, const QSurfaceFormat& granted)
{
    format.DoubleBuffer = granted.swapBehavior() != QSurfaceFormat::SingleBuffer;
    const int alpha = std::max(granted.alphaBufferSize(), 0);
    format.ColorBits = std::max(granted.redBufferSize(), 0) + std::max(granted.greenBufferSize(), 0) +
                       std::max(granted.blueBufferSize(), 0) + alpha;
    format.DepthBits = std::max(granted.depthBufferSize(), 0);
    format.StencilBits = std::max(granted.stencilBufferSize(), 0);
    format.AlphaBits = alpha;
    format.RedBits = format.GreenBits = format.BlueBits = (format.ColorBits - format.AlphaBits) / 3;
}

// A windowed context does not wait for the vertical blank, whatever SyncToVBlank says.
int SwapInterval(const ContextFormat& format)
{
    if (format.Windowed)
        return 0;
    return format.SyncToVBlank ? 1 : 0;
}

namespace {

// The capability record of the widget's screen: the primary screen when the desktop has one
// screen, otherwise the screen that shows the widget.
Zenfa::GPU::GPUCaps* capsOfWidget(const QWidget* widget)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() <= 1 || !widget)
        return Zenfa::GPU::GetCapsForScreen(-1);
    const int index = screens.indexOf(widget->screen());
    return Zenfa::GPU::GetCapsForScreen(index < 0 ? -1 : index);
}

// The widget's native window, made an OpenGL surface. The window is not recreated: that would
// hide the widget in the middle of its show. The window system's visuals all carry OpenGL here,
// and the frame itself lives in the context's framebuffer object, so only the surface type
// changes; Create checks that the context can draw to the window.
QWindow* prepareWindow(QWidget* widget)
{
    if (!widget)
        return nullptr;
    // Called for its side effect: winId creates the native window, without which windowHandle can
    // be null.
    widget->winId();
    QWindow* window = widget->windowHandle();
    if (window && window->surfaceType() != QSurface::OpenGLSurface)
        window->setSurfaceType(QSurface::OpenGLSurface);
    return window;
}

} // namespace

// The native context and its offscreen surface stay local until every check has passed, so on
// failure they are destroyed here and the Context gets neither. A context without a widget skips
// the window test and can still succeed.
bool Create(Context& context)
{
    std::unique_ptr<PixelFormat> pixelFormat = CreatePixelFormat(context);
    if (!pixelFormat) {
        ReportError(capsOfWidget(context.Widget),
                    QStringLiteral("OGL::Create, Unsupported PixelFormat( [%1] %2:%3_%4 )")
                        .arg(0)
                        .arg(context.Format.ColorBits)
                        .arg(context.Format.DepthBits)
                        .arg(context.Format.StencilBits));
        return false;
    }
    QSurfaceFormat surface = pixelFormat->Surface;
    surface.setSwapInterval(SwapInterval(context.Format));
    QWindow* window = prepareWindow(context.Widget);

    auto native = std::make_unique<QOpenGLContext>();
    native->setFormat(surface);
    auto detached = std::make_unique<QOffscreenSurface>();
    detached->setFormat(surface);
    detached->create();
    bool usable = native->create() && detached->isValid();
    if (usable && window) {
        // A trial run: a context can be created and still be unable to draw to this window, and
        // that would otherwise show only at the first frame.
        usable = native->makeCurrent(window);
        // Give the current context back to whoever holds the stack's top.
        if (Context* top = CurrentContext())
            top->MakeCurrent();
        else
            native->doneCurrent();
    }
    if (!usable) {
        ReportError(capsOfWidget(context.Widget), QStringLiteral("Can't OGL::CreateContext->CreateContext"));
        return false;
    }
    // The driver may grant other sizes than requested, so Format describes the real context from
    // here on.
    ReadGrantedFormat(context.Format, native->format());
    context.NativeContext = std::move(native);
    context.detachedSurface = std::move(detached);
    return true;
}

// On success the new context stays current for the life of this object. On failure both members
// remain empty, which the destructor relies on.
TempContext::TempContext(int screenNum)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* screen = nullptr;
    if (!screens.isEmpty())
        screen = screens.at(ResolveScreenNumber(screenNum, screens.size(), primaryScreenIndex(screens)));
    Zenfa::GPU::GPUCaps* caps = Zenfa::GPU::GetCapsForScreen(screenNum);

    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    auto offscreen = std::make_unique<QOffscreenSurface>(screen);
    offscreen->setFormat(format);
    offscreen->create();
    if (!offscreen->isValid()) {
        ReportError(caps, QStringLiteral("Can't OGL::TempContext->aglChoosePixelFormat"));
        return;
    }
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (screen)
        context->setScreen(screen);
    if (!context->create() || !context->makeCurrent(offscreen.get())) {
        ReportError(caps, QStringLiteral("Can't OGL::TempContext->aglCreateContext"));
        return;
    }
    surface = std::move(offscreen);
    native = std::move(context);
}

TempContext::~TempContext()
{
    if (native) {
        // The context is released and destroyed before its surface, which is a member and goes
        // after this body.
        native->doneCurrent();
        native.reset();
    }
}

Context::Context(const ContextFormat& format, QWidget* widget) : Format(format), Widget(widget)
{
    MonotoneCache.Init();
}

Context::~Context()
{
    // Set first, so that from here on no window is picked as a drawable and Present does nothing.
    Released = true;
    if (!NativeContext) {
        OGL::Forget(this);
        return;
    }
    // The cached textures should have been released by Cleanup(false) while this context was
    // current; here they are only reported.
    if (!MonotoneCache.IsEmpty())
        qCritical("MonotoneCache has texture object\n");
    // One level off the stack, as its pop does, when this context is on top.
    const auto& entries = ContextStackEntries();
    if (!entries.empty() && entries.back().context == this)
        OGL::DoneCurrent(this);
    // The backing framebuffer belongs to this context: free it while it is current, then give the
    // current context back to whoever holds the stack's top.
    if (backingStore && detachedSurface && NativeContext->makeCurrent(detachedSurface.get())) {
        backingStore.reset();
        NativeContext->doneCurrent();
    }
    // Covers the case where the context could not be made current above. The framebuffer still has
    // to go before the context, and the context before its surface.
    backingStore.reset();
    NativeContext.reset();
    detachedSurface.reset();
    // Levels left below the top or nested on it would name a context that no longer exists.
    OGL::Forget(this);
    if (Context* top = CurrentContext())
        top->MakeCurrent();
}

QWindow* Context::drawableWindow() const
{
    if (Released || !Widget || !Widget->isVisible())
        return nullptr;
    // internalWinId only looks, whereas winId would create a native window as a side effect of
    // this test.
    if (!Widget->testAttribute(Qt::WA_WState_Created) || !Widget->internalWinId())
        return nullptr;
    QWindow* window = Widget->windowHandle();
    if (!window || window->surfaceType() != QSurface::OpenGLSurface)
        return nullptr;
    return window;
}

void Context::attach()
{
    // When there is no usable window, the last one is kept; ClearDrawable is what drops it.
    if (QWindow* window = drawableWindow())
        attached = window;
}

// Failure is silent: the method returns without binding the framebuffer, so whatever context was
// current before may no longer be.
void Context::MakeCurrent()
{
    if (!NativeContext)
        return;
    attach();
    QSurface* surface = attached ? static_cast<QSurface*>(attached) : detachedSurface.get();
    if (!surface || !NativeContext->makeCurrent(surface))
        return;
    // Has to follow makeCurrent, as it creates GL objects, and precede the bind, as it may replace
    // the framebuffer.
    if (NeedsUpdate)
        updateBackingStore();
    if (backingStore)
        backingStore->bind();
}

void Context::updateBackingStore()
{
    if (!Widget)
        return;
    // A size set through SetSize wins over the widget's own. Both are in logical units: 800x600 at
    // ratio 1.5 gives 1200x900 pixels. The lower bound of 1 keeps a collapsed widget from asking
    // for an empty framebuffer.
    const qreal ratio = Widget->devicePixelRatioF();
    const int width = Format.Width > 0 ? Format.Width : Widget->width();
    const int height = Format.Height > 0 ? Format.Height : Widget->height();
    const QSize size(std::max(1, qRound(width * ratio)), std::max(1, qRound(height * ratio)));
    if (backingStore && backingStore->size() == size)
        return;
    auto replacement =
        std::make_unique<QOpenGLFramebufferObject>(size, QOpenGLFramebufferObject::CombinedDepthStencil);
    // The old framebuffer, if there is one, stays in use.
    if (!replacement->isValid())
        return;
    // A new framebuffer's memory holds whatever the driver's last user left there, and a frame
    // that draws only part of the drawable would show the rest: it starts black.
    replacement->bind();
    QOpenGLFunctions* gl = NativeContext->functions();
    gl->glClearColor(0, 0, 0, 0);
    gl->glClear(GL_COLOR_BUFFER_BIT);
    if (backingStore) {
        // A resize keeps what the frames drew so far; the part that is new stays black until the
        // widget's forced repaint fills it.
        const QRect common(0, 0, std::min(size.width(), backingStore->width()),
                           std::min(size.height(), backingStore->height()));
        QOpenGLFramebufferObject::blitFramebuffer(replacement.get(), common, backingStore.get(), common);
    }
    backingStore = std::move(replacement);
}

void Context::DoneCurrent()
{
    // Another context may be current by now; that one is left alone.
    if (NativeContext && QOpenGLContext::currentContext() == NativeContext.get())
        NativeContext->doneCurrent();
}

void Context::Present()
{
    // Between BeginPaint and EndPaint the frame is unfinished, so it is not shown.
    if (Released || !NativeContext || !Widget || !Widget->isVisible() || Painting)
        return;
    attach();
    if (!attached || !backingStore)
        return;
    if (!NativeContext->makeCurrent(attached))
        return;
    const qreal ratio = attached->devicePixelRatio();
    const QSize target(qRound(attached->width() * ratio), qRound(attached->height() * ratio));
    // The drawable's top left corner is the window's; OpenGL rows count from the bottom.
    const int w = std::min(target.width(), backingStore->width());
    const int h = std::min(target.height(), backingStore->height());
    // If the window is 600 rows high and the framebuffer 800, h is 600 and rows 200 to 799 go to
    // row 0. If the framebuffer has 500, its rows go to row 100 and up, so the top edges still
    // meet.
    const QRect source(0, backingStore->height() - h, w, h);
    const QRect dest(0, target.height() - h, w, h);
    QOpenGLFramebufferObject::blitFramebuffer(nullptr, dest, backingStore.get(), source);
    NativeContext->swapBuffers(attached);
    // The copy targeted the window's own framebuffer; binding again sends later drawing back to
    // the backing store.
    backingStore->bind();
}

void Context::ClearDrawable()
{
    if (Released || !NativeContext || !Widget || !Widget->internalWinId())
        return;
    // Moves the context off the window before the pointer is dropped, so it stays current on the
    // offscreen surface.
    if (attached && QOpenGLContext::currentContext() == NativeContext.get()) {
        NativeContext->doneCurrent();
        NativeContext->makeCurrent(detachedSurface.get());
    }
    attached = nullptr;
}

void Context::SetSize(int width, int height)
{
    if (width == Format.Width && height == Format.Height)
        return;
    Format.Width = width;
    Format.Height = height;
    // The framebuffer is not touched here, since this context may not be current; the next
    // MakeCurrent resizes it.
    NeedsUpdate = true;
}

bool Context::BeginPaint()
{
    if (!NativeContext)
        return false;
    // A flag, not a counter: the first EndPaint ends the painting however often this was called.
    Painting = true;
    return true;
}

void Context::EndPaint(bool present)
{
    if (!NativeContext || !Painting)
        return;
    // Must be cleared before Present, which refuses to work while it is set.
    Painting = false;
    if (present)
        Present();
}

void Context::Cleanup(bool onlyVRAM_Objects)
{
    // With onlyVRAM_Objects the shared single-colour textures are kept. Otherwise they are
    // deleted, so this context has to be current.
    if (!onlyVRAM_Objects)
        MonotoneCache.Clear();
}

} // namespace OGL
