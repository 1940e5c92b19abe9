// A long inner-shadow render on one thread, stopped from another: it ends, and what it leaves is
// one of the states a stop may leave (nothing, the colour alone, or the whole render).

#include "EffectFixtures.h"

#include "document/effects/InnerShadow.h"

#include <gtest/gtest.h>

namespace {

using namespace fxtest;

TEST(InnerShadowConcurrency, StopFromAnotherThread)
{
    const ISize size(1024, 768);
    const DataChannel::shared_ptr_t cover =
        channelOf(square(size, IRect(100, 80, 900, 700)), DataStorage::TypeU8);
    InnerShadow e;
    e.ParamsForEdit().Size = 120;
    e.ParamsForEdit().Choke = 20;
    expectStopFromAnotherThread(e, *cover, DataStorage::TypeU8);
}

} // namespace
