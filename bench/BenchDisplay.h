#pragma once
// What the display benchmarks share: the application on the X display (the xcb platform with
// Mesa's software renderer) or, without a display, offscreen; a shown GPU widget once its
// context is ready (the two together in GLApp); the event loop spun until something is ready; the OpenGL functions of the
// current context.

#include "display/GPUWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_3>
#include <QThread>

#include <cstdlib>
#include <functional>
#include <memory>

namespace vfbench {

// Chooses the platform before the application starts; whether there is an X display.
inline bool chooseDisplayPlatform()
{
    const bool x = std::getenv("DISPLAY") != nullptr;
    if (x) {
        qputenv("QT_QPA_PLATFORM", "xcb");
        qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    return x;
}

// The program's one application, named name (a literal: it outlives the application).
inline std::unique_ptr<QApplication> makeApplication(const char* name)
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>(name), nullptr};
    return std::make_unique<QApplication>(argc, argv);
}

// Spins the event loop until ready() or 10 seconds have passed.
inline void waitFor(const std::function<bool()>& ready)
{
    QElapsedTimer clock;
    clock.start();
    while (!ready() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

// A GPU widget of width x height, shown, once it has its context (or 10 seconds have passed).
inline std::unique_ptr<Zenfa::GPU::GPUWidget> shownGPUWidget(int width, int height)
{
    auto widget = std::make_unique<Zenfa::GPU::GPUWidget>();
    widget->resize(width, height);
    widget->show();
    waitFor([&] { return widget->HasContext(); });
    return widget;
}

// The application and, on an X display, a shown GPU widget and whether it has its context.
struct GLApp {
    std::unique_ptr<QApplication> app;
    std::unique_ptr<Zenfa::GPU::GPUWidget> widget;
    bool gl = false;
};

// The application named name (a literal) and, on an X display, a GPU widget of width x height.
inline GLApp startGLApp(const char* name, int width, int height)
{
    GLApp r;
    const bool x = chooseDisplayPlatform();
    r.app = makeApplication(name);
    if (x) {
        r.widget = shownGPUWidget(width, height);
        r.gl = r.widget->HasContext();
    }
    return r;
}

// The OpenGL functions of the current context; null without one.
inline QOpenGLFunctions_1_3* gl()
{
    QOpenGLContext* c = QOpenGLContext::currentContext();
    return c ? c->versionFunctions<QOpenGLFunctions_1_3>() : nullptr;
}

} // namespace vfbench
