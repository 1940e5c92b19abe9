/*
 * Hosts an OpenGL image display in a Qt widget and gives it a context only while it is shown.
 * Showing the widget checks the video card and creates the context, hiding it releases the GPU
 * objects and destroys the context, and without one the widget paints the record's error text.
 * Update requests, window exposures and paint events lead to RenderFrame, which makes the context
 * current and lets connected slots draw through TestPaintGPU and PaintGPU. MakeCurrent and
 * DoneCurrent work on a stack of contexts, so they have to be paired and called on the widget's
 * own thread.
 */
#include "display/GPUWidget.h"

#include "display/ContextStack.h"
#include "display/DisplayLog.h"
#include "display/GPUCaps.h"

#include <QEvent>
#include <QGuiApplication>
#include <QOpenGLFunctions_1_3>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include <algorithm>

namespace Zenfa::GPU {

// The widget's owned context; null while hidden, after a refused check or a failed creation.
class GPUWidgetPrivate {
public:
    std::unique_ptr<OGL::Context> context;
    // Becomes null by itself when Qt destroys the window, so the filter is never removed from a
    // dead object.
    QPointer<QWindow> watchedWindow;
};

// Sets up the direct painting mode and the white on blue colours that paintEvent uses for the
// error text. No context is made yet; that waits for the first show event.
GPUWidget::GPUWidget(QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::MSWindowsOwnDC), d(std::make_unique<GPUWidgetPrivate>())
{
    if (!testAttribute(Qt::WA_PaintOnScreen)) {
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Highlight);
    setForegroundRole(QPalette::HighlightedText);
    QPalette colours = palette();
    colours.setColor(QPalette::All, QPalette::Highlight, QColor(Qt::blue));
    colours.setColor(QPalette::All, QPalette::HighlightedText, QColor(Qt::white));
    setPalette(colours);
    setFocusPolicy(Qt::WheelFocus);
    setFont(QFont(QStringLiteral("Arial"), 10));
}

// Cleanup has to happen in this order: make the context current, free what lives in it, let the
// slots of CleanupGPU free theirs, and only then destroy the context. OpenGL objects can't be
// deleted without their context being current.
GPUWidget::~GPUWidget()
{
    OGL::Context* context = d->context.get();
    if (context)
        context->MarkReleased();
    if (MakeCurrent() && context) {
        context->Cleanup(false);
        emit CleanupGPU(false);
        OGL::DoneCurrent(context);
        // After the pop, CurrentContext follows whatever context is current now, which may belong
        // to another widget.
        CurrentContext = OGL::CurrentContext();
        if (!CurrentContext)
            CurrentCaps = nullptr;
    }
    d->context.reset();
    if (d->watchedWindow)
        d->watchedWindow->removeEventFilter(this);
}

// The widget keeps ownership; the pointer is null without a context and dangles once the widget is
// hidden.
OGL::Context* GPUWidget::Context() const
{
    return d->context.get();
}

namespace {

// Compares the calling thread with the one the object lives in, and logs a refused call.
bool onOwnThread(const QObject* object)
{
    if (QThread::currentThread() == object->thread())
        return true;
    if (dataViewLog().isCriticalEnabled())
        qCCritical(dataViewLog()) << "Attempt call GPU function from other thread\n";
    return false;
}

} // namespace

// On success the context is current and both CurrentContext and CurrentCaps describe this widget;
// the caller then owes a DoneCurrent. A call from another thread returns false and leaves the two
// untouched.
bool GPUWidget::MakeCurrent()
{
    if (!onOwnThread(this))
        return false;
    if (!d->context) {
        CurrentContext = nullptr;
        CurrentCaps = nullptr;
        return false;
    }
    OGL::MakeCurrent(d->context.get());
    CurrentContext = d->context.get();
    CurrentCaps = GetCaps();
    return true;
}

void GPUWidget::DoneCurrent()
{
    // Another thread would pop the GUI thread's stack: refuse it as MakeCurrent does.
    if (!d->context || !onOwnThread(this))
        return;
    OGL::DoneCurrent(d->context.get());
    // With nested use, the context that was current before becomes current again, and the
    // capabilities are cleared only when none is left.
    CurrentContext = OGL::CurrentContext();
    if (!CurrentContext)
        CurrentCaps = nullptr;
}

// Does not make the context current itself, so the caller must do it first, as hideWithContext
// does. The flag is passed on unchanged to the context and to the signal's slots.
void GPUWidget::ReleaseGPU(bool onlyVRAM_Objects)
{
    if (!d->context)
        return;
    d->context->Cleanup(onlyVRAM_Objects);
    emit CleanupGPU(onlyVRAM_Objects);
}

// Stricter than a test of the pointer alone: the wrapper must also hold a native context.
bool GPUWidget::HasContext() const
{
    return d->context && d->context->NativeContext;
}

// Looks up the record on each call, so a widget moved to another screen gets that screen's
// capabilities.
GPUCaps* GPUWidget::GetCaps() const
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() <= 1)
        return GetCapsForScreen(-1);
    // A screen missing from the list falls back to -1, the primary screen.
    const int index = screens.indexOf(screen());
    return GetCapsForScreen(index < 0 ? -1 : index);
}

