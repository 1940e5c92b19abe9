/*
 * Runs a doProcess worker over planes held by a DataUtils owner and checks its input checks, its
 * colourise step and its mapping step. Some cases call checkParamData or recolorTexture directly.
 * The others choose the steps, start the thread, join it and then read errorText and the planes.
 * Colourising turns owner.planeB() into owner.planeC(); mapping needs the workRect that
 * checkParamData sets, so that call comes first. The cancel and allocation cases compare planes
 * from before and after the run, because a run that stops early must leave the old result whole.
 */
#include "engine/doProcess.h"

#include "frame/ThreadAnnotations.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane_data.h"
#include "support/AllocationFailure.h"
#include "support/BgrPlanes.h"
#include "workimages/DataUtils.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

using namespace Zenfa::DataStorage;
using vftest::lum;
using vftest::maskOf;
using vftest::readBgr;
using vftest::rgbPlane;
using Zenfa::IRect;
using Zenfa::ISize;

namespace {

// Reproducible bytes, three per pixel without row padding, so a test can rebuild its input from
// the size and seed. With seed 1, byte 0 is 101 and byte 7 is 259 + 101 + 13 = 373, which the mask
// cuts to 117.
std::vector<std::uint8_t> pattern(int w, int h, unsigned seed)
{
    std::vector<std::uint8_t> v(std::size_t(w) * h * 3);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = std::uint8_t((i * 37 + seed * 101 + (i / 7) * 13) & 0xFF);
    return v;
}

// The owner is declared before the thread that gets its address, so it is built first and
// destroyed last.
struct doProcessRun : ::testing::Test {
    Zenfa::DataUtils owner;
    doProcess thread{&owner};

    // A small input that passes the checks: the mask selects the whole 8 x 6 image. Recolouring is
    // judged against owner.planeB(), so tests that need another texture replace that plane and
    // leave thread.texture alone.
    void SetUp() override
    {
        thread.source = rgbPlane(8, 6, pattern(8, 6, 1));
        thread.target = thread.source;
        thread.mask = maskOf(8, 6, IRect(0, 0, 8, 6));
        owner.planeB() = rgbPlane(4, 4, pattern(4, 4, 2));
        thread.texture = owner.planeB();
    }
};

} // namespace

