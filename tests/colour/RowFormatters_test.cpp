/*
 * Exercises the row formatters that turn stored pixels into 16-bit working values and back, and
 * the processor that joins an input and an output format around a transform. Unpackers place
 * stored elements in slots in colour order, packers reverse that, and both return the address
 * after the pixel so that calls can be chained. The Processing tests start from format words: they
 * assert which formatter a word selects, then push whole pixels through Converters to see where
 * extra channels end up. A format without a formatter leaves a null pointer, and the transform is
 * then not called.
 */
#include "colour/Processing.h"
#include "colour/RowFormatters.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

using namespace Zenfa::CMM;

namespace {

// Copies the object representation, so the bytes have the machine's own order and the formatters
// are tested on native-endian data.
template <class T> std::vector<uint8_t> bytesOf(std::initializer_list<T> values)
{
    std::vector<uint8_t> b(values.size() * sizeof(T));
    std::memcpy(b.data(), values.begin(), b.size());
    return b;
}

template <class T> std::vector<T> valuesOf(const std::vector<uint8_t>& b)
{
    // The byte count must be a whole multiple of sizeof(T): the vector's length is rounded down,
    // but the copy takes every byte.
    std::vector<T> v(b.size() / sizeof(T));
    std::memcpy(v.data(), b.data(), b.size());
    return v;
}

// Format words: bytes in bits 0-2, channels in 3-6, extras in 7-9, order flags, colour model.
constexpr uint32_t word(uint32_t bytes, uint32_t channels, uint32_t extras = 0, uint32_t flags = 0,
                        uint32_t model = 0)
{
    // The flags arrive already in position while the other fields are shifted here. Element size 0
    // selects float. For instance word(1, 3, 1, 0x800) is 1 + 24 + 128 + 0x800 = 0x899: three
    // 8-bit channels, one extra, rotated order.
    return bytes | channels << 3 | extras << 7 | flags | model << 16;
}

} // namespace

TEST(RowFormatters, ElementConversions)
{
    uint16_t w[16] = {};
    const uint8_t b = 0x80;
    unpackRow<uint8_t, RowVariant::Plain>(&b, w, 1);
    EXPECT_EQ(w[0], 0x8080);
    // The pairs pin the exact threshold of the 16-to-8-bit step. 129 / 257 is about 0.502 and
    // still gives 0, while 130 gives 1; likewise 0x8000 is about 127.502 and gives 127. A plain
    // round-to-nearest would fail both.
    struct {
        uint16_t in;
        uint8_t out;
    } packs[] = {{0x8080, 128}, {0x8000, 127}, {129, 0}, {130, 1}, {65535, 255}, {0, 0}};
    for (const auto& c : packs) {
        uint8_t out = 0;
        EXPECT_EQ((packRow<uint8_t, RowVariant::Plain>(&c.in, &out, 1)), &out + 1);
        EXPECT_EQ(out, c.out) << c.in;
    }
    // Floats are clamped to 0..1 before scaling, with NaN counted as 0. 0.5 x 65535 = 32767.5 goes
    // up to 32768.
    struct {
        float in;
        uint16_t out;
    } floats[] = {{-0.2f, 0}, {1.5f, 65535}, {0.5f, 32768}, {NAN, 0}, {-INFINITY, 0}, {INFINITY, 65535}};
    for (const auto& c : floats) {
        uint8_t bytes[4];
        std::memcpy(bytes, &c.in, 4);
        EXPECT_EQ((unpackRow<float, RowVariant::Plain>(bytes, w, 1)), bytes + 4);
        EXPECT_EQ(w[0], c.out) << c.in;
    }
    float f = 0;
    uint16_t full = 65535, half = 32768;
    packRow<float, RowVariant::Plain>(&full, reinterpret_cast<uint8_t*>(&f), 1);
    EXPECT_EQ(f, 1.0f);
    packRow<float, RowVariant::Plain>(&half, reinterpret_cast<uint8_t*>(&f), 1);
    EXPECT_FLOAT_EQ(f, 0.50000763f);
}

