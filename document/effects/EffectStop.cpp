/*
 * Counts a per-thread number down so that one chosen test reads as a stop once, then asks the real
 * flag.
 */
#include "document/effects/EffectStop.h"

namespace Zenfa::Document {

namespace {
thread_local int t_testsLeft = 0;
} // namespace

bool effectStopped(const RenderStopFlag* cancel)
{
    if (t_testsLeft > 0 && --t_testsLeft == 0)
        return true;
    return renderStopped(cancel);
}

void setEffectStopAtTest(int k)
{
    t_testsLeft = k > 0 ? k : 0;
}

} // namespace Zenfa::Document
