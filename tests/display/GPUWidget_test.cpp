// The GPU widget under an X display with Mesa's software renderer: the probe, context creation on
// show, the two-pass frame, the default OpenGL state, the persistent drawable, hide and show, the
// thread guard, the context and cursor stacks, and the painted refusal.

#include "display/ContextStack.h"
#include "display/GPUCaps.h"
#include "display/GPUWidget.h"
#include "support/EventWait.h"
#include "support/GLDisplay.h"
#include "support/QtPrint.h"
#include "support/SelfProcess.h"

#include <QApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_1_3>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

using Zenfa::GPU::GPUWidget;

namespace {

// Takes the condition first so that a lambda can be passed alone with the five second default; the
// helper behind it wants the timeout first. Callers assert the result, so a frame that does not
// come in time shows up as a failed test.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 5000)
{
    return vftest::processEventsUntil(milliseconds, done);
}

// Records the widget's signals in order and answers TestPaintGPU as told.
struct Listener {
    // The connections are direct, so each handler runs inside the widget's emit and events keeps
    // the order of emission. The parameter hides the member of the same name, which is why the
    // lambda below writes this->widget.
    explicit Listener(GPUWidget& widget) : widget(widget)
    {
        QObject::connect(
            &widget, &GPUWidget::ResizeGPU, &guard,
            [this](int w, int h) {
                events.push_back("resize " + std::to_string(w) + "x" + std::to_string(h));
            },
            Qt::DirectConnection);
        QObject::connect(
            &widget, &GPUWidget::VisibleChanged, &guard,
            [this](bool shown) {
                events.push_back(shown ? "visible 1" : "visible 0");
                // Sampled while the signal is being emitted, so a test can tell that the context
                // already existed at that moment and was not created afterwards. A later hide
                // overwrites the value.
                contextAtVisible = this->widget.HasContext();
            },
            Qt::DirectConnection);
        QObject::connect(
            &widget, &GPUWidget::CleanupGPU, &guard,
            [this](bool only) { events.push_back(only ? "cleanup 1" : "cleanup 0"); }, Qt::DirectConnection);
        // The two pointers carry the answer back to the emitter. This depends on the direct
        // connection: a queued one would run only after the widget had read them.
        QObject::connect(
            &widget, &GPUWidget::TestPaintGPU, &guard,
            [this](bool force, int* paints, int* present) {
                events.push_back(force ? "test 1" : "test 0");
                // Counts the test pass and not the paint, so a frame whose painting is declined
                // still moves the counter and the waits built on it also work with wantPaint
                // false.
                ++frames;
                *paints = wantPaint ? 1 : 0;
                *present = wantPresent ? 1 : 0;
            },
            Qt::DirectConnection);
        QObject::connect(
            &widget, &GPUWidget::PaintGPU, &guard,
            [this] {
                events.push_back("paint");
                // The hook is optional, and calling an empty std::function would throw.
                if (onPaint)
                    onPaint();
            },
            Qt::DirectConnection);
    }

    // Compares whole strings, so "resize 120x90" does not count a resize to another size, and
    // "test 0" and "test 1" are counted apart.
    int count(const std::string& event) const { return int(std::count(events.begin(), events.end(), event)); }
    // The target is fixed before the update is requested, so one frame after this point is enough.
    // With frames at 3 it waits for 4, and a frame that was already due satisfies it too.
    bool nextFrame()
    {
        const int target = frames + 1;
        widget.RequestUpdate();
        return waitUntil([&] { return frames >= target; });
    }

    // A reference, so nextFrame may be called only while the widget lives. Where the widget is a
    // local declared before its listener, the listener goes first and the widget's last signals
    // reach nobody.
    GPUWidget& widget;
    QObject guard; // ends the connections with the listener, whichever goes first
    std::vector<std::string> events;
    int frames = 0;
    // wantPaint and wantPresent are read anew in each test pass, so a test can change the answer
    // between two frames.
    bool wantPaint = true;
    bool wantPresent = true;
    bool contextAtVisible = false;
    std::function<void()> onPaint;
};

// Fetched anew for each use because the function table belongs to the context that is current at
// the call. The result is null when nothing is current, so callers that draw check it first.
QOpenGLFunctions_1_3* gl()
{
    QOpenGLContext* current = QOpenGLContext::currentContext();
    return current ? current->versionFunctions<QOpenGLFunctions_1_3>() : nullptr;
}

class GPUWidgetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // FAIL returns from SetUp as a fatal failure, and GoogleTest then skips the test body, so
        // no widget is built without a display.
        if (!vftest::glApplication())
            FAIL() << vftest::noDisplayMessage();
    }

    // Shows the widget and waits for its first frame.
    static bool showAndDraw(GPUWidget& widget, Listener& listener)
    {
        widget.show();
        // The count runs from the listener's construction, so this waits only for a first show.
        // After a hide it would return at once on the old frames, and such tests compare with a
        // count saved beforehand.
        return waitUntil([&] { return listener.frames >= 1; });
    }
};

