// The texture code without a display: sizes and filters of Create under an injected capability
// record, the uniform test, the format conversions, mipmap reduction, the four-slot upload heap
// and the pattern texels.

#include "display/GPUCaps.h"
#include "display/Texture.h"
#include "display/TextureHeap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Zenfa::GPU;
using Zenfa::ISize;

namespace {

// Installs its own capability record for the texture code and puts the earlier one back on
// destruction. Only the address is handed over, so the object must stay alive and in place while
// textures are used, and nested instances must end in reverse order or the wrong record is
// restored.
struct InjectedCaps {
    explicit InjectedCaps(int maxSize) : caps(0)
    {
        caps.MaxTextureSize = maxSize;
        for (bool& flag : caps.FormatSupported)
            flag = true;
        previous = SetTextureCaps(&caps);
    }
    ~InjectedCaps() { SetTextureCaps(previous); }
    GPUCaps caps;
    GPUCaps* previous = nullptr;
};

} // namespace

// Each side is capped at the card's 4096 and lowered to a power of two, but not below 1: 5000 x 10
// gives 4096 x 8 and 0 gives 1. With mipmaps the larger side sets the level count: 128 x 32 halves
// from 128 down through 64, 32, 16, 8, 4 and 2 to 1, which makes 8 levels.
TEST(Texture, CreateClampsToTheCardAndRoundsDownToPowersOfTwo)
{
    InjectedCaps injected(4096);
    struct Case {
        std::uint32_t w, h;
        bool mipmaps;
        std::uint32_t width, height;
        int levels;
    };
    const Case cases[] = {
        {200, 100, false, 128, 64, 1}, {5000, 10, false, 4096, 8, 1}, {128, 32, true, 128, 32, 8},
        {0, 1, false, 1, 1, 1},        {1, 1, true, 1, 1, 1},         {4097, 4096, true, 4096, 4096, 13},
        {3, 255, false, 2, 128, 1},
    };
    for (const Case& c : cases) {
        cTexture texture;
        EXPECT_TRUE(texture.Create(c.w, c.h, TF_32BGRA, 1, c.mipmaps, 0, 0));
        EXPECT_EQ(texture.Width(), c.width) << c.w << "x" << c.h;
        EXPECT_EQ(texture.Height(), c.height) << c.w << "x" << c.h;
        EXPECT_EQ(texture.Levels(), c.levels) << c.w << "x" << c.h;
        EXPECT_FALSE(texture.IsCreated());
    }
}

TEST(Texture, FilterValuesFollowModesAndLevels)
{
    struct Case {
        std::uint32_t mode;
        int levels;
        std::uint32_t min, mag;
    };
    // The number of levels changes the minifying value alone: mode 1 gives 0x2601 for one level
    // and 0x2701 for eight, while its magnifying value is 0x2601 in both rows.
    const Case cases[] = {
        {0, 1, 0x2600, 0x2600}, {1, 1, 0x2601, 0x2601}, {2, 1, 0x2601, 0x2601}, {3, 1, 0x2600, 0x2600},
        {0, 8, 0x2700, 0x2600}, {1, 8, 0x2701, 0x2601}, {2, 8, 0x2703, 0x2601},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cTexture::MinFilter(c.mode, c.levels), c.min) << c.mode << " " << c.levels;
        EXPECT_EQ(cTexture::MagFilter(c.mode), c.mag) << c.mode;
    }
    InjectedCaps injected(4096);
    cTexture texture;
    // The last two arguments are the minifying and then the magnifying mode. The texture has
    // several levels, so minifying mode 2 gives 0x2703; with the two modes swapped it would be
    // 0x2701.
    texture.Create(64, 64, TF_8A, 1, true, 2, 1);
    EXPECT_EQ(texture.WantedMinFilter(), 0x2703u);
    EXPECT_EQ(texture.WantedMagFilter(), 0x2601u);
    texture.SetMinMode(0);
    texture.SetMagMode(0);
    EXPECT_EQ(texture.WantedMinFilter(), 0x2700u);
    EXPECT_EQ(texture.WantedMagFilter(), 0x2600u);
}

