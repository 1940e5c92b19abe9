// The document's pixel format and colour profile from the host's image mode and embedded profile.

#include "support/GlueSlave.h"
#include "support/IccTestSupport.h"

#include "colour/BuiltinProfiles.h"
#include "colour/CIEMath.h"
#include "colour/ProfileRegistry.h"
#include "hostbridge/HostColorModes.h"
#include "pixels/DataTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zenfa::Glue;
using Zenfa::CMM::cProfile;
namespace DS = Zenfa::DataStorage;

namespace {

enum class Embedded { None, Srgb, OtherRgb, Gray, Garbage, SrgbSizeBeyondHandle, SrgbTruncatedHandle };

// What the filter found, as its result code.
enum Outcome : std::int16_t { NoProfile = 0, RegistryDefault = 1, EmbeddedKept = 2, Other = 9 };

std::vector<std::uint8_t> bytesOf(cProfile::ptr_t profile, const QString& description = QString())
{
    if (!description.isEmpty())
        profile->SetTextTag(Zenfa::CMM::iccSignature("desc"), description);
    const QByteArray b = vftest::saveToBytes(*profile);
    return std::vector<std::uint8_t>(b.begin(), b.end());
}

void embed(TestHost::DocumentOptions& o, Embedded e)
{
    switch (e) {
    case Embedded::None:
        break;
    case Embedded::Srgb:
        o.iccProfile = bytesOf(Zenfa::CMM::makeSrgbProfile());
        break;
    case Embedded::OtherRgb:
        o.iccProfile = bytesOf(Zenfa::CMM::makeSrgbProfile(), QStringLiteral("Wide gamut RGB"));
        break;
    case Embedded::Gray:
        o.iccProfile = bytesOf(Zenfa::CMM::makeGrayProfile(nullptr, nullptr), QStringLiteral("Scanner gray"));
        break;
    case Embedded::Garbage:
        o.iccProfile.assign(300, 0x5A);
        break;
    case Embedded::SrgbSizeBeyondHandle:
        // The record claims far more than the handle holds: only the handle's bytes may be read.
        o.iccProfile = bytesOf(Zenfa::CMM::makeSrgbProfile());
        o.iccAnnouncedSize = std::int32_t(o.iccProfile.size()) + 100000;
        break;
    case Embedded::SrgbTruncatedHandle: {
        o.iccProfile = bytesOf(Zenfa::CMM::makeSrgbProfile());
        o.iccAnnouncedSize = std::int32_t(o.iccProfile.size());
        o.iccProfile.resize(100); // not even the 128-byte header
        break;
    }
    }
}

std::int16_t classify(const cProfile::ptr_t& p, int model, const QString& embeddedDescription)
{
    if (!p)
        return NoProfile;
    auto* registry = DS::cManagerCMM_Profile::instance();
    if (model != 0 && registry &&
        p == registry->GetProfile(DS::cManagerCMM_Profile::DefaultProfileName(model)))
        return RegistryDefault;
    const QString* d = p->textTag(Zenfa::CMM::iccSignature("desc"));
    if (d && !embeddedDescription.isEmpty() && *d == embeddedDescription)
        return EmbeddedKept;
    return Other;
}

struct ProfileCase {
    const char* name;
    std::int16_t mode;
    Embedded embedded;
    const char* embeddedDescription;
    std::int16_t outcome;
};

class DocumentProfile : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(DocumentProfile, FollowsTheModeAndTheEmbeddedProfile)
{
    const ProfileCase c = GetParam();
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = c.mode;
    options.width = options.height = 8;
    embed(options, c.embedded);
    auto doc = vftest::makeDocument(options);
    auto filter = [c](std::int16_t selector, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        *result = classify(hostDocumentProfile(), hostColorModel(fr->imageMode),
                           QString::fromUtf8(c.embeddedDescription));
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, c.outcome);
    EXPECT_EQ(r.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DocumentProfile,
    ::testing::Values(
        ProfileCase{"RgbWithoutProfileHasNone", 3, Embedded::None, "", NoProfile},
        ProfileCase{"GrayWithoutProfileGetsGray22", 1, Embedded::None, "", RegistryDefault},
        ProfileCase{"LabWithoutProfileGetsLab", 9, Embedded::None, "", RegistryDefault},
        ProfileCase{"Cmyk16WithoutProfileGetsCmyk", 13, Embedded::None, "", RegistryDefault},
        ProfileCase{"FloatRgbWithoutProfileHasNone", 16, Embedded::None, "", NoProfile},
        ProfileCase{"RgbKeepsAnEmbeddedSrgb", 3, Embedded::Srgb, "sRGB IEC61966-2.1", EmbeddedKept},
        ProfileCase{"RgbReplacesAnotherRgbProfile", 11, Embedded::OtherRgb, "Wide gamut RGB",
                    RegistryDefault},
        ProfileCase{"CmykReplacesAnRgbProfile", 4, Embedded::Srgb, "sRGB IEC61966-2.1", RegistryDefault},
        ProfileCase{"GrayReplacesANonVirtualGrayProfile", 1, Embedded::Gray, "Scanner gray", RegistryDefault},
        ProfileCase{"FloatGrayKeepsItsProfile", 17, Embedded::Gray, "Scanner gray", EmbeddedKept},
        ProfileCase{"RgbWithAnUnreadableProfileGetsSrgb", 3, Embedded::Garbage, "", RegistryDefault},
        ProfileCase{"SizeBeyondTheHandleIsReadWithinIt", 3, Embedded::SrgbSizeBeyondHandle,
                    "sRGB IEC61966-2.1", EmbeddedKept},
        ProfileCase{"HandleShorterThanAHeaderGivesSrgb", 3, Embedded::SrgbTruncatedHandle,
                    "sRGB IEC61966-2.1", RegistryDefault}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentProfile, TheFirstAnswerHoldsForTheProcess)
{
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = 3;
    embed(options, Embedded::Srgb);
    auto doc = vftest::makeDocument(options);
    auto filter = [](std::int16_t selector, FilterRecord* fr, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        const cProfile::ptr_t first = hostDocumentProfile();
        fr->imageMode = 4;
        fr->iCCprofileData = nullptr;
        const cProfile::ptr_t second = hostDocumentProfile();
        *result = first && first == second ? 0 : 1;
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
}

TEST(DocumentProfile, ARecordSizeBeyondAShortHandleIsNeverReadPastTheHandle)
{
    // The handle lacks the end of the profile's last tag while the record announces the whole
    // profile: a parse over the announced size would read past the slave's copy of the handle.
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = 3;
    options.iccProfile = bytesOf(Zenfa::CMM::makeSrgbProfile());
    options.iccAnnouncedSize = std::int32_t(options.iccProfile.size());
    options.iccProfile.resize(options.iccProfile.size() - 8);
    auto doc = vftest::makeDocument(options);
    auto filter = [](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector == filterSelectorStart)
            *result = classify(hostDocumentProfile(), 2, QStringLiteral("sRGB IEC61966-2.1"));
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.status, 0);
    // Whether the shortened profile still loads is the profile reader's affair; either way the
    // document gets an sRGB profile.
    EXPECT_TRUE(r.calls[0].result == EmbeddedKept || r.calls[0].result == RegistryDefault)
        << r.calls[0].result;
}

struct FormatCase {
    std::int16_t mode;
    bool transparency, withAlpha;
    DS::ChannelSet set; // 0: empty format
    int type;
};

class HostFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(HostFormat, ChannelsAndTypeOfTheMode)
{
    const FormatCase c = GetParam();
    vftest::RpcTempDir dir;
    TestHost::DocumentOptions options;
    options.imageMode = c.mode;
    options.width = options.height = 4;
    options.transparency = c.transparency;
    auto doc = vftest::makeDocument(options);
    auto filter = [c](std::int16_t selector, FilterRecord*, std::intptr_t*, std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        const DS::PixelFormat f = hostPixelFormat(c.withAlpha);
        const bool ok = c.set == 0 ? f.count() == 0 : f.channelSet() == c.set && f.commonType() == c.type;
        *result = ok ? 0 : 1;
    };
    auto o = vftest::filterSession(dir, filter, doc);
    o.commands = {M2S_Start};
    const auto r = TestHost::runSession(o);
    ASSERT_EQ(r.calls.size(), 1u);
    EXPECT_EQ(r.calls[0].result, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, HostFormat,
    ::testing::Values(
        FormatCase{1, false, false, DS::GraySet, -1}, FormatCase{3, false, false, DS::RgbSet, -1},
        FormatCase{3, false, true, DS::RgbAlphaSet, -1}, FormatCase{3, true, false, DS::RgbAlphaSet, -1},
        FormatCase{4, false, false, DS::CmykSet, -1}, FormatCase{9, false, false, DS::LabSet, -1},
        FormatCase{10, false, false, DS::GraySet, -2}, FormatCase{11, false, false, DS::RgbSet, -2},
        FormatCase{12, false, false, DS::LabSet, -2}, FormatCase{13, false, false, DS::CmykSet, -2},
        FormatCase{16, false, false, DS::RgbSet, -3}, FormatCase{17, false, true, 0x2002, -3},
        FormatCase{2, false, false, 0, 0}, FormatCase{7, false, false, 0, 0},
        FormatCase{15, false, false, 0, 0}));

} // namespace