TEST_F(GPUWidgetTest, ProbeAcceptsTheSoftwareRenderer)
{
    GPUWidget widget;
    Listener listener(widget);
    widget.resize(64, 64);
    ASSERT_TRUE(showAndDraw(widget, listener));
    // Read after the first frame, because the record is filled by the probe that the first show
    // runs. The values are printed before the checks so that a failing run also tells which
    // renderer it met.
    const Zenfa::GPU::GPUCaps* caps = widget.GetCaps();
    std::cout << "GL_VERSION: " << caps->Version.toStdString()
              << "\nGL_RENDERER: " << caps->Renderer.toStdString()
              << "\nGL_VENDOR: " << caps->Vendor.toStdString()
              << "\nGL_MAX_TEXTURE_SIZE: " << caps->MaxTextureSize
              << "\ntexture units: " << caps->TextureUnits << "\nextensions: 0x" << std::hex
              << caps->Extensions << std::dec << std::endl;
    // State is 1 for an accepted card and -1 for a refused one, as the refusal test below shows.
    EXPECT_EQ(caps->State, 1);
    EXPECT_TRUE(caps->ErrorText.isEmpty());
    EXPECT_FALSE(caps->Version.isEmpty());
    EXPECT_GE(caps->MaxTextureSize, 128);
    EXPECT_GE(caps->TextureUnits, 2);
    EXPECT_TRUE(caps->FormatSupported[TF_32BGRA]);
    EXPECT_FALSE(caps->FormatSupported[TF_32BGRX]);
    EXPECT_TRUE(caps->Extensions & (1u << Zenfa::GPU::EXT_ARB_multitexture));
    // The mask differs from the required set and State is still 1, so a missing extension of this
    // kind does not lead to a refusal.
    EXPECT_NE(caps->Extensions, Zenfa::GPU::RequiredExtensions); // no Apple texture range here
    // The entry point is a global that must have been resolved by now; without a current context
    // the lookup yields null, as the next test shows.
    EXPECT_NE(OGL::glActiveTextureARB, nullptr);
}

