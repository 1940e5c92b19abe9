#include "document/RenderPlaneSize.h"

#include <gtest/gtest.h>

using namespace Zenfa;
using namespace Zenfa::Document;

TEST(RenderPlaneSize, KeepsALargerPlaneUnlessItIsFarLarger)
{
    struct Case {
        const char* what;
        ISize old;
        std::int64_t w, h;
        bool keepLarger;
        ISize expected;
    };
    const Case cases[] = {
        {"no plane yet: the render rounded up to whole tiles", ISize(), 65, 1, true, ISize(128, 64)},
        {"an exact tile multiple stays", ISize(), 128, 64, true, ISize(128, 64)},
        {"larger both ways, area under 1.6 times: kept", ISize(200, 200), 190, 190, true, ISize(256, 256)},
        {"not kept when the caller says so", ISize(200, 200), 190, 190, false, ISize(192, 192)},
        {"area exactly 1.6 times: fitted anew", ISize(200, 128), 160, 100, true, ISize(192, 128)},
        {"area far larger: fitted anew", ISize(170, 110), 100, 100, true, ISize(128, 128)},
        {"larger one way only: fitted anew", ISize(256, 64), 100, 100, true, ISize(128, 128)},
        {"an equal side is not larger", ISize(100, 130), 100, 100, true, ISize(128, 128)},
    };
    for (const Case& c : cases) {
        const ISize got = renderPlaneSize(c.old, c.w, c.h, c.keepLarger);
        EXPECT_EQ(got.width, c.expected.width) << c.what;
        EXPECT_EQ(got.height, c.expected.height) << c.what;
    }
}
