// The mapping step's passes over the rows of the work rectangle (the look-up, the shading's sums
// and tone pass, the merge of the selection) hand their rows out in bands to whichever thread is
// free: the result must be that of one thread whatever the worker count, on rectangles whose
// height falls on, just before and just after a band boundary, and on a single row, and those are
// the bytes one thread has always given. The worker count is fixed once per process, so each count
// runs this program again.

#include "engine/doProcess.h"
#include "pixels/DataChannel_ops.h"
#include "support/BgrPlanes.h"
#include "support/Fingerprint.h"
#include "support/SelfProcess.h"
#include "workimages/DataUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace Zenfa::DataStorage;
using Zenfa::IRect;
using Zenfa::ISize;

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint8_t toByte(double v)
{
    return std::uint8_t(std::min(255.0, std::max(0.0, v + 0.5)));
}

// Graded with grain, so that every row's shade and every sum differ.
PixelPlane scene(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes bgr(std::size_t(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
                bgr[(std::size_t(y) * w + x) * 3 + c] =
                    toByte(40.0 + 150.0 * (x + 2.0 * y) / (w + 2.0 * h) + 20.0 * c + double(rng() % 31));
    return vftest::rgbPlane(w, h, bgr);
}

// A soft disc whose edge reaches every row and column (at least 1 on the first and last ones, so
// that the work rectangle is the whole image), with an unselected hole off the centre: the rows
// cost unevenly and hold selected, partly selected and unselected pixels.
DataChannel selection(int w, int h)
{
    Bytes m(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double ex = (x + 0.5 - 0.5 * w) / (0.5 * w), ey = (y + 0.5 - 0.5 * h) / (0.5 * h);
            const double hx = (x + 0.5 - 0.3 * w) / (0.12 * w + 1.0),
                         hy = (y + 0.5 - 0.6 * h) / (0.12 * h + 1.0);
            double v = 1.0 + 254.0 * std::min(1.0, std::max(0.0, (1.0 - std::hypot(ex, ey)) * 4.0));
            if (hx * hx + hy * hy < 1.0)
                v = 0.0;
            m[std::size_t(y) * w + x] = toByte(v);
        }
    DataChannel channel(ISize(w, h), TypeU8);
    setData(channel, IRect(0, 0, w, h), m.data(), unsigned(w));
    return channel;
}

class DirectRun : public doProcess {
public:
    using doProcess::doProcess;
    using doProcess::run;
};

struct Size {
    int w, h;
};
// Bands are 16 rows: heights on, around and across their boundaries.
const Size kSizes[] = {{23, 1}, {19, 15}, {21, 16}, {17, 17}, {13, 33}, {40, 47}, {9, 161}};

// The digests as one thread computes them; a change here changes what every user gets.
const char kExpected[] = "23x1 plain 2753aaf2b66609db ok\n"
                         "23x1 texture e1b3185edee9b71f ok\n"
                         "19x15 plain aad2c4c4911e6b3a ok\n"
                         "19x15 texture 6a6a1b526bce83cc ok\n"
                         "21x16 plain 1abfb62830090a29 ok\n"
                         "21x16 texture c451e35ed453777f ok\n"
                         "17x17 plain c3830323d39ab22d ok\n"
                         "17x17 texture 6da22dd7f5d9ac5f ok\n"
                         "13x33 plain 4aa952df3ebf743b ok\n"
                         "13x33 texture 3449f3aff685a859 ok\n"
                         "40x47 plain f37c160da530bdfa ok\n"
                         "40x47 texture aaf535b9f5732646 ok\n"
                         "9x161 plain c69b10592d83a322 ok\n"
                         "9x161 texture e3b70d031e1e18dd ok\n";

// The mapping step's result on a w x h document; mono: the plain colour, else the synthesis.
std::uint64_t mappingDigest(const Size& s, bool mono, QString& error)
{
    Zenfa::DataUtils owner;
    DirectRun thread(&owner);
    thread.source = scene(s.w, s.h, 11);
    thread.target = scene(s.w, s.h, 12);
    thread.mask = selection(s.w, s.h);
    thread.texture = scene(12, 10, 13);
    owner.planeB() = thread.texture;
    thread.params.monoColorUse = mono;
    thread.params.monoColor = QColor(200, 120, 40);
    thread.params.TMode = 0;
    thread.params.TScale = 1.0f;
    thread.params.colorPow = 0.7f;
    thread.params.kIn = 1.1f;
    if (!thread.checkParamData()) {
        error = thread.errorText;
        return 0;
    }
    thread.steps = doProcess::StepMapping;
    thread.run();
    error = thread.errorText;
    return vftest::fingerprint(vftest::readBgr(owner.resultPlane()));
}

std::string digests()
{
    std::ostringstream out;
    for (const Size& s : kSizes)
        for (const bool mono : {true, false}) {
            QString error;
            const std::uint64_t d = mappingDigest(s, mono, error);
            char line[96];
            std::snprintf(line, sizeof line, "%dx%d %s %016llx %s\n", s.w, s.h, mono ? "plain" : "texture",
                          static_cast<unsigned long long>(d), error.isEmpty() ? "ok" : "failed");
            out << line;
        }
    return out.str();
}

// The lines between the markers of a child's output.
std::string between(const std::string& text)
{
    const std::string begin = "digests{\n", end = "}digests";
    const std::size_t a = text.find(begin), b = text.find(end);
    return a == std::string::npos || b == std::string::npos || b < a
               ? std::string()
               : text.substr(a + begin.size(), b - a - begin.size());
}

} // namespace

// What the children run: the digests, between markers on the standard output.
TEST(MappingBands, Digests)
{
    if (!vftest::inSelfChild())
        GTEST_SKIP() << "runs in a child started by EveryWorkerCountGivesTheBytesOfOne";
    std::printf("digests{\n%s}digests\n", digests().c_str());
    std::fflush(stdout);
}

TEST(MappingBands, EveryWorkerCountGivesTheBytesOfOne)
{
    if (vftest::inSelfChild())
        GTEST_SKIP() << "already the child";
    std::string one;
    for (const char* workers : {"1", "2", "3", "7", "16"}) {
        vftest::ChildOptions options;
        options.setEnv["ZENFA_JOBS_WORKERS"] = workers;
        options.timeoutMs = 300000;
        const vftest::ChildResult child = vftest::runSelfCase("MappingBands.Digests", options);
        ASSERT_EQ(child.shellStatus(), 0) << workers << " workers\n" << child.out << child.err;
        const std::string got = between(child.out);
        ASSERT_FALSE(got.empty()) << workers << " workers\n" << child.out;
        EXPECT_EQ(got.find("failed"), std::string::npos) << workers << " workers\n" << got;
        if (one.empty())
            one = got;
        else
            EXPECT_EQ(got, one) << workers << " workers against one";
    }
    EXPECT_EQ(one, kExpected);
    // This process's own count (the hardware's, unless the environment sets one) as well.
    EXPECT_EQ(digests(), kExpected);
}
