#pragma once
// The driver turns every combination of fixed-function state, texture format and framebuffer
// format into a compiled pipeline at the first draw that uses it; with Mesa's software renderer
// each costs tens of milliseconds, and the image view's first picture of a document needs over
// a dozen of them. The warm-up draws those combinations once, on a thread of its own with a
// context of its own (sharing nothing) into a framebuffer object like the view's, while the
// window is built and the document loads: the driver's shader cache then holds the compiled
// pipelines when the view draws.
//
// The draws mirror the image view's: the base image (background pattern on the first unit, an
// RGBA tile on the second, nearest or linear minification), plain and patterned lines, the depth
// mask's rectangles and blended quads, each outside and inside a depth mask.

namespace Zenfa::GPU {

// Starts the warm-up, once per process, on the GUI thread of a QGuiApplication. False when
// nothing was started: a second call, no GUI application, no OpenGL on other threads, or no
// offscreen surface.
bool StartShaderWarmUp();

// Waits at most ms milliseconds for the warm-up to end; true when it has ended or never started.
// The application's exit calls it with a bound of its own, so that the driver is never torn down
// under the warm-up thread; a warm-up still running then is left to the process's exit.
bool WaitShaderWarmUp(int ms);

} // namespace Zenfa::GPU