TEST(Texture, LockOfAnUncreatedTextureFails)
{
    cTexture texture;
    cTexture::sLock lock;
    lock.rows = 7;
    EXPECT_FALSE(texture.Lock(lock, 1));
    EXPECT_EQ(lock.rows, 0u);
    EXPECT_EQ(lock.buffer, nullptr);
    // A part can be locked only once the GL texture exists.
    InjectedCaps injected(4096);
    texture.Create(16, 16, TF_32BGRA, 1, false, 0, 0);
    EXPECT_FALSE(texture.LockRect(lock, Zenfa::IRect(0, 0, 4, 4), 0));
}

// The codes are 0 for differing pixels, 1 for one visible value, -1 for equal pixels with zero
// alpha and -2 for zero alpha throughout over differing colours. A single pixel with alpha turns
// an otherwise clear tile into code 0, as the clear-then-alpha rows show.
TEST(Texture, UniformTest)
{
    struct Case {
        const char* name;
        TextureFormat format;
        std::vector<std::uint8_t> bytes; // 4 pixels
        int code;
        std::uint32_t colour;
    };
    // The words are copied byte for byte, so on a little-endian machine 0x80102030 lies in memory
    // as 30 20 10 80, which is blue, green, red, alpha.
    auto bgra = [](std::initializer_list<std::uint32_t> pixels) {
        std::vector<std::uint8_t> out(pixels.size() * 4);
        std::memcpy(out.data(), pixels.begin(), out.size());
        return out;
    };
    // The colour comes back as a 32-bit word with alpha on top, whatever the format: 8A value 7
    // fills just the alpha byte, 8L value 9 is repeated in the three colour bytes under full
    // alpha, and the 16LA pair 5, 6 gives 0x06050505. For 16RGB even equal bytes yield 0.
    const Case cases[] = {
        {"8A zero", TF_8A, {0, 0, 0, 0}, -1, 0},
        {"8A value", TF_8A, {7, 7, 7, 7}, 1, 0x07000000},
        {"8A mixed", TF_8A, {7, 7, 7, 8}, 0, 0},
        {"8L value", TF_8L, {9, 9, 9, 9}, 1, 0xFF090909},
        {"8L mixed", TF_8L, {9, 9, 1, 9}, 0, 0},
        {"BGRA opaque", TF_32BGRA, bgra({0x80102030, 0x80102030, 0x80102030, 0x80102030}), 1, 0x80102030},
        {"BGRA opaque mixed", TF_32BGRA, bgra({0x80102030, 0x80102030, 0x80102031, 0x80102030}), 0, 0},
        {"BGRA clear equal", TF_32BGRA, bgra({0x00102030, 0x00102030, 0x00102030, 0x00102030}), -1,
         0x00102030},
        {"BGRA clear mixed", TF_32BGRA, bgra({0x00102030, 0x00FF0000, 0x00000001, 0x00102030}), -2,
         0x00FFFFFF},
        {"BGRA clear then alpha", TF_32BGRA, bgra({0x00102030, 0x00102030, 0x01102030, 0x00102030}), 0, 0},
        {"BGRX", TF_32BGRX, bgra({0xFF010203, 0xFF010203, 0xFF010203, 0xFF010203}), 1, 0xFF010203},
        {"16LA visible", TF_16LA, {5, 6, 5, 6, 5, 6, 5, 6}, 1, 0x06050505},
        {"16LA clear equal", TF_16LA, {5, 0, 5, 0, 5, 0, 5, 0}, -1, 0x00050505},
        {"16LA clear mixed", TF_16LA, {5, 0, 9, 0, 5, 0, 5, 0}, -2, 0x00090905},
        {"16LA clear then alpha", TF_16LA, {5, 0, 5, 1, 5, 0, 5, 0}, 0, 0},
        {"16RGB never", TF_16RGB, {1, 1, 1, 1, 1, 1, 1, 1}, 0, 0},
    };
    for (const Case& c : cases) {
        std::uint32_t colour = 0xDEADBEEF;
        EXPECT_EQ(UniformTest(c.bytes.data(), c.format, 2, 2, colour), c.code) << c.name;
        if (c.code != 0) {
            EXPECT_EQ(colour, c.colour) << c.name;
        }
    }
    // A whole 128 x 128 tile, as the upload tests it.
    std::vector<std::uint8_t> zero(128 * 128, 0);
    std::uint32_t colour = 1;
    EXPECT_EQ(UniformTest(zero.data(), TF_8A, 128, 128, colour), -1);
    EXPECT_EQ(colour, 0u);
}

