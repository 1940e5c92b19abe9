// Fixed results of the mapping step on each texture road: the box filling (synthesis at the
// texture's scale or at the final one, repetition, mirrored repetition), the relief, the turn,
// the look-up and the final tone all decide the result bytes, so a change in how any of them is
// computed that is not exact shows here as a changed fingerprint.

#include "engine/doProcess.h"

#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane_data.h"
#include "support/BgrPlanes.h"
#include "support/Fingerprint.h"
#include "workimages/DataUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

using namespace Zenfa::DataStorage;
using Zenfa::IRect;
using Zenfa::ISize;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t toByte(double v)
{
    return std::uint8_t(std::lround(std::min(255.0, std::max(0.0, v))));
}

// A lit ball on a graded backdrop with grain.
PixelPlane source(int w, int h)
{
    std::mt19937 rng(4321);
    Bytes bgr(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double u = (x - 0.5 * w) / (0.35 * w), v = (y - 0.5 * h) / (0.35 * h);
            double shade = 0.3 + 0.5 * x / w;
            if (u * u + v * v < 1.0)
                shade =
                    0.15 + 0.85 * std::max(0.0, -0.4 * u - 0.5 * v + 0.77 * std::sqrt(1.0 - u * u - v * v));
            const double g = double(rng() % 7) - 3.0;
            std::uint8_t* p = &bgr[(std::size_t(y) * w + x) * 3];
            p[0] = toByte(shade * 160 + g);
            p[1] = toByte(shade * 190 + g);
            p[2] = toByte(shade * 230 + g);
        }
    return vftest::rgbPlane(w, h, bgr);
}

// Threads of two colours crossing every 6 pixels, with grain.
PixelPlane woven(int w, int h)
{
    std::mt19937 rng(99);
    Bytes bgr(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool warp = ((x / 6) + (y / 6)) % 2 == 0;
            const double across = warp ? (x % 6) / 5.0 : (y % 6) / 5.0;
            const double round = 0.6 + 0.4 * std::sin(across * 3.14159265);
            const double g = double(rng() % 21) - 10.0;
            std::uint8_t* p = &bgr[(std::size_t(y) * w + x) * 3];
            p[0] = toByte((warp ? 40.0 : 150.0) * round + g);
            p[1] = toByte((warp ? 60.0 : 200.0) * round + g);
            p[2] = toByte((warp ? 150.0 : 220.0) * round + g);
        }
    return vftest::rgbPlane(w, h, bgr);
}

// An ellipse over most of the image, its edge soft over a few pixels.
DataChannel selection(int w, int h)
{
    Bytes m(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double ex = (x - 0.5 * w) / (0.45 * w), ey = (y - 0.5 * h) / (0.43 * h);
            m[std::size_t(y) * w + x] =
                toByte(255.0 * std::min(1.0, std::max(0.0, (1.0 - std::hypot(ex, ey)) * 12.0)));
        }
    DataChannel channel(ISize(w, h), TypeU8);
    setData(channel, IRect(0, 0, w, h), m.data(), unsigned(w));
    return channel;
}

struct RoadCase {
    const char* name;
    int mode;
    float scale;
    int rotate;
    bool relief;
    std::uint64_t expected;
};

void PrintTo(const RoadCase& c, std::ostream* os)
{
    *os << c.name;
}

const RoadCase kRoads[] = {
    {"synthesis at the final scale", 0, 1.0f, 0, false, 0xc3ae395d98d1ae6eull},
    {"synthesis enlarged", 0, 1.6f, 0, false, 0xc46afbc334d8a24dull},
    {"synthesis shrunk", 0, 0.6f, 0, false, 0x0f85006ddf4d2866ull},
    {"synthesis turned with relief", 0, 1.0f, 30, true, 0x9320ab709643f01cull},
    {"repetition scaled", 1, 1.5f, 0, false, 0x0dea60a385f1e9baull},
    {"repetition with relief", 1, 1.5f, 0, true, 0x16806702cd7a35adull},
    {"mirrored repetition turned", 2, 0.7f, 75, false, 0x2eb54b713b3bfa08ull},
};

// The thread body on the test's own thread: the pool's jobs inside it are what matters here.
class DirectRun : public doProcess {
public:
    using doProcess::doProcess;
    using doProcess::run;
};

// The mapping step alone on a w x h document along road c; the result's fingerprint, or 0 with
// the failure recorded when the step does not run.
std::uint64_t mappingFingerprint(int w, int h, const RoadCase& c)
{
    Zenfa::DataUtils owner;
    DirectRun thread(&owner);
    thread.source = source(w, h);
    thread.target = thread.source;
    thread.mask = selection(w, h);
    thread.texture = woven(48, 40);
    owner.planeB() = thread.texture;
    thread.params.monoColorUse = false;
    thread.params.TMode = c.mode;
    thread.params.TScale = c.scale;
    thread.params.TRotate = c.rotate;
    thread.params.ru = 0.99f;
    thread.params.Sv_x = c.relief ? 0.5 : 0.0;
    thread.params.Sv_y = c.relief ? 0.5 : 0.0;
    if (!thread.checkParamData()) {
        ADD_FAILURE() << qPrintable(thread.errorText);
        return 0;
    }
    thread.steps = doProcess::StepMapping;
    thread.run();
    if (!thread.errorText.isEmpty()) {
        ADD_FAILURE() << qPrintable(thread.errorText);
        return 0;
    }
    const PixelPlane& result = owner.resultPlane();
    if (result.width() != w) {
        ADD_FAILURE() << "the result is " << result.width() << " wide";
        return 0;
    }
    return vftest::fingerprint(vftest::readBgr(result));
}

std::string hexLiteral(std::uint64_t v)
{
    char text[32];
    std::snprintf(text, sizeof text, "0x%016llxull", static_cast<unsigned long long>(v));
    return text;
}

class TextureMappingGolden : public ::testing::TestWithParam<RoadCase> {};

TEST_P(TextureMappingGolden, ResultKeepsItsFingerprint)
{
    const RoadCase& c = GetParam();
    const std::uint64_t got = mappingFingerprint(160, 120, c);
    EXPECT_EQ(got, c.expected) << c.name << ": " << hexLiteral(got);
}

// A document of a megapixel and a half: the work buffers of several megabytes (the shade, the
// pixels, the output, the box, the relief's coordinates, the shading's powers and terms) lie on
// mapped pages, the mask on the heap. The bytes are the ones the heap always gave.
TEST(TextureMappingGoldenLarge, MappedWorkBuffersKeepTheFingerprint)
{
    const RoadCase road{"repetition with relief", 1, 1.0f, 0, true, 0xe1a384a02e8551e8ull};
    const std::uint64_t got = mappingFingerprint(1500, 1000, road);
    EXPECT_EQ(got, road.expected) << hexLiteral(got);
}

INSTANTIATE_TEST_SUITE_P(Roads, TextureMappingGolden, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<RoadCase>& info) {
                             return vftest::caseName(info.param.name);
                         });

} // namespace
