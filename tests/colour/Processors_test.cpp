// The conversion processors and their factory: the sample arithmetic, orders and extra channels
// of the run-time processor, the fixed classes against it on random rows for every pair the
// factory serves, in-place conversion, and the factory's choice.

#include "../support/IccTestSupport.h"
#include "colour/BuiltinProfiles.h"
#include "colour/FixedProcessors.h"
#include "colour/ProcessorFactory.h"
#include "colour/ProfileRegistry.h"
#include "colour/RuntimeProcessor.h"
#include "colour/XFormCache.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <typeinfo>
#include <vector>

using namespace Zenfa::CMM;
using namespace Zenfa::DataStorage;

namespace {

// The format words below pack the colour model from bit 16 up, the extra channels from bit 7, the
// colour channels from bit 3 and the sample size in the low three bits, with 0 for float. So
// 0x60099 is RGB (6) with one extra and three colour channels of 8 bits. Bit 10 reverses the
// channel order and bit 11 concerns the place of the extra channel.
constexpr cColorFormat kProbe16 = 0x22; // model 0, four 16-bit channels: the internal pixel

// A valid transform whose evaluator passes internal work 0-3 through unchanged, so the
// processors' own arithmetic shows in the output.
cXForm::ptr_t passThrough(cColorFormat in, cColorFormat out)
{
    // The factory refuses a transform that has only its two words set, so the grid and the
    // evaluator are set up here as well.
    cXForm::ptr_t x(new cXForm);
    x->InputFormat = in;
    x->OutputFormat = out;
    x->DeviceLink.SetCLUT(0, 4, 4, false);
    x->Evaluate = &cXForm::EvalGrid;
    return x;
}

template <class T> std::vector<uint8_t> bytesOf(std::initializer_list<T> values)
{
    std::vector<uint8_t> b(values.size() * sizeof(T));
    std::memcpy(b.data(), values.begin(), b.size());
    return b;
}

// The size of b must be a multiple of sizeof(T), since all its bytes are copied into the values.
// Copying rather than casting avoids alignment and aliasing trouble.
template <class T> std::vector<T> valuesOf(const std::vector<uint8_t>& b)
{
    std::vector<T> v(b.size() / sizeof(T));
    std::memcpy(v.data(), b.data(), b.size());
    return v;
}

// Converts count pixels through a new run-time processor for the pair.
std::vector<uint8_t> runRuntime(cColorFormat in, cColorFormat out, const std::vector<uint8_t>& source,
                                int count, size_t outBytes)
{
    cDefCMMProcessing p(passThrough(in, out));
    // The 0xEE fill makes bytes the processor never wrote visible, which the tests for refused
    // input rely on.
    std::vector<uint8_t> dst(outBytes, 0xEE);
    p.Process(source.data(), dst.data(), count);
    return dst;
}

// Writing to the probe word exposes the four internal work words of one pixel, 8 bytes in all, so
// the reading side can be tested apart from the writing rules.
std::vector<uint16_t> internalOf(cColorFormat in, const std::vector<uint8_t>& pixel)
{
    return valuesOf<uint16_t>(runRuntime(in, kProbe16, pixel, 1, 8));
}

uint32_t bitsOf(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

} // namespace

TEST(SampleConversions, ReciprocalsAreTheNearestSinglePrecisionValues)
{
    // The exact bit patterns are pinned because a neighbouring float could change converted
    // samples. Full scale times its reciprocal must also come out as exactly 1.0, so that white
    // stays 1.0 in float output.
    EXPECT_EQ(bitsOf(Zenfa::DataStorage::Detail::kInv65535), 0x37800080u);
    EXPECT_EQ(bitsOf(Zenfa::DataStorage::Detail::kInv65280), 0x37808081u);
    EXPECT_EQ(65535.0f * Zenfa::DataStorage::Detail::kInv65535, 1.0f);
    EXPECT_EQ(65280.0f * Zenfa::DataStorage::Detail::kInv65280, 1.0f);
}

TEST(SampleConversions, IntegerRulesAtTheirReferencePoints)
{
    using namespace Zenfa::DataStorage::Detail;
    // An 8-bit level x stands at 257 * x, yet the first word past each midpoint still rounds down.
    // Between 0 and 257 the midpoint is 128.5: 129 gives 0 and 130 gives 1. In the same way 32768
    // gives 127 and 65407 gives 254.
    struct Case {
        uint16_t v;
        uint8_t plain8;
    } plain[] = {{128, 0},     {129, 0},     {130, 1},     {32767, 127}, {32768, 127},
                 {32896, 128}, {65407, 254}, {65408, 255}, {65535, 255}};
    for (const Case& c : plain)
        EXPECT_EQ(plainFromInternal<uint8_t>(c.v), c.plain8) << c.v;
    EXPECT_EQ(plainToInternal(uint8_t(128)), 32896);
    EXPECT_EQ(plainFromInternal<uint8_t>(plainToInternal(uint8_t(128))), 128);
    // Each 8-bit value must survive the trip through the internal word, or a pass-through
    // conversion would alter pixels.
    for (int x = 0; x < 256; ++x)
        EXPECT_EQ(plainFromInternal<uint8_t>(plainToInternal(uint8_t(x))), x);

    // 8-bit Lab scales by 256, not 257, so 255 becomes 0xFF00 and the neutral 128 becomes exactly
    // 0x8000. On the way back a half rounds down: 0x7F80 is 127.5 and gives 127. Words above
    // 0xFF00 saturate at 255.
    EXPECT_EQ(labToInternal(uint8_t(255)), 0xFF00);
    EXPECT_EQ(labToInternal(uint8_t(128)), 0x8000);
    EXPECT_EQ(labFromInternal<uint8_t>(0x7F80), 127);
    EXPECT_EQ(labFromInternal<uint8_t>(128), 0);
    EXPECT_EQ(labFromInternal<uint8_t>(129), 1);
    EXPECT_EQ(labFromInternal<uint8_t>(0xFF00), 255);
    EXPECT_EQ(labFromInternal<uint8_t>(0xFFFF), 255);
    EXPECT_EQ(labFromInternal<uint8_t>(0x8000), 128);

    // 16-bit Lab samples reach full scale at 65535 but the internal word at 65280, a factor of 256
    // / 257. So 32768 becomes 32640.5 less a little and gives 32640; back again, 32640 is 32767.5
    // and rounds up to 32768.
    EXPECT_EQ(labToInternal(uint16_t(65535)), 65280);
    EXPECT_EQ(labToInternal(uint16_t(32768)), 32640);
    EXPECT_EQ(labToInternal(uint16_t(129)), 128);
    EXPECT_EQ(labFromInternal<uint16_t>(32640), 32768);
    EXPECT_EQ(labFromInternal<uint16_t>(65280), 65535);
    EXPECT_EQ(labFromInternal<uint16_t>(65535), 65535);
}

TEST(SampleConversions, FloatRulesClampRoundAndRefuseNaN)
{
    using namespace Zenfa::DataStorage::Detail;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Halves round up, so 0.5 * 65535 = 32767.5 gives 32768. Lab scales by 65280, and 1.01 would
    // be 65932.8, so it clamps to 65535. NaN becomes 0 rather than reaching an integer conversion,
    // which is undefined for it.
    struct Case {
        float x;
        uint16_t plain, lab;
    } cases[] = {{1.0f, 65535, 65280}, {0.5f, 32768, 32640},  {0.25f, 16384, 16320}, {-0.2f, 0, 0},
                 {1.7f, 65535, 65535}, {1.01f, 65535, 65535}, {nan, 0, 0},           {inf, 65535, 65535},
                 {-inf, 0, 0},         {1e10f, 65535, 65535}};
    for (const Case& c : cases) {
        EXPECT_EQ(plainToInternal(c.x), c.plain) << c.x;
        EXPECT_EQ(labToInternal(c.x), c.lab) << c.x;
    }
    EXPECT_EQ(plainFromInternal<float>(65535), 1.0f);
    // 0.5 does not come back exactly under the plain rule: it was stored as 32768, slightly more
    // than half of 65535. Under the Lab rule 32640 is exactly half of 65280.
    EXPECT_EQ(plainFromInternal<float>(32768), 32768.0f * kInv65535);
    EXPECT_GT(plainFromInternal<float>(32768), 0.5f);
    EXPECT_EQ(labFromInternal<float>(32640), 0.5f);
    // Words above 0xFF00 clamp to 1.0 on output, even though float input may produce them.
    EXPECT_EQ(labFromInternal<float>(65281), 1.0f);
    EXPECT_EQ(labFromInternal<float>(65535), 1.0f);
}

// Whatever the memory order, work 0 to 2 hold Red, Green, Blue and slot 3 the extra channel. In
// the first case byte 3 is Red, so slot 0 gets 3 * 257 = 771.
TEST(RuntimeProcessor, ReadsEveryOrderIntoCanonicalSlots)
{
    // Blue, Green, Red, Alpha (both order flags).
    EXPECT_EQ(internalOf(0x60C99, {1, 2, 3, 9}), (std::vector<uint16_t>{771, 514, 257, 2313}));
    // Alpha, Gray (extra-first, one colour channel): gray into work 0-2, alpha into slot 3.
    EXPECT_EQ(internalOf(0x50889, {200, 9}), (std::vector<uint16_t>{2313, 2313, 2313, 51400}));
    // Alpha, Blue, Green, Red (reverse only).
    EXPECT_EQ(internalOf(0x60499, {9, 3, 2, 1}), (std::vector<uint16_t>{257, 514, 771, 2313}));
    // Alpha, Red, Green, Blue (extra-first only).
    EXPECT_EQ(internalOf(0x60899, {9, 1, 2, 3}), (std::vector<uint16_t>{257, 514, 771, 2313}));
    // Lab, 8 and 16 bits, with the plain rule for the extra channel.
    EXPECT_EQ(internalOf(0x40099, {255, 128, 0, 255}), (std::vector<uint16_t>{0xFF00, 0x8000, 0, 65535}));
    // The colour samples shrink by 256 / 257, so 0x8000 becomes 0x7F80, while the extra channel
    // keeps the plain rule and stays at 0xFFFF.
    EXPECT_EQ(internalOf(0x4009A, bytesOf<uint16_t>({0xFFFF, 0x8000, 0, 0xFFFF})),
              (std::vector<uint16_t>{0xFF00, 0x7F80, 0, 0xFFFF}));
    // Float, and float Lab.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(internalOf(0x60098, bytesOf<float>({1.5f, -0.2f, nan, 0.5f})),
              (std::vector<uint16_t>{65535, 0, 0, 32768}));
    // 1.0 appears twice with different results: as L* it is 0xFF00, as the extra channel 65535.
    EXPECT_EQ(internalOf(0x40098, bytesOf<float>({1.0f, 1.01f, 1e10f, 1.0f})),
              (std::vector<uint16_t>{0xFF00, 65535, 65535, 65535}));
}