TEST(RowFormatters, ChannelOrders)
{
    const auto src = bytesOf<uint8_t>({10, 20, 30, 40});
    // The expected values are the slots after unpacking the stored elements 10, 20, 30, 40. Under
    // Rotated the first stored element lands in the last slot, and under ReversedButLast the
    // fourth stays in place.
    struct Case {
        RowVariant v;
        uint16_t expected[4];
    } cases[] = {
        {RowVariant::Plain, {10, 20, 30, 40}},
        {RowVariant::Reversed, {40, 30, 20, 10}},
        {RowVariant::Rotated, {20, 30, 40, 10}},
        {RowVariant::ReversedButLast, {30, 20, 10, 40}},
    };
    for (RowFamily family : {RowFamily::U8, RowFamily::U16, RowFamily::Float}) {
        for (const auto& c : cases) {
            // The same pixel stored in each element type.
            std::vector<uint8_t> stored;
            // One set of expected values serves all three element types: byte 10, word 2570 and
            // float 10 / 255 each unpack to 10 x 257.
            uint16_t scale = 257;
            if (family == RowFamily::U8)
                stored = src;
            else if (family == RowFamily::U16)
                stored = bytesOf<uint16_t>({10 * 257, 20 * 257, 30 * 257, 40 * 257});
            else
                stored = bytesOf<float>({10 / 255.f, 20 / 255.f, 30 / 255.f, 40 / 255.f});
            uint16_t w[16] = {};
            const uint8_t* next = unpackRowFor(family, c.v)(stored.data(), w, 4);
            EXPECT_EQ(next, stored.data() + stored.size());
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(w[i], c.expected[i] * scale) << int(family) << " " << int(c.v) << " " << i;
            // 0xEE matches none of the stored bytes of the 8-bit pixel, so an element the packer
            // skipped would show in the comparison.
            std::vector<uint8_t> back(stored.size(), 0xEE);
            EXPECT_EQ(packRowFor(family, c.v)(w, back.data(), 4), back.data() + back.size());
            if (family == RowFamily::Float) {
                const auto a = valuesOf<float>(back), e = valuesOf<float>(stored);
                for (int i = 0; i < 4; ++i)
                    EXPECT_NEAR(a[i], e[i], 1e-6);
            } else {
                EXPECT_EQ(back, stored);
            }
        }
    }
}

TEST(RowFormatters, SingleVariants)
{
    const auto src = bytesOf<uint16_t>({1000, 2000});
    uint16_t w[16] = {};
    // A single colour channel is spread over slots 0 to 2 and the extra goes to slot 3, so extras
    // start at the same slot as for three-channel pixels.
    unpackRow<uint16_t, RowVariant::Single>(src.data(), w, 2);
    EXPECT_EQ(w[0], 1000);
    EXPECT_EQ(w[1], 1000);
    EXPECT_EQ(w[2], 1000);
    EXPECT_EQ(w[3], 2000);
    // 7 and 9 are decoys: packing takes the colour from slot 0 and the extra from slot 3, and
    // slots 1 and 2 must not appear in the output.
    const uint16_t words[4] = {1000, 7, 9, 2000};
    std::vector<uint8_t> out(4);
    packRow<uint16_t, RowVariant::Single>(words, out.data(), 2);
    EXPECT_EQ(out, src);
    const auto reversed = bytesOf<uint16_t>({2000, 1000});
    unpackRow<uint16_t, RowVariant::SingleReversed>(reversed.data(), w, 2);
    EXPECT_EQ(w[0], 1000);
    EXPECT_EQ(w[2], 1000);
    EXPECT_EQ(w[3], 2000);
    packRow<uint16_t, RowVariant::SingleReversed>(words, out.data(), 2);
    EXPECT_EQ(out, reversed);
    // One element alone still fills three slots.
    const uint8_t g = 3;
    unpackRow<uint8_t, RowVariant::Single>(&g, w, 1);
    EXPECT_EQ(w[2], 3 * 257);
}

// Leaves the stack below the caller full of a value no test expects, so that an element the
// formatter reads without having written it shows.
__attribute__((noinline)) void dirtyStack()
{
    float junk[256];
    std::fill(std::begin(junk), std::end(junk), 1234.5f);
    // The compiler must believe the values are read.
    asm volatile("" : : "r"(junk) : "memory");
}

TEST(RowFormatters, LabFloatPixelsShorterThanThreeElementsReadTheMissingOnesAsZero)
{
    struct Case {
        std::vector<float> pixel;
        uint16_t expected[3];
    };
    // A missing a or b counts as 0, and 0 encodes as 32768 rather than as word 0, because the
    // range starts at -128. L of 50 gives 50 x 652.8 = 32640.
    const Case cases[] = {
        {{50}, {32640, 32768, 32768}},
        {{100, -128}, {65280, 0, 32768}},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(c.pixel.size() * sizeof(float));
        std::memcpy(bytes.data(), c.pixel.data(), bytes.size());
        uint16_t w[16] = {};
        // Has to stay directly before the unpacker, so that the unpacker's frame reuses the stack
        // just filled; a call in between could overwrite the pattern.
        dirtyStack();
        EXPECT_EQ(unpackLabFloatRow<RowVariant::Plain>(bytes.data(), w, uint32_t(c.pixel.size())),
                  bytes.data() + bytes.size());
        EXPECT_EQ(w[0], c.expected[0]) << c.pixel.size();
        EXPECT_EQ(w[1], c.expected[1]) << c.pixel.size();
        EXPECT_EQ(w[2], c.expected[2]) << c.pixel.size();
    }
}

