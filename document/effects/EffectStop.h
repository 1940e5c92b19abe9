#pragma once
// The effects' test of the render's stop flag. A test seam makes the k-th test on this thread
// read as a stop, so that what a render leaves at each of its stop points can be checked.

#include "document/LayerEffect.h"

namespace Zenfa::Document {

// True when cancel is set, or when this is the test that the seam names.
bool effectStopped(const RenderStopFlag* cancel);

// From now on on this thread, the k-th effectStopped (1-based) returns true; 0 switches it off.
void setEffectStopAtTest(int k);

} // namespace Zenfa::Document