TEST_F(GPUWidgetTest, TempContextIsCurrentForItsScope)
{
    EXPECT_EQ(OGL::GetProcAddress("glActiveTextureARB"), nullptr); // nothing current
    {
        OGL::TempContext temp(-1);
        ASSERT_NE(temp.NativeContext(), nullptr);
        EXPECT_EQ(QOpenGLContext::currentContext(), temp.NativeContext());
        // The profile matters two lines down: a core profile context answers
        // glGetString(GL_EXTENSIONS) with null, since that query was removed there.
        EXPECT_EQ(temp.NativeContext()->format().profile(), QSurfaceFormat::CompatibilityProfile);
        EXPECT_NE(OGL::GetProcAddress("glActiveTextureARB"), nullptr);
        EXPECT_NE(gl()->glGetString(GL_EXTENSIONS), nullptr);
    }
    // Leaving the block must undo the make-current, or the later tests would start with a foreign
    // context current.
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

TEST_F(GPUWidgetTest, ShowCreatesTheContextThenFramesTestBeforePainting)
{
    GPUWidget widget;
    Listener listener(widget);
    widget.resize(120, 90);
    ASSERT_TRUE(showAndDraw(widget, listener));
    ASSERT_TRUE(widget.HasContext());
    EXPECT_TRUE(listener.contextAtVisible);
    EXPECT_EQ(listener.count("visible 1"), 1);
    // At least one, because the same size may be announced more than once while the window is
    // being set up.
    EXPECT_GE(listener.count("resize 120x90"), 1);
    // Both arrive before the first frame, in either order.
    const auto firstTest = std::find(listener.events.begin(), listener.events.end(), "test 1");
    ASSERT_NE(firstTest, listener.events.end());
    // The search stops at firstTest, so "not found" is firstTest itself and not end(). An event
    // that came only after the first test pass therefore fails here.
    EXPECT_NE(std::find(listener.events.begin(), firstTest, "visible 1"), firstTest);
    EXPECT_NE(std::find(listener.events.begin(), firstTest, "resize 120x90"), firstTest);
    // Guards the dereference that follows in case the test pass was the last recorded event.
    ASSERT_NE(firstTest + 1, listener.events.end());
    // The paint comes directly after the test pass, with no resize or visibility signal between
    // the two passes of a frame.
    EXPECT_EQ(*(firstTest + 1), "paint");
    EXPECT_FALSE(widget.ForceRepaint);
    // A new context starts with this counter at 2, so 0 means that the first frame has used up the
    // pending reset.
    EXPECT_EQ(widget.Context()->ResetPending, 0);
    // Between frames nothing is current.
    EXPECT_TRUE(OGL::ContextStackEntries().empty());
    // The widget's view of the current context is cleared together with the stack, so code running
    // between frames finds null and not the context of the last frame.
    EXPECT_EQ(widget.CurrentContext, nullptr);
    EXPECT_EQ(widget.CurrentCaps, nullptr);

    ASSERT_TRUE(listener.nextFrame());
    EXPECT_EQ(listener.events.back(), "paint");
    // The forced flag was cleared by the painted first frame, so the second test pass reports 0.
    // The paint follows only because the listener asks for it again.
    EXPECT_EQ(listener.events[listener.events.size() - 2], "test 0");
}

TEST_F(GPUWidgetTest, FrameWithoutPaintsKeepsForceRepaint)
{
    GPUWidget widget;
    Listener listener(widget);
    // Set before the widget is shown, so that the very first test pass is already answered with no
    // paints.
    listener.wantPaint = false;
    widget.resize(80, 60);
    ASSERT_TRUE(showAndDraw(widget, listener));
    ASSERT_TRUE(listener.nextFrame());
    EXPECT_EQ(listener.count("paint"), 0);
    // Both frames were announced as forced: a frame that painted nothing has not fulfilled the
    // request, so the flag must survive it.
    EXPECT_EQ(listener.count("test 0"), 0);
    EXPECT_TRUE(widget.ForceRepaint);

    listener.wantPaint = true;
    ASSERT_TRUE(listener.nextFrame());
    EXPECT_EQ(listener.events.back(), "paint");
    // The first frame that really paints clears the flag. Clearing it earlier would leave a
    // drawable that was never fully drawn.
    EXPECT_FALSE(widget.ForceRepaint);
}

TEST_F(GPUWidgetTest, FirstFrameResetsTheOpenGLState)
{
    GPUWidget widget;
    Listener listener(widget);
    widget.resize(64, 64);
    ASSERT_TRUE(showAndDraw(widget, listener));
    // The state set by the first frame belongs to the context, so it can be read outside a frame
    // once the context is current again.
    ASSERT_TRUE(widget.MakeCurrent());
    QOpenGLFunctions_1_3* f = gl();
    ASSERT_NE(f, nullptr);
    auto integer = [&](GLenum name) {
        // Starts at -1 because several expected values, such as GL_FALSE and GL_ZERO, are 0; a
        // query that wrote nothing would otherwise pass.
        GLint value = -1;
        f->glGetIntegerv(name, &value);
        return value;
    };
    EXPECT_EQ(integer(GL_SHADE_MODEL), GL_FLAT);
    EXPECT_EQ(integer(GL_DEPTH_WRITEMASK), GL_FALSE);
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(integer(GL_ALPHA_TEST_FUNC), GL_GREATER);
    EXPECT_EQ(integer(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(integer(GL_BLEND_DST), GL_ZERO);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    // This query returns two values, for front and back faces, so the single-value lambda above
    // cannot be used for it.
    GLint polygon[2] = {-1, -1};
    f->glGetIntegerv(GL_POLYGON_MODE, polygon);
    EXPECT_EQ(polygon[0], GL_FILL);
    EXPECT_EQ(polygon[1], GL_FILL);
    for (GLenum off : {GL_CULL_FACE, GL_COLOR_MATERIAL, GL_LIGHTING, GL_STENCIL_TEST, GL_DEPTH_TEST,
                       GL_ALPHA_TEST, GL_BLEND, GL_VERTEX_ARRAY})
        EXPECT_FALSE(f->glIsEnabled(off)) << std::hex << off;
    GLfloat colour[4] = {};
    f->glGetFloatv(GL_CURRENT_COLOR, colour);
    // Opaque white: 1 + 1 + 1 + 1 gives exactly 4.
    EXPECT_EQ(colour[0] + colour[1] + colour[2] + colour[3], 4.0f);
    // Every texture unit the record reports replaces instead of modulating (the default).
    const int units = widget.GetCaps()->TextureUnits;
    for (int unit = 0; unit < units; ++unit) {
        // The environment mode and the texture enables are kept per unit, so the unit must be
        // selected before each group of queries.
        f->glActiveTexture(GL_TEXTURE0 + unit);
        GLint mode = 0;
        f->glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(mode, GL_REPLACE) << "unit " << unit;
        EXPECT_FALSE(f->glIsEnabled(GL_TEXTURE_2D)) << "unit " << unit;
        EXPECT_FALSE(f->glIsEnabled(GL_TEXTURE_GEN_S)) << "unit " << unit;
    }
    // The selected unit is context state as well, so the loop's last unit is not left behind for
    // later drawing.
    f->glActiveTexture(GL_TEXTURE0);
    widget.DoneCurrent();
    EXPECT_TRUE(OGL::ContextStackEntries().empty());
}

TEST_F(GPUWidgetTest, DrawingSurvivesDamageOnlyFramesAndIsShown)
{
    GPUWidget widget;
    Listener listener(widget);
    widget.resize(100, 80);
    bool damageDrawn = false;
    unsigned char kept[4] = {}, fresh[4] = {};
    listener.onPaint = [&] {
        // The functions are looked up inside the paint, where the widget has made its context
        // current. A failed assertion here leaves only this lambda, so the test body checks
        // damageDrawn as well.
        QOpenGLFunctions_1_3* f = gl();
        ASSERT_NE(f, nullptr);
        // The flag is still set while a forced frame paints and is cleared only afterwards, so
        // painting code can use it to choose between a full redraw and the damage alone.
        if (widget.ForceRepaint) {
            f->glClearColor(1, 0, 0, 1);
            f->glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        // Only the damage: a 10 x 10 square at the drawable's top left corner.
        f->glEnable(GL_SCISSOR_TEST);
        // OpenGL counts rows from the bottom, so the top ten rows of an 80 row drawable start at
        // 80 - 10 = 70 and run to 79.
        f->glScissor(0, 80 - 10, 10, 10);
        f->glClearColor(0, 1, 0, 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
        // glClear obeys the scissor, so it is switched off again and does not clip later clears in
        // this context.
        f->glDisable(GL_SCISSOR_TEST);
        // This pixel lies outside the square and is not drawn in this frame. Red here proves that
        // the drawable kept the content of the earlier frame.
        f->glReadPixels(60, 40, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, kept);
        // Row 75 from the bottom is within 70 to 79 and column 5 within 0 to 9, so this pixel must
        // be green.
        f->glReadPixels(5, 75, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, fresh);
        damageDrawn = true;
    };
    ASSERT_TRUE(showAndDraw(widget, listener));
    ASSERT_TRUE(listener.nextFrame());
    ASSERT_TRUE(damageDrawn);
    EXPECT_EQ(kept[0], 255);
    EXPECT_EQ(kept[1], 0);
    EXPECT_EQ(fresh[0], 0);
    EXPECT_EQ(fresh[1], 255);

    // The presented frame reaches the window, the right way up. The window system shows it
    // asynchronously and may show an earlier frame first, so the grab is repeated until the
    // whole last frame is there.
    QImage shown;
    auto grabbed = [&] {
        // The grab counts rows from the top, so pixel (4, 4) lies in the green corner. Upside
        // down, the green would fill rows 70 to 79 instead, which the pixel at (4, 75) would
        // reveal.
        shown = widget.windowHandle()->screen()->grabWindow(widget.winId()).toImage();
        return shown.size() == QSize(100, 80) && QColor(shown.pixel(60, 40)) == QColor(255, 0, 0) &&
               QColor(shown.pixel(4, 4)) == QColor(0, 255, 0) &&
               QColor(shown.pixel(4, 75)) == QColor(255, 0, 0);
    };
    EXPECT_TRUE(waitUntil(grabbed, 5000));
    // The same pixels once more, so that after a timeout the failure names the pixel that is wrong
    // and its colour.
    EXPECT_EQ(QColor(shown.pixel(60, 40)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(shown.pixel(4, 4)), QColor(0, 255, 0));
    EXPECT_EQ(QColor(shown.pixel(4, 75)), QColor(255, 0, 0));
}

// A grab renders the widget into a picture that the OpenGL frame cannot reach: the picture is
// black, never the picture's own uninitialised memory (which the memory checker fills with a
// pattern, and a long-running process with stale pixels).
TEST_F(GPUWidgetTest, AGrabShowsBlackWhereTheFrameCannotReach)
{
    GPUWidget widget;
    Listener listener(widget);
    widget.resize(120, 90);
    ASSERT_TRUE(showAndDraw(widget, listener));
    ASSERT_TRUE(widget.HasContext());
    // A format with alpha, so that the comparison below also rejects transparent black: qRgb(0, 0,
    // 0) is fully opaque.
    const QImage grabbed = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(grabbed.size(), QSize(120, 90));
    // Counted first and checked once, since a check in the loop could report 120 x 90 = 10800
    // failures.
    int other = 0;
    for (int y = 0; y < grabbed.height(); ++y)
        for (int x = 0; x < grabbed.width(); ++x)
            if (grabbed.pixel(x, y) != qRgb(0, 0, 0))
                ++other;
    EXPECT_EQ(other, 0);
}

TEST_F(GPUWidgetTest, HideReleasesAndShowStartsOver)
{
    GPUWidget widget;
    Listener listener(widget);
    widget.resize(64, 48);
    ASSERT_TRUE(showAndDraw(widget, listener));
    ASSERT_TRUE(listener.nextFrame());
    ASSERT_FALSE(widget.ForceRepaint);

    widget.hide();
    // Read straight after hide() without running the event loop, so the release has to happen
    // inside that call.
    EXPECT_EQ(widget.Context(), nullptr);
    EXPECT_FALSE(widget.HasContext());
    EXPECT_TRUE(OGL::ContextStackEntries().empty());
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
    const auto cleanup = std::find(listener.events.begin(), listener.events.end(), "cleanup 0");
    ASSERT_NE(cleanup, listener.events.end());
    // The search begins at the cleanup event, so this also checks the order: resources are given
    // up before the widget reports itself hidden.
    EXPECT_NE(std::find(cleanup, listener.events.end(), "visible 0"), listener.events.end());

    listener.events.clear();
    // The counter runs on across the hide, while events was just cleared, so the new frame is
    // recognised by comparing with the old count.
    const int before = listener.frames;
    widget.show();
    ASSERT_TRUE(waitUntil([&] { return listener.frames > before; }));
    ASSERT_TRUE(widget.HasContext());
    EXPECT_EQ(listener.events.front(), "visible 1");
    // rfind with position 0 is a prefix test and matches both "test 0" and "test 1", so the next
    // check sees which kind really came first.
    const auto firstTest = std::find_if(listener.events.begin(), listener.events.end(),
                                        [](const std::string& e) { return e.rfind("test", 0) == 0; });
    ASSERT_NE(firstTest, listener.events.end());
    EXPECT_EQ(*firstTest, "test 1");
    // The second show builds a new context with its own pending reset, and the first frame has to
    // use that up again.
    EXPECT_EQ(widget.Context()->ResetPending, 0);
}

TEST_F(GPUWidgetTest, OtherThreadsAreRefused)
{
    GPUWidget widget;
    Listener listener(widget);
    widget.resize(64, 48);
    ASSERT_TRUE(showAndDraw(widget, listener));

    // The context is held by this thread while the worker tries, so there is a level on the stack
    // that a wrongly accepted call would change.
    ASSERT_TRUE(widget.MakeCurrent());
    OGL::Context* context = widget.Context();
    vftest::MessageCapture log;
    bool made = true;
    std::thread worker([&] {
        made = widget.MakeCurrent();
        // Had this been carried out, it would have taken away the level held by the main thread;
        // the stack checks below would then find no entry.
        widget.DoneCurrent();
    });
    // Joined before made and the log are read, so the two threads do not touch them at the same
    // time.
    worker.join();
    EXPECT_FALSE(made);
    EXPECT_EQ(widget.CurrentContext, context);
    ASSERT_EQ(OGL::ContextStackEntries().size(), 1u);
    EXPECT_EQ(OGL::ContextStackEntries().back().count, 1);
    const std::vector<QString> lines = log.texts("lib.dv", QtCriticalMsg);
    // One line for each refused call: MakeCurrent and DoneCurrent are both guarded.
    ASSERT_EQ(lines.size(), 2u);
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith("Attempt call GPU function from other thread\n")) << line.toStdString();

    widget.DoneCurrent();
    EXPECT_TRUE(OGL::ContextStackEntries().empty());
    EXPECT_EQ(widget.CurrentContext, nullptr);
}

TEST_F(GPUWidgetTest, ContextStackOfRealContexts)
{
    GPUWidget a, b;
    Listener la(a), lb(b);
    a.resize(40, 40);
    b.resize(40, 40);
    ASSERT_TRUE(showAndDraw(a, la));
    ASSERT_TRUE(showAndDraw(b, lb));
    // Raw pointers for comparison only. They stay valid because neither widget is hidden before
    // the last check.
    QOpenGLContext* nativeA = a.Context()->NativeContext.get();
    QOpenGLContext* nativeB = b.Context()->NativeContext.get();

    // Nested on one widget: still current after the first done.
    ASSERT_TRUE(a.MakeCurrent());
    // The second call on the same context raises its count to 2, so the first DoneCurrent only
    // lowers it to 1.
    ASSERT_TRUE(a.MakeCurrent());
    a.DoneCurrent();
    EXPECT_EQ(QOpenGLContext::currentContext(), nativeA);
    EXPECT_EQ(a.CurrentContext, a.Context());
    a.DoneCurrent();
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
    EXPECT_EQ(a.CurrentContext, nullptr);

    // A pushed twice, then B: B's done makes A current again.
    a.MakeCurrent();
    // The second push matters: switching to B uses up one of A's levels. With two, A keeps one
    // below B; with a single one, B would replace A and there would be nothing to return to.
    a.MakeCurrent();
    b.MakeCurrent();
    EXPECT_EQ(QOpenGLContext::currentContext(), nativeB);
    ASSERT_EQ(OGL::ContextStackEntries().size(), 2u);
    b.DoneCurrent();
    EXPECT_EQ(QOpenGLContext::currentContext(), nativeA);
    // After its own done, b reports the context that is current now, which is a's and not its own.
    EXPECT_EQ(b.CurrentContext, a.Context());
    // One call is enough although A was made current twice, because the switch to B already used
    // up the other level.
    a.DoneCurrent();
    EXPECT_TRUE(OGL::ContextStackEntries().empty());
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

TEST_F(GPUWidgetTest, ResizeToTheSameSizeForcesNothing)
{
    GPUWidget widget;
    Listener listener(widget);
    widget.resize(70, 50);
    ASSERT_TRUE(showAndDraw(widget, listener));
    ASSERT_FALSE(widget.ForceRepaint);
    // Cleared by hand, so that a true value further down can only come from the resize.
    widget.Context()->NeedsUpdate = false;

    listener.events.clear();
    // Qt sends no resize event when the size stays the same, so the event is sent directly below
    // to reach the widget's handler.
    widget.resize(70, 50);
    QResizeEvent same(QSize(70, 50), QSize(70, 50));
    QCoreApplication::sendEvent(&widget, &same);
    // The signal is still emitted for an unchanged size; only the forced repaint and the context
    // update are left out.
    EXPECT_EQ(listener.count("resize 70x50"), 1);
    EXPECT_FALSE(widget.ForceRepaint);
    EXPECT_FALSE(widget.Context()->NeedsUpdate);

    widget.resize(90, 50);
    ASSERT_TRUE(waitUntil([&] { return listener.count("resize 90x50") == 1; }));
    // Checked before waiting for the next frame, because a painted frame clears the flag again.
    EXPECT_TRUE(widget.ForceRepaint);
    EXPECT_EQ(widget.Format.Width, 90);
    EXPECT_TRUE(widget.Context()->NeedsUpdate);
    ASSERT_TRUE(waitUntil([&] { return listener.count("test 1") == 1; }));
    // The drawable is looked at only after the forced frame has run; the resize itself merely
    // marked the context as needing an update.
    EXPECT_EQ(widget.Context()->BackingStore()->width(), 90);
}

TEST_F(GPUWidgetTest, InjectedRefusalPaintsItsReason)
{
    // The refusal stays in the screen's record, which lives as long as the process.
    if (vftest::ranInFreshProcess())
        return;
    Zenfa::GPU::GPUCaps* caps = Zenfa::GPU::GetCapsForScreen(-1);
    // Put into the record before the widget is first shown, so the show finds an answer there
    // instead of probing. The text has two lines, which the picture is checked for below.
    caps->SetError("Videocard refused:\n Too small texture size: 64x64\n", -1);

    GPUWidget widget;
    Listener listener(widget);
    widget.resize(240, 80);
    // The capture starts after the injection, so it holds only what the show and the painting log.
    vftest::MessageCapture log;
    widget.show();
    // A refused widget draws no frames, so the wait is for the window to be exposed. The handle is
    // null until the native window exists.
    ASSERT_TRUE(waitUntil([&] { return widget.windowHandle() && widget.windowHandle()->isExposed(); }));
    EXPECT_FALSE(widget.HasContext());
    EXPECT_FALSE(listener.contextAtVisible);
    EXPECT_EQ(listener.count("visible 1"), 1);
    // With this attribute off, the widget paints through Qt's normal path, and that is how the
    // reason text gets into the grab below.
    EXPECT_FALSE(widget.testAttribute(Qt::WA_PaintOnScreen));

    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(240, 80));
    int white = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            // Text antialiased over the background: white over blue keeps red = green, blue full.
            ASSERT_EQ(c.blue(), 255) << x << "," << y;
            // A pixel half covered by white over blue comes out near (128, 128, 255). The
            // tolerance of 2 allows for rounding in the blend.
            ASSERT_LE(std::abs(c.red() - c.green()), 2) << x << "," << y;
            if (x == 0 || y == 0) {
                // The first row and the first column stay pure background, so the text must start
                // inside the widget's edge.
                EXPECT_EQ(c, QColor(0, 0, 255)) << x << "," << y;
            }
            if (c.red() > 200)
                ++white;
        }
    EXPECT_GT(white, 20);
    // Two lines of text: white appears below the first line's height.
    bool secondLine = false;
    // Looks only at rows 16 to 39 and the left 99 columns after the edge, where a second line
    // would stand; white in the top rows alone is not enough.
    for (int y = 16; y < 40 && !secondLine; ++y)
        for (int x = 1; x < 100; ++x)
            secondLine = secondLine || QColor(image.pixel(x, y)).red() > 200;
    EXPECT_TRUE(secondLine);
    EXPECT_TRUE(log.texts("lib.dv").empty());

    // A second show answers from the record.
    widget.hide();
    widget.show();
    ASSERT_TRUE(waitUntil([&] { return widget.windowHandle()->isExposed(); }));
    EXPECT_FALSE(widget.HasContext());
    EXPECT_EQ(caps->State, -1);
    EXPECT_TRUE(log.messages().empty() || log.texts("lib.dv").empty());
}

TEST_F(GPUWidgetTest, SecondShowNeitherProbesNorLogs)
{
    // The first show probes the card only while the screen's record is unprobed.
    if (vftest::ranInFreshProcess())
        return;
    GPUWidget widget;
    Listener listener(widget);
    widget.resize(64, 48);
    vftest::MessageCapture log;
    ASSERT_TRUE(showAndDraw(widget, listener));
    const std::vector<QString> probeLines = log.texts("lib.dv", QtCriticalMsg);
    // Protects the access below and proves that the capture sees such lines at all; without that,
    // the empty log at the end would mean nothing.
    ASSERT_FALSE(probeLines.empty());
    EXPECT_EQ(probeLines[0], "OGL extention 'GL_APPLE_texture_range' not found\n");
    const QString version = widget.GetCaps()->Version;

    widget.hide();
    // From here on, any line of this category means a second probe or a repeated complaint.
    log.clear();
    // A different widget on the same screen, to show that the result is kept per screen and not
    // per widget.
    GPUWidget other;
    Listener otherListener(other);
    other.resize(32, 32);
    ASSERT_TRUE(showAndDraw(other, otherListener));
    widget.show();
    ASSERT_TRUE(waitUntil([&] { return widget.HasContext(); }));
    EXPECT_TRUE(log.texts("lib.dv").empty());
    EXPECT_EQ(widget.GetCaps()->Version, version);
}

TEST_F(GPUWidgetTest, CursorStack)
{
    // A child: a window keeps its cursor attribute when the cursor is unset.
    QWidget parent;
    parent.resize(64, 64);
    auto* child = new GPUWidget(&parent);
    GPUWidget& widget = *child;
    // Empty stack: nothing changes.
    widget.setCursor(Qt::CrossCursor);
    // With nothing saved, pop and restore must leave a cursor set by other means alone.
    widget.PopCursor();
    widget.RestoreCursor();
    EXPECT_EQ(widget.cursor().shape(), Qt::CrossCursor);
    EXPECT_EQ(widget.CursorStackSize(), 0u);

    widget.unsetCursor();
    // Saves the fact that no cursor was set, not just a shape, so the last pop can return the
    // widget to inheriting from its parent.
    widget.PushCursor(); // implicit
    widget.SetCursor(Qt::CrossCursor);
    widget.PushCursor(); // explicit cross
    widget.SetCursor(Qt::WaitCursor);
    widget.RestoreCursor();
    EXPECT_EQ(widget.cursor().shape(), Qt::CrossCursor);
    // Restoring applies the top entry and keeps it, so both levels are still there; only a pop
    // removes one.
    EXPECT_EQ(widget.CursorStackSize(), 2u);
    widget.SetCursor(Qt::WaitCursor);
    widget.PopCursor();
    EXPECT_EQ(widget.cursor().shape(), Qt::CrossCursor);
    EXPECT_TRUE(widget.testAttribute(Qt::WA_SetCursor));
    widget.PopCursor();
    // The attribute is checked and not the shape, because a shape alone does not tell an inherited
    // arrow from one that was set explicitly.
    EXPECT_FALSE(widget.testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(widget.CursorStackSize(), 0u);
    widget.SetCursor(Qt::WaitCursor);
    widget.PopCursor();
    // The stack is empty again, so this pop changes nothing and the wait cursor stays.
    EXPECT_EQ(widget.cursor().shape(), Qt::WaitCursor);

    // Hidden cursor: blank only while there is a context.
    widget.HideCursor();
    // The widget has not been shown, so it has no context and hiding falls back to the arrow
    // instead of leaving the user without a pointer.
    EXPECT_EQ(widget.cursor().shape(), Qt::ArrowCursor);
    Listener listener(widget);
    widget.resize(32, 32);
    parent.show();
    ASSERT_TRUE(waitUntil([&] { return listener.frames >= 1; }));
    widget.HideCursor();
    EXPECT_EQ(widget.cursor().shape(), Qt::BlankCursor);
}

TEST_F(GPUWidgetTest, HideAndShowManyTimes)
{
    GPUWidget widget;
    Listener listener(widget);
    widget.resize(48, 48);
    for (int cycle = 0; cycle < 25; ++cycle) {
        // Saved in each cycle because the counter is never reset, and an old frame must not pass
        // for a new one.
        const int frames = listener.frames;
        widget.show();
        // Checked before any events are processed, so the context has to be created within show()
        // itself.
        ASSERT_TRUE(widget.HasContext()) << cycle;
        ASSERT_TRUE(waitUntil([&] { return listener.frames > frames; })) << cycle;
        widget.hide();
        ASSERT_EQ(widget.Context(), nullptr) << cycle;
        ASSERT_TRUE(OGL::ContextStackEntries().empty()) << cycle;
        ASSERT_EQ(QOpenGLContext::currentContext(), nullptr) << cycle;
    }
    // Exactly one signal of each kind per cycle: neither skipped nor emitted twice by a hide.
    EXPECT_EQ(listener.count("cleanup 0"), 25);
    EXPECT_EQ(listener.count("visible 0"), 25);
    EXPECT_EQ(listener.count("visible 1"), 25);
}

TEST_F(GPUWidgetTest, DestructionReleasesEverything)
{
    auto widget = std::make_unique<GPUWidget>();
    std::vector<std::string> events;
    // Connected without a receiver object, so this connection lasts as long as the widget and also
    // hears what its destructor emits.
    QObject::connect(widget.get(), &GPUWidget::CleanupGPU,
                     [&](bool only) { events.push_back(only ? "cleanup 1" : "cleanup 0"); });
    Listener listener(*widget);
    widget->resize(32, 32);
    ASSERT_TRUE(showAndDraw(*widget, listener));
    // Destroys the widget while it is still shown. The listener's reference dangles from here on,
    // so only events and the global state are examined afterwards.
    widget.reset();
    // The whole list is compared, so the destructor must clean up exactly once and report it as a
    // full cleanup, the same as a hide.
    EXPECT_EQ(events, std::vector<std::string>{"cleanup 0"});
    EXPECT_TRUE(OGL::ContextStackEntries().empty());
    EXPECT_EQ(QOpenGLContext::currentContext(), nullptr);
}

} // namespace
