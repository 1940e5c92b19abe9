#pragma once
// The filter's entry: the slave loop calls it once per host selector, on the main thread, with the
// glue's rebuilt filter record (the about call gets the about record). It keeps the filter's
// parameter record in the host's parameters handle, decides whether a start call opens the
// product window or runs the processing directly behind a small progress window, and answers the
// host's result codes. Everything it builds for a call is gone when it returns.

#include "frame/Rect.h"
#include "hostbridge/HostCalls.h"

#include <cstdint>

namespace Zenfa::GUI {
class ZenfaProgressWindow;
}
class PluginUI;

// The host's main-entry signature; record is a FilterRecord, or the AboutRecord for selector 0.
// The data word is not used.
void _slave_ENTRYPOINT(std::int16_t selector, void* record, std::intptr_t* data, std::int16_t* result);

// Test seam: called on the main thread with the progress window of a no-window run once it is
// shown, before the image is loaded. A test emits the window's finished signal here to stand in
// for the user closing it. Null (the default) calls nothing.
using ProgressWindowShownHook = void (*)(Zenfa::GUI::ZenfaProgressWindow* window);
void setProgressWindowShownHookForTests(ProgressWindowShownHook hook);

// Test seam: called on the main thread with the product window of a start call once it is shown,
// before the toolkit's event loop runs (the host load has begun). A test or a scripted session
// drives the window from here through the event loop. Null (the default) calls nothing.
using ProductWindowShownHook = void (*)(PluginUI* window);
void setProductWindowShownHookForTests(ProductWindowShownHook hook);
