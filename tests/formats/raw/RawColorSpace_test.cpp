// The RAW development's working spaces: matrices, encodings and embedded profiles.

#include "colour/cProfile.h"
#include "formats/raw/RawChromaticity.h"
#include "formats/raw/RawColorSpace.h"
#include "formats/raw/RawFunctions.h"

#include <gtest/gtest.h>

using namespace Zenfa::DataStorage;
using Zenfa::CMM::iccSignature;

namespace {

// Checks the sRGB and ProPhoto spaces twice: first their matrices and gamma function, then the ICC
// profile each one hands out, parsed back with cProfile. Both tests loop over the table from
// spaces(), which pairs each space's shared instance with the values expected of it. What differs
// between the two spaces, such as the form of the tone curve, is checked after the loops.
struct SpaceCase {
    const char* what;
    const RawColorSpace* space;
    const raw_1d_function* encoding;
    const char* description;
    Zenfa::CMM::sCIEXYZ white;
    Zenfa::CMM::sCIEXYZ red;
};

std::vector<SpaceCase> spaces()
{
    // The white is the one stored in the profile's wtpt tag, not the white of the matrix. For sRGB
    // it is about (0.9505, 1, 1.0891), although the matrix takes RGB white to D50.
    return {
        {"sRGB",
         &ColorSpace_sRGB::Instance(),
         &raw_function_GammaEncode_sRGB::Instance(),
         "sRGB IEC61966-2.1",
         {0.950455f, 1.0f, 1.08905f},
         {0.436066f, 0.222488f, 0.013916f}},
        {"ProPhoto",
         &ColorSpace_ProPhoto::Instance(),
         &raw_function_GammaEncode_1_8::Instance(),
         "ProPhoto RGB",
         {0.964203f, 1.0f, 0.82489f},
         {0.797668f, 0.28804f, 0.0f}},
    };
}

} // namespace

TEST(RawColorSpace, WhiteMapsOntoD50AndTheMatricesAreInverse)
{
    for (const SpaceCase& c : spaces()) {
        const auto& to = c.space->ToPcsMatrix();
        const auto& from = c.space->FromPcsMatrix();
        ASSERT_EQ(to.rows(), 3);
        ASSERT_EQ(to.columns(), 3);
        // Multiplying by (1, 1, 1) adds up each row, so the three row sums must be the XYZ of D50.
        const std::vector<double> white = to * std::vector<double>{1, 1, 1};
        const std::vector<double> d50 = D50WhiteXyz();
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(white[k], d50[k], 1e-15) << c.what << " " << k;
        const auto identity = to * from;
        for (int r = 0; r < 3; ++r)
            for (int col = 0; col < 3; ++col)
                EXPECT_NEAR(identity.at(r, col), r == col ? 1.0 : 0.0, 1e-12) << c.what;
        // Addresses are compared: the space must return the shared function object itself, not an
        // equal one.
        EXPECT_EQ(&c.space->GammaEncoding(), c.encoding) << c.what;
    }
    // The normalisation only scales rows: the middle row of sRGB sums to 1 and stays as given.
    EXPECT_EQ(ColorSpace_sRGB::Instance().ToPcsMatrix().at(1, 1), 0.7169);
    // This single entry equals the whole D50 Z, which is also the sum of its row, so red and green
    // together add nothing to Z.
    EXPECT_NEAR(ColorSpace_ProPhoto::Instance().ToPcsMatrix().at(2, 2), 0.8251046025104602, 1e-15);
}

TEST(RawColorSpace, EmbeddedProfilesCarryTheSpaceValues)
{
    for (const SpaceCase& c : spaces()) {
        uint32_t size = 0;
        const uint8_t* data = nullptr;
        ASSERT_TRUE(c.space->IccProfileData(size, data)) << c.what;
        ASSERT_NE(data, nullptr);
        uint32_t again = 0;
        const uint8_t* same = nullptr;
        // The second call must return the same pointer, so the bytes belong to the space and the
        // caller does not free them.
        c.space->IccProfileData(again, same);
        EXPECT_EQ(same, data) << "made once";
        // The size field of the header is the byte count handed out.
        EXPECT_EQ(uint32_t(data[0]) << 24 | uint32_t(data[1]) << 16 | uint32_t(data[2]) << 8 | data[3], size);

        Zenfa::CMM::cProfile profile;
        ASSERT_TRUE(profile.LoadFromMemory(reinterpret_cast<const char*>(data), size)) << c.what;
        // The upper half of the version field, 0x0210, stands for ICC version 2.1.
        EXPECT_EQ(profile.version() >> 16, 0x0210u) << c.what;
        EXPECT_EQ(profile.deviceClass(), iccSignature("mntr"));
        EXPECT_EQ(profile.colorSpace(), iccSignature("RGB "));
        EXPECT_EQ(profile.pcs(), iccSignature("XYZ "));
        ASSERT_NE(profile.textTag(iccSignature("desc")), nullptr);
        EXPECT_EQ(*profile.textTag(iccSignature("desc")), QString::fromLatin1(c.description));
        const auto* white = profile.xyzTag(iccSignature("wtpt"));
        const auto* red = profile.xyzTag(iccSignature("rXYZ"));
        ASSERT_TRUE(white && red);
        // The tags store fixed-point numbers in steps of 1/65536, about 0.000015, so exact
        // equality with the floats cannot be expected.
        EXPECT_NEAR(white->X, c.white.X, 1e-4);
        EXPECT_NEAR(white->Z, c.white.Z, 1e-4);
        EXPECT_NEAR(red->X, c.red.X, 1e-4);
        EXPECT_NEAR(red->Y, c.red.Y, 1e-4);
        for (uint32_t trc : {iccSignature("rTRC"), iccSignature("gTRC"), iccSignature("bTRC")})
            EXPECT_NE(profile.curveTag(trc), nullptr) << c.what;
    }
    // sRGB has one 1024-entry curve; ProPhoto the gamma 461/256.
    uint32_t size = 0;
    const uint8_t* data = nullptr;
    Zenfa::CMM::cProfile srgb, prophoto;
    ColorSpace_sRGB::Instance().IccProfileData(size, data);
    ASSERT_TRUE(srgb.LoadFromMemory(reinterpret_cast<const char*>(data), size));
    ASSERT_NE(srgb.curveTag(iccSignature("gTRC")), nullptr);
    EXPECT_EQ(srgb.curveTag(iccSignature("gTRC"))->ElementEntries, 1024u);
    // Entry i of the curve stands for the encoded value i / 1023, and the curve decodes, hence
    // EvaluateInverse. The tolerance is a little more than one 16-bit step, 1 / 65535 = 0.0000153.
    EXPECT_NEAR(srgb.curveTag(iccSignature("gTRC"))->Samples[512] / 65535.0,
                raw_function_GammaEncode_sRGB::Instance().EvaluateInverse(512.0 / 1023), 2e-5);
    ColorSpace_ProPhoto::Instance().IccProfileData(size, data);
    ASSERT_TRUE(prophoto.LoadFromMemory(reinterpret_cast<const char*>(data), size));
    ASSERT_NE(prophoto.curveTag(iccSignature("rTRC")), nullptr);
    // A curve with one entry holds a gamma in steps of 1/256. The nearest to 1.8 is 461 / 256 =
    // 1.80078, as 1.8 x 256 = 460.8.
    EXPECT_EQ(prophoto.curveTag(iccSignature("rTRC"))->ElementEntries, 1u);
    EXPECT_FLOAT_EQ(prophoto.curveTag(iccSignature("rTRC"))->Params[0], 461.0f / 256);
}
