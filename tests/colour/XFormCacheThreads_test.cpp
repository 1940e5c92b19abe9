// Concurrent GetXForm calls while the cache keeps evicting: many threads ask for more distinct
// transforms than the cache keeps, convert rows through processors made from them and drop
// them again. Run under ThreadSanitizer by scripts/tsan.sh.

#include "colour/ProcessorFactory.h"
#include "colour/ProfileRegistry.h"
#include "colour/XFormCache.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Zenfa::CMM;
using namespace Zenfa::DataStorage;

TEST(XFormCacheThreads, ConcurrentRequestsUnderEvictionAgreeWithOneThread)
{
    cManagerCMM_Profile* profiles = cManagerCMM_Profile::instance();
    const cProfile::ptr_t srgb = profiles->GetProfile("*sRGB"), gray = profiles->GetProfile("*Gray22");
    constexpr int kKeys = 80, kPixels = 64;
    std::vector<uint8_t> row(kPixels * 3);
    for (size_t i = 0; i < row.size(); ++i)
        row[i] = uint8_t(i * 37);

    // Reference output of each key, computed alone.
    auto convert = [&](int key) {
        const cXForm::ptr_t x = cManagerCMM_XForm::instance()->GetXForm(
            srgb, 0x60019, gray, 0x50009, nullptr, uint32_t(key % 4), cManagerCMM_XForm::kDefault,
            0x40u | (uint32_t(key) << 16));
        std::vector<uint8_t> out(kPixels);
        if (!x)
            return out;
        const cProcessing::ptr_t p = createCMMProcessing(x);
        if (p)
            p->Process(row.data(), out.data(), kPixels);
        return out;
    };
    std::vector<std::vector<uint8_t>> expected(kKeys);
    for (int k = 0; k < kKeys; ++k)
        expected[k] = convert(k);

    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 120; ++i) {
                const int key = (i * 7 + t * 13) % kKeys;
                if (convert(key) != expected[key])
                    ++mismatches;
                if (i % 40 == 0)
                    cManagerCMM_XForm::instance()->Cleanup();
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_LE(cManagerCMM_XForm::instance()->size(), 51u);
}