TEST(RowFormatters, LabFloat)
{
    uint16_t w[16] = {};
    auto lab = bytesOf<float>({50, 0, 0});
    unpackLabFloatRow<RowVariant::Plain>(lab.data(), w, 3);
    EXPECT_EQ(w[0], 32640);
    EXPECT_EQ(w[1], 32768);
    EXPECT_EQ(w[2], 32768);
    // Out-of-range values are clamped, but to different tops: L stops at 100, which is 65280,
    // while a and b run up to 65535.
    lab = bytesOf<float>({120, -300, 300});
    unpackLabFloatRow<RowVariant::Plain>(lab.data(), w, 3);
    EXPECT_EQ(w[0], 65280);
    EXPECT_EQ(w[1], 0);
    EXPECT_EQ(w[2], 65535);

    // A run of reversed pixels with alpha (alpha, b, a, L) is read pixel after pixel.
    const auto run = bytesOf<float>({0.5f, 0, 0, 50, 1.0f, 0, 0, 100});
    const uint8_t* p = run.data();
    // Each call consumes one 16-byte pixel, and the returned address starts the next. Alpha is
    // stored first but ends in slot 3, scaled from 0..1 like an ordinary float, so 0.5 becomes
    // 32768.
    p = unpackLabFloatRow<RowVariant::Reversed>(p, w, 4);
    EXPECT_EQ(w[0], 32640);
    EXPECT_EQ(w[3], 32768);
    p = unpackLabFloatRow<RowVariant::Reversed>(p, w, 4);
    EXPECT_EQ(p, run.data() + run.size());
    EXPECT_EQ(w[0], 65280);
    EXPECT_EQ(w[3], 65535);

    const uint16_t white[3] = {65280, 32768, 32768};
    std::vector<uint8_t> out(12);
    EXPECT_EQ(packLabFloatRow<RowVariant::Plain>(white, out.data(), 3), out.data() + 12);
    const auto f = valuesOf<float>(out);
    EXPECT_NEAR(f[0], 100.0f, 1e-4);
    EXPECT_EQ(f[1], 0.0f);
    EXPECT_EQ(f[2], 0.0f);
    const uint16_t withAlpha[4] = {65280, 32768, 32768, 65535};
    out.resize(16);
    // Rotated packing writes slot 3 first, so alpha precedes L. Alpha 65535 becomes 1.0, whereas L
    // reaches 100 already at 65280.
    packLabFloatRow<RowVariant::Rotated>(withAlpha, out.data(), 4);
    EXPECT_EQ(valuesOf<float>(out)[0], 1.0f);
    EXPECT_NEAR(valuesOf<float>(out)[1], 100.0f, 1e-4);
}

namespace {

struct Converters {
    tDynamicProcessor<sInputConv, sOutputConv> p;
    Converters(uint32_t in, uint32_t out)
    {
        // Both halves of the processor have a SetFormat, so the casts say which one is meant.
        // Either may refuse its word, which the run then has to cope with.
        static_cast<sInputConv&>(p).SetFormat(in);
        static_cast<sOutputConv&>(p).SetFormat(out);
    }
    // Here count is a number of pixels, and f gets the input and output working arrays of one
    // pixel at a time. The buffers must be long enough for count pixels of their formats.
    template <class F> void run(const void* src, void* dst, int count, F f)
    {
        p.Process(static_cast<const uint8_t*>(src), static_cast<uint8_t*>(dst), count, f);
    }
};

// Copies the three colour slots; a transform of the working arrays' colour part.
auto copy3 = [](const uint16_t* in, uint16_t* out) { std::copy(in, in + 3, out); };

} // namespace

