/*
 * Checks the translation between channel lists and packed colour-format words in both directions.
 * Tables pin chosen words and layouts by hand; a round trip then sends generated layouts through
 * checkCMMPixelFormat and pixelFormatFromCMMFormat and compares the result with the start. A word
 * of 0 or an empty format means the input is not supported, and some refusals also log a message,
 * which the tests capture.
 */
#include "pixels/CMMPixelFormat.h"
#include "pixels/PixelFormat.h"
#include "support/IccTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Zenfa::CMM;
using namespace Zenfa::DataStorage;

namespace {

PixelFormat fmt(std::vector<uint32_t> ids, int type)
{
    return PixelFormat(ids.data(), uint32_t(ids.size()), type);
}

std::vector<uint32_t> ids(const PixelFormat& f)
{
    std::vector<uint32_t> v;
    for (uint32_t k = 0; k < f.count(); ++k)
        v.push_back(f.channelId(k));
    return v;
}

constexpr uint32_t R = ChannelRed, G = ChannelGreen, B = ChannelBlue, A = ChannelAlpha, M = ChannelMask;

} // namespace

TEST(ColorFormat, CheckCMMPixelFormatTable)
{
    struct Case {
        std::vector<uint32_t> ids;
        int type;
        cColorFormat word;
    };
    // The words hold the kind from bit 16, the extra channels from bit 7, the colour channels from
    // bit 3 and the element size below: R G B A in bytes is 6 << 16 | 1 << 7 | 3 << 3 | 1 =
    // 0x60099. Floats carry size 0, hence 0x40018 for Lab. With both flags alpha comes last, as in
    // B G R A, while Reverse alone puts it first.
    const Case cases[] = {
        {{R, G, B, A}, TypeU8, 0x60099},
        {{R, G, B}, TypeU8, 0x60019},
        {{ChannelGray}, TypeU16, 0x5000A},
        {{ChannelL, ChannelA, ChannelB}, TypeFloat, 0x40018},
        {{ChannelCyan, ChannelMagenta, ChannelYellow, ChannelBlack}, TypeU16, 0x80022},
        {{R, B, G}, TypeU8, 0},
        {{R, A, G, B}, TypeU8, 0},
        {{ChannelIndexed}, TypeU8, 0},
        {{A, ChannelGray}, TypeU8, makeColorFormat(5, 1, 1, 1, ColorFormatExtraFirst)},
        {{B, G, R}, TypeU8, makeColorFormat(6, 3, 0, 1, ColorFormatReverse)},
        {{B, G, R, A}, TypeU8, makeColorFormat(6, 3, 1, 1, ColorFormatReverse | ColorFormatExtraFirst)},
        {{A, R, G, B}, TypeU8, makeColorFormat(6, 3, 1, 1, ColorFormatExtraFirst)},
        {{A, B, G, R}, TypeU8, makeColorFormat(6, 3, 1, 1, ColorFormatReverse)},
        {{R, G, B, A, M}, TypeU8, makeColorFormat(6, 3, 2, 1)},
        {{A, R, G, B, M}, TypeU8, 0},
        {{R, G, B}, TypeDouble, 0},
        {{R, ChannelCyan, G}, TypeU8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.ids));
        EXPECT_EQ(checkCMMPixelFormat(fmt(c.ids, c.type)), c.word);
    }
}

TEST(ColorFormat, MixedTypesAreLogged)
{
    PixelFormat f;
    f.append(R, TypeU8);
    f.append(G, TypeU16);
    f.append(B, TypeU8);
    vftest::CmmMessages messages;
    EXPECT_EQ(checkCMMPixelFormat(f), 0u);
    EXPECT_TRUE(messages.contains("Not identical pixel type in Zenfa pixel format not supported"));
    // This collector starts after the first refusal and must stay empty: a uniform but unsupported
    // type is refused without a message.
    vftest::CmmMessages quiet;
    EXPECT_EQ(checkCMMPixelFormat(fmt({R, G, B}, TypeDouble)), 0u);
    EXPECT_TRUE(quiet.all().isEmpty());
}

TEST(ColorFormat, PixelFormatFromWord)
{
    struct Case {
        cColorFormat word;
        std::vector<uint32_t> ids;
    };
    // ExtraFirst without extra channels rotates the colours by one, so R G B becomes B R G. Two
    // extras are left out of the list, and kind 7 or size 3 gives an empty format.
    const Case cases[] = {
        {makeColorFormat(6, 3, 1, 1, ColorFormatReverse | ColorFormatExtraFirst), {B, G, R, A}},
        {makeColorFormat(6, 3, 0, 1, ColorFormatExtraFirst), {B, R, G}},
        {makeColorFormat(8, 4, 0, 2, ColorFormatExtraFirst),
         {ChannelBlack, ChannelCyan, ChannelMagenta, ChannelYellow}},
        {makeColorFormat(6, 3, 2, 1), {R, G, B}},
        {makeColorFormat(7, 3, 0, 1), {}},
        {makeColorFormat(6, 3, 0, 3), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(ids(pixelFormatFromCMMFormat(c.word)), c.ids);
    }
    vftest::CmmMessages messages;
    EXPECT_EQ(pixelFormatFromCMMFormat(0x60019 | ColorFormatFlavor).count(), 0u);
    EXPECT_TRUE(messages.contains("CMM Flavor in color format not supported"));
}

// Every layout with at most one non-colour channel maps to a word and back to itself.
TEST(ColorFormat, RoundTrip)
{
    const std::vector<std::vector<uint32_t>> colours = {
        {ChannelGray},
        {R, G, B},
        {ChannelCyan, ChannelMagenta, ChannelYellow, ChannelBlack},
        {ChannelL, ChannelA, ChannelB}};
    for (int type : {TypeU8, TypeU16, TypeFloat})
        for (auto c : colours)
            for (bool reversed : {false, true})
                for (int alpha : {0, 1, 2}) {
                    std::vector<uint32_t> list = c;
                    if (reversed)
                        std::reverse(list.begin(), list.end());
                    // Alpha joins after the reversal, so reversed RGB gives B G R A for 1 and A B
                    // G R for 2.
                    if (alpha == 1)
                        list.push_back(A);
                    if (alpha == 2)
                        list.insert(list.begin(), A);
                    const PixelFormat f = fmt(list, type);
                    const cColorFormat w = checkCMMPixelFormat(f);
                    if (c.size() == 1 && reversed)
                        continue; // gray has one order
                    ASSERT_NE(w, 0u) << testing::PrintToString(list);
                    EXPECT_EQ(pixelFormatFromCMMFormat(w), f) << testing::PrintToString(list);
                }
}

TEST(ColorFormat, ColorKindFromSignature)
{
    // These kinds are numbered apart from those in the words: gray is 1 here but 5 in 0x5000A.
    EXPECT_EQ(colorKindFromSignature(vftest::sig("GRAY")), 1);
    EXPECT_EQ(colorKindFromSignature(vftest::sig("RGB ")), 2);
    EXPECT_EQ(colorKindFromSignature(vftest::sig("CMYK")), 3);
    EXPECT_EQ(colorKindFromSignature(vftest::sig("Lab ")), 4);
    EXPECT_EQ(colorKindFromSignature(vftest::sig("XYZ ")), 0);
}