TEST_F(doProcessRun, ChecksRefuseWhatTheRunCannotUse)
{
    struct Case {
        const char* name;
        ISize source, texture, mask;
        IRect selected;
        bool mono;
        float scale;
        const char* error; // null: passes
        // Expected workRect with right and bottom exclusive; refused rows leave it empty because
        // the loop expects zeros for them.
        IRect rect;
    };
    // Each refused row spoils one input and keeps the others usable, so the text points at one
    // check. A missing mask and a mask without selected pixels give the same text. The last two
    // rows pass with masks larger than the 8 x 6 source, so these checks do not compare the sizes.
    // In the last row workRect must be the tight box from 65,3 to 100,69, which is 35 x 66 pixels.
    const Case cases[] = {
        {"no source", {0, 0}, {4, 4}, {8, 6}, {0, 0, 8, 6}, false, 1.0f, "Source image is not loaded...", {}},
        {"no texture",
         {8, 6},
         {0, 0},
         {8, 6},
         {0, 0, 8, 6},
         false,
         1.0f,
         "Texture image is not selected...",
         {}},
        {"mono needs no texture", {8, 6}, {0, 0}, {8, 6}, {0, 0, 8, 6}, true, 1.0f, nullptr, {0, 0, 8, 6}},
        {"texture of one column",
         {8, 6},
         {1, 9},
         {8, 6},
         {0, 0, 8, 6},
         false,
         1.0f,
         "Texture image is too small...",
         {}},
        {"scale of zero",
         {8, 6},
         {4, 4},
         {8, 6},
         {0, 0, 8, 6},
         false,
         0.0f,
         "Texture scale is not valid...",
         {}},
        {"no mask", {8, 6}, {4, 4}, {0, 0}, {}, false, 1.0f, "Select mask is not presented...", {}},
        {"mask all zero", {8, 6}, {4, 4}, {8, 6}, {}, false, 1.0f, "Select mask is not presented...", {}},
        {"mask all set", {8, 6}, {4, 4}, {70, 66}, {0, 0, 70, 66}, false, 1.0f, nullptr, {0, 0, 70, 66}},
        {"mask part set",
         {8, 6},
         {4, 4},
         {130, 70},
         {65, 3, 100, 69},
         false,
         1.0f,
         nullptr,
         {65, 3, 100, 69}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row, so that no errorText or workRect is carried over from the row
        // before.
        doProcess t(&owner);
        t.source = PixelPlane((1u << ChannelRed) | (1u << ChannelGreen) | (1u << ChannelBlue), TypeU8,
                              c.source, nullptr);
        t.texture = PixelPlane(1u << ChannelGray, TypeU8, c.texture, nullptr);
        t.mask = maskOf(c.mask.width, c.mask.height, c.selected, 200);
        t.params.monoColorUse = c.mono;
        t.params.TScale = c.scale;
        const bool ok = t.checkParamData();
        EXPECT_EQ(ok, c.error == nullptr);
        EXPECT_EQ(t.errorText, c.error ? QString(c.error) : QString());
        const IRect expect = c.error ? IRect(0, 0, 0, 0) : c.rect;
        EXPECT_EQ(t.workRect.left, expect.left);
        EXPECT_EQ(t.workRect.top, expect.top);
        EXPECT_EQ(t.workRect.right, expect.right);
        EXPECT_EQ(t.workRect.bottom, expect.bottom);
    }
}

TEST_F(doProcessRun, ZeroAmountSharesTheTextureAndCostsOneStep)
{
    ASSERT_TRUE(thread.recolorTexture(0, Qt::red));
    // Comparing what tileAt(0) returns tests for shared storage; the byte comparison at the end
    // would pass for a copy too.
    EXPECT_EQ(owner.planeC().channel(ChannelRed)->tileAt(0), owner.planeB().channel(ChannelRed)->tileAt(0));
    EXPECT_EQ(thread.progress.stages.size(), 0u);
    EXPECT_EQ(readBgr(owner.planeC()), readBgr(owner.planeB()));
}

// A tint with three equal components has no hue to add, so grey must come back exactly at a
// partial and at the full amount. The pixel of 60 would show a result that took its brightness
// from the tint's 128.
TEST_F(doProcessRun, GreyOnNeutralGreyKeepsItsValue)
{
    owner.planeB() = rgbPlane(2, 1, {128, 128, 128, 60, 60, 60});
    for (int amount : {30, 100}) {
        ASSERT_TRUE(thread.recolorTexture(amount, QColor(128, 128, 128)));
        EXPECT_EQ(readBgr(owner.planeC()), (std::vector<std::uint8_t>{128, 128, 128, 60, 60, 60}));
    }
}

TEST_F(doProcessRun, FullAmountKeepsLuminanceAndAlpha)
{
    const int w = 16, h = 8;
    owner.planeB() = rgbPlane(w, h, pattern(w, h, 5), true);
    const std::uint8_t half = 77;
    owner.planeB().channelForWrite(ChannelAlpha)->fillRect(IRect(0, 0, w, h), &half);
    ASSERT_TRUE(thread.recolorTexture(100, QColor(40, 160, 90)));
    const auto before = readBgr(owner.planeB()), after = readBgr(owner.planeC());
    int tinted = 0;
    for (std::size_t i = 0; i < before.size(); i += 3) {
        // A channel at 255 may have been clipped, which changes the luminance, so such pixels are
        // left out.
        if (after[i] == 255 || after[i + 1] == 255 || after[i + 2] == 255)
            continue;
        // readBgr gives blue, green, red, while the arguments here run from the last byte to the
        // first. The tolerance of 1 leaves room for rounding to whole bytes.
        EXPECT_NEAR(lum(after[i + 2], after[i + 1], after[i]), lum(before[i + 2], before[i + 1], before[i]),
                    1.0)
            << "pixel " << i / 3;
        tinted += after[i + 1] > after[i + 2];
    }
    // Also fails if the loop skipped every pixel as clipped and so compared nothing.
    EXPECT_GT(tinted, 0);
    std::uint8_t alpha = 0;
    ASSERT_TRUE(owner.planeC().channel(ChannelAlpha)->isUniform(&alpha));
    EXPECT_EQ(alpha, half);
}

TEST_F(doProcessRun, GrayTextureIsColourisedNotReadAsZeros)
{
    // A gray texture has no blue, green or red channel of its own: the colourise step must work
    // on its colours, not on zeros, and its luminance must survive the tint.
    const int w = 16, h = 8;
    const std::uint32_t gray[] = {ChannelGray, PixelFormat::EndOfList};
    PixelPlane texture(1u << ChannelGray, TypeU8, ISize(w, h), nullptr);
    std::vector<std::uint8_t> values(std::size_t(w) * h);
    // Values stay within 40 to 199: i = 22 gives 40 + 154 = 194 and i = 23 wraps to 41. No input
    // is black, so a black result pixel means the gray values were not used.
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = std::uint8_t(40 + (i * 7) % 160);
    tSetData(texture, IRect(0, 0, w, h), values.data(), unsigned(w), PixelFormat(gray, TypeU8));
    owner.planeB() = texture;
    ASSERT_TRUE(thread.recolorTexture(100, QColor(40, 160, 90)));
    const auto after = readBgr(owner.planeC());
    int tinted = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::uint8_t* p = &after[3 * i];
        EXPECT_GT(int(p[0]) + p[1] + p[2], 0) << "pixel " << i;
        tinted += p[1] > p[2] && p[1] > p[0];
    }
    // The input has equal components and would count 0 here. More than half means at least 65 of
    // the 128 pixels must have green on top.
    EXPECT_GT(tinted, int(values.size()) / 2);
}