TEST(Processing, FormatterChoice)
{
    // Choices that are easy to miss: one channel with an extra and 0x800 gets the plain unpacker,
    // not a single one; model 4 takes the Lab unpacker for floats but the ordinary one for 16-bit
    // words. Three-byte elements and zero channels are refused.
    struct Case {
        uint32_t word;
        UnpackRow expected;
    } cases[] = {
        {word(1, 3), unpackRow<uint8_t, RowVariant::Plain>},
        {word(2, 4, 0, 0x400), unpackRow<uint16_t, RowVariant::Reversed>},
        {word(0, 3, 1, 0x800), unpackRow<float, RowVariant::Rotated>},
        {word(1, 3, 1, 0xC00), unpackRow<uint8_t, RowVariant::ReversedButLast>},
        {word(1, 1, 1), unpackRow<uint8_t, RowVariant::Single>},
        {word(2, 1, 0, 0x400), unpackRow<uint16_t, RowVariant::SingleReversed>},
        {word(1, 1, 1, 0x800), unpackRow<uint8_t, RowVariant::Plain>},
        {word(0, 3, 0, 0x400, 4), unpackLabFloatRow<RowVariant::Reversed>},
        {word(0, 3, 0, 0xC00, 4), unpackLabFloatRow<RowVariant::ReversedButLast>},
        {word(2, 3, 0, 0x400, 4), unpackRow<uint16_t, RowVariant::Reversed>},
        {word(3, 3), nullptr},
        {word(1, 0), nullptr},
        {word(1, 15, 2), nullptr}, // 17 working values
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        sInputConv c;
        c.SetFormat(cases[i].word);
        EXPECT_EQ(c.Unpack, cases[i].expected) << std::hex << cases[i].word;
        EXPECT_EQ(c.Usable, cases[i].expected != nullptr);
    }
    sInputConv single;
    // Eight stored elements need ten working values, because the colour takes three slots.
    single.SetFormat(word(1, 1, 7));
    EXPECT_TRUE(single.Usable); // slots 0-2 and 3..9
    sOutputConv out;
    out.SetFormat(word(3, 3));
    EXPECT_EQ(out.Pack, nullptr);
}

TEST(Processing, ExtraChannelsAcrossTheTransform)
{
    // RGBA 8-bit in, RGB 16-bit out: the alpha is dropped.
    const uint8_t rgba[8] = {1, 2, 3, 200, 4, 5, 6, 100};
    uint16_t rgb[6] = {};
    Converters(word(1, 3, 1), word(2, 3)).run(rgba, rgb, 2, copy3);
    const uint16_t expected[6] = {257, 514, 771, 1028, 1285, 1542};
    EXPECT_TRUE(std::equal(rgb, rgb + 6, expected));

    // RGB 16-bit in, RGBA 8-bit out: the missing alpha is opaque.
    uint8_t out[8] = {};
    // The words expected from the first run are the source of this one. The input has no extra to
    // carry, so the output alpha is filled with the full value, 255.
    Converters(word(2, 3), word(1, 3, 1)).run(expected, out, 2, copy3);
    const uint8_t opaque[8] = {1, 2, 3, 255, 4, 5, 6, 255};
    EXPECT_TRUE(std::equal(out, out + 8, opaque));

    // Gray with alpha to gray with alpha: the alpha survives.
    const uint8_t ga[4] = {10, 77, 20, 88};
    uint8_t gaOut[4] = {};
    // The transform sets slot 0 alone, which is all the single-channel packer reads for the
    // colour. Alpha reaches the output although the lambda never touches it.
    Converters(word(1, 1, 1), word(1, 1, 1)).run(ga, gaOut, 2, [](const uint16_t* in, uint16_t* o) {
        EXPECT_EQ(in[0], in[1]);
        EXPECT_EQ(in[0], in[2]);
        o[0] = in[0];
    });
    EXPECT_TRUE(std::equal(ga, ga + 4, gaOut));

    // With 0x800 the plain unpacker is chosen: the first stored element lands in slot 0.
    const uint8_t ag[2] = {5, 9};
    uint8_t agOut[2] = {};
    // Alpha therefore lies in slot 1, next to the colour, and not in slot 3 as in the previous
    // run.
    Converters(word(1, 1, 1, 0x800), word(1, 1, 1, 0x800))
        .run(ag, agOut, 1, [](const uint16_t* in, uint16_t* o) {
            EXPECT_EQ(in[0], 5 * 257);
            EXPECT_EQ(in[1], 9 * 257);
            o[0] = in[0];
        });
    EXPECT_EQ(agOut[0], 5);
}

TEST(Processing, NothingHappensWithoutFormatters)
{
    uint8_t in[4] = {1, 2, 3, 4}, out[4] = {9, 9, 9, 9};
    bool called = false;
    // The input word has no unpacker, which is enough to stop the run although the output format
    // is valid. The 9 in the buffer shows that nothing was written.
    Converters(word(3, 3), word(1, 3)).run(in, out, 1, [&](const uint16_t*, uint16_t*) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(out[0], 9);
    Converters(word(1, 3), word(1, 3)).run(in, out, 0, [&](const uint16_t*, uint16_t*) { called = true; });
    EXPECT_FALSE(called);
    // Extras copied across must fit: a 15-channel input cannot carry 7 output extras.
    std::vector<uint8_t> wide(15), narrow(10);
    // Either format fits the 16 working values on its own, but 15 channels followed by 7 extras
    // would need 22. The refusal therefore depends on the pair, not on one format.
    Converters(word(1, 15), word(1, 3, 7))
        .run(wide.data(), narrow.data(), 1, [&](const uint16_t*, uint16_t*) { called = true; });
    EXPECT_FALSE(called);
}