TEST(RuntimeProcessor, WritesEveryOrderAndTheLabRules)
{
    // These work words are 3, 2, 1 and 9 times 257, in the order Red, Green, Blue, Alpha. The
    // source word 0x9A has three 16-bit colour channels and one extra, so the words enter
    // unchanged.
    const auto work = bytesOf<uint16_t>({771, 514, 257, 2313});
    EXPECT_EQ(runRuntime(0x9A, 0x60C99, work, 1, 4), (std::vector<uint8_t>{1, 2, 3, 9}));
    EXPECT_EQ(runRuntime(0x9A, 0x60499, work, 1, 4), (std::vector<uint8_t>{9, 1, 2, 3}));
    EXPECT_EQ(runRuntime(0x9A, 0x60899, work, 1, 4), (std::vector<uint8_t>{9, 3, 2, 1}));
    // The fourth work word is dropped because the output pixel has only three samples. 0xFF00 and
    // 0xFFFF both give 255, as L* full scale is 0xFF00.
    EXPECT_EQ(runRuntime(kProbe16, 0x40019, bytesOf<uint16_t>({0xFF00, 0xFFFF, 0x8000, 0}), 1, 3),
              (std::vector<uint8_t>{255, 255, 128}));
    EXPECT_EQ(valuesOf<uint16_t>(
                  runRuntime(kProbe16, 0x4001A, bytesOf<uint16_t>({0xFF00, 0xFFFF, 0x8000, 0}), 1, 6)),
              (std::vector<uint16_t>{0xFFFF, 0xFFFF, 0x8080}));
    // 0xFF01 is one above Lab full scale and must still read as 1.0.
    const auto f =
        valuesOf<float>(runRuntime(kProbe16, 0x40018, bytesOf<uint16_t>({0xFF01, 32640, 0, 0}), 1, 12));
    EXPECT_EQ(f, (std::vector<float>{1.0f, 0.5f, 0.0f}));
}