// A widget without a native window of its own has no window handle and counts as not exposed.
bool GPUWidget::exposed() const
{
    const QWindow* window = windowHandle();
    return window && window->isExposed();
}

void GPUWidget::RequestUpdate()
{
    // A paint-on-screen widget draws outside the backing store, so the request goes to the widget
    // itself; posted requests of one widget are compressed into one.
    if (exposed())
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
}

void GPUWidget::SetCursor(const QCursor& cursor)
{
    setCursor(cursor);
}

// The pointer is hidden only over a live image; without a context the arrow stays visible over the
// error text.
void GPUWidget::HideCursor()
{
    setCursor(HasContext() ? Qt::BlankCursor : Qt::ArrowCursor);
}

// Saves whether the cursor was set on this widget along with its shape, because cursor() also
// returns a shape inherited from the parent.
void GPUWidget::PushCursor()
{
    CursorStack.push_back({testAttribute(Qt::WA_SetCursor), cursor()});
}

// An inherited cursor is restored by unsetting, so the widget goes on following its parent instead
// of freezing the shape it had.
void GPUWidget::applySavedCursor(const SavedCursor& saved)
{
    if (saved.explicitCursor)
        setCursor(saved.cursor);
    else
        unsetCursor();
}

// Removes the last saved cursor and applies it; with nothing saved, the current cursor stays.
void GPUWidget::PopCursor()
{
    if (CursorStack.empty())
        return;
    const SavedCursor saved = CursorStack.back();
    CursorStack.pop_back();
    applySavedCursor(saved);
}

// Applies the last saved cursor but keeps it on the stack, so a later PopCursor still finds it.
void GPUWidget::RestoreCursor()
{
    if (!CursorStack.empty())
        applySavedCursor(CursorStack.back());
}

// Probes only while the record is untouched. The verdict belongs to the screen, so several widgets
// on one screen share a single probe, and a refused card stays refused for the life of the
// process.
bool GPUWidget::CheckVideoCard()
{
    GPUCaps* caps = GetCaps();
    if (caps->State != 0)
        return caps->State > 0;
    const bool probed = caps->Probe(RequiredExtensions);
    return JudgeVideoCard(*caps, probed);
}