TEST(Texture, ConvertTextureFormat)
{
    const std::uint8_t a8[2] = {0, 128};
    std::uint32_t out[2] = {};
    // Alpha alone becomes white with that alpha, so 128 gives 0x80FFFFFF; luminance becomes an
    // opaque gray, so the same 128 gives 0xFF808080.
    ConvertTextureFormat(out, TF_32BGRA, 8, a8, ISize{2, 1}, TF_8A);
    EXPECT_EQ(out[0], 0x00FFFFFFu);
    EXPECT_EQ(out[1], 0x80FFFFFFu);
    ConvertTextureFormat(out, TF_32BGRA, 8, a8, ISize{2, 1}, TF_8L);
    EXPECT_EQ(out[1], 0xFF808080u);
    const std::uint8_t la[4] = {10, 20, 30, 40};
    ConvertTextureFormat(out, TF_32BGRA, 8, la, ISize{2, 1}, TF_16LA);
    EXPECT_EQ(out[0], 0x140A0A0Au);
    EXPECT_EQ(out[1], 0x281E1E1Eu);
    std::uint32_t x[2] = {0x00010203, 0x12040506};
    // Source and destination are the same buffer, so the conversion must work in place. The unused
    // byte is replaced by 255 whatever it held, here 0x00 and 0x12.
    ConvertTextureFormat(x, TF_32BGRA, 8, x, ISize{2, 1}, TF_32BGRX);
    EXPECT_EQ(x[0], 0xFF010203u);
    EXPECT_EQ(x[1], 0xFF040506u);
    std::uint8_t two[4] = {};
    ConvertTextureFormat(two, TF_16LA, 4, a8, ISize{2, 1}, TF_8L);
    EXPECT_EQ(std::vector<int>(two, two + 4), (std::vector<int>{0, 255, 128, 255}));
    ConvertTextureFormat(two, TF_16LA, 4, a8, ISize{2, 1}, TF_8A);
    EXPECT_EQ(std::vector<int>(two, two + 4), (std::vector<int>{255, 0, 255, 128}));
    // The destination pitch is honoured: rows land apart.
    const std::uint8_t column[2] = {1, 2};
    // The rows are 8 bytes apart but hold one 4-byte pixel each, so the second row starts at
    // padded[2] and padded[1] must stay untouched.
    std::uint32_t padded[4] = {};
    ConvertTextureFormat(padded, TF_32BGRA, 8, column, ISize{1, 2}, TF_8A);
    EXPECT_EQ(padded[0], 0x01FFFFFFu);
    EXPECT_EQ(padded[1], 0u);
    EXPECT_EQ(padded[2], 0x02FFFFFFu);
}

TEST(TextureDeathTest, UnsupportedConversionStops)
{
    const std::uint8_t in[4] = {};
    std::uint8_t out[16] = {};
    EXPECT_DEATH(ConvertTextureFormat(out, TF_8A, 4, in, ISize{1, 1}, TF_32BGRA),
                 "Unsupported convertion texture format \\(source: 7, destination: 0\\)");
}

TEST(Texture, ReduceMipRoundsEachByte)
{
    // 2 x 2 blocks of 16LA.
    const std::uint8_t block[8] = {0, 1, 1, 1, /* row 1 */ 2, 3, 4, 6};
    std::uint8_t out[4] = {};
    // Luminance and alpha are averaged apart, with 2 added before the shift so that halves round
    // up: luminance is 9 >> 2 = 2 and alpha is 13 >> 2 = 3.
    ReduceMip(out, 4, block, ISize{2, 2}, TF_16LA);
    EXPECT_EQ(out[0], (0 + 1 + 2 + 4 + 2) >> 2);
    EXPECT_EQ(out[1], (1 + 1 + 3 + 6 + 2) >> 2);
    const std::uint8_t column[2] = {10, 13};
    // A side of one pixel averages pairs instead of blocks: 10 and 13 give 11.5, rounded to 12.
    ReduceMip(out, 1, column, ISize{1, 2}, TF_8A);
    EXPECT_EQ(out[0], 12);
    const std::uint8_t row[4] = {10, 13, 0, 1};
    ReduceMip(out, 2, row, ISize{4, 1}, TF_8L);
    EXPECT_EQ(out[0], 12);
    EXPECT_EQ(out[1], 1);
}