TEST_F(doProcessRun, CancelledColouriseFailsTheRunAndSkipsMapping)
{
    const auto previous = readBgr(owner.planeB());
    // Filled in advance, so that a write by the cancelled step would show up as a difference.
    owner.planeC() = owner.planeB();
    thread.params.monoColorUse = true;
    thread.params.useColor = 50;
    ASSERT_TRUE(thread.checkParamData());
    thread.steps = doProcess::StepColorize | doProcess::StepMapping;
    // The cancel comes from another thread but is joined before start(), so the outcome does not
    // depend on timing. It also means that starting the run must not clear the flag.
    std::thread([&] { thread.setCancel(); }).join();
    thread.start();
    Zenfa::joinThread(thread);
    EXPECT_EQ(thread.errorText, QString("texture recolor failed"));
    EXPECT_EQ(readBgr(owner.planeC()), previous);
    EXPECT_EQ(owner.planeA().width(), 0) << "mapping must not have run";
    EXPECT_TRUE(thread.progress.stages.empty());
}

// The cancel can land before, during or after the colourise step, so both endings are accepted.
// What ties them together is errorText: empty goes with a new planeC, the failure text with the
// old one unchanged.
TEST_F(doProcessRun, CancelWhileColourisingLeavesEitherOldOrComplete)
{
    const int w = 600, h = 600;
    owner.planeB() = rgbPlane(w, h, pattern(w, h, 9));
    owner.planeC() = owner.planeB();
    const auto previous = readBgr(owner.planeB());
    thread.params.useColor = 70;
    thread.steps = doProcess::StepColorize;
    thread.start();
    thread.setCancel();
    Zenfa::joinThread(thread);
    EXPECT_TRUE(thread.progress.stages.empty());
    if (thread.errorText.isEmpty()) {
        EXPECT_NE(readBgr(owner.planeC()), previous);
    } else {
        EXPECT_EQ(thread.errorText, QString("texture recolor failed"));
        EXPECT_EQ(readBgr(owner.planeC()), previous);
    }
}