TEST(RuntimeProcessor, ExtraChannelsPassFillOrDrop)
{
    // A missing alpha comes out at full scale in every sample size.
    EXPECT_EQ(runRuntime(0x60019, 0x60099, {10, 20, 30, 40, 50, 60}, 2, 8),
              (std::vector<uint8_t>{10, 20, 30, 255, 40, 50, 60, 255}));
    // 10, 20 and 30 widen by 257, while the missing alpha is filled at the output's own full
    // scale.
    EXPECT_EQ(valuesOf<uint16_t>(runRuntime(0x60019, 0x6009A, {10, 20, 30}, 1, 8)),
              (std::vector<uint16_t>{2570, 5140, 7710, 65535}));
    EXPECT_EQ(valuesOf<float>(runRuntime(0x60019, 0x60098, {0, 0, 255}, 1, 16)),
              (std::vector<float>{0.0f, 0.0f, 1.0f, 1.0f}));
    // A surplus alpha is dropped; gray alpha reaches RGB alpha.
    EXPECT_EQ(runRuntime(0x60099, 0x60019, {1, 2, 3, 4}, 1, 3), (std::vector<uint8_t>{1, 2, 3}));
    // The single gray sample fills all three colour slots, and alpha 99 passes beside them.
    EXPECT_EQ(runRuntime(0x50089, 0x60099, {7, 99}, 1, 4), (std::vector<uint8_t>{7, 7, 7, 99}));
    // Two extra channels travel in order.
    EXPECT_EQ(runRuntime(0x60119, 0x60119, {1, 2, 3, 4, 5}, 1, 5), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
}

TEST(RuntimeProcessor, ReadsEachPixelOfAReversedLabRowFromItsOwnPlace)
{
    // Reversing on both input and output cancels, so the row comes back as it was. Two pixels are
    // needed: a reader that lost its place after the first would get 4, 5, 6 wrong.
    EXPECT_EQ(runRuntime(0x40419, 0x40419, {1, 2, 3, 4, 5, 6}, 2, 6),
              (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
    // With only the input reversed, each pixel turns round within its own three bytes.
    EXPECT_EQ(runRuntime(0x40419, 0x40019, {1, 2, 3, 4, 5, 6}, 2, 6),
              (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));
}

TEST(RuntimeProcessor, NonPositiveCountsTouchNothing)
{
    // A count of zero or less is a no-op, not an error; the fill bytes stay.
    for (int count : {0, -1, -100})
        EXPECT_EQ(runRuntime(0x60019, 0x60019, {1, 2, 3}, count, 3), (std::vector<uint8_t>(3, 0xEE)));
}

TEST(RuntimeProcessor, UnsupportedSampleSizeIsReportedAndWritesNothing)
{
    // The first case has the bad size on the input side, the second on the output side. Their
    // message texts differ by a space after the colon, so each is matched exactly, and neither may
    // write a byte.
    vftest::CmmMessages messages;
    EXPECT_EQ(runRuntime(0x6001B, 0x60019, {1, 2, 3}, 1, 3), (std::vector<uint8_t>(3, 0xEE)));
    EXPECT_TRUE(messages.contains("Unsupported bytes size:3"));
    vftest::CmmMessages lab;
    EXPECT_EQ(runRuntime(0x60019, 0x4001F, {1, 2, 3}, 1, 3), (std::vector<uint8_t>(3, 0xEE)));
    EXPECT_TRUE(lab.contains("Unsupported bytes size: 7"));
}

TEST(RuntimeProcessor, WordsBeyondTheInternalPixelWriteNothing)
{
    // Fifteen colour channels and seven extras: 22 samples would overrun the 16 work.
    const cColorFormat wide = makeColorFormat(0, 15, 7, Sample8);
    std::vector<uint8_t> src(22, 1);
    EXPECT_EQ(runRuntime(wide, wide, src, 1, 22), (std::vector<uint8_t>(22, 0xEE)));
}

TEST(FixedProcessors, SampleRulesAndAlphaMatchTheParts)
{
    // Goes through the factory, so these checks cover both its choice and the arithmetic of the
    // class it returns.
    auto fixed = [](cColorFormat in, cColorFormat out, const std::vector<uint8_t>& src, int count,
                    size_t outBytes) {
        cProcessing::ptr_t p = createCMMProcessing(passThrough(in, out));
        // A null cast shows that the factory did not fall back to the run-time processor;
        // otherwise the tests below would say nothing about the fixed classes.
        EXPECT_EQ(dynamic_cast<cDefCMMProcessing*>(p.get()), nullptr);
        std::vector<uint8_t> dst(outBytes, 0xEE);
        p->Process(src.data(), dst.data(), count);
        return dst;
    };
    EXPECT_EQ(fixed(0x60099, 0x60099, {0, 1, 255, 77}, 1, 4), (std::vector<uint8_t>{0, 1, 255, 77}));
    EXPECT_EQ(fixed(0x60019, 0x60099, {5, 6, 7, 8, 9, 10}, 2, 8),
              (std::vector<uint8_t>{5, 6, 7, 255, 8, 9, 10, 255}));
    EXPECT_EQ(valuesOf<uint16_t>(fixed(0x6001A, 0x6009A, bytesOf<uint16_t>({1, 2, 3}), 1, 8)),
              (std::vector<uint16_t>{1, 2, 3, 65535}));
    EXPECT_EQ(valuesOf<float>(fixed(0x60018, 0x60098, bytesOf<float>({0.f, 1.f, 0.5f}), 1, 16))[3], 1.0f);
    // RGB with alpha into plain gray: one colour sample is written and the alpha is dropped.
    EXPECT_EQ(fixed(0x60099, 0x50009, {9, 9, 9, 200}, 1, 1), (std::vector<uint8_t>{9}));
    EXPECT_EQ(valuesOf<uint16_t>(fixed(0x60099, 0x6009A, {1, 2, 3, 200}, 1, 8)),
              (std::vector<uint16_t>{257, 514, 771, 51400}));
    // The same switch points as in the sample rules: 129 still gives 0 and 130 gives 1, here for
    // alpha-carrying 16-bit pixels.
    EXPECT_EQ(fixed(0x6009A, 0x60099, bytesOf<uint16_t>({129, 130, 32896, 65408}), 1, 4),
              (std::vector<uint8_t>{0, 1, 128, 255}));
    EXPECT_EQ(fixed(0x60019, 0x60019, {}, 0, 3), (std::vector<uint8_t>(3, 0xEE)));
}

TEST(FixedProcessors, ScreenLayoutsReadAndWriteBlueFirst)
{
    // The screen classes are built directly. The words given to the transform repeat the template
    // arguments, so both agree on the pixel layout.
    cProcessing::ptr_t same(
        new tDefCMMProcessing<kScreenBGRA, kScreenBGRA>(passThrough(kScreenBGRA, kScreenBGRA)));
    std::vector<uint8_t> px = {10, 20, 30, 40}, out(4);
    same->Process(px.data(), out.data(), 1);
    EXPECT_EQ(out, px);
    // Gray with alpha into the screen layout: the alpha byte bypasses whatever slot 3 holds.
    cProcessing::ptr_t gray(new tDefCMMProcessing<0x50089u, kScreenBGRA>(passThrough(0x50089u, kScreenBGRA)));
    std::vector<uint8_t> g = {9, 200};
    gray->Process(g.data(), out.data(), 1);
    EXPECT_EQ(out, (std::vector<uint8_t>{9, 9, 9, 200}));
    cProcessing::ptr_t rgb(new tDefCMMProcessing<0x60019u, kScreenBGR>(passThrough(0x60019u, kScreenBGR)));
    std::vector<uint8_t> c = {1, 2, 3}, o(3);
    rgb->Process(c.data(), o.data(), 1);
    EXPECT_EQ(o, (std::vector<uint8_t>{3, 2, 1}));
}

TEST(FixedProcessors, InPlaceGivesTheSameBytesAsASeparateBuffer)
{
    // A fixed seed keeps the row the same on each run, so a failure can be repeated. 301 pixels is
    // an odd count, which leaves a tail for any code that works in blocks of two or more.
    std::mt19937 rng(7);
    std::vector<uint8_t> row(4 * 301);
    for (auto& b : row)
        b = uint8_t(rng());
    // 8-bit RGBA into the screen layout.
    cProcessing::ptr_t p(new tDefCMMProcessing<0x60099u, kScreenBGRA>(passThrough(0x60099u, kScreenBGRA)));
    std::vector<uint8_t> separate(row.size()), inPlace = row;
    p->Process(row.data(), separate.data(), 301);
    // Source and destination are the same buffer, so each pixel has to be read in full before its
    // bytes are overwritten, even though Red and Blue change places.
    p->Process(inPlace.data(), inPlace.data(), 301);
    EXPECT_EQ(inPlace, separate);
    // 16-bit RGB into the 8-bit screen layout.
    std::vector<uint8_t> row16(6 * 301);
    for (auto& b : row16)
        b = uint8_t(rng());
    cProcessing::ptr_t q(new tDefCMMProcessing<0x6001Au, kScreenBGR>(passThrough(0x6001Au, kScreenBGR)));
    std::vector<uint8_t> sep16(3 * 301), inPlace16 = row16;
    q->Process(row16.data(), sep16.data(), 301);
    // A pixel shrinks from 6 bytes to 3, so in a front-to-back pass the writes stay behind the
    // reads.
    q->Process(inPlace16.data(), inPlace16.data(), 301);
    // Only the first 903 bytes are output; the rest of the buffer is beyond the converted row and
    // is not compared.
    EXPECT_EQ(std::vector<uint8_t>(inPlace16.begin(), inPlace16.begin() + 3 * 301), sep16);
}

// ---- the factory ----

namespace {

enum class Kind { None, Runtime, Fixed };

// Fixed is decided by elimination: any processor that is not the run-time class counts as fixed.
Kind kindOf(const cProcessing::ptr_t& p)
{
    if (!p)
        return Kind::None;
    return dynamic_cast<cDefCMMProcessing*>(p.get()) ? Kind::Runtime : Kind::Fixed;
}

} // namespace

TEST(ProcessorFactory, ChoosesTheProcessorKindByTheWords)
{
    // Fixed classes serve words with no order flags, at most one extra channel and either integer
    // samples on both sides or float on both. Order flags, mixed float and integer, two or more
    // extras and odd channel counts go to the run-time class. Planar and flavor bits on either
    // side are refused.
    struct Case {
        cColorFormat in, out;
        Kind kind;
        const char* message;
    } cases[] = {
        {0x60019, 0x60019 | ColorFormatPlanar, Kind::None, "Pixel format not supported\n"},
        {0x60019 | ColorFormatPlanar, 0x60019, Kind::None, "Pixel format not supported\n"},
        {0x60019 | ColorFormatFlavor, 0x60019, Kind::None, "Pixel format not supported\n"},
        {0x60019, 0x60019 | ColorFormatFlavor, Kind::None, "Pixel format not supported\n"},
        {0x60C99, 0x60019, Kind::Runtime, nullptr},
        {0x60019, 0x60419, Kind::Runtime, nullptr},
        {0x6001A, 0x60018, Kind::Runtime, nullptr},
        {0x60019, 0x60018, Kind::Runtime, nullptr},
        {0x60018, 0x40018, Kind::Fixed, nullptr},
        {0x22, 0x60019, Kind::Runtime, nullptr},
        {0x60019, 0x22, Kind::Runtime, nullptr},
        {0x70019, 0x60019, Kind::Runtime, nullptr},
        {0x60119, 0x60019, Kind::Runtime, nullptr}, // two extra channels
        {0x60019, 0x60399, Kind::Runtime, nullptr}, // seven extra channels
        {0x60021, 0x60019, Kind::Runtime, nullptr}, // RGB word claiming four colour channels
        {0x6001B, 0x60019, Kind::Runtime, nullptr}, // sample size 3: reported by the processor
        {0x800A2, 0x50009, Kind::Fixed, nullptr},
    };
    for (const Case& c : cases) {
        // A fresh collector for each case keeps a message from an earlier row from satisfying a
        // later one.
        vftest::CmmMessages messages;
        const cProcessing::ptr_t p = createCMMProcessing(passThrough(c.in, c.out));
        EXPECT_EQ(kindOf(p), c.kind) << std::hex << c.in << " -> " << c.out;
        if (c.message) {
            EXPECT_TRUE(messages.contains(c.message)) << messages.all().toStdString();
        }
    }
}

TEST(ProcessorFactory, PicksTheClassOfTheBaseWords)
{
    const cProcessing::ptr_t p = createCMMProcessing(passThrough(0x60099, 0x60019));
    const cProcessing& pr = *p;
    // typeid of a reference to a polymorphic object gives its dynamic type. 393369 is 0x60099 and
    // 393241 is 0x60019, so both directions of the pair are checked.
    EXPECT_EQ(typeid(pr), typeid(tDefCMMProcessing<393369u, 393241u>));
    const cProcessing::ptr_t q = createCMMProcessing(passThrough(0x60019, 0x60099));
    const cProcessing& qr = *q;
    EXPECT_EQ(typeid(qr), typeid(tDefCMMProcessing<393241u, 393369u>));
}

TEST(ProcessorFactory, RefusesMissingAndInvalidTransforms)
{
    vftest::CmmMessages messages;
    EXPECT_FALSE(createCMMProcessing(nullptr));
    // This transform has its words but no evaluator or grid. A null pointer and an invalid
    // transform both yield a null processor, which callers must test for.
    cXForm::ptr_t invalid(new cXForm);
    invalid->InputFormat = invalid->OutputFormat = 0x60019;
    EXPECT_FALSE(createCMMProcessing(invalid));
    EXPECT_TRUE(messages.contains("XForm not valid\n"));
}

TEST(ProcessorFactory, ProcessorKeepsItsTransformAlive)
{
    cXForm::ptr_t x = passThrough(0x60019, 0x60019);
    cProcessing::ptr_t p = createCMMProcessing(x);
    // One reference is x, the other the processor's own.
    EXPECT_EQ(x->refCount(), 2);
    const cXForm* raw = x.get();
    // From here the processor holds the last reference, so the conversion below works only if it
    // really shares ownership. raw serves for the address comparison.
    x.reset();
    EXPECT_EQ(p->transform(), raw);
    std::vector<uint8_t> px = {1, 2, 3}, out(3);
    p->Process(px.data(), out.data(), 1);
    EXPECT_EQ(out, px);
}

// ---- fixed against run-time on real transforms ----

namespace {

// Names the built-in profile for a model; any model other than Lab, Gray and RGB gets the CMYK
// one.
const char* profileOfModel(uint32_t model)
{
    switch (model) {
    case ColorModelLab:
        return "*Lab";
    case ColorModelGray:
        return "*Gray22";
    case ColorModelRGB:
        return "*sRGB";
    default:
        return "*CMYK";
    }
}

void fillRandom(std::vector<uint8_t>& row, cColorFormat word, std::mt19937& rng)
{
    // Any byte pattern is a valid integer sample, so raw random bytes will do. Float samples need
    // chosen values, because random bits would mostly land far outside the range where rounding
    // matters.
    if (colorFormatSampleSize(word) != SampleFloat) {
        for (auto& b : row)
            b = uint8_t(rng());
        return;
    }
    // The range runs past 0 and 1 on both sides to exercise the clamps, and about one sample in 97
    // becomes NaN, which must give the same bytes in both processors.
    std::uniform_real_distribution<float> d(-0.1f, 1.1f);
    for (size_t i = 0; i + 4 <= row.size(); i += 4) {
        float f = d(rng);
        if (rng() % 97 == 0)
            f = std::numeric_limits<float>::quiet_NaN();
        std::memcpy(&row[i], &f, 4);
    }
}

// SampleFloat is a code, not a byte count, so it is mapped to 4 bytes; the integer codes are their
// own sizes.
size_t pixelBytes(cColorFormat w)
{
    const size_t size = colorFormatSampleSize(w) == SampleFloat ? 4 : colorFormatSampleSize(w);
    return (colorFormatChannels(w) + colorFormatExtras(w)) * size;
}

// The parameter, 0 to 15, numbers an input and output model pair.
class FixedAgainstRuntime : public ::testing::TestWithParam<int> {};

} // namespace

TEST_P(FixedAgainstRuntime, EveryFactoryPairGivesTheSameBytes)
{
    const uint32_t models[4] = {ColorModelLab, ColorModelGray, ColorModelRGB, ColorModelCMYK};
    // The quotient picks the input and the remainder the output: 6 / 4 = 1 is Gray and 6 % 4 = 2
    // is RGB.
    const uint32_t inModel = models[GetParam() / 4], outModel = models[GetParam() % 4];
    cManagerCMM_Profile* profiles = cManagerCMM_Profile::instance();
    const cProfile::ptr_t inProfile = profiles->GetProfile(profileOfModel(inModel));
    const cProfile::ptr_t outProfile = profiles->GetProfile(profileOfModel(outModel));
    ASSERT_TRUE(inProfile && outProfile);

    // The four mixtures of 8 and 16 bits, then float on both sides; float mixed with integers goes
    // to the run-time processor and has no fixed class to compare.
    const uint32_t sizePairs[5][2] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {0, 0}};
    // Indexed by the model's value: 4 Lab, 5 Gray, 6 RGB and 8 CMYK. The zeros fill values that
    // are not used here.
    const uint32_t colours[9] = {0, 0, 0, 0, 3, 1, 3, 0, 4};
    // Each pair has its own repeatable sequence, which runs on through all its size and alpha
    // combinations.
    std::mt19937 rng(GetParam() + 1);
    constexpr int kPixels = 509;
    for (const auto& sizes : sizePairs) {
        for (uint32_t ein = 0; ein < 2; ++ein) {
            for (uint32_t eout = 0; eout < 2; ++eout) {
                const cColorFormat in = makeColorFormat(inModel, colours[inModel], ein, sizes[0]);
                const cColorFormat out = makeColorFormat(outModel, colours[outModel], eout, sizes[1]);
                SCOPED_TRACE(testing::Message() << std::hex << in << " -> " << out);
                const cXForm::ptr_t x = cManagerCMM_XForm::instance()->GetXForm(
                    inProfile, in, outProfile, out, nullptr, cManagerCMM_XForm::kDefault,
                    cManagerCMM_XForm::kDefault, cManagerCMM_XForm::kDefault);
                ASSERT_TRUE(x);
                const cProcessing::ptr_t fixed = createCMMProcessing(x);
                // Without this check the comparison could run the run-time processor against
                // itself.
                ASSERT_EQ(kindOf(fixed), Kind::Fixed);
                const cDefCMMProcessing runtime(x);

                std::vector<uint8_t> src(pixelBytes(in) * kPixels);
                fillRandom(src, in, rng);
                // The two buffers start with different fills, so a byte that both processors leave
                // unwritten shows up as a difference.
                std::vector<uint8_t> a(pixelBytes(out) * kPixels, 0x5A), b(a.size(), 0xA5);
                fixed->Process(src.data(), a.data(), kPixels);
                runtime.Process(src.data(), b.data(), kPixels);
                ASSERT_EQ(a, b);

                // In place, where a destination pixel is not larger than a source pixel.
                if (pixelBytes(out) <= pixelBytes(in)) {
                    // A larger destination pixel would overwrite source pixels not yet read. The
                    // buffer is refilled from src before the second run, because the first has
                    // replaced its content.
                    std::vector<uint8_t> buf = src;
                    fixed->Process(buf.data(), buf.data(), kPixels);
                    // Compares only as many bytes as the output has; buf may be longer and still
                    // hold source bytes at its end.
                    ASSERT_TRUE(std::equal(a.begin(), a.end(), buf.begin()));
                    buf = src;
                    runtime.Process(buf.data(), buf.data(), kPixels);
                    ASSERT_TRUE(std::equal(a.begin(), a.end(), buf.begin()));
                }
            }
        }
    }
}

// Four input by four output models; each of the 16 instances covers 5 size pairs with and without
// alpha on either side, 20 word pairs.
INSTANTIATE_TEST_SUITE_P(ModelPairs, FixedAgainstRuntime, ::testing::Range(0, 16));

namespace {

// An RGB profile wider than sRGB (Adobe RGB primaries, gamma 2.2).
cProfile::ptr_t wideGamutProfile()
{
    // The white is D65, the same as sRGB's, so the two spaces differ in primaries and curve but
    // not in white.
    const sCIExyY white{0.3127f, 0.3290f, 1.0f};
    const sCIExyY primaries[3] = {{0.64f, 0.33f, 1.0f}, {0.21f, 0.71f, 1.0f}, {0.15f, 0.06f, 1.0f}};
    cCurve gamma;
    const float exponent[1] = {2.2f};
    makeParametricCurve(gamma, 256, 1, exponent);
    const cCurve curves[3] = {gamma, gamma, gamma};
    return makeRgbProfile(&white, primaries, curves);
}

// Every fourth level of each channel crossed with the others, every gray, and the channels'
// ends, with an alpha or filler byte that counts.
std::vector<uint8_t> eightBitSweep(size_t pixelBytes)
{
    // The three channels start at 0, 1 and 3, so they sit at different places within each step of
    // four. That gives 64 levels each and 262144 colours, to which the grays and corners add 264.
    std::vector<std::array<int, 3>> rgb;
    for (int r = 0; r < 256; r += 4)
        for (int g = 1; g < 256; g += 4)
            for (int b = 3; b < 256; b += 4)
                rgb.push_back({r, g, b});
    for (int v = 0; v < 256; ++v)
        rgb.push_back({v, v, v});
    // The bits of c choose the ends: c = 5 gives 255, 0, 255.
    for (int c = 0; c < 8; ++c)
        rgb.push_back({c & 1 ? 255 : 0, c & 2 ? 255 : 0, c & 4 ? 255 : 0});
    // A fourth byte runs through i * 7 modulo 256. As 7 is odd it takes all 256 values, so an
    // alpha that is lost or taken from the wrong pixel shows.
    std::vector<uint8_t> row(rgb.size() * pixelBytes);
    for (size_t i = 0; i < rgb.size(); ++i)
        for (size_t k = 0; k < pixelBytes; ++k)
            row[i * pixelBytes + k] = k < 3 ? uint8_t(rgb[i][k]) : uint8_t(i * 7);
    return row;
}

} // namespace

// 8-bit RGB rows of precalculated transforms take the 8-bit road; its bytes are those of the
// run-time processor, which converts through the 16-bit words.
TEST(FixedProcessors, EightBitRoadGivesTheBytesOfTheWordRoad)
{
    cManagerCMM_Profile* profiles = cManagerCMM_Profile::instance();
    const cProfile::ptr_t srgb = profiles->GetProfile("*sRGB");
    const cProfile::ptr_t wide = wideGamutProfile();
    ASSERT_TRUE(srgb && wide);
    const cColorFormat rgb8 = makeColorFormat(ColorModelRGB, 3, 0, 1);
    const cColorFormat rgba8 = makeColorFormat(ColorModelRGB, 3, 1, 1);
    struct Case {
        const char* name;
        cProfile::ptr_t in, out;
        cColorFormat inWord, outWord;
    };
    const Case cases[] = {
        {"wide to screen BGRA", wide, srgb, rgba8, kScreenBGRA},
        {"wide to screen BGR", wide, srgb, rgb8, kScreenBGR},
        {"screen BGRA to itself through the wide space", srgb, wide, kScreenBGRA, kScreenBGRA},
        {"sRGB to CMYK", srgb, profiles->GetProfile("*CMYK"), rgb8, makeColorFormat(ColorModelCMYK, 4, 0, 1)},
        {"sRGB to Lab with alpha", srgb, profiles->GetProfile("*Lab"), rgba8,
         makeColorFormat(ColorModelLab, 3, 1, 1)},
        {"wide to 16-bit sRGB", wide, srgb, rgb8, makeColorFormat(ColorModelRGB, 3, 0, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built directly rather than fetched from the transform cache, with intent 0 and no flags,
        // so that the grid is precalculated.
        const cXForm::ptr_t x(new cXForm(c.in.get(), c.inWord, c.out.get(), c.outWord, 0, 0));
        ASSERT_TRUE(x->IsValid());
        // The road must exist, or the fixed class would take the 16-bit words too and the
        // comparison would prove nothing.
        ASSERT_TRUE(x->eightBitRoad().axes);
        cProcessing::ptr_t fixed;
        // The screen layouts use directly built classes, whose template words must equal the words
        // of the transform; the remaining cases go through the factory.
        if (c.outWord == kScreenBGRA && c.inWord == kScreenBGRA)
            fixed = cProcessing::ptr_t(new tDefCMMProcessing<kScreenBGRA, kScreenBGRA>(x));
        else if (c.outWord == kScreenBGRA)
            fixed = cProcessing::ptr_t(new tDefCMMProcessing<0x60099u, kScreenBGRA>(x));
        else if (c.outWord == kScreenBGR)
            fixed = cProcessing::ptr_t(new tDefCMMProcessing<0x60019u, kScreenBGR>(x));
        else
            fixed = createCMMProcessing(x);
        ASSERT_TRUE(fixed);
        cDefCMMProcessing words(x);
        const std::vector<uint8_t> row = eightBitSweep(pixelBytes(c.inWord));
        const int count = int(row.size() / pixelBytes(c.inWord));
        std::vector<uint8_t> got(size_t(count) * pixelBytes(c.outWord), 0xEE), want(got.size(), 0xEE);
        fixed->Process(row.data(), got.data(), count);
        words.Process(row.data(), want.data(), count);
        // Walks to the first mismatch so that a failure names one pixel instead of printing about
        // a million bytes. Equal rows end with differ at the size; in a 4-byte layout, a mismatch
        // at byte 9 is in pixel 2.
        size_t differ = 0;
        while (differ < got.size() && got[differ] == want[differ])
            ++differ;
        EXPECT_EQ(differ, got.size()) << "first difference in pixel " << differ / pixelBytes(c.outWord);
    }
}

TEST(FixedProcessors, EightBitRoadOnlyForItsEvaluator)
{
    cManagerCMM_Profile* profiles = cManagerCMM_Profile::instance();
    const cProfile::ptr_t srgb = profiles->GetProfile("*sRGB");
    const cProfile::ptr_t cmyk = profiles->GetProfile("*CMYK");
    const cColorFormat rgb8 = makeColorFormat(ColorModelRGB, 3, 0, 1);
    const cColorFormat cmyk8 = makeColorFormat(ColorModelCMYK, 4, 0, 1);
    // Without a grid there is no road; nor for four inputs.
    EXPECT_FALSE(
        cXForm(srgb.get(), rgb8, cmyk.get(), cmyk8, 0, cXForm::FlagNoPrecalculation).eightBitRoad().axes);
    EXPECT_FALSE(cXForm(cmyk.get(), cmyk8, srgb.get(), rgb8, 0, 0).eightBitRoad().axes);
    // Another evaluator set on a built transform takes the road away.
    const cXForm::ptr_t x(new cXForm(srgb.get(), rgb8, cmyk.get(), cmyk8, 0, 0));
    ASSERT_TRUE(x->eightBitRoad().axes);
    // The road depends on the evaluator in place when it is asked for, not on the one present when
    // the transform was built. A road kept after this change would bypass the new evaluator and
    // read the grid.
    x->Evaluate = &cXForm::EvalStageChain;
    EXPECT_FALSE(x->eightBitRoad().axes);
    const uint8_t pixel[3] = {10, 200, 30};
    uint8_t viaChain[4] = {}, viaWords[4] = {};
    // Both processors must now go through the stage chain and agree byte for byte.
    createCMMProcessing(x)->Process(pixel, viaChain, 1);
    cDefCMMProcessing(x).Process(pixel, viaWords, 1);
    EXPECT_EQ(std::vector<uint8_t>(viaChain, viaChain + 4), std::vector<uint8_t>(viaWords, viaWords + 4));
    // Swapping carries the road with the grid.
    cXForm a(srgb.get(), rgb8, cmyk.get(), cmyk8, 0, 0), b;
    // b was default-constructed, so after the swap a has neither grid nor road.
    a.swap(b);
    EXPECT_FALSE(a.eightBitRoad().axes);
    ASSERT_TRUE(b.eightBitRoad().axes);
    // The road points into the table's own storage, so after a swap it has to refer to the table b
    // now owns. The 4 outputs are the CMYK channels.
    EXPECT_EQ(b.eightBitRoad().grid, b.DeviceLink.Table.data());
    EXPECT_EQ(b.eightBitRoad().outputs, 4);
}