// Tries to get a context at each show. Whatever fails on the way, the widget ends up visible, with
// the direct painting attributes matching whether there is a context.
void GPUWidget::showWithoutContext()
{
    // An earlier failure or an error paint may have cleared these attributes, and the OpenGL
    // surface needs them back before creation.
    if (!testAttribute(Qt::WA_PaintOnScreen)) {
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    if (CheckVideoCard()) {
        // A negative value means that the format was not chosen, and then the whole description,
        // colour bits included, is taken from the screen's current mode.
        if (Format.Width < 0 || Format.Height < 0 || Format.ColorBits < 0) {
            const QList<QScreen*> screens = QGuiApplication::screens();
            int number = -1;
            if (screens.size() > 1) {
                const int index = screens.indexOf(screen());
                number = index < 0 ? -1 : index;
            }
            const OGL::ScreenMode mode = OGL::GetScreenMode(number);
            Format.Width = mode.Width;
            Format.Height = mode.Height;
            Format.ColorBits = mode.ColorBpp;
            Format.RedBits = mode.Red;
            Format.GreenBits = mode.Green;
            Format.BlueBits = mode.Blue;
            Format.AlphaBits = mode.Alpha;
        }
        // In a window the size is the widget's own, while the colour bits chosen above remain.
        if (Format.Windowed) {
            Format.Width = width();
            Format.Height = height();
        }
        // Installed only once it has a native context: creation recreates the widget's window,
        // whose events must not reach a half-made context.
        auto context = std::make_unique<OGL::Context>(Format, this);
        // If creation fails, the local pointer destroys the context at the end of this block and
        // d->context stays null.
        if (OGL::Create(*context))
            d->context = std::move(context);
    }
    // Gives background painting back to the toolkit, so that paintEvent can show the reason.
    if (!HasContext()) {
        setAttribute(Qt::WA_PaintOnScreen, false);
        setAttribute(Qt::WA_NoSystemBackground, false);
    } else if (QWindow* window = windowHandle(); window && window != d->watchedWindow) {
        // The widget's window is recreated as an OpenGL surface; its exposures start frames.
        if (d->watchedWindow)
            d->watchedWindow->removeEventFilter(this);
        d->watchedWindow = window;
        window->installEventFilter(this);
    }
    // Sent even when no context could be made; it reports visibility, not readiness to draw.
    emit VisibleChanged(true);
}

// Expects a context, which event() checks before calling. The GPU objects are released while the
// context is current, and the context is destroyed after that.
void GPUWidget::hideWithContext()
{
    d->context->ClearDrawable();
    if (MakeCurrent()) {
        ReleaseGPU(false);
        DoneCurrent();
    }
    d->context.reset();
    CurrentContext = OGL::CurrentContext();
    if (!CurrentContext)
        CurrentCaps = nullptr;
    emit VisibleChanged(false);
}

// Splits on whether a context exists: with one, Hide destroys it and update requests draw a frame;
// without one, only Show gets special treatment.
bool GPUWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ScreenChangeInternal) {
        emit ScreenChanged();
        return QWidget::event(event);
    }
    if (d->context) {
        switch (event->type()) {
        // The context goes at each hide, so the next Show takes the path at the end of this method
        // and builds a new one.
        case QEvent::Hide:
            hideWithContext();
            return QWidget::event(event);
        case QEvent::WindowActivate:
            d->context->MarkNeedsUpdate();
            return QWidget::event(event);
        case QEvent::UpdateLater:
            update();
            return true;
        case QEvent::UpdateRequest:
            // The toolkit keeps no backing store for this widget; the frame is the paint.
            RenderFrame();
            return true;
        default:
            return QWidget::event(event);
        }
    }
    // Runs before the base class handles the event, so the context or the error text is ready for
    // the first paint.
    if (event->type() == QEvent::Show)
        showWithoutContext();
    return QWidget::event(event);
}

// Turns an exposure of the native window into an update request. The event is only observed and
// still goes to the base class; an exposure event that reports the window as hidden posts nothing,
// because RequestUpdate tests exposed().
bool GPUWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == d->watchedWindow && event->type() == QEvent::Expose && d->context)
        RequestUpdate();
    return QWidget::eventFilter(watched, event);
}

// Tells Qt that the widget has no paint engine of its own, since its frames are drawn with OpenGL.
QPaintEngine* GPUWidget::paintEngine() const
{
    return nullptr;
}

// Has three outcomes: black for a render into another device, an OpenGL frame when there is a
// context, and the error text otherwise.
void GPUWidget::paintEvent(QPaintEvent* event)
{
    if (HasContext()) {
        // A render of the widget into another device (a grab, a picture of its window) cannot
        // take the OpenGL frame, and the toolkit paints no background under a widget that paints
        // on screen: the device would keep whatever its memory held. It gets black instead, the
        // colour of a drawable not drawn yet.
        if (redirected(nullptr) || sharedPainter()) {
            QPainter painter(this);
            painter.fillRect(event->rect(), Qt::black);
            return;
        }
        RenderFrame();
        return;
    }
    if (testAttribute(Qt::WA_PaintOnScreen)) {
        setAttribute(Qt::WA_PaintOnScreen, false);
        setAttribute(Qt::WA_NoSystemBackground, false);
    }
    // The background is filled by the toolkit (automatic fill with the highlight colour).
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(QRect(1, 1, width(), height()), Qt::AlignLeft | Qt::TextWordWrap, GetCaps()->ErrorText);
}

// ResizeGPU is sent in all cases, but the context is resized only in windowed mode and only when
// the size differs from Format.
void GPUWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    if (!Format.Windowed) {
        emit ResizeGPU(w, h);
        return;
    }
    if (w == Format.Width && h == Format.Height) {
        emit ResizeGPU(w, h);
        return;
    }
    // Format and ForceRepaint are updated before the signal, so its slots already see the new
    // size.
    Format.Width = w;
    Format.Height = h;
    ForceRepaint = true;
    emit ResizeGPU(w, h);
    if (d->context) {
        d->context->SetSize(w, h);
        if (exposed())
            RequestUpdate();
    }
}

