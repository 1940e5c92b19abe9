// Two render threads process one 3D LUT adjustment each, whose tables come from the library, while
// the interface thread walks the registry, re-registers those names (so that their files are read
// again), adds and removes others and compares the adjustments. Every run maps as the file says.

#include "document/adjustments/Adjustment_LUT3D.h"

#include "document/adjustments/AdjustmentFixtures.h"
#include "document/lut/LUTLibrary.h"
#include "document/lut/LutTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;
using namespace luttest;

namespace {

// Sets rendering against registry editing: two worker threads each process their own adjustment
// thirty times from one shared input plane, while the test's own thread edits the registry until
// sixty runs are counted. The workers report through two atomic counters, and the mismatch count
// is judged once, after both joins. Registering the environment during static initialisation lets
// gtest set it up before the test body runs.
const auto* const g_home = ::testing::AddGlobalTestEnvironment(new LutHome);

} // namespace

TEST(LUTLibraryConcurrency, RenderThreadsLoadWhileTheInterfaceEditsTheRegistry)
{
    const QString names[2] = {QStringLiteral("first.cube"), QStringLiteral("second.cube")};
    for (const QString& name : names)
        writeComplementFile(name);
    const ISize size(300, 90);
    PixelPlane input = makePlane(0x1C, -1, size);
    std::vector<std::uint8_t> ramp(std::size_t(size.width * size.height)), complement(ramp.size());
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        // The product wraps at 256, so pixel 20 holds 260 - 256 = 4 and its complement is 251; as
        // 13 is odd, every byte value occurs.
        ramp[i] = std::uint8_t(i * 13);
        complement[i] = std::uint8_t(255 - ramp[i]);
    }
    for (std::uint32_t id : {2u, 3u, 4u})
        writeChannel(input, id, ramp);

    Adjustment::ptr_t adjustments[2];
    for (int i = 0; i < 2; ++i) {
        auto* a = new Adjustment_LUT3D;
        a->Params.Name = names[i];
        adjustments[i] = Adjustment::ptr_t(a);
    }
    std::atomic<int> mismatches{0}, runs{0};
    const auto worker = [&](Adjustment::ptr_t own) {
        Adjustment::ProcessingCaches caches;
        for (int round = 0; round < 30; ++round) {
            // A new plane each round keeps an earlier correct result from hiding a run that wrote
            // nothing.
            PixelPlane out = makePlane(0x1C, -1, size);
            own->Process(input, out, wholeRegions(0x1C, input), 0, nullptr, caches);
            if (readChannel<std::uint8_t>(out, 3) != complement)
                ++mismatches;
            // Mismatched runs count too, so the editing loop below ends after 2 x 30 runs.
            ++runs;
        }
    };
    std::thread a(worker, adjustments[0]), b(worker, adjustments[1]);
    cLUTLibrary* library = cLUTLibrary::Instance();
    ASSERT_NE(library, nullptr);
    for (int edit = 0; runs < 60; ++edit) {
        const QString extra = QStringLiteral("extra-%1.cube").arg(edit % 5);
        EXPECT_TRUE(lutLibraryAdd(extra));
        EXPECT_TRUE(lutLibraryAdd(names[edit % 2]));
        int known = 0;
        for (const auto& [name, params] : library->Entries())
            known += name == names[0] || name == names[1];
        // Adding a known name must replace its entry, so each walk finds both names once.
        EXPECT_EQ(known, 2);
        EXPECT_GT(library->Revision(), 1);
        EXPECT_TRUE(lutLibraryRemove(extra));
        EXPECT_FALSE(adjustments[0]->IsEqual(*adjustments[1]));
    }
    a.join();
    b.join();
    EXPECT_EQ(mismatches, 0);
}