TEST_F(doProcessRun, AllocationFailureEndsTheRunWithTextAndKeepsThePlanes)
{
    const int w = 300, h = 300;
    owner.planeB() = rgbPlane(w, h, pattern(w, h, 3));
    owner.planeC() = owner.planeB();
    const auto previous = readBgr(owner.planeC());
    thread.params.useColor = 60;
    thread.steps = doProcess::StepColorize;
    // The size of the whole image at three bytes per pixel, 300 * 300 * 3 = 270000. It is set
    // after the planes and the reference copy exist, since they need blocks of this order
    // themselves.
    vftest::failAllocationsFrom.store(std::size_t(w) * h * 3);
    thread.start();
    Zenfa::joinThread(thread);
    // Reset after the join, so the worker runs entirely under the limit, and before readBgr, whose
    // own result takes 270000 bytes.
    vftest::failAllocationsFrom.store(0);
    EXPECT_EQ(thread.errorText, QString("Not enough memory to process the image..."));
    EXPECT_EQ(readBgr(owner.planeC()), previous);
    EXPECT_TRUE(thread.progress.stages.empty());
}

TEST_F(doProcessRun, AllocationFailureInMappingKeepsTheResultPlane)
{
    const int w = 200, h = 150;
    thread.source = rgbPlane(w, h, pattern(w, h, 6));
    thread.target = thread.source;
    thread.mask = maskOf(w, h, IRect(0, 0, w, h));
    thread.params.monoColorUse = true;
    ASSERT_TRUE(thread.checkParamData());
    // A small old result with known bytes, so that a plane emptied or replaced by the failed
    // mapping is noticed.
    owner.planeA() = rgbPlane(2, 2, pattern(2, 2, 4));
    const auto previous = readBgr(owner.planeA());
    thread.steps = doProcess::StepMapping;
    vftest::failAllocationsFrom.store(std::size_t(w) * h * 3);
    thread.start();
    Zenfa::joinThread(thread);
    vftest::failAllocationsFrom.store(0);
    EXPECT_EQ(thread.errorText, QString("Not enough memory to process the image..."));
    EXPECT_EQ(readBgr(owner.planeA()), previous);
    EXPECT_TRUE(thread.progress.stages.empty());
}

// The source is grey and the target coloured, so each result pixel tells which plane it came from.
// With a neutral mono colour of 128 the source shading must come through unchanged.
TEST_F(doProcessRun, MonoGreyKeepsTheShadingInsideTheMaskOnly)
{
    const int w = 8, h = 6;
    std::vector<std::uint8_t> grey(std::size_t(w) * h * 3);
    // i / 3 is the pixel index, so the three bytes of a pixel are equal and the values climb from
    // 20 to 20 + 47 * 4 = 208 without wrapping.
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = std::uint8_t(20 + (i / 3) * 4);
    thread.source = rgbPlane(w, h, grey);
    thread.target = rgbPlane(w, h, pattern(w, h, 7));
    // Right and bottom are exclusive: columns 2 to 5 and rows 1 to 4, 16 of the 48 pixels.
    thread.mask = maskOf(w, h, IRect(2, 1, 6, 5));
    thread.params.monoColorUse = true;
    thread.params.monoColor = QColor(128, 128, 128);
    ASSERT_TRUE(thread.checkParamData());
    thread.steps = doProcess::StepMapping;
    thread.start();
    Zenfa::joinThread(thread);
    ASSERT_TRUE(thread.errorText.isEmpty()) << qPrintable(thread.errorText);
    const auto result = readBgr(owner.resultPlane());
    const auto target = readBgr(thread.target);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                const std::size_t i = (std::size_t(y) * w + x) * 3 + c;
                const bool inside = x >= 2 && x < 6 && y >= 1 && y < 5;
                EXPECT_EQ(result[i], inside ? grey[i] : target[i]) << x << "," << y;
            }
    EXPECT_TRUE(thread.progress.stages.empty());
}

// Unlike a cancelled colourise step, which reports a failure text, a cancelled mapping ends
// silently. A caller cannot tell it from success by errorText alone; here the untouched planeA
// shows it.
TEST_F(doProcessRun, CancelledMappingLeavesNoErrorText)
{
    thread.params.monoColorUse = true;
    ASSERT_TRUE(thread.checkParamData());
    thread.steps = doProcess::StepMapping;
    thread.setCancel();
    thread.start();
    Zenfa::joinThread(thread);
    EXPECT_TRUE(thread.errorText.isEmpty());
    EXPECT_EQ(owner.planeA().width(), 0);
    EXPECT_TRUE(thread.progress.stages.empty());
}