// Draws one frame if the widget is exposed, has updates enabled and holds a native context;
// otherwise it returns without touching OpenGL. The slots first say whether there is something to
// paint, and PaintGPU follows only then.
void GPUWidget::RenderFrame()
{
    OGL::Context* context = d->context.get();
    if (!updatesEnabled() || !context || !context->NativeContext || !exposed())
        return;
    // Catches a widget size that Format has not followed yet, so the frame is not drawn at the old
    // size.
    if (Format.Windowed && (width() != Format.Width || height() != Format.Height)) {
        Format.Width = width();
        Format.Height = height();
        context->SetSize(Format.Width, Format.Height);
        ForceRepaint = true;
    }
    if (MakeCurrent()) {
        // A pending reset is carried out once, with the context current, and it forces a full
        // repaint because the state the earlier drawing relied on is gone.
        if (context->ResetPending != 0) {
            resetState();
            context->ResetPending = 0;
            ForceRepaint = true;
        }
        if (context->BeginPaint()) {
            int paints = 0;
            int present = 0;
            // The slots answer through the two pointers, so they must be connected directly and
            // run before emit returns. With paints 0 and present 1, nothing is drawn, yet EndPaint
            // is still told to present.
            emit TestPaintGPU(ForceRepaint, &paints, &present);
            if (paints != 0) {
                emit PaintGPU();
                // Cleared only after a paint, so a forced repaint that was skipped is asked for
                // again in the next frame.
                ForceRepaint = false;
            }
            context->EndPaint(present != 0);
        }
    }
    if (d->context) {
        OGL::DoneCurrent(d->context.get());
        CurrentContext = OGL::CurrentContext();
        if (!CurrentContext)
            CurrentCaps = nullptr;
    }
}

// Brings the current context to a fixed starting state: tests, lighting and blending off, identity
// matrices, and plain replacement on each texture unit. Needs a current context and does nothing
// without its functions.
void GPUWidget::resetState()
{
    QOpenGLFunctions_1_3* gl = OGL::CurrentFunctions();
    if (!gl)
        return;
    gl->glClearDepth(1.0);
    gl->glClearStencil(0);
    for (GLenum capability : {GL_CULL_FACE, GL_COLOR_MATERIAL, GL_LIGHTING, GL_STENCIL_TEST, GL_DEPTH_TEST,
                              GL_ALPHA_TEST, GL_BLEND})
        gl->glDisable(capability);
    gl->glShadeModel(GL_FLAT);
    gl->glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    gl->glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // While this mask is off, glClear doesn't change the depth buffer either, so drawing code that
    // needs depth has to switch it on first.
    gl->glDepthMask(GL_FALSE);
    gl->glDepthFunc(GL_LEQUAL);
    gl->glDepthRange(0.0, 1.0);
    gl->glAlphaFunc(GL_GREATER, 0.0f);
    gl->glBlendFunc(GL_ONE, GL_ZERO);
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();
    gl->glDisableClientState(GL_VERTEX_ARRAY);

    // The record's unit count, but never past what this context has: a record filled by hand
    // may claim more.
    GLint available = 1;
    gl->glGetIntegerv(GL_MAX_TEXTURE_UNITS, &available);
    // A record with 8 units on a context with 4 gives 4. Without a record only unit 0 is reset.
    const int units = CurrentCaps ? std::min<int>(CurrentCaps->TextureUnits, available) : 1;
    // Uses the loaded extension pointer when the probe found one, and the OpenGL 1.3 core function
    // otherwise.
    auto selectUnit = [&](int unit) {
        if (OGL::glActiveTextureARB)
            OGL::glActiveTextureARB(GL_TEXTURE0_ARB + unit);
        else
            gl->glActiveTexture(GL_TEXTURE0 + unit);
    };
    // Texture enable, environment mode, texture matrix and coordinate generation belong to the
    // active unit, so each unit has to be selected and reset in turn.
    for (int unit = 0; unit < units; ++unit) {
        selectUnit(unit);
        gl->glDisable(GL_TEXTURE_2D);
        gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        gl->glMatrixMode(GL_TEXTURE);
        gl->glLoadIdentity();
        for (GLenum gen : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
            gl->glDisable(gen);
    }
    // The loop leaves the last unit active and the texture matrix selected; later drawing expects
    // unit 0 and, as set below, the model-view matrix.
    selectUnit(0);
    gl->glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    gl->glMatrixMode(GL_MODELVIEW);
}

} // namespace Zenfa::GPU
