// The per-thread scratch images of the vector layers: their size rules, one image per thread and
// format, and the block clear inside a wider image.

#include "document/ScratchImages.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstring>
#include <thread>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;

// Each side is settled on its own: the minimum is held between 256 and 2048, and the side becomes
// the larger of that and what the image already has. So 400 x 300 asked for 500 x 10 turns into
// 500 x 300, while a negative or zero minimum still gives 256.
TEST(ScratchImages, SidesGrowWithinTheirBounds)
{
    struct Case {
        ISize have;
        ISize minimum;
        ISize expected;
    };
    const Case cases[] = {
        {ISize(), ISize(10, 10), ISize(256, 256)},
        {ISize(), ISize(257, 300), ISize(257, 300)},
        {ISize(), ISize(256, 5000), ISize(256, 2048)},
        {ISize(400, 300), ISize(10, 10), ISize(400, 300)},
        {ISize(400, 300), ISize(500, 10), ISize(500, 300)},
        {ISize(2048, 2048), ISize(9000, 9000), ISize(2048, 2048)},
        {ISize(), ISize(-5, 0), ISize(256, 256)},
    };
    for (const Case& c : cases) {
        QImage image =
            c.have.width > 0 ? QImage(c.have.width, c.have.height, QImage::Format_ARGB32) : QImage();
        // constBits() reads the address without detaching, where bits() could copy the pixels and
        // spoil the comparison below. A null image has no pixels to compare.
        const uchar* before = image.isNull() ? nullptr : image.constBits();
        growScratchImage(image, c.minimum, QImage::Format_ARGB32);
        EXPECT_EQ(image.size(), QSize(c.expected.width, c.expected.height))
            << c.minimum.width << " x " << c.minimum.height;
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        if (c.have == c.expected) {
            EXPECT_EQ(image.constBits(), before) << "an image of the size is kept";
        }
    }
}

TEST(ScratchImages, OneImagePerThreadAndFormat)
{
    QImage& straight = threadScratchImage(ISize(300, 20), false);
    QImage& premultiplied = threadScratchImage(ISize(10, 10), true);
    EXPECT_NE(&straight, &premultiplied);
    EXPECT_EQ(straight.format(), QImage::Format_ARGB32);
    EXPECT_EQ(premultiplied.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(&threadScratchImage(ISize(1, 1), false), &straight);
    EXPECT_EQ(straight.size(), QSize(300, 256)) << "an image never shrinks";
    // Holds an address for comparison and is not read through, since the other thread's image may
    // be gone once that thread has ended. The join orders the write before the check.
    const QImage* other = nullptr;
    std::thread t([&] { other = &threadScratchImage(ISize(10, 10), false); });
    t.join();
    EXPECT_NE(other, &straight);
}

TEST(ScratchImages, BlockClearsLeaveTheRestOfTheRows)
{
    for (int width : {6, 9}) {
        SCOPED_TRACE(width);
        std::vector<uchar> bits(size_t(width) * 4 * 5, 0xAB);
        const int stride = width * 4;
        // A block as wide as the rows is cleared in one piece, from its row to the end.
        const int blockWidth = width == 6 ? 6 : 3;
        // The second argument is a byte offset, while the block width counts pixels. With width 9
        // the stride is 36, so the three rows clear bytes 44 to 55, 80 to 91 and 116 to 127; with
        // width 6 they join into bytes 24 to 95.
        clearImageBlock(bits.data(), width == 6 ? 0 : 8, 1, blockWidth, 3, stride);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < width * 4; ++x) {
                const bool inside =
                    y >= 1 && y < 4 && x >= (width == 6 ? 0 : 8) && x < (width == 6 ? 0 : 8) + blockWidth * 4;
                ASSERT_EQ(bits[size_t(y) * size_t(stride) + size_t(x)], inside ? 0 : 0xAB) << x << "," << y;
            }
        }
    }
}
