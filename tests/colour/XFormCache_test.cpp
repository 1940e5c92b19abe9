// The transform cache: equal arguments share one transform, defaults are part of the key, the
// cache drops what only it holds, refuses missing profiles without stopping the process, and
// rebuilds or drops transforms when a registered profile is replaced.

#include "../support/IccTestSupport.h"
#include "colour/BuiltinProfiles.h"
#include "colour/ProfileRegistry.h"
#include "colour/XFormCache.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Zenfa::CMM;
using namespace Zenfa::DataStorage;

namespace {

constexpr uint32_t D = cManagerCMM_XForm::kDefault;
constexpr cColorFormat kRgb8 = 0x60019, kRgba8 = 0x60099, kCmyk8 = 0x80021, kGray8 = 0x50009;

cProfile::ptr_t named(const char* name)
{
    return cManagerCMM_Profile::instance()->GetProfile(name);
}

cXForm::ptr_t get(const cProfile::ptr_t& in, cColorFormat fi, const cProfile::ptr_t& out, cColorFormat fo,
                  uint32_t intent = D, uint32_t flags = D, const cProfile::ptr_t& proof = nullptr,
                  uint32_t proofIntent = D)
{
    return cManagerCMM_XForm::instance()->GetXForm(in, fi, out, fo, proof, intent, proofIntent, flags);
}

} // namespace

TEST(XFormCache, EqualArgumentsShareOneTransform)
{
    const cProfile::ptr_t srgb = named("*sRGB"), cmyk = named("*CMYK");
    const cXForm::ptr_t a = get(srgb, kRgb8, cmyk, kCmyk8);
    ASSERT_TRUE(a);
    EXPECT_EQ(a, get(srgb, kRgb8, cmyk, kCmyk8));
    EXPECT_NE(a, get(srgb, kRgba8, cmyk, kCmyk8));
    // A given intent of 0 is another key than the default intent 0.
    const cXForm::ptr_t explicitZero = get(srgb, kRgb8, cmyk, kCmyk8, 0);
    EXPECT_NE(a, explicitZero);
    EXPECT_EQ(explicitZero, get(srgb, kRgb8, cmyk, kCmyk8, 0));
    // Without a proofing profile the proofing intent does not matter.
    EXPECT_EQ(get(srgb, kRgb8, cmyk, kCmyk8, 1, D, nullptr, 0),
              get(srgb, kRgb8, cmyk, kCmyk8, 1, D, nullptr, 2));
}

TEST(XFormCache, MissingProfilesAreRefusedWithAMessage)
{
    const cProfile::ptr_t srgb = named("*sRGB");
    vftest::CmmMessages messages;
    const size_t before = cManagerCMM_XForm::instance()->size();
    EXPECT_FALSE(get(nullptr, kRgb8, srgb, kRgb8));
    EXPECT_TRUE(messages.contains("Input profile cannot be nullptr!\n"));
    EXPECT_FALSE(get(srgb, kRgb8, nullptr, kRgb8));
    EXPECT_TRUE(messages.contains("Output profile cannot be null!\n"));
    EXPECT_EQ(cManagerCMM_XForm::instance()->size(), before);
}

TEST(XFormCache, UnusableTransformsAreNotCached)
{
    const cProfile::ptr_t srgb = named("*sRGB");
    vftest::CmmMessages messages;
    const size_t before = cManagerCMM_XForm::instance()->size();
    EXPECT_FALSE(get(srgb, kGray8, srgb, kRgb8));
    EXPECT_TRUE(messages.contains("Input profile is operating on wrong colorspace\n"));
    EXPECT_EQ(cManagerCMM_XForm::instance()->size(), before);
}

TEST(XFormCache, The52ndTransformDropsThoseOnlyTheCacheHolds)
{
    cManagerCMM_XForm* cache = cManagerCMM_XForm::instance();
    const cProfile::ptr_t srgb = named("*sRGB"), gray = named("*Gray22");
    std::vector<cXForm::ptr_t> held;
    std::vector<cXForm*> all;
    // Distinct keys: the flags word differs (0x40 keeps every build cheap).
    for (uint32_t i = 0; cache->size() < 51; ++i) {
        cXForm::ptr_t x = get(srgb, kRgb8, gray, kGray8, 0, 0x40 | (i << 16));
        ASSERT_TRUE(x);
        all.push_back(x.get());
        if (i % 3 == 0)
            held.push_back(x);
    }
    const cXForm::ptr_t next = get(srgb, kRgb8, gray, kGray8, 1, 0x40);
    ASSERT_TRUE(next);
    EXPECT_EQ(cache->size(), held.size() + 1);
    EXPECT_EQ(get(srgb, kRgb8, gray, kGray8, 0, 0x40), held[0]);
    cache->Cleanup();
    EXPECT_EQ(cache->size(), held.size() + 1);
}

TEST(XFormCache, ReplacingAProfileRebuildsOrDropsItsTransforms)
{
    cManagerCMM_Profile* profiles = cManagerCMM_Profile::instance();
    cManagerCMM_XForm* cache = cManagerCMM_XForm::instance();
    const vftest::RegisteredProfileKeeper keepSrgb("*sRGB");
    // Only this case's transforms use the profile: what earlier cases left in the cache goes.
    cache->Cleanup();
    const cProfile::ptr_t srgb = named("*sRGB"), cmyk = named("*CMYK"), lab = named("*Lab");
    const cXForm::ptr_t toCmyk = get(srgb, kRgb8, cmyk, kCmyk8, 0, 0x40);
    const cXForm::ptr_t toLab = get(srgb, kRgb8, lab, 0x40019, 0, 0x40);
    const cXForm::ptr_t unrelated = get(cmyk, kCmyk8, lab, 0x40019, 0, 0x40);
    std::vector<std::pair<cXForm::ptr_t, cXForm::ptr_t>> seen;
    const QObject watcher; // ends the connection with the case
    QObject::connect(cache, &cManagerCMM_XForm::XFormChanged, &watcher,
                     [&](cXForm::ptr_t n, cXForm::ptr_t o) { seen.emplace_back(n, o); });

    // The same profile again changes nothing.
    profiles->SetProfile("*sRGB", srgb);
    EXPECT_TRUE(seen.empty());

    // A compatible replacement rebuilds each transform that used the old profile.
    const cProfile::ptr_t srgb2 = makeSrgbProfile();
    profiles->SetProfile("*sRGB", srgb2);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].second, toCmyk);
    EXPECT_EQ(seen[1].second, toLab);
    ASSERT_TRUE(seen[0].first && seen[1].first);
    EXPECT_EQ(get(srgb2, kRgb8, cmyk, kCmyk8, 0, 0x40), seen[0].first);
    EXPECT_EQ(get(cmyk, kCmyk8, lab, 0x40019, 0, 0x40), unrelated);

    // An incompatible one (another colour space) drops them. It is an object of its own: the
    // registry's "*Gray22" would take the transforms of that name along when "*sRGB" is put back.
    seen.clear();
    profiles->SetProfile("*sRGB", makeXyzIdentityProfile());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_FALSE(seen[0].first);
    EXPECT_FALSE(seen[1].first);
}