TEST(TextureHeap, FourSlotsReuseAndReplaceTheSmallest)
{
    TextureHeap heap;
    // Slots 0 to 3 now hold 100, 400, 200 and 300 bytes; the steps below depend on these sizes and
    // on this order.
    void* a = heap.Alloc(100);
    void* b = heap.Alloc(400);
    void* c = heap.Alloc(200);
    void* d = heap.Alloc(300);
    EXPECT_EQ(heap.Allocations(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(heap.Busy(i));

    // A request not larger than a freed buffer reuses it.
    heap.Free(b);
    EXPECT_EQ(heap.Alloc(350), b);
    EXPECT_EQ(heap.Allocations(), 4u);

    // Nothing large enough: the smallest free slot gets a buffer of exactly the size.
    heap.Free(a);
    heap.Free(c);
    void* e = heap.Alloc(1000);
    EXPECT_EQ(heap.Allocations(), 5u);
    EXPECT_EQ(heap.Capacity(0), 1000u);
    EXPECT_EQ(heap.Capacity(2), 200u);
    EXPECT_FALSE(heap.Busy(2));
    // The first free slot large enough is taken, not the best fit.
    EXPECT_EQ(heap.Alloc(50), c);
    heap.Free(e);
    heap.Free(d);
    // Slot 0 with 1000 bytes and slot 3 with 300 are free; the earlier slot wins although the
    // other fits more closely.
    EXPECT_EQ(heap.Alloc(10), e);
    EXPECT_EQ(heap.Allocations(), 5u);
}

TEST(TextureHeapDeathTest, FullHeapAndForeignPointerStop)
{
    EXPECT_DEATH(
        {
            TextureHeap heap;
            for (int i = 0; i < 5; ++i)
                heap.Alloc(16);
        },
        "Heap is full");
    EXPECT_DEATH(
        {
            TextureHeap heap;
            int foreign = 0;
            heap.Alloc(16);
            heap.Free(&foreign);
        },
        "Invalid heap pointer");
}

TEST(Texture, CheckerAndStripeTexels)
{
    const QRgb first = 0xFF112233, second = 0x80445566;
    std::vector<std::uint32_t> pixels(256 * 256);
    struct Case {
        int requested, cell;
    };
    // The requested size is limited to 1 to 128 and rounded down to a power of two: 7 gives 4 and
    // 300 gives 128. A whole number of pattern periods then fits in 256 pixels.
    for (const Case& c : {Case{-3, 1}, Case{1, 1}, Case{2, 2}, Case{7, 4}, Case{8, 8}, Case{300, 128}}) {
        FillCheckerPixels(pixels.data(), c.requested, first, second);
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // Cells of c pixels, alternating along rows and columns, second colour at the origin.
                const bool odd = ((x / c.cell) + (y / c.cell)) % 2 == 1;
                wrong += pixels[y * 256 + x] != (odd ? first : second);
            }
        EXPECT_EQ(wrong, 0) << "cell " << c.requested;
    }
    for (const Case& c : {Case{0, 1}, Case{3, 2}, Case{16, 16}, Case{100, 64}}) {
        FillStripePixels(pixels.data(), c.requested, first, second);
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                // Diagonals x - y constant share a colour; bands of p diagonals alternate.
                const int diagonal = 255 - x + y;
                // The diagonal index runs from 0 at the top right to 510 at the bottom left, so it
                // is never negative, and band 0 in the top right corner has the first colour.
                wrong += pixels[y * 256 + x] != ((diagonal / c.cell) % 2 == 0 ? first : second);
            }
        EXPECT_EQ(wrong, 0) << "stripe " << c.requested;
    }
}
